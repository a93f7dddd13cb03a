// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/colorwidget.h"

#include "colour/coloricon.h"
#include "colour/colormenuwidget.h"
#include "colour/customcoloritem.h"
#include "colour/simplecoloritem.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QWidgetAction>

#include <algorithm>

namespace
{

// The popup never grows wider than this many swatches, whatever the palette asks for.
constexpr int maxColumns = 8;

// Read on first use and kept, failed or not, for the rest of the run.
const std::optional<Palette> &builtInPalette()
{
    // Function-local static: C++ initialises it once, thread-safely, on the first call; a nullopt
    // result leaves every later default button without swatches.
    static const std::optional<Palette> palette = loadPalette(QStringLiteral(":/palette.gpl"));
    return palette;
}

} // namespace

ColorWidget::ColorWidget(QWidget *parent)
    : ColorWidget(builtInPalette(), parent)
{}

ColorWidget::ColorWidget(const std::optional<Palette> &palette, QWidget *parent)
    : QPushButton(parent)
    , m_buttonGroup(std::make_unique<QButtonGroup>())
{
    // The fixed items must exist before buildMenu, which puts them into its rows.
    m_noneItem = new SimpleColorItem(tr("None"), std::nullopt);
    m_autoItem = new SimpleColorItem(tr("Auto"), ColorValue::autoColor());
    m_customItem = new CustomColorItem(QCoreApplication::translate("QToolButton", "Custom..."));

    buildMenu(palette);

    // Exclusive, so checking one item unchecks the one checked before, and syncCheckedItem only
    // has to check the right item.
    m_buttonGroup->setExclusive(true);
    m_buttonGroup->addButton(m_noneItem);
    m_buttonGroup->addButton(m_autoItem);
    for (SimpleColorItem *item : qAsConst(m_paletteItems))
        m_buttonGroup->addButton(item);
    m_buttonGroup->addButton(m_customItem);
    // buttonClicked comes from clicks, not from setChecked, so syncCheckedItem does not lead back
    // into onItemClicked.
    connect(m_buttonGroup.get(), qOverload<QAbstractButton *>(&QButtonGroup::buttonClicked), this,
            &ColorWidget::onItemClicked);

    // m_color is still empty here, so the button starts with the "None" icon; the colorChanged
    // emitted now reaches no receiver yet.
    setColor(m_color);
}

ColorWidget::~ColorWidget() = default;

void ColorWidget::setColor(const OptionalColor &color)
{
    m_color = color;
    // The icon is drawn at the current iconSize; a later change of iconSize does not redraw it.
    setIcon(createColorIcon(m_color, iconSize()));
    Q_EMIT colorChanged(m_color);
}

void ColorWidget::buildMenu(const std::optional<Palette> &palette)
{
    // The action owns the menu widget and hands it to the menu, which is our child.
    auto *menuWidget = new ColorMenuWidget;
    m_menu = new QMenu(this);
    auto *action = new QWidgetAction(this);
    action->setDefaultWidget(menuWidget);
    m_menu->addAction(action);
    setMenu(m_menu);
    // The check marks follow m_color each time the popup opens, so a colour set by the program
    // shows up the next time.
    connect(m_menu, &QMenu::aboutToShow, this, &ColorWidget::syncCheckedItem);

    QHBoxLayout *row = menuWidget->addRow();
    row->addWidget(m_noneItem);
    row->addWidget(m_autoItem);

    if (palette) {
        // A count above maxColumns is capped and a count of 0 or below means maxColumns: 16 gives
        // 8, 0 gives 8, 5 gives 5.
        const int columns =
            palette->columns > 0 ? std::min(palette->columns, maxColumns) : maxColumns;
        for (int i = 0; i < palette->colors.size(); ++i) {
            // A new row starts at each multiple of columns: with 8 columns and 20 colours, rows of
            // 8, 8 and 4 follow the None/Auto row.
            if (i % columns == 0)
                row = menuWidget->addRow();
            auto *item = new SimpleColorItem(QString(), ColorValue(palette->colors.at(i)));
            m_paletteItems.append(item);
            row->addWidget(item);
        }
    }

    // "Custom..." gets a row of its own below the swatches; adjustSize then fits the widget to all
    // its rows.
    menuWidget->addRow()->addWidget(m_customItem);
    menuWidget->adjustSize();
}

void ColorWidget::syncCheckedItem()
{
    // The custom swatch is cleared first, so it shows a swatch only while the colour matches no
    // other item.
    m_customItem->setIcon(QIcon());
    if (!m_color) {
        m_noneItem->setChecked(true);
        return;
    }
    if (m_color->isAuto()) {
        m_autoItem->setChecked(true);
        return;
    }
    for (SimpleColorItem *item : qAsConst(m_paletteItems)) {
        // The first matching palette item wins when the palette repeats a colour.
        if (item->color() == m_color) {
            item->setChecked(true);
            return;
        }
    }
    m_customItem->setColor(m_color);
    m_customItem->setIcon(createColorIcon(m_color, m_customItem->iconSize()));
    m_customItem->setChecked(true);
}

void ColorWidget::onItemClicked(QAbstractButton *button)
{
    OptionalColor newColor;
    if (button == m_customItem) {
        QPointer<QColorDialog> dialog = new QColorDialog(this);
        // No colour and the automatic colour have nothing to preselect, so the dialog keeps its
        // own starting colour.
        if (m_color && !m_color->isAuto())
            dialog->setCurrentColor(m_color->toColor(QString()));
        const QPointer<ColorWidget> self(this);
        const int result = dialog->exec();
        // Whoever closed the window under the dialog may have destroyed us with it.
        if (!self || !dialog)
            return;
        // The colour is read before the dialog is deleted, and the dialog is deleted whether it
        // was accepted or not.
        const QColor chosen = dialog->currentColor();
        delete dialog;
        if (result != QDialog::Accepted)
            return;
        newColor = ColorValue(chosen);
    } else {
        // Every other button in the group is a ColorItem; "None" yields an empty colour and "Auto"
        // the automatic one.
        newColor = static_cast<ColorItem *>(button)->color();
    }
    setColor(newColor);
    // The popup is hidden after every choice, including one made through the colour dialog.
    m_menu->hide();
}
