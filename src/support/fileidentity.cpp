// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fileidentity.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// stat() follows symbolic links, so two paths that lead to one file give equal identities; any
// failure, such as a missing file or a folder that cannot be searched, gives none.
std::optional<FileIdentity> FileIdentity::ofPath(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
#else
    // Without device and inode numbers, every existing file gets the default identity, so equality
    // only says that both files exist.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return FileIdentity{};
#endif
}

std::optional<FileIdentity> FileIdentity::ofDescriptor(int descriptor)
{
#ifdef Q_OS_UNIX
    struct stat status;
    // A negative descriptor is refused before fstat() is asked.
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0)
        return std::nullopt;
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
#else
    Q_UNUSED(descriptor)
    return std::nullopt;
#endif
}
