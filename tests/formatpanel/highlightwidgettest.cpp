// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/highlightwidget.h"

#include "colour/colorwidget.h"
#include "colour/customcoloritem.h"
#include "colour/simplecoloritem.h"
#include "formatpanel/conditionlineedit.h"
#include "formats/colorvalue.h"
#include "formats/highlight.h"
#include "formats/logformat.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <utility>

namespace
{

// The Base palette colour that the condition field is expected to take while its text does not
// parse; it is compared exactly.
const QColor errorBase = QColor::fromRgbF(1.0, 0.7, 0.7, 1.0);

// A shown editor and a format with the columns level and msg and three highlights:
// "level = ERROR" (row scope, automatic background, no text colour), "msg contains x" (cell
// scope, no colours) and "pid = 1" (no such column).
struct EditorFixture
{
    // The highlights are created before the editor is shown, and none is given to the editor, so
    // it starts disabled.
    EditorFixture()
        : format(std::make_unique<LogFormat>())
    {
        format->setParserPattern(QStringLiteral("(?<level>\\w+) (?<msg>.*)"));
        // The Highlight pointers are owned by the format and stay valid only until it removes them
        // or is destroyed.
        error = format->addHighlight();
        error->setConditionText(QStringLiteral("level = ERROR"));
        error->setScope(Row);
        error->setBgColor(ColorValue::autoColor());
        contains = format->addHighlight();
        contains->setConditionText(QStringLiteral("msg contains x"));
        broken = format->addHighlight();
        broken->setConditionText(QStringLiteral("pid = 1"));
        // Showing the editor lets focus, tooltips and popups work in the tests.
        editor.show();
        // The child widgets are looked up by object name; a renamed child would leave these
        // pointers null.
        conditionLineEdit =
            editor.findChild<ConditionLineEdit *>(QStringLiteral("conditionLineEdit"));
        bgColorWidget = editor.findChild<ColorWidget *>(QStringLiteral("bgColorWidget"));
        fgColorWidget = editor.findChild<ColorWidget *>(QStringLiteral("fgColorWidget"));
        scopeComboBox = editor.findChild<QComboBox *>(QStringLiteral("scopeComboBox"));
    }

    // Declared before editor, so the editor is destroyed first, while the format and its
    // highlights still exist.
    std::unique_ptr<LogFormat> format;
    Highlight *error;
    Highlight *contains;
    Highlight *broken;
    HighlightWidget editor;
    // Non-owning pointers to children of editor, valid as long as editor lives.
    ConditionLineEdit *conditionLineEdit;
    ColorWidget *bgColorWidget;
    ColorWidget *fgColorWidget;
    QComboBox *scopeComboBox;
};

// Clicks an item of a colour button's popup; a dialog it opens is answered through answer.
void chooseFromPopup(ColorWidget *button, const std::function<bool(ColorItem *)> &isWanted)
{
    // Opens the button's menu just below the button, in global coordinates.
    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    // The popup appears asynchronously, so it is waited for before its items are searched.
    QTRY_VERIFY(button->menu()->isVisible());
    // Only the first item that isWanted accepts is clicked; the rest are ignored.
    const QList<ColorItem *> items = button->menu()->findChildren<ColorItem *>();
    for (ColorItem *item : items) {
        if (isWanted(item)) {
            QTest::mouseClick(item, Qt::LeftButton);
            return;
        }
    }
    QFAIL("no such item in the popup");
}

} // namespace

class HighlightWidgetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void buildsTheForm();
    void colourButtonsAreNamed();
    void startsDisabledAndEmpty();
    void showsAHighlight();
    void showingTheSameHighlightAgainDoesNothing();
    void showingNothingDisablesAndClears();
    void showsAConditionErrorAtOnce();
    void finishingTheConditionWritesOnlyAChange();
    void scopeIsWrittenOnlyForUserChoices();
    void popupChoicesAreWritten();
    void colourAnnouncementsReachOnlyTheShownHighlight();
    void forgetsARemovedHighlight();
    void forgetsAHighlightWhoseFormatIsDestroyed();
    void keepsAnotherRemovalsHighlight();
    void destroyingTheEditorFinishesTheCondition();
};

void HighlightWidgetTest::initTestCase()
{
    // Registers the tarnview resource and its icon theme, so the colour labels' pixmaps and the
    // buttons' icons can be found; buildsTheForm requires non-null pixmaps.
    Q_INIT_RESOURCE(tarnview);
    QIcon::setThemeName(QStringLiteral("tarnview"));
    // Appends ":/icons" to the existing search paths rather than replacing them.
    QIcon::setFallbackSearchPaths(QIcon::fallbackSearchPaths() << QStringLiteral(":/icons"));
}

void HighlightWidgetTest::buildsTheForm()
{
    HighlightWidget editor;
    QCOMPARE(editor.objectName(), QStringLiteral("HighlightWidget"));
    QCOMPARE(editor.windowTitle(), QStringLiteral("Form"));
    // The size and policies are checked as fixed values, so any change to the form shows up here.
    QCOMPARE(editor.size(), QSize(288, 100));
    QCOMPARE(editor.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(editor.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    auto *grid = editor.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QVERIFY(grid);
    QCOMPARE(grid->contentsMargins(), QMargins(0, 0, 0, 0));
    struct GridCell
    {
        const char *name;
        int row, column, rowSpan, columnSpan;
    };
    // The label and the condition field each span all five columns of rows 0 and 1. Row 2 holds,
    // from left to right, the background label and button, the text label and button, and the
    // scope combo.
    const GridCell cells[] = {{"label", 0, 0, 1, 5},        {"conditionLineEdit", 1, 0, 1, 5},
                              {"bgColorLabel", 2, 0, 1, 1}, {"bgColorWidget", 2, 1, 1, 1},
                              {"fgColorLabel", 2, 2, 1, 1}, {"fgColorWidget", 2, 3, 1, 1},
                              {"scopeComboBox", 2, 4, 1, 1}};
    for (const GridCell &cell : cells) {
        auto *widget = editor.findChild<QWidget *>(QString::fromLatin1(cell.name));
        QVERIFY2(widget, cell.name);
        int row, column, rowSpan, columnSpan;
        // getItemPosition takes a layout index, so the widget's index is looked up first.
        grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QVector<int>({row, column, rowSpan, columnSpan}),
                 QVector<int>({cell.row, cell.column, cell.rowSpan, cell.columnSpan}));
        QCOMPARE(grid->itemAt(grid->indexOf(widget))->alignment(), Qt::Alignment());
    }

    auto *label = editor.findChild<QLabel *>(QStringLiteral("label"));
    QCOMPARE(label->text(), QStringLiteral("Condition:"));
    // The buddy lets the label's shortcut move focus to the condition field.
    QCOMPARE(label->buddy(), editor.conditionLineEdit());
    for (const char *name : {"bgColorLabel", "fgColorLabel"}) {
        auto *colorLabel = editor.findChild<QLabel *>(QString::fromLatin1(name));
        QVERIFY(colorLabel->text().isEmpty());
        // The colour labels show only a pixmap and are sized exactly to it, as their minimum too.
        QVERIFY(!colorLabel->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(colorLabel->size(), colorLabel->pixmap(Qt::ReturnByValue).size());
        QCOMPARE(colorLabel->minimumSize(), colorLabel->pixmap(Qt::ReturnByValue).size());
    }
    QCOMPARE(editor.findChild<QLabel *>(QStringLiteral("bgColorLabel"))->buddy(),
             editor.findChild<QWidget *>(QStringLiteral("bgColorWidget")));
    QCOMPARE(editor.findChild<QLabel *>(QStringLiteral("fgColorLabel"))->buddy(),
             editor.findChild<QWidget *>(QStringLiteral("fgColorWidget")));
    auto *scope = editor.findChild<QComboBox *>(QStringLiteral("scopeComboBox"));
    // Scope entries are looked up by the Cell and Row values, so these values double as combo
    // indices.
    QCOMPARE(scope->count(), 2);
    QCOMPARE(scope->itemText(Cell), QStringLiteral("Cell"));
    QCOMPARE(scope->itemText(Row), QStringLiteral("Row"));
}

void HighlightWidgetTest::colourButtonsAreNamed()
{
    // The colour buttons show an icon only; a screen reader must still have a name to read out.
    HighlightWidget editor;
    for (const auto &[objectName, name] : {std::pair{"bgColorWidget", "Background colour"},
                                           std::pair{"fgColorWidget", "Text colour"}}) {
        auto *button = editor.findChild<ColorWidget *>(QString::fromLatin1(objectName));
        QVERIFY2(button, objectName);
        QVERIFY(button->text().isEmpty());
        // The name comes from the accessibility interface, because the button's own text is empty.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QString::fromLatin1(name));
    }
}

void HighlightWidgetTest::startsDisabledAndEmpty()
{
    EditorFixture fixture;
    QVERIFY(!fixture.editor.isEnabled());
    QVERIFY(fixture.conditionLineEdit->text().isEmpty());
    // No highlight has been given, so the editor holds none.
    QCOMPARE(fixture.editor.highlight(), nullptr);
    // The accessor hands out the same child found by object name.
    QCOMPARE(fixture.editor.conditionLineEdit(), fixture.conditionLineEdit);
}

void HighlightWidgetTest::showsAHighlight()
{
    EditorFixture fixture;
    // highlightChanged and changed of the format show whether setHighlight wrote anything back
    // into the shown highlight.
    QSignalSpy rowChanged(fixture.format.get(), &LogFormat::highlightChanged);
    QSignalSpy changed(fixture.format.get(), &LogFormat::changed);

    fixture.editor.setHighlight(fixture.error);

    QVERIFY(fixture.editor.isEnabled());
    QCOMPARE(fixture.editor.highlight(), fixture.error);
    QCOMPARE(fixture.conditionLineEdit->text(), QStringLiteral("level = ERROR"));
    // The condition field gets the highlight's format, which it needs to check column names.
    QCOMPARE(fixture.conditionLineEdit->logFormat(), fixture.format.get());
    QCOMPARE(fixture.bgColorWidget->color(), OptionalColor(ColorValue::autoColor()));
    QCOMPARE(fixture.fgColorWidget->color(), OptionalColor());
    // The combo index equals the scope value, here Row.
    QCOMPARE(fixture.scopeComboBox->currentIndex(), int(Row));
    // The colour buttons announce the colours they were given; the highlight already has them,
    // so nothing is written (a built-in format would become the user's, and be saved).
    QCOMPARE(rowChanged.count(), 0);
    // Neither signal fired, and the values below are unchanged.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(fixture.error->bgColor(), OptionalColor(ColorValue::autoColor()));
    QCOMPARE(fixture.error->fgColor(), OptionalColor());
    QCOMPARE(fixture.error->scope(), Row);
}

void HighlightWidgetTest::showingTheSameHighlightAgainDoesNothing()
{
    EditorFixture fixture;
    fixture.editor.setHighlight(fixture.contains);
    // Typed text that has not been finished yet, to see whether a second setHighlight reloads the
    // field.
    fixture.conditionLineEdit->setText(QStringLiteral("typed"));
    QSignalSpy changed(fixture.format.get(), &LogFormat::changed);

    fixture.editor.setHighlight(fixture.contains);

    // Giving the shown highlight again neither writes it nor reloads the field, so the typed text
    // survives.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(fixture.conditionLineEdit->text(), QStringLiteral("typed"));
}

void HighlightWidgetTest::showingNothingDisablesAndClears()
{
    EditorFixture fixture;
    fixture.editor.setHighlight(fixture.error);
    QSignalSpy changed(fixture.format.get(), &LogFormat::changed);

    fixture.editor.setHighlight(nullptr);

    QVERIFY(!fixture.editor.isEnabled());
    // Only the condition field is cleared.
    QVERIFY(fixture.conditionLineEdit->text().isEmpty());
    QCOMPARE(fixture.editor.highlight(), nullptr);
    // The other fields keep their last values, disabled.
    QCOMPARE(fixture.bgColorWidget->color(), OptionalColor(ColorValue::autoColor()));
    QCOMPARE(fixture.scopeComboBox->currentIndex(), int(Row));
    QCOMPARE(changed.count(), 0);
    // Clearing the field did not write an empty condition into the highlight shown before.
    QCOMPARE(fixture.error->conditionText(), QStringLiteral("level = ERROR"));
}

void HighlightWidgetTest::showsAConditionErrorAtOnce()
{
    EditorFixture fixture;
    // "pid = 1" names a column the level/msg pattern lacks, so the error palette and tooltip
    // appear as soon as the highlight is shown, before any editing.
    fixture.editor.setHighlight(fixture.broken);
    QCOMPARE(fixture.conditionLineEdit->palette().color(QPalette::Base), errorBase);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("No column named 'pid'"));

    fixture.editor.setHighlight(fixture.contains);
    QVERIFY(fixture.conditionLineEdit->palette().color(QPalette::Base) != errorBase);
    // The tooltip hides asynchronously, so its disappearance is waited for.
    QTRY_VERIFY(!QToolTip::isVisible());
}

void HighlightWidgetTest::finishingTheConditionWritesOnlyAChange()
{
    EditorFixture fixture;
    fixture.editor.setHighlight(fixture.contains);
    QSignalSpy rowChanged(fixture.format.get(), &LogFormat::highlightChanged);

    // Unchanged text: nothing to write.
    QTest::keyClick(fixture.conditionLineEdit, Qt::Key_Return);
    QCOMPARE(rowChanged.count(), 0);

    fixture.conditionLineEdit->selectAll();
    QTest::keyClicks(fixture.conditionLineEdit, QStringLiteral("level ~ WARN"));
    // Typing alone writes nothing; only finishing does.
    QCOMPARE(rowChanged.count(), 0);
    QTest::keyClick(fixture.conditionLineEdit, Qt::Key_Return);
    QCOMPARE(rowChanged.count(), 1);
    // The signal carries the highlight's row: contains is the second highlight, row 1.
    QCOMPARE(rowChanged.at(0).at(0).toInt(), 1);
    QCOMPARE(fixture.contains->conditionText(), QStringLiteral("level ~ WARN"));
    // A text that parses gives the highlight a condition.
    QVERIFY(fixture.contains->condition());

    // A text that does not parse is stored all the same, without a condition.
    fixture.conditionLineEdit->setText(QStringLiteral("level ~"));
    QTest::keyClick(fixture.conditionLineEdit, Qt::Key_Return);
    QCOMPARE(fixture.contains->conditionText(), QStringLiteral("level ~"));
    QVERIFY(!fixture.contains->condition());
}

void HighlightWidgetTest::scopeIsWrittenOnlyForUserChoices()
{
    EditorFixture fixture;
    fixture.editor.setHighlight(fixture.contains);
    // Away from the condition field, which writes its text whenever it loses the focus.
    fixture.scopeComboBox->setFocus();
    QSignalSpy rowChanged(fixture.format.get(), &LogFormat::highlightChanged);

    // Re-choosing the scope already set changes nothing.
    fixture.scopeComboBox->showPopup();
    QTRY_VERIFY(fixture.scopeComboBox->view()->isVisible());
    QTest::keyClick(fixture.scopeComboBox->view(), Qt::Key_Return);
    QCOMPARE(fixture.contains->scope(), Cell);
    QCOMPARE(rowChanged.count(), 0);

    // Down on the closed combo picks Row as a user choice and writes it exactly once.
    QTest::keyClick(fixture.scopeComboBox, Qt::Key_Down);
    QCOMPARE(fixture.contains->scope(), Row);
    QCOMPARE(rowChanged.count(), 1);

    // Showing another highlight sets the combo without writing a scope.
    fixture.editor.setHighlight(fixture.broken);
    // broken has the Cell scope, so the combo switches back, while contains keeps the Row it was
    // given.
    QCOMPARE(fixture.scopeComboBox->currentIndex(), int(Cell));
    QCOMPARE(fixture.contains->scope(), Row);
    QCOMPARE(fixture.broken->scope(), Cell);
}

void HighlightWidgetTest::popupChoicesAreWritten()
{
    EditorFixture fixture;
    fixture.editor.setHighlight(fixture.contains);

    // Takes the first item with a fixed, non-automatic colour.
    chooseFromPopup(fixture.fgColorWidget,
                    [](ColorItem *item) { return item->color() && !item->color()->isAuto(); });
    QVERIFY(fixture.contains->fgColor());
    // The stored colour is exactly the one the button now holds.
    QCOMPARE(fixture.contains->fgColor(), fixture.fgColorWidget->color());
    // Choosing a text colour leaves the background untouched.
    QVERIFY(!fixture.contains->bgColor());

    const QColor custom(0x12, 0x34, 0x56);
    // Answers the custom-colour dialog that the popup item opens: it checks that the dialog
    // belongs to the background button, sets a known colour and accepts.
    const auto answer =
        TestSupport::answerDialog<QColorDialog>([&fixture, custom](QColorDialog *dialog) {
            // The background button's own dialog.
            QVERIFY(fixture.bgColorWidget->findChildren<QColorDialog *>().contains(dialog));
            dialog->setCurrentColor(custom);
            dialog->accept();
        });
    chooseFromPopup(fixture.bgColorWidget,
                    [](ColorItem *item) { return qobject_cast<CustomColorItem *>(item); });
    // The colour chosen in the dialog is stored as a fixed colour value.
    QCOMPARE(fixture.contains->bgColor(), OptionalColor(ColorValue(custom)));
}

void HighlightWidgetTest::colourAnnouncementsReachOnlyTheShownHighlight()
{
    EditorFixture fixture;
    // Gives contains a colour of its own before it is shown, so its buttons receive values that
    // differ from error's.
    fixture.contains->setFgColor(ColorValue(QColor(Qt::blue)));
    fixture.editor.setHighlight(fixture.error);
    QSignalSpy rowChanged(fixture.format.get(), &LogFormat::highlightChanged);

    fixture.editor.setHighlight(fixture.contains);

    // The buttons announced the newly shown highlight's own colours: no highlight took them for
    // a change, and the one shown before kept its own.
    QCOMPARE(rowChanged.count(), 0);
    QCOMPARE(fixture.error->bgColor(), OptionalColor(ColorValue::autoColor()));
    QCOMPARE(fixture.error->fgColor(), OptionalColor());
    QCOMPARE(fixture.contains->bgColor(), OptionalColor());
    QCOMPARE(fixture.contains->fgColor(), OptionalColor(ColorValue(QColor(Qt::blue))));

    // A later change on the button reaches only the highlight shown now, contains, and leaves
    // error as it was.
    fixture.bgColorWidget->setColor(ColorValue(QColor(Qt::yellow)));
    QCOMPARE(fixture.contains->bgColor(), OptionalColor(ColorValue(QColor(Qt::yellow))));
    QCOMPARE(fixture.error->bgColor(), OptionalColor(ColorValue::autoColor()));
}

void HighlightWidgetTest::forgetsARemovedHighlight()
{
    EditorFixture fixture;
    // An active window is needed for setFocus and the typed keys to take effect.
    QApplication::setActiveWindow(&fixture.editor);
    fixture.editor.setHighlight(fixture.contains);
    fixture.conditionLineEdit->setFocus();
    // Leaves an unfinished edit in the field when the highlight is removed.
    QTest::keyClicks(fixture.conditionLineEdit, QStringLiteral(" more"));

    // Row 1 is contains, the highlight being shown.
    fixture.format->removeHighlight(1);

    QCOMPARE(fixture.editor.highlight(), nullptr);
    QVERIFY(!fixture.editor.isEnabled());
    QVERIFY(fixture.conditionLineEdit->text().isEmpty());
    // Nothing the editor still announces may reach a highlight.
    QSignalSpy changed(fixture.format.get(), &LogFormat::changed);
    // Each of these imitates an announcement from a button, the field or the combo. None may write
    // to the remaining highlights, so the format's changed stays at zero and error and broken keep
    // their values.
    fixture.bgColorWidget->setColor(ColorValue(QColor(Qt::red)));
    fixture.fgColorWidget->setColor(std::nullopt);
    Q_EMIT fixture.conditionLineEdit->editingFinished();
    Q_EMIT fixture.scopeComboBox->activated(1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(fixture.error->bgColor(), OptionalColor(ColorValue::autoColor()));
    QCOMPARE(fixture.broken->conditionText(), QStringLiteral("pid = 1"));
}

void HighlightWidgetTest::forgetsAHighlightWhoseFormatIsDestroyed()
{
    EditorFixture fixture;
    fixture.editor.setHighlight(fixture.error);

    // Destroys the format and the highlights it owns.
    fixture.format.reset();

    QCOMPARE(fixture.editor.highlight(), nullptr);
    QVERIFY(!fixture.editor.isEnabled());
    // The condition field also forgets the destroyed format.
    QCOMPARE(fixture.conditionLineEdit->logFormat(), nullptr);
    // There is no check after these lines: the test passes as long as these calls run without
    // reaching the destroyed format or its highlights.
    fixture.bgColorWidget->setColor(ColorValue::autoColor());
    fixture.conditionLineEdit->setEnabled(true);
    fixture.conditionLineEdit->setText(QStringLiteral("anything"));
    Q_EMIT fixture.conditionLineEdit->editingFinished();
}

void HighlightWidgetTest::keepsAnotherRemovalsHighlight()
{
    EditorFixture fixture;
    fixture.editor.setHighlight(fixture.broken);

    // Removes error, a highlight other than the shown one, and renumbers the rest.
    fixture.format->removeHighlight(0);

    QCOMPARE(fixture.editor.highlight(), fixture.broken);
    QVERIFY(fixture.editor.isEnabled());
    fixture.conditionLineEdit->setText(QStringLiteral("level = INFO"));
    // A finished edit still reaches broken after it moved from row 2 to row 1.
    Q_EMIT fixture.conditionLineEdit->editingFinished();
    QCOMPARE(fixture.broken->conditionText(), QStringLiteral("level = INFO"));
}

void HighlightWidgetTest::destroyingTheEditorFinishesTheCondition()
{
    EditorFixture fixture;
    // An editor of its own on the heap, so it can be destroyed while the fixture's format and
    // highlights live on.
    auto editor = std::make_unique<HighlightWidget>();
    editor->show();
    QApplication::setActiveWindow(editor.get());
    editor->setHighlight(fixture.contains);
    editor->conditionLineEdit()->setFocus();
    // Confirms that focus really reached the field; the typed text below depends on it.
    QCOMPARE(QApplication::focusWidget(), editor->conditionLineEdit());
    // The keys are appended to the loaded text, giving "msg contains xyz", which is never finished
    // by Return.
    QTest::keyClicks(editor->conditionLineEdit(), QStringLiteral("yz"));

    editor.reset();

    // Destroying the editor wrote the unfinished text into the shown highlight.
    QCOMPARE(fixture.contains->conditionText(), QStringLiteral("msg contains xyz"));
}

// A full application is needed, since these tests create widgets, popups, dialogs and tooltips.
QTEST_MAIN(HighlightWidgetTest)
#include "highlightwidgettest.moc"
