// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/columnlayoutkeeper.h"

#include "gui/logview.h"
#include "settings/config.h"

#include "testsupport.h"

#include <QAction>
#include <QFontInfo>
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace
{

// Lets the calls deferred to the event loop so far run: a call deferred now runs after them.
bool deferredCallsDone()
{
    bool done = false;
    QTimer::singleShot(0, [&done] { done = true; });
    return QTest::qWaitFor([&done] { return done; }, 5000);
}

// A log table of a format with columns of these titles, its lines arriving after the keeper
// follows the model, as a log opened in the window: each cell as long as its column's number
// tells, so that each column is fitted to a width of its own.
struct Table
{
    Table(Config *config, const QString &format, const QStringList &titles)
        : formatName(format)
        , keeper(&view, config, [this] { return formatName; })
    {
        view.resize(900, 300);
        model.setHorizontalHeaderLabels(titles);
        view.setModel(&model);
        keeper.setModel(&model);
        for (int line = 0; line < 3; ++line) {
            QList<QStandardItem *> cells;
            for (int column = 0; column < titles.size(); ++column) {
                cells.append(new QStandardItem(QString(3 + 4 * column, QLatin1Char('x'))));
            }
            model.appendRow(cells);
        }
    }

    int width(const QString &title) const { return view.columnWidth(titles().indexOf(title)); }
    QStringList titles() const
    {
        QStringList result;
        for (int column = 0; column < model.columnCount(); ++column) {
            result.append(model.headerData(column, Qt::Horizontal).toString());
        }
        return result;
    }
    // The titles of the columns shown, left to right.
    QStringList shownTitles() const
    {
        QStringList result;
        const QHeaderView *header = view.header();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (!header->isSectionHidden(column)) {
                result.append(titles().at(column));
            }
        }
        return result;
    }

    QString formatName;
    LogView view;
    QStandardItemModel model;
    ColumnLayoutKeeper keeper;
};

const QStringList webTitles{QStringLiteral("time"), QStringLiteral("level"), QStringLiteral("msg")};

} // namespace

class ColumnLayoutKeeperTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void widthsTheUserGaveAreKept_data();
    void widthsTheUserGaveAreKept();
    void fittingAgainKeepsTheUsersWidths();
    void orderAndHiddenColumnsAreKeptByTitle();
    void theLastColumnShownCannotBeHidden();
};

void ColumnLayoutKeeperTest::widthsTheUserGaveAreKept_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("given");

    QTest::newRow("the same format again: the width given")
        << QStringLiteral("web") << webTitles << true;
    QTest::newRow("a column added before it: found by its title")
        << QStringLiteral("web") << (QStringList{QStringLiteral("host")} + webTitles) << true;
    QTest::newRow("another format: fitted to its cells")
        << QStringLiteral("db") << webTitles << false;
}

// A width the user gave a column is saved for the format, once the drag has settled, and given
// to the column of that title when the format's columns are shown again, in another table.
void ColumnLayoutKeeperTest::widthsTheUserGaveAreKept()
{
    QFETCH(QString, format);
    QFETCH(QStringList, titles);
    QFETCH(bool, given);

    QTemporaryDir dir;
    Config config(dir.filePath(QStringLiteral("config.json")));
    {
        Table table(&config, QStringLiteral("web"), webTitles);
        QVERIFY(deferredCallsDone());
        QVERIFY(table.width(QStringLiteral("level")) != 150);
        table.view.header()->resizeSection(1, 150);
        QTRY_COMPARE(config.columnWidths(QStringLiteral("web")).value(QStringLiteral("level")),
                     150);
    }

    Table again(&config, format, titles);
    Table fitted(&config, QStringLiteral("fresh"), titles);
    QVERIFY(deferredCallsDone());
    QCOMPARE(again.width(QStringLiteral("level")),
             given ? 150 : fitted.width(QStringLiteral("level")));
    QCOMPARE(again.width(QStringLiteral("time")), fitted.width(QStringLiteral("time")));
}

// Fitting the columns again (in another font) fits those the user gave no width, and keeps the
// widths the user gave, saved or still waiting to be saved.
void ColumnLayoutKeeperTest::fittingAgainKeepsTheUsersWidths()
{
    QTemporaryDir dir;
    Config config(dir.filePath(QStringLiteral("config.json")));
    Table table(&config, QStringLiteral("web"), webTitles);
    QVERIFY(deferredCallsDone());
    table.view.header()->resizeSection(1, 150);
    const int timeWidth = table.width(QStringLiteral("time"));

    QFont larger = table.view.font();
    larger.setPixelSize(3 * QFontInfo(larger).pixelSize());
    table.view.setFont(larger);
    table.keeper.fitWidthsAgain();
    QVERIFY(table.width(QStringLiteral("time")) > timeWidth);
    QCOMPARE(table.width(QStringLiteral("level")), 150);

    // Not yet saved (the drag settles first), and saved at once when asked.
    table.keeper.saveWidths();
    QCOMPARE(config.columnWidths(QStringLiteral("web")).value(QStringLiteral("level")), 150);
}

// The order the user moved the columns to and the columns hidden through the header's menu are
// kept per format by title: a title the format no longer has is passed over, a new one stays
// after those ordered.
void ColumnLayoutKeeperTest::orderAndHiddenColumnsAreKeptByTitle()
{
    QTemporaryDir dir;
    Config config(dir.filePath(QStringLiteral("config.json")));
    {
        Table table(&config, QStringLiteral("web"), webTitles);
        QVERIFY(deferredCallsDone());
        QHeaderView *header = table.view.header();
        header->moveSection(2, 0);
        const auto answer = TestSupport::answerPopupMenu([](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                if (action->text() == QLatin1String("time")) {
                    action->trigger();
                }
            }
            menu->close();
        });
        Q_EMIT header->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(table.shownTitles(),
                 (QStringList{QStringLiteral("msg"), QStringLiteral("level")}));
    }
    QCOMPARE(config.columnOrder(QStringLiteral("web")),
             (QStringList{QStringLiteral("msg"), QStringLiteral("time"), QStringLiteral("level")}));
    QCOMPARE(config.hiddenColumns(QStringLiteral("web")), QStringList{QStringLiteral("time")});

    Table again(&config, QStringLiteral("web"),
                {QStringLiteral("level"), QStringLiteral("host"), QStringLiteral("time"),
                 QStringLiteral("msg")});
    QVERIFY(deferredCallsDone());
    QCOMPARE(again.shownTitles(),
             (QStringList{QStringLiteral("msg"), QStringLiteral("level"), QStringLiteral("host")}));
    Table other(&config, QStringLiteral("db"), webTitles);
    QVERIFY(deferredCallsDone());
    QCOMPARE(other.shownTitles(), webTitles);
}

// The header's menu offers every column, in the order shown, checked while shown; the last column
// shown cannot be unchecked.
void ColumnLayoutKeeperTest::theLastColumnShownCannotBeHidden()
{
    QTemporaryDir dir;
    Config config(dir.filePath(QStringLiteral("config.json")));
    config.setColumnLayout(QStringLiteral("web"), webTitles, webTitles);
    Table table(&config, QStringLiteral("web"), webTitles);
    QVERIFY(deferredCallsDone());
    QCOMPARE(table.shownTitles(), QStringList{QStringLiteral("msg")});

    QStringList offered;
    const auto answer = TestSupport::answerPopupMenu([&offered](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            offered.append(
                QStringLiteral("%1 %2 %3")
                    .arg(action->text(),
                         action->isChecked() ? QStringLiteral("shown") : QStringLiteral("hidden"),
                         action->isEnabled() ? QStringLiteral("enabled")
                                             : QStringLiteral("disabled")));
            if (action->isChecked()) {
                action->trigger();
            }
        }
        menu->close();
    });
    Q_EMIT table.view.header()->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(offered, (QStringList{QStringLiteral("time hidden enabled"),
                                   QStringLiteral("level hidden enabled"),
                                   QStringLiteral("msg shown disabled")}));
    QCOMPARE(table.shownTitles(), QStringList{QStringLiteral("msg")});
}

QTEST_MAIN(ColumnLayoutKeeperTest)
#include "columnlayoutkeepertest.moc"
