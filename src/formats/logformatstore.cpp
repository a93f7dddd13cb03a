// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/logformatstore.h"

#include "formats/logformat.h"
#include "support/wholefile.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace
{

const QString Extension = QStringLiteral(".json");

// Whether name contains a character that a file name cannot hold.
bool hasUnusableCharacter(const QString &name)
{
    if (!name.isValidUtf16())
        return true;
    return std::any_of(name.begin(), name.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

LogFormatStore::LogFormatStore(const QString &dirPath, const QString &builtInDirPath,
                               QObject *parent)
    : QObject(parent)
    , m_dirPath(dirPath)
    , m_builtInDirPath(builtInDirPath)
{
    loadNames();
}

LogFormatStore::~LogFormatStore() = default;

int LogFormatStore::count() const
{
    return m_names.size();
}

QString LogFormatStore::nameAt(int index) const
{
    return m_names.at(index);
}

bool LogFormatStore::isBuiltIn(int index) const
{
    Q_ASSERT(index >= 0 && index < count());
    return index >= m_userCount;
}

LogFormat *LogFormatStore::logFormatAt(int index)
{
    Q_ASSERT(index >= 0 && index < count());
    std::unique_ptr<LogFormat> &slot = m_formats[size_t(index)];
    if (slot)
        return slot.get();

    // A built-in format is read from the program's folder, but saved, like every other, to the
    // user's.
    const QString path = filePath(m_names.at(index));
    bool builtIn = isBuiltIn(index);
    slot = LogFormat::fromFile(
        builtIn ? QStringLiteral("%1/%2.json").arg(m_builtInDirPath, m_names.at(index)) : path);
    LogFormat *format = slot.get();
    // Also the default that stands in for a file that could not be read: it is this format, which
    // the lists show by its name and the user's edits are saved to.
    format->setName(m_names.at(index));
    // A file that exists but could not be read (a typo made by hand, a copy cut short) still
    // holds the user's work, while the format in memory is the default. Its first save keeps a
    // copy of that file before replacing it.
    bool unreadableFile = !builtIn && !format->fileOutcome().ok() && QFileInfo(path).isFile();
    // Every change is written at once; the format is the context, so the connection ends
    // with it, and the store owns the format, so it outlives the connection.
    connect(format, &LogFormat::changed, format,
            [this, format, path, builtIn, unreadableFile]() mutable {
                if (builtIn) {
                    builtIn = !copyBuiltInFormat(format, path);
                    return;
                }
                if (unreadableFile) {
                    if (!WholeFile::keepUnreadableCopy(path, "log format file"))
                        return;
                    unreadableFile = false;
                }
                format->saveToFile(path);
            });
    return format;
}

LogFormat *LogFormatStore::byName(const QString &name)
{
    const int index = m_names.indexOf(name);
    if (index < 0) {
        qWarning() << "No log format named" << name;
        return nullptr;
    }
    return logFormatAt(index);
}

std::optional<QString> LogFormatStore::addLogFormat(const QString &name)
{
    if (m_names.contains(name))
        return tr("There is already a log format named '%1'.").arg(name);

    // The name becomes a file name in the format directory: refuse what would address another
    // directory, what the next listing would skip (hidden files) and what a file name cannot hold.
    if (name.isEmpty())
        return tr("A log format needs a name.");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return tr("The log format name '%1' contains '/' or '\\', which a file name cannot hold.")
            .arg(name);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return tr("'%1' cannot be used as a log format name.").arg(name);
    if (name.startsWith(QLatin1Char('.')))
        return tr("The log format name '%1' starts with a dot, which would hide its file.")
            .arg(name);
    if (hasUnusableCharacter(name))
        return tr("The log format name contains a character that a file name cannot hold.");

    if (!QDir().mkpath(m_dirPath) || !QFileInfo(m_dirPath).isDir())
        return tr("Could not create directory '%1' to store log format.").arg(m_dirPath);

    // Whatever is at the path is never written over. A format file that appeared after the
    // listing (made by another instance of the program) is a format already: it is listed now,
    // as it is, and read when it is first used. Anything else there (a name that differs only
    // in case on a file system that ignores case, a directory) is refused.
    const QString path = filePath(name);
    if (QFileInfo::exists(path)) {
        if (!listFormatNames(m_dirPath).contains(name))
            return tr("There is already a log format named '%1'.").arg(name);
    } else if (!LogFormat::createDefault()->saveToFile(path)) {
        return tr("Could not create file '%1'.").arg(path);
    }

    const int index = m_userCount;
    m_names.insert(index, name);
    m_formats.emplace(m_formats.begin() + index);
    ++m_userCount;
    Q_EMIT logFormatAdded(index);
    return std::nullopt;
}

bool LogFormatStore::copyBuiltInFormat(LogFormat *format, const QString &path)
{
    if (!QDir().mkpath(m_dirPath) || !QFileInfo(m_dirPath).isDir()) {
        qWarning() << "Could not create the log format directory" << m_dirPath;
        return false;
    }
    // A file of that name that another instance of the program has written since the listing
    // is replaced: the format in memory is the one the user is editing here.
    if (!format->saveToFile(path))
        return false;
    const auto found = std::find_if(
        m_formats.begin(), m_formats.end(),
        [format](const std::unique_ptr<LogFormat> &slot) { return slot.get() == format; });
    Q_ASSERT(found != m_formats.end());
    const int from = int(found - m_formats.begin());
    const int to = m_userCount;
    // The formats move in their slots, not in memory: the pointers handed out stay valid.
    m_names.move(from, to);
    std::rotate(m_formats.begin() + to, found, found + 1);
    ++m_userCount;
    Q_EMIT builtInLogFormatCopied(from, to);
    return true;
}

QStringList LogFormatStore::listFormatNames(const QString &dirPath)
{
    // Only "*.json" in that exact case: a format is opened again as its name plus ".json".
    const QDir dir(dirPath);
    QStringList files = dir.entryList({QStringLiteral("*") + Extension},
                                      QDir::Files | QDir::CaseSensitive, QDir::NoSort);
    std::sort(files.begin(), files.end());
    for (QString &file : files)
        file.chop(Extension.size());
    return files;
}

void LogFormatStore::loadNames()
{
    m_names = listFormatNames(m_dirPath);
    m_userCount = m_names.size();
    // The user's format of a name wins over the built-in one.
    if (!m_builtInDirPath.isEmpty()) {
        const QStringList builtInNames = listFormatNames(m_builtInDirPath);
        for (const QString &name : builtInNames) {
            if (!m_names.contains(name))
                m_names.append(name);
        }
    }
    m_formats.clear();
    m_formats.resize(size_t(m_names.size()));
}

QString LogFormatStore::filePath(const QString &name) const
{
    return QStringLiteral("%1/%2.json").arg(m_dirPath, name);
}
