// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/filewatcher.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Records the watcher's signals in the order they come.
class SignalLog : public QObject
{
public:
    explicit SignalLog(FileWatcher *watcher)
    {
        connect(watcher, &FileWatcher::fileChanged, this, [this] { add("changed"); });
        connect(watcher, &FileWatcher::fileDeleted, this, [this] { add("deleted"); });
        connect(watcher, &FileWatcher::fileCreated, this, [this] { add("created"); });
    }
    QStringList signalNames;
    // Signal names without repeats in a row: how often the system reports one change varies.
    QStringList collapsed() const
    {
        QStringList result;
        for (const QString &name : signalNames)
            if (result.isEmpty() || result.last() != name)
                result.append(name);
        return result;
    }

private:
    void add(const char *name) { signalNames.append(QLatin1String(name)); }
};

} // namespace

class FileWatcherTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("app.log"));
    }

    void contentChangeIsReported()
    {
        QVERIFY(TestSupport::writeFile(m_path, "one\n"));
        FileWatcher watcher;
        watcher.setFileName(m_path);
        SignalLog log(&watcher);
        QVERIFY(TestSupport::appendToFile(m_path, "two\n"));
        QTRY_VERIFY(!log.signalNames.isEmpty());
        QCOMPARE(log.collapsed(), QStringList{QStringLiteral("changed")});
    }

    void absentFileIsReportedWhenCreated()
    {
        FileWatcher watcher;
        watcher.setFileName(m_path);
        SignalLog log(&watcher);
        QTest::ignoreMessage(QtInfoMsg, qPrintable(TestSupport::quoted(m_path) +
                                                   QStringLiteral(" has been created")));
        QVERIFY(TestSupport::writeFile(m_path, "one\n"));
        QTRY_VERIFY(log.signalNames.contains(QStringLiteral("created")));
        QCOMPARE(log.signalNames.first(), QStringLiteral("created"));

        // From now on the file itself is watched.
        log.signalNames.clear();
        QVERIFY(TestSupport::appendToFile(m_path, "two\n"));
        QTRY_VERIFY(!log.signalNames.isEmpty());
        QCOMPARE(log.collapsed(), QStringList{QStringLiteral("changed")});
    }

    // Each way of taking the file away and bringing one back, with the event loop running in
    // between (the watcher sees the gap) or not (it sees only the outcome).
    void removalAndReturn_data() { TestSupport::addFileReplacementRows(); }
    void removalAndReturn()
    {
        QFETCH(QString, removal);
        QFETCH(QString, arrival);
        QFETCH(bool, seesGap);
        QVERIFY(TestSupport::writeFile(m_path, "old\n"));
        FileWatcher watcher;
        watcher.setFileName(m_path);
        SignalLog log(&watcher);

        QTest::ignoreMessage(QtInfoMsg, qPrintable(TestSupport::quoted(m_path) +
                                                   QStringLiteral(" has been deleted")));
        QTest::ignoreMessage(QtInfoMsg, qPrintable(TestSupport::quoted(m_path) +
                                                   QStringLiteral(" has been created")));
        QVERIFY(TestSupport::takeFileAway(m_path, removal));
        if (seesGap)
            QTRY_VERIFY(log.signalNames.contains(QStringLiteral("deleted")));
        QVERIFY(TestSupport::bringFileIn(m_path, arrival, "new\n"));
        QTRY_VERIFY(log.signalNames.contains(QStringLiteral("created")));
        log.signalNames.removeAll(QStringLiteral("changed"));
        QCOMPARE(log.signalNames,
                 (QStringList{QStringLiteral("deleted"), QStringLiteral("created")}));

        // The new file is the one watched now, not the old one.
        log.signalNames.clear();
        if (removal == QLatin1String("rename"))
            QVERIFY(TestSupport::appendToFile(m_path + QStringLiteral(".1"), "old again\n"));
        QVERIFY(TestSupport::appendToFile(m_path, "more\n"));
        QTRY_VERIFY(!log.signalNames.isEmpty());
        QCOMPARE(log.collapsed(), QStringList{QStringLiteral("changed")});
    }

    void otherFilesAreIgnored()
    {
        QVERIFY(TestSupport::writeFile(m_path, "one\n"));
        FileWatcher watcher;
        watcher.setFileName(m_path);
        SignalLog log(&watcher);
        const QString other = m_dir->filePath(QStringLiteral("other.log"));
        QVERIFY(TestSupport::writeFile(other, "x\n"));
        QVERIFY(TestSupport::appendToFile(other, "y\n"));
        QVERIFY(QFile::rename(other, other + QStringLiteral(".1")));
        QVERIFY(QFile::remove(other + QStringLiteral(".1")));
        // Notifications come in order: once this change is reported, the others were seen too.
        QVERIFY(TestSupport::appendToFile(m_path, "two\n"));
        QTRY_VERIFY(!log.signalNames.isEmpty());
        QCOMPARE(log.collapsed(), QStringList{QStringLiteral("changed")});
    }

    void settingAnotherPathLeavesTheOldOne()
    {
        const QString second = m_dir->filePath(QStringLiteral("second.log"));
        QVERIFY(TestSupport::writeFile(m_path, "one\n"));
        QVERIFY(TestSupport::writeFile(second, "one\n"));
        FileWatcher watcher;
        watcher.setFileName(m_path);
        watcher.setFileName(m_path); // the same path again changes nothing
        watcher.setFileName(second);
        SignalLog log(&watcher);
        QVERIFY(QFile::remove(m_path));
        QTest::ignoreMessage(QtInfoMsg, qPrintable(TestSupport::quoted(second) +
                                                   QStringLiteral(" has been deleted")));
        QVERIFY(QFile::remove(second));
        QTRY_VERIFY(log.signalNames.contains(QStringLiteral("deleted")));
        log.signalNames.removeAll(QStringLiteral("changed"));
        QCOMPARE(log.signalNames, QStringList{QStringLiteral("deleted")});
    }

    void renamedAwayAndBackIsFollowedOn()
    {
        QVERIFY(TestSupport::writeFile(m_path, "one\n"));
        FileWatcher watcher;
        watcher.setFileName(m_path);
        SignalLog log(&watcher);
        QVERIFY(QFile::rename(m_path, m_path + QStringLiteral(".tmp")));
        QVERIFY(QFile::rename(m_path + QStringLiteral(".tmp"), m_path));
        // Notifications come in order: once the append is reported, the renames were seen too.
        QVERIFY(TestSupport::appendToFile(m_path, "two\n"));
        QTRY_VERIFY(log.signalNames.contains(QStringLiteral("changed")) ||
                    log.signalNames.contains(QStringLiteral("created")));
        // The same file came back: nothing was deleted or created, and it is still watched.
        QCOMPARE(log.collapsed(), QStringList{QStringLiteral("changed")});
        log.signalNames.clear();
        QVERIFY(TestSupport::appendToFile(m_path, "three\n"));
        QTRY_VERIFY(!log.signalNames.isEmpty());
        QCOMPARE(log.collapsed(), QStringList{QStringLiteral("changed")});
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(FileWatcherTest)
#include "filewatchertest.moc"
