// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/findbar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

FindBar::FindBar(QWidget *parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
    , m_regularExpressionButton(new QToolButton(this))
    , m_caseButton(new QToolButton(this))
    , m_previousButton(new QToolButton(this))
    , m_nextButton(new QToolButton(this))
    , m_note(new QLabel(this))
    , m_closeButton(new QToolButton(this))
{
    setObjectName(QStringLiteral("findBar"));
    m_field->setObjectName(QStringLiteral("findField"));
    m_field->setPlaceholderText(tr("Find in the shown lines"));
    m_field->setAccessibleName(tr("Find"));
    m_field->setClearButtonEnabled(true);
    m_field->installEventFilter(this);
    m_regularExpressionButton->setObjectName(QStringLiteral("findRegularExpressionButton"));
    m_regularExpressionButton->setText(QStringLiteral(".*"));
    m_regularExpressionButton->setToolTip(tr("Regular expression"));
    m_regularExpressionButton->setAccessibleName(tr("Regular expression"));
    m_regularExpressionButton->setCheckable(true);
    m_caseButton->setObjectName(QStringLiteral("findCaseButton"));
    m_caseButton->setText(QStringLiteral("Aa"));
    m_caseButton->setToolTip(tr("Match case"));
    m_caseButton->setAccessibleName(tr("Match case"));
    m_caseButton->setCheckable(true);
    m_previousButton->setObjectName(QStringLiteral("findPreviousButton"));
    m_previousButton->setText(tr("Previous"));
    m_previousButton->setToolTip(tr("Previous matching line (Shift+Enter, Shift+F3)"));
    m_nextButton->setObjectName(QStringLiteral("findNextButton"));
    m_nextButton->setText(tr("Next"));
    m_nextButton->setToolTip(tr("Next matching line (Enter, F3)"));
    m_note->setObjectName(QStringLiteral("findNote"));
    m_closeButton->setObjectName(QStringLiteral("findCloseButton"));
    m_closeButton->setText(QStringLiteral("×"));
    m_closeButton->setToolTip(tr("Close (Escape)"));
    m_closeButton->setAccessibleName(tr("Close the find bar"));
    m_closeButton->setAutoRaise(true);
    for (QToolButton *button :
         {m_regularExpressionButton, m_caseButton, m_previousButton, m_nextButton, m_closeButton}) {
        button->setFocusPolicy(Qt::NoFocus);
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_regularExpressionButton);
    layout->addWidget(m_caseButton);
    layout->addWidget(m_previousButton);
    layout->addWidget(m_nextButton);
    layout->addWidget(m_note, 1);
    layout->addWidget(m_closeButton);

    connect(m_field, &QLineEdit::textChanged, this, &FindBar::patternChanged);
    connect(m_regularExpressionButton, &QToolButton::toggled, this, &FindBar::patternChanged);
    connect(m_caseButton, &QToolButton::toggled, this, &FindBar::patternChanged);
    connect(m_previousButton, &QToolButton::clicked, this, [this] { Q_EMIT findRequested(false); });
    connect(m_nextButton, &QToolButton::clicked, this, [this] { Q_EMIT findRequested(true); });
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::hide);
    // A note belongs to the find it was about.
    connect(this, &FindBar::patternChanged, m_note, &QLabel::clear);
}

FindBar::~FindBar() = default;

QString FindBar::text() const
{
    return m_field->text();
}

bool FindBar::isRegularExpression() const
{
    return m_regularExpressionButton->isChecked();
}

bool FindBar::isCaseSensitive() const
{
    return m_caseButton->isChecked();
}

void FindBar::open()
{
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindBar::setNote(const QString &note)
{
    m_note->setText(note);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Q_EMIT findRequested(!key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Q_EMIT visibilityChanged();
}

void FindBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT visibilityChanged();
}
