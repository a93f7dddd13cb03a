// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/lineprovider.h"

LineProvider::LineProvider(QObject *parent)
    : QObject(parent)
{}

LineProvider::~LineProvider() = default;

void LineProvider::setProblem(Problem problem, const QString &detail)
{
    if (problem == m_problem && detail == m_problemDetail)
        return;
    m_problem = problem;
    m_problemDetail = detail;
    Q_EMIT problemChanged();
}
