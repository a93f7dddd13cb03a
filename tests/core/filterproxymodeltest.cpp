// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filterproxymodel.h"
#include "core/linemarks.h"
#include "core/logmodel.h"
#include "formats/filter.h"
#include "formats/logformat.h"
#include "scan/scanpool.h"
#include "stringlineprovider.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace
{

const QString levelParser = QStringLiteral("(?<level>[A-Z]+) (?<msg>.*)");

// The display texts of the proxy's last column, top to bottom.
QStringList shownLines(const QAbstractItemModel &model)
{
    QStringList result;
    const int column = model.columnCount() - 1;
    for (int row = 0; row < model.rowCount(); ++row) {
        result.append(model.index(row, column).data().toString());
    }
    return result;
}

// The rows of the source that the proxy shows, top to bottom.
QList<int> sourceRows(const FilterProxyModel &proxy)
{
    QList<int> rows;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        rows.append(proxy.mapToSource(proxy.index(row, 0)).row());
    }
    return rows;
}

void addFilter(LogFormat &format, const QString &conditionText)
{
    format.addFilter()->setConditionText(conditionText);
}

// A log model and its proxy over a list of lines, both under the model tester.
struct Chain
{
    Chain(const QStringList &lines, LogFormat *format)
        : source(lines)
        , model(source.records(), format)
        , proxy(&model, format, &pool)
        , modelTester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
        , proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {}

    // The rows shown once the filters have decided about every line.
    QStringList shown()
    {
        if (!QTest::qWaitFor([this] { return !proxy.isFiltering(); }, 10000)) {
            return {QStringLiteral("the filters never finished")};
        }
        return shownLines(proxy);
    }

    ScanPool pool{2};
    StringLineProvider source;
    LogModel model;
    FilterProxyModel proxy;
    QAbstractItemModelTester modelTester;
    QAbstractItemModelTester proxyTester;
};

QStringList numbered(const QString &level, int first, int count)
{
    QStringList lines;
    for (int i = first; i < first + count; ++i) {
        lines.append(level + QStringLiteral(" m%1").arg(i));
    }
    return lines;
}

} // namespace

class FilterProxyModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void filterModes_data();
    void filterModes();
    void noFiltersParsesNothing();
    void editsFilterAtOnce();
    void appendedLinesAreFiltered();
    void followsANewFormat();
    void keepsSourceOrderAndMapsRows();
    void filtersTheTextWithoutEscapes();
    void decidesAsTheTable_data();
    void decidesAsTheTable();
    void scansManyChunksThroughAppendsAndRestarts();
    void otherResetsKeepWhatWasFound();
    void tellsItsProgress();
    void columnTitlesStayWithoutShownRows_data();
    void columnTitlesStayWithoutShownRows();
    void lastLineChangedInPlaceIsDecidedAgain_data();
    void lastLineChangedInPlaceIsDecidedAgain();
    void marksAreShownWhateverTheFilters_data();
    void marksAreShownWhateverTheFilters();
    void marksChangeWhileTheFiltersRun();
    void shownRowsAreWhatTheViewsHave();
};

void FilterProxyModelTest::filterModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QStringList>("shown");

    const int hide = HideMatchingLines;
    const int show = ShowMatchingLines;
    // The lines are: ERROR disk, INFO boot, WARN fan, and "unparsed" (no match of the parser).
    const QStringList all{QStringLiteral("disk"), QStringLiteral("boot"), QStringLiteral("fan"),
                          QStringLiteral("unparsed")};

    QTest::newRow("no filters, hide: everything") << hide << QStringList() << all;
    QTest::newRow("no filters, show: nothing") << show << QStringList() << QStringList();
    QTest::newRow("hide the matching line")
        << hide << QStringList{QStringLiteral("level = ERROR")}
        << QStringList{QStringLiteral("boot"), QStringLiteral("fan"), QStringLiteral("unparsed")};
    QTest::newRow("show the matching line") << show << QStringList{QStringLiteral("level = ERROR")}
                                            << QStringList{QStringLiteral("disk")};
    QTest::newRow("two filters, show: a line matching either")
        << show << QStringList{QStringLiteral("level = ERROR"), QStringLiteral("msg contains a")}
        << QStringList{QStringLiteral("disk"), QStringLiteral("fan")};
    QTest::newRow("two filters, hide: a line matching either")
        << hide << QStringList{QStringLiteral("level = ERROR"), QStringLiteral("msg ~ ^f")}
        << QStringList{QStringLiteral("boot"), QStringLiteral("unparsed")};
    QTest::newRow("only an unparsable filter, show: nothing")
        << show << QStringList{QStringLiteral("nosuch = x")} << QStringList();
    QTest::newRow("only an unparsable filter, hide: everything")
        << hide << QStringList{QStringLiteral("level =")} << all;
    QTest::newRow("unparsable filters are skipped, the others count")
        << show << QStringList{QStringLiteral("level ="), QStringLiteral("level = INFO")}
        << QStringList{QStringLiteral("boot")};
    QTest::newRow("a line the parser does not match is never matched, show")
        << show << QStringList{QStringLiteral("msg ~ .*")}
        << QStringList{QStringLiteral("disk"), QStringLiteral("boot"), QStringLiteral("fan")};
    QTest::newRow("a line the parser does not match is never matched, hide")
        << hide << QStringList{QStringLiteral("msg ~ .*")}
        << QStringList{QStringLiteral("unparsed")};
}

void FilterProxyModelTest::filterModes()
{
    QFETCH(int, mode);
    QFETCH(QStringList, filters);
    QFETCH(QStringList, shown);

    LogFormat format;
    format.setParserPattern(levelParser);
    format.setFilterMode(FilterMode(mode));
    for (const QString &filter : filters) {
        addFilter(format, filter);
    }
    Chain chain({QStringLiteral("ERROR disk"), QStringLiteral("INFO boot"),
                 QStringLiteral("WARN fan"), QStringLiteral("unparsed")},
                &format);

    QCOMPARE(chain.shown(), shown);
}

void FilterProxyModelTest::noFiltersParsesNothing()
{
    auto format = LogFormat::createDefault();
    StringLineProvider lines({QStringLiteral("a"), QStringLiteral("b")});
    LogModel model(lines.records(), format.get());
    ScanPool pool(1);
    FilterProxyModel proxy(&model, format.get(), &pool);
    QVERIFY(!proxy.isFiltering());

    QCOMPARE(proxy.rowCount(), 2);
    lines.append({QStringLiteral("c")});
    QCOMPARE(proxy.rowCount(), 3);
    QCOMPARE(lines.reads(), 0);
}

void FilterProxyModelTest::editsFilterAtOnce()
{
    LogFormat format;
    format.setParserPattern(levelParser);
    Chain chain(
        {QStringLiteral("ERROR disk"), QStringLiteral("INFO boot"), QStringLiteral("ERROR fan")},
        &format);
    QCOMPARE(chain.proxy.rowCount(), 3);

    Filter *filter = format.addFilter();
    QCOMPARE(chain.proxy.rowCount(), 3); // no condition yet
    QVERIFY(!chain.proxy.isFiltering());
    filter->setConditionText(QStringLiteral("level = ERROR"));
    // The rows come back as the filters find them.
    QCOMPARE(chain.proxy.rowCount(), 0);
    QVERIFY(chain.proxy.isFiltering());
    QCOMPARE(chain.shown(), QStringList{QStringLiteral("boot")});

    format.setFilterMode(ShowMatchingLines);
    QCOMPARE(chain.shown(), (QStringList{QStringLiteral("disk"), QStringLiteral("fan")}));

    filter->setConditionText(QStringLiteral("msg = fan"));
    QCOMPARE(chain.shown(), QStringList{QStringLiteral("fan")});

    addFilter(format, QStringLiteral("level = INFO"));
    QCOMPARE(chain.shown(), (QStringList{QStringLiteral("boot"), QStringLiteral("fan")}));

    format.removeFilter(0);
    QCOMPARE(chain.shown(), QStringList{QStringLiteral("boot")});

    // A new parser re-parses the filter against its columns.
    format.setParserPattern(QStringLiteral("(?<msg>.*)"));
    QCOMPARE(chain.shown(), QStringList());
    format.setParserPattern(levelParser);
    QCOMPARE(chain.shown(), QStringList{QStringLiteral("boot")});

    format.removeFilter(0);
    QCOMPARE(chain.shown(), QStringList());
    format.setFilterMode(HideMatchingLines);
    QCOMPARE(chain.proxy.rowCount(), 3);
}

void FilterProxyModelTest::appendedLinesAreFiltered()
{
    LogFormat format;
    format.setParserPattern(levelParser);
    addFilter(format, QStringLiteral("level = DEBUG"));
    Chain chain({QStringLiteral("INFO start")}, &format);

    chain.source.append(
        {QStringLiteral("DEBUG noise"), QStringLiteral("WARN hot"), QStringLiteral("DEBUG more")});
    QCOMPARE(chain.shown(), (QStringList{QStringLiteral("start"), QStringLiteral("hot")}));

    chain.source.replace({QStringLiteral("DEBUG x")});
    QCOMPARE(chain.proxy.rowCount(), 0);
    chain.source.append({QStringLiteral("INFO y")});
    QCOMPARE(chain.shown(), QStringList{QStringLiteral("y")});
}

void FilterProxyModelTest::followsANewFormat()
{
    LogFormat first;
    first.setParserPattern(levelParser);
    addFilter(first, QStringLiteral("level = ERROR"));
    LogFormat second;
    second.setParserPattern(levelParser);
    second.setFilterMode(ShowMatchingLines);
    addFilter(second, QStringLiteral("level = INFO"));

    Chain chain(
        {QStringLiteral("ERROR disk"), QStringLiteral("INFO boot"), QStringLiteral("WARN fan")},
        &first);
    QCOMPARE(chain.shown(), (QStringList{QStringLiteral("boot"), QStringLiteral("fan")}));

    // The model first, then the proxy, as the controller does.
    chain.model.setLogFormat(&second);
    chain.proxy.setLogFormat(&second);
    QCOMPARE(chain.proxy.logFormat(), &second);
    QCOMPARE(chain.shown(), QStringList{QStringLiteral("boot")});

    // Edits to the new format apply at once; the old one is no longer followed.
    second.filterAt(0)->setConditionText(QStringLiteral("level = WARN"));
    QCOMPARE(chain.shown(), QStringList{QStringLiteral("fan")});
    first.setFilterMode(ShowMatchingLines);
    first.removeFilter(0);
    QCOMPARE(chain.shown(), QStringList{QStringLiteral("fan")});
    second.setFilterMode(HideMatchingLines);
    QCOMPARE(chain.shown(), (QStringList{QStringLiteral("disk"), QStringLiteral("boot")}));

    // The proxy alone, on a format the model does not use yet, filters at once too.
    chain.proxy.setLogFormat(&first);
    QCOMPARE(chain.shown(), QStringList());
}

void FilterProxyModelTest::keepsSourceOrderAndMapsRows()
{
    LogFormat format;
    format.setParserPattern(levelParser);
    addFilter(format, QStringLiteral("level = DEBUG"));
    Chain chain({QStringLiteral("DEBUG a"), QStringLiteral("INFO b"), QStringLiteral("DEBUG c"),
                 QStringLiteral("INFO d")},
                &format);

    QCOMPARE(chain.shown().size(), 2);
    QCOMPARE(chain.proxy.mapToSource(chain.proxy.index(0, 0)).row(), 1);
    QCOMPARE(chain.proxy.mapToSource(chain.proxy.index(1, 0)).row(), 3);
    QVERIFY(!chain.proxy.mapFromSource(chain.model.index(2, 0)).isValid());
}

// Coloured lines are filtered on what the table shows of them: an anchored parser matches a line
// that starts with a colour, and a condition tests the cell without the sequences.
void FilterProxyModelTest::filtersTheTextWithoutEscapes()
{
    LogFormat format;
    format.setParserPattern(QStringLiteral("^(?<level>[A-Z]+) (?<msg>.*)$"));
    format.setFilterMode(ShowMatchingLines);
    addFilter(format, QStringLiteral("level = ERROR"));
    addFilter(format, QStringLiteral("msg ~ \"^disk full$\""));
    Chain chain({QStringLiteral("\x1b[1;31mERROR\x1b[0m boot"),
                 QStringLiteral("\x1b[33mWARN\x1b[0m \x1b[1mdisk\x1b[0m full"),
                 QStringLiteral("INFO [31mERROR"), QStringLiteral("\x1b[32mINFO\x1b[0m ok")},
                &format);
    QCOMPARE(chain.shown(), (QStringList{QStringLiteral("boot"), QStringLiteral("disk full")}));
    format.setFilterMode(HideMatchingLines);
    QCOMPARE(chain.shown(), (QStringList{QStringLiteral("[31mERROR"), QStringLiteral("ok")}));
}

void FilterProxyModelTest::decidesAsTheTable_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QList<int>>("matching");

    // The lines of the test as the table shows them, level and message: 0 ERROR "x", 1 INFO
    // "x↵", 2 WARN "x�", 3 ERROR "x" (its escape sequences and its lone ESC left out), 4 WARN
    // "x and more", 5 INFO "y<tab>z", 6 DEBUG "X and more", 7 INFO "😀x", 8 not parsed, 9 WARN "".
    QTest::newRow("exact") << QStringLiteral("msg = x") << QList<int>{0, 3};
    QTest::newRow("exact on the visible carriage return")
        << QString(QStringLiteral("msg = \"x") + QChar(0x21B5) + QStringLiteral("\""))
        << QList<int>{1};
    QTest::newRow("contains") << QStringLiteral("msg contains y") << QList<int>{5};
    QTest::newRow("contains the visible replacement of a control character")
        << QString(QStringLiteral("msg contains ") + QChar::ReplacementCharacter) << QList<int>{2};
    QTest::newRow("regex anchored") << QStringLiteral("msg ~ ^x$") << QList<int>{0, 3};
    QTest::newRow("regex dot over a made-visible character")
        << QStringLiteral("msg ~ ^x.$") << QList<int>{1, 2};
    QTest::newRow("regex case switched off inside")
        << QStringLiteral("msg ~ (?i)^X") << QList<int>{0, 1, 2, 3, 4, 6};
    QTest::newRow("regex on the tab") << QStringLiteral("msg ~ \\t") << QList<int>{5};
    QTest::newRow("regex matching everything")
        << QStringLiteral("msg ~ .*") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 9};
    QTest::newRow("regex on the level")
        << QStringLiteral("level ~ ^(ERROR|WARN)$") << QList<int>{0, 2, 3, 4, 9};
}

// The filters come to the decision that the table's display of a line calls for, for every kind
// of condition and the lines whose display text differs from their text.
void FilterProxyModelTest::decidesAsTheTable()
{
    QFETCH(QString, condition);
    QFETCH(QList<int>, matching);

    LogFormat format;
    format.setParserPattern(levelParser);
    format.setFilterMode(ShowMatchingLines);
    Filter *filter = format.addFilter();
    filter->setConditionText(condition);
    QVERIFY(filter->condition());
    // Lines as a file holds them: a file's lines are decoded to well-formed text.
    const QStringList lines{
        QStringLiteral("ERROR x"),
        QStringLiteral("INFO x\r"),
        QString(QStringLiteral("WARN x") + QChar(0x01)),
        QStringLiteral("\x1b[31mERROR\x1b[0m x\x1b"),
        QStringLiteral("WARN \x1b[1mx\x1b[0m\x1b]0;title\x07 and more"),
        QStringLiteral("INFO y\tz"),
        QStringLiteral("DEBUG X and more"),
        QString(QStringLiteral("INFO ") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("x")),
        QStringLiteral("no level"),
        QStringLiteral("WARN "),
    };
    Chain chain(lines, &format);
    QTRY_VERIFY(!chain.proxy.isFiltering());
    QCOMPARE(sourceRows(chain.proxy), matching);
    // Hidden instead of shown: every other line.
    QList<int> others;
    for (int row = 0; row < lines.size(); ++row) {
        if (!matching.contains(row)) {
            others.append(row);
        }
    }
    format.setFilterMode(HideMatchingLines);
    QTRY_VERIFY(!chain.proxy.isFiltering());
    QCOMPARE(sourceRows(chain.proxy), others);
}

// Over many chunks that the threads finish in any order, the rows come in order; lines appended
// while the filters run join them, and a change of the filters or replaced lines start over.
// The model tester checks every step.
void FilterProxyModelTest::scansManyChunksThroughAppendsAndRestarts()
{
    LogFormat format;
    format.setParserPattern(levelParser);
    format.setFilterMode(ShowMatchingLines);
    Filter *filter = format.addFilter();
    filter->setConditionText(QStringLiteral("level = ERROR"));
    QStringList lines;
    for (int i = 0; i < 5 * RowScan::ChunkRows + 17; ++i) {
        lines.append(
            (i % 7 == 3 ? QStringLiteral("ERROR m%1") : QStringLiteral("INFO m%1")).arg(i));
    }
    Chain chain(lines, &format);
    QSignalSpy inserted(&chain.proxy, &QAbstractItemModel::rowsInserted);
    // Appended while the first lines are being decided.
    chain.source.append(numbered(QStringLiteral("ERROR"), 100000, 3));
    QList<int> expected;
    for (int row = 0; row < lines.size() + 3; ++row) {
        if (row % 7 == 3 || row >= lines.size()) {
            expected.append(row);
        }
    }
    QTRY_VERIFY(!chain.proxy.isFiltering());
    QCOMPARE(sourceRows(chain.proxy), expected);
    // Always at the end, in order.
    int end = 0;
    for (const QList<QVariant> &insertion : inserted) {
        QCOMPARE(insertion.at(1).toInt(), end);
        end = insertion.at(2).toInt() + 1;
    }
    QCOMPARE(end, expected.size());
    // Both ways: a hidden line has no row.
    for (int row : {0, 3, 10, expected.last()}) {
        const QModelIndex index = chain.proxy.mapFromSource(chain.model.index(row, 1));
        QCOMPARE(index.isValid(), expected.contains(row));
        if (index.isValid()) {
            QCOMPARE(index.row(), expected.indexOf(row));
            QCOMPARE(index.column(), 1);
        }
    }

    // An edit while the filters run starts them over: nothing of the old filter shows.
    filter->setConditionText(QStringLiteral("level = INFO"));
    filter->setConditionText(QStringLiteral("msg = m5"));
    QCOMPARE(chain.proxy.rowCount(), 0);
    QCOMPARE(chain.shown(), QStringList{QStringLiteral("m5")});

    // Lines replaced while the filters run: they start over on the new lines.
    filter->setConditionText(QStringLiteral("level = ERROR"));
    chain.source.replace(numbered(QStringLiteral("ERROR"), 0, 2 * RowScan::ChunkRows));
    chain.source.append(numbered(QStringLiteral("INFO"), 0, 5));
    QStringList messages = numbered(QString(), 0, 2 * RowScan::ChunkRows);
    messages.replaceInStrings(QStringLiteral(" m"), QStringLiteral("m"));
    QCOMPARE(chain.shown(), messages);
    chain.source.replace({});
    QCOMPARE(chain.shown(), QStringList());
}

// A reset of the model that changes nothing the filters depend on (a highlight edited) keeps
// what they found, and does not run them again.
void FilterProxyModelTest::otherResetsKeepWhatWasFound()
{
    LogFormat format;
    format.setParserPattern(levelParser);
    addFilter(format, QStringLiteral("level = DEBUG"));
    Chain chain(numbered(QStringLiteral("DEBUG"), 0, 3) + numbered(QStringLiteral("INFO"), 3, 2),
                &format);
    QCOMPARE(chain.shown().size(), 2);
    QSignalSpy resets(&chain.proxy, &QAbstractItemModel::modelReset);
    QSignalSpy progress(&chain.proxy, &FilterProxyModel::filterProgressChanged);

    format.addHighlight()->setConditionText(QStringLiteral("msg contains m"));
    QVERIFY(resets.count() >= 1);
    QVERIFY(!chain.proxy.isFiltering());
    QCOMPARE(chain.proxy.rowCount(), 2);
    QCOMPARE(progress.count(), 0);
    QCOMPARE(chain.proxy.mapToSource(chain.proxy.index(1, 0)).row(), 4);
}

void FilterProxyModelTest::tellsItsProgress()
{
    LogFormat format;
    format.setParserPattern(levelParser);
    Chain chain(numbered(QStringLiteral("INFO"), 0, 3 * RowScan::ChunkRows), &format);
    QSignalSpy progress(&chain.proxy, &FilterProxyModel::filterProgressChanged);
    const qint64 total = 3 * RowScan::ChunkRows;

    addFilter(format, QStringLiteral("level = DEBUG"));
    QCOMPARE(progress.first(), (QList<QVariant>{qint64(0), total}));
    QTRY_COMPARE(progress.last(), (QList<QVariant>{total, total}));
    for (int i = 1; i < progress.size(); ++i) {
        QVERIFY(progress.at(i).at(0).toLongLong() >= progress.at(i - 1).at(0).toLongLong());
    }
    // Without a filter that tests lines, every line is decided at once.
    progress.clear();
    format.removeFilter(0);
    QCOMPARE(progress.last(), (QList<QVariant>{total, total}));
    QVERIFY(!chain.proxy.isFiltering());
}

// A filter that hides every line, or a log without lines yet, leaves the table's header as it
// is: the titles come from the log model, not through a first row.
void FilterProxyModelTest::columnTitlesStayWithoutShownRows_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("every line hidden")
        << QStringList{QStringLiteral("INFO m0"), QStringLiteral("ERROR m1")};
    QTest::newRow("no line yet") << QStringList();
}

void FilterProxyModelTest::columnTitlesStayWithoutShownRows()
{
    QFETCH(QStringList, lines);
    LogFormat format;
    format.setParserPattern(levelParser);
    addFilter(format, QStringLiteral("level ~ ."));
    Chain chain(lines, &format);
    QCOMPARE(chain.shown(), QStringList());
    QCOMPARE(chain.proxy.columnCount(), 2);
    QCOMPARE(chain.proxy.headerData(0, Qt::Horizontal).toString(), QStringLiteral("level"));
    QCOMPARE(chain.proxy.headerData(1, Qt::Horizontal).toString(), QStringLiteral("msg"));
    QVERIFY(!chain.proxy.headerData(2, Qt::Horizontal).isValid());
}

void FilterProxyModelTest::lastLineChangedInPlaceIsDecidedAgain_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("appended");
    QTest::addColumn<QStringList>("shown");
    // The filter hides ERROR lines; the first line, "INFO m0", is always shown.
    QTest::newRow("hidden, then shown")
        << QStringLiteral("ERROR sta") << QStringLiteral("ERRORS now") << QStringList()
        << QStringList{QStringLiteral("m0"), QStringLiteral("now")};
    QTest::newRow("shown, then hidden")
        << QStringLiteral("INFO sta") << QStringLiteral("ERROR start") << QStringList()
        << QStringList{QStringLiteral("m0")};
    QTest::newRow("shown, and still shown")
        << QStringLiteral("INFO sta") << QStringLiteral("INFO start") << QStringList()
        << QStringList{QStringLiteral("m0"), QStringLiteral("start")};
    QTest::newRow("completed, with lines after it")
        << QStringLiteral("INFO sta") << QStringLiteral("ERROR start")
        << QStringList{QStringLiteral("INFO next"), QStringLiteral("ERROR x")}
        << QStringList{QStringLiteral("m0"), QStringLiteral("next")};
}

// A file's unfinished last line changes in place: the filters decide about it again, also when
// they had shown or hidden it, and the views see a consistent table throughout (the testers).
void FilterProxyModelTest::lastLineChangedInPlaceIsDecidedAgain()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, appended);
    QFETCH(QStringList, shown);
    LogFormat format;
    format.setParserPattern(levelParser);
    addFilter(format, QStringLiteral("level = ERROR"));
    Chain chain({QStringLiteral("INFO m0"), before}, &format);
    chain.shown();
    chain.source.changeLastLine(after, appended);
    QCOMPARE(chain.shown(), shown);
    // Once more while the first change may still be under way.
    chain.source.changeLastLine(before);
    chain.source.changeLastLine(after);
    QCOMPARE(chain.shown(), shown);
}

void FilterProxyModelTest::marksAreShownWhateverTheFilters_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<bool>("onlyMarked");
    QTest::addColumn<QStringList>("shown");

    const int hide = HideMatchingLines;
    const int show = ShowMatchingLines;
    const QString hideErrors = QStringLiteral("level = ERROR");
    // Lines 1 (INFO boot) and 3 (unparsed) are marked.
    QTest::newRow("no filter shows all lines")
        << hide << QStringList() << false
        << QStringList{QStringLiteral("disk"), QStringLiteral("boot"), QStringLiteral("fan"),
                       QStringLiteral("unparsed")};
    QTest::newRow("a hidden marked line stays")
        << hide << QStringList{QStringLiteral("level = INFO")} << false
        << QStringList{QStringLiteral("disk"), QStringLiteral("boot"), QStringLiteral("fan"),
                       QStringLiteral("unparsed")};
    QTest::newRow("show matching adds the marked lines")
        << show << QStringList{hideErrors} << false
        << QStringList{QStringLiteral("disk"), QStringLiteral("boot"), QStringLiteral("unparsed")};
    QTest::newRow("show matching without a filter shows the marked lines")
        << show << QStringList() << false
        << QStringList{QStringLiteral("boot"), QStringLiteral("unparsed")};
    QTest::newRow("only marked, with filters")
        << hide << QStringList{hideErrors} << true
        << QStringList{QStringLiteral("boot"), QStringLiteral("unparsed")};
    QTest::newRow("only marked, no filter")
        << hide << QStringList() << true
        << QStringList{QStringLiteral("boot"), QStringLiteral("unparsed")};
}

void FilterProxyModelTest::marksAreShownWhateverTheFilters()
{
    QFETCH(int, mode);
    QFETCH(QStringList, filters);
    QFETCH(bool, onlyMarked);
    QFETCH(QStringList, shown);

    LogFormat format;
    format.setParserPattern(levelParser);
    format.setFilterMode(FilterMode(mode));
    for (const QString &filter : filters) {
        addFilter(format, filter);
    }
    LineMarks marks; // outlives the proxy
    Chain chain({QStringLiteral("ERROR disk"), QStringLiteral("INFO boot"),
                 QStringLiteral("WARN fan"), QStringLiteral("unparsed")},
                &format);
    chain.proxy.setLineMarks(&marks);
    marks.toggle({1, 3});
    chain.proxy.setShowOnlyMarked(onlyMarked);
    QCOMPARE(chain.shown(), shown);
    for (int row = 0; row < chain.proxy.rowCount(); ++row) {
        const int line = chain.proxy.mapToSource(chain.proxy.index(row, 0)).row();
        QCOMPARE(chain.proxy.index(row, 1).data(LineMarks::MarkedRole).toBool(),
                 line == 1 || line == 3);
    }

    // Unmarked, the filters alone decide again.
    marks.clear();
    chain.proxy.setShowOnlyMarked(false);
    LogFormat unmarked;
    unmarked.setParserPattern(levelParser);
    unmarked.setFilterMode(FilterMode(mode));
    for (const QString &filter : filters) {
        addFilter(unmarked, filter);
    }
    Chain plain({QStringLiteral("ERROR disk"), QStringLiteral("INFO boot"),
                 QStringLiteral("WARN fan"), QStringLiteral("unparsed")},
                &unmarked);
    QCOMPARE(chain.shown(), plain.shown());
}

// Marks set and removed while the filters run, also on lines not decided yet, keep the proxy a
// correct model (the tester checks every step) and end with the same rows as marks set after.
void FilterProxyModelTest::marksChangeWhileTheFiltersRun()
{
    LogFormat format;
    format.setParserPattern(levelParser);
    addFilter(format, QStringLiteral("level = INFO"));
    QStringList lines;
    for (int i = 0; i < 6 * RowScan::ChunkRows; ++i) {
        lines.append(
            (i % 5 == 0 ? QStringLiteral("ERROR m%1") : QStringLiteral("INFO m%1")).arg(i));
    }
    LineMarks marks;
    Chain chain(lines, &format);
    chain.proxy.setLineMarks(&marks);
    const std::vector<int> marked = {1, 2, 5 * RowScan::ChunkRows + 1, 6 * RowScan::ChunkRows - 1};
    marks.toggle(marked);
    marks.toggle({2});
    chain.source.append({QStringLiteral("INFO late"), QStringLiteral("ERROR late")});
    marks.toggle({6 * RowScan::ChunkRows + 1});
    chain.proxy.setShowOnlyMarked(true);
    chain.proxy.setShowOnlyMarked(false);
    QTRY_VERIFY(!chain.proxy.isFiltering());

    QList<int> expected;
    for (int row = 0; row < chain.model.rowCount(); ++row) {
        if (chain.model.index(row, 0).data().toString() == QLatin1String("ERROR") ||
            marks.contains(row)) {
            expected.append(row);
        }
    }
    QList<int> rows;
    for (int row = 0; row < chain.proxy.rowCount(); ++row) {
        rows.append(chain.proxy.mapToSource(chain.proxy.index(row, 0)).row());
    }
    QCOMPARE(rows, expected);
    QCOMPARE(marks.rows(),
             (std::vector<int>{1, 5 * RowScan::ChunkRows + 1, 6 * RowScan::ChunkRows - 1,
                               6 * RowScan::ChunkRows + 1}));
}

void FilterProxyModelTest::shownRowsAreWhatTheViewsHave()
{
    LogFormat format;
    format.setParserPattern(levelParser);
    LineMarks marks;
    Chain chain({QStringLiteral("ERROR disk"), QStringLiteral("INFO boot"),
                 QStringLiteral("WARN fan"), QStringLiteral("INFO end")},
                &format);
    chain.proxy.setLineMarks(&marks);
    const auto members = [&chain] {
        const RowSet rows = chain.proxy.shownRows();
        QList<int> result;
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.contains(row)) {
                result.append(row);
            }
        }
        return result;
    };
    QCOMPARE(members(), (QList<int>{0, 1, 2, 3}));
    addFilter(format, QStringLiteral("level = INFO"));
    QTRY_VERIFY(!chain.proxy.isFiltering());
    QCOMPARE(members(), (QList<int>{0, 2}));
    marks.toggle({3});
    QCOMPARE(members(), (QList<int>{0, 2, 3}));
    chain.proxy.setShowOnlyMarked(true);
    QCOMPARE(members(), QList<int>{3});
}

QTEST_GUILESS_MAIN(FilterProxyModelTest)
#include "filterproxymodeltest.moc"
