// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/lineeditchecker.h"

#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QToolTip>

// A child of its line edit, so it is deleted with it; the text is first checked at the next
// textChanged or enabled change.
LineEditChecker::LineEditChecker(QLineEdit *lineEdit, Validator validator)
    : QObject(lineEdit)
    , m_lineEdit(lineEdit)
    , m_validator(std::move(validator))
{
    // An empty std::function would throw std::bad_function_call at the first check.
    Q_ASSERT(m_validator);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &LineEditChecker::validate);
    m_lineEdit->installEventFilter(this);
}

LineEditChecker::~LineEditChecker() = default;

void LineEditChecker::validate()
{
    // A disabled field skips the validator and gets an empty message, so it returns to the
    // ordinary look.
    const QString message = m_lineEdit->isEnabled() ? m_validator(m_lineEdit->text()) : QString();
    if (message.isEmpty()) {
        // A default QPalette drops the tinted base set on an earlier failed check.
        m_lineEdit->setPalette(QPalette());
        QToolTip::hideText();
        return;
    }
    // The parent's palette, so that the field shows the surrounding colours apart from the base.
    QWidget *parent = m_lineEdit->parentWidget();
    QPalette palette = parent ? parent->palette() : m_lineEdit->palette();
    // Set for all colour groups, so the tint stays when the window is inactive.
    palette.setBrush(QPalette::All, QPalette::Base, QBrush(QColor::fromRgbF(1.0, 0.7, 0.7, 1.0)));
    m_lineEdit->setPalette(palette);
    // At the field's lower-left corner in global coordinates, so the tip appears just under it.
    QToolTip::showText(m_lineEdit->mapToGlobal(QPoint(0, m_lineEdit->height())), message);
}

bool LineEditChecker::eventFilter(QObject *watched, QEvent *event)
{
    // EnabledChange comes for both enabling and disabling: disabling clears the look, enabling
    // checks the text again.
    if (watched == m_lineEdit && event->type() == QEvent::EnabledChange) {
        validate();
    }
    // Never consumes an event; the line edit still handles every one.
    return false;
}
