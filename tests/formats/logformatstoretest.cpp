// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/logformatstore.h"

#include "formats/logformat.h"

#include "formatsamples.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <cerrno>

#include <optional>

namespace
{

using TestSupport::readAll;
using TestSupport::words;
using TestSupport::writeFile;

// Reads names by index, so comparisons check the store's order as well as its contents.
QStringList names(const LogFormatStore &store)
{
    QStringList list;
    for (int i = 0; i < store.count(); ++i)
        list.append(store.nameAt(i));
    return list;
}

// Every path below root, hidden ones included, to show that nothing was created.
QStringList tree(const QString &root)
{
    // Collects every entry at any depth. Tests compare this list before and after a call to show
    // that nothing was created.
    QStringList paths;
    // Hidden and System make dot files and special entries count; NoDotAndDotDot keeps "." and
    // ".." out.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    // Sorting makes the list independent of the order in which the iterator walks the directories.
    paths.sort();
    return paths;
}

// The indented JSON of LogFormat::createDefault. addCreatesDirectoryAndFile expects a new format's
// file to hold exactly these bytes, and other tests seed directories with it.
QByteArray defaultDocument()
{
    return LogFormat::createDefault()->toJson().toJson(QJsonDocument::Indented);
}

} // namespace

// Tests LogFormatStore: how it lists a user folder and an optional built-in folder, how it adds
// formats and checks their names, how it reads lazily and saves every change, and how it recovers
// from unreadable, missing or unwritable files.
class LogFormatStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void listsJsonFilesSorted();
    void missingDirectoryListsNothing();
    void addCreatesDirectoryAndFile();
    void addedNamesAreAppended();
    void addRefusesExistingName();
    void addTakesAFileThatAppearedAsItIs();
    void addRefusesAPathThatIsNoFormatFile();
    void addReportsDirectoryFailure();
    void addReportsFileFailure();
    void addRefusesUnsafeNames_data();
    void addRefusesUnsafeNames();
    void addAcceptsOrdinaryNames_data();
    void addAcceptsOrdinaryNames();
    void messagesAreTranslated();
    void byNameIsExact();
    void formatsAreReadOnceOnFirstUse();
    void formatsKeepTheirAddress();
    void everyChangeIsSaved();
    void unreadableFileIsCopiedThenReplacedOnFirstChange();
    void unreadableFileIsNotReplacedWithoutACopy();
    void deletedFileIsRecreatedOnFirstChange();
    void failedSaveKeepsTheChangeForTheNextSave_data();
    void failedSaveKeepsTheChangeForTheNextSave();
    void crashWhileSavingLeavesOldOrNewFile();

    void builtInFormatsFollowTheUsers();
    void addedFormatsGoBeforeTheBuiltInOnes();
    void editingABuiltInFormatMakesItTheUsers();
    void builtInFormatThatCannotBeCopiedStaysBuiltIn();
    void builtInFormatsParseTheirLogs_data();
    void builtInFormatsParseTheirLogs();
    void builtInFormatsAreReady();

private:
    // A fresh temporary directory for each test, made in init and removed when replaced, so tests
    // never see each other's files.
    std::unique_ptr<QTemporaryDir> m_root;
    // The user's format folder inside m_root. init does not create it, and several tests rely on
    // its being absent.
    QString m_dirPath;
    // Collects warnings during a test. Tests declare the ones they expect, and cleanup checks the
    // rest.
    std::unique_ptr<TestSupport::WarningRecorder> m_warnings;
};

// Runs once before all tests.
void LogFormatStoreTest::initTestCase()
{
    // Registers the compiled resources, which hold the ":/logformats" folder used by the built-in
    // format tests.
    Q_INIT_RESOURCE(tarnview);
    // Makes QStandardPaths give test locations instead of the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
}

void LogFormatStoreTest::init()
{
    // Replacing the pointer deletes the previous test's directory and its contents.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_dirPath = m_root->filePath(QStringLiteral("logformats"));
    m_warnings = std::make_unique<TestSupport::WarningRecorder>();
}

// Every warning a test did not expect fails it.
void LogFormatStoreTest::cleanup()
{
    // Fails the test if a warning came that was not expected, or an expected one did not.
    // Resetting then gives the next test a new recorder.
    m_warnings->verify();
    m_warnings.reset();
}

// Checks which entries count as format files and their listing order.
void LogFormatStoreTest::listsJsonFilesSorted()
{
    QDir dir(m_root->path());
    QVERIFY(dir.mkpath(m_dirPath));
    // This makes c.json a directory, which must not be listed although its name ends in ".json".
    QVERIFY(dir.mkpath(m_dirPath + QStringLiteral("/c.json")));
    // Of these, only the four regular, non-hidden files ending exactly in lower-case ".json" are
    // listed. notes.txt, .hidden.json, UPPER.JSON and b.json.bak are left out.
    for (const char *file : {"b.json", "a.json", "my.format.json", "A.json", "notes.txt",
                             ".hidden.json", "UPPER.JSON", "b.json.bak"})
        QVERIFY(writeFile(m_dirPath + QLatin1Char('/') + QLatin1String(file), "{}"));

    LogFormatStore store(m_dirPath);
    QCOMPARE(store.dirPath(), m_dirPath);
    // "A" comes before "a", and only the final ".json" is cut, so "my.format" keeps its inner dot.
    QCOMPARE(names(store), words({"A", "a", "b", "my.format"}));

    // my.format is read from my.format.json.
    m_warnings->expectWarning(QStringLiteral("No regex found"));
    // The file holds "{}", which has no parser regex; reading it at this first use gives the
    // expected warning.
    LogFormat *format = store.logFormatAt(3);
    QCOMPARE(format->name(), QStringLiteral("my.format"));
}

// Listing a folder that does not exist gives an empty store and does not create the folder.
void LogFormatStoreTest::missingDirectoryListsNothing()
{
    LogFormatStore store(m_dirPath);
    QCOMPARE(store.count(), 0);
    QVERIFY(!QFileInfo::exists(m_dirPath));
}

// Adding must create the missing folder and write the default document as the new file.
void LogFormatStoreTest::addCreatesDirectoryAndFile()
{
    LogFormatStore store(m_dirPath);
    QSignalSpy added(&store, &LogFormatStore::logFormatAdded);
    int countWhenAdded = -1;
    // The slot runs during the signal, and countWhenAdded records the count at that moment.
    // Checking it is 1 shows the new entry is in the list before logFormatAdded is emitted.
    connect(&store, &LogFormatStore::logFormatAdded, this, [&] { countWhenAdded = store.count(); });

    // addLogFormat returns nullopt on success and an error message otherwise.
    QCOMPARE(store.addLogFormat(QStringLiteral("web")), std::nullopt);
    QCOMPARE(added.count(), 1);
    QCOMPARE(countWhenAdded, 1);
    QCOMPARE(names(store), words({"web"}));
    const QString path = m_dirPath + QStringLiteral("/web.json");
    // The bytes must match the default document exactly, indentation included.
    QCOMPARE(readAll(path), defaultDocument());

    LogFormat *format = store.logFormatAt(0);
    QVERIFY(format);
    QCOMPARE(format->name(), QStringLiteral("web"));
    // A new format reads its content back from the file just written.
    QCOMPARE(format->parserPattern(), QStringLiteral("(?<line>.*)"));
    QCOMPARE(format->filterMode(), HideMatchingLines);
}

// Added names go to the end in the order they are added. Only a new store sorts them.
void LogFormatStoreTest::addedNamesAreAppended()
{
    QVERIFY(QDir().mkpath(m_dirPath));
    QVERIFY(writeFile(m_dirPath + QStringLiteral("/omega.json"), defaultDocument()));
    QVERIFY(writeFile(m_dirPath + QStringLiteral("/alpha.json"), defaultDocument()));
    LogFormatStore store(m_dirPath);
    QCOMPARE(store.addLogFormat(QStringLiteral("zeta")), std::nullopt);
    // "zeta" follows "omega", because an add appends rather than inserts in sorted place.
    QCOMPARE(names(store), words({"alpha", "omega", "zeta"}));
    QCOMPARE(store.addLogFormat(QStringLiteral("beta")), std::nullopt);
    QCOMPARE(names(store), words({"alpha", "omega", "zeta", "beta"}));

    // The next start lists them sorted.
    LogFormatStore next(m_dirPath);
    QCOMPARE(names(next), words({"alpha", "beta", "omega", "zeta"}));
}

// A name that is already listed is refused, and its file keeps its bytes.
void LogFormatStoreTest::addRefusesExistingName()
{
    QVERIFY(QDir().mkpath(m_dirPath));
    const QString path = m_dirPath + QStringLiteral("/web.json");
    QVERIFY(writeFile(path, R"j({"parser": {"regex": "(?<x>.*)"}})j"));
    LogFormatStore store(m_dirPath);
    QSignalSpy added(&store, &LogFormatStore::logFormatAdded);

    QCOMPARE(store.addLogFormat(QStringLiteral("web")),
             QStringLiteral("There is already a log format named 'web'."));
    // The refused add left the existing file as it was.
    QCOMPARE(readAll(path), QByteArray(R"j({"parser": {"regex": "(?<x>.*)"}})j"));
    QCOMPARE(names(store), words({"web"}));
    QCOMPARE(added.count(), 0);
}

void LogFormatStoreTest::addTakesAFileThatAppearedAsItIs()
{
    // A file that appears after the listing, say from a second window of the program: it is a
    // format already, added to the list and read, never written over.
    LogFormatStore store(m_dirPath);
    // The folder and file are created only after the store has listed the missing folder, so the
    // store does not know the file yet.
    QVERIFY(QDir().mkpath(m_dirPath));
    const QString path = m_dirPath + QStringLiteral("/web.json");
    const QByteArray precious = R"j({"parser": {"regex": "(?<other>.*)"}})j";
    QVERIFY(writeFile(path, precious));
    QSignalSpy added(&store, &LogFormatStore::logFormatAdded);

    QCOMPARE(store.addLogFormat(QStringLiteral("web")), std::nullopt);
    // The add wrote nothing over the existing file.
    QCOMPARE(readAll(path), precious);
    QCOMPARE(names(store), words({"web"}));
    QCOMPARE(added.count(), 1);
    // byName reads the file that was there, so the pattern is the one found in it, not the
    // default.
    QCOMPARE(store.byName(QStringLiteral("web"))->parserPattern(), QStringLiteral("(?<other>.*)"));
    // Reading the format did not rewrite the file either.
    QCOMPARE(readAll(path), precious);
}

void LogFormatStoreTest::addRefusesAPathThatIsNoFormatFile()
{
    // Something at the path that the listing would not take for this format's file (here a
    // directory; on a file system that ignores case, a file whose name differs only in case)
    // is not written over and not listed.
    LogFormatStore store(m_dirPath);
    // The path the new file would take.
    const QString path = m_dirPath + QStringLiteral("/web.json");
    // mkpath makes the format's file path a directory.
    QVERIFY(QDir().mkpath(path));
    QSignalSpy added(&store, &LogFormatStore::logFormatAdded);

    QCOMPARE(store.addLogFormat(QStringLiteral("web")),
             QStringLiteral("There is already a log format named 'web'."));
    QVERIFY(QFileInfo(path).isDir());
    // The folder holds nothing but that directory, so the add created nothing inside or beside it.
    QCOMPARE(tree(m_dirPath), QStringList{path});
    QCOMPARE(store.count(), 0);
    QCOMPARE(added.count(), 0);
}

// Adding fails when the folder cannot be created. The message names the folder path.
void LogFormatStoreTest::addReportsDirectoryFailure()
{
    // A regular file where a parent directory should be.
    const QString blocker = m_root->filePath(QStringLiteral("blocker"));
    // With a regular file at this path, no directory can be created under it.
    QVERIFY(writeFile(blocker, "x"));
    const QString dirPath = blocker + QStringLiteral("/logformats");
    LogFormatStore store(dirPath);
    QSignalSpy added(&store, &LogFormatStore::logFormatAdded);

    // No signal is emitted and nothing is listed when the folder cannot be made.
    QCOMPARE(store.addLogFormat(QStringLiteral("web")),
             QStringLiteral("Could not create directory '%1' to store log format.").arg(dirPath));
    QCOMPARE(store.count(), 0);
    QCOMPARE(added.count(), 0);
}

// Adding fails when the file itself cannot be written, here because its name is too long.
void LogFormatStoreTest::addReportsFileFailure()
{
    LogFormatStore store(m_dirPath);
    QSignalSpy added(&store, &LogFormatStore::logFormatAdded);
    // Longer than any file system allows for one name.
    const QString name(300, QLatin1Char('n'));
    // The full path the message is expected to quote.
    const QString path = m_dirPath + QLatin1Char('/') + name + QStringLiteral(".json");

    // The save logs its own warning; whether opening or committing fails is the system's
    // business.
    m_warnings->expectWarning(
        QRegularExpression(QStringLiteral("^Failed to (open|write changes to) \"%1\" ")
                               .arg(QRegularExpression::escape(path))));
    QCOMPARE(store.addLogFormat(name), QStringLiteral("Could not create file '%1'.").arg(path));
    QCOMPARE(store.count(), 0);
    QCOMPARE(added.count(), 0);
    // The directory made on the way stays; nothing is in it.
    QVERIFY(QFileInfo(m_dirPath).isDir());
    // An empty tree also shows that no temporary file of the failed save is left behind.
    QCOMPARE(tree(m_dirPath), QStringList());
}

// Each row gives a name and the message addLogFormat must return for it.
void LogFormatStoreTest::addRefusesUnsafeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // The expected message for a name containing a path separator.
    const auto separator = [](const QString &name) {
        return QStringLiteral("The log format name '%1' contains '/' or '\\', which a file name "
                              "cannot hold.")
            .arg(name);
    };
    // The expected message for a name with a control character; unlike the others, it does not
    // quote the name.
    const QString control =
        QStringLiteral("The log format name contains a character that a file name cannot hold.");

    // The empty check comes first, so an empty name gets its own message.
    QTest::newRow("empty") << QString() << QStringLiteral("A log format needs a name.");
    QTest::newRow("slash") << QStringLiteral("a/b") << separator(QStringLiteral("a/b"));
    QTest::newRow("parent directory")
        << QStringLiteral("../escape") << separator(QStringLiteral("../escape"));
    QTest::newRow("absolute path")
        << QStringLiteral("/tmp/escape") << separator(QStringLiteral("/tmp/escape"));
    QTest::newRow("backslash") << QStringLiteral("a\\b") << separator(QStringLiteral("a\\b"));
    // Names that mix separators and dots, such as "..\escape", get the separator message, not the
    // leading-dot one, so separators are checked before dots.
    QTest::newRow("backslash parent")
        << QStringLiteral("..\\escape") << separator(QStringLiteral("..\\escape"));
    // "." and ".." have their own message, distinct from the leading-dot one.
    QTest::newRow("dot") << QStringLiteral(".")
                         << QStringLiteral("'.' cannot be used as a log format name.");
    QTest::newRow("dot dot") << QStringLiteral("..")
                             << QStringLiteral("'..' cannot be used as a log format name.");
    QTest::newRow("leading dot")
        << QStringLiteral(".web")
        << QStringLiteral("The log format name '.web' starts with a dot, which would hide its "
                          "file.");
    // The control rows cover NUL, line feed and tab (C0 controls), DEL 0x7F, the C1 control 0x85,
    // and 0xD800, a high surrogate with no low surrogate after it.
    QTest::newRow("NUL") << (QStringLiteral("we") + QChar(0) + QStringLiteral("b")) << control;
    QTest::newRow("line feed") << QStringLiteral("we\nb") << control;
    QTest::newRow("tab") << QStringLiteral("\tweb") << control;
    QTest::newRow("delete") << (QStringLiteral("web") + QChar(0x7F)) << control;
    QTest::newRow("C1 control") << (QStringLiteral("web") + QChar(0x85)) << control;
    QTest::newRow("lone surrogate") << (QStringLiteral("web") + QChar(0xD800)) << control;
}

// Runs each refused name against a folder that is missing and then against one that exists.
void LogFormatStoreTest::addRefusesUnsafeNames()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    // Both a missing and an existing format directory: neither may gain anything.
    for (bool exists : {false, true}) {
        if (exists)
            QVERIFY(QDir().mkpath(m_dirPath));
        // The snapshot covers all of m_root, so even creating the format folder would show up.
        const QStringList before = tree(m_root->path());
        LogFormatStore store(m_dirPath);
        QSignalSpy added(&store, &LogFormatStore::logFormatAdded);

        QCOMPARE(store.addLogFormat(name), message);
        QCOMPARE(store.count(), 0);
        QCOMPARE(added.count(), 0);
        QCOMPARE(tree(m_root->path()), before);
        // Shows that the absolute-path name did not make the store write outside its folder.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/escape.json")));
    }
}

// Names that addLogFormat must accept as they stand.
void LogFormatStoreTest::addAcceptsOrdinaryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("spaces") << QStringLiteral("my web server");
    QTest::newRow("inner dots") << QStringLiteral("web.v2..old");
    // A trailing or inner dot is allowed; only a leading dot is refused.
    QTest::newRow("trailing dot") << QStringLiteral("web.");
    QTest::newRow("non-ASCII") << QStringLiteral("J\u00f6rmungandr \u65e5\u672c");
    QTest::newRow("characters other systems refuse") << QStringLiteral("a:b*c?\"<>|");
}

// An accepted name must become exactly one file, named as given plus ".json", and a new store must
// find it under the same name.
void LogFormatStoreTest::addAcceptsOrdinaryNames()
{
    QFETCH(QString, name);

    LogFormatStore store(m_dirPath);
    QCOMPARE(store.addLogFormat(name), std::nullopt);
    // The tree holds just the created folder and that file.
    QCOMPARE(tree(m_root->path()), QStringList({m_dirPath, m_dirPath + QLatin1Char('/') + name +
                                                               QStringLiteral(".json")}));

    // Found again by the next start.
    LogFormatStore next(m_dirPath);
    QCOMPARE(names(next), QStringList{name});
    QCOMPARE(next.byName(name)->name(), name);
}

// Same as ConditionIO's translation test, for the context "LogFormatStore".
void LogFormatStoreTest::messagesAreTranslated()
{
    TestSupport::MarkingTranslator translator("LogFormatStore");
    QVERIFY(QCoreApplication::installTranslator(&translator));
    LogFormatStore store(m_dirPath);
    QCOMPARE(store.addLogFormat(QStringLiteral("web")), std::nullopt);
    // The first add above succeeded, so this second one hits the duplicate check.
    QCOMPARE(store.addLogFormat(QStringLiteral("web")),
             QStringLiteral("[tr] There is already a log format named 'web'."));
    QCOMPARE(store.addLogFormat(QStringLiteral("..")),
             QStringLiteral("[tr] '..' cannot be used as a log format name."));
    QCOMPARE(store.addLogFormat(QString()), QStringLiteral("[tr] A log format needs a name."));
    QCoreApplication::removeTranslator(&translator);
}

// byName compares names exactly; a name that differs only in case gives null and a warning.
void LogFormatStoreTest::byNameIsExact()
{
    LogFormatStore store(m_dirPath);
    QCOMPARE(store.addLogFormat(QStringLiteral("web")), std::nullopt);

    // The warning quotes the requested name.
    m_warnings->expectWarning(QStringLiteral("No log format named \"Web\""));
    QCOMPARE(store.byName(QStringLiteral("Web")), nullptr);
    LogFormat *web = store.byName(QStringLiteral("web"));
    QVERIFY(web);
    QCOMPARE(web, store.logFormatAt(0));
}

// The store reads a file only when its format is first asked for, and then keeps that result.
void LogFormatStoreTest::formatsAreReadOnceOnFirstUse()
{
    QVERIFY(QDir().mkpath(m_dirPath));
    const QString path = m_dirPath + QStringLiteral("/web.json");
    QVERIFY(writeFile(path, R"j({"parser": {"regex": "(?<first>.*)"}})j"));
    LogFormatStore store(m_dirPath);

    // Not read while listing: the content at first use counts.
    QVERIFY(writeFile(path, R"j({"parser": {"regex": "(?<second>.*)"}})j"));
    // This first use reads the second content, written after the listing.
    LogFormat *format = store.logFormatAt(0);
    QCOMPARE(format->parserPattern(), QStringLiteral("(?<second>.*)"));

    // Read once: later changes of the file are not seen.
    QVERIFY(writeFile(path, R"j({"parser": {"regex": "(?<third>.*)"}})j"));
    // The same pointer is returned by index and by name, and the file is not read again.
    QCOMPARE(store.logFormatAt(0), format);
    QCOMPARE(store.byName(QStringLiteral("web")), format);
    QCOMPARE(format->parserPattern(), QStringLiteral("(?<second>.*)"));
}

// A pointer taken before 40 more adds still points at the same live format at index 0.
void LogFormatStoreTest::formatsKeepTheirAddress()
{
    LogFormatStore store(m_dirPath);
    QCOMPARE(store.addLogFormat(QStringLiteral("first")), std::nullopt);
    LogFormat *first = store.logFormatAt(0);
    // 40 adds, with more0 to more39 as names.
    for (int i = 0; i < 40; ++i)
        QCOMPARE(store.addLogFormat(QStringLiteral("more%1").arg(i)), std::nullopt);
    QCOMPARE(store.logFormatAt(0), first);
    QCOMPARE(first->name(), QStringLiteral("first"));
}

// Each change to a format, or to one of its highlights or filters, is written at once without an
// explicit save. The saved lambda reads the file anew after each change.
void LogFormatStoreTest::everyChangeIsSaved()
{
    LogFormatStore store(m_dirPath);
    QCOMPARE(store.addLogFormat(QStringLiteral("web")), std::nullopt);
    const QString path = m_dirPath + QStringLiteral("/web.json");
    LogFormat *format = store.logFormatAt(0);
    // Parses the current file content into a new LogFormat, so each check sees what is on disk.
    const auto saved = [&path] {
        return LogFormat::fromJson(QJsonDocument::fromJson(readAll(path)));
    };

    format->setFilterMode(ShowMatchingLines);
    // Checks the raw text, showing the filter mode is stored by name.
    QVERIFY(readAll(path).contains("\"filterMode\": \"ShowMatchingLines\""));

    Highlight *highlight = format->addHighlight();
    QCOMPARE(saved()->highlights().size(), size_t(1));
    highlight->setConditionText(QStringLiteral("line contains x"));
    QCOMPARE(saved()->highlightAt(0)->conditionText(), QStringLiteral("line contains x"));
    highlight->setBgColor(ColorValue::autoColor());
    QCOMPARE(saved()->highlightAt(0)->bgColor(), OptionalColor(ColorValue::autoColor()));

    format->addFilter()->setConditionText(QStringLiteral("line = y"));
    QCOMPARE(saved()->filterAt(0)->conditionText(), QStringLiteral("line = y"));

    format->setParserPattern(QStringLiteral("(?<line>.*) (?<end>\\S+)"));
    QCOMPARE(saved()->parserPattern(), QStringLiteral("(?<line>.*) (?<end>\\S+)"));

    // Removals are saved too.
    format->removeHighlight(0);
    QVERIFY(saved()->highlights().empty());
}

// A file that does not parse gives a default format under its name. Its first change saves a copy
// of the broken bytes before writing over the file.
void LogFormatStoreTest::unreadableFileIsCopiedThenReplacedOnFirstChange()
{
    QVERIFY(QDir().mkpath(m_dirPath));
    const QString path = m_dirPath + QStringLiteral("/broken.json");
    // Truncated JSON, which the parser reports as an unterminated object.
    QVERIFY(writeFile(path, "{\"parser\": {"));
    LogFormatStore store(m_dirPath);

    // The critical message carries the file path and the parser's error text.
    m_warnings->expectCritical(QStringLiteral("Invalid Json in \"%1\" : \"%2\"")
                                   .arg(path, QStringLiteral("unterminated object")));
    // This first use reads the file, so the critical message comes here.
    LogFormat *format = store.logFormatAt(0);
    // The default format in its place is still the format of that name, and says why.
    QCOMPARE(format->name(), QStringLiteral("broken"));
    QCOMPARE(store.byName(QStringLiteral("broken")), format);
    // The format keeps the broken file's path, and fileError carries the reason.
    QCOMPARE(format->filePath(), path);
    QVERIFY(!format->fileError().isEmpty());
    QCOMPARE(format->parserPattern(), QStringLiteral("(?<line>.*)"));
    // Reading a broken file does not touch it.
    QCOMPARE(readAll(path), QByteArray("{\"parser\": {"));

    // A copy from an earlier incident is left alone.
    QVERIFY(writeFile(path + QStringLiteral(".unreadable"), "earlier"));
    // ".unreadable" is taken, so the copy goes to the next free suffix, ".unreadable.1".
    const QString copyPath = path + QStringLiteral(".unreadable.1");
    m_warnings->expectWarning(
        QStringLiteral("Kept a copy of the unreadable log format file \"%1\" at \"%2\"")
            .arg(path, copyPath));
    // This change triggers the copy and then the save.
    format->setFilterMode(ShowMatchingLines);
    const std::unique_ptr<LogFormat> saved =
        LogFormat::fromJson(QJsonDocument::fromJson(readAll(path)));
    QCOMPARE(saved->parserPattern(), QStringLiteral("(?<line>.*)"));
    QCOMPARE(saved->filterMode(), ShowMatchingLines);
    // The copy holds the broken bytes exactly.
    QCOMPARE(readAll(copyPath), QByteArray("{\"parser\": {"));
    QCOMPARE(readAll(path + QStringLiteral(".unreadable")), QByteArray("earlier"));

    // Only the first save keeps a copy, and the copies are not listed as formats.
    format->setFilterMode(HideMatchingLines);
    // A second change saves without making another copy.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".unreadable.2")));
    // Copies do not end in ".json", so a new store lists only the format.
    QCOMPARE(names(LogFormatStore(m_dirPath)), words({"broken"}));
}

// When no copy can be made, the file that could not be read is not written over: the format
// keeps its changes until a copy can be kept.
void LogFormatStoreTest::unreadableFileIsNotReplacedWithoutACopy()
{
#ifndef Q_OS_UNIX
    // QSKIP ends the test as skipped where file size limits are not available.
    QSKIP("Needs a file size limit to make copying fail");
#else
    QVERIFY(QDir().mkpath(m_dirPath));
    const QString path = m_dirPath + QStringLiteral("/broken.json");
    // Larger than the limit below, which the format's own document is not.
    const QByteArray broken = "{\"parser\": {\"regex\": \"" + QByteArray(4096, 'x');
    // Broken bytes that exceed the limit, so the copy cannot be written.
    QVERIFY(writeFile(path, broken));
    LogFormatStore store(m_dirPath);
    m_warnings->expectCritical(QStringLiteral("Invalid Json in \"%1\" : \"%2\"")
                                   .arg(path, QStringLiteral("unterminated string")));
    LogFormat *format = store.logFormatAt(0);
    const QString copyPath = path + QStringLiteral(".unreadable");
    {
        // The limit holds until the end of this block.
        const TestSupport::FileSizeLimit limit(1024);
        QVERIFY(limit.isActive());
        const QString refusal = QStringLiteral("Not saving over the unreadable log format file "
                                               "\"%1\" because no copy of it could be kept at "
                                               "\"%2\"")
                                    .arg(path, copyPath);
        // Each change tries again to make the copy, and refuses to save when it fails, so the same
        // warning is expected twice.
        m_warnings->expectWarning(refusal);
        format->setFilterMode(ShowMatchingLines);
        m_warnings->expectWarning(refusal);
        format->addFilter();
    }
    // Neither the original file nor a copy changed while the limit held.
    QCOMPARE(readAll(path), broken);
    QVERIFY(!QFileInfo::exists(copyPath));

    m_warnings->expectWarning(
        QStringLiteral("Kept a copy of the unreadable log format file \"%1\" at \"%2\"")
            .arg(path, copyPath));
    // With the limit gone, the next change keeps the copy and then saves. The saved file carries
    // this change and both earlier ones.
    format->addHighlight();
    QCOMPARE(readAll(copyPath), broken);
    const std::unique_ptr<LogFormat> saved =
        LogFormat::fromJson(QJsonDocument::fromJson(readAll(path)));
    QCOMPARE(saved->filterMode(), ShowMatchingLines);
    QCOMPARE(saved->filters().size(), size_t(1));
    QCOMPARE(saved->highlights().size(), size_t(1));
#endif
}

// A file removed after the add reads as a default format with a critical message. The file is
// written again only on the first change.
void LogFormatStoreTest::deletedFileIsRecreatedOnFirstChange()
{
    LogFormatStore store(m_dirPath);
    QCOMPARE(store.addLogFormat(QStringLiteral("web")), std::nullopt);
    const QString path = m_dirPath + QStringLiteral("/web.json");
    QVERIFY(QFile::remove(path));

    // The message carries the system's text for "no such file", ENOENT.
    m_warnings->expectCritical(
        QStringLiteral("Could not open \"%1\" \"%2\"").arg(path, qt_error_string(ENOENT)));
    LogFormat *format = store.logFormatAt(0);
    QCOMPARE(format->name(), QStringLiteral("web"));
    // Reading the missing file did not create it.
    QVERIFY(!QFileInfo::exists(path));
    // This change saves, creating the file again.
    format->addFilter();
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(LogFormat::fromJson(QJsonDocument::fromJson(readAll(path)))->filters().size(),
             size_t(1));
}

// Three ways a save can fail.
void LogFormatStoreTest::failedSaveKeepsTheChangeForTheNextSave_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("read-only directory") << QStringLiteral("read-only");
    QTest::newRow("full disk") << QStringLiteral("full");
    QTest::newRow("regular file in place of the directory") << QStringLiteral("file");
}

// While saves fail, every change stays in memory. The next save that can succeed writes all of
// them.
void LogFormatStoreTest::failedSaveKeepsTheChangeForTheNextSave()
{
#ifndef Q_OS_UNIX
    QSKIP("Needs a file size limit and a way to make root unprivileged");
#else
    QFETCH(QString, fault);
    LogFormatStore store(m_dirPath);
    QCOMPARE(store.addLogFormat(QStringLiteral("web")), std::nullopt);
    const QString path = m_dirPath + QStringLiteral("/web.json");
    LogFormat *format = store.logFormatAt(0);
    format->setParserPattern(QStringLiteral("(?<level>\\w+) (?<msg>.*)"));
    const QByteArray before = readAll(path);
    // Where the folder is moved for the "file" fault.
    const QString away = m_dirPath + QStringLiteral(".away");

    {
        std::optional<TestSupport::ReadOnlyDirectory> readOnly;
        std::optional<TestSupport::FileSizeLimit> sizeLimit;
        // Each fault helper lives in an optional inside the block, so it is undone at the block's
        // end.
        if (fault == QLatin1String("read-only")) {
            readOnly.emplace(m_dirPath);
            QVERIFY(readOnly->isActive());
        } else if (fault == QLatin1String("full")) {
            // A 16-byte limit is smaller than any saved document.
            sizeLimit.emplace(16);
            QVERIFY(sizeLimit->isActive());
        } else {
            // Moves the folder aside and puts a regular file in its place, so opening web.json
            // fails with ENOTDIR.
            QVERIFY(QDir().rename(m_dirPath, away));
            QVERIFY(writeFile(m_dirPath, "not a directory"));
        }
        // Each change tries to save, fails and says so with the system's reason.
        const QRegularExpression warning(
            fault == QLatin1String("full")
                ? QStringLiteral("^Failed to write changes to \"%1\" \\. Error: \"%2\"$")
                      .arg(QRegularExpression::escape(path),
                           QRegularExpression::escape(qt_error_string(EFBIG)))
                : QStringLiteral("^Failed to open \"%1\" for writing\\. Error: \"%2\"$")
                      .arg(QRegularExpression::escape(path),
                           QRegularExpression::escape(qt_error_string(
                               fault == QLatin1String("file") ? ENOTDIR : EACCES))));
        // The "full" fault fails at writing with EFBIG. The other two fail at opening, with
        // ENOTDIR or EACCES.
        m_warnings->expectWarning(warning);
        format->setFilterMode(ShowMatchingLines);
        m_warnings->expectWarning(warning);
        format->addFilter();
        // Both changes are held in memory although neither could be saved.
        QCOMPARE(format->filterMode(), ShowMatchingLines);
        QCOMPARE(format->filters().size(), size_t(1));
    }
    if (fault == QLatin1String("file")) {
        QVERIFY(QFile::remove(m_dirPath));
        QVERIFY(QDir().rename(away, m_dirPath));
    }
    // The file still holds what was saved before the faults.
    QCOMPARE(readAll(path), before);
    // Hidden files are listed too, so any leftover temporary file from a failed save would show
    // here.
    QCOMPARE(QDir(m_dirPath).entryList(QDir::Files | QDir::Hidden), words({"web.json"}));

    // The next change that can be saved writes everything the format holds.
    format->addHighlight();
    // fromFile reads everything saved, including the two changes from the failed saves.
    const std::unique_ptr<LogFormat> saved = LogFormat::fromFile(path);
    QCOMPARE(saved->parserPattern(), QStringLiteral("(?<level>\\w+) (?<msg>.*)"));
    QCOMPARE(saved->filterMode(), ShowMatchingLines);
    QCOMPARE(saved->filters().size(), size_t(1));
    QCOMPARE(saved->highlights().size(), size_t(1));
#endif
}

// The test kills a child process many times while it saves. The file must always be the whole old
// or the whole new document.
void LogFormatStoreTest::crashWhileSavingLeavesOldOrNewFile()
{
#ifndef Q_OS_UNIX
    QSKIP("Needs fork() and SIGKILL");
#else
    QVERIFY(QDir().mkpath(m_dirPath));
    const QString path = m_dirPath + QStringLiteral("/web.json");
    // Large enough that a save takes a while, so that many kills land in the middle of one.
    QJsonArray highlights;
    QJsonArray filters;
    // 500 highlights and 500 filters make the document large, so a save takes long enough to be
    // hit.
    for (int i = 0; i < 500; ++i) {
        highlights.append(QJsonObject{
            {QStringLiteral("condition"), QStringLiteral("msg contains word %1").arg(i)},
            {QStringLiteral("scope"), QStringLiteral("row")},
            {QStringLiteral("bgColor"), QStringLiteral("#ff8000")}});
        filters.append(
            QJsonObject{{QStringLiteral("condition"), QStringLiteral("level = L%1").arg(i)}});
    }
    const std::unique_ptr<LogFormat> large = LogFormat::fromJson(QJsonDocument(QJsonObject{
        {QStringLiteral("parser"),
         QJsonObject{{QStringLiteral("regex"), QStringLiteral("(?<level>\\w+) (?<msg>.*)")}}},
        {QStringLiteral("highlights"), highlights},
        {QStringLiteral("filters"), filters}}));
    // Writes the first version directly, with the filter mode set at creation.
    QVERIFY(large->saveToFile(path));
    // The bytes of the file before any filter mode change.
    const QByteArray hiding = readAll(path);
    large->setFilterMode(ShowMatchingLines);
    // The bytes a save writes once the filter mode shows matching lines.
    const QByteArray showing = large->toJson().toJson(QJsonDocument::Indented);

    // The child's own store, made in the child on its first save.
    std::unique_ptr<LogFormatStore> childStore;
    // Counts the kills that came while a save was being written.
    int midSave = 0;
    // At least 30 kills, and on until one has come in the middle of a save: on a loaded machine
    // (or a sanitizer build, where building the text takes most of a save) the writing part is a
    // small target.
    int round = 0;
    // The loop runs at least 30 rounds. It continues only while no kill has come mid-save, and
    // stops at 300. For example, a first mid-save kill at round 5 still runs to 30; no mid-save
    // kill at all stops at 300 and fails below.
    for (; round < 30 || (midSave == 0 && round < 300); ++round) {
        const std::optional<bool> writing =
            TestSupport::killWhileSaving(path, [this, &childStore](int call) {
                // The store is made on the child's first call, so the parent's memory holds none.
                if (!childStore)
                    childStore = std::make_unique<LogFormatStore>(m_dirPath);
                // The mode alternates with the parity of call, so every call is a real change and
                // causes a save.
                childStore->logFormatAt(0)->setFilterMode(call % 2 == 0 ? ShowMatchingLines
                                                                        : HideMatchingLines);
            });
        // The helper must give a result in every round. Its bool adds to midSave.
        QVERIFY(writing.has_value());
        midSave += *writing ? 1 : 0;
        const QByteArray left = readAll(path);
        // On failure, the message gives the round and the size of what was left.
        QVERIFY2(left == hiding || left == showing,
                 qPrintable(QStringLiteral("round %1 left %2 bytes").arg(round).arg(left.size())));
    }
    // Reports how many kills came mid-save, to judge how well the run covered saving.
    qInfo("%d of %d kills came in the middle of a save", midSave, round);
    // Without one kill during a save, the rounds above would not have tested a torn write.
    QVERIFY2(midSave > 0, "no kill came in the middle of a save");
    // After all kills, a fresh store still reads the full document.
    LogFormatStore store(m_dirPath);
    QCOMPARE(names(store), words({"web"}));
    // All 500 highlights survived.
    QCOMPARE(store.logFormatAt(0)->highlights().size(), size_t(500));
#endif
}

// Built-in formats in a folder of their own: what is in it must stay as it is.
void LogFormatStoreTest::builtInFormatsFollowTheUsers()
{
    // The built-in folder, kept apart from the user's folder.
    const QString builtInPath = m_root->filePath(QStringLiteral("builtin"));
    QVERIFY(QDir().mkpath(builtInPath));
    QVERIFY(QDir().mkpath(m_dirPath));
    // notes.txt does not end in ".json", so it is not listed.
    for (const char *file : {"syslog.json", "apt.json", "zeta.json", "notes.txt"})
        QVERIFY(writeFile(builtInPath + QLatin1Char('/') + QLatin1String(file),
                          R"j({"parser": {"regex": "(?<shipped>.*)"}})j"));
    // The user has a syslog of their own besides web, so the built-in syslog is hidden.
    for (const char *file : {"web.json", "syslog.json"})
        QVERIFY(writeFile(m_dirPath + QLatin1Char('/') + QLatin1String(file),
                          R"j({"parser": {"regex": "(?<mine>.*)"}})j"));

    // The second argument is the built-in folder.
    LogFormatStore store(m_dirPath, builtInPath);
    // builtInDirPath gives back the path passed to the constructor.
    QCOMPARE(store.builtInDirPath(), builtInPath);
    // The user's syslog wins over the built-in one, which is not listed.
    QCOMPARE(names(store), words({"syslog", "web", "apt", "zeta"}));
    // The user's formats come first, sorted, and the built-in ones follow, sorted. A built-in name
    // the user also has is left out.
    QCOMPARE(QList<bool>(
                 {store.isBuiltIn(0), store.isBuiltIn(1), store.isBuiltIn(2), store.isBuiltIn(3)}),
             QList<bool>({false, false, true, true}));
    // The user's file is the one read for syslog.
    QCOMPARE(store.byName(QStringLiteral("syslog"))->parserPattern(),
             QStringLiteral("(?<mine>.*)"));
    // A built-in format is read from its own folder.
    LogFormat *apt = store.byName(QStringLiteral("apt"));
    QCOMPARE(apt->name(), QStringLiteral("apt"));
    QCOMPARE(apt->parserPattern(), QStringLiteral("(?<shipped>.*)"));
    // Read without a trace in the user's folder.
    QVERIFY(!QFileInfo::exists(m_dirPath + QStringLiteral("/apt.json")));
}

// An added format goes at the end of the user's formats, which comes before the built-in ones.
void LogFormatStoreTest::addedFormatsGoBeforeTheBuiltInOnes()
{
    const QString builtInPath = m_root->filePath(QStringLiteral("builtin"));
    QVERIFY(QDir().mkpath(builtInPath));
    QVERIFY(writeFile(builtInPath + QStringLiteral("/syslog.json"), defaultDocument()));
    LogFormatStore store(m_dirPath, builtInPath);
    QList<int> addedAt;
    // Checks inside the slot that the index passed with the signal already names the new format.
    connect(&store, &LogFormatStore::logFormatAdded, this, [&](int index) {
        addedAt.append(index);
        QCOMPARE(store.nameAt(index), QStringLiteral("web"));
    });

    // The folder does not exist yet; the add creates it.
    QCOMPARE(store.addLogFormat(QStringLiteral("web")), std::nullopt);
    QCOMPARE(names(store), words({"web", "syslog"}));
    // The signal reports index 0, not the end of the whole list.
    QCOMPARE(addedAt, QList<int>{0});
    QVERIFY(!store.isBuiltIn(0));
    QVERIFY(store.isBuiltIn(1));
    // A built-in name is taken: to change that format, the user edits it.
    QCOMPARE(store.addLogFormat(QStringLiteral("syslog")),
             QStringLiteral("There is already a log format named 'syslog'."));
    // The refused add changed neither the list nor the folder.
    QCOMPARE(names(store), words({"web", "syslog"}));
    // No user file was created for the built-in name.
    QVERIFY(!QFileInfo::exists(m_dirPath + QStringLiteral("/syslog.json")));
}

// The first change to a built-in format writes a user copy, and the same object moves among the
// user's formats.
void LogFormatStoreTest::editingABuiltInFormatMakesItTheUsers()
{
    const QString builtInPath = m_root->filePath(QStringLiteral("builtin"));
    QVERIFY(QDir().mkpath(builtInPath));
    // Two built-in formats with the same content.
    for (const char *name : {"apt", "zeta"})
        QVERIFY(writeFile(builtInPath + QLatin1Char('/') + QLatin1String(name) +
                              QStringLiteral(".json"),
                          R"j({"parser": {"regex": "(?<shipped>.*) (?<more>.*)"}})j"));
    // Snapshot and bytes to check later that the built-in folder never changes.
    const QStringList builtInTree = tree(builtInPath);
    const QByteArray builtInZeta = readAll(builtInPath + QStringLiteral("/zeta.json"));
    QVERIFY(QDir().mkpath(m_dirPath));
    QVERIFY(writeFile(m_dirPath + QStringLiteral("/web.json"), defaultDocument()));
    LogFormatStore store(m_dirPath, builtInPath);
    QSignalSpy copied(&store, &LogFormatStore::builtInLogFormatCopied);
    // The order is web (user), then apt and zeta (built-in), so zeta is at index 2.
    LogFormat *zeta = store.logFormatAt(2);
    const QString copyPath = m_dirPath + QStringLiteral("/zeta.json");
    QVERIFY(!QFileInfo::exists(copyPath));

    // The first change writes the user's copy, and the entry moves to the user's formats.
    zeta->setFilterMode(ShowMatchingLines);
    // The first change emitted builtInLogFormatCopied once.
    QCOMPARE(copied.count(), 1);
    // The signal gives the old index and the new one: zeta moves from 2 to 1, between web and apt.
    QCOMPARE(copied.at(0), (QList<QVariant>{2, 1}));
    // User formats first, then the remaining built-in ones.
    QCOMPARE(names(store), words({"web", "zeta", "apt"}));
    QVERIFY(!store.isBuiltIn(1));
    QVERIFY(store.isBuiltIn(2));
    // The pointer moves with the entry; no new object replaces it.
    QCOMPARE(store.logFormatAt(1), zeta);
    QCOMPARE(store.byName(QStringLiteral("zeta")), zeta);
    // The user's copy holds the built-in content plus the change.
    std::unique_ptr<LogFormat> saved = LogFormat::fromFile(copyPath);
    QCOMPARE(saved->parserPattern(), QStringLiteral("(?<shipped>.*) (?<more>.*)"));
    QCOMPARE(saved->filterMode(), ShowMatchingLines);

    // From then on the copy is saved like any format of the user's.
    zeta->addFilter()->setConditionText(QStringLiteral("more = x"));
    // Later changes save to the copy without another copy signal.
    QCOMPARE(copied.count(), 1);
    saved = LogFormat::fromFile(copyPath);
    QCOMPARE(saved->filterMode(), ShowMatchingLines);
    QCOMPARE(saved->filterAt(0)->conditionText(), QStringLiteral("more = x"));

    // The program's own folder never changes.
    QCOMPARE(tree(builtInPath), builtInTree);
    // The built-in file's bytes are unchanged.
    QCOMPARE(readAll(builtInPath + QStringLiteral("/zeta.json")), builtInZeta);
    // The next start lists the copy among the user's formats, and uses it.
    LogFormatStore next(m_dirPath, builtInPath);
    // On restart, the copy is listed as the user's zeta.
    QCOMPARE(names(next), words({"web", "zeta", "apt"}));
    QVERIFY(!next.isBuiltIn(1));
    QCOMPARE(next.logFormatAt(1)->filterAt(0)->conditionText(), QStringLiteral("more = x"));
}

// A built-in format whose user copy cannot be written stays built-in and keeps its change in
// memory. A later change retries the copy.
void LogFormatStoreTest::builtInFormatThatCannotBeCopiedStaysBuiltIn()
{
    // A regular file where the user's format folder should be.
    const QString blocker = m_root->filePath(QStringLiteral("blocker"));
    // With a regular file here, the user's format folder cannot be created under it.
    QVERIFY(writeFile(blocker, "x"));
    const QString dirPath = blocker + QStringLiteral("/logformats");
    // ":/logformats" is the resource folder registered in initTestCase, and the test expects a
    // dpkg format in it.
    LogFormatStore store(dirPath, QStringLiteral(":/logformats"));
    QSignalSpy copied(&store, &LogFormatStore::builtInLogFormatCopied);
    // Built-in formats are found through byName, like user ones.
    LogFormat *dpkg = store.byName(QStringLiteral("dpkg"));
    QVERIFY(dpkg);

    // The warning names the folder that could not be made.
    m_warnings->expectWarning(
        QStringLiteral("Could not create the log format directory \"%1\"").arg(dirPath));
    // This change tries to copy the format and fails.
    dpkg->setFilterMode(ShowMatchingLines);
    // No copy signal, because nothing was copied.
    QCOMPARE(copied.count(), 0);
    QVERIFY(store.isBuiltIn(store.count() - 1));
    // The change is kept in memory, and the next change tries again.
    QCOMPARE(dpkg->filterMode(), ShowMatchingLines);
    // Checks the warnings so far, so that the expected one is known to come from the failed copy
    // alone.
    m_warnings->verify();
    // Removing the blocker lets the folder be created on the next try.
    QFile::remove(blocker);
    // This change retries the copy, which now succeeds.
    dpkg->addFilter();
    // The copy succeeded this time.
    QCOMPARE(copied.count(), 1);
    QCOMPARE(LogFormat::fromFile(dirPath + QStringLiteral("/dpkg.json"))->filterMode(),
             ShowMatchingLines);
}

// One row per shipped sample line, taken from FormatSamples.
void LogFormatStoreTest::builtInFormatsParseTheirLogs_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("columns");
    // Each sample names its format, gives one line and lists the expected captures.
    for (const FormatSamples::Sample &sample : FormatSamples::samples()) {
        // Row names hold the format and the first 40 characters of the line.
        QTest::addRow("%s: %s", qPrintable(sample.format), qPrintable(sample.line.left(40)))
            << sample.format << sample.line << sample.columns;
    }
}

// Each shipped format splits the lines of its log into its columns, and takes no line of the
// other logs for one of its own, unless with fewer columns: a format that another extends (the
// common access log, the combined one) takes the other's lines with the extension in its last
// column, and detection, which prefers more columns, passes over it for the fuller one.
void LogFormatStoreTest::builtInFormatsParseTheirLogs()
{
    QFETCH(QString, format);
    QFETCH(QString, line);
    QFETCH(QStringList, columns);
    // Uses the shipped formats with an empty user folder.
    LogFormatStore store(m_dirPath, QStringLiteral(":/logformats"));

    // Every sampled format must exist among the built-in ones.
    LogFormat *logFormat = store.byName(format);
    QVERIFY(logFormat);
    // The line must match the format's parser.
    const QRegularExpressionMatch match = logFormat->parser().match(line);
    QVERIFY(match.hasMatch());
    // Every group is a column; one that took no part (an optional last column) is empty.
    QStringList cells;
    // Groups are numbered from 1. captured gives an empty string for a group that took no part in
    // the match.
    for (int group = 1; group <= logFormat->parser().captureCount(); ++group)
        cells.append(match.captured(group));
    QCOMPARE(cells, columns);

    // Any other format that matches the line must have fewer capture groups than this one.
    for (int i = 0; i < store.count(); ++i) {
        const LogFormat *other = store.logFormatAt(i);
        // Skips the format under test itself.
        if (other != logFormat && other->parser().match(line).hasMatch())
            QVERIFY2(other->parser().captureCount() < logFormat->parser().captureCount(),
                     qPrintable(other->name()));
    }
}

// Every shipped format has named columns, highlights that work and no filter, and lines to
// show that it works.
void LogFormatStoreTest::builtInFormatsAreReady()
{
    // With an empty user folder, every listed format is built-in.
    LogFormatStore store(m_dirPath, QStringLiteral(":/logformats"));
    QStringList builtIn;
    // For each shipped format, checks the parser, columns, highlights and filters.
    for (int i = 0; i < store.count(); ++i) {
        QVERIFY(store.isBuiltIn(i));
        builtIn.append(store.nameAt(i));
        const LogFormat *format = store.logFormatAt(i);
        QVERIFY2(format->parser().isValid(), qPrintable(format->name()));
        // There is one column per capture group.
        QCOMPARE(format->columnMap().size(), format->parser().captureCount());
        QVERIFY2(!format->highlights().empty(), qPrintable(format->name()));
        // Each highlight's condition text must parse into a condition.
        for (const auto &highlight : format->highlights())
            QVERIFY2(highlight->condition(), qPrintable(highlight->conditionText()));
        QVERIFY(format->filters().empty());
    }
    // Comparing the sorted lists requires every shipped format to have samples, and every sampled
    // format to be shipped.
    std::sort(builtIn.begin(), builtIn.end());
    QStringList sampled = FormatSamples::formats();
    std::sort(sampled.begin(), sampled.end());
    // The sorted lists must be equal.
    QCOMPARE(builtIn, sampled);
}

// Provides main, running the tests under a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(LogFormatStoreTest)
#include "logformatstoretest.moc"
