// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/condition.h"

Condition::Condition(int column)
    : m_column(column)
{}

Condition::~Condition() = default;
