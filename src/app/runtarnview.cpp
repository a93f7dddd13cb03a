// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/runtarnview.h"

#include "app/applicationidentity.h"
#include "app/loadtranslations.h"
#include "formats/logformatstore.h"
#include "gui/mainwindow.h"
#include "lines/cachefile.h"
#include "settings/config.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>

// Q_INIT_RESOURCE must be used outside of any namespace.
static void registerResources()
{
    Q_INIT_RESOURCE(tarnview);
}

namespace
{
// The command line the program understands; its texts are translated once a translator is in.
struct CommandLine
{
    QCommandLineParser parser;
    const QCommandLineOption formatOption{
        {QStringLiteral("f"), QStringLiteral("format")},
        QCoreApplication::translate("main", "Log format definition."),
        QCoreApplication::translate("main", "log_format_name")};
    const QCommandLineOption rotatedOption{
        {QStringLiteral("r"), QStringLiteral("with-rotated")},
        QCoreApplication::translate(
            "main", "Open the log file with its rotated files (FILE.1, FILE.2.gz, …) as one log.")};

    CommandLine()
    {
        parser.setApplicationDescription(QCoreApplication::translate("main", "Log viewer"));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addPositionalArgument(QStringLiteral("log_file"),
                                     QCoreApplication::translate("main", "Log file."), QString());
        parser.addOption(formatOption);
        parser.addOption(rotatedOption);
    }
};

// --help and --version are answered before any window system is needed, so that they work over
// ssh and in scripts. A core application is enough for the texts and their translation; it is
// gone before the GUI application is made. The GUI application's own options are single-dash
// words (-platform, -reverse, -stylesheet) that would read here as runs of one-letter options,
// among them -h and -v: they are left out, for the GUI application to take and the full parse to
// judge.
void answerHelpAndVersion(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setApplicationNameAndVersion();
    loadTranslations(&app);
    QStringList arguments;
    const QStringList all = QCoreApplication::arguments();
    for (const QString &argument : all) {
        if (argument == QLatin1String("--")) {
            break;
        }
        const bool singleDashWord = argument.size() > 2 && argument.startsWith(QLatin1Char('-')) &&
                                    argument.at(1) != QLatin1Char('-');
        if (!singleDashWord) {
            arguments.append(argument);
        }
    }
    CommandLine commandLine;
    commandLine.parser.parse(arguments);
    if (commandLine.parser.isSet(QStringLiteral("help"))) {
        commandLine.parser.showHelp();
    }
    if (commandLine.parser.isSet(QStringLiteral("version"))) {
        commandLine.parser.showVersion();
    }
}
} // namespace

int runTarnview(int argc, char **argv)
{
    answerHelpAndVersion(argc, argv);

    QApplication app(argc, argv);
    registerResources();

    setApplicationIdentity();

    // Before the command line is built, so that its texts are translated.
    loadTranslations(&app);

    CommandLine commandLine;
    QCommandLineParser &parser = commandLine.parser;
    const QCommandLineOption &formatOption = commandLine.formatOption;
    const QCommandLineOption &rotatedOption = commandLine.rotatedOption;
    parser.process(app);

    // Temporary files that a crash of an earlier run left behind.
    CacheFile::removeLeftovers();

    const QString settingsDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (!QDir(settingsDir).mkpath(QStringLiteral("."))) {
        qWarning() << "Could not create dir" << settingsDir;
    }
    Config config(settingsDir + QStringLiteral("/config.json"));
    // The user's formats, then those that ship with the program.
    LogFormatStore store(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                             QStringLiteral("/logformats"),
                         QStringLiteral(":/logformats"));
    MainWindow window(&config, &store);

    // Chosen before the file is opened, the format wins over the one remembered for the file and
    // over the one the file's lines would suggest.
    LogFormat *chosenFormat =
        parser.isSet(formatOption) ? store.byName(parser.value(formatOption)) : nullptr;
    if (chosenFormat) {
        window.setLogFormat(chosenFormat);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() == 1) {
        const QString &path = positional.constFirst();
        // The path is recorded (recent files, the format used with it), so it has to name the
        // same file when the program starts from another folder. "-" is standard input; an
        // empty argument names nothing.
        if (path == QLatin1String("-")) {
            window.loadLog(path);
        } else if (!path.isEmpty() && parser.isSet(rotatedOption)) {
            window.loadLogWithRotated(QFileInfo(path).absoluteFilePath());
        } else if (!path.isEmpty()) {
            window.loadLog(QFileInfo(path).absoluteFilePath());
        }
    }
    if (parser.isSet(formatOption) && !chosenFormat) {
        window.reportUnknownLogFormat(parser.value(formatOption));
    }

    window.show();
    return QApplication::exec();
}
