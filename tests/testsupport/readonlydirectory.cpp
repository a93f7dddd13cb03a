// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "readonlydirectory.h"

#ifdef Q_OS_UNIX
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace TestSupport
{

ReadOnlyDirectory::ReadOnlyDirectory(const QString &path)
{
    // Made absolute so that the walk over the parents below ends at "/": with a relative path such
    // as "a", QFileInfo::path() gives "." and never reaches "/".
    const QString directory = QFileInfo(path).absoluteFilePath();
    const QFile::Permissions writable =
        QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
    if (::geteuid() == 0) {
        // Each parent up to, but not including, "/" gets search permission for others, so user
        // 65534 can reach the directory; for /tmp/x/logs these are /tmp/x and /tmp.
        for (QString above = QFileInfo(directory).path(); above != QLatin1String("/");
             above = QFileInfo(above).path())
            grant(above, QFile::ExeOther);
        // Only files get read permission, so what is already there stays readable to the
        // unprivileged user; subdirectories are left as they are.
        const QStringList files = QDir(directory).entryList(QDir::Files | QDir::Hidden);
        for (const QString &file : files)
            grant(directory + QLatin1Char('/') + file, QFile::ReadOther);
        grant(directory, QFile::ReadOther | QFile::ExeOther);
    }
    // Recorded after any grant on the directory itself, so the destructor, going in reverse, first
    // restores the granted permissions and then the original ones.
    m_changed.append({directory, QFile::permissions(directory)});
    if (!QFile::setPermissions(directory, m_changed.last().second & ~writable))
        return;
    // For root, only the change of effective user makes the directory refuse files; m_unprivileged
    // is set only when seteuid succeeded, so the destructor takes root back only then.
    m_active = ::geteuid() != 0 || (m_unprivileged = ::seteuid(65534) == 0);
}

ReadOnlyDirectory::~ReadOnlyDirectory()
{
    // Root is taken back before any permission is restored, since the unprivileged user cannot
    // change the modes of files it does not own.
    if (m_unprivileged && ::seteuid(0) != 0)
        qFatal("cannot take the root user back");
    std::for_each(m_changed.crbegin(), m_changed.crend(),
                  [](const auto &change) { QFile::setPermissions(change.first, change.second); });
}

void ReadOnlyDirectory::grant(const QString &path, QFile::Permissions permissions)
{
    const QFile::Permissions before = QFile::permissions(path);
    // Nothing is recorded when every requested bit is already set, so the destructor touches only
    // paths that were changed.
    if ((before & permissions) == permissions)
        return;
    m_changed.append({path, before});
    QFile::setPermissions(path, before | permissions);
}

} // namespace TestSupport
#endif
