// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/logformatwidget.h"

#include "colour/colorwidget.h"
#include "colour/customcoloritem.h"
#include "colour/itemdelegate.h"
#include "colour/simplecoloritem.h"
#include "core/filterproxymodel.h"
#include "core/maincontroller.h"
#include "core/searcher.h"
#include "formatpanel/conditionlineedit.h"
#include "formatpanel/highlightwidget.h"
#include "formats/colorvalue.h"
#include "formats/filter.h"
#include "formats/highlight.h"
#include "formats/logformat.h"
#include "formats/logformatstore.h"
#include "gui/logview.h"
#include "settings/config.h"
#include "testsupport.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using TestSupport::answerDialog;
using TestSupport::hideToolTipNow;
using TestSupport::readJsonObject;
using TestSupport::toolTipLabel;

namespace
{

// Tests LogFormatWidget, the format panel, against a real MainController, LogFormatStore and
// Config in a temporary directory. A LogView over the controller's filter proxy shows what each
// edit does to the log. The panel shows the controller's format: a combo box of formats, a parser
// field, and Highlights and Filters tabs with list views, editors and floating add buttons. Edits
// are written to the format's JSON file at once. Editing the unsaved default format first asks for
// a name, and editing a built-in format writes the user's copy.
const QColor errorBase = QColor::fromRgbF(1.0, 0.7, 0.7, 1.0);
// The pattern splits a line at its first space into a level word and the rest, giving two columns.
// For example, "ERROR disk full" gives level ERROR and msg "disk full".
const QString levelParser = QStringLiteral("(?<level>\\w+) (?<msg>.*)");

} // namespace

// The real chain: settings and formats in a temporary directory, a controller with a log file
// open, the log table over its filter proxy, and the panel on the controller, shown and active.
// The log's lines are INFO start, ERROR disk full, INFO running, WARN low memory, ERROR crash.
struct PanelFixture
{
    // Members are initialised in the order they are declared. config and store take their paths
    // from dir, controller takes both, and panel takes controller, so dir must stay declared
    // first.
    PanelFixture()
        : config(dir.filePath(QStringLiteral("config.json")))
        , store(dir.filePath(QStringLiteral("logformats")))
        , controller(&config, &store)
        , panel(&controller)
    {
        logPath = dir.filePath(QStringLiteral("app.log"));
        TestSupport::writeFile(
            logPath, "INFO start\nERROR disk full\nINFO running\nWARN low memory\nERROR crash\n");
        // The log is loaded before the view gets the proxy. Tests still wait with QTRY_COMPARE for
        // the five rows before reading them.
        controller.loadLog(logPath);
        view.setModel(controller.filterProxyModel());
        panel.show();
        // The panel is made active so that setFocus, focus-out and keyboard shortcuts reach its
        // widgets as they would for a user.
        QApplication::setActiveWindow(&panel);
        // Two testers watch the highlight and filter list models and a third watches the combo box
        // model. Any edit that breaks a model rule stops the test at once.
        for (const char *name : {"highlightListView", "filterListView"}) {
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                child<QListView>(name)->model(),
                QAbstractItemModelTester::FailureReportingMode::Fatal));
        }
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            child<QComboBox>("logFormatComboBox")->model(),
            QAbstractItemModelTester::FailureReportingMode::Fatal));
    }

    template<typename T>
    T *child(const char *name) const
    {
        // The lookup is by object name anywhere below the panel and returns null when nothing
        // matches.
        return panel.findChild<T *>(QString::fromLatin1(name));
    }

    // The floating add button of a list view.
    static QToolButton *addButton(QListView *listView)
    {
        // An empty name matches any object name, so this returns the first QToolButton found below
        // the list view, which the tests use as its add button.
        return listView->findChild<QToolButton *>(QString());
    }

    // Adds a format to the store and makes it current through the combo box.
    LogFormat *useNewFormat(const QString &name)
    {
        // addLogFormat returns a message when it refuses a name. In that case there is no format
        // to use, and nullptr is returned.
        if (store.addLogFormat(name)) {
            return nullptr;
        }
        // The format is chosen through the panel's combo box, as a user would choose it, and the
        // controller's format follows.
        panel.selectLogFormat(name);
        return controller.logFormat();
    }

    QString formatPath(const QString &name) const
    {
        // A user format is stored as one JSON file per name under logformats in the fixture's
        // directory.
        return dir.filePath(QStringLiteral("logformats/%1.json").arg(name));
    }

    QStringList visibleLines() const
    {
        QStringList lines;
        // The lines are read through the view's model, the filter proxy, so hidden lines are
        // absent. Joining a row's cells with a space gives back the original log line when the
        // parser splits at the first space.
        for (int row = 0; row < view.model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < view.model()->columnCount(); ++column) {
                cells << view.model()->index(row, column).data().toString();
            }
            lines << cells.join(QLatin1Char(' '));
        }
        return lines;
    }

    // Types text into a line edit in place of its content and presses Return.
    static void enter(QLineEdit *lineEdit, const QString &text)
    {
        // Selecting and deleting first makes the typed text replace the field's content instead of
        // being inserted at the cursor.
        lineEdit->selectAll();
        QTest::keyClick(lineEdit, Qt::Key_Delete);
        QTest::keyClicks(lineEdit, text);
        // Return finishes the edit so that the value is stored in the format.
        QTest::keyClick(lineEdit, Qt::Key_Return);
    }

    QTemporaryDir dir;
    QString logPath;
    Config config;
    LogFormatStore store;
    MainController controller;
    LogView view;
    // Members are destroyed in reverse order, so the panel goes before the view, controller, store
    // and config it works with. The testers are declared after it and go even earlier, before the
    // models they watch.
    LogFormatWidget panel;
    // The panel's three list models, checked through every test.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

// QTest runs the slots in the order they are declared, with init before each one.
class LogFormatWidgetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void buildsTheForm();
    void keepsFocusOrder();
    void theListShowsTheFormatInEffect();
    void editsOfTheDefaultFormatGoIntoANamedOne_data();
    void editsOfTheDefaultFormatGoIntoANamedOne();
    void followsTheControllersFormat();
    void selectsOnlyAnExactName();
    void createsAFormatThroughTheDialog();
    void builtInFormatsAreListedMarkedAndBecomeTheUsersWhenEdited();
    void createsNothingWithoutAName_data();
    void createsNothingWithoutAName();
    void refusesANameInTheWarningBox_data();
    void refusesANameInTheWarningBox();
    void editingTheParserChangesTheTableAndTheFile();
    void leavingAFieldUnchangedWritesNothing_data();
    void leavingAFieldUnchangedWritesNothing();
    void leavingAFilterConditionUnchangedWritesNothing();
    void showsAnInvalidParserButStoresIt();
    void addsAHighlightReadyToType();
    void checksTheHighlightConditionAsTyped();
    void choosesHighlightColoursFromThePopup();
    void removesTheCurrentHighlight();
    void removingWithoutACurrentRowDoesNothing();
    void searchesNextAndPrevious();
    void searchReportsNoMatch();
    void searchWithAnInvalidConditionDoesNothing();
    void findShortcutSearchesNext();
    void searchUsesTheConditionBeingTyped();
    void filtersChangeTheVisibleRows();
    void removesTheCurrentFilter();
    void switchingFormatsResetsTheLists();
    void addButtonsFloatAtTheListCorners();
    void addButtonsAreNamed();
    void destroyingThePanelFinishesTheFieldInEdit();
};

void LogFormatWidgetTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The resources compiled into the program are loaded here, including the icons and the
    // built-in formats under ":/logformats".
    Q_INIT_RESOURCE(tarnview);
    // The tarnview theme is used, with ":/icons" searched as a fallback, so that the window and
    // button icons resolve during tests.
    QIcon::setThemeName(QStringLiteral("tarnview"));
    QIcon::setFallbackSearchPaths(QIcon::fallbackSearchPaths() << QStringLiteral(":/icons"));
}

void LogFormatWidgetTest::init()
{
    // Many tests check QToolTip::isVisible, so a tool tip left from an earlier test is hidden
    // first.
    hideToolTipNow();
}

void LogFormatWidgetTest::buildsTheForm()
{
    PanelFixture fixture;
    LogFormatWidget &panel = fixture.panel;
    QCOMPARE(panel.objectName(), QStringLiteral("LogFormatWidget"));
    QCOMPARE(panel.windowTitle(), QStringLiteral("Format"));
    QVERIFY(!panel.windowIcon().isNull());
    // An icon can be non-null yet have no image at 16 pixels, so this checks that a pixmap really
    // loads.
    QVERIFY(!panel.windowIcon().pixmap(16).isNull());

    struct Expected
    {
        const char *name;
        const char *className;
        const char *parentName;
    };
    // These rows give each widget's object name, class and parent. The tests here find widgets by
    // these names, so renaming one breaks them.
    const Expected tree[] = {
        {"label_2", "QLabel", "LogFormatWidget"},
        {"logFormatComboBox", "QComboBox", "LogFormatWidget"},
        {"addFormatButton", "QToolButton", "LogFormatWidget"},
        {"line", "QFrame", "LogFormatWidget"},
        {"label", "QLabel", "LogFormatWidget"},
        {"parserLineEdit", "QLineEdit", "LogFormatWidget"},
        {"tabWidget", "QTabWidget", "LogFormatWidget"},
        {"highlightListView", "QListView", "highLightTab"},
        {"highlightWidget", "HighlightWidget", "highLightTab"},
        {"line_2", "QFrame", "highLightTab"},
        {"searchBar", "QWidget", "highLightTab"},
        {"searchPreviousButton", "QToolButton", "searchBar"},
        {"searchNextButton", "QToolButton", "searchBar"},
        {"filterModeComboBox", "QComboBox", "filterTab"},
        {"filterListView", "QListView", "filterTab"},
        {"label_3", "QLabel", "filterTab"},
        {"filterLineEdit", "ConditionLineEdit", "filterTab"},
    };
    for (const Expected &expected : tree) {
        auto *widget = fixture.child<QWidget>(expected.name);
        QVERIFY2(widget, expected.name);
        QCOMPARE(widget->metaObject()->className(), expected.className);
        QCOMPARE(widget->parentWidget()->objectName(), QString::fromLatin1(expected.parentName));
    }
    QCOMPARE(panel.layout()->objectName(), QStringLiteral("verticalLayout"));
    QVERIFY(fixture.child<QHBoxLayout>("horizontalLayout"));
    QCOMPARE(fixture.child<QWidget>("searchBar")->layout()->objectName(),
             QStringLiteral("horizontalLayout_2"));
    QCOMPARE(fixture.child<QWidget>("searchBar")->layout()->contentsMargins(),
             QMargins(0, 0, 0, 0));
    // The tab layouts keep only the style's top margin and have none at the sides or bottom, while
    // the search bar has no margins at all.
    const int styleMargin = panel.style()->pixelMetric(QStyle::PM_LayoutTopMargin);
    for (const char *tab : {"highLightTab", "filterTab"}) {
        QLayout *layout = fixture.child<QWidget>(tab)->layout();
        QCOMPARE(layout->contentsMargins(), QMargins(0, styleMargin, 0, 0));
    }
    QCOMPARE(fixture.child<QWidget>("highLightTab")->layout()->objectName(),
             QStringLiteral("verticalLayout_2"));
    QCOMPARE(fixture.child<QWidget>("filterTab")->layout()->objectName(),
             QStringLiteral("verticalLayout_3"));

    QCOMPARE(fixture.child<QLabel>("label_2")->text(), QStringLiteral("Log format:"));
    QCOMPARE(fixture.child<QLabel>("label_2")->buddy(),
             fixture.child<QWidget>("logFormatComboBox"));
    QCOMPARE(fixture.child<QLabel>("label")->text(), QStringLiteral("Parser:"));
    QCOMPARE(fixture.child<QLabel>("label")->buddy(), fixture.child<QWidget>("parserLineEdit"));
    QCOMPARE(fixture.child<QLabel>("label_3")->text(), QStringLiteral("Condition:"));
    QCOMPARE(fixture.child<QLabel>("label_3")->buddy(), fixture.child<QWidget>("filterLineEdit"));
    QCOMPARE(fixture.child<QToolButton>("addFormatButton")->text(), QStringLiteral("+"));
    QVERIFY(!fixture.child<QToolButton>("addFormatButton")->icon().isNull());
    QCOMPARE(fixture.child<QToolButton>("searchPreviousButton")->text(),
             QStringLiteral("&Previous"));
    QCOMPARE(fixture.child<QToolButton>("searchNextButton")->text(), QStringLiteral("&Next"));
    // Find belongs to the panel's action; Next keeps the mnemonic of its text.
    QCOMPARE(fixture.child<QToolButton>("searchNextButton")->shortcut(),
             QKeySequence::mnemonic(QStringLiteral("&Next")));
    QCOMPARE(panel.findNextAction()->shortcut(), QKeySequence(QKeySequence::Find));
    // The action is added to the panel itself, so its shortcut belongs to the panel and not to the
    // Next button.
    QVERIFY(panel.actions().contains(panel.findNextAction()));
    // Previous keeps only the mnemonic of its text.
    QCOMPARE(fixture.child<QToolButton>("searchPreviousButton")->shortcut(),
             QKeySequence::mnemonic(QStringLiteral("&Previous")));
    auto *line = fixture.child<QFrame>("line");
    QCOMPARE(line->frameShape(), QFrame::HLine);
    QCOMPARE(line->frameShadow(), QFrame::Sunken);
    QCOMPARE(fixture.child<QFrame>("line_2")->frameShape(), QFrame::HLine);
    QCOMPARE(fixture.child<QComboBox>("logFormatComboBox")->sizePolicy().horizontalPolicy(),
             QSizePolicy::Expanding);
    QCOMPARE(fixture.child<QComboBox>("logFormatComboBox")->sizePolicy().verticalPolicy(),
             QSizePolicy::Fixed);
    auto *editor = fixture.child<HighlightWidget>("highlightWidget");
    QCOMPARE(editor->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(editor->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(editor->minimumSize(), QSize(0, 10));

    auto *tabs = fixture.child<QTabWidget>("tabWidget");
    QVERIFY(tabs->documentMode());
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("highLightTab"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("Highlights"));
    QCOMPARE(tabs->widget(1)->objectName(), QStringLiteral("filterTab"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Filters"));
    auto *mode = fixture.child<QComboBox>("filterModeComboBox");
    QCOMPARE(mode->count(), 2);
    QCOMPARE(mode->itemText(0), QStringLiteral("Hide lines matching any of"));
    QCOMPARE(mode->itemText(1), QStringLiteral("Show lines matching any of"));

    auto *highlights = fixture.child<QListView>("highlightListView");
    QCOMPARE(highlights->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The highlight list paints through an ItemDelegate parented to the list, so the delegate is
    // destroyed with it.
    auto *delegate = qobject_cast<ItemDelegate *>(highlights->itemDelegate());
    QVERIFY(delegate);
    QCOMPARE(delegate->parent(), highlights);
    const std::pair<const char *, QString> lists[] = {
        {"highlightListView", QStringLiteral("Remove Highlight")},
        {"filterListView", QStringLiteral("Remove Filter")}};
    // Each list has one context action, the removal of the current row, and a floating add button
    // that shows an icon with no text.
    for (const auto &[name, removeText] : lists) {
        auto *list = fixture.child<QListView>(name);
        QCOMPARE(list->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(list->actions().size(), 1);
        QCOMPARE(list->actions().first()->text(), removeText);
        QToolButton *add = PanelFixture::addButton(list);
        QVERIFY(add);
        QVERIFY(add->text().isEmpty());
        QVERIFY(!add->icon().isNull());
        QVERIFY(!add->isHidden());
    }

    // The parser field carries a help button with the untranslated example.
    auto *parser = fixture.child<QLineEdit>("parserLineEdit");
    QCOMPARE(parser->actions().size(), 1);
    // The help action shows its text as a tool tip. The "&lt;" in the expected string keeps rich
    // text from reading "<time>" and the like as tags.
    parser->actions().first()->trigger();
    QCOMPARE(QToolTip::text(),
             QStringLiteral("<qt><p>The parser is a regular expression with named groups. For "
                            "example, this line:</p><pre>12:34:56 myapp:1234 debug Start "
                            "app</pre><p>can be parsed with:</p><pre>(?&lt;time>\\d+:\\d+:\\d+) "
                            "(?&lt;app>\\w+):(?&lt;pid>\\d+) (?&lt;level>\\w+) "
                            "(?&lt;message>.*)</pre></qt>"));

    // At construction nothing can be searched, no filter edited, no highlight edited.
    QVERIFY(!fixture.child<QWidget>("searchBar")->isEnabled());
    QVERIFY(!fixture.child<QWidget>("filterLineEdit")->isEnabled());
    QVERIFY(!editor->isEnabled());
}

void LogFormatWidgetTest::keepsFocusOrder()
{
    PanelFixture fixture;
    // This is the Tab order of the named widgets. Unnamed widgets may sit between them, and each
    // name is recorded only the first time it is reached.
    const QStringList expected = {
        QStringLiteral("logFormatComboBox"), QStringLiteral("addFormatButton"),
        QStringLiteral("parserLineEdit"),    QStringLiteral("tabWidget"),
        QStringLiteral("highlightListView"), QStringLiteral("searchPreviousButton"),
        QStringLiteral("searchNextButton"),  QStringLiteral("filterModeComboBox"),
        QStringLiteral("filterListView")};
    QStringList found;
    // The floating add buttons follow their lists.
    QStringList addButtonsAfter;
    QString lastNamed;
    QWidget *widget = fixture.child<QWidget>("logFormatComboBox");
    // The walk goes round the focus chain once, from the combo box back to it.
    do {
        if (expected.contains(widget->objectName()) && !found.contains(widget->objectName())) {
            found << widget->objectName();
            lastNamed = widget->objectName();
        }
        // Add buttons are recognised by their accessible name, and only when they take Tab focus.
        // Each is recorded with the last named widget before it, which should be its own list.
        if (widget->accessibleName().startsWith(QLatin1String("Add ")) &&
            (widget->focusPolicy() & Qt::TabFocus)) {
            addButtonsAfter << widget->accessibleName() + QLatin1Char(':') + lastNamed;
        }
        widget = widget->nextInFocusChain();
    } while (widget != fixture.child<QWidget>("logFormatComboBox"));
    QCOMPARE(found, expected);
    QCOMPARE(addButtonsAfter, (QStringList{QStringLiteral("Add highlight:highlightListView"),
                                           QStringLiteral("Add filter:filterListView")}));
}

// The list shows the format in effect: the default format as none, one whose file could not be
// read by its name; and choosing "none" goes back to the default format.
void LogFormatWidgetTest::theListShowsTheFormatInEffect()
{
    QTemporaryDir dir;
    const QString formatDir = dir.filePath(QStringLiteral("logformats"));
    QVERIFY(QDir().mkpath(formatDir));
    QVERIFY(TestSupport::writeFile(formatDir + QStringLiteral("/broken.json"), "{\"parser\": {"));
    LogFormatStore store(formatDir, QStringLiteral(":/logformats"));
    Config config(dir.filePath(QStringLiteral("config.json")));
    MainController controller(&config, &store);
    LogFormat *defaultFormat = controller.logFormat();
    QSignalSpy formatChanged(&controller, &MainController::logFormatChanged);

    LogFormatWidget panel(&controller);

    auto *combo = panel.findChild<QComboBox *>(QStringLiteral("logFormatComboBox"));
    // The combo box has one row more than the store, for the default format's "none" entry.
    QCOMPARE(combo->count(), store.count() + 1);
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->currentText(), QStringLiteral("No format (whole lines)"));
    QCOMPARE(controller.logFormat(), defaultFormat);
    // Building the panel must not change the controller's format.
    QCOMPARE(formatChanged.count(), 0);
    QCOMPARE(panel.findChild<QLineEdit *>(QStringLiteral("parserLineEdit"))->text(),
             QStringLiteral("(?<line>.*)"));

    // As -f broken makes it current.
    LogFormat *broken = store.byName(QStringLiteral("broken"));
    QVERIFY(broken);
    // broken.json fails to parse, yet it is still in the store under its file name, with the
    // default pattern, and it is shown by that name.
    controller.setLogFormat(broken);
    QCOMPARE(combo->currentText(), QStringLiteral("broken"));
    QCOMPARE(panel.findChild<QLineEdit *>(QStringLiteral("parserLineEdit"))->text(),
             QStringLiteral("(?<line>.*)"));

    LogFormat *syslog = store.byName(QStringLiteral("syslog"));
    controller.setLogFormat(syslog);
    QCOMPARE(combo->currentText(), QStringLiteral("syslog (built in)"));

    // Choosing row 0 sets the controller back to its default format and refills the parser field
    // from it.
    combo->setCurrentIndex(0);
    QCOMPARE(controller.logFormat(), defaultFormat);
    QCOMPARE(combo->currentText(), QStringLiteral("No format (whole lines)"));
    QCOMPARE(panel.findChild<QLineEdit *>(QStringLiteral("parserLineEdit"))->text(),
             QStringLiteral("(?<line>.*)"));
}

void LogFormatWidgetTest::editsOfTheDefaultFormatGoIntoANamedOne_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("named");
    // Each of the four edits runs twice: once with the name question answered and once with it
    // cancelled.
    for (const char *edit : {"parser", "filter mode", "add highlight", "add filter"}) {
        QTest::addRow("%s, named", edit) << QString::fromLatin1(edit) << true;
        QTest::addRow("%s, cancelled", edit) << QString::fromLatin1(edit) << false;
    }
}

// The default format is saved nowhere: an edit made while it is current asks for the name of a
// new format, which gets the edit, is saved and is the log's format from then on, also after a
// restart. Without a name the edit is not made, and the panel shows the default format still.
void LogFormatWidgetTest::editsOfTheDefaultFormatGoIntoANamedOne()
{
    QFETCH(QString, edit);
    QFETCH(bool, named);
    PanelFixture fixture;
    LogFormat *defaultFormat = fixture.controller.logFormat();
    QCOMPARE(defaultFormat, fixture.controller.defaultLogFormat());
    auto *combo = fixture.child<QComboBox>("logFormatComboBox");
    auto *parser = fixture.child<QLineEdit>("parserLineEdit");
    auto *mode = fixture.child<QComboBox>("filterModeComboBox");
    QToolButton *highlightButton =
        PanelFixture::addButton(fixture.child<QListView>("highlightListView"));
    QToolButton *filterButton = PanelFixture::addButton(fixture.child<QListView>("filterListView"));
    int asked = 0;
    // The handler answers the name question when it opens and counts it, so asking more than once
    // fails the test.
    const auto answer = answerDialog<QInputDialog>([&](QInputDialog *dialog) {
        ++asked;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Log format name"));
        QCOMPARE(dialog->labelText(),
                 QStringLiteral("The lines are shown without a log format.\nEnter a name for a "
                                "new log format to keep your change in"));
        if (named) {
            dialog->setTextValue(QStringLiteral("mine"));
            dialog->accept();
        } else {
            dialog->reject();
        }
    });

    if (edit == QLatin1String("parser")) {
        parser->setFocus();
        PanelFixture::enter(parser, levelParser);
    } else if (edit == QLatin1String("filter mode")) {
        fixture.child<QTabWidget>("tabWidget")->setCurrentIndex(1);
        // The combo box rows follow FilterMode, with HideMatchingLines at row 0, so the enum value
        // can be used as the index.
        mode->setCurrentIndex(ShowMatchingLines);
    } else if (edit == QLatin1String("add highlight")) {
        // Only the press: with a real mouse, the question open takes its release. The button does
        // not stay down.
        QTest::mousePress(highlightButton, Qt::LeftButton);
        QVERIFY(!highlightButton->isDown());
    } else {
        fixture.child<QTabWidget>("tabWidget")->setCurrentIndex(1);
        QTest::mousePress(filterButton, Qt::LeftButton);
        QVERIFY(!filterButton->isDown());
    }

    // Exactly one question is asked for every kind of edit, and also when it is cancelled.
    QCOMPARE(asked, 1);
    // The default format itself is never changed.
    QCOMPARE(defaultFormat->parserPattern(), QStringLiteral("(?<line>.*)"));
    QCOMPARE(defaultFormat->filterMode(), HideMatchingLines);
    QVERIFY(defaultFormat->highlights().empty());
    QVERIFY(defaultFormat->filters().empty());
    if (!named) {
        QCOMPARE(fixture.controller.logFormat(), defaultFormat);
        QCOMPARE(combo->currentText(), QStringLiteral("No format (whole lines)"));
        QCOMPARE(parser->text(), QStringLiteral("(?<line>.*)"));
        QCOMPARE(mode->currentIndex(), int(HideMatchingLines));
        // Cancelling leaves nothing behind: no format in the store, and not even the formats
        // directory.
        QCOMPARE(fixture.store.count(), 0);
        QVERIFY(!QFile::exists(fixture.dir.filePath(QStringLiteral("logformats"))));
        return;
    }

    LogFormat *mine = fixture.controller.logFormat();
    QCOMPARE(mine->name(), QStringLiteral("mine"));
    QCOMPARE(combo->currentText(), QStringLiteral("mine"));
    QCOMPARE(parser->text(), mine->parserPattern());
    QCOMPARE(mode->currentIndex(), int(mine->filterMode()));
    // The config now ties the open log file to the new format, which is what selects it again
    // after a restart.
    QCOMPARE(fixture.config.logFormatForFile(fixture.logPath), QStringLiteral("mine"));

    // What a restart reads.
    LogFormatStore restarted(fixture.dir.filePath(QStringLiteral("logformats")));
    LogFormat *saved = restarted.byName(QStringLiteral("mine"));
    QVERIFY(saved);
    if (edit == QLatin1String("parser")) {
        QCOMPARE(mine->parserPattern(), levelParser);
        QCOMPARE(saved->parserPattern(), levelParser);
        // Two columns, level and msg, show that the parser edit reached the table.
        QCOMPARE(fixture.view.model()->columnCount(), 2);
    } else if (edit == QLatin1String("filter mode")) {
        QCOMPARE(saved->filterMode(), ShowMatchingLines);
        // ShowMatchingLines with no filters shows no lines at all.
        QTRY_COMPARE(fixture.visibleLines(), QStringList());
    } else if (edit == QLatin1String("add highlight")) {
        QCOMPARE(saved->highlights().size(), size_t(1));
        // The added highlight is current in the new named format, not in the default one.
        QCOMPARE(fixture.controller.currentHighlight(), mine->highlightAt(0));
    } else {
        QCOMPARE(saved->filters().size(), size_t(1));
        // The added filter is current, so its condition field is enabled for typing.
        QVERIFY(fixture.child<ConditionLineEdit>("filterLineEdit")->isEnabled());
    }
}

void LogFormatWidgetTest::followsTheControllersFormat()
{
    PanelFixture fixture;
    QCOMPARE(fixture.store.addLogFormat(QStringLiteral("alpha")), std::nullopt);
    QCOMPARE(fixture.store.addLogFormat(QStringLiteral("beta")), std::nullopt);
    LogFormat *beta = fixture.store.byName(QStringLiteral("beta"));
    beta->setParserPattern(levelParser);
    beta->setFilterMode(ShowMatchingLines);
    // These settings are made on the format directly, before it is current, so the panel must read
    // all of them when the controller switches to it.
    beta->addFilter()->setConditionText(QStringLiteral("level = WARN"));
    beta->addHighlight()->setConditionText(QStringLiteral("level = ERROR"));

    fixture.controller.setLogFormat(beta);

    QCOMPARE(fixture.child<QComboBox>("logFormatComboBox")->currentText(), QStringLiteral("beta"));
    QCOMPARE(fixture.child<QLineEdit>("parserLineEdit")->text(), levelParser);
    // The cursor stays at the start, so the field shows the beginning of the pattern.
    QCOMPARE(fixture.child<QLineEdit>("parserLineEdit")->cursorPosition(), 0);
    QCOMPARE(fixture.child<QComboBox>("filterModeComboBox")->currentIndex(), 1);
    QCOMPARE(fixture.child<QListView>("highlightListView")->model()->rowCount(), 1);
    QCOMPARE(fixture.child<QListView>("filterListView")->model()->index(0, 0).data().toString(),
             QStringLiteral("level = WARN"));
    QCOMPARE(fixture.child<ConditionLineEdit>("filterLineEdit")->logFormat(), beta);
    QCOMPARE(beta->filterMode(), ShowMatchingLines);
    // Show mode with the single filter "level = WARN" leaves only the WARN line of the five.
    QTRY_COMPARE(fixture.visibleLines(), QStringList{QStringLiteral("WARN low memory")});
}

void LogFormatWidgetTest::selectsOnlyAnExactName()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    QVERIFY(web);
    QCOMPARE(fixture.store.addLogFormat(QStringLiteral("other")), std::nullopt);
    auto *combo = fixture.child<QComboBox>("logFormatComboBox");

    // Matching is exact: a name that differs only in case, and a name that is not there, both
    // leave web current.
    fixture.panel.selectLogFormat(QStringLiteral("Web"));
    fixture.panel.selectLogFormat(QStringLiteral("nothing"));
    QCOMPARE(combo->currentText(), QStringLiteral("web"));
    QCOMPARE(fixture.controller.logFormat(), web);

    fixture.panel.selectLogFormat(QStringLiteral("other"));
    QCOMPARE(fixture.controller.logFormat()->name(), QStringLiteral("other"));
}

void LogFormatWidgetTest::createsAFormatThroughTheDialog()
{
    PanelFixture fixture;
    bool asked = false;
    const auto answer = answerDialog<QInputDialog>([&asked](QInputDialog *dialog) {
        asked = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Log format name"));
        QCOMPARE(dialog->labelText(), QStringLiteral("Enter a name for the new log format"));
        QCOMPARE(dialog->textEchoMode(), QLineEdit::Normal);
        // The name field starts empty rather than filled with a suggestion.
        QVERIFY(dialog->textValue().isEmpty());
        dialog->setTextValue(QStringLiteral("web server"));
        dialog->accept();
    });
    QSignalSpy formatChanged(&fixture.controller, &MainController::logFormatChanged);

    QTest::mouseClick(fixture.child<QToolButton>("addFormatButton"), Qt::LeftButton);

    QVERIFY(asked);
    // There is exactly one format change, straight to the new format.
    QCOMPARE(formatChanged.count(), 1);
    LogFormat *created = fixture.controller.logFormat();
    QCOMPARE(created->name(), QStringLiteral("web server"));
    QCOMPARE(fixture.child<QComboBox>("logFormatComboBox")->currentText(),
             QStringLiteral("web server"));
    QVERIFY(QFile::exists(fixture.formatPath(QStringLiteral("web server"))));
    QCOMPARE(created->parserPattern(), QStringLiteral("(?<line>.*)"));
    QCOMPARE(fixture.child<QListView>("highlightListView")->model()->rowCount(), 0);
    QCOMPARE(fixture.child<QListView>("filterListView")->model()->rowCount(), 0);
    QCOMPARE(fixture.config.logFormatForFile(fixture.logPath), QStringLiteral("web server"));
    // No modal dialog is left open once the click returns.
    QVERIFY(!QApplication::activeModalWidget());
}

// The formats that ship with the program follow the user's, marked; a new one goes between
// them, and a built-in one that is edited is the user's from then on.
void LogFormatWidgetTest::builtInFormatsAreListedMarkedAndBecomeTheUsersWhenEdited()
{
    QTemporaryDir dir;
    const QString formatDir = dir.filePath(QStringLiteral("logformats"));
    LogFormatStore store(formatDir, QStringLiteral(":/logformats"));
    Config config(dir.filePath(QStringLiteral("config.json")));
    MainController controller(&config, &store);
    LogFormatWidget panel(&controller);
    auto *combo = panel.findChild<QComboBox *>(QStringLiteral("logFormatComboBox"));
    QAbstractItemModelTester tester(combo->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QCOMPARE(combo->count(), store.count() + 1);
    // Row 0 is the "none" entry, so store row 0 shows at combo row 1, with the mark because
    // nothing of the user's exists yet.
    QCOMPARE(combo->itemText(1), store.nameAt(0) + QStringLiteral(" (built in)"));

    // Adding a format makes it current, without choosing another one on the way: the new entry
    // goes before the built-in ones.
    QSignalSpy formatChanged(&controller, &MainController::logFormatChanged);
    const auto answer = answerDialog<QInputDialog>([](QInputDialog *dialog) {
        dialog->setTextValue(QStringLiteral("web"));
        dialog->accept();
    });
    QTest::mouseClick(panel.findChild<QToolButton *>(QStringLiteral("addFormatButton")),
                      Qt::LeftButton);
    // There is only one change, so the combo box did not pass through another format while the new
    // row was inserted before the built-in ones.
    QCOMPARE(formatChanged.count(), 1);
    QCOMPARE(controller.logFormat()->name(), QStringLiteral("web"));
    QCOMPARE(combo->itemText(1), QStringLiteral("web"));
    QCOMPARE(combo->currentIndex(), 1);
    // web is now store row 0, so store row 1 is the first built-in format and shows at combo row
    // 2.
    QCOMPARE(combo->itemText(2), store.nameAt(1) + QStringLiteral(" (built in)"));

    LogFormat *dpkg = store.byName(QStringLiteral("dpkg"));
    controller.setLogFormat(dpkg);
    QCOMPARE(combo->currentText(), QStringLiteral("dpkg (built in)"));

    // Editing a built-in format writes the user's copy; its entry follows the user's formats.

    auto *parser = panel.findChild<QLineEdit *>(QStringLiteral("parserLineEdit"));
    // Any change to the pattern counts as an edit, so appending one group is enough.
    PanelFixture::enter(parser, dpkg->parserPattern() + QStringLiteral("(?<rest>.*)"));
    QCOMPARE(controller.logFormat(), dpkg);
    // The controller keeps the same object, while its entry moves to row 2, just after web, and
    // loses the mark.
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(combo->currentText(), QStringLiteral("dpkg"));
    // The user's copy in the formats directory holds the edited pattern.
    QCOMPARE(LogFormat::fromFile(formatDir + QStringLiteral("/dpkg.json"))->parserPattern(),
             dpkg->parserPattern());
}

void LogFormatWidgetTest::createsNothingWithoutAName_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("cancelled") << false;
    QTest::newRow("accepted empty") << true;
}

void LogFormatWidgetTest::createsNothingWithoutAName()
{
    QFETCH(bool, accept);
    PanelFixture fixture;
    LogFormat *before = fixture.controller.logFormat();
    bool asked = false;
    const auto answer = answerDialog<QInputDialog>([&asked, accept](QInputDialog *dialog) {
        asked = true;
        if (accept) {
            // Accepting with the name field left empty is treated like cancelling.
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    bool boxShown = false;
    // If a warning box ever opens, it is accepted so the test cannot hang, and it is recorded so
    // the test fails.
    const auto box = answerDialog<QMessageBox>([&boxShown](QMessageBox *messageBox) {
        boxShown = true;
        messageBox->accept();
    });

    fixture.panel.createLogFormat();

    QVERIFY(asked);
    // No warning follows an empty name; the panel simply stops.
    QVERIFY(!boxShown);
    QCOMPARE(fixture.store.count(), 0);
    QCOMPARE(fixture.controller.logFormat(), before);
    QVERIFY(!QFile::exists(fixture.dir.filePath(QStringLiteral("logformats"))));
}

void LogFormatWidgetTest::refusesANameInTheWarningBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("existing") << QStringLiteral("web");
    // Each of these rows is a name that would leave the formats directory, hide the file, or is
    // taken or unusable.
    QTest::newRow("parent directory") << QStringLiteral("../evil");
    QTest::newRow("sub-directory") << QStringLiteral("a/b");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("hidden") << QStringLiteral(".hidden");
    QTest::newRow("control character") << QStringLiteral("tab\there");
}

void LogFormatWidgetTest::refusesANameInTheWarningBox()
{
    QFETCH(QString, name);
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    QVERIFY(web);
    // The store's own message; an unusable name is refused whatever the directory holds.
    QTemporaryDir otherDir;
    LogFormatStore otherStore(otherDir.path());
    // A second store holds web as well, so the "existing" row is refused there with the same
    // message the panel's store would give.
    QVERIFY(otherStore.addLogFormat(QStringLiteral("web")) == std::nullopt);
    // The expected text comes from the store itself, so the panel must pass the store's message
    // through unchanged.
    const std::optional<QString> expected = otherStore.addLogFormat(name);
    QVERIFY(expected);
    if (name == QLatin1String("web")) {
        QCOMPARE(*expected, QStringLiteral("There is already a log format named 'web'."));
    }

    const auto answer = answerDialog<QInputDialog>([name](QInputDialog *dialog) {
        dialog->setTextValue(name);
        dialog->accept();
    });
    bool boxShown = false;
    const auto box = answerDialog<QMessageBox>([&](QMessageBox *messageBox) {
        boxShown = true;
        // The warning box has the panel as its parent.
        QCOMPARE(messageBox->parentWidget(), &fixture.panel);
        QCOMPARE(messageBox->icon(), QMessageBox::Warning);
        QCOMPARE(messageBox->text(), QStringLiteral("Could not add format."));
        QCOMPARE(messageBox->informativeText(), *expected);
        messageBox->accept();
    });

    fixture.panel.createLogFormat();

    QVERIFY(boxShown);
    QCOMPARE(fixture.store.count(), 1);
    QCOMPARE(fixture.controller.logFormat(), web);
    QCOMPARE(fixture.child<QComboBox>("logFormatComboBox")->currentText(), QStringLiteral("web"));
    // Hidden entries are listed too, so a ".hidden" file or any stray file would show up; only
    // web.json may exist.
    QCOMPARE(QDir(fixture.dir.filePath(QStringLiteral("logformats")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("web.json")});
    // "../evil" would land beside the formats directory, as evil.json in the fixture's directory,
    // and nothing may be written there.
    QVERIFY(!QFile::exists(fixture.dir.filePath(QStringLiteral("evil.json"))));
}

void LogFormatWidgetTest::editingTheParserChangesTheTableAndTheFile()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    QVERIFY(web);
    // Before the edit, the default pattern gives one column holding the whole line.
    QTRY_COMPARE(fixture.view.model()->rowCount(), 5);
    QCOMPARE(fixture.view.model()->columnCount(), 1);
    auto *parser = fixture.child<QLineEdit>("parserLineEdit");

    PanelFixture::enter(parser, levelParser);

    QCOMPARE(web->parserPattern(), levelParser);
    QCOMPARE(fixture.view.model()->columnCount(), 2);
    QCOMPARE(fixture.view.model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("level"));
    QCOMPARE(fixture.view.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("msg"));
    // Row 1, column 1 holds "disk full", parsed from "ERROR disk full".
    QCOMPARE(fixture.view.model()->index(1, 1).data().toString(), QStringLiteral("disk full"));
    // The pattern is saved under parser, then regex, in the format's file.
    QCOMPARE(readJsonObject(fixture.formatPath(QStringLiteral("web")))
                 .value(QStringLiteral("parser"))
                 .toObject()
                 .value(QStringLiteral("regex"))
                 .toString(),
             levelParser);
}

void LogFormatWidgetTest::leavingAFieldUnchangedWritesNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::newRow("parser, Tab") << QStringLiteral("parser") << int(Qt::Key_Tab);
    QTest::newRow("parser, Return") << QStringLiteral("parser") << int(Qt::Key_Return);
    // Key 0 is never sent: this row only chooses the highlight row and enters no field.
    QTest::newRow("highlight chosen") << QStringLiteral("highlight") << 0;
    QTest::newRow("highlight condition, Tab")
        << QStringLiteral("highlight condition") << int(Qt::Key_Tab);
    QTest::newRow("highlight condition, Return")
        << QStringLiteral("highlight condition") << int(Qt::Key_Return);
}

// Going through a field of a built-in format without changing it writes nothing: the format stays
// the program's, and the list says so.
void LogFormatWidgetTest::leavingAFieldUnchangedWritesNothing()
{
    QFETCH(QString, field);
    QFETCH(int, key);
    QTemporaryDir dir;
    const QString formatDir = dir.filePath(QStringLiteral("logformats"));
    LogFormatStore store(formatDir, QStringLiteral(":/logformats"));
    Config config(dir.filePath(QStringLiteral("config.json")));
    MainController controller(&config, &store);
    LogFormatWidget panel(&controller);
    // The panel is shown and active so that setFocus really moves focus and leaving a field sends
    // its focus-out.
    panel.show();
    QApplication::setActiveWindow(&panel);
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    LogFormat *syslog = store.byName(QStringLiteral("syslog"));
    controller.setLogFormat(syslog);
    // changed would fire for any edit the format takes, whether or not it is saved.
    QSignalSpy changed(syslog, &LogFormat::changed);
    auto *combo = panel.findChild<QComboBox *>(QStringLiteral("logFormatComboBox"));
    QCOMPARE(combo->currentText(), QStringLiteral("syslog (built in)"));

    QLineEdit *edit = nullptr;
    if (field == QLatin1String("parser")) {
        edit = panel.findChild<QLineEdit *>(QStringLiteral("parserLineEdit"));
    } else {
        auto *list = panel.findChild<QListView *>(QStringLiteral("highlightListView"));
        // Choosing a row makes it the controller's current highlight and fills the editor, and
        // that must not count as an edit.
        list->setCurrentIndex(list->model()->index(0, 0));
        QCOMPARE(controller.currentHighlight(), syslog->highlightAt(0));
        if (field == QLatin1String("highlight condition")) {
            edit = panel.findChild<HighlightWidget *>(QStringLiteral("highlightWidget"))
                       ->conditionLineEdit();
        }
    }
    if (edit) {
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // In the "highlight chosen" row, edit is null, so Qt::Key(0) is never pressed.
        QTest::keyClick(edit, Qt::Key(key));
        // Whatever the key did, the field is left too.
        edit->clearFocus();
        QVERIFY(!edit->hasFocus());
    }

    QCOMPARE(changed.count(), 0);
    // No user copy is written, so the built-in format is still unedited.
    QVERIFY(!QFileInfo::exists(formatDir + QStringLiteral("/syslog.json")));
    QCOMPARE(combo->currentText(), QStringLiteral("syslog (built in)"));
    // Every format is still built in, not only syslog.
    for (int i = 0; i < store.count(); ++i) {
        QVERIFY(store.isBuiltIn(i));
    }
}

// As the fields of a built-in format: the filter's condition is written only when it changed.
void LogFormatWidgetTest::leavingAFilterConditionUnchangedWritesNothing()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    QVERIFY(web);
    web->setParserPattern(levelParser);
    web->addFilter()->setConditionText(QStringLiteral("level = WARN"));
    fixture.child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    auto *list = fixture.child<QListView>("filterListView");
    list->setCurrentIndex(list->model()->index(0, 0));
    auto *condition = fixture.child<ConditionLineEdit>("filterLineEdit");
    QCOMPARE(condition->text(), QStringLiteral("level = WARN"));
    QSignalSpy changed(web, &LogFormat::changed);

    condition->setFocus();
    QTRY_VERIFY(condition->hasFocus());
    // Return on an unchanged condition writes nothing.
    QTest::keyClick(condition, Qt::Key_Return);
    condition->clearFocus();
    QCOMPARE(changed.count(), 0);

    PanelFixture::enter(condition, QStringLiteral("level = ERROR"));
    // A real change writes once and reaches the filter.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(web->filterAt(0)->conditionText(), QStringLiteral("level = ERROR"));
}

void LogFormatWidgetTest::showsAnInvalidParserButStoresIt()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    auto *parser = fixture.child<QLineEdit>("parserLineEdit");

    parser->selectAll();
    // This is typed without Return: the field checks each keystroke and marks the unfinished
    // group.
    QTest::keyClicks(parser, QStringLiteral("(?<level"));
    QCOMPARE(parser->palette().color(QPalette::Base), errorBase);
    QVERIFY(QToolTip::isVisible());
    // The tool tip is QRegularExpression's own error text for the pattern.
    QCOMPARE(QToolTip::text(), QRegularExpression(QStringLiteral("(?<level")).errorString());

    // Return stores even an invalid pattern, in the format and in its file; the error shows only
    // in the field.
    QTest::keyClick(parser, Qt::Key_Return);
    QCOMPARE(web->parserPattern(), QStringLiteral("(?<level"));
    QVERIFY(!web->parser().isValid());
    QCOMPARE(readJsonObject(fixture.formatPath(QStringLiteral("web")))
                 .value(QStringLiteral("parser"))
                 .toObject()
                 .value(QStringLiteral("regex"))
                 .toString(),
             QStringLiteral("(?<level"));

    // Appending ">.*)" gives "(?<level>.*)", which is valid, so the error goes away.
    QTest::keyClicks(parser, QStringLiteral(">.*)"));
    QVERIFY(parser->palette().color(QPalette::Base) != errorBase);
    QTRY_VERIFY(!QToolTip::isVisible());
}

void LogFormatWidgetTest::addsAHighlightReadyToType()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    auto *list = fixture.child<QListView>("highlightListView");
    auto *editor = fixture.child<HighlightWidget>("highlightWidget");

    QTest::mouseClick(PanelFixture::addButton(list), Qt::LeftButton);

    QCOMPARE(web->highlights().size(), size_t(1));
    Highlight *added = web->highlightAt(0);
    // A new highlight gets the automatic background and no text colour.
    QCOMPARE(added->bgColor(), OptionalColor(ColorValue::autoColor()));
    QCOMPARE(added->fgColor(), OptionalColor());
    QCOMPARE(list->currentIndex().row(), 0);
    QCOMPARE(fixture.controller.currentHighlight(), added);
    QCOMPARE(editor->highlight(), added);
    QVERIFY(editor->isEnabled());
    QVERIFY(fixture.child<QWidget>("searchBar")->isEnabled());
    // Focus moves into the condition field so the user can type at once.
    QCOMPARE(fixture.panel.focusWidget(), editor->conditionLineEdit());
    QCOMPARE(QApplication::focusWidget(), editor->conditionLineEdit());
    // Listed as "<empty>", painted in the automatic colour of the empty condition.
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("<empty>"));
    QCOMPARE(list->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
             ColorValue::autoColor().toColor(QString()));
    QVERIFY(QFile::exists(fixture.formatPath(QStringLiteral("web"))));
    const QJsonArray saved = readJsonObject(fixture.formatPath(QStringLiteral("web")))
                                 .value(QStringLiteral("highlights"))
                                 .toArray();
    QCOMPARE(saved.size(), 1);
    // The highlight is saved at once, with bgColor "auto".
    QCOMPARE(saved.at(0).toObject().value(QStringLiteral("bgColor")).toString(),
             QStringLiteral("auto"));
}

void LogFormatWidgetTest::checksTheHighlightConditionAsTyped()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    // The parser gives a level column, which the condition can name.
    PanelFixture::enter(fixture.child<QLineEdit>("parserLineEdit"), levelParser);
    QTest::mouseClick(PanelFixture::addButton(fixture.child<QListView>("highlightListView")),
                      Qt::LeftButton);
    ConditionLineEdit *condition =
        fixture.child<HighlightWidget>("highlightWidget")->conditionLineEdit();

    // lvl is not a column, so the condition shows an error that names it.
    QTest::keyClicks(condition, QStringLiteral("lvl = ERROR"));
    QCOMPARE(condition->palette().color(QPalette::Base), errorBase);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("No column named 'lvl'"));

    // Typing "e" at position 1 gives "levl", which is still unknown. Typing "e" at position 3 then
    // gives "level", which exists.
    condition->setCursorPosition(1);
    QTest::keyClick(condition, Qt::Key_E);
    QVERIFY(condition->palette().color(QPalette::Base) == errorBase);
    condition->setCursorPosition(3);
    QTest::keyClick(condition, Qt::Key_E);
    QCOMPARE(condition->text(), QStringLiteral("level = ERROR"));
    QVERIFY(condition->palette().color(QPalette::Base) != errorBase);
    QTRY_VERIFY(!QToolTip::isVisible());

    QTest::keyClick(condition, Qt::Key_Return);
    QCOMPARE(web->highlightAt(0)->conditionText(), QStringLiteral("level = ERROR"));
    QCOMPARE(fixture.child<QListView>("highlightListView")->model()->index(0, 0).data().toString(),
             QStringLiteral("level = ERROR"));
    QCOMPARE(readJsonObject(fixture.formatPath(QStringLiteral("web")))
                 .value(QStringLiteral("highlights"))
                 .toArray()
                 .at(0)
                 .toObject()
                 .value(QStringLiteral("condition"))
                 .toString(),
             QStringLiteral("level = ERROR"));
    // The table paints the matching cells in the automatic colour of their text.
    QTRY_COMPARE(fixture.view.model()->rowCount(), 5);
    // Row 1 is "ERROR disk full", so its level cell gets the automatic colour of "ERROR". Row 0 is
    // an INFO line and gets none.
    QCOMPARE(fixture.view.model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(),
             ColorValue::autoColor().toColor(QStringLiteral("ERROR")));
    QVERIFY(!fixture.view.model()->index(0, 0).data(Qt::BackgroundRole).isValid());
}

void LogFormatWidgetTest::choosesHighlightColoursFromThePopup()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    QTest::mouseClick(PanelFixture::addButton(fixture.child<QListView>("highlightListView")),
                      Qt::LeftButton);
    Highlight *highlight = web->highlightAt(0);
    auto *bgButton = fixture.child<ColorWidget>("bgColorWidget");
    auto *fgButton = fixture.child<ColorWidget>("fgColorWidget");

    // The helper opens the button's menu below the button and waits for it. It clicks the first
    // colour item the predicate accepts and fails if none does.
    const auto choose = [](ColorWidget *button, const std::function<bool(ColorItem *)> &wanted) {
        button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
        QTRY_VERIFY(button->menu()->isVisible());
        const QList<ColorItem *> items = button->menu()->findChildren<ColorItem *>();
        for (ColorItem *item : items) {
            if (wanted(item)) {
                QTest::mouseClick(item, Qt::LeftButton);
                return;
            }
        }
        QFAIL("no such item");
    };

    // A palette swatch for the text colour.
    ColorItem *swatch = nullptr;
    choose(fgButton, [&swatch](ColorItem *item) {
        // A swatch is a simple item that has a colour and is not auto, which skips both "None" and
        // the automatic item.
        if (qobject_cast<SimpleColorItem *>(item) && item->color() && !item->color()->isAuto()) {
            swatch = item;
            return true;
        }
        return false;
    });
    QVERIFY(swatch);
    QCOMPARE(highlight->fgColor(), swatch->color());
    // Choosing an item closes the menu.
    QTRY_VERIFY(!fgButton->menu()->isVisible());

    // "Custom..." for the background, answered in the colour dialog.
    const QColor custom(0x12, 0x34, 0x56);
    // The custom item opens a QColorDialog, which this handler answers with the colour.
    const auto answer = answerDialog<QColorDialog>([custom](QColorDialog *dialog) {
        dialog->setCurrentColor(custom);
        dialog->accept();
    });
    choose(bgButton, [](ColorItem *item) { return qobject_cast<CustomColorItem *>(item); });
    QCOMPARE(highlight->bgColor(), OptionalColor(ColorValue(custom)));

    // "None" clears the text colour again.
    choose(fgButton,
           [](ColorItem *item) { return qobject_cast<SimpleColorItem *>(item) && !item->color(); });
    QCOMPARE(highlight->fgColor(), OptionalColor());

    const QJsonObject saved = readJsonObject(fixture.formatPath(QStringLiteral("web")))
                                  .value(QStringLiteral("highlights"))
                                  .toArray()
                                  .at(0)
                                  .toObject();
    // #123456 is custom written as a hex string.
    QCOMPARE(saved.value(QStringLiteral("bgColor")).toString(), QStringLiteral("#123456"));
    // A cleared colour is left out of the file rather than written as empty.
    QVERIFY(!saved.contains(QStringLiteral("fgColor")));
}

void LogFormatWidgetTest::removesTheCurrentHighlight()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    web->setParserPattern(levelParser);
    auto *list = fixture.child<QListView>("highlightListView");
    auto *editor = fixture.child<HighlightWidget>("highlightWidget");
    // This adds two highlights, ERROR at row 0 and WARN at row 1.
    for (const QString &text : {QStringLiteral("level = ERROR"), QStringLiteral("level = WARN")}) {
        QTest::mouseClick(PanelFixture::addButton(list), Qt::LeftButton);
        PanelFixture::enter(editor->conditionLineEdit(), text);
    }
    Highlight *warn = web->highlightAt(1);
    list->setCurrentIndex(list->model()->index(0, 0));
    // Half-typed text in the editor of the highlight about to go.
    editor->conditionLineEdit()->setFocus();
    QTest::keyClicks(editor->conditionLineEdit(), QStringLiteral(" typed"));

    // The list's only action removes the current row.
    list->actions().first()->trigger();

    // The next row moves up and becomes current, in the list, the controller and the editor.
    QCOMPARE(web->highlights().size(), size_t(1));
    QCOMPARE(list->currentIndex().row(), 0);
    QCOMPARE(fixture.controller.currentHighlight(), warn);
    QCOMPARE(editor->highlight(), warn);
    QCOMPARE(editor->conditionLineEdit()->text(), QStringLiteral("level = WARN"));
    // WARN's stored text is untouched, so the half-typed text did not move into the row that took
    // row 0's place.
    QCOMPARE(warn->conditionText(), QStringLiteral("level = WARN"));
    QVERIFY(fixture.child<QWidget>("searchBar")->isEnabled());

    list->actions().first()->trigger();
    QCOMPARE(web->highlights().size(), size_t(0));
    QCOMPARE(fixture.controller.currentHighlight(), nullptr);
    QCOMPARE(editor->highlight(), nullptr);
    QVERIFY(!editor->isEnabled());
    // With no highlight left, the editor and the search bar are disabled.
    QVERIFY(!fixture.child<QWidget>("searchBar")->isEnabled());
    QCOMPARE(readJsonObject(fixture.formatPath(QStringLiteral("web")))
                 .value(QStringLiteral("highlights"))
                 .toArray()
                 .size(),
             0);
}

void LogFormatWidgetTest::removingWithoutACurrentRowDoesNothing()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    web->addHighlight();
    web->addFilter();
    auto *highlights = fixture.child<QListView>("highlightListView");
    auto *filters = fixture.child<QListView>("filterListView");
    // Rows added through the format directly are not made current.
    QVERIFY(!highlights->currentIndex().isValid());
    QVERIFY(!filters->currentIndex().isValid());
    QSignalSpy changed(web, &LogFormat::changed);

    highlights->actions().first()->trigger();
    filters->actions().first()->trigger();

    // Removing with no current row removes nothing and sends no changed signal.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(web->highlights().size(), size_t(1));
    QCOMPARE(web->filters().size(), size_t(1));
}

void LogFormatWidgetTest::searchesNextAndPrevious()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    web->setParserPattern(levelParser);
    QTRY_COMPARE(fixture.view.model()->rowCount(), 5);
    QTest::mouseClick(PanelFixture::addButton(fixture.child<QListView>("highlightListView")),
                      Qt::LeftButton);
    PanelFixture::enter(fixture.child<HighlightWidget>("highlightWidget")->conditionLineEdit(),
                        QStringLiteral("level = ERROR"));
    auto *next = fixture.child<QToolButton>("searchNextButton");
    auto *previous = fixture.child<QToolButton>("searchPreviousButton");

    struct Step
    {
        QToolButton *button;
        int row;
        QString message;
    };
    // The ERROR lines are rows 1 and 4 of five. A search past either end wraps around and says so.
    const Step steps[] = {
        {next, 1, QString()},
        {next, 4, QString()},
        {next, 1, QStringLiteral("Hit bottom, continuing at top")},
        {previous, 4, QStringLiteral("Hit top, continuing at bottom")},
        {previous, 1, QString()},
    };
    for (const Step &step : steps) {
        // The tool tip is hidden before each click, so a message left from one step cannot satisfy
        // the next.
        hideToolTipNow();
        QTest::mouseClick(step.button, Qt::LeftButton);
        QTRY_COMPARE(fixture.controller.currentRow(), std::optional<int>(step.row));
        if (step.message.isEmpty()) {
            QVERIFY(!QToolTip::isVisible());
        } else {
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), step.message);
            // Beside the top-right corner of Next, whichever button searched.
            const QPoint corner = next->mapToGlobal(QPoint(next->width(), 0));
            // The tool tip must be near the corner, within 60 pixels by Manhattan distance, since
            // it need not sit exactly at the corner.
            QVERIFY((toolTipLabel()->pos() - corner).manhattanLength() < 60);
        }
    }
}

void LogFormatWidgetTest::searchReportsNoMatch()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    web->setParserPattern(levelParser);
    QTRY_COMPARE(fixture.view.model()->rowCount(), 5);
    QTest::mouseClick(PanelFixture::addButton(fixture.child<QListView>("highlightListView")),
                      Qt::LeftButton);
    PanelFixture::enter(fixture.child<HighlightWidget>("highlightWidget")->conditionLineEdit(),
                        QStringLiteral("level = FATAL"));

    QTest::mouseClick(fixture.child<QToolButton>("searchPreviousButton"), Qt::LeftButton);

    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("No match found"));
    // Finding no match leaves no current row.
    QCOMPARE(fixture.controller.currentRow(), std::nullopt);
}

void LogFormatWidgetTest::searchWithAnInvalidConditionDoesNothing()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    web->setParserPattern(levelParser);
    QTRY_COMPARE(fixture.view.model()->rowCount(), 5);
    QTest::mouseClick(PanelFixture::addButton(fixture.child<QListView>("highlightListView")),
                      Qt::LeftButton);
    PanelFixture::enter(fixture.child<HighlightWidget>("highlightWidget")->conditionLineEdit(),
                        QStringLiteral("lvl = ERROR"));
    // The tool tip from the condition error is hidden here, so the check below sees only what the
    // search would show.
    hideToolTipNow();
    // Searcher::finished fires for any search that runs, and none may start for an invalid
    // condition.
    QSignalSpy finished(fixture.controller.searcher(), &Searcher::finished);

    QTest::mouseClick(fixture.child<QToolButton>("searchNextButton"), Qt::LeftButton);

    QCOMPARE(finished.count(), 0);
    QVERIFY(!QToolTip::isVisible());
    QCOMPARE(fixture.controller.currentRow(), std::nullopt);
}

void LogFormatWidgetTest::findShortcutSearchesNext()
{
    PanelFixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.panel));
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    web->setParserPattern(levelParser);
    QTRY_COMPARE(fixture.view.model()->rowCount(), 5);
    QTest::mouseClick(PanelFixture::addButton(fixture.child<QListView>("highlightListView")),
                      Qt::LeftButton);
    PanelFixture::enter(fixture.child<HighlightWidget>("highlightWidget")->conditionLineEdit(),
                        QStringLiteral("level = WARN"));

    QTest::keySequence(&fixture.panel, QKeySequence(QKeySequence::Find));
    // Row 3 is the only WARN line.
    QTRY_COMPARE(fixture.controller.currentRow(), std::optional<int>(3));

    // Also while the Filters tab is current and the focus is in a filter condition.
    fixture.child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    QTest::mouseClick(PanelFixture::addButton(fixture.child<QListView>("filterListView")),
                      Qt::LeftButton);
    // Adding a filter moved focus into its condition field, and Find must still search the
    // highlights from there.
    QCOMPARE(QApplication::focusWidget(), fixture.child<QWidget>("filterLineEdit"));
    fixture.controller.setCurrentRow(0);
    QTest::keySequence(&fixture.panel, QKeySequence(QKeySequence::Find));
    QTRY_COMPARE(fixture.controller.currentRow(), std::optional<int>(3));

    // Next and Previous answer to their mnemonics.
    fixture.child<QTabWidget>("tabWidget")->setCurrentIndex(0);
    fixture.controller.setCurrentRow(0);
    // Alt+N is the mnemonic from "&Next", and Alt+P below is the one from "&Previous".
    QTest::keySequence(&fixture.panel, QKeySequence(Qt::ALT | Qt::Key_N));
    // A button's shortcut clicks it with a short animation.
    QTRY_COMPARE(fixture.controller.currentRow(), std::optional<int>(3));
    fixture.controller.setCurrentRow(4);
    QTest::keySequence(&fixture.panel, QKeySequence(Qt::ALT | Qt::Key_P));
    // Previous from row 4 finds the WARN line at row 3.
    QTRY_COMPARE(fixture.controller.currentRow(), std::optional<int>(3));
}

void LogFormatWidgetTest::searchUsesTheConditionBeingTyped()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    web->setParserPattern(levelParser);
    QTRY_COMPARE(fixture.view.model()->rowCount(), 5);
    QTest::mouseClick(PanelFixture::addButton(fixture.child<QListView>("highlightListView")),
                      Qt::LeftButton);
    ConditionLineEdit *condition =
        fixture.child<HighlightWidget>("highlightWidget")->conditionLineEdit();
    PanelFixture::enter(condition, QStringLiteral("level = ERROR"));

    // Typed but not finished with Return: the button takes no focus, so nothing else finishes it.
    condition->selectAll();
    QTest::keyClick(condition, Qt::Key_Delete);
    QTest::keyClicks(condition, QStringLiteral("level = WARN"));
    QTest::mouseClick(fixture.child<QToolButton>("searchNextButton"), Qt::LeftButton);

    // The search used WARN, and the typed condition was stored on the way.
    QTRY_COMPARE(fixture.controller.currentRow(), std::optional<int>(3));
    QCOMPARE(web->highlightAt(0)->conditionText(), QStringLiteral("level = WARN"));
}

void LogFormatWidgetTest::filtersChangeTheVisibleRows()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    web->setParserPattern(levelParser);
    QTRY_COMPARE(fixture.view.model()->rowCount(), 5);
    fixture.child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    auto *list = fixture.child<QListView>("filterListView");
    auto *condition = fixture.child<ConditionLineEdit>("filterLineEdit");

    QTest::mouseClick(PanelFixture::addButton(list), Qt::LeftButton);
    QCOMPARE(web->filters().size(), size_t(1));
    QCOMPARE(list->currentIndex().row(), 0);
    QVERIFY(condition->isEnabled());
    QVERIFY(condition->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), condition);
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("<empty>"));

    // In Hide mode, the two INFO lines disappear.
    QTest::keyClicks(condition, QStringLiteral("level = INFO"));
    QTest::keyClick(condition, Qt::Key_Return);
    QCOMPARE(web->filterAt(0)->conditionText(), QStringLiteral("level = INFO"));
    QTRY_COMPARE(fixture.visibleLines(),
                 (QStringList{QStringLiteral("ERROR disk full"), QStringLiteral("WARN low memory"),
                              QStringLiteral("ERROR crash")}));

    QTest::mouseClick(PanelFixture::addButton(list), Qt::LeftButton);
    // A second filter is added, and a line that matches any filter is hidden.
    QTest::keyClicks(condition, QStringLiteral("msg contains crash"));
    QTest::keyClick(condition, Qt::Key_Return);
    QTRY_COMPARE(fixture.visibleLines(), (QStringList{QStringLiteral("ERROR disk full"),
                                                      QStringLiteral("WARN low memory")}));

    auto *mode = fixture.child<QComboBox>("filterModeComboBox");
    // Down moves the mode box to row 1, ShowMatchingLines. Now only the lines matching a filter
    // show: the INFO ones and the crash.
    QTest::keyClick(mode, Qt::Key_Down);
    QCOMPARE(web->filterMode(), ShowMatchingLines);
    QTRY_COMPARE(fixture.visibleLines(),
                 (QStringList{QStringLiteral("INFO start"), QStringLiteral("INFO running"),
                              QStringLiteral("ERROR crash")}));
    QCOMPARE(readJsonObject(fixture.formatPath(QStringLiteral("web")))
                 .value(QStringLiteral("filterMode"))
                 .toString(),
             QStringLiteral("ShowMatchingLines"));

    // Choosing a filter row fills the field with its condition.
    list->setCurrentIndex(list->model()->index(0, 0));
    QCOMPARE(condition->text(), QStringLiteral("level = INFO"));
}

void LogFormatWidgetTest::removesTheCurrentFilter()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    web->setParserPattern(levelParser);
    QTRY_COMPARE(fixture.view.model()->rowCount(), 5);
    web->addFilter()->setConditionText(QStringLiteral("level = INFO"));
    web->addFilter()->setConditionText(QStringLiteral("level = WARN"));
    auto *list = fixture.child<QListView>("filterListView");
    auto *condition = fixture.child<ConditionLineEdit>("filterLineEdit");
    // Hiding INFO and WARN leaves the two ERROR lines.
    QTRY_COMPARE(fixture.visibleLines().size(), 2);

    list->setCurrentIndex(list->model()->index(0, 0));
    list->actions().first()->trigger();

    // The filter below moves up, becomes current and fills the field.
    QCOMPARE(web->filters().size(), size_t(1));
    QCOMPARE(list->currentIndex().row(), 0);
    QCOMPARE(condition->text(), QStringLiteral("level = WARN"));
    QVERIFY(condition->isEnabled());
    // Only WARN is filtered now, so four lines show.
    QTRY_COMPARE(fixture.visibleLines().size(), 4);

    list->actions().first()->trigger();
    QCOMPARE(web->filters().size(), size_t(0));
    QVERIFY(!condition->isEnabled());
    QVERIFY(condition->text().isEmpty());
    // With no filter left, all five lines show.
    QTRY_COMPARE(fixture.visibleLines().size(), 5);
}

void LogFormatWidgetTest::switchingFormatsResetsTheLists()
{
    PanelFixture fixture;
    LogFormat *first = fixture.useNewFormat(QStringLiteral("first"));
    first->setParserPattern(levelParser);
    first->addHighlight()->setConditionText(QStringLiteral("level = ERROR"));
    first->addHighlight()->setConditionText(QStringLiteral("level = WARN"));
    first->addFilter()->setConditionText(QStringLiteral("level = INFO"));
    LogFormat *second = fixture.useNewFormat(QStringLiteral("second"));
    // Each useNewFormat call makes its new format current, so first has to be chosen again
    // afterwards.
    QVERIFY(second && second != first);
    fixture.panel.selectLogFormat(QStringLiteral("first"));
    QCOMPARE(fixture.controller.logFormat(), first);
    auto *highlights = fixture.child<QListView>("highlightListView");
    auto *filters = fixture.child<QListView>("filterListView");
    auto *condition = fixture.child<ConditionLineEdit>("filterLineEdit");
    highlights->setCurrentIndex(highlights->model()->index(1, 0));
    filters->setCurrentIndex(filters->model()->index(0, 0));
    QCOMPARE(condition->text(), QStringLiteral("level = INFO"));
    QVERIFY(fixture.child<QWidget>("searchBar")->isEnabled());
    // A condition still being typed when the format changes.
    condition->setFocus();
    // The cursor goes to the end without selecting, so "X" is appended to "level = INFO".
    condition->end(false);
    QTest::keyClicks(condition, QStringLiteral("X"));

    fixture.panel.selectLogFormat(QStringLiteral("second"));

    QCOMPARE(fixture.controller.logFormat(), second);
    QCOMPARE(highlights->model()->rowCount(), 0);
    QCOMPARE(filters->model()->rowCount(), 0);
    QVERIFY(!highlights->currentIndex().isValid());
    QVERIFY(!filters->currentIndex().isValid());
    QCOMPARE(fixture.controller.currentHighlight(), nullptr);
    QVERIFY(!fixture.child<HighlightWidget>("highlightWidget")->isEnabled());
    QVERIFY(!fixture.child<QWidget>("searchBar")->isEnabled());
    QCOMPARE(fixture.child<QLineEdit>("parserLineEdit")->text(), QStringLiteral("(?<line>.*)"));
    // The filter field, like the highlight editor, is empty and disabled until a filter row
    // becomes current; what was typed went into the filter it was typed for.
    QVERIFY(condition->text().isEmpty());
    QVERIFY(!condition->isEnabled());
    // Switching formats finished the typed condition in first's filter, where it was typed.
    QCOMPARE(first->filterAt(0)->conditionText(), QStringLiteral("level = INFOX"));
    QSignalSpy secondChanged(second, &LogFormat::changed);
    // Return in the empty, disabled field must write nothing into second.
    QTest::keyClick(condition, Qt::Key_Return);
    QCOMPARE(secondChanged.count(), 0);
    second->addFilter()->setConditionText(QStringLiteral("line contains x"));
    filters->setCurrentIndex(filters->model()->index(0, 0));
    QVERIFY(condition->isEnabled());
    QCOMPARE(condition->text(), QStringLiteral("line contains x"));

    fixture.panel.selectLogFormat(QStringLiteral("first"));
    // Coming back to first, no filter row is current, so the field is cleared and disabled again
    // while the lists show first's rows.
    QVERIFY(condition->text().isEmpty());
    QVERIFY(!condition->isEnabled());
    QCOMPARE(highlights->model()->rowCount(), 2);
    QCOMPARE(highlights->model()->index(1, 0).data().toString(), QStringLiteral("level = WARN"));
    QCOMPARE(filters->model()->rowCount(), 1);
}

// The buttons float over the corner of the list's viewport: they leave the scroll bar free and
// stay in place while the list scrolls.
void LogFormatWidgetTest::addButtonsFloatAtTheListCorners()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    // The button keeps this gap, the style's vertical layout spacing, from the viewport's
    // bottom-right corner.
    const int margin = QApplication::style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
    const auto corner = [margin](QListView *list) {
        const QRect viewport = list->viewport()->geometry();
        return viewport.bottomRight() - QPoint(margin, margin);
    };
    const auto placed = [](QListView *list, QToolButton *add) {
        return QRect(add->mapTo(list, QPoint(0, 0)), add->size());
    };
    auto *highlights = fixture.child<QListView>("highlightListView");
    QToolButton *add = PanelFixture::addButton(highlights);
    // The panel grows and shrinks through several sizes, so the button must follow each resize.
    for (const QSize size : {QSize(274, 492), QSize(400, 700), QSize(300, 560)}) {
        fixture.panel.resize(size);
        QCOMPARE(placed(highlights, add).bottomRight(), corner(highlights));
    }

    // Enough highlights for a scroll bar.
    for (int i = 0; i < 60; ++i) {
        web->addHighlight()->setConditionText(QStringLiteral("line contains %1").arg(i));
    }
    // Events are processed so the list can lay out the new rows before the scroll bar is checked.
    QCoreApplication::processEvents();
    QScrollBar *scrollBar = highlights->verticalScrollBar();
    QTRY_VERIFY(scrollBar->isVisible());
    const QRect bar(scrollBar->mapTo(highlights, QPoint(0, 0)), scrollBar->size());
    QCOMPARE(placed(highlights, add).bottomRight(), corner(highlights));
    // The viewport ends where the scroll bar begins, so a button placed at the viewport's corner
    // stays off the bar.
    QVERIFY(!placed(highlights, add).intersects(bar));
    // Scrolling to the bottom moves the rows, and the button must stay where it was.
    highlights->scrollToBottom();
    QCoreApplication::processEvents();
    QVERIFY(scrollBar->value() > 0);
    QCOMPARE(placed(highlights, add).bottomRight(), corner(highlights));
    QVERIFY(add->isVisible());

    fixture.child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    auto *filters = fixture.child<QListView>("filterListView");
    QToolButton *addFilter = PanelFixture::addButton(filters);
    fixture.panel.resize(350, 600);
    QCOMPARE(placed(filters, addFilter).bottomRight(), corner(filters));
}

void LogFormatWidgetTest::addButtonsAreNamed()
{
    // The floating add buttons show an icon only; a screen reader must still have a name to read.
    PanelFixture fixture;
    for (const auto &[listName, name] : {std::pair{"highlightListView", "Add highlight"},
                                         std::pair{"filterListView", "Add filter"}}) {
        QToolButton *add = PanelFixture::addButton(fixture.child<QListView>(listName));
        QVERIFY2(add, listName);
        QVERIFY(add->text().isEmpty());
        // A screen reader reads the accessible name, and with no button text that name must be set
        // explicitly.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(add);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QString::fromLatin1(name));
    }
}

void LogFormatWidgetTest::destroyingThePanelFinishesTheFieldInEdit()
{
    PanelFixture fixture;
    LogFormat *web = fixture.useNewFormat(QStringLiteral("web"));
    web->setParserPattern(levelParser);
    // A second panel on the same controller can be destroyed on its own while the fixture's panel
    // stays.
    auto panel = std::make_unique<LogFormatWidget>(&fixture.controller);
    panel->show();
    QApplication::setActiveWindow(panel.get());
    panel->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
    QTest::mouseClick(
        PanelFixture::addButton(panel->findChild<QListView *>(QStringLiteral("filterListView"))),
        Qt::LeftButton);
    auto *condition = panel->findChild<ConditionLineEdit *>(QStringLiteral("filterLineEdit"));
    QCOMPARE(QApplication::focusWidget(), condition);
    // The text is typed without Return, so focus is still in the field.
    QTest::keyClicks(condition, QStringLiteral("level = WARN"));

    // Destroying the panel must store the typed condition in the filter and write it to the file.
    panel.reset();

    QCOMPARE(web->filterAt(0)->conditionText(), QStringLiteral("level = WARN"));
    QCOMPARE(readJsonObject(fixture.formatPath(QStringLiteral("web")))
                 .value(QStringLiteral("filters"))
                 .toArray()
                 .at(0)
                 .toObject()
                 .value(QStringLiteral("condition"))
                 .toString(),
             QStringLiteral("level = WARN"));
}

// QTEST_MAIN builds a QApplication, which the widgets, dialogs and tool tips need.
QTEST_MAIN(LogFormatWidgetTest)
#include "logformatwidgettest.moc"
