// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/indexedlineprovider.h"

#include <memory>

class FileWatcher;

/**
 * The line source of a log file given by path, followed while it is written.
 *
 * Keeps where each line lies, not its text: a FileIndexer finds the lines on a thread of its own
 * and hands them over in batches while it reads, so that a large file fills the table as it is
 * read; line() reads and decodes the lines asked for from the file, a group of neighbours at a
 * time, into a bounded LineCache.
 * Once the file is read to its end, the text after its last newline is its unfinished last line,
 * changed in place as it grows (see LineProvider). Appended data is read when the file changes;
 * a file that was truncated or replaced in place
 * is read again from its start; a deleted file empties the source and a file created (again) at
 * the path is opened and read. The first lines arrive from the event loop, so whoever creates the
 * source can connect to it first.
 *
 * Owned by the main controller; lives on the GUI thread, its indexer on its own.
 */
class FileLineProvider : public IndexedLineProvider
{
    Q_OBJECT
public:
    explicit FileLineProvider(const QString &fileName, QObject *parent = nullptr);
    ~FileLineProvider() override;

private:
    // The file changed under a read: it counts as truncated.
    void rereadLines() const override;
    void openAndRead();
    void closeAndClear();
    void takeReport();

    const QString m_fileName;
    std::unique_ptr<FileWatcher> m_watcher;
    std::unique_ptr<FileIndexer> m_indexer;
    bool m_open = false;
};
