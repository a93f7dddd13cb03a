// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/lineprovider.h"

LineProvider::LineProvider(QObject *parent)
    : QObject(parent)
{}

LineProvider::~LineProvider() = default;
