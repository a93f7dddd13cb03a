// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

/**
 * What tells two files at the same path apart: device and inode where the system has them. On
 * other systems every existing file has the same identity, so only existence tells.
 */
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode;
    }
    bool operator!=(const FileIdentity &other) const { return !(*this == other); }

    // The file at path now (following links); none when nothing is there. Asks the disk each
    // time.
    static std::optional<FileIdentity> ofPath(const QString &path);
    // The file behind an open descriptor; none when the descriptor is not open.
    static std::optional<FileIdentity> ofDescriptor(int descriptor);
};
