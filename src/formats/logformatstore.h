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
 * The program's log formats, one JSON file each in one directory ("<dir>/<name>.json").
 *
 * The names are listed once, at construction (sorted), and formats added during the run are
 * appended. A format is read from its file on first request and from then on rewritten after
 * each of its changed() signals. The store owns every format it has read until it is destroyed,
 * so the pointers it hands out stay valid. Emits logFormatAdded() after a name was appended.
 */
class LogFormatStore : public QObject
{
    Q_OBJECT
public:
    // The directory need not exist; a missing one lists no formats.
    explicit LogFormatStore(const QString &dirPath, QObject *parent = nullptr);
    ~LogFormatStore() override;

    QString dirPath() const { return m_dirPath; }
    int count() const;
    // index must be in 0 … count() − 1.
    QString nameAt(int index) const;
    // Never null; reads the format on first use. index must be in 0 … count() − 1.
    LogFormat *logFormatAt(int index);
    // The format with exactly this name, or null (with a warning) when there is none.
    LogFormat *byName(const QString &name);
    // Creates the file of a new default format and appends name; a format file of that name
    // that appeared after the listing is appended as it is, without writing. Returns a
    // user-visible message, translated in the context "LogFormatStore", when the format cannot
    // be added; nothing is changed then.
    std::optional<QString> addLogFormat(const QString &name);

Q_SIGNALS:
    void logFormatAdded();

private:
    // The names of the format files in the directory now, sorted.
    QStringList listFormatNames() const;
    void loadNames();
    QString filePath(const QString &name) const;

    QString m_dirPath;
    QStringList m_names;
    std::vector<std::unique_ptr<LogFormat>> m_formats;
};
