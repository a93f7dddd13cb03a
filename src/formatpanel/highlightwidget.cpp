// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/highlightwidget.h"

#include "colour/colorwidget.h"
#include "formatpanel/conditionlineedit.h"
#include "formats/highlight.h"
#include "formats/logformat.h"

#include <QComboBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>

HighlightWidget::HighlightWidget(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setEnabled(false);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);

    const QPixmap bgPixmap = QIcon::fromTheme(QStringLiteral("fill-color")).pixmap(32);
    m_bgColorLabel->setPixmap(bgPixmap);
    m_bgColorLabel->setFixedSize(bgPixmap.size());
    const QPixmap fgPixmap = QIcon::fromTheme(QStringLiteral("format-text-color")).pixmap(32);
    m_fgColorLabel->setPixmap(fgPixmap);
    m_fgColorLabel->setFixedSize(fgPixmap.size());

    connect(m_conditionLineEdit, &QLineEdit::editingFinished, this, [this]() {
        if (m_highlight) {
            m_highlight->setConditionText(m_conditionLineEdit->text());
        }
    });
    connect(m_bgColorWidget, &ColorWidget::colorChanged, this, [this](const OptionalColor &color) {
        if (m_highlight) {
            m_highlight->setBgColor(color);
        }
    });
    connect(m_fgColorWidget, &ColorWidget::colorChanged, this, [this](const OptionalColor &color) {
        if (m_highlight) {
            m_highlight->setFgColor(color);
        }
    });
    connect(m_scopeComboBox, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (m_highlight) {
            m_highlight->setScope(static_cast<HighlightScope>(index));
        }
    });
}

HighlightWidget::~HighlightWidget()
{
    // Leaving the condition field writes it into the highlight: let that happen now, while the
    // editor is whole. The fields outlive this destructor and must not reach the editor after it.
    if (m_conditionLineEdit->hasFocus()) {
        m_conditionLineEdit->clearFocus();
    }
    for (QObject *field :
         {static_cast<QObject *>(m_conditionLineEdit), static_cast<QObject *>(m_bgColorWidget),
          static_cast<QObject *>(m_fgColorWidget), static_cast<QObject *>(m_scopeComboBox)}) {
        disconnect(field, nullptr, this, nullptr);
    }
}

void HighlightWidget::setupUi()
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("HighlightWidget"));
    }
    resize(288, 100);
    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_gridLayout->addWidget(m_label, 0, 0, 1, 5);

    m_conditionLineEdit = new ConditionLineEdit(this);
    m_conditionLineEdit->setObjectName(QStringLiteral("conditionLineEdit"));
    m_gridLayout->addWidget(m_conditionLineEdit, 1, 0, 1, 5);

    m_bgColorLabel = new QLabel(this);
    m_bgColorLabel->setObjectName(QStringLiteral("bgColorLabel"));
    m_bgColorLabel->setMinimumSize(QSize(16, 0));
    m_gridLayout->addWidget(m_bgColorLabel, 2, 0, 1, 1);

    m_bgColorWidget = new ColorWidget(this);
    m_bgColorWidget->setObjectName(QStringLiteral("bgColorWidget"));
    m_gridLayout->addWidget(m_bgColorWidget, 2, 1, 1, 1);

    m_fgColorLabel = new QLabel(this);
    m_fgColorLabel->setObjectName(QStringLiteral("fgColorLabel"));
    m_fgColorLabel->setMinimumSize(QSize(16, 0));
    m_gridLayout->addWidget(m_fgColorLabel, 2, 2, 1, 1);

    m_fgColorWidget = new ColorWidget(this);
    m_fgColorWidget->setObjectName(QStringLiteral("fgColorWidget"));
    m_gridLayout->addWidget(m_fgColorWidget, 2, 3, 1, 1);

    m_scopeComboBox = new QComboBox(this);
    m_scopeComboBox->addItem(QString());
    m_scopeComboBox->addItem(QString());
    m_scopeComboBox->setObjectName(QStringLiteral("scopeComboBox"));
    m_gridLayout->addWidget(m_scopeComboBox, 2, 4, 1, 1);

    m_label->setBuddy(m_conditionLineEdit);
    m_bgColorLabel->setBuddy(m_bgColorWidget);
    m_fgColorLabel->setBuddy(m_fgColorWidget);
    QWidget::setTabOrder(m_conditionLineEdit, m_bgColorWidget);
    QWidget::setTabOrder(m_bgColorWidget, m_fgColorWidget);
    QWidget::setTabOrder(m_fgColorWidget, m_scopeComboBox);

    retranslateUi();
}

void HighlightWidget::retranslateUi()
{
    setWindowTitle(tr("Form"));
    m_label->setText(tr("Condition:"));
    m_bgColorLabel->setText(QString());
    m_fgColorLabel->setText(QString());
    // The colour buttons and their labels show icons only.
    m_bgColorWidget->setAccessibleName(tr("Background colour"));
    m_fgColorWidget->setAccessibleName(tr("Text colour"));
    m_scopeComboBox->setItemText(Cell, tr("Cell"));
    m_scopeComboBox->setItemText(Row, tr("Row"));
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
        m_conditionLineEdit->clear();
        return;
    }
    // The field checks its text when it is enabled, so it must know the format by then.
    m_conditionLineEdit->setLogFormat(highlight->logFormat());
    setEnabled(true);
    m_conditionLineEdit->setText(highlight->conditionText());
    m_bgColorWidget->setColor(highlight->bgColor());
    m_fgColorWidget->setColor(highlight->fgColor());
    m_scopeComboBox->setCurrentIndex(highlight->scope());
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
    m_conditionLineEdit->setLogFormat(nullptr);
    setHighlight(nullptr);
}
