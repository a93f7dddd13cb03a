// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/datadir.h"

#include <QCoreApplication>
#include <QtDebug>

namespace
{
QDir findDataDir()
{
    const QString relativePath = QStringLiteral(TARNVIEW_RELATIVE_DATA_PATH);
    const QDir besideExecutable(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                relativePath);
    if (besideExecutable.exists()) {
        return besideExecutable;
    }
    const QDir underPrefix(QStringLiteral(TARNVIEW_INSTALL_PREFIX) + QLatin1Char('/') +
                           relativePath);
    if (!underPrefix.exists()) {
        qWarning() << "Can't find data dir, has the app been installed?";
    }
    return underPrefix;
}
} // namespace

const QDir &dataDir()
{
    // A function-local static is initialised exactly once, even when first reached from two
    // threads at once.
    static const QDir dir = findDataDir();
    return dir;
}

QString dataFilePath(const QString &entry)
{
    return dataDir().filePath(entry);
}
