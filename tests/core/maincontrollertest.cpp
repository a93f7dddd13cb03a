// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/maincontroller.h"
#include "core/filterproxymodel.h"
#include "core/formatdetector.h"
#include "core/logmodel.h"
#include "core/searcher.h"
#include "formats/filter.h"
#include "formats/highlight.h"
#include "formats/logformat.h"
#include "formats/logformatstore.h"
#include "settings/config.h"

#include "formatsamples.h"
#include "testsupport.h"

#include <QAbstractItemModelTester>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

namespace
{

// A condition's criteria in double quotes, a double quote in it doubled.
QString quoted(QString criteria)
{
    criteria.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + criteria + QLatin1Char('"');
}

// Every signal of a controller, in the order it was emitted, with its argument.
class SignalLog : public QObject
{
public:
    explicit SignalLog(MainController *controller)
    {
        connect(controller, &MainController::logFormatChanged, this, [this](LogFormat *format) {
            entries.append(QStringLiteral("format:") + format->name());
        });
        connect(controller, &MainController::currentRowChanged, this,
                [this](std::optional<int> row) {
                    entries.append(QStringLiteral("row:") +
                                   (row ? QString::number(*row) : QStringLiteral("none")));
                });
        connect(controller, &MainController::currentHighlightChanged, this,
                [this](Highlight *highlight) {
                    entries.append(highlight ? QStringLiteral("highlight")
                                             : QStringLiteral("highlight:none"));
                });
    }

    QStringList take() { return std::exchange(entries, {}); }

    QStringList entries;
};

} // namespace

class MainControllerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithTheDefaultFormat();
    void recentFiles();
    void recentFilesKeepTen();
    void rememberedFormats();
    void recordedFormatTheStoreLacks();
    void switchingTheFormat();
    void standardInputIsNeverRecorded();
    void formatIsFoundFromTheLogsLines();
    void crLfLineEndsAreNoPartOfTheText_data();
    void crLfLineEndsAreNoPartOfTheText();
    void loneCarriageReturnStaysVisible();
    void compressedLogsAndRotatedSets();
    void damagedCompressedLogIsTold();
    void choicesWinOverTheFormatFound();
    void emptyLogGetsItsFormatWhenLinesCome();
    void currentRow();
    void currentHighlight();
    void removedHighlightIsDropped();
    void followsTheLogThroughItsChanges();
    void readProgressOfALongRead();
    void search();
    void searchFromNoCurrentRow();
    void searchDoesNothingWithoutLogOrCondition();
    void searchFromAStaleRow();
    void searchAnEmptyLog();
    void changesStopTheSearchRunning();

private:
    QString writeLog(const QString &name, const QStringList &lines);
    LogFormat *addFormat(const QString &name);
    void waitForRows(int rows);
    // Starts a search and waits for its answer; NoMatch with no row when none came.
    SearchResponse searchWith(const std::function<void()> &start);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Config> m_config;
    std::unique_ptr<LogFormatStore> m_store;
    std::unique_ptr<MainController> m_controller;
};

void MainControllerTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Q_INIT_RESOURCE(tarnview);
}

void MainControllerTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_config = std::make_unique<Config>(m_dir->filePath(QStringLiteral("config.json")));
    m_store = std::make_unique<LogFormatStore>(m_dir->filePath(QStringLiteral("logformats")));
    m_controller = std::make_unique<MainController>(m_config.get(), m_store.get());
}

void MainControllerTest::cleanup()
{
    m_controller.reset();
    m_store.reset();
    m_config.reset();
    m_dir.reset();
}

QString MainControllerTest::writeLog(const QString &name, const QStringList &lines)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qFatal("Cannot write the test log");
    }
    for (const QString &line : lines) {
        file.write(line.toUtf8() + '\n');
    }
    return path;
}

LogFormat *MainControllerTest::addFormat(const QString &name)
{
    if (m_store->addLogFormat(name)) {
        qFatal("Cannot add a test format");
    }
    return m_store->byName(name);
}

void MainControllerTest::waitForRows(int rows)
{
    QTRY_COMPARE(m_controller->logModel()->rowCount(), rows);
}

SearchResponse MainControllerTest::searchWith(const std::function<void()> &start)
{
    QSignalSpy finished(m_controller->searcher(), &Searcher::finished);
    start();
    if (finished.isEmpty() && !finished.wait()) {
        return SearchResponse{SearchResponse::NoMatch, {}};
    }
    return finished.at(0).at(0).value<SearchResponse>();
}

void MainControllerTest::startsWithTheDefaultFormat()
{
    LogFormat *format = m_controller->logFormat();
    QVERIFY(format);
    QVERIFY(format->name().isEmpty());
    QCOMPARE(format->parserPattern(), QStringLiteral("(?<line>.*)"));
    QVERIFY(!m_controller->filterProxyModel());
    QVERIFY(!m_controller->logModel());
    QVERIFY(m_controller->logPath().isEmpty());
    QVERIFY(!m_controller->isStdin());
    QVERIFY(!m_controller->currentRow());
    QVERIFY(!m_controller->currentHighlight());
    QCOMPARE(m_controller->config(), m_config.get());
    QCOMPARE(m_controller->logFormatStore(), m_store.get());
    QVERIFY(m_controller->searcher());
    QVERIFY(m_controller->lineAt(RecordRow(0)).isNull());
}

void MainControllerTest::recentFiles()
{
    const QString a = writeLog(QStringLiteral("a.log"), {QStringLiteral("a")});
    const QString b = writeLog(QStringLiteral("b.log"), {QStringLiteral("b")});
    SignalLog log(m_controller.get());

    m_controller->loadLog(a);
    QCOMPARE(m_controller->logPath(), a);
    QVERIFY(m_controller->filterProxyModel());
    QPointer<FilterProxyModel> firstProxy = m_controller->filterProxyModel();
    m_controller->loadLog(b);
    m_controller->loadLog(a);
    QCOMPARE(m_config->recentLogFiles(), (QStringList{a, b}));
    // The default format has no name and is never recorded.
    QVERIFY(m_config->logFormatForFile(a).isEmpty());
    QVERIFY(log.entries.isEmpty());
    // Each log gets a chain of its own; the previous one is gone.
    QVERIFY(!firstProxy);
    QCOMPARE(m_controller->filterProxyModel()->sourceModel(), m_controller->logModel());

    // The list is in the file, not only in memory.
    Config reread(m_dir->filePath(QStringLiteral("config.json")));
    QCOMPARE(reread.recentLogFiles(), (QStringList{a, b}));

    // Paths are compared exactly: another spelling is another entry.
    const QString dotted = m_dir->path() + QStringLiteral("/./a.log");
    m_controller->loadLog(dotted);
    QCOMPARE(m_config->recentLogFiles(), (QStringList{dotted, a, b}));
}

void MainControllerTest::recentFilesKeepTen()
{
    QStringList paths;
    for (int i = 0; i < 11; ++i) {
        paths.prepend(m_dir->filePath(QStringLiteral("log%1.txt").arg(i)));
        m_controller->loadLog(paths.first());
    }
    QCOMPARE(m_config->recentLogFiles(), paths.mid(0, 10));

    // Opening an entry again moves it to the front without dropping anything.
    m_controller->loadLog(paths.at(5));
    QStringList expected = paths.mid(0, 10);
    expected.move(5, 0);
    QCOMPARE(m_config->recentLogFiles(), expected);
}

void MainControllerTest::rememberedFormats()
{
    LogFormat *web = addFormat(QStringLiteral("web"));
    LogFormat *app = addFormat(QStringLiteral("app"));
    const QString first = writeLog(QStringLiteral("first.log"), {QStringLiteral("x")});
    const QString second = writeLog(QStringLiteral("second.log"), {QStringLiteral("y")});
    SignalLog log(m_controller.get());

    m_controller->loadLog(first);
    m_controller->setLogFormat(web);
    QCOMPARE(log.take(), QStringList{QStringLiteral("format:web")});
    QCOMPARE(m_config->logFormatForFile(first), QStringLiteral("web"));
    QCOMPARE(m_controller->logModel()->logFormat(), web);
    QCOMPARE(m_controller->filterProxyModel()->logFormat(), web);

    // A file with nothing recorded opens with the default format, not the one the last file
    // had; no stored format fits its lines (one column fits any), and nothing is recorded.
    m_controller->loadLog(second);
    QCOMPARE(log.take(), QStringList{QStringLiteral("format:")});
    QVERIFY(m_controller->logFormat()->name().isEmpty());
    QTRY_VERIFY(!m_controller->isDetectingLogFormat());
    QVERIFY(m_controller->logFormat()->name().isEmpty());
    QVERIFY(m_config->logFormatForFile(second).isEmpty());

    m_controller->setLogFormat(app);
    Highlight *highlight = app->addHighlight();
    m_controller->setCurrentHighlight(highlight);
    log.take();

    // The recorded format becomes current: one format change, then the highlight is cleared.
    m_controller->loadLog(first);
    QCOMPARE(log.take(),
             (QStringList{QStringLiteral("format:web"), QStringLiteral("highlight:none")}));
    QCOMPARE(m_controller->logFormat(), web);
    QCOMPARE(m_controller->logModel()->logFormat(), web);
    QCOMPARE(m_controller->filterProxyModel()->logFormat(), web);
    QCOMPARE(m_config->logFormatForFile(second), QStringLiteral("app"));

    // Already current: nothing to announce.
    m_controller->loadLog(first);
    QVERIFY(log.take().isEmpty());

    // The records are in the file.
    Config reread(m_dir->filePath(QStringLiteral("config.json")));
    QCOMPARE(reread.logFormatForFile(first), QStringLiteral("web"));
    QCOMPARE(reread.logFormatForFile(second), QStringLiteral("app"));
}

void MainControllerTest::recordedFormatTheStoreLacks()
{
    LogFormat *web = addFormat(QStringLiteral("web"));
    const QString path = writeLog(QStringLiteral("a.log"), {QStringLiteral("a")});
    m_config->setLogFormatForFile(path, QStringLiteral("gone"));
    SignalLog log(m_controller.get());

    QTest::ignoreMessage(QtWarningMsg, "No log format named \"gone\"");
    m_controller->loadLog(path);
    QVERIFY(log.take().isEmpty());
    QVERIFY(m_controller->logFormat()->name().isEmpty());
    QVERIFY(m_controller->filterProxyModel());
    QCOMPARE(m_config->logFormatForFile(path), QStringLiteral("gone"));
    waitForRows(1);

    // The next choice replaces the stale record.
    m_controller->setLogFormat(web);
    QCOMPARE(m_config->logFormatForFile(path), QStringLiteral("web"));
}

void MainControllerTest::switchingTheFormat()
{
    LogFormat *web = addFormat(QStringLiteral("web"));
    LogFormat *defaultFormat = m_controller->logFormat();
    SignalLog log(m_controller.get());

    // No log open: announced, nothing recorded.
    m_controller->setLogFormat(web);
    QCOMPARE(log.take(), QStringList{QStringLiteral("format:web")});
    QVERIFY(m_config->recentLogFiles().isEmpty());

    m_controller->setLogFormat(web);
    m_controller->setLogFormat(nullptr);
    QVERIFY(log.take().isEmpty());
    QCOMPARE(m_controller->logFormat(), web);

    const QString path = writeLog(QStringLiteral("a.log"), {QStringLiteral("a")});
    m_controller->loadLog(path);
    QCOMPARE(m_config->logFormatForFile(path), QStringLiteral("web"));

    // Back to the default format: the unnamed format is not recorded, the old record stays.
    m_controller->setLogFormat(defaultFormat);
    QCOMPARE(log.take(), QStringList{QStringLiteral("format:")});
    QCOMPARE(m_config->logFormatForFile(path), QStringLiteral("web"));
}

void MainControllerTest::standardInputIsNeverRecorded()
{
    LogFormat *web = addFormat(QStringLiteral("web"));
    const QString path = writeLog(QStringLiteral("a.log"), {QStringLiteral("a")});
    m_controller->loadLog(path);
    const QByteArray before = [this] {
        QFile file(m_dir->filePath(QStringLiteral("config.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    m_controller->loadLog(QStringLiteral("-"));
    QVERIFY(m_controller->isStdin());
    QCOMPARE(m_controller->logPath(), QStringLiteral("-"));
    QVERIFY(m_controller->filterProxyModel());
    m_controller->setLogFormat(web);
    QCOMPARE(m_controller->logModel()->logFormat(), web);

    QFile file(m_dir->filePath(QStringLiteral("config.json")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(m_config->recentLogFiles(), QStringList{path});
    QVERIFY(m_config->logFormatForFile(QStringLiteral("-")).isEmpty());
}

// The stored format that fits the first lines of a log with nothing recorded becomes current,
// without being recorded: the next time it is found again.
void MainControllerTest::formatIsFoundFromTheLogsLines()
{
    LogFormat *web = addFormat(QStringLiteral("web"));
    LogFormat *app = addFormat(QStringLiteral("app"));
    app->setParserPattern(
        QStringLiteral("^(?<time>\\d\\d:\\d\\d) (?<level>[A-Z]+) (?<message>.*)$"));
    const QString path = writeLog(QStringLiteral("app.log"), {QStringLiteral("09:00 INFO started"),
                                                              QStringLiteral("09:01 WARN slow"),
                                                              QStringLiteral("  continued")});
    // The log opened before had another format.
    m_controller->setLogFormat(web);
    m_controller->loadLog(writeLog(QStringLiteral("web.log"), {QStringLiteral("GET /")}));
    SignalLog log(m_controller.get());

    m_controller->loadLog(path);
    QVERIFY(m_controller->isDetectingLogFormat());
    QTRY_COMPARE(m_controller->logFormat(), app);
    QVERIFY(!m_controller->isDetectingLogFormat());
    QCOMPARE(log.take(), (QStringList{QStringLiteral("format:"), QStringLiteral("format:app")}));
    QCOMPARE(m_controller->logModel()->logFormat(), app);
    QCOMPARE(m_controller->filterProxyModel()->logFormat(), app);
    waitForRows(3);
    QVERIFY(m_config->logFormatForFile(path).isEmpty());

    m_controller->loadLog(path);
    QTRY_COMPARE(m_controller->logFormat(), app);
    QCOMPARE(log.take(), (QStringList{QStringLiteral("format:"), QStringLiteral("format:app")}));
    QVERIFY(m_config->logFormatForFile(path).isEmpty());
}

void MainControllerTest::crLfLineEndsAreNoPartOfTheText_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("lineEnd");
    for (const char *format : {"syslog", "dpkg", "access-combined", "nginx-error"}) {
        QTest::addRow("%s, LF", format) << QString::fromLatin1(format) << QByteArray("\n");
        QTest::addRow("%s, CR LF", format) << QString::fromLatin1(format) << QByteArray("\r\n");
    }
}

// A log whose lines end in CR LF is found to be of its format, parsed, filtered, searched and
// shown as the same log with newlines alone; only Copy gives the carriage return of each line.
void MainControllerTest::crLfLineEndsAreNoPartOfTheText()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, lineEnd);
    m_controller.reset();
    m_store = std::make_unique<LogFormatStore>(m_dir->filePath(QStringLiteral("logformats")),
                                               QStringLiteral(":/logformats"));
    m_controller = std::make_unique<MainController>(m_config.get(), m_store.get());
    std::vector<FormatSamples::Sample> samples;
    for (const FormatSamples::Sample &sample : FormatSamples::samples()) {
        if (sample.format == format) {
            samples.push_back(sample);
        }
    }
    QVERIFY(samples.size() > 1);
    const int lineCount = 40;
    QByteArray content;
    for (int row = 0; row < lineCount; ++row) {
        content += samples[size_t(row) % samples.size()].line.toUtf8() + lineEnd;
    }
    const QString path = m_dir->filePath(QStringLiteral("crlf.log"));
    QVERIFY(TestSupport::writeFile(path, content));

    m_controller->loadLog(path);
    QTRY_COMPARE(m_controller->logFormat()->name(), format);
    waitForRows(lineCount);
    const LogModel *model = m_controller->logModel();
    for (int row = 0; row < lineCount; ++row) {
        const FormatSamples::Sample &sample = samples[size_t(row) % samples.size()];
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            cells.append(model->index(row, column).data().toString());
        }
        QCOMPARE(cells, sample.columns);
        QCOMPARE(m_controller->lineAt(RecordRow(row)).toString(), sample.line);
        QCOMPARE(m_controller->lineAsLoggedAt(RecordRow(row)),
                 sample.line + (lineEnd.startsWith('\r') ? QStringLiteral("\r") : QString()));
    }

    // Conditions on the last column, which ends where the line does, match whole cells: tried
    // with the first line whose last cell has text.
    LogFormat *logFormat = m_controller->logFormat();
    const QString lastColumn = logFormat->parser().namedCaptureGroups().constLast();
    const auto lastOf = [&samples](int row) {
        return samples[size_t(row) % samples.size()].columns.constLast();
    };
    int first = 0;
    while (lastOf(first).isEmpty()) {
        ++first;
    }
    QVERIFY(first < int(samples.size()));
    const QString lastText = lastOf(first);
    int sameLast = 0;
    int nextSameLast = -1;
    for (int row = 0; row < lineCount; ++row) {
        if (lastOf(row) == lastText) {
            ++sameLast;
            if (row > first && nextSameLast < 0) {
                nextSameLast = row;
            }
        }
    }
    logFormat->setFilterMode(ShowMatchingLines);
    logFormat->addFilter()->setConditionText(lastColumn + QStringLiteral(" = ") + quoted(lastText));
    QTRY_COMPARE(m_controller->filterProxyModel()->rowCount(), sameLast);
    logFormat->removeFilter(0);
    logFormat->setFilterMode(HideMatchingLines);
    QTRY_COMPARE(m_controller->filterProxyModel()->rowCount(), lineCount);

    // A highlight's search (the whole last cell) and the quick find (a pattern anchored at the
    // line's end) land on the next line with that end.
    Highlight *highlight = logFormat->addHighlight();
    highlight->setConditionText(
        lastColumn + QStringLiteral(" ~ ") +
        quoted(QLatin1Char('^') + QRegularExpression::escape(lastText) + QLatin1Char('$')));
    QVERIFY(highlight->condition());
    m_controller->setCurrentHighlight(highlight);
    m_controller->setCurrentRow(first);
    QCOMPARE(searchWith([this] { m_controller->startSearch(SearchDirection::Down); }),
             (SearchResponse{SearchResponse::Match, nextSameLast}));
    m_controller->setCurrentRow(first);
    const QString lineEndPattern =
        QRegularExpression::escape(samples[size_t(first)].line) + QLatin1Char('$');
    QCOMPARE(searchWith([&] {
                 m_controller->startFind(lineEndPattern, true, true, SearchDirection::Down);
             }),
             (SearchResponse{SearchResponse::Match, first + int(samples.size())}));
}

// A carriage return anywhere but right before the newline is text: it is shown, and matched, as
// the table shows it.
void MainControllerTest::loneCarriageReturnStaysVisible()
{
    const QString path = m_dir->filePath(QStringLiteral("cr.log"));
    QVERIFY(TestSupport::writeFile(path, "a\rb\r\nlast\r\r\n"));
    m_controller->loadLog(path);
    waitForRows(2);
    const LogModel *model = m_controller->logModel();
    QCOMPARE(model->index(0, 0).data().toString(), QString::fromUtf16(u"a\x21b5"
                                                                      "b"));
    QCOMPARE(model->index(1, 0).data().toString(), QString::fromUtf16(u"last\x21b5"));
    QCOMPARE(m_controller->lineAsLoggedAt(RecordRow(1)), QStringLiteral("last\r\r"));

    LogFormat *format = m_controller->logFormat();
    format->setFilterMode(ShowMatchingLines);
    format->addFilter()->setConditionText(QString::fromUtf16(u"line = \"last\x21b5\""));
    QTRY_COMPARE(m_controller->filterProxyModel()->rowCount(), 1);
    QCOMPARE(m_controller->filterProxyModel()
                 ->mapToSource(m_controller->filterProxyModel()->index(0, 0))
                 .row(),
             1);
}

// A compressed log is read through its decompressed lines (its format too); a file opened with
// its rotated files is one log, kept in the recent files as a plain path with a set's marker
// beside it, and remembers its format under the file's own path.
void MainControllerTest::compressedLogsAndRotatedSets()
{
    LogFormat *app = addFormat(QStringLiteral("app"));
    app->setParserPattern(
        QStringLiteral("^(?<time>\\d\\d:\\d\\d) (?<level>[A-Z]+) (?<message>.*)$"));
    const QByteArray older = "08:00 INFO oldest\n08:30 WARN older\n";
    const QByteArray newer = "09:00 INFO newer\n";
    const QString path = writeLog(QStringLiteral("app.log"), {QStringLiteral("10:00 ERROR now")});
    QVERIFY(TestSupport::writeFile(path + QStringLiteral(".2.gz"),
                                   TestSupport::compressedWith(QStringLiteral("gzip"), older)));
    QVERIFY(TestSupport::writeFile(path + QStringLiteral(".1"), newer));

    // Compressed, and only recognised by its first bytes: the format is found in its lines.
    const QString compressed = path + QStringLiteral(".2.gz");
    m_controller->loadLog(compressed);
    QVERIFY(!m_controller->isRotatedSet());
    QTRY_COMPARE(m_controller->logFormat(), app);
    waitForRows(2);
    QCOMPARE(m_controller->lineAt(RecordRow(1)).toString(), QStringLiteral("08:30 WARN older"));

    m_controller->loadLogWithRotated(path);
    QVERIFY(m_controller->isRotatedSet());
    QCOMPARE(m_controller->rotatedFileCount(), 2);
    waitForRows(4);
    QCOMPARE(m_controller->lineAt(RecordRow(0)).toString(), QStringLiteral("08:00 INFO oldest"));
    QCOMPARE(m_controller->lineAt(RecordRow(2)).toString(), QStringLiteral("09:00 INFO newer"));
    QCOMPARE(m_controller->lineAt(RecordRow(3)).toString(), QStringLiteral("10:00 ERROR now"));
    QTRY_COMPARE(m_controller->logFormat(), app);
    m_controller->setLogFormat(addFormat(QStringLiteral("other")));
    QCOMPARE(m_config->logFormatForFile(path), QStringLiteral("other"));
    QCOMPARE(m_config->recentLogFiles(), (QStringList{path, compressed}));
    QCOMPARE(m_config->recentRotatedSets(), QStringList{path});

    // Opened by itself, the file is no set any more.
    m_controller->loadLog(path);
    QVERIFY(!m_controller->isRotatedSet());
    QCOMPARE(m_controller->rotatedFileCount(), 0);
    waitForRows(1);
    QCOMPARE(m_config->recentLogFiles(), (QStringList{path, compressed}));
    QCOMPARE(m_config->recentRotatedSets(), QStringList());
    QCOMPARE(m_controller->logFormat()->name(), QStringLiteral("other"));
}

void MainControllerTest::damagedCompressedLogIsTold()
{
    QByteArray text;
    text.reserve(20000 * 12);
    for (int i = 0; i < 20000; ++i)
        text += "line " + QByteArray::number(i) + '\n';
    const QByteArray compressed = TestSupport::compressedWith(QStringLiteral("xz"), text);
    const QString path = m_dir->filePath(QStringLiteral("damaged.xz"));
    QVERIFY(TestSupport::writeFile(path, compressed.left(compressed.size() / 2)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^Compressed data is damaged after line \\d+ in")));
    QSignalSpy warnings(m_controller.get(), &MainController::logWarning);
    m_controller->loadLog(path);
    QTRY_COMPARE(warnings.size(), 1);
    QVERIFY2(warnings.at(0).at(0).toString().startsWith(
                 QStringLiteral("Compressed data is damaged after line ")),
             qPrintable(warnings.at(0).at(0).toString()));
    QVERIFY(warnings.at(0).at(0).toString().endsWith(QStringLiteral(" in \"%1\"").arg(path)));
}

// A format chosen, before the log was opened, while it is opened, or remembered from an earlier
// time, is never replaced by one that fits.
void MainControllerTest::choicesWinOverTheFormatFound()
{
    LogFormat *web = addFormat(QStringLiteral("web"));
    LogFormat *app = addFormat(QStringLiteral("app"));
    app->setParserPattern(QStringLiteral("^(?<level>[A-Z]+) (?<message>.*)$"));
    const QStringList lines{QStringLiteral("INFO started"), QStringLiteral("WARN slow")};
    const QString remembered = writeLog(QStringLiteral("remembered.log"), lines);
    const QString chosenBefore = writeLog(QStringLiteral("before.log"), lines);
    const QString chosenWhile = writeLog(QStringLiteral("while.log"), lines);
    m_config->setLogFormatForFile(remembered, QStringLiteral("web"));

    m_controller->loadLog(remembered);
    QCOMPARE(m_controller->logFormat(), web);
    QVERIFY(!m_controller->isDetectingLogFormat());

    // Chosen while no log is open (the command line's format option): it wins over the format
    // remembered, and is remembered in its place.
    auto controller = std::make_unique<MainController>(m_config.get(), m_store.get());
    controller->setLogFormat(web);
    controller->loadLog(chosenBefore);
    QVERIFY(!controller->isDetectingLogFormat());
    QCOMPARE(controller->logFormat(), web);
    QCOMPARE(m_config->logFormatForFile(chosenBefore), QStringLiteral("web"));
    controller = std::make_unique<MainController>(m_config.get(), m_store.get());
    controller->setLogFormat(app);
    controller->loadLog(remembered);
    QCOMPARE(controller->logFormat(), app);
    QCOMPARE(m_config->logFormatForFile(remembered), QStringLiteral("app"));
    controller.reset();

    // Chosen while the formats are tried, with the format found (app) on its way: the search
    // for one ends there, and what it found is dropped when it arrives.
    m_controller->loadLog(chosenWhile);
    QVERIFY(m_controller->isDetectingLogFormat());
    QVERIFY(TestSupport::waitForWake(*m_controller->formatDetector()));
    m_controller->setLogFormat(web);
    QVERIFY(!m_controller->isDetectingLogFormat());
    QTRY_VERIFY(!TestSupport::isWakePending(*m_controller->formatDetector()));
    QCOMPARE(m_controller->logFormat(), web);
    QCOMPARE(m_config->logFormatForFile(chosenWhile), QStringLiteral("web"));
}

// A log that has no line when it is opened (not even a file yet) is tried again once its first
// lines have come.
void MainControllerTest::emptyLogGetsItsFormatWhenLinesCome()
{
    LogFormat *app = addFormat(QStringLiteral("app"));
    app->setParserPattern(QStringLiteral("^(?<level>[A-Z]+) (?<message>.*)$"));
    const QString path = m_dir->filePath(QStringLiteral("later.log"));
    QSignalSpy detected(m_controller->formatDetector(), &FormatDetector::detected);

    m_controller->loadLog(path);
    QVERIFY(detected.wait());
    QCOMPARE(detected.at(0), (QList<QVariant>{-1, 0}));
    QVERIFY(m_controller->isDetectingLogFormat());
    QVERIFY(m_controller->logFormat()->name().isEmpty());

    writeLog(QStringLiteral("later.log"), {QStringLiteral("INFO started")});
    QTRY_COMPARE(m_controller->logFormat(), app);
    QVERIFY(!m_controller->isDetectingLogFormat());
}

void MainControllerTest::currentRow()
{
    QSignalSpy spy(m_controller.get(), &MainController::currentRowChanged);

    m_controller->setCurrentRow(std::nullopt);
    QCOMPARE(spy.count(), 0);
    m_controller->setCurrentRow(3);
    m_controller->setCurrentRow(3);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<std::optional<int>>(), std::optional<int>(3));
    QCOMPARE(m_controller->currentRow(), std::optional<int>(3));
    m_controller->setCurrentRow(0);
    m_controller->setCurrentRow(std::nullopt);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(2).at(0).value<std::optional<int>>(), std::nullopt);

    // Opening a log leaves the current row to the window.
    m_controller->setCurrentRow(1);
    m_controller->loadLog(writeLog(QStringLiteral("a.log"), {QStringLiteral("a")}));
    QCOMPARE(spy.count(), 4);
    QCOMPARE(m_controller->currentRow(), std::optional<int>(1));
}

void MainControllerTest::currentHighlight()
{
    LogFormat *web = addFormat(QStringLiteral("web"));
    LogFormat *defaultFormat = m_controller->logFormat();
    Highlight *first = defaultFormat->addHighlight();
    Highlight *second = defaultFormat->addHighlight();
    QSignalSpy spy(m_controller.get(), &MainController::currentHighlightChanged);

    m_controller->setCurrentHighlight(nullptr);
    QCOMPARE(spy.count(), 0);
    m_controller->setCurrentHighlight(first);
    m_controller->setCurrentHighlight(first);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<Highlight *>(), first);
    m_controller->setCurrentHighlight(second);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(m_controller->currentHighlight(), second);

    // A change of format clears it, once.
    SignalLog log(m_controller.get());
    m_controller->setLogFormat(web);
    QCOMPARE(log.take(),
             (QStringList{QStringLiteral("format:web"), QStringLiteral("highlight:none")}));
    QVERIFY(!m_controller->currentHighlight());
    m_controller->setLogFormat(defaultFormat);
    QCOMPARE(log.take(), QStringList{QStringLiteral("format:")});
}

void MainControllerTest::removedHighlightIsDropped()
{
    LogFormat *format = m_controller->logFormat();
    format->addHighlight();
    Highlight *second = format->addHighlight();
    second->setConditionText(QStringLiteral("line contains a"));
    m_controller->loadLog(writeLog(QStringLiteral("a.log"), {QStringLiteral("a")}));
    waitForRows(1);
    m_controller->setCurrentHighlight(second);
    QSignalSpy highlights(m_controller.get(), &MainController::currentHighlightChanged);
    QSignalSpy searches(m_controller->searcher(), &Searcher::finished);

    // Another highlight goes: the current one stays.
    format->removeHighlight(0);
    QCOMPARE(highlights.count(), 0);
    QCOMPARE(m_controller->currentHighlight(), second);

    // The current one goes: it is dropped at once and never used again.
    format->removeHighlight(0);
    QCOMPARE(highlights.count(), 1);
    QCOMPARE(highlights.at(0).at(0).value<Highlight *>(), nullptr);
    QVERIFY(!m_controller->currentHighlight());
    m_controller->startSearch(SearchDirection::Down);
    QVERIFY(!m_controller->searcher()->isSearching());
    QCOMPARE(searches.count(), 0);

    // The panel may already have chosen another one when the signal reaches the controller.
    LogFormat *web = addFormat(QStringLiteral("web"));
    Highlight *third = web->addHighlight();
    Highlight *fourth = web->addHighlight();
    QObject panel;
    connect(web, &LogFormat::highlightRemoved, &panel,
            [this, fourth] { m_controller->setCurrentHighlight(fourth); });
    m_controller->setLogFormat(web);
    m_controller->setCurrentHighlight(third);
    highlights.clear();
    web->removeHighlight(0);
    QCOMPARE(highlights.count(), 1);
    QCOMPARE(highlights.at(0).at(0).value<Highlight *>(), fourth);
    QCOMPARE(m_controller->currentHighlight(), fourth);

    // A highlight of a format that is not current is never searched for.
    LogFormat other;
    other.setParserPattern(QStringLiteral("(?<line>.*)"));
    Highlight *foreign = other.addHighlight();
    foreign->setConditionText(QStringLiteral("line contains a"));
    m_controller->setCurrentHighlight(foreign);
    m_controller->startSearch(SearchDirection::Down);
    QVERIFY(!m_controller->searcher()->isSearching());
    QCOMPARE(searches.count(), 0);
    m_controller->setCurrentHighlight(nullptr);
}

// A long read of the open log tells how far it got and that it ended; opening another log ends
// what was shown of the old one.
void MainControllerTest::readProgressOfALongRead()
{
    const QString path = m_dir->filePath(QStringLiteral("long.log"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray line = QByteArray(99, 'r') + '\n';
        QCOMPARE(file.write(line.repeated(200000)), qint64(line.size()) * 200000);
    }
    const qint64 size = QFileInfo(path).size();
    QSignalSpy progress(m_controller.get(), &MainController::readProgressChanged);
    m_controller->loadLog(path);
    QTRY_VERIFY_WITH_TIMEOUT(
        !progress.isEmpty() && progress.constLast() == QVariantList({size, size}), 30000);
    // Before it: (0, 0) for the log that was replaced, then growing shares of this one.
    QCOMPARE(progress.constFirst(), QVariantList({qint64(0), qint64(0)}));
    for (int i = 1; i < progress.size(); ++i) {
        QCOMPARE(progress.at(i).at(1).toLongLong(), size);
        QVERIFY(progress.at(i).at(0).toLongLong() >= progress.at(i - 1).at(0).toLongLong());
    }
    waitForRows(200000);

    m_controller->loadLog(writeLog(QStringLiteral("short.log"), {QStringLiteral("one")}));
    QCOMPARE(progress.constLast(), QVariantList({qint64(0), qint64(0)}));
    waitForRows(1);
}

void MainControllerTest::followsTheLogThroughItsChanges()
{
    LogFormat *defaultFormat = m_controller->logFormat();
    LogFormat *web = addFormat(QStringLiteral("web"));
    const QString path = writeLog(QStringLiteral("a.log"),
                                  {QStringLiteral("INFO start"), QStringLiteral("DEBUG noise")});
    m_controller->loadLog(path);
    // Only now a format that fits: the log keeps the default format until it is switched.
    web->setParserPattern(QStringLiteral("(?<level>[A-Z]+) (?<msg>.*)"));
    QAbstractItemModelTester modelTester(m_controller->logModel(),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester proxyTester(m_controller->filterProxyModel(),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
    FilterProxyModel *proxy = m_controller->filterProxyModel();

    // The first lines arrive from the event loop.
    QCOMPARE(proxy->rowCount(), 0);
    waitForRows(2);
    QCOMPARE(proxy->rowCount(), 2);
    QCOMPARE(m_controller->lineAt(RecordRow(1)).toString(), QStringLiteral("DEBUG noise"));

    // Growth.
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("WARN hot\nDEBUG more\n");
    }
    waitForRows(4);

    // Switching the format: lines are parsed and filtered by the new one.
    web->addFilter()->setConditionText(QStringLiteral("level = DEBUG"));
    m_controller->setLogFormat(web);
    QCOMPARE(m_controller->logModel()->columnCount(), 2);
    QTRY_COMPARE(proxy->rowCount(), 2);
    QCOMPARE(proxy->index(1, 1).data(), QVariant(QStringLiteral("hot")));

    // Filter edits apply in the background, and start over at once.
    web->setFilterMode(ShowMatchingLines);
    QCOMPARE(proxy->rowCount(), 0);
    QTRY_COMPARE(proxy->rowCount(), 2);
    QCOMPARE(proxy->index(1, 1).data(), QVariant(QStringLiteral("more")));
    web->removeFilter(0);
    QCOMPARE(proxy->rowCount(), 0);
    // With no filter nothing waits for the scan.
    web->setFilterMode(HideMatchingLines);
    QCOMPARE(proxy->rowCount(), 4);

    // Truncation: the log is read again from its start.
    writeLog(QStringLiteral("a.log"), {QStringLiteral("ERROR x")});
    waitForRows(1);
    QCOMPARE(proxy->index(0, 0).data(), QVariant(QStringLiteral("ERROR")));

    // Back to the default format.
    m_controller->setLogFormat(defaultFormat);
    QCOMPARE(m_controller->logModel()->columnCount(), 1);
    QCOMPARE(proxy->index(0, 0).data(), QVariant(QStringLiteral("ERROR x")));
}

void MainControllerTest::search()
{
    LogFormat *format = m_controller->logFormat();
    Highlight *highlight = format->addHighlight();
    highlight->setConditionText(QStringLiteral("line contains hit"));
    // A filter hides row 7: the search passes over it.
    format->addFilter()->setConditionText(QStringLiteral("line = \"hit 7\""));
    QStringList lines;
    for (int row = 0; row < 10; ++row) {
        lines.append(row == 2 || row == 7 || row == 8 ? QStringLiteral("hit %1").arg(row)
                                                      : QStringLiteral("line %1").arg(row));
    }
    m_controller->loadLog(writeLog(QStringLiteral("a.log"), lines));
    waitForRows(10);
    QTRY_COMPARE(m_controller->filterProxyModel()->rowCount(), 9);
    m_controller->setCurrentHighlight(highlight);
    QSignalSpy rows(m_controller.get(), &MainController::currentRowChanged);

    QList<SearchResponse> received;
    QObject context;
    connect(m_controller->searcher(), &Searcher::finished, &context,
            [&received](const SearchResponse &response) { received.append(response); });
    const auto search = [&](std::optional<int> from, SearchDirection direction) {
        m_controller->setCurrentRow(from);
        received.clear();
        rows.clear();
        m_controller->startSearch(direction);
        if (!QTest::qWaitFor([&received] { return !received.isEmpty(); })) {
            return SearchResponse{SearchResponse::NoMatch, -1};
        }
        return received.size() == 1 ? received.first()
                                    : SearchResponse{SearchResponse::NoMatch, -1};
    };

    QCOMPARE(search(5, SearchDirection::Down), (SearchResponse{SearchResponse::Match, 8}));
    QCOMPARE(rows.count(), 1);
    QCOMPARE(m_controller->currentRow(), std::optional<int>(8));
    QCOMPARE(search(8, SearchDirection::Down), (SearchResponse{SearchResponse::HitBottom, 2}));
    QCOMPARE(search(3, SearchDirection::Up), (SearchResponse{SearchResponse::Match, 2}));
    QCOMPARE(search(1, SearchDirection::Up), (SearchResponse{SearchResponse::HitTop, 8}));
    QCOMPARE(m_controller->currentRow(), std::optional<int>(8));
    QVERIFY(!m_controller->searchMatchedOnlyHiddenLines());

    // Only the current row matches: found again after wrapping, and the row does not change.
    highlight->setConditionText(QStringLiteral("line = \"hit 8\""));
    QCOMPARE(search(8, SearchDirection::Down), (SearchResponse{SearchResponse::HitBottom, 8}));
    QCOMPARE(rows.count(), 0);

    // Only a hidden line matches: nothing is found, and the controller says why.
    highlight->setConditionText(QStringLiteral("line = \"hit 7\""));
    QCOMPARE(search(4, SearchDirection::Down), (SearchResponse{SearchResponse::NoMatch, {}}));
    QCOMPARE(rows.count(), 0);
    QVERIFY(m_controller->searchMatchedOnlyHiddenLines());

    // No match: the current row stays.
    highlight->setConditionText(QStringLiteral("line = nothing"));
    QCOMPARE(search(4, SearchDirection::Down), (SearchResponse{SearchResponse::NoMatch, {}}));
    QCOMPARE(rows.count(), 0);
    QCOMPARE(m_controller->currentRow(), std::optional<int>(4));
    QVERIFY(!m_controller->searchMatchedOnlyHiddenLines());

    // Showing only the filters' lines: the search lands on them alone.
    format->setFilterMode(ShowMatchingLines);
    QTRY_COMPARE(m_controller->filterProxyModel()->rowCount(), 1);
    highlight->setConditionText(QStringLiteral("line contains hit"));
    QCOMPARE(search(8, SearchDirection::Up), (SearchResponse{SearchResponse::Match, 7}));
    QCOMPARE(search(7, SearchDirection::Up), (SearchResponse{SearchResponse::HitTop, 7}));
    // With no filter left, no line is shown and none is landed on.
    format->removeFilter(0);
    QCOMPARE(search(0, SearchDirection::Down), (SearchResponse{SearchResponse::NoMatch, {}}));
    QVERIFY(m_controller->searchMatchedOnlyHiddenLines());
}

void MainControllerTest::searchFromNoCurrentRow()
{
    LogFormat *format = m_controller->logFormat();
    Highlight *highlight = format->addHighlight();
    highlight->setConditionText(QStringLiteral("line = hit"));
    m_controller->loadLog(
        writeLog(QStringLiteral("a.log"), {QStringLiteral("hit"), QStringLiteral("miss"),
                                           QStringLiteral("hit"), QStringLiteral("miss")}));
    waitForRows(4);
    m_controller->setCurrentHighlight(highlight);
    QSignalSpy responses(m_controller->searcher(), &Searcher::finished);

    // Down starts at row 1, so row 0 comes last.
    m_controller->startSearch(SearchDirection::Down);
    QTRY_COMPARE(responses.count(), 1);
    QCOMPARE(responses.at(0).at(0).value<SearchResponse>(),
             (SearchResponse{SearchResponse::Match, 2}));

    // Up starts before row 0: it wraps at once and searches from the last row upwards.
    m_controller->setCurrentRow(std::nullopt);
    m_controller->startSearch(SearchDirection::Up);
    QTRY_COMPARE(responses.count(), 2);
    QCOMPARE(responses.at(1).at(0).value<SearchResponse>(),
             (SearchResponse{SearchResponse::HitTop, 2}));

    // Down with only row 0 matching: found last, after wrapping.
    m_controller->setCurrentRow(std::nullopt);
    m_controller->loadLog(
        writeLog(QStringLiteral("b.log"), {QStringLiteral("hit"), QStringLiteral("miss")}));
    waitForRows(2);
    m_controller->startSearch(SearchDirection::Down);
    QTRY_COMPARE(responses.count(), 3);
    QCOMPARE(responses.at(2).at(0).value<SearchResponse>(),
             (SearchResponse{SearchResponse::HitBottom, 0}));
}

void MainControllerTest::searchDoesNothingWithoutLogOrCondition()
{
    LogFormat *format = m_controller->logFormat();
    Highlight *highlight = format->addHighlight();
    highlight->setConditionText(QStringLiteral("line contains a"));
    QSignalSpy responses(m_controller->searcher(), &Searcher::finished);

    // No log.
    m_controller->setCurrentHighlight(highlight);
    m_controller->startSearch(SearchDirection::Down);
    QVERIFY(!m_controller->searcher()->isSearching());
    QCOMPARE(responses.count(), 0);

    m_controller->loadLog(writeLog(QStringLiteral("a.log"), {QStringLiteral("a")}));
    waitForRows(1);

    // No highlight.
    m_controller->setCurrentHighlight(nullptr);
    m_controller->startSearch(SearchDirection::Up);
    QVERIFY(!m_controller->searcher()->isSearching());
    QCOMPARE(responses.count(), 0);

    // A condition that does not parse.
    highlight->setConditionText(QStringLiteral("line contains"));
    m_controller->setCurrentHighlight(highlight);
    m_controller->startSearch(SearchDirection::Down);
    QVERIFY(!m_controller->searcher()->isSearching());
    QCOMPARE(responses.count(), 0);

    // The control: with a valid condition the same search runs.
    highlight->setConditionText(QStringLiteral("line contains a"));
    m_controller->startSearch(SearchDirection::Down);
    QTRY_COMPARE(responses.count(), 1);
}

void MainControllerTest::searchFromAStaleRow()
{
    LogFormat *format = m_controller->logFormat();
    Highlight *highlight = format->addHighlight();
    highlight->setConditionText(QStringLiteral("line contains hit"));
    QStringList lines;
    for (int row = 0; row < 10; ++row) {
        lines.append(QStringLiteral("hit %1").arg(row));
    }
    const QString path = writeLog(QStringLiteral("a.log"), lines);
    m_controller->loadLog(path);
    waitForRows(10);
    m_controller->setCurrentHighlight(highlight);
    m_controller->setCurrentRow(8);
    QVERIFY(!m_controller->lineAt(RecordRow(8)).isNull());

    // The log is cut short; the current row now lies past its end.
    writeLog(QStringLiteral("a.log"),
             {QStringLiteral("hit a"), QStringLiteral("miss"), QStringLiteral("hit c")});
    waitForRows(3);
    QCOMPARE(m_controller->currentRow(), std::optional<int>(8));
    QVERIFY(m_controller->lineAt(RecordRow(8)).isNull());
    QVERIFY(m_controller->lineAt(RecordRow(3)).isNull());
    QVERIFY(m_controller->lineAt(RecordRow(-1)).isNull());
    QCOMPARE(m_controller->lineAt(RecordRow(2)).toString(), QStringLiteral("hit c"));

    QSignalSpy responses(m_controller->searcher(), &Searcher::finished);
    // Down from past the end wraps to the top.
    m_controller->startSearch(SearchDirection::Down);
    QTRY_COMPARE(responses.count(), 1);
    QCOMPARE(responses.at(0).at(0).value<SearchResponse>(),
             (SearchResponse{SearchResponse::HitBottom, 0}));

    // Up from past the end starts at the last row.
    m_controller->setCurrentRow(8);
    m_controller->startSearch(SearchDirection::Up);
    QTRY_COMPARE(responses.count(), 2);
    QCOMPARE(responses.at(1).at(0).value<SearchResponse>(),
             (SearchResponse{SearchResponse::Match, 2}));
}

void MainControllerTest::searchAnEmptyLog()
{
    LogFormat *format = m_controller->logFormat();
    Highlight *highlight = format->addHighlight();
    highlight->setConditionText(QStringLiteral("line ~ .*"));
    m_controller->loadLog(writeLog(QStringLiteral("empty.log"), {}));
    m_controller->setCurrentHighlight(highlight);
    QSignalSpy responses(m_controller->searcher(), &Searcher::finished);
    QSignalSpy rows(m_controller.get(), &MainController::currentRowChanged);

    for (const auto direction : {SearchDirection::Down, SearchDirection::Up}) {
        responses.clear();
        m_controller->startSearch(direction);
        QTRY_COMPARE(responses.count(), 1);
        QCOMPARE(responses.at(0).at(0).value<SearchResponse>(),
                 (SearchResponse{SearchResponse::NoMatch, {}}));
    }
    // From a row the empty log does not have.
    m_controller->setCurrentRow(5);
    rows.clear();
    responses.clear();
    m_controller->startSearch(SearchDirection::Up);
    QTRY_COMPARE(responses.count(), 1);
    QCOMPARE(rows.count(), 0);
}

// A search runs in the background; whatever makes its answer void stops it, and it answers
// nothing then.
void MainControllerTest::changesStopTheSearchRunning()
{
    LogFormat *format = m_controller->logFormat();
    Highlight *highlight = format->addHighlight();
    highlight->setConditionText(QStringLiteral("line contains hit"));
    const QString path =
        writeLog(QStringLiteral("a.log"), {QStringLiteral("miss"), QStringLiteral("hit")});
    m_controller->loadLog(path);
    waitForRows(2);
    m_controller->setCurrentHighlight(highlight);
    QSignalSpy responses(m_controller->searcher(), &Searcher::finished);
    LogFormat *web = addFormat(QStringLiteral("web"));

    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"stopped", [this] { m_controller->stopSearch(); }},
        {"another search", [this] { m_controller->startSearch(SearchDirection::Up); }},
        {"the format edited", [format] { format->addFilter(); }},
        {"another format", [this, web] { m_controller->setLogFormat(web); }},
        {"another log", [this, path] { m_controller->loadLog(path); }},
    };
    for (const auto &[name, change] : changes) {
        m_controller->setLogFormat(format);
        m_controller->setCurrentHighlight(highlight);
        waitForRows(2);
        responses.clear();
        m_controller->setCurrentRow(std::nullopt);
        m_controller->startSearch(SearchDirection::Down);
        QVERIFY2(m_controller->searcher()->isSearching(), name);
        change();
        const bool searchedAgain = std::string(name) == "another search";
        QCOMPARE(m_controller->searcher()->isSearching(), searchedAgain);
        if (!searchedAgain) {
            // The next search answers after anything the one stopped could have: only it
            // answers, from the top down to the "miss" on row 0.
            waitForRows(2);
            QCOMPARE(m_controller->currentRow(), std::nullopt);
            m_controller->startFind(QStringLiteral("miss"), false, false, SearchDirection::Down);
        }
        QTRY_COMPARE(responses.count(), 1);
        QCOMPARE(responses.at(0).at(0).value<SearchResponse>(),
                 searchedAgain ? (SearchResponse{SearchResponse::HitTop, 1})
                               : (SearchResponse{SearchResponse::HitBottom, 0}));
        QCOMPARE(m_controller->currentRow(), std::optional<int>(searchedAgain ? 1 : 0));
    }
}

QTEST_MAIN(MainControllerTest)
#include "maincontrollertest.moc"
