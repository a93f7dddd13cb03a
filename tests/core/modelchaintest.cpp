// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every model layer over a scripted record source: the log model, the filter proxy with a filter
// and without, the marks it shows and the searcher, under QAbstractItemModelTester and a view's
// mirror of each model, through scripts of appends, replacements and an unfinished last record,
// checked against the records the script made.

#include "core/filterproxymodel.h"
#include "core/linemarks.h"
#include "core/logmodel.h"
#include "core/searcher.h"
#include "formats/filter.h"
#include "formats/logformat.h"
#include "scan/findpredicate.h"
#include "scan/scanpool.h"
#include "scriptedrecordsource.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <memory>
#include <optional>

namespace
{

const QString levelParser = QStringLiteral("(?<level>[A-Z]+) (?<msg>.*)");

// The records a chain should show: those the filter passes (when filtered) or every one, and
// the marked ones either way.
QStringList expectedShown(const QStringList &records, bool filtered, const LineMarks &marks)
{
    QStringList shown;
    for (int row = 0; row < records.size(); ++row) {
        if (!filtered || records.at(row).startsWith(QLatin1String("KEEP ")) ||
            marks.contains(row)) {
            shown.append(records.at(row));
        }
    }
    return shown;
}

// The first record from the top that contains text, as the searcher should report it.
SearchResponse expectedFound(const QStringList &records, const QString &text)
{
    for (int row = 0; row < records.size(); ++row) {
        if (records.at(row).contains(text)) {
            return {SearchResponse::Match, row};
        }
    }
    return {};
}

// The records the proxy shows, top to bottom, read through the proxy and the log model.
QStringList shownRecords(const FilterProxyModel &proxy, const ScriptedRecordSource &script)
{
    const QStringList records = script.records();
    QStringList shown;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        const int sourceRow = proxy.mapToSource(proxy.index(row, 0)).row();
        shown.append(sourceRow >= 0 && sourceRow < records.size()
                         ? records.at(sourceRow)
                         : QStringLiteral("(row %1 outside the records)").arg(sourceRow));
    }
    return shown;
}

// A row as a view shows it: the display texts of its cells.
QString rowText(const QAbstractItemModel &model, int row)
{
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) {
        cells.append(model.index(row, column).data().toString());
    }
    return cells.join(QLatin1Char('|'));
}

QStringList allRows(const QAbstractItemModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        rows.append(rowText(model, row));
    }
    return rows;
}

// What a view knows of a model: the rows as the model's signals announced them, read when they
// were announced. Rows that a model adds, drops or changes without saying so leave it behind.
class ModelMirror : public QObject
{
public:
    explicit ModelMirror(const QAbstractItemModel *model)
        : m_model(model)
        , m_rows(allRows(*model))
    {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) {
                    for (int row = first; row <= last; ++row) {
                        m_rows.insert(row, rowText(*m_model, row));
                    }
                });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) {
                    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
                });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                        m_rows[row] = rowText(*m_model, row);
                    }
                });
        const auto reload = [this] { m_rows = allRows(*m_model); };
        connect(model, &QAbstractItemModel::modelReset, this, reload);
        connect(model, &QAbstractItemModel::layoutChanged, this, reload);
        connect(model, &QAbstractItemModel::rowsMoved, this, reload);
        connect(model, &QAbstractItemModel::headerDataChanged, this, reload);
    }

    const QStringList &rows() const { return m_rows; }

private:
    const QAbstractItemModel *m_model;
    QStringList m_rows;
};

} // namespace

class ModelChainTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followsTheScript_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<bool>("filtered");
        // Whether the chain settles after every step, or only after the last (the filter and
        // the search then run while the records change).
        QTest::addColumn<bool>("settleEachStep");

        const QList<std::pair<const char *, QStringList>> scripts = {
            {"append in pieces",
             {QStringLiteral("append KEEP a|DROP b"), QStringLiteral("append DROP c"),
              QStringLiteral("append KEEP d|KEEP e|DROP f"), QStringLiteral("append KEEP g")}},
            {"replace whole",
             {QStringLiteral("append KEEP a|DROP b|KEEP c"),
              QStringLiteral("replace DROP x|KEEP y"),
              QStringLiteral("replace KEEP p|KEEP q|DROP r|KEEP s")}},
            {"unfinished last record grows then completes",
             {QStringLiteral("append KEEP a|DROP b|DRO"), QStringLiteral("grow DROP c"),
              QStringLiteral("grow KEEP c"), QStringLiteral("complete KEEP c done|DROP d"),
              QStringLiteral("grow KEEP d"), QStringLiteral("complete DROP d|KEEP e")}},
            {"empty then refill",
             {QStringLiteral("append KEEP a|DROP b"), QStringLiteral("empty"),
              QStringLiteral("append DROP c"), QStringLiteral("append KEEP d|KEEP e"),
              QStringLiteral("empty"), QStringLiteral("replace KEEP f")}},
        };
        for (const auto &[name, script] : scripts) {
            for (const bool filtered : {false, true}) {
                const QByteArray row =
                    QByteArray(name) + (filtered ? ", filtered" : ", unfiltered");
                QTest::newRow(row.constData()) << script << filtered << true;
            }
        }
        QStringList appends;
        for (int i = 0; i < 40; ++i) {
            appends.append(QStringLiteral("append KEEP %1|DROP %1|DROP %1 x").arg(i));
        }
        QTest::newRow("filter running while appending") << appends << true << false;
        QTest::newRow("filter running while the last record grows")
            << QStringList{QStringLiteral("append KEEP a|DROP b|DRO"),
                           QStringLiteral("grow DROP c"), QStringLiteral("grow KEEP c"),
                           QStringLiteral("complete KEEP c|KEEP d"),
                           QStringLiteral("append DROP e|KEEP f")}
            << true << false;
    }
    void followsTheScript()
    {
        QFETCH(QStringList, script);
        QFETCH(bool, filtered);
        QFETCH(bool, settleEachStep);

        LogFormat format;
        format.setParserPattern(levelParser);
        if (filtered) {
            format.setFilterMode(ShowMatchingLines);
            format.addFilter()->setConditionText(QStringLiteral("level = KEEP"));
        }
        ScanPool pool(2);
        ScriptedRecordSource records;
        LogModel model(records.source(), &format);
        FilterProxyModel proxy(&model, &format, &pool);
        LineMarks marks;
        proxy.setLineMarks(&marks);
        const QAbstractItemModelTester modelTester(
            &model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const QAbstractItemModelTester proxyTester(
            &proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const ModelMirror modelView(&model);
        const ModelMirror proxyView(&proxy);
        Searcher searcher(&pool);

        const auto settle = [&](const QString &after) {
            const QStringList now = records.records();
            QCOMPARE(model.rowCount(), now.size());
            QVERIFY2(QTest::qWaitFor([&proxy] { return !proxy.isFiltering(); }, 10000),
                     qPrintable(after));
            // Views of both models saw every change announced.
            QVERIFY2(modelView.rows() == allRows(model), qPrintable(after));
            QVERIFY2(proxyView.rows() == allRows(proxy), qPrintable(after));
            const QStringList shown = shownRecords(proxy, records);
            const QStringList expected = expectedShown(now, filtered, marks);
            QVERIFY2(shown == expected,
                     qPrintable(after + QStringLiteral(": shown ") + shown.join(QLatin1Char('|')) +
                                QStringLiteral(" in place of ") + expected.join(QLatin1Char('|'))));
            // A search from the top lands on the first record that holds the text.
            std::optional<SearchResponse> found;
            const QMetaObject::Connection connection =
                QObject::connect(&searcher, &Searcher::finished, &searcher,
                                 [&found](SearchResponse response) { found = response; });
            searcher.search(model.recordReader(), model.rowCount(),
                            std::make_shared<FindPredicate>(QStringLiteral("KEEP"), false, true),
                            SearchDirection::Down, RecordRow(0));
            const bool answered = QTest::qWaitFor([&found] { return found.has_value(); }, 10000);
            QObject::disconnect(connection);
            QVERIFY2(answered, qPrintable(after));
            QCOMPARE(*found, expectedFound(now, QStringLiteral("KEEP")));
        };

        for (int i = 0; i < script.size(); ++i) {
            QVERIFY2(records.run(script.at(i)), qPrintable(script.at(i)));
            // A mark on the second record, once there is one: shown whatever the filter.
            if (i == 0 && model.rowCount() > 1) {
                marks.toggle({1});
            }
            if (settleEachStep || i + 1 == script.size()) {
                settle(QStringLiteral("after ") + script.at(i));
                if (QTest::currentTestFailed()) {
                    return;
                }
            }
        }
    }
};

QTEST_MAIN(ModelChainTest)
#include "modelchaintest.moc"
