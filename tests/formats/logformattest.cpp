// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/logformat.h"
#include "formats/condition.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// Tests LogFormat: its parser regex, the column map taken from the regex's groups, the highlight
// and filter records whose condition texts are parsed against that map, the signals each edit
// emits, and reading and saving JSON format files. Before each test, init installs a fresh warning
// recorder, and cleanup verifies it afterwards. A test that provokes a warning or critical message
// must therefore announce it before the call that logs it. makeFormat gives tests a fixed starting
// format, and SignalLog records its signals in order. File tests write into one temporary
// directory made at the start of the run. The metatype declaration lets data rows carry FilterMode
// values.
Q_DECLARE_METATYPE(FilterMode)

namespace
{

using TestSupport::readAll;
using TestSupport::words;
using TestSupport::writeFile;

using ColumnMap = QHash<QString, int>;

// Records every signal of a format, in emission order, as "name(argument)".
class SignalLog : public QObject
{
public:
    // Connects all seven LogFormat signals to lambdas that append to m_entries. The connections
    // use this as context, so they end when the log is destroyed, and a log made after some edits
    // never sees their signals.
    explicit SignalLog(LogFormat *format)
    {
        // Each slot keeps the name pointer, not a copy, so the name must outlive the log. Every
        // call here passes a string literal.
        const auto withRow = [this](const char *name) {
            return [this, name](int row) {
                m_entries.append(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(row));
            };
        };
        // For the signals without an argument; each entry becomes e.g. "changed()".
        const auto plain = [this](const char *name) {
            return [this, name] { m_entries.append(QLatin1String(name) + QStringLiteral("()")); };
        };
        // Changed and removed signals carry a row index, which the entry records, e.g.
        // "highlightChanged(1)".
        connect(format, &LogFormat::highlightChanged, this, withRow("highlightChanged"));
        connect(format, &LogFormat::highlightAdded, this, plain("highlightAdded"));
        connect(format, &LogFormat::highlightRemoved, this, withRow("highlightRemoved"));
        connect(format, &LogFormat::filterChanged, this, withRow("filterChanged"));
        connect(format, &LogFormat::filterAdded, this, plain("filterAdded"));
        connect(format, &LogFormat::filterRemoved, this, withRow("filterRemoved"));
        connect(format, &LogFormat::changed, this, plain("changed"));
    }

    // Returns the entries so far and leaves the list empty, so each comparison sees only the
    // signals since the previous take.
    QStringList take() { return std::exchange(m_entries, {}); }

private:
    // Entries in emission order, formatted as name(argument).
    QStringList m_entries;
};

// A format with the columns level (0) and msg (1), two highlights and two filters.
std::unique_ptr<LogFormat> makeFormat()
{
    // Tests rely on these positions. Highlight 0 and filter 0 test level (column 0), highlight 1
    // and filter 1 test msg (column 1), and all four conditions parse under this pattern.
    auto format = std::make_unique<LogFormat>();
    format->setParserPattern(QStringLiteral("(?<level>\\w+) (?<msg>.*)"));
    format->addHighlight()->setConditionText(QStringLiteral("level = ERROR"));
    format->addHighlight()->setConditionText(QStringLiteral("msg contains disk"));
    format->addFilter()->setConditionText(QStringLiteral("level = DEBUG"));
    format->addFilter()->setConditionText(QStringLiteral("msg ~ ^tick"));
    return format;
}

QString defaultPattern()
{
    // A single group named line, so the default column map is {line: 0}.
    return QStringLiteral("(?<line>.*)");
}

// Checks what createDefault yields; the unusable-file tests use it too, since fromFile falls back
// to this state.
void verifyIsDefault(const LogFormat &format)
{
    QCOMPARE(format.parserPattern(), defaultPattern());
    QCOMPARE(format.columnMap(), (QHash<QString, int>{{QStringLiteral("line"), 0}}));
    QCOMPARE(format.name(), QString());
    QVERIFY(format.highlights().empty());
    QVERIFY(format.filters().empty());
    QCOMPARE(format.filterMode(), HideMatchingLines);
}

// One edit per value for recordChanges to apply. The values travel through the data rows as int
// and are cast back in the switch.
enum Operation
{
    SetSameConditionText,
    SetEmptyConditionText,
    UpdateCondition,
    SetSameScope,
    SetOtherScope,
    SetSameBgColor,
    SetAutoBgColor,
    SetSameFgColor,
    ClearFgColor,
    SetFilterConditionText,
    UpdateFilterCondition,
    SetSameFilterMode,
    SetOtherFilterMode,
    SetName,
};

} // namespace

// The test functions are Qt private slots. QTest runs each one between init and cleanup, and a
// _data slot feeds rows to the test of the same name.
class LogFormatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // The format and its records
    void plainFormatIsEmpty();
    void defaultFormat();
    void parserHasNoOptions();
    void columnMap_data();
    void columnMap();
    void conditionTestsTheGroupsColumn();
    void parserChangeSignals_data();
    void parserChangeSignals();
    void invalidParserKeepsTexts();
    void conditionsFollowTheParser();
    void recordChanges_data();
    void recordChanges();
    void addRecords();
    void removeRecordsClosesTheGap();
    void unparsableConditionStays();

    // Format files
    void saveAndReadBack_data();
    void saveAndReadBack();
    void writtenDocument();
    void newFormatDocument();
    void readingWarnings_data();
    void readingWarnings();
    void unusableFilesGiveTheDefault_data();
    void unusableFilesGiveTheDefault();
    void fileAtTheSizeLimitIsRead();
    void conditionOnMissingColumnRevives();
    void saveReplacesTheFileAtomically();
    void saveFailsToOpen();
    void saveFailsToCommit();

private:
    // Created once for the whole run. Tests that reuse a file name overwrite the earlier file,
    // e.g. every readingWarnings row writes read.json.
    QTemporaryDir m_dir;
    // Replaced in init and cleared in cleanup, so no expectation carries over to the next test.
    std::unique_ptr<TestSupport::WarningRecorder> m_warnings;
};

void LogFormatTest::initTestCase()
{
    // Points QStandardPaths at test locations, so nothing here reads or writes the user's real
    // standard directories.
    QStandardPaths::setTestModeEnabled(true);
    // A failure here stops the whole run, since every file test needs the directory.
    QVERIFY(m_dir.isValid());
}

void LogFormatTest::init()
{
    // A new recorder per test: expectations and caught messages from one test cannot satisfy or
    // fail another.
    m_warnings = std::make_unique<TestSupport::WarningRecorder>();
}

// Every warning a test did not expect fails it.
void LogFormatTest::cleanup()
{
    // Fails the test on any warning it did not announce, or on an announced one that never came,
    // before the recorder is dropped.
    m_warnings->verify();
    m_warnings.reset();
}

// A directly constructed format has an empty pattern, unlike createDefault. An empty
// QRegularExpression is valid, matches any line and has no groups, so the column map is empty.
void LogFormatTest::plainFormatIsEmpty()
{
    QObject parent;
    LogFormat format(&parent);
    QCOMPARE(format.parent(), &parent);
    QCOMPARE(format.parserPattern(), QString());
    QVERIFY(format.parser().isValid());
    QVERIFY(format.parser().match(QStringLiteral("any line")).hasMatch());
    QCOMPARE(format.parser().captureCount(), 0);
    QVERIFY(format.columnMap().isEmpty());
    QCOMPARE(format.name(), QString());
    QVERIFY(format.highlights().empty());
    QVERIFY(format.filters().empty());
    QCOMPARE(format.filterMode(), HideMatchingLines);
}

void LogFormatTest::defaultFormat()
{
    // The default format comes back owned by the caller, with no QObject parent.
    const std::unique_ptr<LogFormat> format = LogFormat::createDefault();
    QVERIFY(format);
    QCOMPARE(format->parent(), nullptr);
    verifyIsDefault(*format);
}

// The parser gets no pattern options. The ERROR line fails because matching is case-sensitive, the
// "error\nend" line because '.' does not match a newline, and the last line because without
// multiline mode '^' matches only at the start of the subject.
void LogFormatTest::parserHasNoOptions()
{
    LogFormat format;
    format.setParserPattern(QStringLiteral("^error.end$"));
    QCOMPARE(format.parser().patternOptions(), QRegularExpression::NoPatternOption);
    QVERIFY(format.parser().match(QStringLiteral("error end")).hasMatch());
    QVERIFY(!format.parser().match(QStringLiteral("ERROR end")).hasMatch());
    QVERIFY(!format.parser().match(QStringLiteral("error\nend")).hasMatch());
    QVERIFY(!format.parser().match(QStringLiteral("x\nerror end")).hasMatch());
}

// Columns are numbered by capture group, unnamed groups included: column = group number - 1, and
// only named groups enter the map. Example: in "(\\d+) (?<msg>.*)" the unnamed group 1 takes
// column 0, so msg (group 2) maps to 1.
void LogFormatTest::columnMap_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<ColumnMap>("map");
    // Empty when Qt itself is expected to stay silent; otherwise the exact warning
    // QRegularExpression logs for the pattern.
    QTest::addColumn<QString>("qtWarning");

    QTest::newRow("unnamed group takes a column")
        << QStringLiteral("(\\d+) (?<msg>.*)") << ColumnMap{{QStringLiteral("msg"), 1}}
        << QString();
    QTest::newRow("named groups around an unnamed one")
        << QStringLiteral("(?<date>\\S+) (\\w+) (?<msg>.*)")
        << ColumnMap{{QStringLiteral("date"), 0}, {QStringLiteral("msg"), 2}} << QString();
    // With (?J), x names groups 1 and 2. The map keeps the later one, column 1, and Qt warns that
    // duplicate names are unsupported.
    QTest::newRow("later duplicate wins")
        << QStringLiteral("(?J)(?<x>a)|(?<x>b)") << ColumnMap{{QStringLiteral("x"), 1}}
        << QStringLiteral("QRegularExpressionPrivate::getPatternInfo(): the pattern "
                          "'(?J)(?<x>a)|(?<x>b)'\n    is using the (?J) option; duplicate "
                          "capturing group names are not supported by Qt");
    QTest::newRow("no groups") << QStringLiteral(".*") << ColumnMap{} << QString();
    // An invalid pattern gives an empty map, and no warning is expected.
    QTest::newRow("invalid pattern") << QStringLiteral("(?<a>") << ColumnMap{} << QString();
}

void LogFormatTest::columnMap()
{
    QFETCH(QString, pattern);
    QFETCH(ColumnMap, map);
    QFETCH(QString, qtWarning);

    // Registered before the format uses the pattern, since the warning is logged as soon as Qt
    // inspects the group names.
    if (!qtWarning.isEmpty())
        m_warnings->expectWarning(qtWarning);

    LogFormat format;
    format.setParserPattern(pattern);
    QCOMPARE(format.parserPattern(), pattern);
    QCOMPARE(format.columnMap(), map);
}

// msg is capture group 3 after the unnamed group 2, so the condition's column is 2, not the 1 that
// counting only named groups would give.
void LogFormatTest::conditionTestsTheGroupsColumn()
{
    LogFormat format;
    format.setParserPattern(QStringLiteral("(?<date>\\S+) (\\w+) (?<msg>.*)"));
    Highlight *highlight = format.addHighlight();
    highlight->setConditionText(QStringLiteral("msg = x"));
    QVERIFY(highlight->condition());
    QCOMPARE(highlight->condition()->column(), 2);
}

// The rows cover a pattern that drops msg, the same pattern set again, and an invalid pattern. All
// expect the same signals, so setting the pattern re-parses every record even when nothing
// changes.
void LogFormatTest::parserChangeSignals_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pattern");

    QTest::newRow("new pattern") << QString() << QStringLiteral("(?<level>\\w+) (?<text>.*)");
    QTest::newRow("same pattern again") << QStringLiteral("(?<level>\\w+) (?<msg>.*)")
                                        << QStringLiteral("(?<level>\\w+) (?<msg>.*)");
    QTest::newRow("invalid pattern") << QString() << QStringLiteral("(?<a>");
}

void LogFormatTest::parserChangeSignals()
{
    QFETCH(QString, before);
    QFETCH(QString, pattern);

    const std::unique_ptr<LogFormat> format = makeFormat();
    // An empty before keeps makeFormat's own pattern.
    if (!before.isEmpty())
        format->setParserPattern(before);
    SignalLog log(format.get());
    QSignalSpy changed(format.get(), &LogFormat::changed);

    format->setParserPattern(pattern);
    // Records are re-parsed in order, highlights first then filters. Each emits its row's changed
    // signal followed by changed(), and one more changed() closes the parser change itself.
    QCOMPARE(log.take(), words({"highlightChanged(0)", "changed()", "highlightChanged(1)",
                                "changed()", "filterChanged(0)", "changed()", "filterChanged(1)",
                                "changed()", "changed()"}));
    // Cross-checks the log with a plain spy: four records plus the closing notification gives 5.
    QCOMPARE(changed.count(), 5);
}

// An invalid pattern is kept as text and the parser reports its error. With an empty column map,
// every condition fails to parse, yet each record keeps its condition text.
void LogFormatTest::invalidParserKeepsTexts()
{
    const std::unique_ptr<LogFormat> format = makeFormat();
    format->setParserPattern(QStringLiteral("(?<a>"));

    QCOMPARE(format->parserPattern(), QStringLiteral("(?<a>"));
    QVERIFY(!format->parser().isValid());
    QVERIFY(!format->parser().errorString().isEmpty());
    QVERIFY(format->columnMap().isEmpty());
    QCOMPARE(format->highlightAt(0)->conditionText(), QStringLiteral("level = ERROR"));
    QCOMPARE(format->filterAt(1)->conditionText(), QStringLiteral("msg ~ ^tick"));
    for (const auto &highlight : format->highlights())
        QVERIFY(!highlight->condition());
    for (const auto &filter : format->filters())
        QVERIFY(!filter->condition());
}

// A condition is parsed object state that tracks the current column map, while its text survives
// any pattern change.
void LogFormatTest::conditionsFollowTheParser()
{
    const std::unique_ptr<LogFormat> format = makeFormat();
    // The highlight on msg, initially column 1.
    Highlight *onMsg = format->highlightAt(1);
    QVERIFY(onMsg->condition());
    QCOMPARE(onMsg->condition()->column(), 1);

    format->setParserPattern(QStringLiteral("(?<level>\\w+) (?<text>.*)"));
    // The new pattern has no msg group, so this condition drops to null while the one on level
    // still parses.
    QVERIFY(!onMsg->condition());
    QVERIFY(format->highlightAt(0)->condition());

    // The column comes back, at another index.
    format->setParserPattern(QStringLiteral("(\\S+) (?<level>\\w+) (?<msg>.*)"));
    QVERIFY(onMsg->condition());
    // The leading unnamed group takes column 0 and level column 1, so msg, and with it the
    // condition, is now column 2.
    QCOMPARE(*onMsg->condition(), Condition(2, Condition::Kind::Contains, QStringLiteral("disk")));
}

// Every edit targets row 1 of makeFormat, so row signals report 1. Condition texts, condition
// updates and colours notify even when the value is unchanged. Scope and filter mode notify only
// on a real change. The filter mode emits just changed(), and the name emits nothing.
void LogFormatTest::recordChanges_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QStringList>("signals");

    const QStringList highlightOne = words({"highlightChanged(1)", "changed()"});
    const QStringList filterOne = words({"filterChanged(1)", "changed()"});
    QTest::newRow("same condition text re-parses and notifies")
        << int(SetSameConditionText) << highlightOne;
    QTest::newRow("empty condition text") << int(SetEmptyConditionText) << highlightOne;
    QTest::newRow("updateCondition") << int(UpdateCondition) << highlightOne;
    QTest::newRow("same scope is silent") << int(SetSameScope) << QStringList();
    QTest::newRow("other scope") << int(SetOtherScope) << highlightOne;
    QTest::newRow("same background still notifies") << int(SetSameBgColor) << highlightOne;
    QTest::newRow("automatic background") << int(SetAutoBgColor) << highlightOne;
    QTest::newRow("same foreground still notifies") << int(SetSameFgColor) << highlightOne;
    QTest::newRow("no foreground") << int(ClearFgColor) << highlightOne;
    QTest::newRow("filter condition text") << int(SetFilterConditionText) << filterOne;
    QTest::newRow("filter updateCondition") << int(UpdateFilterCondition) << filterOne;
    QTest::newRow("same filter mode is silent") << int(SetSameFilterMode) << QStringList();
    QTest::newRow("other filter mode") << int(SetOtherFilterMode) << words({"changed()"});
    QTest::newRow("name is silent") << int(SetName) << QStringList();
}

void LogFormatTest::recordChanges()
{
    QFETCH(int, operation);
    QFETCH(QStringList, signals);

    const std::unique_ptr<LogFormat> format = makeFormat();
    Highlight *highlight = format->highlightAt(1);
    Filter *filter = format->filterAt(1);
    // Set before the log exists, so these signals are not recorded, and SetSameFgColor then
    // repeats the same colour.
    highlight->setFgColor(ColorValue(QColor(Qt::blue)));
    SignalLog log(format.get());

    switch (Operation(operation)) {
    case SetSameConditionText:
        // The unchanged text is parsed again and still yields a condition, and the data row
        // expects a notification.
        highlight->setConditionText(highlight->conditionText());
        QVERIFY(highlight->condition());
        break;
    case SetEmptyConditionText:
        // An empty text leaves no condition, but the text is stored and the change still notifies.
        highlight->setConditionText(QString());
        QVERIFY(!highlight->condition());
        QCOMPARE(highlight->conditionText(), QString());
        break;
    case UpdateCondition:
        highlight->updateCondition();
        QVERIFY(highlight->condition());
        break;
    case SetSameScope:
        // Cell is a new highlight's scope, as addRecords checks, and nothing here changed it, so
        // this sets the same value.
        highlight->setScope(Cell);
        break;
    case SetOtherScope:
        highlight->setScope(Row);
        QCOMPARE(highlight->scope(), Row);
        break;
    case SetSameBgColor:
        // The background was never set, so nullopt repeats the current value.
        highlight->setBgColor(std::nullopt);
        QCOMPARE(highlight->bgColor(), OptionalColor());
        break;
    case SetAutoBgColor:
        highlight->setBgColor(ColorValue::autoColor());
        QCOMPARE(highlight->bgColor(), OptionalColor(ColorValue::autoColor()));
        break;
    case SetSameFgColor:
        highlight->setFgColor(ColorValue(QColor(Qt::blue)));
        break;
    case ClearFgColor:
        highlight->setFgColor(std::nullopt);
        QCOMPARE(highlight->fgColor(), OptionalColor());
        break;
    case SetFilterConditionText:
        // Parses against column level (0) as an exact match on WARN.
        filter->setConditionText(QStringLiteral("level = WARN"));
        QCOMPARE(filter->conditionText(), QStringLiteral("level = WARN"));
        QCOMPARE(*filter->condition(),
                 Condition(0, Condition::Kind::Exact, QStringLiteral("WARN")));
        break;
    case UpdateFilterCondition:
        filter->updateCondition();
        break;
    case SetSameFilterMode:
        format->setFilterMode(HideMatchingLines);
        break;
    case SetOtherFilterMode:
        format->setFilterMode(ShowMatchingLines);
        QCOMPARE(format->filterMode(), ShowMatchingLines);
        break;
    case SetName:
        format->setName(QStringLiteral("web"));
        QCOMPARE(format->name(), QStringLiteral("web"));
        break;
    }
    QCOMPARE(log.take(), signals);
}

// Adding appends at the end. The record starts blank and belongs to the format, and the added
// signal is followed by changed().
void LogFormatTest::addRecords()
{
    const std::unique_ptr<LogFormat> format = makeFormat();
    SignalLog log(format.get());
    size_t sizeWhenAdded = 0;
    // The lambda runs inside addHighlight, so it captures the size the list has when
    // highlightAdded is emitted.
    connect(format.get(), &LogFormat::highlightAdded, this,
            [&] { sizeWhenAdded = format->highlights().size(); });

    Highlight *highlight = format->addHighlight();
    // Two highlights from makeFormat plus the new one: the signal comes after the record is
    // already in the list.
    QCOMPARE(sizeWhenAdded, size_t(3));
    QCOMPARE(format->highlightAt(2), highlight);
    QCOMPARE(highlight->logFormat(), format.get());
    QCOMPARE(highlight->conditionText(), QString());
    QVERIFY(!highlight->condition());
    // New highlight defaults: Cell scope and neither colour set.
    QCOMPARE(highlight->scope(), Cell);
    QCOMPARE(highlight->bgColor(), OptionalColor());
    QCOMPARE(highlight->fgColor(), OptionalColor());
    QCOMPARE(log.take(), words({"highlightAdded()", "changed()"}));

    Filter *filter = format->addFilter();
    QCOMPARE(format->filters().size(), size_t(3));
    QCOMPARE(format->filterAt(2), filter);
    QCOMPARE(filter->logFormat(), format.get());
    QCOMPARE(filter->conditionText(), QString());
    QVERIFY(!filter->condition());
    QCOMPARE(log.take(), words({"filterAdded()", "changed()"}));
}

// Removing a record shifts the later ones down. Their pointers stay valid, and their row numbers
// change.
void LogFormatTest::removeRecordsClosesTheGap()
{
    const std::unique_ptr<LogFormat> format = makeFormat();
    // A third filter, so both an earlier and a later neighbour of the removed row can be checked.
    format->addFilter()->setConditionText(QStringLiteral("level = C"));
    Filter *b = format->filterAt(1);
    Filter *c = format->filterAt(2);
    SignalLog log(format.get());
    size_t sizeWhenRemoved = 0;
    // Captures the list size at the moment filterRemoved is emitted.
    connect(format.get(), &LogFormat::filterRemoved, this,
            [&] { sizeWhenRemoved = format->filters().size(); });

    format->removeFilter(0);
    QCOMPARE(log.take(), words({"filterRemoved(0)", "changed()"}));
    // Three filters minus one: the signal is emitted after the record is gone.
    QCOMPARE(sizeWhenRemoved, size_t(2));
    QCOMPARE(format->filterAt(0), b);
    QCOMPARE(format->filterAt(1), c);
    QCOMPARE(b->conditionText(), QStringLiteral("msg ~ ^tick"));
    // Rows are positions: a change of B now reports row 0.
    b->updateCondition();
    // B now reports row 0, its new position.
    QCOMPARE(log.take(), words({"filterChanged(0)", "changed()"}));

    Highlight *first = format->highlightAt(0);
    // Removes the second highlight; the first keeps its place and pointer.
    format->removeHighlight(1);
    QCOMPARE(log.take(), words({"highlightRemoved(1)", "changed()"}));
    QCOMPARE(format->highlights().size(), size_t(1));
    QCOMPARE(format->highlightAt(0), first);
}

// A text naming an unknown column is kept as text with no condition; the record is neither
// rejected nor removed.
void LogFormatTest::unparsableConditionStays()
{
    const std::unique_ptr<LogFormat> format = makeFormat();
    Highlight *highlight = format->highlightAt(0);
    highlight->setConditionText(QStringLiteral("nosuchcolumn = x"));
    QVERIFY(!highlight->condition());
    QCOMPARE(highlight->conditionText(), QStringLiteral("nosuchcolumn = x"));
    QCOMPARE(format->highlights().size(), size_t(2));
}

// Format files

void LogFormatTest::saveAndReadBack_data()
{
    // A round trip in each filter mode.
    QTest::addColumn<FilterMode>("mode");
    QTest::newRow("hide matching lines") << HideMatchingLines;
    QTest::newRow("show matching lines") << ShowMatchingLines;
}

// The records cover row scope with an automatic background and an explicit foreground, a quoted
// condition value, and texts that do not parse. Unparsable texts must come back as the same text
// with no condition.
void LogFormatTest::saveAndReadBack()
{
    QFETCH(FilterMode, mode);

    LogFormat format;
    format.setParserPattern(QStringLiteral("(?<level>\\w+) (?<msg>.*)"));
    Highlight *row = format.addHighlight();
    row->setConditionText(QStringLiteral("level = ERROR"));
    row->setScope(Row);
    row->setBgColor(ColorValue::autoColor());
    row->setFgColor(ColorValue(QColor(0xff, 0x80, 0x00)));
    format.addHighlight()->setConditionText(QStringLiteral("msg contains \"disk full\""));
    Highlight *broken = format.addHighlight();
    broken->setConditionText(QStringLiteral("nosuchcolumn = x"));
    broken->setBgColor(ColorValue(QColor(0x12, 0x34, 0x56)));
    format.addFilter()->setConditionText(QStringLiteral("level = DEBUG"));
    format.addFilter()->setConditionText(QStringLiteral("not a condition"));
    format.setFilterMode(mode);

    // The read format's name is the file name minus its final .json, so "my.format.json" gives
    // "my.format".
    const QString path = m_dir.filePath(QStringLiteral("my.format.json"));
    QVERIFY(format.saveToFile(path));
    // The name is not written into the file: it is taken from the file name when reading.
    const std::unique_ptr<LogFormat> read = LogFormat::fromFile(path);

    QCOMPARE(read->name(), QStringLiteral("my.format"));
    QCOMPARE(read->parserPattern(), format.parserPattern());
    QCOMPARE(read->columnMap(), format.columnMap());
    QCOMPARE(read->filterMode(), mode);
    QCOMPARE(read->highlights().size(), format.highlights().size());
    for (size_t i = 0; i < format.highlights().size(); ++i) {
        const Highlight &expected = *format.highlights()[i];
        const Highlight &actual = *read->highlights()[i];
        // Each read record belongs to the read format, not the saved one.
        QCOMPARE(actual.logFormat(), read.get());
        QCOMPARE(actual.conditionText(), expected.conditionText());
        // Only the presence of a condition is compared, so parsable texts must parse again and the
        // broken ones must stay unparsed.
        QCOMPARE(bool(actual.condition()), bool(expected.condition()));
        QCOMPARE(actual.scope(), expected.scope());
        QCOMPARE(actual.bgColor(), expected.bgColor());
        QCOMPARE(actual.fgColor(), expected.fgColor());
    }
    QCOMPARE(read->filters().size(), format.filters().size());
    for (size_t i = 0; i < format.filters().size(); ++i) {
        QCOMPARE(read->filters()[i]->conditionText(), format.filters()[i]->conditionText());
        QCOMPARE(bool(read->filters()[i]->condition()), bool(format.filters()[i]->condition()));
    }
}

// Pins the exact bytes written. The colour set as "#FF8000" is written lowercase, the automatic
// colour as "auto", and scope appears even at its cell default. No name key is written, and the
// file ends with a newline.
void LogFormatTest::writtenDocument()
{
    LogFormat format;
    format.setParserPattern(QStringLiteral("(?<level>\\w+) (?<msg>.*)"));
    Highlight *highlight = format.addHighlight();
    highlight->setConditionText(QStringLiteral("level = ERROR"));
    highlight->setScope(Row);
    highlight->setFgColor(ColorValue::fromString(QStringLiteral("#FF8000")));
    highlight->setBgColor(ColorValue::autoColor());
    format.addHighlight()->setConditionText(QStringLiteral("msg contains x"));
    format.addFilter()->setConditionText(QStringLiteral("level = DEBUG"));
    format.setFilterMode(ShowMatchingLines);

    const QString path = m_dir.filePath(QStringLiteral("written.json"));
    QVERIFY(format.saveToFile(path));
    // Keys in ascending order, four spaces per level, colours only where set.
    // clang-format off
    const QByteArray expected = R"j({
    "filterMode": "ShowMatchingLines",
    "filters": [
        {
            "condition": "level = DEBUG"
        }
    ],
    "highlights": [
        {
            "bgColor": "auto",
            "condition": "level = ERROR",
            "fgColor": "#ff8000",
            "scope": "row"
        },
        {
            "condition": "msg contains x",
            "scope": "cell"
        }
    ],
    "parser": {
        "regex": "(?<level>\\w+) (?<msg>.*)"
    }
}
)j";
    // clang-format on
    QCOMPARE(readAll(path), expected);
}

// A default document still has all four keys. The lists are present as empty arrays, and the mode
// is written out. QJsonObject::keys returns the keys sorted.
void LogFormatTest::newFormatDocument()
{
    const QJsonObject root = LogFormat::createDefault()->toJson().object();
    QCOMPARE(root.keys(), words({"filterMode", "filters", "highlights", "parser"}));
    QCOMPARE(root.value(QStringLiteral("filterMode")).toString(),
             QStringLiteral("HideMatchingLines"));
    QVERIFY(root.value(QStringLiteral("filters")).isArray());
    QVERIFY(root.value(QStringLiteral("filters")).toArray().isEmpty());
    QVERIFY(root.value(QStringLiteral("highlights")).isArray());
    QVERIFY(root.value(QStringLiteral("highlights")).toArray().isEmpty());
    QCOMPARE(root.value(QStringLiteral("parser")).toObject(),
             (QJsonObject{{QStringLiteral("regex"), defaultPattern()}}));
}

// Each row gives the file's bytes, the warnings reading must log, and the resulting pattern,
// record counts and mode. It also gives a fragment the next save must contain, which shows how
// each odd value was read.
void LogFormatTest::readingWarnings_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("highlights");
    QTest::addColumn<int>("filters");
    QTest::addColumn<FilterMode>("mode");
    // A piece of what the next save writes.
    QTest::addColumn<QByteArray>("rewritten");

    // Taken from QRegularExpression itself, so the expected warning uses whatever wording Qt gives
    // for this error.
    const QString regexError = QRegularExpression(QStringLiteral("(?<a>")).errorString();
    const QString m = QStringLiteral("(?<m>.*)");
    // A document with the parser (?<m>.*) and the given further members.
    const auto withParser = [](const char *members) -> QByteArray {
        // Example: withParser("\"filterMode\": \"\"") gives {"parser": {"regex": "(?<m>.*)"},
        // "filterMode": ""}. members must not be empty, since a comma always precedes them.
        return QByteArray(R"j({"parser": {"regex": "(?<m>.*)"}, )j") + members + '}';
    };

    // Without a regex, reading warns and leaves the pattern empty rather than using the default;
    // the save then writes an empty regex.
    QTest::newRow("empty object") << QByteArray("{}") << words({"No regex found"}) << QString() << 0
                                  << 0 << HideMatchingLines << QByteArray(R"j("regex": "")j");
    // A top-level array is read like an empty object, so the save also writes an empty highlights
    // array.
    QTest::newRow("top-level array reads as an empty object")
        << QByteArray("[1, 2]") << words({"No regex found"}) << QString() << 0 << 0
        << HideMatchingLines << QByteArray(R"j("highlights": [)j");
    QTest::newRow("parser that is not an object")
        << QByteArray(R"j({"parser": "(?<m>.*)"})j") << words({"No regex found"}) << QString() << 0
        << 0 << HideMatchingLines << QByteArray(R"j("regex": "")j");
    QTest::newRow("empty regex") << QByteArray(R"j({"parser": {"regex": ""}})j")
                                 << words({"No regex found"}) << QString() << 0 << 0
                                 << HideMatchingLines << QByteArray(R"j("regex": "")j");
    QTest::newRow("invalid regex is kept")
        << QByteArray(R"j({"parser": {"regex": "(?<a>"}})j")
        << QStringList{QStringLiteral("Invalid parser regex: \"%1\"").arg(regexError)}
        << QStringLiteral("(?<a>") << 0 << 0 << HideMatchingLines
        << QByteArray(R"j("regex": "(?<a>")j");
    // Scope names are case-sensitive. "Row" warns and falls back to cell, and so does a missing
    // scope, with an empty value in the message.
    QTest::newRow("scope Row is not row")
        << withParser(R"j("highlights": [{"condition": "m = x", "scope": "Row"}])j")
        << words({"Invalid scope value: \"Row\""}) << m << 1 << 0 << HideMatchingLines
        << QByteArray(R"j("scope": "cell")j");
    QTest::newRow("missing scope") << withParser(R"j("highlights": [{"condition": "m = x"}])j")
                                   << words({"Invalid scope value: \"\""}) << m << 1 << 0
                                   << HideMatchingLines << QByteArray(R"j("scope": "cell")j");
    // A highlight that is not an object still becomes a record, with an empty condition and a
    // scope warning.
    QTest::newRow("highlight that is not an object")
        << withParser(R"j("highlights": ["m = x"])j") << words({"Invalid scope value: \"\""}) << m
        << 1 << 0 << HideMatchingLines << QByteArray(R"j("condition": "")j");
    // An empty or non-string colour is silently treated as unset, so the saved highlight has only
    // condition and scope.
    QTest::newRow("empty and non-string colours are absent")
        << withParser(R"j("highlights": [{"condition": "m = x", "scope": "row",)j"
                      R"j( "bgColor": "", "fgColor": 7}])j")
        << QStringList() << m << 1 << 0 << HideMatchingLines
        << QByteArray("{\n            \"condition\": \"m = x\",\n"
                      "            \"scope\": \"row\"\n        }");
    // An unknown colour name is silently read as black and saved as "#000000".
    QTest::newRow("unknown colour name comes back black")
        << withParser(R"j("highlights": [{"condition": "m = x", "scope": "row",)j"
                      R"j( "bgColor": "nosuch"}])j")
        << QStringList() << m << 1 << 0 << HideMatchingLines
        << QByteArray(R"j("bgColor": "#000000")j");
    // An empty filter mode gives the default without a warning; any other unknown mode warns.
    QTest::newRow("empty filter mode is silent")
        << withParser(R"j("filterMode": "")j") << QStringList() << m << 0 << 0 << HideMatchingLines
        << QByteArray(R"j("filterMode": "HideMatchingLines")j");
    QTest::newRow("unknown filter mode")
        << withParser(R"j("filterMode": "show")j") << words({"Invalid filter mode: \"show\""}) << m
        << 0 << 0 << HideMatchingLines << QByteArray(R"j("filterMode": "HideMatchingLines")j");
    QTest::newRow("show matching lines")
        << withParser(R"j("filterMode": "ShowMatchingLines")j") << QStringList() << m << 0 << 0
        << ShowMatchingLines << QByteArray(R"j("filterMode": "ShowMatchingLines")j");
    // Filters, unlike highlights, log nothing for a non-object entry. It becomes a filter with an
    // empty condition, ahead of the object one.
    QTest::newRow("filter that is a bare string")
        << withParser(R"j("filters": ["m = x", {"condition": "m = y"}])j") << QStringList() << m
        << 0 << 2 << HideMatchingLines
        << QByteArray("\"condition\": \"\"\n        },\n        {\n"
                      "            \"condition\": \"m = y\"");
    // Unknown keys, including name, are not kept. A highlight without a condition gets an empty
    // one.
    QTest::newRow("unknown keys are dropped")
        << withParser(R"j("name": "x", "highlights": [{"scope": "cell", "extra": 1}])j")
        << QStringList() << m << 1 << 0 << HideMatchingLines
        << QByteArray("{\n            \"condition\": \"\",\n"
                      "            \"scope\": \"cell\"\n        }");
}

void LogFormatTest::readingWarnings()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, warnings);
    QFETCH(QString, pattern);
    QFETCH(int, highlights);
    QFETCH(int, filters);
    QFETCH(FilterMode, mode);
    QFETCH(QByteArray, rewritten);

    const QString path = m_dir.filePath(QStringLiteral("read.json"));
    QVERIFY(writeFile(path, json));
    // Registered before fromFile, which is where the warnings are logged.
    for (const QString &warning : warnings)
        m_warnings->expectWarning(warning);
    const std::unique_ptr<LogFormat> format = LogFormat::fromFile(path);

    // read.json gives the name read, whatever the document says.
    QCOMPARE(format->name(), QStringLiteral("read"));
    QCOMPARE(format->parserPattern(), pattern);
    QCOMPARE(int(format->highlights().size()), highlights);
    QCOMPARE(int(format->filters().size()), filters);
    QCOMPARE(format->filterMode(), mode);
    // Lowercase "row" appears only in rows whose scope is row, so every other highlight must have
    // fallen back to cell.
    for (const auto &highlight : format->highlights())
        QCOMPARE(highlight->scope(), json.contains("\"row\"") ? Row : Cell);

    // Saves over the file just read, so the assertions check what the reading kept, not the input
    // bytes.
    QVERIFY(format->saveToFile(path));
    const QByteArray saved = readAll(path);
    QVERIFY2(saved.contains(rewritten), saved.constData());
    QVERIFY(!saved.contains("extra"));
    QVERIFY(!saved.contains("\"name\""));
    // No row yields a usable foreground, since the numeric one is dropped.
    QVERIFY(!saved.contains("fgColor"));
}

// Every row must end in a default format plus a logged critical message and a recorded file
// problem.
void LogFormatTest::unusableFilesGiveTheDefault_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    // critical message after the path: "open" for an open failure, otherwise the JSON error.
    QTest::addColumn<QString>("failure");

    // A complete default document; the truncated and oversized rows are built from it.
    const QByteArray valid = LogFormat::createDefault()->toJson().toJson();
    QByteArray binary;
    // 4096 bytes from a fixed formula; the test confirms they do not parse as JSON.
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 7919) % 256));

    // A null content means no file is written; the empty-file row uses a non-null empty array, so
    // that file does exist.
    QTest::newRow("missing file") << QStringLiteral("missing.json") << QByteArray()
                                  << QStringLiteral("open");
    QTest::newRow("directory") << QStringLiteral("directory.json") << QByteArray()
                               << QStringLiteral("open");
    QTest::newRow("empty file") << QStringLiteral("empty.json") << QByteArray("")
                                << QStringLiteral("json");
    QTest::newRow("binary") << QStringLiteral("binary.json") << binary << QStringLiteral("json");
    QTest::newRow("truncated mid-write") << QStringLiteral("truncated.json")
                                         << valid.left(valid.size() / 2) << QStringLiteral("json");
    // Valid JSON padded with spaces to 4194305 bytes, one past the limit, so only the size check
    // can reject it.
    QTest::newRow("larger than 4 MiB")
        << QStringLiteral("huge.json")
        << (valid + QByteArray(4 * 1024 * 1024 + 1 - valid.size(), ' '))
        << QStringLiteral("The file is larger than 4194304 bytes");
    // A device that never ends; the expected message is the size-limit one rather than a read
    // failure.
    QTest::newRow("endless device") << QStringLiteral("/dev/zero") << QByteArray()
                                    << QStringLiteral("The file is larger than 4194304 bytes");
}

void LogFormatTest::unusableFilesGiveTheDefault()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, failure);

    // Absolute names, here /dev/zero, are used as they are.
    const QString path = QDir::isAbsolutePath(fileName) ? fileName : m_dir.filePath(fileName);
    if (fileName == QLatin1String("directory.json"))
        QVERIFY(QDir(m_dir.path()).mkpath(fileName));
    else if (!content.isNull())
        QVERIFY(writeFile(path, content));

    QString message;
    QString reason = failure;
    // The expected reason is built from the same sources fromFile uses: QFile's error for this
    // path, or QJsonDocument's parse error for these bytes, so the text matches exactly.
    if (failure == QLatin1String("open")) {
        QFile file(path);
        QVERIFY(!file.open(QIODevice::ReadOnly));
        reason = file.errorString();
        message = QStringLiteral("Could not open \"%1\" \"%2\"").arg(path, reason);
    } else if (failure == QLatin1String("json")) {
        QJsonParseError error;
        QJsonDocument::fromJson(content, &error);
        QVERIFY(error.error != QJsonParseError::NoError);
        reason = error.errorString();
        message = QStringLiteral("Invalid Json in \"%1\" : \"%2\"").arg(path, reason);
    } else {
        // Other rows carry the reason itself, in the same "Could not open" form as an open
        // failure.
        message = QStringLiteral("Could not open \"%1\" \"%2\"").arg(path, failure);
    }
    m_warnings->expectCritical(message);

    // Even on failure fromFile returns a format. It is the default, but it remembers the path and
    // why reading failed.
    const std::unique_ptr<LogFormat> format = LogFormat::fromFile(path);
    QVERIFY(format);
    verifyIsDefault(*format);
    // The window says why, in the words of the log.
    QCOMPARE(format->filePath(), path);
    QVERIFY2(format->fileError().contains(reason), qPrintable(format->fileError()));
    // Maps the row's failure kind to the problem the outcome must report.
    const LogFormat::FileProblem problem =
        failure == QLatin1String("open")   ? LogFormat::FileProblem::Unreadable
        : failure == QLatin1String("json") ? LogFormat::FileProblem::InvalidJson
                                           : LogFormat::FileProblem::TooLarge;
    QVERIFY(!format->fileOutcome().ok());
    QCOMPARE(format->fileOutcome().problem(), problem);
    // A failed read does not create the missing file.
    if (fileName == QLatin1String("missing.json"))
        QVERIFY(!QFile::exists(path));
}

// Padded to exactly 4194304 bytes, so a file at the limit is still read normally.
void LogFormatTest::fileAtTheSizeLimitIsRead()
{
    const QByteArray json = R"j({"parser": {"regex": "(?<m>.*)"}})j";
    const QString path = m_dir.filePath(QStringLiteral("limit.json"));
    QVERIFY(writeFile(path, json + QByteArray(4 * 1024 * 1024 - json.size(), ' ')));
    const std::unique_ptr<LogFormat> format = LogFormat::fromFile(path);
    QCOMPARE(format->name(), QStringLiteral("limit"));
    QCOMPARE(format->parserPattern(), QStringLiteral("(?<m>.*)"));
    QCOMPARE(format->filePath(), path);
    QCOMPARE(format->fileError(), QString());
    QVERIFY(format->fileOutcome().ok());
}

// Conditions naming a column the file's parser lacks stay as text, and they parse once a later
// pattern adds the column.
void LogFormatTest::conditionOnMissingColumnRevives()
{
    const QString path = m_dir.filePath(QStringLiteral("revive.json"));
    QVERIFY(writeFile(path, R"j({"parser": {"regex": "(?<a>.*)"},)j"
                            R"j( "highlights": [{"condition": "b = x", "scope": "cell"}],)j"
                            R"j( "filters": [{"condition": "b = y"}]})j"));
    const std::unique_ptr<LogFormat> format = LogFormat::fromFile(path);
    QCOMPARE(format->highlightAt(0)->conditionText(), QStringLiteral("b = x"));
    QVERIFY(!format->highlightAt(0)->condition());
    QVERIFY(!format->filterAt(0)->condition());

    format->setParserPattern(QStringLiteral("(?<a>\\w+) (?<b>.*)"));
    QVERIFY(format->highlightAt(0)->condition());
    // b is the second named group, column 1.
    QCOMPARE(format->highlightAt(0)->condition()->column(), 1);
    QVERIFY(format->filterAt(0)->condition());
}

// After the save, the hard link still sees the old bytes, so the save wrote a new file and put it
// in place of path. The directory listing shows no temporary file left behind.
void LogFormatTest::saveReplacesTheFileAtomically()
{
    const QString path = m_dir.filePath(QStringLiteral("atomic.json"));
    const QString alias = m_dir.filePath(QStringLiteral("atomic-alias"));
    QVERIFY(writeFile(path, "old content"));
    // A hard link shares the old file: written in place, it would see the new content too.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(alias).constData()), 0);

    const std::unique_ptr<LogFormat> format = LogFormat::createDefault();
    QVERIFY(format->saveToFile(path));
    QCOMPARE(readAll(alias), QByteArray("old content"));
    // The file holds the indented toJson output.
    QCOMPARE(readAll(path), format->toJson().toJson(QJsonDocument::Indented));
    const QStringList left = QDir(m_dir.path()).entryList({QStringLiteral("atomic*")});
    QCOMPARE(left, words({"atomic-alias", "atomic.json"}));
}

// A missing parent directory makes the save fail with the ENOENT message, and the save does not
// create any of the directories.
void LogFormatTest::saveFailsToOpen()
{
    const QString path = m_dir.filePath(QStringLiteral("no/such/dir/x.json"));
    m_warnings->expectWarning(QStringLiteral("Failed to open \"%1\" for writing. Error: \"%2\"")
                                  .arg(path, qt_error_string(ENOENT)));
    QVERIFY(!LogFormat::createDefault()->saveToFile(path));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("no"))));
}

void LogFormatTest::saveFailsToCommit()
{
    // A directory of its own, so the final listing sees only this test's files.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.json"));
    QVERIFY(writeFile(path, "old"));

    // A file size limit makes the write fail as on a full disk.
    struct rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of killing the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    // 16 bytes is less than the default document, so the write cannot complete.
    limit.rlim_cur = 16;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);

    // The system's reason, also when the write was cut short rather than refused.
    m_warnings->expectWarning(QStringLiteral("Failed to write changes to \"%1\" . Error: \"%2\"")
                                  .arg(path, qt_error_string(EFBIG)));
    // The result is kept rather than checked at once, so the limit and handler are restored before
    // any check can return early.
    const bool saved_ok = LogFormat::createDefault()->saveToFile(path);

    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Restores the earlier handler for the tests that follow.
    std::signal(SIGXFSZ, previousHandler);
    QVERIFY(!saved_ok);
    // The old file is untouched, and the Hidden flag in the listing also catches dot-named
    // leftovers.
    QCOMPARE(readAll(path), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), words({"full.json"}));
}

// Runs the tests under a QCoreApplication. The moc include is needed because the Q_OBJECT class is
// defined in this .cpp.
QTEST_GUILESS_MAIN(LogFormatTest)
#include "logformattest.moc"
