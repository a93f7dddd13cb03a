// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filterproxymodel.h"
#include "core/logmodel.h"
#include "formats/filter.h"
#include "formats/logformat.h"
#include "stringlineprovider.h"

#include <QAbstractItemModelTester>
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

void addFilter(LogFormat &format, const QString &conditionText)
{
    format.addFilter()->setConditionText(conditionText);
}

// A log model and its proxy over a list of lines, both under the model tester.
struct Chain
{
    Chain(const QStringList &lines, LogFormat *format)
        : source(lines)
        , model(&source, format)
        , proxy(&model, format)
        , modelTester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
        , proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {}

    StringLineProvider source;
    LogModel model;
    FilterProxyModel proxy;
    QAbstractItemModelTester modelTester;
    QAbstractItemModelTester proxyTester;
};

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

    QCOMPARE(shownLines(chain.proxy), shown);
}

void FilterProxyModelTest::noFiltersParsesNothing()
{
    auto format = LogFormat::createDefault();
    StringLineProvider lines({QStringLiteral("a"), QStringLiteral("b")});
    LogModel model(&lines, format.get());
    FilterProxyModel proxy(&model, format.get());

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
    filter->setConditionText(QStringLiteral("level = ERROR"));
    QCOMPARE(shownLines(chain.proxy), QStringList{QStringLiteral("boot")});

    format.setFilterMode(ShowMatchingLines);
    QCOMPARE(shownLines(chain.proxy), (QStringList{QStringLiteral("disk"), QStringLiteral("fan")}));

    filter->setConditionText(QStringLiteral("msg = fan"));
    QCOMPARE(shownLines(chain.proxy), QStringList{QStringLiteral("fan")});

    addFilter(format, QStringLiteral("level = INFO"));
    QCOMPARE(shownLines(chain.proxy), (QStringList{QStringLiteral("boot"), QStringLiteral("fan")}));

    format.removeFilter(0);
    QCOMPARE(shownLines(chain.proxy), QStringList{QStringLiteral("boot")});

    // A new parser re-parses the filter against its columns.
    format.setParserPattern(QStringLiteral("(?<msg>.*)"));
    QCOMPARE(shownLines(chain.proxy), QStringList());
    format.setParserPattern(levelParser);
    QCOMPARE(shownLines(chain.proxy), QStringList{QStringLiteral("boot")});

    format.removeFilter(0);
    QCOMPARE(shownLines(chain.proxy), QStringList());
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
    QCOMPARE(shownLines(chain.proxy),
             (QStringList{QStringLiteral("start"), QStringLiteral("hot")}));

    chain.source.replace({QStringLiteral("DEBUG x")});
    QCOMPARE(chain.proxy.rowCount(), 0);
    chain.source.append({QStringLiteral("INFO y")});
    QCOMPARE(shownLines(chain.proxy), QStringList{QStringLiteral("y")});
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
    QCOMPARE(shownLines(chain.proxy), (QStringList{QStringLiteral("boot"), QStringLiteral("fan")}));

    // The model first, then the proxy, as the controller does.
    chain.model.setLogFormat(&second);
    chain.proxy.setLogFormat(&second);
    QCOMPARE(chain.proxy.logFormat(), &second);
    QCOMPARE(shownLines(chain.proxy), QStringList{QStringLiteral("boot")});

    // Edits to the new format apply at once; the old one is no longer followed.
    second.filterAt(0)->setConditionText(QStringLiteral("level = WARN"));
    QCOMPARE(shownLines(chain.proxy), QStringList{QStringLiteral("fan")});
    first.setFilterMode(ShowMatchingLines);
    first.removeFilter(0);
    QCOMPARE(shownLines(chain.proxy), QStringList{QStringLiteral("fan")});
    second.setFilterMode(HideMatchingLines);
    QCOMPARE(shownLines(chain.proxy),
             (QStringList{QStringLiteral("disk"), QStringLiteral("boot")}));

    // The proxy alone, on a format the model does not use yet, filters at once too.
    chain.proxy.setLogFormat(&first);
    QCOMPARE(chain.proxy.rowCount(), 0);
}

void FilterProxyModelTest::keepsSourceOrderAndMapsRows()
{
    LogFormat format;
    format.setParserPattern(levelParser);
    addFilter(format, QStringLiteral("level = DEBUG"));
    Chain chain({QStringLiteral("DEBUG a"), QStringLiteral("INFO b"), QStringLiteral("DEBUG c"),
                 QStringLiteral("INFO d")},
                &format);

    QCOMPARE(chain.proxy.rowCount(), 2);
    QCOMPARE(chain.proxy.mapToSource(chain.proxy.index(0, 0)).row(), 1);
    QCOMPARE(chain.proxy.mapToSource(chain.proxy.index(1, 0)).row(), 3);
    QVERIFY(!chain.proxy.mapFromSource(chain.model.index(2, 0)).isValid());
}

QTEST_GUILESS_MAIN(FilterProxyModelTest)
#include "filterproxymodeltest.moc"
