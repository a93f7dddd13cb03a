// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/findbar.h"

#include "ui_findbar.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

FindBar::FindBar(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::FindBar>())
{
    setObjectName(QStringLiteral("findBar"));
    m_ui->setupUi(this);
    // The filter sees the field's key presses before the line edit does, so the Enter and Escape
    // presses handled below never reach the field itself.
    m_ui->findField->installEventFilter(this);

    connect(m_ui->findField, &QLineEdit::textChanged, this, &FindBar::patternChanged);
    // Toggling regular expression or case counts as a new pattern, just as editing the text does,
    // so a find already made is taken as stale.
    connect(m_ui->findRegularExpressionButton, &QToolButton::toggled, this,
            &FindBar::patternChanged);
    connect(m_ui->findCaseButton, &QToolButton::toggled, this, &FindBar::patternChanged);
    connect(m_ui->findPreviousButton, &QToolButton::clicked, this,
            [this] { Q_EMIT findRequested(false); });
    connect(m_ui->findNextButton, &QToolButton::clicked, this,
            [this] { Q_EMIT findRequested(true); });
    connect(m_ui->findCloseButton, &QToolButton::clicked, this, &QWidget::hide);
    // A note belongs to the find it was about.
    connect(this, &FindBar::patternChanged, m_ui->findNote, [this] { setNote(QString()); });
}

FindBar::~FindBar() = default;

QString FindBar::text() const
{
    return m_ui->findField->text();
}

bool FindBar::isRegularExpression() const
{
    return m_ui->findRegularExpressionButton->isChecked();
}

bool FindBar::isCaseSensitive() const
{
    return m_ui->findCaseButton->isChecked();
}

void FindBar::open()
{
    show();
    m_ui->findField->setFocus(Qt::ShortcutFocusReason);
    m_ui->findField->selectAll();
}

void FindBar::setNote(const QString &note)
{
    m_ui->findNote->setNote(note);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->findField && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter finds forward; Shift held with it, whatever other modifiers come too, finds
            // backward. Returning true swallows the key.
            Q_EMIT findRequested(!key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
        // Only a bare Escape closes; Shift+Escape and the like fall through to the field's own
        // handling.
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
    // The close button, Escape and open() all reach the bar through hide() or show(), so each of
    // them ends up announcing here.
    Q_EMIT visibilityChanged();
}

void FindBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT visibilityChanged();
}
