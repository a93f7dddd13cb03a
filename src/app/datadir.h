// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QString>

/**
 * The installed read-only data directory (translations). It is found beside the executable
 * first, so that both an installed program and a program run from its build tree find their own
 * data, and under the install prefix otherwise.
 *
 * Computed on the first call, from any thread, and kept for the life of the process.
 */
const QDir &dataDir();

// The path of entry in the data directory.
QString dataFilePath(const QString &entry);
