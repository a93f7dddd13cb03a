// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/filtermodel.h"

#include "formats/filter.h"
#include "formats/logformat.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// A format with the columns level and msg and a filter for each given condition text, shown by
// a model under the model tester.
struct FilterFixture
{
    // Filters are added before the model gets the format, so the model starts with every row and
    // the tester sees no inserts while the fixture is built; setLogFormat runs after the tester is
    // attached, so the tester still checks that first change.
    explicit FilterFixture(const QStringList &conditions = {})
        : format(std::make_unique<LogFormat>())
    {
        format->setParserPattern(QStringLiteral("(?<level>\\w+) (?<msg>.*)"));
        for (const QString &condition : conditions) {
            format->addFilter()->setConditionText(condition);
        }
        model.setLogFormat(format.get());
    }

    QStringList shownTexts() const
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row) {
            texts << model.index(row, 0).data().toString();
        }
        return texts;
    }

    // Declared first, so it is destroyed after the tester and model that watch it.
    std::unique_ptr<LogFormat> format;
    FilterModel model;
    // Fatal mode aborts the test at the first inconsistency the tester finds in any change the
    // model announces.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

class FilterModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsTheConditionTexts();
    void answersNothingElse();
    void followsAChangedCondition();
    void switchingFormatsResetsOnce();
    void insertsAnAddedFilterAtTheEnd();
    void removesExactlyTheRemovedRow_data();
    void removesExactlyTheRemovedRow();
    void givesTheRightFilterWhileARemovalIsAnnounced();
};

void FilterModelTest::showsTheConditionTexts()
{
    // An empty condition is shown as "<empty>", not as an empty string.
    FilterFixture fixture({QStringLiteral("level = DEBUG"), QString()});
    QCOMPARE(fixture.shownTexts(),
             (QStringList{QStringLiteral("level = DEBUG"), QStringLiteral("<empty>")}));
    // The list is flat: a row has no children.
    QCOMPARE(fixture.model.rowCount(fixture.model.index(0, 0)), 0);
    QCOMPARE(fixture.model.filterForIndex(fixture.model.index(1, 0)), fixture.format->filterAt(1));

    // A model never given a format has no rows.
    FilterModel empty;
    QCOMPARE(empty.rowCount(), 0);
}

void FilterModelTest::answersNothingElse()
{
    FilterFixture fixture({QStringLiteral("level = DEBUG")});
    const QModelIndex index = fixture.model.index(0, 0);
    // The model answers only the display role: no colours and no edit value.
    QVERIFY(!index.data(Qt::BackgroundRole).isValid());
    QVERIFY(!index.data(Qt::ForegroundRole).isValid());
    QVERIFY(!index.data(Qt::EditRole).isValid());
    // Neither an invalid index nor a row past the end gives data; the fixture has only row 0.
    QVERIFY(!fixture.model.data(QModelIndex()).isValid());
    QVERIFY(!fixture.model.data(fixture.model.index(1, 0)).isValid());
    QVERIFY(!(fixture.model.flags(index) & Qt::ItemIsEditable));
}

void FilterModelTest::followsAChangedCondition()
{
    FilterFixture fixture({QStringLiteral("a"), QStringLiteral("b")});
    QSignalSpy changed(&fixture.model, &QAbstractItemModel::dataChanged);

    // Changing one filter's condition must announce exactly that row, once, as both first and last
    // index of the change.
    fixture.format->filterAt(1)->setConditionText(QStringLiteral("level = INFO"));

    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), fixture.model.index(1, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), fixture.model.index(1, 0));
    QCOMPARE(fixture.model.index(1, 0).data().toString(), QStringLiteral("level = INFO"));
}

void FilterModelTest::switchingFormatsResetsOnce()
{
    FilterFixture fixture({QStringLiteral("a")});
    LogFormat other;
    QSignalSpy reset(&fixture.model, &QAbstractItemModel::modelReset);

    // Setting the format already shown does not reset the model.
    fixture.model.setLogFormat(fixture.format.get());
    QCOMPARE(reset.count(), 0);

    // other has no filters, so after the reset the model is empty.
    fixture.model.setLogFormat(&other);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(fixture.model.rowCount(), 0);

    QSignalSpy inserted(&fixture.model, &QAbstractItemModel::rowsInserted);
    // The format no longer shown must no longer reach the model.
    fixture.format->addFilter();
    QCOMPARE(inserted.count(), 0);

    // Clearing the format also resets, even though the row count stays 0.
    fixture.model.setLogFormat(nullptr);
    QCOMPARE(reset.count(), 2);
    QCOMPARE(fixture.model.rowCount(), 0);
}

void FilterModelTest::insertsAnAddedFilterAtTheEnd()
{
    FilterFixture fixture({QStringLiteral("a"), QStringLiteral("b")});
    QSignalSpy inserted(&fixture.model, &QAbstractItemModel::rowsInserted);

    fixture.format->addFilter();

    QCOMPARE(inserted.count(), 1);
    // The arguments are parent, first and last, so the new filter is announced as the single row 2
    // after a and b.
    QCOMPARE(inserted.at(0).at(1).toInt(), 2);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    QCOMPARE(fixture.shownTexts(),
             (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("<empty>")}));
}

void FilterModelTest::removesExactlyTheRemovedRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("remaining");
    QTest::newRow("first") << 0 << QStringList{QStringLiteral("b"), QStringLiteral("c")};
    QTest::newRow("middle") << 1 << QStringList{QStringLiteral("a"), QStringLiteral("c")};
    QTest::newRow("last") << 2 << QStringList{QStringLiteral("a"), QStringLiteral("b")};
}

void FilterModelTest::removesExactlyTheRemovedRow()
{
    QFETCH(int, row);
    QFETCH(QStringList, remaining);
    FilterFixture fixture({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QSignalSpy removed(&fixture.model, &QAbstractItemModel::rowsRemoved);

    fixture.format->removeFilter(row);

    QCOMPARE(removed.count(), 1);
    // Only the removed row is announced, as both first and last, wherever it stood.
    QCOMPARE(removed.at(0).at(1).toInt(), row);
    QCOMPARE(removed.at(0).at(2).toInt(), row);
    QCOMPARE(fixture.shownTexts(), remaining);
}

void FilterModelTest::givesTheRightFilterWhileARemovalIsAnnounced()
{
    FilterFixture fixture({QStringLiteral("a"), QStringLiteral("b")});
    QItemSelectionModel selection(&fixture.model);
    // NoUpdate makes row 0 current without selecting it, so the selection model moves the current
    // index when that row is removed.
    selection.setCurrentIndex(fixture.model.index(0, 0), QItemSelectionModel::NoUpdate);
    QStringList reported;
    connect(&selection, &QItemSelectionModel::currentChanged, this, [&](const QModelIndex &index) {
        // This runs while the removal is being announced, after the format has already dropped the
        // filter.
        const Filter *filter = fixture.model.filterForIndex(index);
        reported << (filter ? filter->conditionText() : QStringLiteral("none"));
    });

    fixture.format->removeFilter(0);

    // With a removed from row 0 and no row above it, the current moves to row 1 in the numbering
    // from before the removal; the format now holds only b, at position 0, and the model must
    // still map that index to b.
    QCOMPARE(reported, QStringList{QStringLiteral("b")});
}

QTEST_GUILESS_MAIN(FilterModelTest)
#include "filtermodeltest.moc"
