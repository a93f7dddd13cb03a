// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>
#include <QVector>

#include <utility>

#ifdef Q_OS_UNIX
namespace TestSupport
{

// Makes a directory refuse new files while it lives, also for a process running as root, whom
// permissions do not stop. The directory loses its write permissions; a root process then takes
// the unprivileged user 65534 as its effective user, as a program that drops its privileges does,
// after giving that user search permission on the directories above and read permission on the
// directory and its files. Everything is restored at the end.
class ReadOnlyDirectory
{
public:
    explicit ReadOnlyDirectory(const QString &path);
    ~ReadOnlyDirectory();
    ReadOnlyDirectory(const ReadOnlyDirectory &) = delete;
    ReadOnlyDirectory &operator=(const ReadOnlyDirectory &) = delete;

    bool isActive() const { return m_active; }

private:
    void grant(const QString &path, QFile::Permissions permissions);

    QVector<std::pair<QString, QFile::Permissions>> m_changed;
    bool m_unprivileged = false;
    bool m_active = false;
};

} // namespace TestSupport
#endif
