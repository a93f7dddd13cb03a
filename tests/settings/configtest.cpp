// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/config.h"

#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

#include <memory>
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace
{

using TestSupport::quoted;
using TestSupport::readAll;
using TestSupport::writeFile;

// One path used both as a recent file and as a key of the format map throughout these tests.
const QString Kept = QStringLiteral("/var/log/kept.log");

// Permission bits do not stop an effective user id of 0 from reading, so tests that rely on them
// are skipped; off Unix this always returns false.
bool runningAsRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

// QJsonDocument::toJson writes the indented form by default, the same text the tests compare files
// against.
QByteArray jsonText(const QJsonObject &object)
{
    return QJsonDocument(object).toJson();
}

// A settings file that lists Kept as the only recent file with format "Syslog", used as the last
// good document before a test breaks the file.
QByteArray keptText()
{
    return jsonText(
        {{QStringLiteral("recentLogFiles"), QJsonArray{Kept}},
         {QStringLiteral("logFormatForFile"), QJsonObject{{Kept, QStringLiteral("Syslog")}}}});
}

QDateTime modified(const QString &path)
{
    return QFileInfo(path).lastModified();
}

// setFileTime works only on an open file, so the file is opened read-write first; false if either
// step does not succeed.
bool setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Empty when the path opens for reading, otherwise the system's message, so expected warnings
// carry the same text as the platform reports.
QString readError(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString() : file.errorString();
}

// Opens the path with QSaveFile, as a save would, and returns its error text, or an empty string
// when the file could be opened.
QString createError(const QString &path)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) ? QString() : file.errorString();
}

// Each path is over forty characters, so a few thousand of them make a settings text of tens of
// kilobytes.
QStringList manyLogFiles(int count)
{
    QStringList files;
    for (int i = 0; i < count; ++i)
        files.append(QStringLiteral("/var/log/application/instance-%1/output.log").arg(i));
    return files;
}

} // namespace

class ConfigTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void missingFileGivesEmptyValues();
    void firstSetterCreatesFile_data();
    void firstSetterCreatesFile();
    void readsValues_data();
    void readsValues();
    void writesIndentedSortedKeys();
    void keepsKeysItDoesNotUse();
    void formatIsKeptPerPathSpelling_data();
    void formatIsKeptPerPathSpelling();
    void quickWritesLeaveTheLast_data();
    void quickWritesLeaveTheLast();
    void rereadsFileChangedOnDisk_data();
    void rereadsFileChangedOnDisk();
    void sharesFileWithAnotherInstance();
    void nonObjectGivesEmptySettings();
    void unparsableFileKeepsDocument_data();
    void unparsableFileKeepsDocument();
    void unparsableFileIsCopiedOnceAndCopiesAreKept();
    void unparsableFileIsNotReplacedWithoutACopy();
    void unreadableFileKeepsDocument_data();
    void unreadableFileKeepsDocument();
    void cannotCreateKeepsChangeInMemory_data();
    void cannotCreateKeepsChangeInMemory();
    void failedCommitLeavesFileUnchanged_data();
    void failedCommitLeavesFileUnchanged();
    void crashWhileSavingLeavesOldOrNewFile();

    void keepsTheWindowGeometry();
    void keepsTheFontChoiceBesideTheGeometry();
    void keepsColumnWidthsPerFormat();
    void readsOnlyUsableColumnWidths_data();
    void readsOnlyUsableColumnWidths();
    void keepsColumnLayoutBesideTheWidths_data();
    void keepsColumnLayoutBesideTheWidths();

private:
    // Expects this exact warning next; cleanup() fails on any warning not expected.
    void expectWarning(const QString &text) { m_warnings->expectWarning(text); }

    // A fresh temporary directory per test function and data row, made in init(), so each test
    // starts without a settings file.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    // Made in init() and checked in cleanup(), so warnings from one test never count toward
    // another.
    std::unique_ptr<TestSupport::WarningRecorder> m_warnings;
};

void ConfigTest::initTestCase()
{
    // Test mode points QStandardPaths at test locations, so nothing here touches the user's own
    // settings.
    QStandardPaths::setTestModeEnabled(true);
}

void ConfigTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("config.json"));
    m_warnings = std::make_unique<TestSupport::WarningRecorder>();
}

void ConfigTest::cleanup()
{
    // Tests make the directory read-only; owner permissions are restored first so that removing
    // the temporary directory works.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
    // Runs after the directory is gone, so warnings from the removal also count as not expected.
    m_warnings->verify();
    m_warnings.reset();
}

void ConfigTest::missingFileGivesEmptyValues()
{
    Config config(m_path);
    QCOMPARE(config.recentLogFiles(), QStringList());
    QCOMPARE(config.logFormatForFile(Kept), QString());
    // Reading settings never creates the file.
    QVERIFY(!QFileInfo::exists(m_path));
}

void ConfigTest::firstSetterCreatesFile_data()
{
    QTest::addColumn<bool>("setFormat");
    QTest::newRow("recent files") << false;
    QTest::newRow("format for a file") << true;
}

void ConfigTest::firstSetterCreatesFile()
{
    QFETCH(bool, setFormat);
    {
        Config config(m_path);
        if (setFormat)
            config.setLogFormatForFile(Kept, QStringLiteral("Syslog"));
        else
            config.setRecentLogFiles({Kept});
        // Checked while config is still alive, so the file is written by the setter itself, not
        // when the object is destroyed.
        QVERIFY(QFileInfo(m_path).isFile());
    }
    Config fresh(m_path);
    // Each setter writes only its own key: setting a format leaves the recent list empty, and the
    // other way round.
    QCOMPARE(fresh.recentLogFiles(), setFormat ? QStringList() : QStringList{Kept});
    QCOMPARE(fresh.logFormatForFile(Kept), setFormat ? QStringLiteral("Syslog") : QString());
}

void ConfigTest::readsValues_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QString>("format");

    QTest::newRow("both keys") << QByteArray(R"({"recentLogFiles": ["/b.log", "/var/log/kept.log"],
                                                 "logFormatForFile": {"/var/log/kept.log": "Syslog",
                                                                      "/b.log": "Apache"}})")
                               << QStringList{QStringLiteral("/b.log"), Kept}
                               << QStringLiteral("Syslog");
    // A missing key and a key of the wrong type read the same as an empty value.
    QTest::newRow("no keys") << QByteArray("{}") << QStringList() << QString();
    QTest::newRow("recent files not an array")
        << QByteArray(R"({"recentLogFiles": "/var/log/kept.log"})") << QStringList() << QString();
    // Entries that are not strings keep their place as empty strings, so five entries read as a
    // list of five.
    QTest::newRow("recent entries not strings")
        << QByteArray(R"({"recentLogFiles": ["/a.log", 3, null, ["/b.log"], {}]})")
        << QStringList{QStringLiteral("/a.log"), QString(), QString(), QString(), QString()}
        << QString();
    QTest::newRow("formats not an object")
        << QByteArray(R"({"logFormatForFile": ["/var/log/kept.log", "Syslog"]})") << QStringList()
        << QString();
    QTest::newRow("no entry for the path")
        << QByteArray(R"({"logFormatForFile": {"/other.log": "Syslog"}})") << QStringList()
        << QString();
    // Numbers and booleans are read as their text, so 7 gives "7" and true gives "true", while an
    // object or null gives an empty string.
    QTest::newRow("format a number")
        << QByteArray(R"({"logFormatForFile": {"/var/log/kept.log": 7}})") << QStringList()
        << QStringLiteral("7");
    QTest::newRow("format a boolean")
        << QByteArray(R"({"logFormatForFile": {"/var/log/kept.log": true}})") << QStringList()
        << QStringLiteral("true");
    QTest::newRow("format an object")
        << QByteArray(R"({"logFormatForFile": {"/var/log/kept.log": {"name": "Syslog"}}})")
        << QStringList() << QString();
    QTest::newRow("format null") << QByteArray(
                                        R"({"logFormatForFile": {"/var/log/kept.log": null}})")
                                 << QStringList() << QString();
}

void ConfigTest::readsValues()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, recent);
    QFETCH(QString, format);

    // The file is written before the Config is made, so the values come from the first read.
    QVERIFY(writeFile(m_path, json));
    Config config(m_path);
    QCOMPARE(config.recentLogFiles(), recent);
    QCOMPARE(config.logFormatForFile(Kept), format);
}

void ConfigTest::writesIndentedSortedKeys()
{
    Config config(m_path);
    config.setRecentLogFiles({QStringLiteral("/b.log"), QStringLiteral("/a.log")});
    config.setLogFormatForFile(QStringLiteral("/a.log"), QStringLiteral("Syslog"));

    // Keys come out sorted, logFormatForFile before recentLogFiles, while the array keeps the
    // order given, /b.log before /a.log; the text ends in a newline.
    QCOMPARE(readAll(m_path), QByteArray("{\n"
                                         "    \"logFormatForFile\": {\n"
                                         "        \"/a.log\": \"Syslog\"\n"
                                         "    },\n"
                                         "    \"recentLogFiles\": [\n"
                                         "        \"/b.log\",\n"
                                         "        \"/a.log\"\n"
                                         "    ]\n"
                                         "}\n"));
}

void ConfigTest::keepsKeysItDoesNotUse()
{
    // Keys the class never reads and a format that is a number must all come back after saves.
    QVERIFY(writeFile(m_path, R"({"windowState": {"maximized": true, "width": 800},
                                  "zoom": 1.5,
                                  "logFormatForFile": {"/var/log/kept.log": "Syslog",
                                                       "/var/log/count.log": 7},
                                  "recentLogFiles": ["/var/log/kept.log"]})"));
    Config config(m_path);
    config.setLogFormatForFile(QStringLiteral("/b.log"), QStringLiteral("Apache"));
    config.setRecentLogFiles({QStringLiteral("/b.log"), Kept});

    const QJsonDocument written = QJsonDocument::fromJson(readAll(m_path));
    QVERIFY(written.isObject());
    const QJsonObject expected{
        {QStringLiteral("windowState"),
         QJsonObject{{QStringLiteral("maximized"), true}, {QStringLiteral("width"), 800}}},
        {QStringLiteral("zoom"), 1.5},
        {QStringLiteral("logFormatForFile"),
         QJsonObject{{Kept, QStringLiteral("Syslog")},
                     {QStringLiteral("/var/log/count.log"), 7},
                     {QStringLiteral("/b.log"), QStringLiteral("Apache")}}},
        {QStringLiteral("recentLogFiles"), QJsonArray{QStringLiteral("/b.log"), Kept}}};
    // Unknown keys and the numeric entry survive two saves, and the new format is added beside the
    // old ones.
    QCOMPARE(written.object(), expected);
    // The number stays a number in the file but is read as the text "7".
    QCOMPARE(config.logFormatForFile(QStringLiteral("/var/log/count.log")), QStringLiteral("7"));
}

// Formats are found by the exact text of the path: no dot or parent segments are resolved,
// relative paths are not made absolute and case counts.
void ConfigTest::formatIsKeptPerPathSpelling_data()
{
    QTest::addColumn<QString>("setPath");
    QTest::addColumn<QString>("askPath");
    QTest::addColumn<QString>("expected");

    QTest::newRow("same text") << Kept << Kept << QStringLiteral("Syslog");
    QTest::newRow("dot segment") << QStringLiteral("/var/log/./kept.log") << Kept << QString();
    QTest::newRow("parent segment")
        << QStringLiteral("/var/log/../log/kept.log") << Kept << QString();
    QTest::newRow("relative") << QStringLiteral("kept.log") << Kept << QString();
    QTest::newRow("other case") << QStringLiteral("/var/log/Kept.log") << Kept << QString();
}

void ConfigTest::formatIsKeptPerPathSpelling()
{
    QFETCH(QString, setPath);
    QFETCH(QString, askPath);
    QFETCH(QString, expected);

    Config config(m_path);
    config.setLogFormatForFile(setPath, QStringLiteral("Syslog"));
    // A second entry shows the lookup picks its own key from a map holding more than one.
    config.setLogFormatForFile(QStringLiteral("/other.log"), QStringLiteral("Apache"));
    QCOMPARE(config.logFormatForFile(askPath), expected);
    QCOMPARE(config.logFormatForFile(setPath), QStringLiteral("Syslog"));

    // A new instance reads the same answers from the file.
    Config fresh(m_path);
    QCOMPARE(fresh.logFormatForFile(askPath), expected);
    QCOMPARE(fresh.logFormatForFile(setPath), QStringLiteral("Syslog"));
    QCOMPARE(fresh.logFormatForFile(QStringLiteral("/other.log")), QStringLiteral("Apache"));
}

void ConfigTest::quickWritesLeaveTheLast_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");

    // A shorter second list shows no text of the longer first save is left past the new end, since
    // leftover bytes would not parse as JSON.
    QTest::newRow("shorter second list")
        << QStringList{QStringLiteral("/var/log/one.log"), QStringLiteral("/var/log/two.log")}
        << QStringList{QStringLiteral("/var/log/six.log")};
    QTest::newRow("same size") << QStringList{QStringLiteral("/var/log/one.log")}
                               << QStringList{QStringLiteral("/var/log/two.log")};
}

void ConfigTest::quickWritesLeaveTheLast()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);

    Config config(m_path);
    config.setRecentLogFiles(first);
    config.setRecentLogFiles(second);
    // The file holds the second list right after the second setter returns.
    QCOMPARE(QJsonDocument::fromJson(readAll(m_path))
                 .object()
                 .value(QStringLiteral("recentLogFiles"))
                 .toArray(),
             QJsonArray::fromStringList(second));
    QCOMPARE(config.recentLogFiles(), second);
    QCOMPARE(Config(m_path).recentLogFiles(), second);
}

void ConfigTest::rereadsFileChangedOnDisk_data()
{
    QTest::addColumn<QStringList>("edited");
    QTest::addColumn<qint64>("shiftMsecs");
    QTest::addColumn<bool>("sameSize");

    // One path the same length as /var/log/one.log, so the edited file has the same size as the
    // one written before it.
    const QStringList sameLength{QStringLiteral("/var/log/two.log")};
    QTest::newRow("later time") << sameLength << qint64(60 * 1000) << true;
    QTest::newRow("earlier time, as of a restored copy")
        << sameLength << qint64(-3600 * 1000) << true;
    // Two paths give a larger file while the time is put back as it was.
    QTest::newRow("same time, other size")
        << QStringList{QStringLiteral("/var/log/two.log"), QStringLiteral("/var/log/six.log")}
        << qint64(0) << false;
    // What a coarse timestamp shows when the file is rewritten within one tick.
    QTest::newRow("same time and size") << sameLength << qint64(0) << true;
}

void ConfigTest::rereadsFileChangedOnDisk()
{
    QFETCH(QStringList, edited);
    QFETCH(qint64, shiftMsecs);
    QFETCH(bool, sameSize);

    Config config(m_path);
    config.setRecentLogFiles({QStringLiteral("/var/log/one.log")});
    const QDateTime written = modified(m_path);
    const qint64 writtenSize = QFileInfo(m_path).size();

    // The edit is made behind the object's back, as another program would make it.
    QVERIFY(writeFile(m_path, jsonText({{QStringLiteral("recentLogFiles"),
                                         QJsonArray::fromStringList(edited)}})));
    // The modification time is set to the time of the object's own write plus the shift, then both
    // that and the size are checked, so each row tests what it claims on this file system.
    QVERIFY(setModified(m_path, written.addMSecs(shiftMsecs)));
    QCOMPARE(modified(m_path), written.addMSecs(shiftMsecs));
    QCOMPARE(QFileInfo(m_path).size() == writtenSize, sameSize);

    // The edit is seen in every row, even when neither time nor size has changed.
    QCOMPARE(config.recentLogFiles(), edited);
    // The edit is now what the program holds, so the next save keeps it.
    config.setLogFormatForFile(Kept, QStringLiteral("Syslog"));
    Config fresh(m_path);
    QCOMPARE(fresh.recentLogFiles(), edited);
    QCOMPARE(fresh.logFormatForFile(Kept), QStringLiteral("Syslog"));
}

// Two instances on one path see each other's saves on their next read.
void ConfigTest::sharesFileWithAnotherInstance()
{
    const QString one = QStringLiteral("/var/log/one.log");
    const QString two = QStringLiteral("/var/log/two.log");
    Config first(m_path);
    Config second(m_path);

    first.setRecentLogFiles({one});
    QCOMPARE(second.recentLogFiles(), QStringList{one});
    // Same size and, on most file systems, the same modification time as the write before.
    second.setRecentLogFiles({two});
    // The second save has the same size as the first, so the first instance sees it although the
    // size gives no sign of it.
    QCOMPARE(first.recentLogFiles(), QStringList{two});

    first.setLogFormatForFile(two, QStringLiteral("Syslog"));
    second.setLogFormatForFile(one, QStringLiteral("Apache"));
    // Each setter adds to what is on disk, so neither instance loses the other's format entry.
    QCOMPARE(first.logFormatForFile(one), QStringLiteral("Apache"));
    QCOMPARE(first.logFormatForFile(two), QStringLiteral("Syslog"));
    QCOMPARE(first.recentLogFiles(), QStringList{two});
}

void ConfigTest::nonObjectGivesEmptySettings()
{
    QVERIFY(writeFile(m_path, keptText()));
    Config config(m_path);
    QCOMPARE(config.recentLogFiles(), QStringList{Kept});

    // A valid JSON array that is not an object; the time is moved forward so the change is seen.
    QVERIFY(writeFile(m_path, R"(["/var/log/kept.log"])"));
    QVERIFY(setModified(m_path, modified(m_path).addSecs(60)));
    expectWarning(quoted(m_path) + QStringLiteral(" should be an object"));
    // The warning comes with the first read, and settings that are not an object read as empty.
    QCOMPARE(config.recentLogFiles(), QStringList());
    QCOMPARE(config.logFormatForFile(Kept), QString());

    config.setRecentLogFiles({QStringLiteral("/b.log")});
    const QJsonDocument written = QJsonDocument::fromJson(readAll(m_path));
    QVERIFY(written.isObject());
    // The next save writes an object with only the new key: the values read before the file
    // changed are gone.
    QCOMPARE(written.object(), QJsonObject({{QStringLiteral("recentLogFiles"),
                                             QJsonArray{QStringLiteral("/b.log")}}}));
}

void ConfigTest::unparsableFileKeepsDocument_data()
{
    QTest::addColumn<QByteArray>("contents");
    // When above zero, the file is resized to this many bytes after writing the contents.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("readBefore");

    QByteArray binary("\x7f"
                      "ELF\x02\x01\x01\0\0\0",
                      10);
    for (int byte = 0; byte < 256; ++byte)
        binary.append(char(byte));

    // An empty error stands for the parser's own message for the contents.
    QTest::newRow("syntax error") << QByteArray(R"({"recentLogFiles": ["/a.log",, ]})") << qint64(0)
                                  << QString() << true;
    QTest::newRow("truncated mid-write")
        << keptText().left(keptText().size() / 2) << qint64(0) << QString() << true;
    // An empty file is treated as unparsable, not as missing.
    QTest::newRow("empty file") << QByteArray() << qint64(0) << QString() << true;
    QTest::newRow("binary") << binary << qint64(0) << QString() << true;
    QTest::newRow("deeply nested") << QByteArray(100000, '[') << qint64(0) << QString() << true;
    // Resizing from empty fills the file with zero bytes to one past the limit, so the given
    // message is expected instead of a parse error.
    QTest::newRow("larger than the limit") << QByteArray() << Config::MaximumFileSize + 1
                                           << QStringLiteral("too large document") << true;
    // The object never read a good file, so it has only empty values to keep.
    QTest::newRow("syntax error before any read")
        << QByteArray(R"({"recentLogFiles": [)") << qint64(0) << QString() << false;
}

void ConfigTest::unparsableFileKeepsDocument()
{
    QFETCH(QByteArray, contents);
    QFETCH(qint64, size);
    QFETCH(QString, error);
    QFETCH(bool, readBefore);

    Config config(m_path);
    if (readBefore) {
        QVERIFY(writeFile(m_path, keptText()));
        QCOMPARE(config.recentLogFiles(), QStringList{Kept});
    }
    QVERIFY(writeFile(m_path, contents));
    if (size > 0)
        QVERIFY(QFile::resize(m_path, size));
    // A time one minute past now marks the file as changed whatever time it had before.
    QVERIFY(setModified(m_path, QDateTime::currentDateTime().addSecs(60)));
    if (error.isEmpty()) {
        QJsonParseError parseError{};
        // Parsing the same bytes gives the message the parser reports for them, so the expected
        // warning matches the Qt in use.
        QJsonDocument::fromJson(contents, &parseError);
        QVERIFY(parseError.error != QJsonParseError::NoError);
        error = parseError.errorString();
    }
    const QString warning =
        QStringLiteral("Error parsing ") + quoted(m_path) + QLatin1Char(' ') + quoted(error);
    // Both values stay those of the last good read, kept in memory while the file cannot be
    // parsed.
    const QStringList recent = readBefore ? QStringList{Kept} : QStringList();
    const QString format = readBefore ? QStringLiteral("Syslog") : QString();

    // Each access tries again and warns again.
    for (int access = 0; access < 2; ++access) {
        expectWarning(warning);
        QCOMPARE(config.recentLogFiles(), recent);
        expectWarning(warning);
        QCOMPARE(config.logFormatForFile(Kept), format);
    }

    // The next change keeps a copy of the file before writing over it.
    const QByteArray unreadable = readAll(m_path);
    const QString copyPath = m_path + QStringLiteral(".unreadable");
    // The save reads once more and warns, then copies the file before it writes.
    expectWarning(warning);
    expectWarning(QStringLiteral("Kept a copy of the unreadable settings file ") + quoted(m_path) +
                  QStringLiteral(" at ") + quoted(copyPath));
    config.setRecentLogFiles({QStringLiteral("/b.log")});
    // The copy holds exactly the bytes that could not be parsed.
    QCOMPARE(readAll(copyPath), unreadable);
    QCOMPARE(config.recentLogFiles(), QStringList{QStringLiteral("/b.log")});
    const QJsonDocument written = QJsonDocument::fromJson(readAll(m_path));
    QVERIFY(written.isObject());
    QCOMPARE(written.object().value(QStringLiteral("recentLogFiles")),
             QJsonValue(QJsonArray{QStringLiteral("/b.log")}));
    // Values kept from the last good read are written into the new file beside the change.
    QCOMPARE(written.object()
                 .value(QStringLiteral("logFormatForFile"))
                 .toObject()
                 .value(Kept)
                 .toString(),
             format);
}

void ConfigTest::unparsableFileIsCopiedOnceAndCopiesAreKept()
{
    const QByteArray broken = R"({"recentLogFiles": ["/a.log",, ]})";
    QVERIFY(writeFile(m_path, broken));
    // Copies from earlier incidents are left alone.
    QVERIFY(writeFile(m_path + QStringLiteral(".unreadable"), "earlier"));
    QVERIFY(writeFile(m_path + QStringLiteral(".unreadable.1"), "earlier still"));
    const QString copyPath = m_path + QStringLiteral(".unreadable.2");
    QJsonParseError parseError{};
    // The expected warning text comes from parsing the same bytes.
    QJsonDocument::fromJson(broken, &parseError);
    Config config(m_path);

    // Reading the map, then again before writing it.
    const QString parseWarning = QStringLiteral("Error parsing ") + quoted(m_path) +
                                 QLatin1Char(' ') + quoted(parseError.errorString());
    expectWarning(parseWarning);
    expectWarning(parseWarning);
    expectWarning(QStringLiteral("Kept a copy of the unreadable settings file ") + quoted(m_path) +
                  QStringLiteral(" at ") + quoted(copyPath));
    config.setLogFormatForFile(Kept, QStringLiteral("Syslog"));
    QCOMPARE(readAll(copyPath), broken);
    QCOMPARE(readAll(m_path + QStringLiteral(".unreadable")), QByteArray("earlier"));
    QCOMPARE(readAll(m_path + QStringLiteral(".unreadable.1")), QByteArray("earlier still"));

    // The file is readable again: later saves make no more copies.
    config.setRecentLogFiles({Kept});
    // The file parses again, so this save makes no further copy.
    QVERIFY(!QFileInfo::exists(m_path + QStringLiteral(".unreadable.3")));
    Config fresh(m_path);
    QCOMPARE(fresh.recentLogFiles(), QStringList{Kept});
    QCOMPARE(fresh.logFormatForFile(Kept), QStringLiteral("Syslog"));
}

// When no copy can be made, the file that could not be read is not written over: the change
// stays in memory until a copy can be kept.
void ConfigTest::unparsableFileIsNotReplacedWithoutACopy()
{
#ifndef Q_OS_UNIX
    QSKIP("Needs a file size limit to make copying fail");
#else
    // Larger than the limit below, which the new settings are not.
    const QByteArray broken = "{\"recentLogFiles\": [\"" + QByteArray(4096, 'x') + "\"";
    // The broken file is written before any size limit is in force.
    QVERIFY(writeFile(m_path, broken));
    QJsonParseError parseError{};
    QJsonDocument::fromJson(broken, &parseError);
    const QString parseWarning = QStringLiteral("Error parsing ") + quoted(m_path) +
                                 QLatin1Char(' ') + quoted(parseError.errorString());
    const QString copyPath = m_path + QStringLiteral(".unreadable");
    Config config(m_path);
    {
        const TestSupport::FileSizeLimit limit(1024);
        // The test goes on only with the limit in force, so copying the large file cannot succeed.
        QVERIFY(limit.isActive());
        expectWarning(parseWarning);
        expectWarning(QStringLiteral("Not saving over the unreadable settings file ") +
                      quoted(m_path) + QStringLiteral(" because no copy of it could be kept at ") +
                      quoted(copyPath));
        // The setter warns that it will not save and leaves the broken file as it was.
        config.setRecentLogFiles({Kept});
        QCOMPARE(readAll(m_path), broken);
        QVERIFY(!QFileInfo::exists(copyPath));
        expectWarning(parseWarning);
        // The change is kept in memory: reading warns again about the file but returns the new
        // list.
        QCOMPARE(config.recentLogFiles(), QStringList{Kept});
    }

    // With the limit gone, the next setter reads twice, copies the broken file and then writes
    // both the earlier change and this one.
    expectWarning(parseWarning);
    expectWarning(parseWarning);
    expectWarning(QStringLiteral("Kept a copy of the unreadable settings file ") + quoted(m_path) +
                  QStringLiteral(" at ") + quoted(copyPath));
    config.setLogFormatForFile(Kept, QStringLiteral("Syslog"));
    QCOMPARE(readAll(copyPath), broken);
    Config fresh(m_path);
    QCOMPARE(fresh.recentLogFiles(), QStringList{Kept});
    QCOMPARE(fresh.logFormatForFile(Kept), QStringLiteral("Syslog"));
#endif
}

void ConfigTest::unreadableFileKeepsDocument_data()
{
    QTest::addColumn<bool>("directory");
    // Either a directory takes the place of the file or the file loses every permission bit.
    QTest::newRow("directory in place of the file") << true;
    QTest::newRow("no read permission") << false;
}

void ConfigTest::unreadableFileKeepsDocument()
{
    QFETCH(bool, directory);
    if (!directory && runningAsRoot())
        QSKIP("Permissions do not keep root from reading");

    QVERIFY(writeFile(m_path, keptText()));
    Config config(m_path);
    QCOMPARE(config.recentLogFiles(), QStringList{Kept});

    if (directory) {
        QVERIFY(QFile::remove(m_path));
        QVERIFY(QDir().mkdir(m_path));
    } else {
        // The time is moved forward before the permissions are removed, so the change is seen and
        // the read is tried.
        QVERIFY(setModified(m_path, modified(m_path).addSecs(60)));
        QVERIFY(QFile::setPermissions(m_path, {}));
    }
    const QString error = readError(m_path);
    QVERIFY(!error.isEmpty());
    const QString warning =
        QStringLiteral("Can't read ") + quoted(m_path) + QLatin1Char(' ') + quoted(error);

    // Each access tries to read again and warns, but returns the values of the last good read.
    for (int access = 0; access < 2; ++access) {
        expectWarning(warning);
        QCOMPARE(config.recentLogFiles(), QStringList{Kept});
        expectWarning(warning);
        QCOMPARE(config.logFormatForFile(Kept), QStringLiteral("Syslog"));
    }
}

void ConfigTest::cannotCreateKeepsChangeInMemory_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("obstacle");

    // Names of what blocks creating the file: no parent directory, a regular file where the parent
    // directory should be, a directory at the file's own path, or a directory that cannot be
    // written.
    QTest::newRow("missing directory")
        << QStringLiteral("missing/config.json") << QStringLiteral("nothing");
    QTest::newRow("regular file in place of the directory")
        << QStringLiteral("blocker/config.json") << QStringLiteral("file");
    QTest::newRow("directory in place of the file")
        << QStringLiteral("config.json") << QStringLiteral("directory");
    QTest::newRow("read-only directory")
        << QStringLiteral("config.json") << QStringLiteral("read-only");
}

void ConfigTest::cannotCreateKeepsChangeInMemory()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, obstacle);
    const QString path = m_dir->filePath(relativePath);
    const bool directoryAtPath = obstacle == QLatin1String("directory");
    if (directoryAtPath)
        QVERIFY(QDir().mkdir(path));
    if (obstacle == QLatin1String("file"))
        QVERIFY(writeFile(QFileInfo(path).path(), "not a directory"));
#ifdef Q_OS_UNIX
    std::optional<TestSupport::ReadOnlyDirectory> readOnly;
    if (obstacle == QLatin1String("read-only")) {
        // On Unix a helper makes the directory read-only; elsewhere the permissions are set
        // directly, and in both cases they are restored below and again in cleanup().
        readOnly.emplace(m_dir->path());
        QVERIFY(readOnly->isActive());
    }
#else
    if (obstacle == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
#endif
    // The warning carries the message QSaveFile gives for this path, checked to be non-empty so
    // the obstacle really works.
    const QString error = createError(path);
    QVERIFY(!error.isEmpty());
    const QString createWarning =
        QStringLiteral("Can't create ") + quoted(path) + QLatin1Char(' ') + quoted(error);
    const QString readWarning =
        QStringLiteral("Can't read ") + quoted(path) + QLatin1Char(' ') + quoted(readError(path));
    // Only a directory at the path makes a read attempt warn; in the other cases nothing exists
    // there, and a missing file gives no warning.
    const auto expectReadAttempt = [&] {
        if (directoryAtPath)
            expectWarning(readWarning);
    };

    Config config(path);
    expectReadAttempt();
    expectWarning(createWarning);
    // The first setter may warn about reading, then warns that it cannot create the file.
    config.setRecentLogFiles({Kept});
    expectReadAttempt();
    QCOMPARE(config.recentLogFiles(), QStringList{Kept});

    // The second setter is expected to try reading twice before it warns about creating the file.
    expectReadAttempt();
    expectReadAttempt();
    expectWarning(createWarning);
    config.setLogFormatForFile(Kept, QStringLiteral("Syslog"));
    expectReadAttempt();
    QCOMPARE(config.logFormatForFile(Kept), QStringLiteral("Syslog"));
    expectReadAttempt();
    QCOMPARE(config.recentLogFiles(), QStringList{Kept});

    // Nothing was created: the path exists only when a directory was put there by the test.
    QCOMPARE(QFileInfo::exists(path), directoryAtPath);
    QCOMPARE(QFileInfo(path).isDir(), directoryAtPath);

    // Once the file can be written again, the next save writes everything kept in memory.
#ifdef Q_OS_UNIX
    readOnly.reset();
#endif
    // Owner write permission comes back here rather than only in cleanup(), since this test writes
    // again.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (directoryAtPath)
        QVERIFY(QDir(path).removeRecursively());
    if (obstacle == QLatin1String("file"))
        QVERIFY(QFile::remove(QFileInfo(path).path()));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // One setter writes the earlier recent list and format together with the new entry.
    config.setLogFormatForFile(QStringLiteral("/b.log"), QStringLiteral("Apache"));
    Config fresh(path);
    QCOMPARE(fresh.recentLogFiles(), QStringList{Kept});
    QCOMPARE(fresh.logFormatForFile(Kept), QStringLiteral("Syslog"));
    QCOMPARE(fresh.logFormatForFile(QStringLiteral("/b.log")), QStringLiteral("Apache"));
}

void ConfigTest::failedCommitLeavesFileUnchanged_data()
{
    QTest::addColumn<QStringList>("recent");
    // Small writes stay in the file's buffer and fail only when it is flushed; large ones go
    // straight to the disk and come back short.
    QTest::newRow("buffered write") << manyLogFiles(3);
    // Two thousand long paths give a text of tens of kilobytes, large enough to bypass the buffer.
    QTest::newRow("direct write") << manyLogFiles(2000);
}

void ConfigTest::failedCommitLeavesFileUnchanged()
{
#ifndef Q_OS_UNIX
    QSKIP("Needs a file size limit to make writing fail");
#else
    QFETCH(QStringList, recent);

    QVERIFY(writeFile(m_path, keptText()));
    Config config(m_path);
    QCOMPARE(config.recentLogFiles(), QStringList{Kept});
    // The bytes on disk before the failed save, compared after it.
    const QByteArray before = readAll(m_path);

    // The system's reason, also when the write was cut short rather than refused.
    expectWarning(QStringLiteral("Failed to commit ") + quoted(m_path) +
                  QStringLiteral(" \"%1\"").arg(qt_error_string(EFBIG)));
    {
        // The limit is the current file size, and the new list makes the text longer, so the save
        // cannot be written in full.
        const TestSupport::FileSizeLimit limit(before.size());
        QVERIFY(limit.isActive());
        config.setRecentLogFiles(recent);
    }
    QCOMPARE(readAll(m_path), before);
    // No temporary file is left beside the settings, hidden ones included.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("config.json")});
    // The change stays in memory beside the values that were already there.
    QCOMPARE(config.recentLogFiles(), recent);
    QCOMPARE(config.logFormatForFile(Kept), QStringLiteral("Syslog"));

    // Without the limit the next save writes the kept change together with the new one.
    config.setLogFormatForFile(QStringLiteral("/b.log"), QStringLiteral("Apache"));
    Config fresh(m_path);
    QCOMPARE(fresh.recentLogFiles(), recent);
    QCOMPARE(fresh.logFormatForFile(QStringLiteral("/b.log")), QStringLiteral("Apache"));
#endif
}

void ConfigTest::crashWhileSavingLeavesOldOrNewFile()
{
#ifndef Q_OS_UNIX
    QSKIP("Needs fork() and SIGKILL");
#else
    // Large enough that a save takes a while, so that many kills land in the middle of one.
    const QStringList first = manyLogFiles(3000);
    // The second list is one path longer, so consecutive saves always change the file.
    QStringList second = first;
    second.append(QStringLiteral("/var/log/one-more.log"));
    const auto text = [](const QStringList &list) {
        return jsonText({{QStringLiteral("recentLogFiles"), QJsonArray::fromStringList(list)}});
    };
    const QByteArray firstText = text(first);
    const QByteArray secondText = text(second);
    // The temporary object writes the first list, and the bytes equal jsonText of the same object,
    // so files can be compared byte for byte below.
    Config(m_path).setRecentLogFiles(first);
    QCOMPARE(readAll(m_path), firstText);

    // The child's own settings, made in the child on its first save.
    std::unique_ptr<Config> childConfig;
    int midSave = 0;
    // At least 30 kills, and on until one has come in the middle of a save: on a loaded machine
    // (or a sanitizer build, where building the text takes most of a save) the writing part is a
    // small target.
    int round = 0;
    for (; round < 30 || (midSave == 0 && round < 300); ++round) {
        // Each round runs the callback as a killWhileSaving save; call numbers 0, 2 and so on save
        // the second list, odd ones the first.
        const std::optional<bool> writing = TestSupport::killWhileSaving(m_path, [&](int call) {
            if (!childConfig)
                childConfig = std::make_unique<Config>(m_path);
            childConfig->setRecentLogFiles(call % 2 == 0 ? second : first);
        });
        // Each round must report whether the kill came while the file was being written.
        QVERIFY(writing.has_value());
        midSave += *writing ? 1 : 0;
        const QByteArray left = readAll(m_path);
        // Whenever the kill comes, the file holds either complete text, never a mixture or a part.
        QVERIFY2(left == firstText || left == secondText,
                 qPrintable(QStringLiteral("round %1 left %2 bytes").arg(round).arg(left.size())));
    }
    qInfo("%d of %d kills came in the middle of a save", midSave, round);
    QVERIFY2(midSave > 0, "no kill came in the middle of a save");
    // The last file left also reads back as one of the two lists.
    const QStringList recent = Config(m_path).recentLogFiles();
    QVERIFY(recent == first || recent == second);
#endif
}

void ConfigTest::keepsTheWindowGeometry()
{
    const QByteArray geometry("\x01\xd9\xd0\xcb\x00\x03\x00\x00\xff", 9);
    const QByteArray state("\x00\x00\x00\xff\x00\x00", 6);
    {
        Config config(m_path);
        // Both values are empty before anything is saved.
        QCOMPARE(config.mainWindowGeometry(), QByteArray());
        QCOMPARE(config.mainWindowState(), QByteArray());
        config.setMainWindowGeometry(geometry, state);
    }
    Config fresh(m_path);
    QCOMPARE(fresh.mainWindowGeometry(), geometry);
    QCOMPARE(fresh.mainWindowState(), state);
    // Text in the file, which stays valid JSON.
    const QJsonObject window = QJsonDocument::fromJson(readAll(m_path))
                                   .object()
                                   .value(QStringLiteral("mainWindow"))
                                   .toObject();
    // The bytes are kept as Base64 text under mainWindow, so any bytes can be stored in valid
    // JSON.
    QCOMPARE(window.value(QStringLiteral("geometry")).toString(),
             QString::fromLatin1(geometry.toBase64()));
    QCOMPARE(window.value(QStringLiteral("state")).toString(),
             QString::fromLatin1(state.toBase64()));
}

// On unless the user switched it off; the window's geometry and the choice share an object and
// neither setter loses the other.
void ConfigTest::keepsTheFontChoiceBesideTheGeometry()
{
    const QByteArray geometry("\x01\xd9", 2);
    {
        Config config(m_path);
        // With no file the choice reads as on.
        QVERIFY(config.fixedWidthFont());
        config.setMainWindowGeometry(geometry, QByteArray());
        config.setFixedWidthFont(false);
    }
    {
        Config config(m_path);
        QVERIFY(!config.fixedWidthFont());
        QCOMPARE(config.mainWindowGeometry(), geometry);
        // Changing the geometry keeps the font choice saved beside it.
        config.setMainWindowGeometry(geometry, QByteArray("\x02", 1));
    }
    Config fresh(m_path);
    QVERIFY(!fresh.fixedWidthFont());
    fresh.setFixedWidthFont(true);
    QVERIFY(Config(m_path).fixedWidthFont());
    // Switching the font back on keeps the state written by the earlier geometry save.
    QCOMPARE(Config(m_path).mainWindowState(), QByteArray("\x02", 1));
}

// Per format, in an object of its own that can hold more about its columns beside the widths.
void ConfigTest::keepsColumnWidthsPerFormat()
{
    // The dpkg entry already holds a hidden list and one width.
    QVERIFY(writeFile(m_path, R"({"logFormatColumns": {"dpkg": {"hidden": ["state"],
                                                                "widths": {"action": 40}}}})"));
    const QHash<QString, int> syslog{{QStringLiteral("time"), 120}, {QStringLiteral("host"), 80}};
    {
        Config config(m_path);
        QCOMPARE(config.columnWidths(QStringLiteral("dpkg")),
                 (QHash<QString, int>{{QStringLiteral("action"), 40}}));
        QVERIFY(config.columnWidths(QStringLiteral("syslog")).isEmpty());
        config.setColumnWidths(QStringLiteral("syslog"), syslog);
        // The new widths replace the old ones entirely: "action" is gone after this save.
        config.setColumnWidths(QStringLiteral("dpkg"), {{QStringLiteral("time"), 150}});
    }
    Config fresh(m_path);
    QCOMPARE(fresh.columnWidths(QStringLiteral("syslog")), syslog);
    QCOMPARE(fresh.columnWidths(QStringLiteral("dpkg")),
             (QHash<QString, int>{{QStringLiteral("time"), 150}}));
    // The hidden list beside the widths survives the save.
    QCOMPARE(QJsonDocument::fromJson(readAll(m_path))
                 .object()
                 .value(QStringLiteral("logFormatColumns"))
                 .toObject()
                 .value(QStringLiteral("dpkg"))
                 .toObject()
                 .value(QStringLiteral("hidden")),
             QJsonValue(QJsonArray{QStringLiteral("state")}));
}

void ConfigTest::readsOnlyUsableColumnWidths_data()
{
    QTest::addColumn<QByteArray>("widths");
    // An expected width of 0 means the entry is left out of the result.
    QTest::addColumn<int>("expected");

    QTest::newRow("a whole number") << QByteArray("120") << 120;
    QTest::newRow("one pixel") << QByteArray("1") << 1;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("negative") << QByteArray("-5") << 0;
    QTest::newRow("a fraction") << QByteArray("12.5") << 0;
    // Only whole numbers from 1 up to some bound are read; 0, negatives, fractions, 100000, 1e12,
    // text and null are all dropped.
    QTest::newRow("wider than any screen") << QByteArray("100000") << 0;
    QTest::newRow("beyond an int") << QByteArray("1e12") << 0;
    QTest::newRow("text") << QByteArray("\"120\"") << 0;
    QTest::newRow("null") << QByteArray("null") << 0;
}

void ConfigTest::readsOnlyUsableColumnWidths()
{
    QFETCH(QByteArray, widths);
    QFETCH(int, expected);
    QVERIFY(writeFile(m_path, R"({"logFormatColumns": {"web": {"widths": {"time": )" + widths +
                                  R"(, "level": 60}}}})"));
    // The "level" width is always read, so one bad entry does not drop the others.
    QHash<QString, int> usable{{QStringLiteral("level"), 60}};
    if (expected > 0)
        usable.insert(QStringLiteral("time"), expected);
    QCOMPARE(Config(m_path).columnWidths(QStringLiteral("web")), usable);
}

void ConfigTest::keepsColumnLayoutBesideTheWidths_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("hidden");

    // An empty json means no file is written.
    QTest::newRow("no file") << QByteArray() << QStringList() << QStringList();
    QTest::newRow("widths only, as older versions kept")
        << QByteArray(R"({"logFormatColumns": {"web": {"widths": {"time": 90}}}})") << QStringList()
        << QStringList();
    QTest::newRow("order and hidden")
        << QByteArray(R"({"logFormatColumns": {"web": {"order": ["msg", "time"],
                                                       "hidden": ["host"]}}})")
        << TestSupport::words({"msg", "time"}) << TestSupport::words({"host"});
    // Unlike recent files, entries that are not strings are dropped rather than kept as empty
    // strings, and a hidden value that is not an array reads as empty.
    QTest::newRow("entries that are not titles")
        << QByteArray(R"({"logFormatColumns": {"web": {"order": ["msg", 3, null, {}],
                                                       "hidden": "host"}}})")
        << TestSupport::words({"msg"}) << QStringList();
}

// Read as kept, written back beside the widths and whatever else the file holds, and read again
// by the next start.
void ConfigTest::keepsColumnLayoutBesideTheWidths()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, order);
    QFETCH(QStringList, hidden);
    if (!json.isEmpty()) {
        QVERIFY(writeFile(m_path, json));
    }
    // The widths before any layout save, whatever the row's file holds, to compare with after the
    // layout is written.
    const QHash<QString, int> widths = Config(m_path).columnWidths(QStringLiteral("web"));
    {
        Config config(m_path);
        QCOMPARE(config.columnOrder(QStringLiteral("web")), order);
        QCOMPARE(config.hiddenColumns(QStringLiteral("web")), hidden);
        config.setColumnLayout(QStringLiteral("web"), TestSupport::words({"level", "msg"}),
                               TestSupport::words({"msg"}));
        // An empty hidden list is kept as empty, not dropped with the format.
        config.setColumnLayout(QStringLiteral("dpkg"), TestSupport::words({"time"}), {});
    }
    Config fresh(m_path);
    QCOMPARE(fresh.columnOrder(QStringLiteral("web")), TestSupport::words({"level", "msg"}));
    QCOMPARE(fresh.hiddenColumns(QStringLiteral("web")), TestSupport::words({"msg"}));
    // Saving a layout leaves the widths already in the file as they were.
    QCOMPARE(fresh.columnWidths(QStringLiteral("web")), widths);
    QCOMPARE(fresh.columnOrder(QStringLiteral("dpkg")), TestSupport::words({"time"}));
    QVERIFY(fresh.hiddenColumns(QStringLiteral("dpkg")).isEmpty());
    // The widths stay when the layout changes, and the layout when the widths do.
    fresh.setColumnWidths(QStringLiteral("web"), {{QStringLiteral("level"), 70}});
    QCOMPARE(Config(m_path).hiddenColumns(QStringLiteral("web")), TestSupport::words({"msg"}));
}

QTEST_GUILESS_MAIN(ConfigTest)

#include "configtest.moc"
