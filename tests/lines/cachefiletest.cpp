// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/cachefile.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class CacheFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // In test mode writableLocation points into a test folder, so the cache files made here stay
    // out of the user's real cache.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A CacheFile made without a folder goes into the application's cache location, with a name
    // starting "joined-", this process's id and a dash; leaving the inner scope destroys it, and
    // its file must go with it.
    void madeInTheCacheAndRemovedWithTheObject()
    {
        QString path;
        {
            CacheFile file;
            QVERIFY2(file.isOpen(), qPrintable(file.errorString()));
            path = file.path();
            const QFileInfo info(path);
            QCOMPARE(info.absolutePath(),
                     QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
            QVERIFY(info.fileName().startsWith(
                QStringLiteral("joined-%1-").arg(QCoreApplication::applicationPid())));
            QVERIFY(info.exists());
        }
        QVERIFY(!QFileInfo::exists(path));
    }

    void leftoversOfEndedRunsRemoved()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Left by a run that crashed: nobody holds them.
        const QStringList leftovers{QStringLiteral("joined-4194000-a1B2c3.log"),
                                    QStringLiteral("joined-17-zzzzzz.log")};
        // Not of this kind.
        const QStringList others{QStringLiteral("joined.log"), QStringLiteral("notes-1-abc.log"),
                                 QStringLiteral("joined-1-abc.txt")};
        // The two lists are joined so that all five files are written with the same text.
        for (const QString &name : leftovers + others)
            QVERIFY(TestSupport::writeFile(dir.filePath(name), "text\n"));
        // Held by an instance that runs.
        CacheFile running(dir.path());
        QVERIFY(running.isOpen());

        // The count returned is the number of files removed, 2 here; names without a number, with
        // another prefix or with another extension are kept.
        QCOMPARE(CacheFile::removeLeftovers(dir.path()), leftovers.size());
        for (const QString &name : leftovers)
            QVERIFY2(!QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        for (const QString &name : others)
            QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        // The file of the CacheFile still open in this folder is kept.
        QVERIFY(QFileInfo::exists(running.path()));
    }

    void noFolderNoFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString blocked = dir.filePath(QStringLiteral("file"));
        QVERIFY(TestSupport::writeFile(blocked, "x"));
        // A regular file stands where a folder would have to be made, so the cache folder cannot
        // exist: the CacheFile stays closed with an error text set.
        CacheFile file(blocked + QStringLiteral("/cache"));
        QVERIFY(!file.isOpen());
        QVERIFY(!file.errorString().isEmpty());
        // Over a folder that cannot exist, removeLeftovers finds nothing and returns 0.
        QCOMPARE(CacheFile::removeLeftovers(blocked + QStringLiteral("/cache")), 0);
    }
};

QTEST_GUILESS_MAIN(CacheFileTest)
#include "cachefiletest.moc"
