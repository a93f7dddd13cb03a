// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/outcome.h"

#include <QByteArray>
#include <QString>

/**
 * A small file kept whole: a settings file, a log format file. Read at once with a bound on its
 * size, so that a file that is not what it claims (a log saved under the name, a device that
 * never ends) cannot exhaust memory, and replaced atomically, so that a failed or interrupted
 * save leaves the old file as it was. A failure is a problem with the system's reason; the
 * callers say what failed in their own words.
 */
class WholeFile
{
public:
    enum class ReadProblem
    {
        // Not opened, or a read failed: the detail says why.
        Failed,
        // Larger than the bound.
        TooLarge,
    };
    // The contents of the whole file.
    using ReadResult = Outcome<ReadProblem, QByteArray>;

    enum class SaveProblem
    {
        // The temporary file beside the path could not be created.
        OpenFailed,
        // Writing or replacing the file failed; the old file is untouched.
        WriteFailed,
    };
    using SaveResult = Outcome<SaveProblem>;

    // Reads the whole file at path; more than maxSize bytes is TooLarge. The size is also checked
    // while reading, for a file that grows or that does not know its size.
    static ReadResult read(const QString &path, qint64 maxSize);
    // Replaces the file at path with data, atomically.
    static SaveResult save(const QString &path, const QByteArray &data);
    // Before a file that could not be read is written over: copies it to a free name beside it
    // that no listing of "*.json" picks up ("<path>.unreadable", then "<path>.unreadable.1", …)
    // and logs where, or that no copy could be made. kind names the file in the warnings ("settings
    // file"). Returns whether the copy exists.
    static bool keepUnreadableCopy(const QString &path, const char *kind);
};
