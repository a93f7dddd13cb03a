// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/highlightmodel.h"

#include "formats/colorvalue.h"
#include "formats/highlight.h"
#include "formats/logformat.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

#include <memory>

// A format with the columns level and msg and a highlight for each given condition text, shown
// by a model under the model tester.
struct HighlightFixture
{
    // The members are initialised before this body runs, so the tester is already watching when
    // the format is handed to the model. The highlights are added before setLogFormat, so the
    // model gets all of its rows at once and sees no row insertions.
    explicit HighlightFixture(const QStringList &conditions = {})
        : format(std::make_unique<LogFormat>())
    {
        // The named groups level and msg are the columns that the conditions below refer to.
        format->setParserPattern(QStringLiteral("(?<level>\\w+) (?<msg>.*)"));
        for (const QString &condition : conditions) {
            // Each text becomes one highlight, in the given order. An empty QString gives a
            // highlight whose condition text is empty.
            format->addHighlight()->setConditionText(condition);
        }
        model.setLogFormat(format.get());
    }

    // Reads the display text of column 0 from the top row down, which is the same order as the
    // format's highlights.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row) {
            texts << model.index(row, 0).data().toString();
        }
        return texts;
    }

    // Declared first, so it is destroyed last, after the tester and the model that still point at
    // it.
    std::unique_ptr<LogFormat> format;
    HighlightModel model;
    // In Fatal mode the first inconsistency the tester finds ends the test at once. Declared after
    // the model, so it is built after the model and destroyed before it.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

class HighlightModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsNothingWithoutAFormat();
    void showsTheConditionTexts();
    void answersNothingOutsideTheList();
    void paintsTheHighlightColours();
    void followsAChangedCondition();
    void switchingFormatsResetsOnce();
    void insertsAnAddedHighlightAtTheEnd();
    void removesExactlyTheRemovedRow_data();
    void removesExactlyTheRemovedRow();
    void givesTheRightHighlightWhileARemovalIsAnnounced_data();
    void givesTheRightHighlightWhileARemovalIsAnnounced();
    void refreshesEveryRowOnAParserChange();
};

// A model that has never been given a format has no rows and maps every index to no highlight.
void HighlightModelTest::showsNothingWithoutAFormat()
{
    HighlightModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.highlightForIndex(QModelIndex()));
}

void HighlightModelTest::showsTheConditionTexts()
{
    // The middle highlight has no condition text, so it checks the text shown in its place.
    HighlightFixture fixture({QStringLiteral("level = ERROR"), QString(), QStringLiteral("x")});
    QCOMPARE(fixture.shownTexts(), (QStringList{QStringLiteral("level = ERROR"),
                                                QStringLiteral("<empty>"), QStringLiteral("x")}));
    // Rows have no children, so the model is a flat list.
    QCOMPARE(fixture.model.rowCount(fixture.model.index(0, 0)), 0);
    // Row 1 gives back the very Highlight that the format holds at position 1, compared as a
    // pointer.
    QCOMPARE(fixture.model.highlightForIndex(fixture.model.index(1, 0)),
             fixture.format->highlightAt(1));
}

void HighlightModelTest::answersNothingOutsideTheList()
{
    HighlightFixture fixture({QStringLiteral("level = ERROR")});
    // An automatic background gives row 0 a valid BackgroundRole, so the check of an invalid index
    // with that role below is meaningful.
    fixture.format->highlightAt(0)->setBgColor(ColorValue::autoColor());
    const HighlightModel &model = fixture.model;

    QVERIFY(!model.data(QModelIndex()).isValid());
    QVERIFY(!model.data(QModelIndex(), Qt::BackgroundRole).isValid());
    // With one highlight, row 1 lies past the end of the list.
    QVERIFY(!model.data(model.index(1, 0)).isValid());
    // Only the display and colour roles are answered. Edit and tooltip stay empty, and rows cannot
    // be edited in place.
    QVERIFY(!model.index(0, 0).data(Qt::EditRole).isValid());
    QVERIFY(!model.index(0, 0).data(Qt::ToolTipRole).isValid());
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));

    // An index from a different model maps to no highlight, even though its row 0 exists here too.
    QStringListModel otherModel({QStringLiteral("a")});
    QVERIFY(!model.highlightForIndex(otherModel.index(0, 0)));
}

void HighlightModelTest::paintsTheHighlightColours()
{
    HighlightFixture fixture({QStringLiteral("level = ERROR"), QString()});
    Highlight *coloured = fixture.format->highlightAt(0);
    coloured->setBgColor(ColorValue::autoColor());
    // Only the first highlight gets a text colour; the second keeps none, so its ForegroundRole
    // must be empty.
    coloured->setFgColor(ColorValue(QColor(Qt::darkBlue)));
    Highlight *emptyAuto = fixture.format->highlightAt(1);
    emptyAuto->setBgColor(ColorValue::autoColor());
    const QModelIndex first = fixture.model.index(0, 0);
    const QModelIndex second = fixture.model.index(1, 0);

    // An automatic colour is resolved through toColor with the condition text, the same way this
    // expectation computes it.
    QCOMPARE(first.data(Qt::BackgroundRole).value<QColor>(),
             ColorValue::autoColor().toColor(QStringLiteral("level = ERROR")));
    QCOMPARE(first.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkBlue));
    // The automatic colour comes from the condition text, not from the "<empty>" shown.
    QCOMPARE(second.data(Qt::BackgroundRole).value<QColor>(),
             ColorValue::autoColor().toColor(QString()));
    QVERIFY(!second.data(Qt::ForegroundRole).isValid());

    // Clearing the background with nullopt makes the role empty again; it does not fall back to a
    // default colour.
    coloured->setBgColor(std::nullopt);
    QVERIFY(!first.data(Qt::BackgroundRole).isValid());
}

void HighlightModelTest::followsAChangedCondition()
{
    HighlightFixture fixture({QStringLiteral("level = ERROR"), QStringLiteral("level = INFO")});
    Highlight *highlight = fixture.format->highlightAt(1);
    highlight->setBgColor(ColorValue::autoColor());
    // Spies on the model, not the format, to see which rows the model reports as changed.
    QSignalSpy changed(&fixture.model, &QAbstractItemModel::dataChanged);

    highlight->setConditionText(QStringLiteral("level = WARN"));

    // Exactly one dataChanged, whose top-left and bottom-right are both (1, 0), so only the edited
    // row is refreshed.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), fixture.model.index(1, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), fixture.model.index(1, 0));
    QCOMPARE(fixture.model.index(1, 0).data().toString(), QStringLiteral("level = WARN"));
    QCOMPARE(fixture.model.index(1, 0).data(Qt::BackgroundRole).value<QColor>(),
             ColorValue::autoColor().toColor(QStringLiteral("level = WARN")));
    // Guards the background check above: if both texts resolved to the same automatic colour, a
    // stale background would still pass.
    QVERIFY(ColorValue::autoColor().toColor(QStringLiteral("level = WARN")) !=
            ColorValue::autoColor().toColor(QStringLiteral("level = INFO")));
}

void HighlightModelTest::switchingFormatsResetsOnce()
{
    HighlightFixture fixture({QStringLiteral("level = ERROR")});
    LogFormat other;
    other.addHighlight();
    other.addHighlight();
    QSignalSpy aboutToReset(&fixture.model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&fixture.model, &QAbstractItemModel::modelReset);

    // Passing the format already shown is a no-op and sends no reset.
    fixture.model.setLogFormat(fixture.format.get());
    QCOMPARE(aboutToReset.count(), 0);
    QCOMPARE(reset.count(), 0);

    // A different format sends exactly one about-to-reset and reset pair, after which the rows are
    // other's two highlights.
    fixture.model.setLogFormat(&other);
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(fixture.model.rowCount(), 2);
    QCOMPARE(fixture.model.logFormat(), &other);

    // The format no longer shown reaches the model no more.
    QSignalSpy inserted(&fixture.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&fixture.model, &QAbstractItemModel::dataChanged);
    // Adding to and removing from the old format must reach the model neither as an insertion nor
    // as a data change, so the row count stays at 2.
    fixture.format->addHighlight()->setConditionText(QStringLiteral("level = INFO"));
    fixture.format->removeHighlight(0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(fixture.model.rowCount(), 2);

    // A null format resets once more and leaves no rows. The model also stops showing other, a
    // local that is destroyed before the fixture.
    fixture.model.setLogFormat(nullptr);
    QCOMPARE(reset.count(), 2);
    QCOMPARE(fixture.model.rowCount(), 0);
}

void HighlightModelTest::insertsAnAddedHighlightAtTheEnd()
{
    HighlightFixture fixture({QStringLiteral("level = ERROR")});
    QSignalSpy inserted(&fixture.model, &QAbstractItemModel::rowsInserted);

    // addHighlight returns the new Highlight, kept to compare with what the model maps row 1 to.
    Highlight *added = fixture.format->addHighlight();

    QCOMPARE(inserted.count(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last row: both are 1, so exactly one row
    // was appended after the existing row 0.
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.at(0).at(2).toInt(), 1);
    QCOMPARE(fixture.model.rowCount(), 2);
    QCOMPARE(fixture.model.highlightForIndex(fixture.model.index(1, 0)), added);
    // The new highlight has no condition text yet, so it shows the "<empty>" placeholder.
    QCOMPARE(fixture.model.index(1, 0).data().toString(), QStringLiteral("<empty>"));
}

void HighlightModelTest::removesExactlyTheRemovedRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("remaining");
    // Each row removes one of a, b and c and lists the texts expected to remain, in order.
    QTest::newRow("first") << 0 << QStringList{QStringLiteral("b"), QStringLiteral("c")};
    QTest::newRow("middle") << 1 << QStringList{QStringLiteral("a"), QStringLiteral("c")};
    QTest::newRow("last") << 2 << QStringList{QStringLiteral("a"), QStringLiteral("b")};
}

void HighlightModelTest::removesExactlyTheRemovedRow()
{
    QFETCH(int, row);
    QFETCH(QStringList, remaining);
    HighlightFixture fixture({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QSignalSpy removed(&fixture.model, &QAbstractItemModel::rowsRemoved);

    fixture.format->removeHighlight(row);

    QCOMPARE(removed.count(), 1);
    // First and last removed row are both the removed one, so exactly one row went and the others
    // were renumbered without a removal of their own.
    QCOMPARE(removed.at(0).at(1).toInt(), row);
    QCOMPARE(removed.at(0).at(2).toInt(), row);
    QCOMPARE(fixture.shownTexts(), remaining);
}

void HighlightModelTest::givesTheRightHighlightWhileARemovalIsAnnounced_data()
{
    QTest::addColumn<QStringList>("conditions");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("expected");
    // The selection model moves the current row to the row below, in the numbering from before
    // the removal; the format has already closed the gap by then.
    QTest::newRow("first of two") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << 0
                                  << QStringLiteral("b");
    // Removing the first row moves the current index to the row below, row 1 in the old numbering.
    // The format already holds only b and c, yet row 1 must still give b.
    QTest::newRow("first of three")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")} << 0
        << QStringLiteral("b");
    // Qt moves the current index to the row above when one exists, so removing the middle row
    // reports a from row 0.
    QTest::newRow("middle") << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                           QStringLiteral("c")}
                            << 1 << QStringLiteral("a");
    // With no row left, the current index becomes invalid, and the model gives no highlight,
    // recorded as an empty QString.
    QTest::newRow("only") << QStringList{QStringLiteral("a")} << 0 << QString();
}

void HighlightModelTest::givesTheRightHighlightWhileARemovalIsAnnounced()
{
    QFETCH(QStringList, conditions);
    QFETCH(int, current);
    QFETCH(QString, expected);
    HighlightFixture fixture(conditions);
    QItemSelectionModel selection(&fixture.model);
    // NoUpdate makes the row current without selecting it, so only currentChanged is involved.
    selection.setCurrentIndex(fixture.model.index(current, 0), QItemSelectionModel::NoUpdate);
    QStringList reported;
    // Records what the model reports for the new current index while the removal is still being
    // announced, that is, between the format closing the gap and the model ending its row removal.
    connect(&selection, &QItemSelectionModel::currentChanged, this, [&](const QModelIndex &index) {
        const Highlight *highlight = fixture.model.highlightForIndex(index);
        reported << (highlight ? highlight->conditionText() : QString());
    });

    fixture.format->removeHighlight(current);

    // Exactly one currentChanged is expected, carrying the expected text.
    QCOMPARE(reported, QStringList{expected});
    // After the removal the current index has been renumbered and must still name the same
    // highlight.
    const Highlight *after = fixture.model.highlightForIndex(selection.currentIndex());
    QCOMPARE(after ? after->conditionText() : QString(), expected);
}

void HighlightModelTest::refreshesEveryRowOnAParserChange()
{
    HighlightFixture fixture({QStringLiteral("level = ERROR"), QStringLiteral("msg ~ x")});
    QSignalSpy changed(&fixture.model, &QAbstractItemModel::dataChanged);

    // The new pattern drops the level column, so every condition must be looked at again.
    fixture.format->setParserPattern(QStringLiteral("(?<msg>.*)"));

    // One dataChanged per row, in row order: rows 0 and 1 for the two highlights.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 1);
}

// A GUI-less application is enough, as the model tests create no widgets.
QTEST_GUILESS_MAIN(HighlightModelTest)
#include "highlightmodeltest.moc"
