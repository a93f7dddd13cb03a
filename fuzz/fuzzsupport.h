// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Helpers shared by the fuzz targets.
namespace FuzzSupport
{

// The readers warn about much of what a fuzzer produces; that output is only noise here.
inline void silenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

// The input as bytes, without a copy; valid for the duration of the run.
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
}

// A directory of our own for the whole run, for the readers that take a path.
inline const QTemporaryDir &temporaryDir()
{
    static const QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return dir;
}

// Replaces the file name in the temporary directory with data and returns its path.
inline QString writeFile(const QString &name, const QByteArray &data)
{
    const QString path = temporaryDir().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        std::abort();
    return path;
}

// Fails the run: the fuzzer reports the input that broke a property.
[[noreturn]] inline void fail(const char *property)
{
    fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

} // namespace FuzzSupport
