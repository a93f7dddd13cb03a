// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/datadir.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <array>

class DataDirTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findsTheBuildTreeDataOnceFromAnyThread();
    void dataFilePathJoinsTheEntry();
};

void DataDirTest::findsTheBuildTreeDataOnceFromAnyThread()
{
    // This test runs from the build tree's bin/, beside share/tarnview, as the program does.
    // The first calls race from several threads; all must get the one object, without a
    // warning (a missing data dir would log one).
    std::array<const QDir *, 4> seen{};
    std::array<std::unique_ptr<QThread>, 4> threads;
    for (size_t i = 0; i < threads.size(); ++i) {
        threads[i].reset(QThread::create([&seen, i] { seen[i] = &dataDir(); }));
    }
    for (auto &thread : threads) {
        thread->start();
    }
    for (auto &thread : threads) {
        QVERIFY(thread->wait(10000));
    }
    for (const QDir *dir : seen) {
        QCOMPARE(dir, &dataDir());
    }
    QCOMPARE(QFileInfo(dataDir().absolutePath()).canonicalFilePath(),
             QFileInfo(QStringLiteral(TARNVIEW_BUILD_DATA_DIR)).canonicalFilePath());
    QVERIFY(dataDir().exists(QStringLiteral("translations/tarnview_de.qm")));
}

void DataDirTest::dataFilePathJoinsTheEntry()
{
    QCOMPARE(dataFilePath(QStringLiteral("translations")),
             dataDir().path() + QStringLiteral("/translations"));
    QVERIFY(QFileInfo(dataFilePath(QStringLiteral("translations"))).isDir());
}

QTEST_GUILESS_MAIN(DataDirTest)
#include "datadirtest.moc"
