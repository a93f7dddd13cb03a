// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/lineprovider.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class FileWatcher;
class QFile;
class QTextDecoder;

/**
 * The line source of a log file given by path, followed while it is written.
 *
 * Keeps the decoded text of the file in memory and an index of where each complete line starts.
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
    // A piece of the text. Lines never span two chunks: a chunk that is full is closed right after
    // its last complete line, and the incomplete line it held starts the next one. So every
    // QString stays far below what Qt can hold, however large the file.
    struct TextChunk
    {
        QString text;
        int firstLine = 0; // index of the first line that starts in this chunk
    };

    void openAndRead();
    void readNewData();
    void closeAndClear();
    void clearContent();

    bool startMatchesFile();
    void readUpTo(qint64 size);
    void appendText(const QString &text, qint64 bytesStillToRead);
    void splitNewLines();

    const QString m_fileName;
    std::unique_ptr<FileWatcher> m_watcher;
    std::unique_ptr<QFile> m_file;
    std::vector<TextChunk> m_content; // the last chunk ends in the incomplete last line
    std::vector<quint32> m_lines;     // per line, where it starts within its chunk
    int m_nextLineStart = 0;          // in the last chunk, where the next line begins
    qint64 m_lastSize = 0;            // bytes of the file read so far; 0 = nothing read yet

    int m_scanPos = 0;      // in the last chunk, where the search for a newline goes on
    QByteArray m_fileStart; // the first bytes of the file, to notice it was replaced
    std::unique_ptr<QTextDecoder> m_decoder; // keeps a character split between two reads
};
