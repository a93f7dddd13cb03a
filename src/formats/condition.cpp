// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/condition.h"

Condition::Condition(int column, Kind kind, const QString &criteria)
    : m_column(column)
    , m_kind(kind)
    , m_criteria(criteria)
{}
