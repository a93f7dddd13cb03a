// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/recordpredicate.h"

RecordPredicate::Tester::~Tester() = default;

RecordPredicate::~RecordPredicate() = default;
