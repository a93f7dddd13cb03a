// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/bytesource.h"

ByteSource::ByteSource() = default;
ByteSource::~ByteSource() = default;
