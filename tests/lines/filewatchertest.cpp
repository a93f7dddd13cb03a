// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/filewatcher.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{

void writeFile(const QString &path, const QByteArray &data, QIODevice::OpenMode mode)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | mode), qPrintable(file.errorString()));
    QCOMPARE(file.write(data), qint64(data.size()));
}

QString quoted(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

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
        writeFile(m_path, "one\n", QIODevice::Truncate);
        FileWatcher watcher;
        watcher.setFileName(m_path);
        SignalLog log(&watcher);
        writeFile(m_path, "two\n", QIODevice::Append);
        QTRY_VERIFY(!log.signalNames.isEmpty());
        QCOMPARE(log.collapsed(), QStringList{QStringLiteral("changed")});
    }

    void absentFileIsReportedWhenCreated()
    {
        FileWatcher watcher;
        watcher.setFileName(m_path);
        SignalLog log(&watcher);
        QTest::ignoreMessage(QtInfoMsg,
                             qPrintable(quoted(m_path) + QStringLiteral(" has been created")));
        writeFile(m_path, "one\n", QIODevice::Truncate);
        QTRY_VERIFY(log.signalNames.contains(QStringLiteral("created")));
        QCOMPARE(log.signalNames.first(), QStringLiteral("created"));

        // From now on the file itself is watched.
        log.signalNames.clear();
        writeFile(m_path, "two\n", QIODevice::Append);
        QTRY_VERIFY(!log.signalNames.isEmpty());
        QCOMPARE(log.collapsed(), QStringList{QStringLiteral("changed")});
    }

    // Each way of taking the file away and bringing one back, with the event loop running in
    // between (the watcher sees the gap) or not (it sees only the outcome).
    void removalAndReturn_data()
    {
        QTest::addColumn<QString>("removal");
        QTest::addColumn<QString>("arrival");
        QTest::addColumn<bool>("seesGap");
        for (const bool seesGap : {true, false}) {
            const char *suffix = seesGap ? ", seen apart" : ", at once";
            QTest::addRow("delete, create%s", suffix)
                << QStringLiteral("delete") << QStringLiteral("create") << seesGap;
            QTest::addRow("rename away, create%s", suffix)
                << QStringLiteral("rename") << QStringLiteral("create") << seesGap;
            QTest::addRow("delete, rename in%s", suffix)
                << QStringLiteral("delete") << QStringLiteral("rename") << seesGap;
        }
    }
    void removalAndReturn()
    {
        QFETCH(QString, removal);
        QFETCH(QString, arrival);
        QFETCH(bool, seesGap);
        writeFile(m_path, "old\n", QIODevice::Truncate);
        FileWatcher watcher;
        watcher.setFileName(m_path);
        SignalLog log(&watcher);

        QTest::ignoreMessage(QtInfoMsg,
                             qPrintable(quoted(m_path) + QStringLiteral(" has been deleted")));
        QTest::ignoreMessage(QtInfoMsg,
                             qPrintable(quoted(m_path) + QStringLiteral(" has been created")));
        if (removal == QLatin1String("delete"))
            QVERIFY(QFile::remove(m_path));
        else
            QVERIFY(QFile::rename(m_path, m_path + QStringLiteral(".1")));
        if (seesGap)
            QTRY_VERIFY(log.signalNames.contains(QStringLiteral("deleted")));
        if (arrival == QLatin1String("create")) {
            writeFile(m_path, "new\n", QIODevice::Truncate);
        } else {
            const QString other = m_dir->filePath(QStringLiteral("other"));
            writeFile(other, "new\n", QIODevice::Truncate);
            QVERIFY(QFile::rename(other, m_path));
        }
        QTRY_VERIFY(log.signalNames.contains(QStringLiteral("created")));
        log.signalNames.removeAll(QStringLiteral("changed"));
        QCOMPARE(log.signalNames,
                 (QStringList{QStringLiteral("deleted"), QStringLiteral("created")}));

        // The new file is the one watched now, not the old one.
        log.signalNames.clear();
        if (removal == QLatin1String("rename"))
            writeFile(m_path + QStringLiteral(".1"), "old again\n", QIODevice::Append);
        writeFile(m_path, "more\n", QIODevice::Append);
        QTRY_VERIFY(!log.signalNames.isEmpty());
        QCOMPARE(log.collapsed(), QStringList{QStringLiteral("changed")});
    }

    void otherFilesAreIgnored()
    {
        writeFile(m_path, "one\n", QIODevice::Truncate);
        FileWatcher watcher;
        watcher.setFileName(m_path);
        SignalLog log(&watcher);
        const QString other = m_dir->filePath(QStringLiteral("other.log"));
        writeFile(other, "x\n", QIODevice::Truncate);
        writeFile(other, "y\n", QIODevice::Append);
        QVERIFY(QFile::rename(other, other + QStringLiteral(".1")));
        QVERIFY(QFile::remove(other + QStringLiteral(".1")));
        // Notifications come in order: once this change is reported, the others were seen too.
        writeFile(m_path, "two\n", QIODevice::Append);
        QTRY_VERIFY(!log.signalNames.isEmpty());
        QCOMPARE(log.collapsed(), QStringList{QStringLiteral("changed")});
    }

    void settingAnotherPathLeavesTheOldOne()
    {
        const QString second = m_dir->filePath(QStringLiteral("second.log"));
        writeFile(m_path, "one\n", QIODevice::Truncate);
        writeFile(second, "one\n", QIODevice::Truncate);
        FileWatcher watcher;
        watcher.setFileName(m_path);
        watcher.setFileName(m_path); // the same path again changes nothing
        watcher.setFileName(second);
        SignalLog log(&watcher);
        QVERIFY(QFile::remove(m_path));
        QTest::ignoreMessage(QtInfoMsg,
                             qPrintable(quoted(second) + QStringLiteral(" has been deleted")));
        QVERIFY(QFile::remove(second));
        QTRY_VERIFY(log.signalNames.contains(QStringLiteral("deleted")));
        log.signalNames.removeAll(QStringLiteral("changed"));
        QCOMPARE(log.signalNames, QStringList{QStringLiteral("deleted")});
    }

    void renamedAwayAndBackIsFollowedOn()
    {
        writeFile(m_path, "one\n", QIODevice::Truncate);
        FileWatcher watcher;
        watcher.setFileName(m_path);
        SignalLog log(&watcher);
        QVERIFY(QFile::rename(m_path, m_path + QStringLiteral(".tmp")));
        QVERIFY(QFile::rename(m_path + QStringLiteral(".tmp"), m_path));
        // Notifications come in order: once the append is reported, the renames were seen too.
        writeFile(m_path, "two\n", QIODevice::Append);
        QTRY_VERIFY(log.signalNames.contains(QStringLiteral("changed")) ||
                    log.signalNames.contains(QStringLiteral("created")));
        // The same file came back: nothing was deleted or created, and it is still watched.
        QCOMPARE(log.collapsed(), QStringList{QStringLiteral("changed")});
        log.signalNames.clear();
        writeFile(m_path, "three\n", QIODevice::Append);
        QTRY_VERIFY(!log.signalNames.isEmpty());
        QCOMPARE(log.collapsed(), QStringList{QStringLiteral("changed")});
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(FileWatcherTest)
#include "filewatchertest.moc"
