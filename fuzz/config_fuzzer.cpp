// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reads an arbitrary file as the settings file. Every value read must survive a save: after
// setting the recent files, one format entry, the window's geometry and one format's column
// widths to what was read, a fresh reader of the saved file gives the same values, and the keys
// the program does not use are kept as they were, also those beside a format's column widths.
#include "settings/config.h"

#include "fuzzsupport.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVector>

using FuzzSupport::fail;

namespace
{

// The top-level keys that the writes below may rewrite; everything outside them must come back
// from the saved file exactly as the input had it.
const QString RecentKey = QStringLiteral("recentLogFiles");
const QString FormatsKey = QStringLiteral("logFormatForFile");
const QString WindowKey = QStringLiteral("mainWindow");
const QString ColumnsKey = QStringLiteral("logFormatColumns");
const QString WidthsKey = QStringLiteral("widths");

// Input that is not valid JSON gives an empty object, so for such input the saved file may hold
// only the keys the writes produce.
QJsonObject readObject(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

// The formats list runs parallel to logFiles: formats.at(i) is what was first read for
// logFiles.at(i), and property names the failure.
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

// The widths list runs parallel to columnFormats in the same way.
void checkWindowAndWidths(const Config &config, const QByteArray &geometry, const QByteArray &state,
                          const QStringList &columnFormats,
                          const QVector<QHash<QString, int>> &widths, const char *property)
{
    if (config.mainWindowGeometry() != geometry || config.mainWindowState() != state)
        fail(property);
    for (int i = 0; i < columnFormats.size(); ++i) {
        if (config.columnWidths(columnFormats.at(i)) != widths.at(i))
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
    // Each run overwrites the same file in the run's temporary directory, so no settings from an
    // earlier input remain.
    const QString path = FuzzSupport::writeFile(QStringLiteral("config.json"), bytes);
    const QJsonObject original = readObject(bytes);

    Config config(path);
    const QStringList recent = config.recentLogFiles();
    // The file names come from the raw JSON rather than from Config, so entries that Config might
    // drop are still asked about and must give the same answer after the save.
    const QStringList logFiles = original.value(FormatsKey).toObject().keys();
    QStringList formats;
    for (const QString &logFile : logFiles)
        formats.append(config.logFormatForFile(logFile));
    if (!original.contains(RecentKey) && !recent.isEmpty())
        fail("without recent files in the file there are none");
    const QByteArray geometry = config.mainWindowGeometry();
    const QByteArray state = config.mainWindowState();
    const QStringList columnFormats = original.value(ColumnsKey).toObject().keys();
    QVector<QHash<QString, int>> widths;
    for (const QString &format : columnFormats) {
        widths.append(config.columnWidths(format));
        // Every width read must lie between 1 and just under Config::MaximumColumnWidth, whatever
        // number the file held.
        for (auto it = widths.constLast().begin(); it != widths.constLast().end(); ++it) {
            if (it.value() < 1 || it.value() >= Config::MaximumColumnWidth)
                fail("column widths are usable");
        }
    }

    // Only the last log file and the last column format are written, so each save may change at
    // most one entry in each of those maps.
    config.setRecentLogFiles(recent);
    if (!logFiles.isEmpty())
        config.setLogFormatForFile(logFiles.constLast(), formats.constLast());
    config.setMainWindowGeometry(geometry, state);
    if (!columnFormats.isEmpty())
        config.setColumnWidths(columnFormats.constLast(), widths.constLast());
    checkValues(config, recent, logFiles, formats, "a save keeps the values in memory");
    checkWindowAndWidths(config, geometry, state, columnFormats, widths,
                         "a save keeps the window and the widths in memory");

    // A second reader on the same path sees only what reached the disk, so these checks cover the
    // file and not just the first object's memory.
    const Config reread(path);
    checkValues(reread, recent, logFiles, formats, "what was read survives a save");
    checkWindowAndWidths(reread, geometry, state, columnFormats, widths,
                         "the window and the widths read survive a save");

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("the settings file exists after a save");
    QJsonObject saved = readObject(file.readAll());
    QJsonObject kept = original;
    saved.remove(RecentKey);
    kept.remove(RecentKey);
    saved.remove(WindowKey);
    kept.remove(WindowKey);
    // The format map is dropped only when one of its entries was written; with no entries it must
    // stay as read.
    if (!logFiles.isEmpty()) {
        saved.remove(FormatsKey);
        kept.remove(FormatsKey);
    }
    if (!columnFormats.isEmpty()) {
        // Only the widths of the format written may have changed.
        QJsonObject savedColumns = saved.take(ColumnsKey).toObject();
        QJsonObject keptColumns = kept.take(ColumnsKey).toObject();
        QJsonObject savedFormat = savedColumns.take(columnFormats.constLast()).toObject();
        QJsonObject keptFormat = keptColumns.take(columnFormats.constLast()).toObject();
        // Only the written format's widths are removed, so its other keys and every other format's
        // object must match the input.
        savedFormat.remove(WidthsKey);
        keptFormat.remove(WidthsKey);
        if (savedColumns != keptColumns || savedFormat != keptFormat)
            fail("what is kept beside a format's column widths survives a save");
    }
    // Whatever is left after the removals must be identical, including keys unknown to Config.
    if (saved != kept)
        fail("keys the program does not use survive a save");
    return 0;
}
