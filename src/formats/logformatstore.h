// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class LogFormat;

/**
 * The program's log formats, one JSON file each in one directory ("<dir>/<name>.json"), followed
 * by the read-only formats that ship with the program (a resource folder) for which the user has
 * no format of the same name.
 *
 * The names are listed once, at construction, the user's sorted and then the built-in ones
 * sorted; formats added during the run go at the end of the user's. A format is read from its
 * file on first request and from then on written to the user's file after each of its changed()
 * signals: the first change of a built-in format writes the user's copy of it, which is used from
 * then on, and its entry moves to the end of the user's formats. Nothing is ever written into the
 * built-in folder. The store owns every format it has read until it is destroyed, so the pointers
 * it hands out stay valid, also across such a move. Emits logFormatAdded() after a name was
 * inserted and builtInLogFormatCopied() after a built-in format became the user's.
 */
class LogFormatStore : public QObject
{
    Q_OBJECT
public:
    // Neither directory need exist; a missing one lists no formats. builtInDirPath holds the
    // formats that ship with the program; it is only ever read.
    explicit LogFormatStore(const QString &dirPath, const QString &builtInDirPath = QString(),
                            QObject *parent = nullptr);
    ~LogFormatStore() override;

    QString dirPath() const { return m_dirPath; }
    QString builtInDirPath() const { return m_builtInDirPath; }
    int count() const;
    // index must be in 0 … count() − 1.
    QString nameAt(int index) const;
    // Whether the format at index ships with the program and the user has not changed it yet.
    // index must be in 0 … count() − 1.
    bool isBuiltIn(int index) const;
    // Never null; reads the format on first use. Its name is nameAt(index), also when its file
    // could not be read and it is the default format in its place. index must be in 0 …
    // count() − 1.
    LogFormat *logFormatAt(int index);
    // The format with exactly this name, or null (with a warning) when there is none.
    LogFormat *byName(const QString &name);
    // Creates the file of a new default format and inserts name after the user's formats; a
    // format file of that name that appeared after the listing is inserted as it is, without
    // writing. Returns a
    // user-visible message, translated in the context "LogFormatStore", when the format cannot
    // be added; nothing is changed then.
    std::optional<QString> addLogFormat(const QString &name);

Q_SIGNALS:
    // A name was inserted at index, the end of the user's formats; count() includes it.
    void logFormatAdded(int index);
    // The built-in format at from was changed for the first time: its copy is in the user's
    // directory, and its entry is now at to, the end of the user's formats (to equals from when
    // it was there already).
    void builtInLogFormatCopied(int from, int to);

private:
    // The names of the format files in dirPath now, sorted.
    static QStringList listFormatNames(const QString &dirPath);
    void loadNames();
    QString filePath(const QString &name) const;
    // Writes the user's copy of a built-in format that has changed and makes it the user's.
    // Whether the copy was written; if not, the next change tries again.
    bool copyBuiltInFormat(LogFormat *format, const QString &path);

    QString m_dirPath;
    QString m_builtInDirPath;
    // The user's names first (m_userCount of them), then the built-in ones.
    QStringList m_names;
    int m_userCount = 0;
    std::vector<std::unique_ptr<LogFormat>> m_formats;
};
