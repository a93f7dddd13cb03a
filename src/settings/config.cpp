// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/config.h"

#include "support/wholefile.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QVariantHash>

namespace
{

// The top-level keys of the settings file.
const QLatin1String recentLogFilesKey("recentLogFiles");
const QLatin1String recentRotatedSetsKey("recentLogFilesWithRotated");
const QLatin1String logFormatForFileKey("logFormatForFile");
// {"geometry": base64, "state": base64, "fixedWidthFont": bool}
const QLatin1String mainWindowKey("mainWindow");
// {format name: {"widths": {column name: pixels}, "order": [column name], "hidden": [column
// name]}}: one object per format, so that more about its columns can be kept beside them.
const QLatin1String logFormatColumnsKey("logFormatColumns");
// {log file: marks}
const QLatin1String lineMarksKey("lineMarks");

// Modification times are coarse on some file systems (two seconds on FAT, one on older Unix
// file systems, a clock tick on Linux). A file whose modification time was less than this long
// before we looked at it may be written again without its time changing.
constexpr qint64 CoarseTimestampMsecs = 3000;

} // namespace

struct ConfigPrivate
{
    explicit ConfigPrivate(const QString &filePath)
        : path(filePath)
    {}

    void reloadIfChanged();
    void save();
    // Notes the file as it is now known to be: its time and size, and the bytes read or written.
    void remember(const QFileInfo &info, const QByteArray &contents, const QDateTime &lookedAt);

    // The value at a top-level key, as the file holds it now.
    QJsonValue value(const QString &key);
    // Sets the value at a top-level key and saves the file.
    void setValue(const QString &key, const QJsonValue &value);
    // The object under name in the object at key: a format's columns, a file's marks.
    QJsonObject entry(const QString &key, const QString &name);
    // Puts values into the object at key, or into its object under name, keeping what else they
    // hold, and saves the file.
    void mergeInto(const QString &key, const QJsonObject &values);
    void mergeIntoEntry(const QString &key, const QString &name, const QJsonObject &values);

    const QString path;
    QJsonObject document;

    // The file as last read or written; a null time means never. A change is recognised by a
    // different time or size. While the time is so recent that another write could keep it
    // (not yet settled), the bytes are compared as well.
    QDateTime lastModified;
    qint64 lastSize = -1;
    QByteArray lastContents;
    bool settled = false;
    // The file could not be parsed when it was last read. It may hold what the user wrote by
    // hand, so it is not written over before a copy of it is kept.
    bool unparsable = false;
};

void ConfigPrivate::reloadIfChanged()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QFileInfo info(path);
    if (!info.exists())
        return;
    const bool sameStamp =
        !lastModified.isNull() && info.lastModified() == lastModified && info.size() == lastSize;
    if (sameStamp && settled)
        return;

    const WholeFile::ReadResult read = WholeFile::read(path, Config::MaximumFileSize);
    if (read.failedWith(WholeFile::ReadProblem::Failed)) {
        qWarning() << "Can't read" << path << read.detail();
        return;
    }
    if (read.ok() && sameStamp && read.value() == lastContents) {
        remember(info, read.value(), now);
        return;
    }
    QJsonParseError error{};
    QJsonDocument json;
    if (!read.ok())
        error.error = QJsonParseError::DocumentTooLarge;
    else
        json = QJsonDocument::fromJson(read.value(), &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << "Error parsing" << path << error.errorString();
        unparsable = true;
        return;
    }
    unparsable = false;
    if (!json.isObject())
        qWarning() << path << "should be an object";
    document = json.object();
    remember(info, read.value(), now);
}

void ConfigPrivate::save()
{
    if (unparsable && QFileInfo::exists(path)) {
        if (!WholeFile::keepUnreadableCopy(path, "settings file"))
            return;
        unparsable = false;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray contents = QJsonDocument(document).toJson(QJsonDocument::Indented);
    // A save that fails leaves the old file untouched, and what we last saw of it still holds:
    // the change stays in memory only.
    const WholeFile::SaveResult saved = WholeFile::save(path, contents);
    if (saved.failedWith(WholeFile::SaveProblem::OpenFailed)) {
        qWarning() << "Can't create" << path << saved.detail();
        return;
    }
    if (!saved.ok()) {
        qWarning() << "Failed to commit" << path << saved.detail();
        return;
    }
    remember(QFileInfo(path), contents, now);
}

void ConfigPrivate::remember(const QFileInfo &info, const QByteArray &contents,
                             const QDateTime &lookedAt)
{
    lastModified = info.lastModified();
    lastSize = info.size();
    lastContents = contents;
    settled = lastModified.msecsTo(lookedAt) > CoarseTimestampMsecs;
}

QJsonValue ConfigPrivate::value(const QString &key)
{
    reloadIfChanged();
    return document.value(key);
}

void ConfigPrivate::setValue(const QString &key, const QJsonValue &value)
{
    reloadIfChanged();
    document.insert(key, value);
    save();
}

QJsonObject ConfigPrivate::entry(const QString &key, const QString &name)
{
    return value(key).toObject().value(name).toObject();
}

namespace
{

QJsonObject merged(QJsonObject object, const QJsonObject &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace

void ConfigPrivate::mergeInto(const QString &key, const QJsonObject &values)
{
    setValue(key, merged(value(key).toObject(), values));
}

void ConfigPrivate::mergeIntoEntry(const QString &key, const QString &name,
                                   const QJsonObject &values)
{
    QJsonObject object = value(key).toObject();
    object.insert(name, merged(object.value(name).toObject(), values));
    setValue(key, object);
}

Config::Config(const QString &path, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ConfigPrivate>(path))
{}

Config::~Config() = default;

namespace
{

// The entries of an array; recent files that are not strings count as empty.
QStringList recentFiles(const QJsonValue &value)
{
    const QJsonArray array = value.toArray();
    QStringList list;
    list.reserve(array.size());
    for (const QJsonValue &entry : array)
        list.append(entry.toString());
    return list;
}

// The strings of an array, without what is not a string.
QStringList strings(const QJsonValue &value)
{
    QStringList result;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &entry : array) {
        if (entry.isString()) {
            result.append(entry.toString());
        }
    }
    return result;
}

} // namespace

QStringList Config::recentLogFiles() const
{
    return recentFiles(d->value(recentLogFilesKey));
}

void Config::setRecentLogFiles(const QStringList &logFiles)
{
    d->setValue(recentLogFilesKey, QJsonArray::fromStringList(logFiles));
}

QStringList Config::recentRotatedSets() const
{
    return recentFiles(d->value(recentRotatedSetsKey));
}

void Config::setRecentRotatedSets(const QStringList &logFiles)
{
    d->setValue(recentRotatedSetsKey, QJsonArray::fromStringList(logFiles));
}

QString Config::logFormatForFile(const QString &logFile) const
{
    return d->value(logFormatForFileKey).toObject().toVariantHash().value(logFile).toString();
}

void Config::setLogFormatForFile(const QString &logFile, const QString &logFormatName)
{
    QVariantHash formats = d->value(logFormatForFileKey).toObject().toVariantHash();
    formats.insert(logFile, logFormatName);
    d->setValue(logFormatForFileKey, QJsonObject::fromVariantHash(formats));
}

QByteArray Config::mainWindowGeometry() const
{
    return QByteArray::fromBase64(
        d->value(mainWindowKey)[QLatin1String("geometry")].toString().toLatin1());
}

QByteArray Config::mainWindowState() const
{
    return QByteArray::fromBase64(
        d->value(mainWindowKey)[QLatin1String("state")].toString().toLatin1());
}

void Config::setMainWindowGeometry(const QByteArray &geometry, const QByteArray &state)
{
    d->mergeInto(mainWindowKey,
                 {{QLatin1String("geometry"), QString::fromLatin1(geometry.toBase64())},
                  {QLatin1String("state"), QString::fromLatin1(state.toBase64())}});
}

bool Config::fixedWidthFont() const
{
    return d->value(mainWindowKey)[QLatin1String("fixedWidthFont")].toBool(true);
}

void Config::setFixedWidthFont(bool fixedWidth)
{
    d->mergeInto(mainWindowKey, {{QLatin1String("fixedWidthFont"), fixedWidth}});
}

QHash<QString, int> Config::columnWidths(const QString &logFormatName) const
{
    const QJsonObject widths =
        d->entry(logFormatColumnsKey, logFormatName).value(QLatin1String("widths")).toObject();
    QHash<QString, int> result;
    for (auto it = widths.begin(); it != widths.end(); ++it) {
        const double width = it.value().toDouble();
        if (width >= 1 && width < MaximumColumnWidth && width == int(width))
            result.insert(it.key(), int(width));
    }
    return result;
}

void Config::setColumnWidths(const QString &logFormatName, const QHash<QString, int> &widths)
{
    QJsonObject widthsObject;
    for (auto it = widths.begin(); it != widths.end(); ++it)
        widthsObject.insert(it.key(), it.value());
    d->mergeIntoEntry(logFormatColumnsKey, logFormatName,
                      {{QLatin1String("widths"), widthsObject}});
}

QStringList Config::columnOrder(const QString &logFormatName) const
{
    return strings(d->entry(logFormatColumnsKey, logFormatName).value(QLatin1String("order")));
}

QStringList Config::hiddenColumns(const QString &logFormatName) const
{
    return strings(d->entry(logFormatColumnsKey, logFormatName).value(QLatin1String("hidden")));
}

void Config::setColumnLayout(const QString &logFormatName, const QStringList &order,
                             const QStringList &hidden)
{
    d->mergeIntoEntry(logFormatColumnsKey, logFormatName,
                      {{QLatin1String("order"), QJsonArray::fromStringList(order)},
                       {QLatin1String("hidden"), QJsonArray::fromStringList(hidden)}});
}

QJsonObject Config::lineMarks(const QString &logFile) const
{
    return d->entry(lineMarksKey, logFile);
}

void Config::setLineMarks(const QString &logFile, const QJsonObject &marks)
{
    QJsonObject files = d->value(lineMarksKey).toObject();
    if (marks.isEmpty()) {
        if (!files.contains(logFile)) {
            return;
        }
        files.remove(logFile);
    } else {
        files.insert(logFile, marks);
    }
    d->setValue(lineMarksKey, files);
}
