// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct stat;

/**
 * Opens a log's files for reading without ever waiting: a path that is, or has turned into, a
 * named pipe, a device or a folder is refused instead of blocking the reading thread on it.
 */
class RegularFile
{
public:
    // A read-only descriptor on the regular file at path, the caller's to close, or −1. status,
    // when given, receives what fstat() said of the file.
    static int openForReading(const QString &path, struct stat *status = nullptr);
};
