// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/searchable.h"

Searchable::~Searchable() = default;
