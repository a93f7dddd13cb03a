// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/lineprovider.h"

LineProvider::LineProvider(QObject *parent)
    : QObject(parent)
{}

LineProvider::~LineProvider() = default;

void LineProvider::setProblem(Problem problem, const QString &detail)
{
    // Nothing is emitted when neither the problem nor its detail changed, so listeners hear of
    // each change once.
    if (problem == m_problem && detail == m_problemDetail)
        return;
    m_problem = problem;
    m_problemDetail = detail;
    Q_EMIT problemChanged();
}

void LineProvider::setCaughtUp(bool reached)
{
    if (reached == m_caughtUp)
        return;
    m_caughtUp = reached;
    // Only the change to caught up is announced; falling back is silent, and the next reach
    // announces again.
    if (m_caughtUp)
        Q_EMIT caughtUp();
}
