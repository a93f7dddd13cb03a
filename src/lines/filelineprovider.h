// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/lineprovider.h"
#include "lines/linestore.h"

#include <QByteArray>
#include <QString>

#include <memory>

class FileWatcher;
class QFile;

/**
 * The line source of a log file given by path, followed while it is written.
 *
 * Keeps the decoded text of the file in memory and an index of where each complete line starts
 * (a LineStore).
 * Appended data is read when the file changes; a file that was truncated or replaced in place
 * (it shrank, or its first bytes changed) is read again from its start; a deleted file empties
 * the source and a file created (again) at the path is opened and read. The first lines arrive
 * from the event loop, so whoever creates the source can connect to it first.
 *
 * Owned by the main controller; everything happens on the GUI thread.
 */
class FileLineProvider : public LineProvider
{
    Q_OBJECT
public:
    explicit FileLineProvider(const QString &fileName, QObject *parent = nullptr);
    ~FileLineProvider() override;

    QStringRef line(int index) const override;
    int lineCount() const override;

private:
    void openAndRead();
    void readNewData();
    void closeAndClear();
    void clearContent();

    bool startMatchesFile();
    void readUpTo(qint64 size);

    const QString m_fileName;
    std::unique_ptr<FileWatcher> m_watcher;
    std::unique_ptr<QFile> m_file;
    LineStore m_content;    // the decoded text and its lines, with the incomplete last line
    qint64 m_lastSize = 0;  // bytes of the file read so far; 0 = nothing read yet
    QByteArray m_fileStart; // the first bytes of the file, to notice it was replaced
};
