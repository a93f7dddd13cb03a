// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/fileidentity.h"

#include <QObject>
#include <QString>

#include <optional>

class QFileSystemWatcher;

/**
 * Tells a file line source when its file changes, is deleted or is created.
 *
 * Watches the file (while it exists) and always its directory. Content changes come from the file
 * watch; deletion and creation are recognised on directory changes. A file replaced by another
 * one between two directory notifications (renamed away and a new one created, deleted and
 * created again) is reported as deleted and then created, so the source never goes on following
 * a file that is no longer at the path. Owned by its FileLineProvider; lives on the GUI thread.
 */
class FileWatcher : public QObject
{
    Q_OBJECT
public:
    explicit FileWatcher(QObject *parent = nullptr);
    ~FileWatcher() override;

    // Watches path from now on; the same path again changes nothing.
    void setFileName(const QString &path);

Q_SIGNALS:
    void fileChanged();
    void fileDeleted();
    void fileCreated();

private:
    void onDirectoryChanged();
    void onFileChanged();
    std::optional<FileIdentity> currentIdentity() const;
    void holdFile();
    void releaseFile();
    void watchFile();
    void unwatchFile();
    bool isFileWatched() const;

    QFileSystemWatcher *m_watcher;
    bool m_fileExists = false;
    QString m_fileName;
    // While the file exists, a descriptor on it (where the system has them) keeps its inode from
    // going to a file created after it was deleted, so that the identity tells them apart.
    int m_heldFile = -1;
    FileIdentity m_fileIdentity;
};
