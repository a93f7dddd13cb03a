// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reads an arbitrary file as the settings file. Every value read must survive a save: after
// setting the recent files and one format entry to what was read, a fresh reader of the saved
// file gives the same values, and the keys the program does not use are kept as they were.
#include "settings/config.h"

#include "fuzzsupport.h"

#include <QJsonDocument>
#include <QJsonObject>

using FuzzSupport::fail;

namespace
{

const QString RecentKey = QStringLiteral("recentLogFiles");
const QString FormatsKey = QStringLiteral("logFormatForFile");

QJsonObject readObject(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

void checkValues(const Config &config, const QStringList &recent, const QStringList &logFiles,
                 const QStringList &formats, const char *property)
{
    if (config.recentLogFiles() != recent)
        fail(property);
    for (int i = 0; i < logFiles.size(); ++i) {
        if (config.logFormatForFile(logFiles.at(i)) != formats.at(i))
            fail(property);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QString path = FuzzSupport::writeFile(QStringLiteral("config.json"), bytes);
    const QJsonObject original = readObject(bytes);

    Config config(path);
    const QStringList recent = config.recentLogFiles();
    const QStringList logFiles = original.value(FormatsKey).toObject().keys();
    QStringList formats;
    for (const QString &logFile : logFiles)
        formats.append(config.logFormatForFile(logFile));
    if (!original.contains(RecentKey) && !recent.isEmpty())
        fail("without recent files in the file there are none");

    config.setRecentLogFiles(recent);
    if (!logFiles.isEmpty())
        config.setLogFormatForFile(logFiles.constLast(), formats.constLast());
    checkValues(config, recent, logFiles, formats, "a save keeps the values in memory");

    const Config reread(path);
    checkValues(reread, recent, logFiles, formats, "what was read survives a save");

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("the settings file exists after a save");
    QJsonObject saved = readObject(file.readAll());
    QJsonObject kept = original;
    saved.remove(RecentKey);
    kept.remove(RecentKey);
    if (!logFiles.isEmpty()) {
        saved.remove(FormatsKey);
        kept.remove(FormatsKey);
    }
    if (saved != kept)
        fail("keys the program does not use survive a save");
    return 0;
}
