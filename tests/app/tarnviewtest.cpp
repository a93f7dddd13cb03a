// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Runs the built program as a user would start it, each time with settings and log formats in
// a temporary directory of its own.
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace
{
// Shown windows make the offscreen platform log this once the window is shown, that is after
// the command line has been applied in full.
const QByteArray windowShown = "This plugin does not support propagateSizeHints()";

// One run of the program in a private home.
struct Run
{
    // Members are destroyed in reverse order after ~Run() has killed the program, so the home is
    // removed only once nothing runs in it.
    QTemporaryDir home;
    QProcess process;

    QString configPath() const
    {
        // Lies under the config folder that start() sets as XDG_CONFIG_HOME; tests check only
        // whether this file exists and what it holds.
        return home.filePath(QStringLiteral("config/tarnview.org/tarnview/config.json"));
    }
    QString formatsDir() const
    {
        // Lies under the data folder that start() sets as XDG_DATA_HOME; addFormat() writes here,
        // and the built-in format test expects the folder never to appear.
        return home.filePath(QStringLiteral("data/tarnview.org/tarnview/logformats"));
    }

    // Without a display, the program has no window system to turn to: neither an X or Wayland
    // display nor Qt's platform override.
    enum class Display
    {
        Offscreen,
        None,
    };

    // The locale is language; the user's languages in order (LANGUAGE) are uiLanguages, or the
    // locale's language when none are given.
    void start(const QStringList &arguments, const QString &language = QStringLiteral("C"),
               Display display = Display::Offscreen, const QString &uiLanguages = QString())
    {
        // Keeps the rest of the test's environment and overrides only what a run depends on.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (display == Display::Offscreen) {
            // The offscreen platform needs no display and logs windowShown once a window is up,
            // which many tests wait for.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            // With all three removed, Qt has no platform to pick, so only a run that never makes a
            // window can succeed.
            for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
                env.remove(QString::fromLatin1(name));
            }
        }
        // Settings and user formats go into the run's own home, so the user's real ones are
        // neither read nor written.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        // LC_ALL overrides every other locale variable, so the system's locale cannot leak into a
        // run; LANGUAGE lists the translation languages in order, separated by colons.
        env.insert(QStringLiteral("LC_ALL"), language);
        env.insert(QStringLiteral("LANGUAGE"), uiLanguages.isEmpty() ? language : uiLanguages);
        process.setProcessEnvironment(env);
        // The home is also the working directory, so a relative argument such as 'a.log' names the
        // file that writeLog() made there.
        process.setWorkingDirectory(home.path());
        process.start(QStringLiteral(TARNVIEW_BINARY), arguments);
    }

    bool finishedWith(int exitCode)
    {
        // False on a timeout, on a crash, or on any other exit code.
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == exitCode;
    }

    // Everything the program wrote to stderr so far.
    QByteArray errors()
    {
        // readAllStandardError() hands back only what is new, so the text is kept and appended to;
        // a polled check can then still find a message that an earlier call read.
        m_errors += process.readAllStandardError();
        return m_errors;
    }

    QJsonObject config() const
    {
        QFile file(configPath());
        if (!file.open(QIODevice::ReadOnly)) {
            // A missing settings file reads as an empty object, so value() of any key converts to
            // an empty array or object.
            return {};
        }
        // Unparsable contents also give an empty object, since fromJson() then returns a null
        // document.
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    void addFormat(const QString &name) const
    {
        QDir().mkpath(formatsDir());
        QFile file(formatsDir() + QLatin1Char('/') + name + QStringLiteral(".json"));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write("{\"parser\": {\"regex\": \"(?<line>.*)\"}}") < 0) {
            // qFatal aborts the whole test run, since a test without its fixture would prove
            // nothing.
            qFatal("cannot write a format");
        }
    }

    // Writes the whole settings file, replacing any earlier one, with only the format remembered
    // for logPath in it.
    void rememberFormat(const QString &logPath, const QString &format) const
    {
        QDir().mkpath(QFileInfo(configPath()).path());
        QFile file(configPath());
        const QJsonObject settings{
            {QStringLiteral("logFormatForFile"), QJsonObject{{logPath, format}}}};
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(settings).toJson()) < 0) {
            qFatal("cannot write the settings");
        }
    }

    // Two short lines in a file in the home; the absolute path it returns is the form the program
    // is expected to record.
    QString writeLog(const QString &name) const
    {
        const QString path = home.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("one\ntwo\n") < 0) {
            qFatal("cannot write a log");
        }
        return path;
    }

    ~Run()
    {
        // A test that fails midway leaves the program running; it is killed and waited for so that
        // no process outlives the temporary home.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

private:
    QByteArray m_errors;
};
// How far the process has read the file: the largest offset of its descriptors open on it, or -1
// while it has none.
qint64 readOffset(qint64 pid, const QString &path)
{
    // Compared in canonical form, because the links under /proc name the resolved file; a path
    // through a link or a dot-dot still matches.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QString fds = QStringLiteral("/proc/%1/fd/").arg(pid);
    qint64 offset = -1;
    const QStringList entries =
        QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (QFileInfo(fds + entry).symLinkTarget() != target) {
            continue;
        }
        // The fdinfo file of a descriptor has a 'pos:' line with its current offset, which equals
        // the file size once the file has been read to its end.
        QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(entry));
        if (!info.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QList<QByteArray> lines = info.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("pos:")) {
                // The largest offset wins: with one descriptor at 0 and another at 8, the result
                // is 8, so a second descriptor still at the start cannot hide the one that has
                // read everything.
                offset = std::max(offset, line.mid(4).trimmed().toLongLong());
            }
        }
    }
    // Stays -1 when no descriptor leads to the file, which never equals a size, so a polling
    // comparison keeps waiting.
    return offset;
}

QByteArray quoted(const QString &text)
{
    // The program's messages put a path in double quotes, and these bytes match that in its
    // standard error.
    return '"' + text.toUtf8() + '"';
}
} // namespace

// Each test starts the built program in a Run and checks what it prints, whether it keeps running,
// and what it writes to its settings file.
class TarnviewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void helpDescribesTheCommandLine();
    void helpIsTranslated();
    void qtTextsComeInTheProgramsLanguage_data();
    void qtTextsComeInTheProgramsLanguage();
    void versionPrintsNameAndVersion();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void guiOptionsAreNotReadAsHelpOrVersion();
    void unknownOptionIsRefused();
    void twoLogFilesOpenNothingAndSayNothing();
    void oneLogFileIsOpenedAndRecorded();
    void relativePathIsRecordedAbsolute_data();
    void relativePathIsRecordedAbsolute();
    void emptyPathOpensNothing();
    void standardInputIsReadAndNeverRecorded();
    void formatOptionAppliesToAFileWithoutRememberedFormat();
    void formatOptionWinsOverTheRememberedFormat();
    void unknownFormatIsReportedAndTheFileStillOpens();
    void aLogGetsTheBuiltInFormatThatFits_data();
    void aLogGetsTheBuiltInFormatThatFits();
    void badInputIsShownAndTheProgramGoesOn_data();
    void badInputIsShownAndTheProgramGoesOn();
};

void TarnviewTest::helpDescribesTheCommandLine()
{
    Run run;
    run.start({QStringLiteral("--help")});
    QVERIFY(run.finishedWith(0));
    // Qt's command line parser prints help to standard output, not to standard error.
    const QString help = QString::fromUtf8(run.process.readAllStandardOutput());
    QVERIFY2(help.contains(QStringLiteral("Log viewer")), qPrintable(help));
    // The option and its value name are checked as the help shows them, so a change of wording is
    // noticed.
    QVERIFY(help.contains(QStringLiteral("-f, --format <log_format_name>")));
    QVERIFY(help.contains(QStringLiteral("Log format definition.")));
    QVERIFY(help.contains(QStringLiteral("log_file")));
    QVERIFY(help.contains(QStringLiteral("Log file.")));
    QVERIFY(help.contains(QStringLiteral("--version")));
}

void TarnviewTest::helpIsTranslated()
{
    Run run;
    // Only the locale is German and LANGUAGE follows it by start()'s default, so the program's
    // catalogue must be found from the locale alone.
    run.start({QStringLiteral("--help")}, QStringLiteral("de_DE.UTF-8"));
    QVERIFY(run.finishedWith(0));
    const QString help = QString::fromUtf8(run.process.readAllStandardOutput());
    QVERIFY2(help.contains(QStringLiteral("Protokollbetrachter")), qPrintable(help));
    QVERIFY(help.contains(QStringLiteral("Definition des Protokollformats.")));
    // Even the value name of the option is translated.
    QVERIFY(help.contains(QStringLiteral("-f, --format <protokollformat>")));
}

void TarnviewTest::qtTextsComeInTheProgramsLanguage_data()
{
    QTest::addColumn<QString>("uiLanguages");
    QTest::addColumn<QString>("expected");
    QTest::newRow("German") << QStringLiteral("de")
                            << QStringLiteral("Zeigt Hilfe zu den Kommandozeilenoptionen an.");
    // Qt has French, the program has not: the program's language wins.
    QTest::newRow("French first, then German")
        << QStringLiteral("fr:de")
        << QStringLiteral("Zeigt Hilfe zu den Kommandozeilenoptionen an.");
    // With only French asked for, and no French for the program, Qt's texts stay in English as
    // well, rather than mixing languages.
    QTest::newRow("French only") << QStringLiteral("fr")
                                 << QStringLiteral("Displays help on commandline options.");
}

// The texts Qt brings along (here its help option's) speak the language of the program's own.
void TarnviewTest::qtTextsComeInTheProgramsLanguage()
{
    QFETCH(QString, uiLanguages);
    QFETCH(QString, expected);
    // Qt's German catalogue is what translates the help option's text; without it the expected
    // text cannot appear.
    const QString qtCatalogue =
        QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
    if (!QFile::exists(qtCatalogue)) {
        QSKIP(
            qPrintable(qtCatalogue +
                       QStringLiteral(" is not installed (Debian package qttranslations5-l10n)")));
    }
    Run run;
    // The locale is German in every row and only LANGUAGE varies, so the rows show that the order
    // of the user's languages decides.
    run.start({QStringLiteral("--help")}, QStringLiteral("de_DE.UTF-8"), Run::Display::Offscreen,
              uiLanguages);
    QVERIFY(run.finishedWith(0));
    const QString help = QString::fromUtf8(run.process.readAllStandardOutput());
    QVERIFY2(help.contains(expected), qPrintable(help));
}

void TarnviewTest::versionPrintsNameAndVersion()
{
    Run run;
    run.start({QStringLiteral("--version")});
    QVERIFY(run.finishedWith(0));
    // Exactly the name, a space, the version and one newline, with nothing before or after.
    QCOMPARE(run.process.readAllStandardOutput(), QByteArray("tarnview 1.0.0\n"));
}

void TarnviewTest::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << QStringLiteral("C")
                          << QStringLiteral("-f, --format <log_format_name>");
    // The short form must give the same help.
    QTest::newRow("short help") << QStringList{QStringLiteral("-h")} << QStringLiteral("C")
                                << QStringLiteral("Log viewer");
    QTest::newRow("help in German")
        << QStringList{QStringLiteral("--help")} << QStringLiteral("de_DE.UTF-8")
        << QStringLiteral("-f, --format <protokollformat>");
    // A log named before --help does not start the window: the help still comes, with exit status
    // 0 and no settings written.
    QTest::newRow("help after a log file")
        << QStringList{QStringLiteral("some.log"), QStringLiteral("--help")} << QStringLiteral("C")
        << QStringLiteral("Log file.");
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << QStringLiteral("C")
                             << QStringLiteral("tarnview 1.0.0\n");
}

// Over ssh or in a script there is no display to connect to: the answers come all the same.
void TarnviewTest::helpAndVersionNeedNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    Run run;
    // With no display, any run that tried to make a window would fail, so exit status 0 shows that
    // help and version end before the window is made.
    run.start(arguments, language, Run::Display::None);
    QVERIFY2(run.finishedWith(0), run.errors().constData());
    const QString output = QString::fromUtf8(run.process.readAllStandardOutput());
    QVERIFY2(output.contains(expected), qPrintable(output));
    // Neither answer writes a settings file.
    QVERIFY(!QFile::exists(run.configPath()));
}

// -reverse is the GUI application's, not a run of one-letter options ending in -v.
void TarnviewTest::guiOptionsAreNotReadAsHelpOrVersion()
{
    Run run;
    run.start({QStringLiteral("-reverse"), run.writeLog(QStringLiteral("a.log"))});
    // The window showing, with nothing on standard output and the program still running, shows
    // that the option went to the GUI application rather than to the program's parser.
    QTRY_VERIFY_WITH_TIMEOUT(run.errors().contains(windowShown), 30000);
    QVERIFY(run.process.readAllStandardOutput().isEmpty());
    QCOMPARE(run.process.state(), QProcess::Running);
}

void TarnviewTest::unknownOptionIsRefused()
{
    Run run;
    run.start({QStringLiteral("--bogus"), run.writeLog(QStringLiteral("a.log"))});
    // The program ends with status 1 and the parser's message on standard error.
    QVERIFY(run.finishedWith(1));
    QVERIFY2(run.errors().contains("Unknown option 'bogus'."), run.errors().constData());
    // Refused before the log is opened, so nothing is recorded.
    QVERIFY(!QFile::exists(run.configPath()));
}

void TarnviewTest::twoLogFilesOpenNothingAndSayNothing()
{
    Run run;
    // With two logs named the window still opens, but no settings file is written and standard
    // error holds no text containing the program's name.
    run.start({run.writeLog(QStringLiteral("a.log")), run.writeLog(QStringLiteral("b.log"))});
    QTRY_VERIFY_WITH_TIMEOUT(run.errors().contains(windowShown), 30000);
    QVERIFY(!QFile::exists(run.configPath()));
    QCOMPARE(run.process.readAllStandardOutput(), QByteArray());
    QVERIFY2(!run.errors().contains("tarnview"), run.errors().constData());
}

void TarnviewTest::oneLogFileIsOpenedAndRecorded()
{
    Run run;
    const QString log = run.writeLog(QStringLiteral("a.log"));
    run.start({log});
    QTRY_VERIFY_WITH_TIMEOUT(run.errors().contains(windowShown), 30000);
    // The recent list holds exactly the one absolute path; with no -f and no remembered format, no
    // format is recorded for it.
    QCOMPARE(run.config().value(QStringLiteral("recentLogFiles")).toArray(), QJsonArray({log}));
    QVERIFY(run.config().value(QStringLiteral("logFormatForFile")).toObject().isEmpty());
}

void TarnviewTest::relativePathIsRecordedAbsolute_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("file name") << QStringLiteral("a.log");
    // Dot segments must be resolved: the path recorded is the one writeLog() returned.
    QTest::newRow("with dot and dot-dot") << QStringLiteral("./logs/../a.log");
}

// Recent files and the format remembered per file must name the same file when the program
// starts from another folder.
void TarnviewTest::relativePathIsRecordedAbsolute()
{
    QFETCH(QString, argument);
    Run run;
    // The folder must exist for './logs/../a.log' to lead to the log at all.
    QVERIFY(QDir(run.home.path()).mkdir(QStringLiteral("logs")));
    run.addFormat(QStringLiteral("alpha"));
    const QString log = run.writeLog(QStringLiteral("a.log"));
    // A format is given so that the format remembered per file can be checked under the absolute
    // path as well.
    run.start({QStringLiteral("-f"), QStringLiteral("alpha"), argument});
    QTRY_VERIFY_WITH_TIMEOUT(run.errors().contains(windowShown), 30000);
    QCOMPARE(run.config().value(QStringLiteral("recentLogFiles")).toArray(), QJsonArray({log}));
    QCOMPARE(run.config().value(QStringLiteral("logFormatForFile")).toObject(),
             QJsonObject({{log, QStringLiteral("alpha")}}));
    // The file is read: its lines are followed from the start.
    QTRY_COMPARE_WITH_TIMEOUT(readOffset(run.process.processId(), log), QFileInfo(log).size(),
                              30000);
}

void TarnviewTest::emptyPathOpensNothing()
{
    Run run;
    // An empty argument names no file: the window opens, nothing is recorded and the program keeps
    // running.
    run.start({QString()});
    QTRY_VERIFY_WITH_TIMEOUT(run.errors().contains(windowShown), 30000);
    QVERIFY(!QFile::exists(run.configPath()));
    QCOMPARE(run.process.state(), QProcess::Running);
}

void TarnviewTest::standardInputIsReadAndNeverRecorded()
{
    Run run;
    run.addFormat(QStringLiteral("alpha"));
    // The '-' argument names standard input; the lines are written once the process has started,
    // into its open input.
    run.start({QStringLiteral("-f"), QStringLiteral("alpha"), QStringLiteral("-")});
    QVERIFY(run.process.waitForStarted());
    run.process.write("first line\nsecond line\n");
    QTRY_VERIFY_WITH_TIMEOUT(run.errors().contains(windowShown), 30000);
    // Neither a recent file nor a format for "-": the settings file is not even written.
    QVERIFY(!QFile::exists(run.configPath()));
    // No file named '-' appears in the working directory, so the argument was not taken as a path
    // to create.
    QVERIFY(!QFile::exists(run.home.filePath(QStringLiteral("-"))));
    QCOMPARE(run.process.state(), QProcess::Running);
}

void TarnviewTest::formatOptionAppliesToAFileWithoutRememberedFormat()
{
    Run run;
    run.addFormat(QStringLiteral("alpha"));
    run.addFormat(QStringLiteral("beta"));
    const QString log = run.writeLog(QStringLiteral("a.log"));
    // The short form of --format, for a file with no format in the settings.
    run.start({QStringLiteral("-f"), QStringLiteral("beta"), log});
    QTRY_VERIFY_WITH_TIMEOUT(run.errors().contains(windowShown), 30000);
    QCOMPARE(run.config().value(QStringLiteral("logFormatForFile")).toObject(),
             QJsonObject({{log, QStringLiteral("beta")}}));
}

void TarnviewTest::formatOptionWinsOverTheRememberedFormat()
{
    Run run;
    run.addFormat(QStringLiteral("alpha"));
    run.addFormat(QStringLiteral("beta"));
    const QString log = run.writeLog(QStringLiteral("a.log"));
    // The settings already name alpha for this log before the program starts.
    run.rememberFormat(log, QStringLiteral("alpha"));
    run.start({QStringLiteral("--format"), QStringLiteral("beta"), log});
    QTRY_VERIFY_WITH_TIMEOUT(run.errors().contains(windowShown), 30000);
    // The format given on the command line is the user's choice for the file: it is used, and
    // remembered in place of the other one.
    QCOMPARE(run.config().value(QStringLiteral("recentLogFiles")).toArray(), QJsonArray({log}));
    QCOMPARE(run.config().value(QStringLiteral("logFormatForFile")).toObject(),
             QJsonObject({{log, QStringLiteral("beta")}}));
}

void TarnviewTest::aLogGetsTheBuiltInFormatThatFits_data()
{
    QTest::addColumn<bool>("standardInput");
    QTest::newRow("a file") << false;
    QTest::newRow("standard input") << true;
}

// As a new user starts it: no format of their own, none chosen. The formats that ship with the
// program are there, and the one that fits the log is used, without being remembered.
void TarnviewTest::aLogGetsTheBuiltInFormatThatFits()
{
    QFETCH(bool, standardInput);
    Run run;
    // The same bytes go to a file or to standard input; the program picks a fitting built-in
    // format from these first lines.
    const QByteArray lines = "2025-06-24 14:36:25 startup archives unpack\n"
                             "2025-06-24 14:36:25 upgrade libsystemd0:amd64 252.36-1~deb12u1 "
                             "252.38-1~deb12u1\n"
                             "2025-06-24 14:36:25 status half-configured libsystemd0:amd64 "
                             "252.36-1~deb12u1\n";
    const QString log = run.home.filePath(QStringLiteral("dpkg.log"));
    QVERIFY(TestSupport::writeFile(log, lines));
    run.start({standardInput ? QStringLiteral("-") : log});
    if (standardInput) {
        QVERIFY(run.process.waitForStarted());
        run.process.write(lines);
    }
    // The program's message for the chosen format: for standard input the name is '-', for a file
    // its path in the system's file name encoding.
    const QByteArray found = "Using the log format that fits the first lines of \"" +
                             (standardInput ? QByteArray("-") : QFile::encodeName(log)) +
                             "\" : \"dpkg\"";
    QTRY_VERIFY_WITH_TIMEOUT(run.errors().contains(found), 30000);
    // No user formats folder is created, so the format used came with the program.
    QVERIFY(!QFileInfo::exists(run.formatsDir()));
    // The fitting format is used but not remembered: the settings have no per-file formats key at
    // all.
    QVERIFY(!run.config().contains(QStringLiteral("logFormatForFile")));
    QCOMPARE(run.process.state(), QProcess::Running);
}

void TarnviewTest::unknownFormatIsReportedAndTheFileStillOpens()
{
    Run run;
    const QString log = run.writeLog(QStringLiteral("a.log"));
    run.start({QStringLiteral("-f"), QStringLiteral("nope"), log});
    QTRY_VERIFY_WITH_TIMEOUT(run.errors().contains(windowShown), 30000);
    QVERIFY(run.errors().contains("No log format named \"nope\""));
    QCOMPARE(run.config().value(QStringLiteral("recentLogFiles")).toArray(), QJsonArray({log}));
}

void TarnviewTest::badInputIsShownAndTheProgramGoesOn_data()
{
    // The rows come from the shared test support, which also makes the input for each kind.
    TestSupport::addUnusualInputRows();
}

// The program reads what it can of the path, or logs why it cannot, and goes on: once it has
// read the file (and so has painted it), it still notices the file being deleted.
void TarnviewTest::badInputIsShownAndTheProgramGoesOn()
{
    QFETCH(QString, kind);
    Run run;
    const QString path = run.home.filePath(QStringLiteral("input"));
    // Gives the warning the program is expected to log for this input; an empty warning means the
    // program should read the input instead, and no value fails the row.
    const std::optional<QString> warning =
        TestSupport::makeUnusualInput(kind, path, QStringLiteral(TARNVIEW_BINARY));
    QVERIFY(warning);
    const QByteArray expectedError = warning->toUtf8();

    // The path is passed as it is, though for some kinds it is not a regular file, or is not there
    // yet.
    run.start({path});
    QTRY_VERIFY_WITH_TIMEOUT(run.errors().contains(windowShown), 30000);
    // For this kind nothing is at the path when the program starts; the file is made only after
    // the window shows, and the program must notice its creation.
    if (kind == QLatin1String("later")) {
        QVERIFY(!QFileInfo::exists(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 13 bytes: 'first' with its newline is 6, and 'second' with its newline is 7.
        QCOMPARE(file.write("first\nsecond\n"), qint64(13));
        file.close();
        QTRY_VERIFY_WITH_TIMEOUT(run.errors().contains(quoted(path) + " has been created"), 30000);
    }
    if (expectedError.isEmpty()) {
        const qint64 size = QFileInfo(path).size();
        // The program must read the input to its end; the long wait allows for inputs that take
        // time to read.
        QTRY_COMPARE_WITH_TIMEOUT(readOffset(run.process.processId(), path), size, 120000);
    } else {
        QTRY_VERIFY2_WITH_TIMEOUT(run.errors().contains(expectedError), run.errors().constData(),
                                  30000);
    }

    // A folder needs removeRecursively(), since QFile::remove() does not remove folders.
    if (QFileInfo(path).isDir()) {
        QVERIFY(QDir(path).removeRecursively());
    } else {
        QVERIFY(QFile::remove(path));
    }
    // The deletion must be noticed whether the program read the input or only warned about it, and
    // the program must still be running afterwards.
    QTRY_VERIFY2_WITH_TIMEOUT(run.errors().contains(quoted(path) + " has been deleted"),
                              run.errors().constData(), 120000);
    QCOMPARE(run.process.state(), QProcess::Running);
    // Even an input the program could not read stays in the recent files, under the absolute path
    // it was given.
    QCOMPARE(run.config().value(QStringLiteral("recentLogFiles")).toArray(), QJsonArray({path}));
}

// A core application is enough here: the windows belong to the started program.
QTEST_GUILESS_MAIN(TarnviewTest)
#include "tarnviewtest.moc"
