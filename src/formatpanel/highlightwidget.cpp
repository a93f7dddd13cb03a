// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/highlightwidget.h"

#include "colour/colorwidget.h"
#include "formatpanel/conditionlineedit.h"
#include "formats/highlight.h"
#include "formats/logformat.h"
#include "ui_highlightwidget.h"

#include <QIcon>

HighlightWidget::HighlightWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::HighlightWidget>())
{
    m_ui->setupUi(this);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setEnabled(false);

    const QPixmap bgPixmap = QIcon::fromTheme(QStringLiteral("fill-color")).pixmap(32);
    m_ui->bgColorLabel->setPixmap(bgPixmap);
    m_ui->bgColorLabel->setFixedSize(bgPixmap.size());
    const QPixmap fgPixmap = QIcon::fromTheme(QStringLiteral("format-text-color")).pixmap(32);
    m_ui->fgColorLabel->setPixmap(fgPixmap);
    m_ui->fgColorLabel->setFixedSize(fgPixmap.size());

    // Only a change is written into the highlight: leaving a field as it was, or the colour
    // buttons announcing the colours they were given to show, saves nothing, and a built-in
    // format stays the program's.
    connect(m_ui->conditionLineEdit, &QLineEdit::editingFinished, this, [this]() {
        if (m_highlight && m_highlight->conditionText() != m_ui->conditionLineEdit->text()) {
            m_highlight->setConditionText(m_ui->conditionLineEdit->text());
        }
    });
    connect(m_ui->bgColorWidget, &ColorWidget::colorChanged, this,
            [this](const OptionalColor &color) {
                if (m_highlight && m_highlight->bgColor() != color) {
                    m_highlight->setBgColor(color);
                }
            });
    connect(m_ui->fgColorWidget, &ColorWidget::colorChanged, this,
            [this](const OptionalColor &color) {
                if (m_highlight && m_highlight->fgColor() != color) {
                    m_highlight->setFgColor(color);
                }
            });
    connect(m_ui->scopeComboBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) {
                if (m_highlight) {
                    m_highlight->setScope(static_cast<HighlightScope>(index));
                }
            });
}

HighlightWidget::~HighlightWidget()
{
    // Leaving the condition field writes it into the highlight: let that happen now, while the
    // editor is whole. The fields outlive this destructor and must not reach the editor after it.
    if (m_ui->conditionLineEdit->hasFocus()) {
        m_ui->conditionLineEdit->clearFocus();
    }
    for (QObject *field :
         {static_cast<QObject *>(m_ui->conditionLineEdit),
          static_cast<QObject *>(m_ui->bgColorWidget), static_cast<QObject *>(m_ui->fgColorWidget),
          static_cast<QObject *>(m_ui->scopeComboBox)}) {
        disconnect(field, nullptr, this, nullptr);
    }
}

ConditionLineEdit *HighlightWidget::conditionLineEdit() const
{
    return m_ui->conditionLineEdit;
}

void HighlightWidget::setHighlight(Highlight *highlight)
{
    if (highlight == m_highlight) {
        return;
    }
    // Stored before the fields are filled: the colour buttons announce the values they are given,
    // and those announcements must reach the highlight now shown.
    m_highlight = highlight;
    watchLogFormat(highlight ? highlight->logFormat() : nullptr);
    if (!highlight) {
        setEnabled(false);
        m_ui->conditionLineEdit->clear();
        return;
    }
    // The field checks its text when it is enabled, so it must know the format by then.
    m_ui->conditionLineEdit->setLogFormat(highlight->logFormat());
    setEnabled(true);
    m_ui->conditionLineEdit->setText(highlight->conditionText());
    m_ui->bgColorWidget->setColor(highlight->bgColor());
    m_ui->fgColorWidget->setColor(highlight->fgColor());
    m_ui->scopeComboBox->setCurrentIndex(highlight->scope());
}

void HighlightWidget::watchLogFormat(LogFormat *logFormat)
{
    if (logFormat == m_watchedLogFormat) {
        return;
    }
    if (m_watchedLogFormat) {
        disconnect(m_watchedLogFormat, nullptr, this, nullptr);
    }
    m_watchedLogFormat = logFormat;
    if (logFormat) {
        connect(logFormat, &LogFormat::highlightRemoved, this,
                &HighlightWidget::onHighlightRemoved);
        connect(logFormat, &QObject::destroyed, this, &HighlightWidget::onLogFormatDestroyed);
    }
}

void HighlightWidget::onHighlightRemoved()
{
    // The removed highlight is already destroyed: the format finds it by address only.
    if (m_watchedLogFormat->highlightRow(m_highlight) < 0) {
        setHighlight(nullptr);
    }
}

void HighlightWidget::onLogFormatDestroyed()
{
    // The format took its highlights with it; the condition field must not check against it.
    m_ui->conditionLineEdit->setLogFormat(nullptr);
    setHighlight(nullptr);
}
