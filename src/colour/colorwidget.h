// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colour/palette.h"
#include "formats/colorvalue.h"

#include <QPushButton>
#include <QVector>

#include <memory>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QMenu;
class CustomColorItem;
class SimpleColorItem;

/**
 * A push button for choosing no colour, the automatic colour or a fixed colour. It shows its
 * value as an icon; clicking it pops up a menu with "None", "Auto", the palette's swatches and
 * "Custom...", which opens a colour dialog.
 *
 * colorChanged is emitted after every setColor, also when the value is unchanged or set by the
 * program, and after every choice made in the popup; a cancelled colour dialog emits nothing.
 * The popup and its items are Qt children of the button.
 */
class ColorWidget : public QPushButton
{
    Q_OBJECT
public:
    // Offers the built-in palette ":/palette.gpl", read once per run by the first button built.
    explicit ColorWidget(QWidget *parent = nullptr);
    // Offers the given palette; without one, the popup has only "None", "Auto" and "Custom...".
    explicit ColorWidget(const std::optional<Palette> &palette, QWidget *parent = nullptr);
    ~ColorWidget() override;

    OptionalColor color() const { return m_color; }
    // Always emits colorChanged, whether or not the value changed.
    void setColor(const OptionalColor &color);

Q_SIGNALS:
    void colorChanged(OptionalColor color);

private:
    void buildMenu(const std::optional<Palette> &palette);
    void syncCheckedItem();
    void onItemClicked(QAbstractButton *button);

    OptionalColor m_color;
    std::unique_ptr<QButtonGroup> m_buttonGroup;
    // The items and the menu are Qt children of this button (the items through the menu).
    SimpleColorItem *m_noneItem = nullptr;
    SimpleColorItem *m_autoItem = nullptr;
    CustomColorItem *m_customItem = nullptr;
    QVector<SimpleColorItem *> m_paletteItems;
    QMenu *m_menu = nullptr;
};
