// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/linepredicate.h"

LinePredicate::Tester::~Tester() = default;

LinePredicate::~LinePredicate() = default;
