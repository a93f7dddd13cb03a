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

QString recentLogFilesKey()
{
    return QStringLiteral("recentLogFiles");
}

QString recentRotatedSetsKey()
{
    return QStringLiteral("recentLogFilesWithRotated");
}

QString logFormatForFileKey()
{
    return QStringLiteral("logFormatForFile");
}

// {"geometry": base64, "state": base64, "fixedWidthFont": bool}
QString mainWindowKey()
{
    return QStringLiteral("mainWindow");
}

// {format name: {"widths": {column name: pixels}}}: one object per format, so that more about
// its columns can be kept beside the widths.
QString logFormatColumnsKey()
{
    return QStringLiteral("logFormatColumns");
}

QString widthsKey()
{
    return QStringLiteral("widths");
}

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

    QStringList stringList(const QString &key);
    void setStringList(const QString &key, const QStringList &list);
    QVariantHash variantHash(const QString &key);
    void setVariantHash(const QString &key, const QVariantHash &hash);
    QJsonObject object(const QString &key);
    void setObject(const QString &key, const QJsonObject &object);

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
    if (read.status == WholeFile::ReadResult::Failed) {
        qWarning() << "Can't read" << path << read.errorString;
        return;
    }
    if (read.status == WholeFile::ReadResult::Complete && sameStamp &&
        read.contents == lastContents) {
        remember(info, read.contents, now);
        return;
    }
    QJsonParseError error{};
    QJsonDocument json;
    if (read.status == WholeFile::ReadResult::TooLarge)
        error.error = QJsonParseError::DocumentTooLarge;
    else
        json = QJsonDocument::fromJson(read.contents, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << "Error parsing" << path << error.errorString();
        unparsable = true;
        return;
    }
    unparsable = false;
    if (!json.isObject())
        qWarning() << path << "should be an object";
    document = json.object();
    remember(info, read.contents, now);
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
    if (saved.status == WholeFile::SaveResult::OpenFailed) {
        qWarning() << "Can't create" << path << saved.errorString;
        return;
    }
    if (!saved.ok()) {
        qWarning() << "Failed to commit" << path << saved.errorString;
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

QStringList ConfigPrivate::stringList(const QString &key)
{
    reloadIfChanged();
    const QJsonArray array = document.value(key).toArray();
    QStringList list;
    list.reserve(array.size());
    for (const QJsonValue &value : array)
        list.append(value.toString());
    return list;
}

void ConfigPrivate::setStringList(const QString &key, const QStringList &list)
{
    reloadIfChanged();
    document.insert(key, QJsonArray::fromStringList(list));
    save();
}

QVariantHash ConfigPrivate::variantHash(const QString &key)
{
    reloadIfChanged();
    return document.value(key).toObject().toVariantHash();
}

void ConfigPrivate::setVariantHash(const QString &key, const QVariantHash &hash)
{
    reloadIfChanged();
    document.insert(key, QJsonObject::fromVariantHash(hash));
    save();
}

QJsonObject ConfigPrivate::object(const QString &key)
{
    reloadIfChanged();
    return document.value(key).toObject();
}

void ConfigPrivate::setObject(const QString &key, const QJsonObject &object)
{
    reloadIfChanged();
    document.insert(key, object);
    save();
}

Config::Config(const QString &path, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ConfigPrivate>(path))
{}

Config::~Config() = default;

QStringList Config::recentLogFiles() const
{
    return d->stringList(recentLogFilesKey());
}

void Config::setRecentLogFiles(const QStringList &logFiles)
{
    d->setStringList(recentLogFilesKey(), logFiles);
}

QStringList Config::recentRotatedSets() const
{
    return d->stringList(recentRotatedSetsKey());
}

void Config::setRecentRotatedSets(const QStringList &logFiles)
{
    d->setStringList(recentRotatedSetsKey(), logFiles);
}

QString Config::logFormatForFile(const QString &logFile) const
{
    return d->variantHash(logFormatForFileKey()).value(logFile).toString();
}

void Config::setLogFormatForFile(const QString &logFile, const QString &logFormatName)
{
    QVariantHash formats = d->variantHash(logFormatForFileKey());
    formats.insert(logFile, logFormatName);
    d->setVariantHash(logFormatForFileKey(), formats);
}

QByteArray Config::mainWindowGeometry() const
{
    return QByteArray::fromBase64(
        d->object(mainWindowKey()).value(QStringLiteral("geometry")).toString().toLatin1());
}

QByteArray Config::mainWindowState() const
{
    return QByteArray::fromBase64(
        d->object(mainWindowKey()).value(QStringLiteral("state")).toString().toLatin1());
}

void Config::setMainWindowGeometry(const QByteArray &geometry, const QByteArray &state)
{
    QJsonObject window = d->object(mainWindowKey());
    window.insert(QStringLiteral("geometry"), QString::fromLatin1(geometry.toBase64()));
    window.insert(QStringLiteral("state"), QString::fromLatin1(state.toBase64()));
    d->setObject(mainWindowKey(), window);
}

bool Config::fixedWidthFont() const
{
    return d->object(mainWindowKey()).value(QStringLiteral("fixedWidthFont")).toBool(true);
}

void Config::setFixedWidthFont(bool fixedWidth)
{
    QJsonObject window = d->object(mainWindowKey());
    window.insert(QStringLiteral("fixedWidthFont"), fixedWidth);
    d->setObject(mainWindowKey(), window);
}

QHash<QString, int> Config::columnWidths(const QString &logFormatName) const
{
    const QJsonObject widths = d->object(logFormatColumnsKey())
                                   .value(logFormatName)
                                   .toObject()
                                   .value(widthsKey())
                                   .toObject();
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
    QJsonObject formats = d->object(logFormatColumnsKey());
    QJsonObject format = formats.value(logFormatName).toObject();
    format.insert(widthsKey(), widthsObject);
    formats.insert(logFormatName, format);
    d->setObject(logFormatColumnsKey(), formats);
}

namespace
{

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

QStringList Config::columnOrder(const QString &logFormatName) const
{
    return strings(d->object(logFormatColumnsKey())
                       .value(logFormatName)
                       .toObject()
                       .value(QStringLiteral("order")));
}

QStringList Config::hiddenColumns(const QString &logFormatName) const
{
    return strings(d->object(logFormatColumnsKey())
                       .value(logFormatName)
                       .toObject()
                       .value(QStringLiteral("hidden")));
}

void Config::setColumnLayout(const QString &logFormatName, const QStringList &order,
                             const QStringList &hidden)
{
    QJsonObject formats = d->object(logFormatColumnsKey());
    QJsonObject format = formats.value(logFormatName).toObject();
    format.insert(QStringLiteral("order"), QJsonArray::fromStringList(order));
    format.insert(QStringLiteral("hidden"), QJsonArray::fromStringList(hidden));
    formats.insert(logFormatName, format);
    d->setObject(logFormatColumnsKey(), formats);
}

QJsonObject Config::lineMarks(const QString &logFile) const
{
    return d->object(QStringLiteral("lineMarks")).value(logFile).toObject();
}

void Config::setLineMarks(const QString &logFile, const QJsonObject &marks)
{
    QJsonObject files = d->object(QStringLiteral("lineMarks"));
    if (marks.isEmpty()) {
        if (!files.contains(logFile)) {
            return;
        }
        files.remove(logFile);
    } else {
        files.insert(logFile, marks);
    }
    d->setObject(QStringLiteral("lineMarks"), files);
}
