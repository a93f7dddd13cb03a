// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/formatrecordmodel.h"

#include "formatpanel/filtermodel.h"
#include "formatpanel/highlightmodel.h"
#include "formats/colorvalue.h"
#include "formats/filter.h"
#include "formats/highlight.h"
#include "formats/logformat.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

#include <memory>

// One kind of record as the tests drive it: the panel's model for it and the format's functions
// that add, remove and reach records of that kind. Records are told apart by address.
class RecordKind
{
public:
    virtual ~RecordKind() = default;
    virtual QAbstractItemModel &model() = 0;
    virtual LogFormat *shownFormat() const = 0;
    virtual void show(LogFormat *format) = 0;
    // Returns the new record's address, so a test can compare it with what the model gives for an
    // index.
    virtual const void *add(LogFormat &format) = 0;
    virtual void remove(LogFormat &format, int row) = 0;
    virtual void setCondition(LogFormat &format, int row, const QString &text) = 0;
    virtual const void *recordAt(const LogFormat &format, int row) const = 0;
    // The record the model gives for an index, null for none.
    virtual const void *recordForIndex(const QModelIndex &index) const = 0;
    // Empty for an index that gives no record, which is what the "only" removal row expects.
    QString conditionForIndex(const QModelIndex &index) const
    {
        return conditionOf(recordForIndex(index));
    }

protected:
    // The only place the record's real type is known; each kind casts back to its own record.
    virtual QString conditionOf(const void *record) const = 0;
};

// Binds one model type and one record type by calling the format and model through member
// pointers, so a single set of tests drives both kinds of record.
template<typename Model, typename Record>
class RecordKindOf : public RecordKind
{
public:
    // The member pointers must match the signatures of LogFormat and the model exactly, or
    // makeKind does not compile.
    struct Functions
    {
        Record *(LogFormat::*add)();
        void (LogFormat::*remove)(int row);
        Record *(LogFormat::*at)(int row) const;
        Record *(Model::*forIndex)(const QModelIndex &index) const;
    };

    explicit RecordKindOf(Functions functions)
        : m_functions(functions)
    {}

    QAbstractItemModel &model() override { return m_model; }
    LogFormat *shownFormat() const override { return m_model.logFormat(); }
    void show(LogFormat *format) override { m_model.setLogFormat(format); }
    const void *add(LogFormat &format) override { return (format.*m_functions.add)(); }
    void remove(LogFormat &format, int row) override { (format.*m_functions.remove)(row); }
    // The row must already exist in the format; add must come first for a new record.
    void setCondition(LogFormat &format, int row, const QString &text) override
    {
        (format.*m_functions.at)(row)->setConditionText(text);
    }
    const void *recordAt(const LogFormat &format, int row) const override
    {
        return (format.*m_functions.at)(row);
    }
    const void *recordForIndex(const QModelIndex &index) const override
    {
        return (m_model.*m_functions.forIndex)(index);
    }

protected:
    // A null record, from an index the model does not map, gives an empty string instead of a
    // dereference.
    QString conditionOf(const void *record) const override
    {
        return record ? static_cast<const Record *>(record)->conditionText() : QString();
    }

private:
    const Functions m_functions;
    // Starts without a format, which showsNothingWithoutAFormat checks.
    Model m_model;
};

// Only "highlights" picks highlights; every other name, "filters" included, gives the filter kind.
std::unique_ptr<RecordKind> makeKind(const QString &name)
{
    if (name == QLatin1String("highlights")) {
        return std::make_unique<RecordKindOf<HighlightModel, Highlight>>(
            RecordKindOf<HighlightModel, Highlight>::Functions{
                &LogFormat::addHighlight, &LogFormat::removeHighlight, &LogFormat::highlightAt,
                &HighlightModel::highlightForIndex});
    }
    return std::make_unique<RecordKindOf<FilterModel, Filter>>(
        RecordKindOf<FilterModel, Filter>::Functions{&LogFormat::addFilter,
                                                     &LogFormat::removeFilter, &LogFormat::filterAt,
                                                     &FilterModel::filterForIndex});
}

// A format with the columns level and msg and a record of the kind for each given condition
// text, shown by the kind's model under the model tester.
struct RecordFixture
{
    // add returns a const pointer, so the condition is set by row through recordAt's function
    // instead of on the returned record.
    RecordFixture(const QString &kindName, const QStringList &conditions)
        : kind(makeKind(kindName))
    {
        format.setParserPattern(QStringLiteral("(?<level>\\w+) (?<msg>.*)"));
        for (int row = 0; row < conditions.size(); ++row) {
            kind->add(format);
            kind->setCondition(format, row, conditions.at(row));
        }
        // Runs after the tester is attached, so the tester checks the reset this first format
        // causes.
        kind->show(&format);
    }

    QAbstractItemModel &model() { return kind->model(); }

    QStringList shownTexts()
    {
        QStringList texts;
        for (int row = 0; row < model().rowCount(); ++row) {
            texts << model().index(row, 0).data().toString();
        }
        return texts;
    }

    // Declared first, so it outlives the model and tester that watch it.
    LogFormat format;
    std::unique_ptr<RecordKind> kind;
    // The initializer reads kind, which must be declared before the tester, or it would use an
    // empty pointer.
    QAbstractItemModelTester tester{&kind->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal};
};

class FormatRecordModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test that takes kind rows runs once for highlights and once for filters.
    void showsNothingWithoutAFormat_data() { addKindRows(); }
    void showsNothingWithoutAFormat();
    void showsTheConditionTexts_data() { addKindRows(); }
    void showsTheConditionTexts();
    void answersNothingOutsideTheList_data() { addKindRows(); }
    void answersNothingOutsideTheList();
    void followsAChangedCondition_data() { addKindRows(); }
    void followsAChangedCondition();
    void switchingFormatsResetsOnce_data() { addKindRows(); }
    void switchingFormatsResetsOnce();
    void insertsAnAddedRecordAtTheEnd_data() { addKindRows(); }
    void insertsAnAddedRecordAtTheEnd();
    void removesExactlyTheRemovedRow_data();
    void removesExactlyTheRemovedRow();
    void givesTheRightRecordWhileARemovalIsAnnounced_data();
    void givesTheRightRecordWhileARemovalIsAnnounced();
    void refreshesEveryRowOnAParserChange_data() { addKindRows(); }
    void refreshesEveryRowOnAParserChange();

    void filtersHaveNoColours();
    void paintsTheHighlightColours();
    void highlightColourFollowsAChangedCondition();

private:
    static void addKindRows();
};

void FormatRecordModelTest::addKindRows()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("highlights") << QStringLiteral("highlights");
    QTest::newRow("filters") << QStringLiteral("filters");
}

void FormatRecordModelTest::showsNothingWithoutAFormat()
{
    QFETCH(QString, kind);
    const std::unique_ptr<RecordKind> records = makeKind(kind);
    // The tester also checks a model that never gets a format.
    QAbstractItemModelTester tester(&records->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QCOMPARE(records->model().rowCount(), 0);
    // An invalid index gives no record.
    QVERIFY(!records->recordForIndex(QModelIndex()));
}

void FormatRecordModelTest::showsTheConditionTexts()
{
    QFETCH(QString, kind);
    RecordFixture fixture(kind, {QStringLiteral("level = ERROR"), QString(), QStringLiteral("x")});
    QCOMPARE(fixture.shownTexts(), (QStringList{QStringLiteral("level = ERROR"),
                                                QStringLiteral("<empty>"), QStringLiteral("x")}));
    QCOMPARE(fixture.model().rowCount(fixture.model().index(0, 0)), 0);
    // The model gives the very record the format holds at row 1, compared by address.
    QCOMPARE(fixture.kind->recordForIndex(fixture.model().index(1, 0)),
             fixture.kind->recordAt(fixture.format, 1));
}

void FormatRecordModelTest::answersNothingOutsideTheList()
{
    QFETCH(QString, kind);
    RecordFixture fixture(kind, {QStringLiteral("level = ERROR")});
    // A background colour on the highlight means a valid row would answer BackgroundRole, so the
    // invalid index below must give nothing despite it.
    if (kind == QLatin1String("highlights"))
        fixture.format.highlightAt(0)->setBgColor(ColorValue::autoColor());
    QAbstractItemModel &model = fixture.model();

    QVERIFY(!model.data(QModelIndex()).isValid());
    QVERIFY(!model.data(QModelIndex(), Qt::BackgroundRole).isValid());
    QVERIFY(!model.data(model.index(1, 0)).isValid());
    QVERIFY(!model.index(0, 0).data(Qt::EditRole).isValid());
    QVERIFY(!model.index(0, 0).data(Qt::ToolTipRole).isValid());
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));

    QStringListModel otherModel({QStringLiteral("a")});
    // Row 0 exists in the other model too, yet an index from it must give no record.
    QVERIFY(!fixture.kind->recordForIndex(otherModel.index(0, 0)));
}

void FormatRecordModelTest::followsAChangedCondition()
{
    QFETCH(QString, kind);
    RecordFixture fixture(kind, {QStringLiteral("level = ERROR"), QStringLiteral("level = INFO")});
    QSignalSpy changed(&fixture.model(), &QAbstractItemModel::dataChanged);

    fixture.kind->setCondition(fixture.format, 1, QStringLiteral("level = WARN"));

    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), fixture.model().index(1, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), fixture.model().index(1, 0));
    QCOMPARE(fixture.model().index(1, 0).data().toString(), QStringLiteral("level = WARN"));
}

void FormatRecordModelTest::switchingFormatsResetsOnce()
{
    QFETCH(QString, kind);
    RecordFixture fixture(kind, {QStringLiteral("level = ERROR")});
    LogFormat other;
    // Two records with empty conditions make the switch visible: 2 rows instead of 1.
    fixture.kind->add(other);
    fixture.kind->add(other);
    QSignalSpy aboutToReset(&fixture.model(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&fixture.model(), &QAbstractItemModel::modelReset);

    fixture.kind->show(&fixture.format);
    QCOMPARE(aboutToReset.count(), 0);
    QCOMPARE(reset.count(), 0);

    fixture.kind->show(&other);
    // The switch announces exactly one reset, with its matching about-to-reset signal.
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(fixture.model().rowCount(), 2);
    QCOMPARE(fixture.kind->shownFormat(), &other);

    // The format no longer shown reaches the model no more.
    QSignalSpy inserted(&fixture.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&fixture.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&fixture.model(), &QAbstractItemModel::rowsRemoved);
    // After add, the old format holds 2 records, so setting row 1 and removing row 0 are both
    // valid, and none of the three may reach the model.
    fixture.kind->add(fixture.format);
    fixture.kind->setCondition(fixture.format, 1, QStringLiteral("level = INFO"));
    fixture.kind->remove(fixture.format, 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(fixture.model().rowCount(), 2);

    // Clearing the format resets again and leaves no rows.
    fixture.kind->show(nullptr);
    QCOMPARE(reset.count(), 2);
    QCOMPARE(fixture.model().rowCount(), 0);
}

void FormatRecordModelTest::insertsAnAddedRecordAtTheEnd()
{
    QFETCH(QString, kind);
    RecordFixture fixture(kind, {QStringLiteral("a"), QStringLiteral("b")});
    QSignalSpy inserted(&fixture.model(), &QAbstractItemModel::rowsInserted);

    const void *added = fixture.kind->add(fixture.format);

    QCOMPARE(inserted.count(), 1);
    // Parent, first and last: the new record comes after a and b as the single row 2.
    QCOMPARE(inserted.at(0).at(1).toInt(), 2);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    QCOMPARE(fixture.kind->recordForIndex(fixture.model().index(2, 0)), added);
    QCOMPARE(fixture.shownTexts(),
             (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("<empty>")}));
}

void FormatRecordModelTest::removesExactlyTheRemovedRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("remaining");
    // Two kinds times three positions give six rows.
    for (const char *kind : {"highlights", "filters"}) {
        const QString name = QString::fromLatin1(kind);
        QTest::addRow("%s, first", kind)
            << name << 0 << QStringList{QStringLiteral("b"), QStringLiteral("c")};
        QTest::addRow("%s, middle", kind)
            << name << 1 << QStringList{QStringLiteral("a"), QStringLiteral("c")};
        QTest::addRow("%s, last", kind)
            << name << 2 << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    }
}

void FormatRecordModelTest::removesExactlyTheRemovedRow()
{
    QFETCH(QString, kind);
    QFETCH(int, row);
    QFETCH(QStringList, remaining);
    RecordFixture fixture(kind, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QSignalSpy removed(&fixture.model(), &QAbstractItemModel::rowsRemoved);

    fixture.kind->remove(fixture.format, row);

    QCOMPARE(removed.count(), 1);
    // Only the removed row is announced, as both first and last.
    QCOMPARE(removed.at(0).at(1).toInt(), row);
    QCOMPARE(removed.at(0).at(2).toInt(), row);
    QCOMPARE(fixture.shownTexts(), remaining);
}

void FormatRecordModelTest::givesTheRightRecordWhileARemovalIsAnnounced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("conditions");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("expected");
    // The selection model moves the current row to the row below, in the numbering from before
    // the removal; the format has already closed the gap by then.
    const QStringList two{QStringLiteral("a"), QStringLiteral("b")};
    const QStringList three{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    for (const char *kind : {"highlights", "filters"}) {
        const QString name = QString::fromLatin1(kind);
        // Removing row 0 of a, b: no row lies above, so the current moves to old row 1, which is
        // b.
        QTest::addRow("%s, first of two", kind) << name << two << 0 << QStringLiteral("b");
        QTest::addRow("%s, first of three", kind) << name << three << 0 << QStringLiteral("b");
        // Removing b at row 1 leaves a above it, and the expected a shows that the current moves
        // to the row above when there is one.
        QTest::addRow("%s, middle", kind) << name << three << 1 << QStringLiteral("a");
        // With no row left, the new current index is invalid and its condition reads as empty.
        QTest::addRow("%s, only", kind)
            << name << QStringList{QStringLiteral("a")} << 0 << QString();
    }
}

void FormatRecordModelTest::givesTheRightRecordWhileARemovalIsAnnounced()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, conditions);
    QFETCH(int, current);
    QFETCH(QString, expected);
    RecordFixture fixture(kind, conditions);
    QItemSelectionModel selection(&fixture.model());
    // NoUpdate makes the row current without selecting it.
    selection.setCurrentIndex(fixture.model().index(current, 0), QItemSelectionModel::NoUpdate);
    QStringList reported;
    connect(&selection, &QItemSelectionModel::currentChanged, this,
            [&](const QModelIndex &index) { reported << fixture.kind->conditionForIndex(index); });

    fixture.kind->remove(fixture.format, current);

    QCOMPARE(reported, QStringList{expected});
    // After the removal the current index, now renumbered, must still give the same record.
    QCOMPARE(fixture.kind->conditionForIndex(selection.currentIndex()), expected);
}

void FormatRecordModelTest::refreshesEveryRowOnAParserChange()
{
    QFETCH(QString, kind);
    RecordFixture fixture(kind, {QStringLiteral("level = ERROR"), QStringLiteral("msg ~ x")});
    QSignalSpy changed(&fixture.model(), &QAbstractItemModel::dataChanged);

    // A new pattern removes the level column, so every row is announced: one change per row, in
    // row order, not one change spanning both.
    fixture.format.setParserPattern(QStringLiteral("(?<msg>.*)"));

    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 1);
}

void FormatRecordModelTest::filtersHaveNoColours()
{
    RecordFixture fixture(QStringLiteral("filters"), {QStringLiteral("level = DEBUG")});
    const QModelIndex index = fixture.model().index(0, 0);
    // Filters answer only the display role, so neither colour role has a value.
    QVERIFY(!index.data(Qt::BackgroundRole).isValid());
    QVERIFY(!index.data(Qt::ForegroundRole).isValid());
}

void FormatRecordModelTest::paintsTheHighlightColours()
{
    RecordFixture fixture(QStringLiteral("highlights"),
                          {QStringLiteral("level = ERROR"), QString()});
    Highlight *coloured = fixture.format.highlightAt(0);
    // An automatic colour is derived from the condition text through toColor, so the expected
    // value is computed the same way.
    coloured->setBgColor(ColorValue::autoColor());
    coloured->setFgColor(ColorValue(QColor(Qt::darkBlue)));
    Highlight *emptyAuto = fixture.format.highlightAt(1);
    emptyAuto->setBgColor(ColorValue::autoColor());
    const QModelIndex first = fixture.model().index(0, 0);
    const QModelIndex second = fixture.model().index(1, 0);

    QCOMPARE(first.data(Qt::BackgroundRole).value<QColor>(),
             ColorValue::autoColor().toColor(QStringLiteral("level = ERROR")));
    QCOMPARE(first.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkBlue));
    // The automatic colour comes from the condition text, not from the "<empty>" shown.
    QCOMPARE(second.data(Qt::BackgroundRole).value<QColor>(),
             ColorValue::autoColor().toColor(QString()));
    // No foreground was set on the second highlight, so that role has no value.
    QVERIFY(!second.data(Qt::ForegroundRole).isValid());

    // Clearing the background removes the value at once, without any other change.
    coloured->setBgColor(std::nullopt);
    QVERIFY(!first.data(Qt::BackgroundRole).isValid());
}

void FormatRecordModelTest::highlightColourFollowsAChangedCondition()
{
    RecordFixture fixture(QStringLiteral("highlights"),
                          {QStringLiteral("level = ERROR"), QStringLiteral("level = INFO")});
    Highlight *highlight = fixture.format.highlightAt(1);
    highlight->setBgColor(ColorValue::autoColor());

    // The background stays automatic, so its colour must follow the new text.
    highlight->setConditionText(QStringLiteral("level = WARN"));

    QCOMPARE(fixture.model().index(1, 0).data(Qt::BackgroundRole).value<QColor>(),
             ColorValue::autoColor().toColor(QStringLiteral("level = WARN")));
    // If the two texts gave the same colour, the check above would pass even without an update, so
    // this makes sure it can fail.
    QVERIFY(ColorValue::autoColor().toColor(QStringLiteral("level = WARN")) !=
            ColorValue::autoColor().toColor(QStringLiteral("level = INFO")));
}

QTEST_GUILESS_MAIN(FormatRecordModelTest)
#include "formatrecordmodeltest.moc"
