// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/placekeeper.h"

#include "core/filterproxymodel.h"
#include "core/logmodel.h"
#include "core/stringlineprovider.h"
#include "formats/filter.h"
#include "formats/logformat.h"
#include "gui/logview.h"
#include "scan/scanpool.h"

#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

namespace
{

// Lines "INFO m0", "INFO m1", …: the filters name a line by its message.
QStringList infoLines(int from, int count)
{
    QStringList lines;
    for (int i = from; i < from + count; ++i) {
        lines.append(QStringLiteral("INFO m%1").arg(i));
    }
    return lines;
}

// A table of a log as the window has it: a line source, the model, the filter proxy and the
// view, with the keeper, and the current line held as the controller holds it.
struct Fixture
{
    explicit Fixture(const QStringList &lines)
        : source(lines)
        , model(source.records(), &format)
        , proxy(&model, &format, &pool)
    {
        format.setParserPattern(QStringLiteral("(?<level>[A-Z]+) (?<msg>.*)"));
        // Tests every line, in the background, and hides none.
        filter->setConditionText(QStringLiteral("msg = none"));
        view.resize(400, 10 * view.fontMetrics().height());
        keeper.setModel(&proxy);
        QObject::connect(&keeper, &PlaceKeeper::currentLineChosen, &keeper,
                         [this](std::optional<int> line) { current = line; });
        QObject::connect(&keeper, &PlaceKeeper::currentLineShownAgain, &keeper,
                         [this](int line) { shownAgain.append(line); });
    }

    bool filtersDone()
    {
        return QTest::qWaitFor([this] { return !proxy.isFiltering(); }, 10000);
    }

    // Selects the lines first … last of the log, with line current, as the user would.
    void select(int first, int last, int line)
    {
        const auto row = [this](int logLine) {
            return proxy.rowAtOrAfter(RecordRow(logLine)).value();
        };
        view.selectionModel()->setCurrentIndex(proxy.index(row(line), 0),
                                               QItemSelectionModel::NoUpdate);
        view.selectionModel()->select(
            QItemSelection(proxy.index(row(first), 0),
                           proxy.index(row(last), proxy.columnCount() - 1)),
            QItemSelectionModel::ClearAndSelect);
    }

    // The lines of the log whose rows are selected, top to bottom.
    QList<int> selectedLines() const
    {
        QList<int> lines;
        for (int row = 0; row < proxy.rowCount(); ++row) {
            if (view.selectionModel()->isRowSelected(row, QModelIndex())) {
                lines.append(proxy.mapToSource(proxy.index(row, 0)).row());
            }
        }
        return lines;
    }

    // The line current in the view, or -1.
    int viewCurrentLine() const
    {
        const QModelIndex index = view.selectionModel()->currentIndex();
        return index.isValid() ? proxy.mapToSource(index).row() : -1;
    }

    // Lets the calls the keeper deferred to the event loop run: a call deferred now runs after
    // them.
    static bool deferredCallsDone()
    {
        bool done = false;
        QTimer::singleShot(0, [&done] { done = true; });
        return QTest::qWaitFor([&done] { return done; }, 5000);
    }

    LogFormat format;
    Filter *filter = format.addFilter();
    ScanPool pool{2};
    StringLineProvider source;
    LogModel model;
    FilterProxyModel proxy;
    LogView view;
    std::optional<int> current;
    QList<int> shownAgain;
    PlaceKeeper keeper{&view, [this] { return current; }};
};

} // namespace

class PlaceKeeperTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void resetKeepsThePlace_data();
    void resetKeepsThePlace();
    void appendedLines_data();
    void appendedLines();
};

void PlaceKeeperTest::resetKeepsThePlace_data()
{
    QTest::addColumn<int>("lines");
    // A filter that hides lines by their message; none: the log is read again, as it was.
    QTest::addColumn<QString>("hide");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("selectedAfter");
    // -1: no line.
    QTest::addColumn<int>("currentAfter");

    QTest::newRow("read again: the same lines and line")
        << 10 << QString() << 2 << 4 << 3 << QList<int>{2, 3, 4} << 3;
    QTest::newRow("filter narrowing around the current line: it stays with what is shown")
        << 10 << QStringLiteral("msg ~ ^m[24]$") << 2 << 4 << 3 << QList<int>{3} << 3;
    QTest::newRow("current line hidden: the next shown line alone")
        << 10 << QStringLiteral("msg = m3") << 2 << 4 << 3 << QList<int>{4} << 4;
    QTest::newRow("current line and those after it hidden: the one before alone")
        << 10 << QStringLiteral("msg ~ ^m[5-9]$") << 5 << 6 << 6 << QList<int>{4} << 4;
    QTest::newRow("every line hidden: no current line")
        << 10 << QStringLiteral("level = INFO") << 2 << 4 << 3 << QList<int>() << -1;
    QTest::newRow("long log, read again: taken up as the filters reach the lines")
        << 30000 << QString() << 25000 << 25002 << 25001 << QList<int>{25000, 25001, 25002}
        << 25001;
    QTest::newRow("long log, current line hidden: the next shown one, far on")
        << 30000 << QStringLiteral("msg ~ ^m2[0-8]\\d\\d\\d$") << 20000 << 20001 << 20000
        << QList<int>{29000} << 29000;
}

// A reset of the table (filters changed, the log read again) drops the view's selection; the
// keeper selects the kept lines again as they are shown, and takes a neighbour for a current line
// the filters hide.
void PlaceKeeperTest::resetKeepsThePlace()
{
    QFETCH(int, lines);
    QFETCH(QString, hide);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, current);
    QFETCH(QList<int>, selectedAfter);
    QFETCH(int, currentAfter);

    Fixture f(infoLines(0, lines));
    QVERIFY(f.filtersDone());
    f.select(first, last, current);
    QCOMPARE(f.current, std::optional<int>(current));
    QCOMPARE(f.selectedLines().size(), last - first + 1);

    if (hide.isEmpty()) {
        f.source.replace(infoLines(0, lines));
    } else {
        f.filter->setConditionText(hide);
    }
    QVERIFY(f.filtersDone());
    QVERIFY(Fixture::deferredCallsDone());

    QCOMPARE(f.selectedLines(), selectedAfter);
    QCOMPARE(f.viewCurrentLine(), currentAfter);
    QCOMPARE(f.current, currentAfter < 0 ? std::nullopt : std::optional<int>(currentAfter));
    if (currentAfter == current) {
        // The pane shows the line again, which the log read again may have changed.
        QCOMPARE(f.shownAgain.value(0, -1), current);
    }
}

void PlaceKeeperTest::appendedLines_data()
{
    QTest::addColumn<bool>("following");
    QTest::newRow("following the end: the new end in view") << true;
    QTest::newRow("not following: the rows on screen stay") << false;
}

// Lines appended to the log scroll the table to its new end while it follows the end; otherwise
// the rows on screen, the selection and the current line stay as they are.
void PlaceKeeperTest::appendedLines()
{
    QFETCH(bool, following);

    Fixture f(infoLines(0, 100));
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    QVERIFY(f.filtersDone());
    QCOMPARE(f.proxy.rowCount(), 100);
    f.select(40, 41, 40);
    // Scrolled once the view has laid out its rows.
    QTRY_VERIFY(f.view.verticalScrollBar()->maximum() > 0);
    f.view.scrollTo(f.proxy.index(40, 0), QAbstractItemView::PositionAtTop);
    const int top = f.view.topRow();
    QVERIFY(top > 0);
    f.keeper.setFollowing(following);
    if (following) {
        // Switched on, it goes to the end at once.
        QCOMPARE(f.view.bottomRow(), 99);
    }

    f.source.append(infoLines(100, 100));
    QTRY_COMPARE(f.proxy.rowCount(), 200);
    QVERIFY(Fixture::deferredCallsDone());

    if (following) {
        QCOMPARE(f.view.bottomRow(), 199);
    } else {
        QCOMPARE(f.view.topRow(), top);
    }
    QCOMPARE(f.selectedLines(), (QList<int>{40, 41}));
    QCOMPARE(f.current, std::optional<int>(40));
}

QTEST_MAIN(PlaceKeeperTest)
#include "placekeepertest.moc"
