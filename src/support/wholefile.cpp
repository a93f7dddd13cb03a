// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/wholefile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{

constexpr qint64 ReadChunkSize = 64 * 1024;

// Writes all of data to an unbuffered file. The system may take only part of a write (a full
// disk, a file size limit) without an error; writing the rest then fails with the system's
// reason, which the file's error string holds when this returns false.
bool writeAll(QFileDevice &file, const QByteArray &data)
{
    qint64 written = 0;
    while (written < data.size()) {
        const qint64 count = file.write(data.constData() + written, data.size() - written);
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

} // namespace

WholeFile::ReadResult WholeFile::read(const QString &path, qint64 maxSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::failure(ReadProblem::Failed, file.errorString());
    // Reads in chunks up to one byte past the bound, which tells a file at the bound from a
    // larger one without trusting the size it claims.
    if (file.size() > maxSize)
        return ReadResult::failure(ReadProblem::TooLarge);
    QByteArray contents;
    qint64 size = 0;
    for (;;) {
        contents.resize(int(qMin(size + ReadChunkSize, maxSize + 1)));
        const qint64 count = file.read(contents.data() + size, contents.size() - size);
        if (count < 0)
            return ReadResult::failure(ReadProblem::Failed, file.errorString());
        if (count == 0) {
            contents.resize(int(size));
            return contents;
        }
        size += count;
        if (size > maxSize)
            return ReadResult::failure(ReadProblem::TooLarge);
    }
}

WholeFile::SaveResult WholeFile::save(const QString &path, const QByteArray &data)
{
    // The save file writes a temporary file and replaces path only on commit. Unbuffered, so
    // that every byte has reached the system before commit(), which would not notice a failure
    // to flush its last buffered bytes (a full disk) and replace the file with a truncated one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return SaveResult::failure(SaveProblem::OpenFailed, file.errorString());
    // The destructor discards the temporary file of a save that is not committed.
    if (!writeAll(file, data) || !file.commit())
        return SaveResult::failure(SaveProblem::WriteFailed, file.errorString());
    return {};
}

bool WholeFile::keepUnreadableCopy(const QString &path, const char *kind)
{
    QString copyPath = path + QStringLiteral(".unreadable");
    for (int i = 1; QFileInfo::exists(copyPath); ++i)
        copyPath = path + QStringLiteral(".unreadable.") + QString::number(i);
    if (!QFile::copy(path, copyPath)) {
        qWarning() << "Not saving over the unreadable" << kind << path
                   << "because no copy of it could be kept at" << copyPath;
        return false;
    }
    qWarning() << "Kept a copy of the unreadable" << kind << path << "at" << copyPath;
    return true;
}
