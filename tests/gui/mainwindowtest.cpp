// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mainwindow.h"

#include "colour/itemdelegate.h"
#include "core/linemarks.h"
#include "formatpanel/logformatwidget.h"
#include "formats/colorvalue.h"
#include "formats/filter.h"
#include "formats/highlight.h"
#include "formats/logformat.h"
#include "formats/logformatstore.h"
#include "gui/logview.h"
#include "scan/lineparser.h"
#include "settings/config.h"

#include "formatsamples.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QTextDecoder>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace
{
using TestSupport::numberedLines;

// A window on a config and a format store of its own, all in a temporary directory.
// Lines as `docker compose logs` writes them to a terminal: the service's name in a colour of
// its own, then the message, some with colours or cursor codes of the program inside.
const QStringList composeLines{
    QStringLiteral("\x1b[36mweb-1  |\x1b[0m GET /health \x1b[32m200\x1b[0m"),
    QStringLiteral("\x1b[33mdb-1   |\x1b[0m \x1b[1;31mERROR\x1b[0m: relation \"users\" missing"),
    QStringLiteral("\x1b[36mweb-1  |\x1b[0m \x1b]0;build\x07\x1b[2K\x1b[1Gdone in 5s"),
};

struct Fixture
{
    QTemporaryDir dir;
    Config config{dir.filePath(QStringLiteral("config.json"))};
    LogFormatStore store{dir.filePath(QStringLiteral("logformats"))};
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(&config, &store);

    LogView *view() const { return window->findChild<LogView *>(QStringLiteral("logView")); }
    QPlainTextEdit *pane() const
    {
        return window->findChild<QPlainTextEdit *>(QStringLiteral("logLineView"));
    }
    QAction *copyAction() const { return view()->actions().value(0); }
    QAction *action(const char *name) const
    {
        return window->findChild<QAction *>(QString::fromLatin1(name));
    }

    // The recent files in the Open button's menu, which ends with a separator and "Open with
    // rotated files…".
    QList<QAction *> recentEntries() const
    {
        QMenu *menu = action("openAction")->menu();
        Q_EMIT menu->aboutToShow();
        // Below the recent files: a separator, opening a rotated set, saving the shown lines.
        QList<QAction *> entries = menu->actions();
        if (entries.size() < 3 || !entries.at(entries.size() - 3)->isSeparator() ||
            entries.at(entries.size() - 2) != action("openWithRotatedAction") ||
            entries.last() != action("saveShownLinesAction"))
            qFatal("the Open button's menu does not end with opening a rotated set and saving");
        return entries.mid(0, entries.size() - 3);
    }

    QString writeLog(const QString &name, const QStringList &lines) const
    {
        const QString path = dir.filePath(name);
        if (!TestSupport::writeFile(path, text(lines))) {
            qFatal("cannot write the test log");
        }
        return path;
    }

    // Writes the lines to app.log and opens it.
    QString openLog(const QStringList &lines) const
    {
        const QString path = writeLog(QStringLiteral("app.log"), lines);
        window->loadLog(path);
        return path;
    }

    void appendToLog(const QString &path, const QStringList &lines) const
    {
        if (!TestSupport::appendToFile(path, text(lines))) {
            qFatal("cannot append to the test log");
        }
    }

    // Each line with a newline, as UTF-8.
    static QByteArray text(const QStringList &lines)
    {
        return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    }

    QJsonObject configFile() const
    {
        return TestSupport::readJsonObject(dir.filePath(QStringLiteral("config.json")));
    }

    // A new format of the user's, current in the window.
    LogFormat *useNewFormat(const QString &name = QStringLiteral("web"))
    {
        if (store.addLogFormat(name)) {
            qFatal("cannot add a log format");
        }
        LogFormat *format = store.byName(name);
        window->setLogFormat(format);
        return format;
    }

    QLabel *label(const char *name) const
    {
        return window->findChild<QLabel *>(QString::fromLatin1(name));
    }

    // Makes a highlight of the panel current, the one that Find searches with.
    void selectHighlight(int row) const
    {
        auto *highlights = window->findChild<QListView *>(QStringLiteral("highlightListView"));
        highlights->setCurrentIndex(highlights->model()->index(row, 0));
    }

    void show() const
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            qFatal("the window was not shown");
        }
    }

    // Shown and active, so that key presses on the window reach its shortcuts.
    void showActive() const
    {
        show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get())) {
            qFatal("the window did not become active");
        }
    }

    // A real mouse click on a row of the table.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        const QRect rect = view()->visualRect(view()->model()->index(row, 0));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    QList<int> selectedRows() const
    {
        QList<int> rows;
        const QModelIndexList indexes = view()->selectionModel()->selectedRows(0);
        for (const QModelIndex &index : indexes) {
            rows.append(index.row());
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

// What the table's context menu lists: the actions' object names, "-" for a separator.
QStringList actionNames(const QList<QAction *> &actions)
{
    QStringList names;
    for (const QAction *action : actions) {
        names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    }
    return names;
}

const QStringList rowMenu = {QStringLiteral("copyAction"),
                             QStringLiteral("-"),
                             QStringLiteral("toggleMarkAction"),
                             QStringLiteral("nextMarkAction"),
                             QStringLiteral("previousMarkAction"),
                             QStringLiteral("showOnlyMarkedAction"),
                             QStringLiteral("-"),
                             QStringLiteral("goToLineAction"),
                             QStringLiteral("saveShownLinesAction")};

// Whether the usual characters of a log take the same width in font, which keeps its columns
// aligned. (QFontInfo::fixedPitch() says no for some fonts made for that, such as Noto Sans
// Mono.)
bool keepsColumnsAligned(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QStringLiteral("0000000000"));
    const QStringList others = {QStringLiteral("iiiiiiiiii"), QStringLiteral("WWWWWWWWWW"),
                                QStringLiteral("mmmmmmmmmm"), QStringLiteral(".........."),
                                QStringLiteral("          ")};
    return std::all_of(others.cbegin(), others.cend(), [&](const QString &text) {
        return qFuzzyCompare(metrics.horizontalAdvance(text), width);
    });
}

// Lays out the widgets from widget up to its window now, as the layout requests that a change
// of its size hint posts would do one after the other.
void layOutUpFrom(QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget->layout()) {
            widget->layout()->activate();
        }
    }
}

bool lastRowVisible(LogView *view)
{
    const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
    return view->viewport()->rect().contains(view->visualRect(last));
}
// A cell's text and its text colour, as the table shows them.
QString cell(const Fixture &f, int row, int column)
{
    return f.view()->model()->index(row, column).data().toString();
}

QColor textColor(const Fixture &f, int row, int column)
{
    return f.view()->model()->index(row, column).data(Qt::ForegroundRole).value<QColor>();
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startsEmpty();
    void everyControlHasAName();
    void openingAFileShowsItAndRecordsIt();
    void clickAndShiftClickSelectARangeThatCopiesExactly();
    void tableOffersCopyOnRightClickAndUsesTheLogDelegate();
    void keyboardAndControlClickSelectionsExtend();
    void linePaneBreaksLinesAtBackslashN();
    void fixedWidthFontIsTheDefaultAndRemembered();
    void fixedWidthFontKeepsTheDesktopsChoice_data();
    void fixedWidthFontKeepsTheDesktopsChoice();
    void fontSwitchFitsTheColumnsAgain();
    void filteredTableMapsRowsToTheirOwnLines();
    void searchHitMovesTheTableAndThePane();
    void searchLandsOnlyOnShownLines();
    void quickFindGoesThroughTheShownLines();
    void findWithControlHeldSelectsOnlyTheFoundRow();
    void findWorksWhereverTheFocusIs();
    void formatEditsKeepTheUsersLine();
    void filterChangesKeepTheSelectedLines();
    void statusBarCountsTheShownLines();
    void escapeStopsASearch();
    void autoScrollFollowsAppendedLines();
    void unfinishedLastLineIsShownAndUpdatedInPlace();
    void columnsFitNewColumnsAndKeepTheUsersWidths();
    void fittedColumnsTakeAtMostHalfTheView();
    void headerMenuHidesColumnsAndTheLayoutIsKept();
    void recentFilesMenuListsAndOpens();
    void recentFilesMenuShowsPathsAsTheyAre();
    void secondFileClearsThePane();
    void truncatedLogNeverShowsOrCopiesStaleLines();
    void marksStayShownAndAreVisitedInTurn();
    void marksAreDroppedWhenTheLogIsReplaced();
    void marksAreKeptWhileTheFileKeepsItsLines_data();
    void marksAreKeptWhileTheFileKeepsItsLines();
    void goToLineTakesTheNearestShownLine_data();
    void goToLineTakesTheNearestShownLine();
    void goToLineTakesWholeNumbers_data();
    void goToLineTakesWholeNumbers();
    void savesTheShownLinesWithTheirMarks();
    void standardInputTitleAndDialogDirectory();
    void copyGivesEachLineOnce_data();
    void copyGivesEachLineOnce();
    void openDialogStartsBesideTheLogAndOpensTheChoice();
    void aboutActionShowsTheAboutDialog();
    void germanTexts();
    void specialFileIsExplainedInTheStatusBar_data();
    void specialFileIsExplainedInTheStatusBar();
    void sourceProblemsAreShownUntilTheyEnd_data();
    void sourceProblemsAreShownUntilTheyEnd();
    void logWarningsStayUntilAnotherLogOpens_data();
    void logWarningsStayUntilAnotherLogOpens();
    void notesLeaveTheWindowItsWidth_data();
    void notesLeaveTheWindowItsWidth();
    void formatProblemsAreShownUntilMended();
    void unknownFormatIsShownUntilTheUserActs();
    void badInputKeepsTheWindowResponsive_data();
    void badInputKeepsTheWindowResponsive();
    void opensALogWithTheBuiltInFormatThatFits();
    void firstSizeIsTwoThirdsOfTheScreen_data();
    void firstSizeIsTwoThirdsOfTheScreen();
    void geometrySurvivesARestart();
    void windowSavedOffScreenComesBack();
    void columnWidthsAreKeptPerFormat();
    void colouredLogIsShownWithoutItsSequences();
    void quickFindAndCopyOnAColouredLog();
};

void MainWindowTest::initTestCase()
{
    Q_INIT_RESOURCE(tarnview);
    QStandardPaths::setTestModeEnabled(true);
    QIcon::setFallbackSearchPaths(QIcon::fallbackSearchPaths() << QStringLiteral(":/icons"));
}

void MainWindowTest::startsEmpty()
{
    Fixture f;
    QCOMPARE(f.window->objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Tarnview"));
    QCOMPARE(f.window->geometry(),
             MainWindow::defaultGeometry(f.window->screen()->availableGeometry()));
    QVERIFY(!f.view()->model());
    QVERIFY(f.pane()->toPlainText().isEmpty());
    QVERIFY(f.pane()->isReadOnly());
    QCOMPARE(actionNames(f.view()->actions()), rowMenu);
    QCOMPARE(f.copyAction()->text(), QStringLiteral("Copy"));
    QVERIFY(!f.copyAction()->isEnabled());
    QCOMPARE(f.copyAction()->shortcut(), QKeySequence(QKeySequence::Copy));
    QCOMPARE(f.view()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(f.view()->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(f.view()->sizePolicy().verticalStretch(), 1);
    QVERIFY(!f.view()->accessibleName().isEmpty());
    QVERIFY(!f.pane()->accessibleName().isEmpty());

    QCOMPARE(f.action("openAction")->toolTip(),
             QStringLiteral("Open log file (%1)")
                 .arg(QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText)));
    QCOMPARE(f.action("autoScrollAction")->toolTip(),
             QStringLiteral("Automatically scroll down when new lines are logged (Shift+S)"));
    QVERIFY(f.action("autoScrollAction")->isCheckable());
    QVERIFY(!f.action("autoScrollAction")->isChecked());

    auto *toolBar = f.window->findChild<QToolBar *>(QStringLiteral("toolBar"));
    const QList<QAction *> tools = toolBar->actions();
    QCOMPARE(tools.size(), 6);
    QCOMPARE(tools.at(0), f.action("openAction"));
    QCOMPARE(tools.at(1), f.action("autoScrollAction"));
    auto *dock = f.window->findChild<QDockWidget *>(QStringLiteral("logFormatDockWidget"));
    QCOMPARE(tools.at(2), dock->toggleViewAction());
    QCOMPARE(tools.at(3), f.action("fixedWidthFontAction"));
    QCOMPARE(tools.at(5), f.action("aboutAction"));
    QVERIFY(qobject_cast<LogFormatWidget *>(dock->widget()));
    QCOMPARE(dock->windowTitle(), dock->widget()->windowTitle());
    QVERIFY(!dock->toggleViewAction()->icon().isNull());
    auto *openButton = qobject_cast<QToolButton *>(toolBar->widgetForAction(tools.at(0)));
    QCOMPARE(openButton->popupMode(), QToolButton::MenuButtonPopup);
    QVERIFY(!f.window->findChild<QWidget *>(QStringLiteral("dockWidgetContents")));
}

void MainWindowTest::everyControlHasAName()
{
    Fixture f;
    f.show();
    // What a screen reader reads out for each control, text of its own or accessible name.
    const auto spokenName = [](QWidget *widget) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    QStringList nameless;
    QList<QWidget *> controls = {f.view(), f.pane()};
    const QList<QAbstractButton *> buttons = f.window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->isVisibleTo(f.window.get())) {
            controls.append(button);
        }
    }
    for (QWidget *control : controls) {
        if (spokenName(control).trimmed().isEmpty()) {
            nameless.append(QString::fromLatin1(control->metaObject()->className()) +
                            QLatin1Char(' ') + control->objectName() + QLatin1String(" in ") +
                            control->parentWidget()->objectName());
        }
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
    for (const char *colour : {"bgColorWidget", "fgColorWidget"}) {
        QVERIFY(!f.window->findChild<QWidget *>(QLatin1String(colour))->accessibleName().isEmpty());
    }
}

void MainWindowTest::openingAFileShowsItAndRecordsIt()
{
    Fixture f;
    const QString path = f.writeLog(QStringLiteral("app.log"), numberedLines(0, 5));
    f.window->loadLog(path);
    QCOMPARE(f.window->windowTitle(), path + QStringLiteral(" - Tarnview"));
    QVERIFY(f.view()->model());
    QTRY_COMPARE(f.view()->model()->rowCount(), 5);
    QCOMPARE(f.view()->model()->index(4, 0).data().toString(), QStringLiteral("line 4"));
    QCOMPARE(f.copyAction()->text(), QStringLiteral("Copy 0 line(s)"));
    QVERIFY(!f.copyAction()->isEnabled());
    QCOMPARE(f.configFile().value(QStringLiteral("recentLogFiles")).toArray(), QJsonArray({path}));
}

void MainWindowTest::clickAndShiftClickSelectARangeThatCopiesExactly()
{
    Fixture f;
    const QString path =
        f.writeLog(QStringLiteral("app.log"), {QStringLiteral("first"), QStringLiteral("second"),
                                               QStringLiteral("with a literal \\n in it"),
                                               QStringLiteral("fourth"), QStringLiteral("fifth")});
    f.window->loadLog(path);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 5);

    f.clickRow(1);
    QCOMPARE(f.selectedRows(), QList<int>({1}));
    QCOMPARE(f.copyAction()->text(), QStringLiteral("Copy 1 line(s)"));
    f.clickRow(3, Qt::ShiftModifier);
    QCOMPARE(f.selectedRows(), QList<int>({1, 2, 3}));
    QVERIFY(f.copyAction()->isEnabled());
    QCOMPARE(f.copyAction()->text(), QStringLiteral("Copy 3 line(s)"));
    // The pane shows the current row only: the one clicked last.
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("fourth"));

    QGuiApplication::clipboard()->clear();
    f.copyAction()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("second\nwith a literal \\n in it\nfourth"));
}

void MainWindowTest::tableOffersCopyOnRightClickAndUsesTheLogDelegate()
{
    Fixture f;
    f.openLog(numberedLines(0, 3));
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 3);
    auto *delegate = qobject_cast<ItemDelegate *>(f.view()->itemDelegate());
    QVERIFY(delegate);
    QCOMPARE(delegate->parent(), f.view());

    f.clickRow(1);
    QCOMPARE(f.view()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QList<QAction *> offered;
    const auto answer = TestSupport::answerPopupMenu([&offered](QMenu *menu) {
        offered = menu->actions();
        menu->close();
    });
    const QPoint inside = f.view()->visualRect(f.view()->model()->index(1, 0)).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, inside,
                                 f.view()->viewport()->mapToGlobal(inside));
    QApplication::sendEvent(f.view()->viewport(), &rightClick);
    QCOMPARE(actionNames(offered), rowMenu);
    QCOMPARE(offered.value(0), f.copyAction());
    QCOMPARE(offered.value(0)->text(), QStringLiteral("Copy 1 line(s)"));
}

void MainWindowTest::keyboardAndControlClickSelectionsExtend()
{
    Fixture f;
    const QString path = f.writeLog(QStringLiteral("app.log"), numberedLines(0, 8));
    f.window->loadLog(path);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 8);

    f.clickRow(2);
    f.view()->setFocus();
    QTest::keyClick(f.view(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(f.view(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(f.selectedRows(), QList<int>({2, 3, 4}));
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("line 4"));

    f.clickRow(6, Qt::ControlModifier);
    QCOMPARE(f.selectedRows(), QList<int>({2, 3, 4, 6}));
    QCOMPARE(f.copyAction()->text(), QStringLiteral("Copy 4 line(s)"));
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("line 6"));
}

void MainWindowTest::linePaneBreaksLinesAtBackslashN()
{
    Fixture f;
    const QString path =
        f.writeLog(QStringLiteral("app.log"), {QStringLiteral("error: Traceback:\\n  File "
                                                              "\"a.py\"\\nValueError\\N kept"),
                                               QString::fromUtf16(u"a\x01"
                                                                  "b\x7f"
                                                                  "c\x85"
                                                                  "d\te\x0b"
                                                                  "f\x0c"
                                                                  "g\ry\x2028"
                                                                  "z")});
    f.window->loadLog(path);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 2);
    f.clickRow(0);
    QCOMPARE(f.pane()->toPlainText(),
             QStringLiteral("error: Traceback:\n  File \"a.py\"\nValueError\\N kept"));
    QCOMPARE(f.pane()->document()->blockCount(), 3);
    // Control characters read as they do in the table, and break no line.
    f.clickRow(1);
    const QString shown = f.view()->model()->index(1, 0).data().toString();
    QCOMPARE(shown, QString::fromUtf16(u"a\xfffd"
                                       "b\xfffd"
                                       "c\xfffd"
                                       "d\te\xfffd"
                                       "f\xfffd"
                                       "g\x21b5"
                                       "y\x2028"
                                       "z"));
    QCOMPARE(f.pane()->document()->toRawText().left(shown.size()), shown);
}

// The table and the pane keep a log's alignment in a fixed-width font until the user switches
// it off; the choice is in the settings file for the next window.
void MainWindowTest::fixedWidthFontIsTheDefaultAndRemembered()
{
    if (keepsColumnsAligned(QFont())) {
        QSKIP("The default font has characters of one width here: switching to a fixed-width "
              "font cannot be told from staying");
    }
    Fixture f;
    QAction *fontSwitch = f.action("fixedWidthFontAction");
    QVERIFY(fontSwitch->isCheckable());
    QVERIFY(fontSwitch->isChecked());
    QVERIFY2(keepsColumnsAligned(f.view()->font()), qPrintable(f.view()->font().toString()));
    QVERIFY2(keepsColumnsAligned(f.pane()->font()), qPrintable(f.pane()->font().toString()));

    fontSwitch->trigger();
    QVERIFY(!keepsColumnsAligned(f.view()->font()));
    QVERIFY(!keepsColumnsAligned(f.pane()->font()));
    QCOMPARE(f.configFile()
                 .value(QStringLiteral("mainWindow"))
                 .toObject()
                 .value(QStringLiteral("fixedWidthFont")),
             QJsonValue(false));

    MainWindow again(&f.config, &f.store);
    QVERIFY(!again.findChild<QAction *>(QStringLiteral("fixedWidthFontAction"))->isChecked());
    QVERIFY(!keepsColumnsAligned(again.findChild<LogView *>(QStringLiteral("logView"))->font()));
}

void MainWindowTest::fixedWidthFontKeepsTheDesktopsChoice_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("kept");
    QTest::newRow("fixed-width") << QStringLiteral("DejaVu Sans Mono") << true;
    QTest::newRow("one width, called proportional") << QStringLiteral("Noto Sans Mono") << true;
    QTest::newRow("varying width") << QStringLiteral("DejaVu Sans") << false;
}

// The desktop's fixed-width font is used as it is, at its size, when the characters of a log
// take one width in it; otherwise the font configuration's "monospace", at that size.
void MainWindowTest::fixedWidthFontKeepsTheDesktopsChoice()
{
    QFETCH(QString, family);
    QFETCH(bool, kept);
    const QFont desktop(family, 13);
    if (QFontInfo(desktop).family() != family) {
        QSKIP("The font is not installed (scripts/install-deps.sh --test installs it)");
    }
    const QFont font = MainWindow::fixedWidthFont(desktop);
    QCOMPARE(font.family(), kept ? family : QStringLiteral("monospace"));
    QCOMPARE(font.pointSize(), 13);
    QVERIFY2(keepsColumnsAligned(font), qPrintable(QFontInfo(font).family()));
}

// The columns fitted to their cells are fitted again when the font switch changes the font, so
// that no cell is cut in the other font; a width the user gave a column stays.
void MainWindowTest::fontSwitchFitsTheColumnsAgain()
{
    Fixture f;
    f.useNewFormat()->setParserPattern(
        QStringLiteral("(?<unit>\\S+) (?<user>\\S+) (?<message>.*)"));
    // Wide letters: wider in a font of varying width than in a fixed-width one.
    const QString unit = QStringLiteral("NetworkManager-WWMMWWMM");
    f.openLog({unit + QStringLiteral(" root started"), QStringLiteral("cron root done")});
    f.window->resize(1200, 600);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 2);
    const auto unitShown = [&f, &unit] {
        return f.view()->columnWidth(0) >= f.view()->fontMetrics().horizontalAdvance(unit);
    };
    QTRY_VERIFY(unitShown());
    const int userWidth = f.view()->columnWidth(1) + 25;
    f.view()->header()->resizeSection(1, userWidth);

    // Off, then on again.
    for (int use = 0; use < 2; ++use) {
        f.action("fixedWidthFontAction")->trigger();
        QTRY_VERIFY2(unitShown(), qPrintable(QString::number(f.view()->columnWidth(0))));
        QCOMPARE(f.view()->columnWidth(1), userWidth);
    }
}

void MainWindowTest::filteredTableMapsRowsToTheirOwnLines()
{
    Fixture f;
    LogFormat *format = f.useNewFormat();
    format->addFilter()->setConditionText(QStringLiteral("line contains noise"));
    const QString path =
        f.writeLog(QStringLiteral("app.log"),
                   {QStringLiteral("noise 0"), QStringLiteral("kept 1"), QStringLiteral("noise 2"),
                    QStringLiteral("kept 3"), QStringLiteral("kept 4"), QStringLiteral("noise 5")});
    f.window->loadLog(path);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 3);

    f.clickRow(1);
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("kept 3"));
    f.clickRow(2, Qt::ShiftModifier);
    f.copyAction()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept 3\nkept 4"));
}

void MainWindowTest::searchHitMovesTheTableAndThePane()
{
    Fixture f;
    LogFormat *format = f.useNewFormat();
    format->addHighlight()->setConditionText(QStringLiteral("line contains needle"));
    QStringList lines = numberedLines(0, 40);
    lines[30] = QStringLiteral("a needle here");
    f.openLog(lines);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 40);

    f.clickRow(1);
    f.selectHighlight(0);
    auto *next = f.window->findChild<QToolButton *>(QStringLiteral("searchNextButton"));
    QVERIFY(next->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);

    QTRY_COMPARE(f.view()->currentIndex().row(), 30);
    QCOMPARE(f.selectedRows(), QList<int>({30}));
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("a needle here"));
    // The table scrolls to the current line once it has taken in the rows.
    QTRY_VERIFY(
        f.view()->viewport()->rect().contains(f.view()->visualRect(f.view()->currentIndex())));
}

// Next and Previous land only on lines the filters show; when only hidden lines match, the
// status bar says so until the next search.
void MainWindowTest::searchLandsOnlyOnShownLines()
{
    Fixture f;
    LogFormat *format = f.useNewFormat();
    Highlight *highlight = format->addHighlight();
    highlight->setConditionText(QStringLiteral("line contains needle"));
    format->addFilter()->setConditionText(QStringLiteral("line contains hidden"));
    f.openLog({QStringLiteral("needle 0"), QStringLiteral("one"), QStringLiteral("hidden needle"),
               QStringLiteral("three"), QStringLiteral("needle 4"),
               QStringLiteral("hidden needle 5")});
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 4);
    auto *note = f.label("searchNoteLabel");

    f.clickRow(1);
    f.selectHighlight(0);
    auto *next = f.window->findChild<QToolButton *>(QStringLiteral("searchNextButton"));
    auto *previous = f.window->findChild<QToolButton *>(QStringLiteral("searchPreviousButton"));
    QTest::mouseClick(next, Qt::LeftButton);
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("needle 4"));
    QCOMPARE(f.selectedRows(), QList<int>({3}));
    QTest::mouseClick(next, Qt::LeftButton);
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("needle 0"));
    QTest::mouseClick(previous, Qt::LeftButton);
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("needle 4"));
    QVERIFY(!note->isVisible());

    // Typed into the highlight's editor, as the user does.
    auto *condition = f.window->findChild<QLineEdit *>(QStringLiteral("conditionLineEdit"));
    condition->setText(QStringLiteral("line contains hidden"));
    QTest::mouseClick(next, Qt::LeftButton);
    QTRY_VERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("Only lines hidden by the filters match"));
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("needle 4"));
    QCOMPARE(f.selectedRows(), QList<int>({3}));

    condition->setText(QStringLiteral("line contains three"));
    QTest::mouseClick(previous, Qt::LeftButton);
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("three"));
    QVERIFY(!note->isVisible());
}

// Ctrl+Shift+F (or "/" in the table) opens the find bar; Enter and F3 go to the next shown line
// that holds the text, Shift+Enter and Shift+F3 to the previous one, with wrap-around; the toggles
// make it a regular expression and keep case; Escape closes the bar.
void MainWindowTest::quickFindGoesThroughTheShownLines()
{
    Fixture f;
    LogFormat *format = f.useNewFormat();
    format->addFilter()->setConditionText(QStringLiteral("line contains hidden"));
    f.openLog({QStringLiteral("Disk 0 full"), QStringLiteral("one"), QStringLiteral("hidden disk"),
               QStringLiteral("three"), QStringLiteral("disk 4 ok"), QStringLiteral("disk. 5")});
    f.showActive();
    QTRY_COMPARE(f.view()->model()->rowCount(), 5);
    auto *bar = f.window->findChild<QWidget *>(QStringLiteral("findBar"));
    auto *field = f.window->findChild<QLineEdit *>(QStringLiteral("findField"));
    auto *note = f.label("findNote");
    QVERIFY(!bar->isVisible());
    f.clickRow(1);
    QWindow *window = f.window->windowHandle();

    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(bar->isVisible());
    QVERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("disk"));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("disk 4 ok"));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("disk. 5"));
    // Past the last line: from the top again, and said so; case is ignored.
    QTest::keyClick(window, Qt::Key_F3);
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("Disk 0 full"));
    QCOMPARE(note->text(), QStringLiteral("Hit bottom, continuing at top"));
    QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("disk. 5"));
    QCOMPARE(note->text(), QStringLiteral("Hit top, continuing at bottom"));
    QTest::keyClick(window, Qt::Key_F3, Qt::ShiftModifier);
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("disk 4 ok"));
    QCOMPARE(f.selectedRows(), QList<int>({3}));

    // Case kept: "Disk" is the first line only.
    f.window->findChild<QAbstractButton *>(QStringLiteral("findCaseButton"))->click();
    field->setText(QStringLiteral("Disk"));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("Disk 0 full"));
    // A dot is a dot in plain text, any character in an expression.
    f.window->findChild<QAbstractButton *>(QStringLiteral("findCaseButton"))->click();
    field->setText(QStringLiteral("k. "));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("disk. 5"));
    f.window->findChild<QAbstractButton *>(QStringLiteral("findRegularExpressionButton"))->click();
    field->setText(QStringLiteral("^disk \\d"));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("Disk 0 full"));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("disk 4 ok"));
    field->setText(QStringLiteral("disk ("));
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY2(note->text().startsWith(QStringLiteral("Invalid regular expression: ")),
             qPrintable(note->text()));
    // Only a hidden line holds it.
    field->setText(QStringLiteral("hidden"));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(note->text(), QStringLiteral("Only lines hidden by the filters match"));
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("disk 4 ok"));

    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    // "/" in the table opens it again, with the text to type over.
    f.view()->setFocus();
    QTest::keyClick(window, Qt::Key_Slash);
    QVERIFY(bar->isVisible());
    QVERIFY(field->hasFocus());
    QCOMPARE(field->selectedText(), QStringLiteral("hidden"));
}

// A user who presses Ctrl+F again and again holds Ctrl down between the presses. The row found
// must still replace the selection, or Copy would copy the earlier hits (or toggle one off).
void MainWindowTest::findWithControlHeldSelectsOnlyTheFoundRow()
{
    Fixture f;
    LogFormat *format = f.useNewFormat();
    Highlight *highlight = format->addHighlight();
    highlight->setConditionText(QStringLiteral("line contains needle"));
    QStringList lines = numberedLines(0, 12);
    for (const int row : {3, 6, 9}) {
        lines[row] = QStringLiteral("needle %1").arg(row);
    }
    f.openLog(lines);
    f.showActive();
    QTRY_COMPARE(f.view()->model()->rowCount(), 12);
    f.selectHighlight(0);
    f.view()->setFocus();
    QWindow *window = f.window->windowHandle();

    QTest::keyPress(window, Qt::Key_Control, Qt::ControlModifier);
    // Round the log twice, so that each hit is found again while it is the selected row.
    for (const int row : {3, 6, 9, 3, 6, 9, 3}) {
        QTest::keyPress(window, Qt::Key_F, Qt::ControlModifier);
        QTest::keyRelease(window, Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(f.view()->currentIndex().row(), row);
        QCOMPARE(f.selectedRows(), QList<int>({row}));
        QCOMPARE(f.pane()->toPlainText(), QStringLiteral("needle %1").arg(row));
    }
    QTest::keyRelease(window, Qt::Key_Control, Qt::NoModifier);
    f.copyAction()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("needle 3"));
    // The row found is where a Shift range starts.
    f.clickRow(5, Qt::ShiftModifier);
    QCOMPARE(f.selectedRows(), QList<int>({3, 4, 5}));

    // A format edit while a modifier is held keeps the user's lines selected and current, and
    // the next Shift range starts at the current line.
    QTest::keyPress(window, Qt::Key_Shift, Qt::ShiftModifier);
    highlight->setBgColor(ColorValue::autoColor());
    QCOMPARE(f.selectedRows(), QList<int>({3, 4, 5}));
    QCOMPARE(f.view()->currentIndex().row(), 5);
    QTest::keyRelease(window, Qt::Key_Shift, Qt::NoModifier);
    QTest::keyClick(f.view(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(f.selectedRows(), QList<int>({5, 6}));
}

// Find searches with the current highlight from anywhere in the window: with the focus in the
// table, with the Filters tab current, with the format panel hidden.
void MainWindowTest::findWorksWhereverTheFocusIs()
{
    Fixture f;
    LogFormat *format = f.useNewFormat();
    format->addHighlight()->setConditionText(QStringLiteral("line contains needle"));
    QStringList lines = numberedLines(0, 10);
    lines[2] = QStringLiteral("needle early");
    lines[7] = QStringLiteral("needle late");
    f.openLog(lines);
    f.showActive();
    QTRY_COMPARE(f.view()->model()->rowCount(), 10);
    f.selectHighlight(0);
    const auto find = [&f] {
        QTest::keySequence(f.window->windowHandle(), QKeySequence(QKeySequence::Find));
    };

    f.clickRow(0);
    QCOMPARE(QApplication::focusWidget(), f.view());
    find();
    // The search runs in the background: its hit comes a moment later.
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("needle early"));

    f.window->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
    find();
    // The search runs in the background: its hit comes a moment later.
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("needle late"));

    auto *dock = f.window->findChild<QDockWidget *>(QStringLiteral("logFormatDockWidget"));
    dock->toggleViewAction()->trigger();
    QVERIFY(!dock->isVisible());
    f.view()->setFocus();
    find();
    // The search runs in the background: its hit comes a moment later.
    QTRY_COMPARE(f.pane()->toPlainText(), QStringLiteral("needle early"));
    QCOMPARE(f.selectedRows(), QList<int>({2}));
    // The search wrapped: the note shows over the window although the panel is hidden.
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Hit bottom, continuing at top"));
    QWidget *tip = nullptr;
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget *widget : topLevels) {
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible()) {
            tip = widget;
        }
    }
    QVERIFY(tip);
    QVERIFY(f.window->frameGeometry().contains(tip->geometry().topLeft()));
}

void MainWindowTest::formatEditsKeepTheUsersLine()
{
    Fixture f;
    LogFormat *format = f.useNewFormat();
    Highlight *highlight = format->addHighlight();
    highlight->setConditionText(QStringLiteral("line contains needle"));
    QStringList lines = numberedLines(0, 10);
    lines[2] = QStringLiteral("needle early");
    lines[7] = QStringLiteral("needle late");
    f.openLog(lines);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 10);

    f.clickRow(4);
    // Showing a highlight in the editor, like any edit of the format, resets the table.
    f.selectHighlight(0);
    highlight->setBgColor(ColorValue::autoColor());
    QCOMPARE(f.selectedRows(), QList<int>({4}));
    QCOMPARE(f.view()->currentIndex().row(), 4);
    QCOMPARE(f.copyAction()->text(), QStringLiteral("Copy 1 line(s)"));
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("line 4"));

    // So the search goes on from the user's line, not from the top.
    QTest::mouseClick(f.window->findChild<QToolButton *>(QStringLiteral("searchNextButton")),
                      Qt::LeftButton);
    QTRY_COMPARE(f.selectedRows(), QList<int>({7}));
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("needle late"));

    // When a filter hides the current line, the table moves on to a neighbour, and the pane,
    // the selection and Copy follow it.
    format->addFilter()->setConditionText(QStringLiteral("line contains late"));
    QTRY_COMPARE(f.view()->model()->rowCount(), 9);
    QTRY_VERIFY(f.view()->currentIndex().isValid());
    const QModelIndex current = f.view()->currentIndex();
    QVERIFY(current.isValid());
    QCOMPARE(f.selectedRows(), QList<int>({current.row()}));
    QCOMPARE(f.pane()->toPlainText(), current.data().toString());
    QCOMPARE(f.copyAction()->text(), QStringLiteral("Copy 1 line(s)"));
}

// Over many chunks of rows that the filters decide in the background: the selected lines stay
// selected and the current line current while they are shown, taken up again as they come in.
void MainWindowTest::filterChangesKeepTheSelectedLines()
{
    Fixture f;
    LogFormat *format = f.useNewFormat();
    const int count = 40000;
    QStringList lines = numberedLines(0, count);
    for (int row = 0; row < count; row += 3) {
        lines[row] = QStringLiteral("odd %1").arg(row);
    }
    f.openLog(lines);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), count);
    // Rows 30001, 30002 and 30004 (30003 is an odd one), the last of them current.
    const QAbstractItemModel *model = f.view()->model();
    f.view()->scrollTo(model->index(30001, 0), QAbstractItemView::PositionAtTop);
    f.clickRow(30001);
    f.clickRow(30002, Qt::ControlModifier);
    f.clickRow(30004, Qt::ControlModifier);
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("line 30004"));

    Filter *filter = format->addFilter();
    filter->setConditionText(QStringLiteral("line contains odd"));
    // 10001 lines before them are hidden now.
    QTRY_COMPARE(f.selectedRows(), QList<int>({20000, 20001, 20002}));
    QCOMPARE(f.view()->currentIndex().row(), 20002);
    QCOMPARE(f.view()->currentIndex().data().toString(), QStringLiteral("line 30004"));
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("line 30004"));
    QCOMPARE(f.copyAction()->text(), QStringLiteral("Copy 3 line(s)"));
    QTRY_COMPARE(model->rowCount(), count - count / 3 - 1);
    // The table scrolls to the current line once it has taken in the rows.
    QTRY_VERIFY(
        f.view()->viewport()->rect().contains(f.view()->visualRect(f.view()->currentIndex())));
    f.copyAction()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("line 30001\nline 30002\nline 30004"));

    // Shown only: of the selected lines none is shown; the current line's neighbour becomes
    // current, the next line that is shown.
    format->setFilterMode(ShowMatchingLines);
    QTRY_VERIFY(f.view()->currentIndex().isValid());
    QCOMPARE(f.view()->currentIndex().data().toString(), QStringLiteral("odd 30006"));
    QCOMPARE(f.selectedRows(), QList<int>({f.view()->currentIndex().row()}));
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("odd 30006"));
}

// Beside the reading progress: the lines shown of all, while the filters run and after.
void MainWindowTest::statusBarCountsTheShownLines()
{
    Fixture f;
    LogFormat *format = f.useNewFormat();
    QStringList lines = numberedLines(0, 1234);
    lines[7] = QStringLiteral("needle");
    f.openLog(lines);
    auto *count = f.label("lineCountLabel");
    QVERIFY(f.window->statusBar()->isAncestorOf(count));
    // With the digits grouped as the user's language does.
    const QString lines1234 = QLocale().toString(1234);
    QTRY_COMPARE(count->text(), QStringLiteral("%1 line(s)").arg(lines1234));

    format->setFilterMode(ShowMatchingLines);
    format->addFilter()->setConditionText(QStringLiteral("line = needle"));
    QTRY_COMPARE(count->text(), QStringLiteral("1 of %1 line(s)").arg(lines1234));
    auto *progress = f.label("scanProgressLabel");
    QVERIFY(f.window->statusBar()->isAncestorOf(progress));
    // The filters may still decide about the rows after the one shown; once they are done, their
    // progress goes and the count stays.
    QTRY_VERIFY(progress->isHidden());
    QCOMPARE(count->text(), QStringLiteral("1 of %1 line(s)").arg(lines1234));
}

void MainWindowTest::escapeStopsASearch()
{
    Fixture f;
    LogFormat *format = f.useNewFormat();
    format->addHighlight()->setConditionText(QStringLiteral("line contains needle"));
    QStringList lines = numberedLines(0, 50000);
    lines[40000] = QStringLiteral("needle");
    f.openLog(lines);
    f.showActive();
    QTRY_COMPARE(f.view()->model()->rowCount(), 50000);
    f.selectHighlight(0);
    auto *next = f.window->findChild<QToolButton *>(QStringLiteral("searchNextButton"));
    auto *progress = f.label("scanProgressLabel");

    // A search says how far it got while it runs, and its hit becomes current.
    QTest::mouseClick(next, Qt::LeftButton);
    QTRY_COMPARE(f.view()->currentIndex().row(), 40000);
    QVERIFY(progress->isHidden());

    // Escape stops the search running: nothing is found, nothing is shown.
    f.view()->scrollToTop();
    f.clickRow(0);
    // Clicked without a turn of the event loop, which would let the search end.
    next->click();
    QVERIFY(f.action("stopSearchAction")->isEnabled());
    QTest::keyClick(f.view(), Qt::Key_Escape);
    // Stopped at once: a search stopped hands over nothing any more, so its hit can never come.
    QVERIFY(!f.action("stopSearchAction")->isEnabled());
    QVERIFY(progress->isHidden());
    QCOMPARE(f.view()->currentIndex().row(), 0);
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("line 0"));

    // The next search runs to its hit as the first did.
    next->click();
    QTRY_COMPARE(f.view()->currentIndex().row(), 40000);
    // Once it ended, Escape is the view's again.
    QVERIFY(!f.action("stopSearchAction")->isEnabled());
}

void MainWindowTest::autoScrollFollowsAppendedLines()
{
    Fixture f;
    const QString path = f.writeLog(QStringLiteral("app.log"), numberedLines(0, 100));
    f.window->loadLog(path);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 100);
    QVERIFY(!lastRowVisible(f.view()));

    f.action("autoScrollAction")->setChecked(true);
    QVERIFY(lastRowVisible(f.view()));
    f.appendToLog(path, numberedLines(100, 50));
    QTRY_COMPARE(f.view()->model()->rowCount(), 150);
    QTRY_VERIFY(lastRowVisible(f.view()));

    f.action("autoScrollAction")->setChecked(false);
    f.appendToLog(path, numberedLines(150, 50));
    QTRY_COMPARE(f.view()->model()->rowCount(), 200);
    QCoreApplication::processEvents();
    QVERIFY(!lastRowVisible(f.view()));

    // Checking it again jumps to the end at once.
    QTest::keyClick(f.window.get(), Qt::Key_S, Qt::ShiftModifier);
    QVERIFY(f.action("autoScrollAction")->isChecked());
    QVERIFY(lastRowVisible(f.view()));
}

// A log without a final newline shows its last line; as it grows, its row changes in place, with
// the selection and the pane on it, also through a filter.
void MainWindowTest::unfinishedLastLineIsShownAndUpdatedInPlace()
{
    Fixture f;
    LogFormat *format = f.useNewFormat();
    format->addFilter()->setConditionText(QStringLiteral("line contains noise"));
    const QString path = f.dir.filePath(QStringLiteral("app.log"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QCOMPARE(file.write("first\nnoise\nstar"), qint64(16));
    f.window->loadLog(path);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 2);
    QCOMPARE(f.view()->model()->index(1, 0).data().toString(), QStringLiteral("star"));
    f.clickRow(1);
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("star"));

    QCOMPARE(file.write("ted"), qint64(3));
    QTRY_COMPARE(f.view()->model()->index(1, 0).data().toString(), QStringLiteral("started"));
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("started"));
    QCOMPARE(f.selectedRows(), QList<int>({1}));

    // Grown into a line the filter hides, and completed with lines after it.
    QCOMPARE(file.write(" noise\nnext\n"), qint64(12));
    // The table had two rows before as well: what tells that it is done is the row after.
    QTRY_COMPARE(f.view()->model()->index(1, 0).data().toString(), QStringLiteral("next"));
    QCOMPARE(f.view()->model()->rowCount(), 2);
    QCOMPARE(f.view()->model()->index(0, 0).data().toString(), QStringLiteral("first"));
}

void MainWindowTest::columnsFitNewColumnsAndKeepTheUsersWidths()
{
    Fixture f;
    LogFormat *format = f.useNewFormat();
    format->setParserPattern(QStringLiteral("(?<time>\\S+) (?<message>.*)"));
    const QString stamp = QStringLiteral("2026-12-16T09:00:01.123456+01:00");
    f.openLog({stamp + QStringLiteral(" started")});
    // Wide enough for the stamp within half of the table.
    f.window->resize(1600, 600);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 1);
    const int stampWidth = f.view()->fontMetrics().horizontalAdvance(stamp);
    QTRY_VERIFY(f.view()->columnWidth(0) > stampWidth);

    // Another colour is no new column: the width the user chose stays.
    f.view()->setColumnWidth(0, 40);
    format->addHighlight()->setConditionText(QStringLiteral("message contains started"));
    QCoreApplication::processEvents();
    QCOMPARE(f.view()->columnWidth(0), 40);

    // New columns are fitted again.
    format->setParserPattern(QStringLiteral("(?<stamp>\\S+) (?<text>.*)"));
    QTRY_VERIFY(f.view()->columnWidth(0) > stampWidth);
}

// One long cell on screen (a tab-separated line, a message in the first group) leaves room for
// the others; the last column reaches the edge.
void MainWindowTest::fittedColumnsTakeAtMostHalfTheView()
{
    Fixture f;
    QVERIFY(!f.store.addLogFormat(QStringLiteral("tsv")));
    LogFormat *format = f.store.byName(QStringLiteral("tsv"));
    format->setParserPattern(QStringLiteral("(?<a>[^;]*);(?<b>[^;]*);(?<c>.*)"));
    f.window->setLogFormat(format);
    const QString longCell = QStringLiteral("x\t").repeated(200);
    f.window->loadLog(f.writeLog(QStringLiteral("app.log"),
                                 {longCell + QStringLiteral(";short;rest"),
                                  QStringLiteral("a;") + longCell + QStringLiteral(";rest")}));
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 2);
    const int half = f.view()->viewport()->width() / 2;
    QTRY_VERIFY(f.view()->columnWidth(0) > 100);
    QCOMPARE(f.view()->columnWidth(0), half);
    QCOMPARE(f.view()->columnWidth(1), half);
    const int lastEnd = f.view()->header()->sectionViewportPosition(2) + f.view()->columnWidth(2);
    QVERIFY2(lastEnd >= f.view()->viewport()->width(), qPrintable(QString::number(lastEnd)));
}

// The header's menu hides and shows columns, never the last one shown; hidden columns and the
// order are kept per format by title and come back with the format, also in the next window; a
// renamed column loses what was kept for its old title.
void MainWindowTest::headerMenuHidesColumnsAndTheLayoutIsKept()
{
    Fixture f;
    LogFormat *format = f.useNewFormat();
    format->setParserPattern(QStringLiteral("(?<time>\\S+) (?<level>\\S+) (?<message>.*)"));
    const QString path =
        f.writeLog(QStringLiteral("app.log"), {QStringLiteral("09:00 INFO started")});
    f.window->loadLog(path);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 1);
    QHeaderView *header = f.view()->header();
    QTRY_VERIFY(f.view()->columnWidth(0) > 0);

    // Opens the header's menu, and within it checks or unchecks the entries named.
    const auto useMenu = [&header](const QStringList &toggle) {
        QStringList entries;
        const auto answer = TestSupport::answerPopupMenu([&entries, &toggle](QMenu *menu) {
            const QList<QAction *> actions = menu->actions();
            for (QAction *action : actions) {
                entries.append(
                    (action->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                    action->text() +
                    (action->isEnabled() ? QString() : QStringLiteral(" (fixed)")));
            }
            for (QAction *action : actions) {
                if (toggle.contains(action->text())) {
                    action->trigger();
                }
            }
            menu->close();
        });
        Q_EMIT header->customContextMenuRequested(QPoint(5, 5));
        return entries;
    };
    QCOMPARE(useMenu({QStringLiteral("level")}),
             TestSupport::words({"[x] time", "[x] level", "[x] message"}));
    QVERIFY(header->isSectionHidden(1));
    QCOMPARE(useMenu({QStringLiteral("time")}),
             TestSupport::words({"[x] time", "[ ] level", "[x] message"}));
    QCOMPARE(useMenu({QStringLiteral("message")}),
             TestSupport::words({"[ ] time", "[ ] level", "[x] message (fixed)"}));
    QVERIFY(!header->isSectionHidden(2));
    QCOMPARE(useMenu({QStringLiteral("time")}),
             TestSupport::words({"[ ] time", "[ ] level", "[x] message (fixed)"}));
    QVERIFY(!header->isSectionHidden(0));
    header->moveSection(2, 0);
    QCOMPARE(useMenu({}), TestSupport::words({"[x] message", "[x] time", "[ ] level"}));
    const QJsonObject kept = f.configFile()
                                 .value(QStringLiteral("logFormatColumns"))
                                 .toObject()
                                 .value(QStringLiteral("web"))
                                 .toObject();
    QCOMPARE(kept.value(QStringLiteral("hidden")).toArray(), QJsonArray{QStringLiteral("level")});
    QCOMPARE(
        kept.value(QStringLiteral("order")).toArray(),
        (QJsonArray{QStringLiteral("message"), QStringLiteral("time"), QStringLiteral("level")}));

    // Another format shows all its columns in their own order; back again, the layout returns.
    QVERIFY(!f.store.addLogFormat(QStringLiteral("other")));
    f.window->setLogFormat(f.store.byName(QStringLiteral("other")));
    QTRY_COMPARE(f.view()->model()->columnCount(), 1);
    QTRY_VERIFY(!header->isSectionHidden(0));
    f.window->setLogFormat(format);
    QTRY_COMPARE(useMenu({}), TestSupport::words({"[x] message", "[x] time", "[ ] level"}));

    // The next window, on the same settings.
    f.window = std::make_unique<MainWindow>(&f.config, &f.store);
    f.window->setLogFormat(format);
    f.window->loadLog(path);
    f.show();
    header = f.view()->header();
    QTRY_COMPARE(f.view()->model()->rowCount(), 1);
    QTRY_VERIFY(header->isSectionHidden(1));
    QCOMPARE(header->visualIndex(2), 0);

    // "level" renamed: what was kept for it no longer applies, and goes with the next change.
    format->setParserPattern(QStringLiteral("(?<time>\\S+) (?<severity>\\S+) (?<message>.*)"));
    QTRY_COMPARE(f.view()->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("severity"));
    QTRY_COMPARE(useMenu({QStringLiteral("time")}),
                 TestSupport::words({"[x] message", "[x] time", "[x] severity"}));
    QCOMPARE(f.configFile()
                 .value(QStringLiteral("logFormatColumns"))
                 .toObject()
                 .value(QStringLiteral("web"))
                 .toObject()
                 .value(QStringLiteral("hidden"))
                 .toArray(),
             QJsonArray{QStringLiteral("time")});
}

void MainWindowTest::recentFilesMenuListsAndOpens()
{
    Fixture f;
    QMenu *menu = f.action("openAction")->menu();
    QVERIFY(menu);
    QVERIFY(f.recentEntries().isEmpty());

    const QString first = f.writeLog(QStringLiteral("first.log"), {QStringLiteral("1")});
    const QString second = f.writeLog(QStringLiteral("second.log"), {QStringLiteral("2")});
    f.window->loadLog(first);
    f.window->loadLog(second);
    QCOMPARE(f.recentEntries().size(), 2);
    QCOMPARE(f.recentEntries().at(0)->text(), second);
    QCOMPARE(f.recentEntries().at(1)->text(), first);

    f.recentEntries().at(1)->trigger();
    QCOMPARE(f.window->windowTitle(), first + QStringLiteral(" - Tarnview"));
    QTRY_COMPARE(f.view()->model()->index(0, 0).data().toString(), QStringLiteral("1"));
    QCOMPARE(f.recentEntries().size(), 2);
    QCOMPARE(f.recentEntries().at(0)->text(), first);

    // A file opened with its rotated files is one log, and is opened again as such.
    QVERIFY(TestSupport::writeFile(first + QStringLiteral(".1"), "0\n"));
    QVERIFY(TestSupport::writeFile(first + QStringLiteral(".2.gz"),
                                   TestSupport::compressedWith(QStringLiteral("gzip"), "-1\n")));
    f.window->loadLogWithRotated(first);
    QCOMPARE(f.window->windowTitle(), first + QStringLiteral(" (+2 rotated) - Tarnview"));
    QTRY_COMPARE(f.view()->model()->rowCount(), 3);
    QCOMPARE(f.view()->model()->index(0, 0).data().toString(), QStringLiteral("-1"));
    f.window->loadLog(second);
    QCOMPARE(f.recentEntries().at(1)->text(), first + QStringLiteral(" (with rotated files)"));
    f.recentEntries().at(1)->trigger();
    QCOMPARE(f.window->windowTitle(), first + QStringLiteral(" (+2 rotated) - Tarnview"));
    QTRY_COMPARE(f.view()->model()->rowCount(), 3);
}

// A "&" in a path is no mnemonic: the menu shows it, and the entry opens that path.
void MainWindowTest::recentFilesMenuShowsPathsAsTheyAre()
{
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("R&D")));
    const QString path =
        f.writeLog(QStringLiteral("R&D/tom && jerry.log"), {QStringLiteral("cat and mouse")});
    f.window->loadLog(path);
    f.window->loadLog(f.writeLog(QStringLiteral("other.log"), {QStringLiteral("other")}));
    QMenu *menu = f.action("openAction")->menu();
    QCOMPARE(f.recentEntries().size(), 2);

    // What the menu shows and a screen reader reads: the text without its mnemonic marks.
    QAccessibleInterface *accessibleMenu = QAccessible::queryAccessibleInterface(menu);
    QVERIFY(accessibleMenu);
    QCOMPARE(accessibleMenu->childCount(), menu->actions().size());
    QCOMPARE(accessibleMenu->child(1)->text(QAccessible::Name), path);

    f.recentEntries().at(1)->trigger();
    QCOMPARE(f.window->windowTitle(), path + QStringLiteral(" - Tarnview"));
    QTRY_COMPARE(f.view()->model()->index(0, 0).data().toString(), QStringLiteral("cat and mouse"));
}

void MainWindowTest::secondFileClearsThePane()
{
    Fixture f;
    f.window->loadLog(f.writeLog(QStringLiteral("first.log"), numberedLines(0, 3)));
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 3);
    f.clickRow(1);
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("line 1"));

    f.window->loadLog(f.writeLog(QStringLiteral("second.log"), numberedLines(10, 3)));
    QVERIFY(f.pane()->toPlainText().isEmpty());
    QVERIFY(!f.copyAction()->isEnabled());
    QCOMPARE(f.copyAction()->text(), QStringLiteral("Copy 0 line(s)"));
    QTRY_COMPARE(f.view()->model()->rowCount(), 3);
    QVERIFY(f.selectedRows().isEmpty());
    f.copyAction()->trigger();
}

void MainWindowTest::truncatedLogNeverShowsOrCopiesStaleLines()
{
    Fixture f;
    const QString path = f.writeLog(QStringLiteral("app.log"), numberedLines(0, 6));
    f.window->loadLog(path);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 6);
    f.clickRow(4);
    f.clickRow(5, Qt::ShiftModifier);
    QCOMPARE(f.copyAction()->text(), QStringLiteral("Copy 2 line(s)"));

    f.writeLog(QStringLiteral("app.log"), {QStringLiteral("fresh")});
    QTRY_COMPARE(f.view()->model()->rowCount(), 1);
    QVERIFY(f.selectedRows().isEmpty());
    QVERIFY(!f.copyAction()->isEnabled());
    QVERIFY(f.pane()->toPlainText().isEmpty());
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    f.copyAction()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
}

// Ctrl+M marks the selected lines; a filter that hides them leaves them shown, the gutter and
// the screen reader tell them, F2 and Shift+F2 go round them, and "Show only marked lines"
// shows them alone.
void MainWindowTest::marksStayShownAndAreVisitedInTurn()
{
    Fixture f;
    LogFormat *format = f.useNewFormat();
    f.openLog(numberedLines(0, 10));
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 10);
    f.clickRow(2);
    f.clickRow(5, Qt::ControlModifier);
    f.clickRow(7, Qt::ControlModifier);
    QTest::keyClick(f.view(), Qt::Key_M, Qt::ControlModifier);
    const auto marked = [&f] {
        QStringList lines;
        const QAbstractItemModel *model = f.view()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(LineMarks::MarkedRole).toBool()) {
                lines.append(model->index(row, 0).data().toString());
            }
        }
        return lines;
    };
    const QStringList three = {numberedLines(2, 1).constFirst(), numberedLines(5, 1).constFirst(),
                               numberedLines(7, 1).constFirst()};
    QCOMPARE(marked(), three);
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(f.view());
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->tableInterface()->cellAt(5, 0)->text(QAccessible::Description),
             QStringLiteral("Marked"));
    QVERIFY(table->tableInterface()->cellAt(4, 0)->text(QAccessible::Description).isEmpty());

    // Hidden by a filter, the marked lines stay.
    format->addFilter()->setConditionText(QStringLiteral("line contains line"));
    QTRY_COMPARE(f.view()->model()->rowCount(), 3);
    QCOMPARE(marked(), three);

    // Round and round, from the current line.
    f.clickRow(0);
    QCOMPARE(f.pane()->toPlainText(), three.at(0));
    QTest::keyClick(f.view(), Qt::Key_F2);
    QCOMPARE(f.pane()->toPlainText(), three.at(1));
    QTest::keyClick(f.view(), Qt::Key_F2);
    QTest::keyClick(f.view(), Qt::Key_F2);
    QCOMPARE(f.pane()->toPlainText(), three.at(0));
    QTest::keyClick(f.view(), Qt::Key_F2, Qt::ShiftModifier);
    QCOMPARE(f.pane()->toPlainText(), three.at(2));
    QCOMPARE(f.selectedRows(), QList<int>{2});

    // Unmarking a hidden line hides it.
    QTest::keyClick(f.view(), Qt::Key_M, Qt::ControlModifier);
    QTRY_COMPARE(f.view()->model()->rowCount(), 2);
    QCOMPARE(marked(), three.mid(0, 2));

    format->removeFilter(0);
    QTRY_COMPARE(f.view()->model()->rowCount(), 10);
    f.action("showOnlyMarkedAction")->trigger();
    QCOMPARE(f.view()->model()->rowCount(), 2);
    QCOMPARE(marked(), three.mid(0, 2));
    f.action("showOnlyMarkedAction")->trigger();
    QCOMPARE(f.view()->model()->rowCount(), 10);
}

void MainWindowTest::marksAreDroppedWhenTheLogIsReplaced()
{
    Fixture f;
    const QString path = f.writeLog(QStringLiteral("app.log"), numberedLines(0, 6));
    f.window->loadLog(path);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 6);
    f.clickRow(1);
    f.action("toggleMarkAction")->trigger();
    QVERIFY(f.view()->model()->index(1, 0).data(LineMarks::MarkedRole).toBool());

    // Appended lines keep the marks.
    f.appendToLog(path, numberedLines(6, 2));
    QTRY_COMPARE(f.view()->model()->rowCount(), 8);
    QVERIFY(f.view()->model()->index(1, 0).data(LineMarks::MarkedRole).toBool());

    f.writeLog(QStringLiteral("app.log"), numberedLines(100, 3));
    QTRY_COMPARE(f.view()->model()->index(0, 0).data().toString(),
                 numberedLines(100, 1).constFirst());
    for (int row = 0; row < f.view()->model()->rowCount(); ++row) {
        QVERIFY(!f.view()->model()->index(row, 0).data(LineMarks::MarkedRole).toBool());
    }
    f.action("nextMarkAction")->trigger();
    QCOMPARE(f.window->statusBar()->currentMessage(), QStringLiteral("No line is marked"));
}

void MainWindowTest::marksAreKeptWhileTheFileKeepsItsLines_data()
{
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QList<int>>("kept");

    const QStringList lines = numberedLines(0, 10);
    QTest::newRow("unchanged") << lines << QList<int>{2, 5};
    QTest::newRow("lines appended")
        << QStringList(lines + numberedLines(10, 5)) << QList<int>{2, 5};
    QTest::newRow("truncated before the last mark")
        << QStringList(lines.mid(0, 5)) << QList<int>{2};
    QTest::newRow("replaced, same size") << numberedLines(10, 10) << QList<int>();
    QStringList edited = lines;
    edited[5] = QStringLiteral("LINE 5");
    QTest::newRow("the last marked line rewritten") << edited << QList<int>{2};
}

// Marks come back with the file in the next window while its lines are the same, by 1-based
// line number in the settings file.
void MainWindowTest::marksAreKeptWhileTheFileKeepsItsLines()
{
    QFETCH(QStringList, after);
    QFETCH(QList<int>, kept);

    Fixture f;
    const QString path = f.writeLog(QStringLiteral("app.log"), numberedLines(0, 10));
    f.window->loadLog(path);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 10);
    for (int line : {3, 6}) {
        QVERIFY(f.window->goToLine(LineNumber(line)));
        f.action("toggleMarkAction")->trigger();
    }
    const QJsonObject saved =
        f.configFile().value(QStringLiteral("lineMarks")).toObject().value(path).toObject();
    QCOMPARE(saved.value(QStringLiteral("lines")).toArray(), (QJsonArray{3, 6}));

    f.window.reset();
    f.writeLog(QStringLiteral("app.log"), after);
    f.window = std::make_unique<MainWindow>(&f.config, &f.store);
    f.window->loadLog(path);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), after.size());
    const auto marked = [&f] {
        QList<int> rows;
        for (int row = 0; row < f.view()->model()->rowCount(); ++row) {
            if (f.view()->model()->index(row, 0).data(LineMarks::MarkedRole).toBool()) {
                rows.append(row);
            }
        }
        return rows;
    };
    if (!kept.isEmpty()) {
        QTRY_COMPARE(marked(), kept);
    } else {
        QTRY_VERIFY(f.configFile().value(QStringLiteral("lineMarks")).toObject().isEmpty());
        QVERIFY(marked().isEmpty());
    }
}

void MainWindowTest::goToLineTakesTheNearestShownLine_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("current");

    // Lines 1 … 10 hold "line 0" … "line 9"; the filter hides lines 3 … 7 ("line 2" … "line 6").
    QTest::newRow("a shown line") << 2 << QStringLiteral("line 1");
    QTest::newRow("hidden, nearer the one before") << 4 << QStringLiteral("line 1");
    QTest::newRow("hidden, nearer the one after") << 7 << QStringLiteral("line 7");
    QTest::newRow("hidden, halfway takes the one after") << 5 << QStringLiteral("line 7");
    QTest::newRow("below the first") << -3 << QStringLiteral("line 0");
    QTest::newRow("past the last") << 1000 << QStringLiteral("line 9");
}

void MainWindowTest::goToLineTakesTheNearestShownLine()
{
    QFETCH(int, line);
    QFETCH(QString, current);

    Fixture f;
    LogFormat *format = f.useNewFormat();
    format->addFilter()->setConditionText(QStringLiteral("line ~ \"^line [2-6]$\""));
    f.openLog(numberedLines(0, 10));
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 5);
    QVERIFY(f.window->goToLine(LineNumber(line)));
    QCOMPARE(f.pane()->toPlainText(), current);
    QCOMPARE(f.selectedRows().size(), 1);
    QCOMPARE(f.view()->currentIndex().data().toString(), current);
}

void MainWindowTest::goToLineTakesWholeNumbers_data()
{
    QTest::addColumn<QString>("typed");
    // The line gone to, 0 when the dialog refuses the text; whether it says something about it.
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("noted");

    // A log of 44 lines, with line 10 current.
    QTest::newRow("a line") << QStringLiteral("12") << 12 << false;
    QTest::newRow("the last line") << QStringLiteral("44") << 44 << false;
    QTest::newRow("spaces around") << QStringLiteral(" 7 ") << 7 << false;
    QTest::newRow("one past the last") << QStringLiteral("45") << 44 << true;
    QTest::newRow("far past the last") << QStringLiteral("999999") << 44 << true;
    QTest::newRow("more digits than any int")
        << QStringLiteral("99999999999999999999999") << 44 << true;
    // As the status bar writes the line count.
    QTest::newRow("digits grouped as the user's language does")
        << QLocale().toString(1234) << 44 << true;
    QTest::newRow("zero") << QStringLiteral("0") << 0 << true;
    QTest::newRow("negative") << QStringLiteral("-3") << 0 << true;
    QTest::newRow("an exponent") << QStringLiteral("1e3") << 0 << true;
    QTest::newRow("a fraction") << QStringLiteral("4.5") << 0 << true;
    QTest::newRow("letters") << QStringLiteral("twelve") << 0 << true;
    QTest::newRow("nothing") << QString() << 0 << false;
}

// Ctrl+G asks for a line number: what is typed stays as typed (no digit is dropped), a number
// past the end goes to the last line, and anything else is refused with a note in the dialog.
void MainWindowTest::goToLineTakesWholeNumbers()
{
    QFETCH(QString, typed);
    QFETCH(int, line);
    QFETCH(bool, noted);

    Fixture f;
    f.openLog(numberedLines(0, 44));
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 44);
    QVERIFY(f.window->goToLine(LineNumber(10)));
    QString offered;
    QString field;
    QString note;
    bool okEnabled = false;
    bool stayedOpen = false;
    // The dialog's one field, whatever holds it.
    const auto answer = TestSupport::answerDialog<QDialog>([&](QDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>();
        offered = edit->text();
        edit->clear();
        QTest::keyClicks(edit, typed);
        field = edit->text();
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("lineNumberNote"));
        note = label && label->isVisibleTo(dialog) ? label->text() : QString();
        okEnabled =
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled();
        // Enter takes the line, or does nothing while OK is disabled.
        QTest::keyClick(edit, Qt::Key_Return);
        stayedOpen = dialog->isVisible();
        if (stayedOpen) {
            dialog->reject();
        }
    });
    QTest::keyClick(f.view(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(offered, QStringLiteral("10"));
    QCOMPARE(field, typed);
    QCOMPARE(!note.isEmpty(), noted);
    QCOMPARE(okEnabled, line > 0);
    QCOMPARE(stayedOpen, line == 0);
    const int current = line > 0 ? line : 10;
    QCOMPARE(f.pane()->toPlainText(), numberedLines(current - 1, 1).constFirst());
    QCOMPARE(f.selectedRows(), QList<int>({current - 1}));
    QVERIFY(f.view()->bottomRow() >= current - 1 && f.view()->topRow() <= current - 1);
}

// What the table shows, filtered lines out and marked ones in, each as in the file.
void MainWindowTest::savesTheShownLinesWithTheirMarks()
{
    Fixture f;
    LogFormat *format = f.useNewFormat();
    f.openLog({QStringLiteral("kept 0"), QStringLiteral("noise 1\r"), QStringLiteral("noise 2"),
               QStringLiteral("kept 3")});
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 4);
    QVERIFY(f.window->goToLine(LineNumber(2)));
    f.action("toggleMarkAction")->trigger();
    format->addFilter()->setConditionText(QStringLiteral("line contains noise"));
    QTRY_COMPARE(f.view()->model()->rowCount(), 3);
    QTRY_VERIFY(!f.label("scanProgressLabel")->isVisible());

    const QString path = f.dir.filePath(QStringLiteral("saved.log"));
    f.window->saveShownLines(path);
    QTRY_COMPARE(f.window->statusBar()->currentMessage(),
                 QStringLiteral("Saved 3 line(s) to %1").arg(path));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("kept 0\nnoise 1\r\nkept 3\n"));

    const QString nowhere = f.dir.filePath(QStringLiteral("missing/saved.log"));
    f.window->saveShownLines(nowhere);
    QTRY_VERIFY(f.window->statusBar()->currentMessage().startsWith(
        QStringLiteral("Could not save the shown lines to %1: ").arg(nowhere)));
    QVERIFY(!QFile::exists(nowhere));
}

void MainWindowTest::standardInputTitleAndDialogDirectory()
{
    Fixture f;
    f.window->loadLog(QStringLiteral("-"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("<stdin> - Tarnview"));
    QCOMPARE(f.configFile().value(QStringLiteral("recentLogFiles")).toArray(), QJsonArray());
    f.show();

    QString directory;
    QStringList filters;
    QString title;
    const auto answer = TestSupport::answerDialog<QFileDialog>([&](QFileDialog *dialog) {
        directory = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        title = dialog->windowTitle();
        dialog->reject();
    });
    f.action("openAction")->trigger();
    QCOMPARE(directory, QDir::currentPath());
    // Compressed logs are listed by their names; any file is recognised by its first bytes.
    QCOMPARE(filters, QStringList({QStringLiteral("Log files (*.log *.log.* *.txt)"),
                                   QStringLiteral("Compressed logs (*.gz *.bz2 *.xz *.zst)"),
                                   QStringLiteral("All files (*)")}));
    QCOMPARE(title, QStringLiteral("Open log file"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("<stdin> - Tarnview"));
}

void MainWindowTest::copyGivesEachLineOnce_data()
{
    QTest::addColumn<bool>("standardInput");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("lineBreak"); // what each line keeps of its line break
    QTest::newRow("file, newlines") << false << QByteArray("first\nsecond\nthird\n") << QString();
    QTest::newRow("file, CR LF") << false << QByteArray("first\r\nsecond\r\nthird\r\n")
                                 << QStringLiteral("\r");
    QTest::newRow("standard input, newlines")
        << true << QByteArray("first\nsecond\nthird\n") << QString();
    QTest::newRow("standard input, CR LF")
        << true << QByteArray("first\r\nsecond\r\nthird\r\n") << QStringLiteral("\r");
    QTest::newRow("standard input, last line without newline")
        << true << QByteArray("first\nsecond\nthird") << QString();
}

// Standard input keeps each line's newline, a file keeps what comes before it (the CR of a CR LF
// file). Copy gives the lines alike from both, as they are in the log: once each, with one
// newline between them.
void MainWindowTest::copyGivesEachLineOnce()
{
#ifndef Q_OS_UNIX
    QSKIP("Needs a pipe in place of standard input");
#else
    QFETCH(bool, standardInput);
    QFETCH(QByteArray, input);
    QFETCH(QString, lineBreak);
    // This process's standard input, replaced by a pipe for the window's reader while it runs.
    int pipeEnds[2];
    QCOMPARE(::pipe(pipeEnds), 0);
    const int savedInput = ::dup(STDIN_FILENO);
    QVERIFY(savedInput >= 0);
    QVERIFY(::dup2(pipeEnds[0], STDIN_FILENO) == STDIN_FILENO);
    ::close(pipeEnds[0]);
    const auto restoreInput = qScopeGuard([&] {
        if (pipeEnds[1] >= 0) {
            ::close(pipeEnds[1]);
        }
        ::dup2(savedInput, STDIN_FILENO);
        ::close(savedInput);
    });
    {
        Fixture f;
        if (standardInput) {
            f.window->loadLog(QStringLiteral("-"));
            QCOMPARE(::write(pipeEnds[1], input.constData(), size_t(input.size())),
                     ssize_t(input.size()));
            ::close(pipeEnds[1]);
            pipeEnds[1] = -1;
        } else {
            const QString path = f.dir.filePath(QStringLiteral("app.log"));
            QVERIFY(TestSupport::writeFile(path, input));
            f.window->loadLog(path);
        }
        f.show();
        QTRY_COMPARE(f.view()->model()->rowCount(), 3);
        f.clickRow(0);
        f.clickRow(2, Qt::ShiftModifier);
        QGuiApplication::clipboard()->clear();
        f.copyAction()->trigger();
        const QString third =
            input.endsWith('\n') ? QStringLiteral("third") + lineBreak : QStringLiteral("third");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("first") + lineBreak +
                                                           QStringLiteral("\nsecond") + lineBreak +
                                                           QStringLiteral("\n") + third);
        f.clickRow(1);
        f.copyAction()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("second") + lineBreak);
        // The pane shows the line without an empty line after it.
        QCOMPARE(f.pane()->toPlainText(), QStringLiteral("second"));
    }
#endif
}

void MainWindowTest::openDialogStartsBesideTheLogAndOpensTheChoice()
{
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("logs")));
    const QString first = f.writeLog(QStringLiteral("logs/first.log"), {QStringLiteral("1")});
    const QString second = f.writeLog(QStringLiteral("second.log"), {QStringLiteral("2")});
    f.window->loadLog(first);
    f.show();

    QString directory;
    auto answer = TestSupport::answerDialog<QFileDialog>([&](QFileDialog *dialog) {
        directory = dialog->directory().absolutePath();
        dialog->selectFile(second);
        static_cast<QDialog *>(dialog)->accept();
    });
    f.action("openAction")->trigger();
    QCOMPARE(directory, QFileInfo(first).absolutePath());
    QCOMPARE(f.window->windowTitle(), second + QStringLiteral(" - Tarnview"));
    QTRY_COMPARE(f.view()->model()->index(0, 0).data().toString(), QStringLiteral("2"));

    // A cancelled dialog changes nothing.
    answer = TestSupport::answerDialog<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    f.action("openAction")->trigger();
    QCOMPARE(f.window->windowTitle(), second + QStringLiteral(" - Tarnview"));
}

void MainWindowTest::aboutActionShowsTheAboutDialog()
{
    Fixture f;
    f.show();
    QString shown;
    const auto answer = TestSupport::answerDialog<QDialog>([&](QDialog *dialog) {
        shown = QString::fromLatin1(dialog->metaObject()->className());
        QCOMPARE(dialog->parentWidget(), f.window.get());
        dialog->close();
    });
    f.action("aboutAction")->trigger();
    QCOMPARE(shown, QStringLiteral("AboutDialog"));
}

void MainWindowTest::germanTexts()
{
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(TARNVIEW_GERMAN_QM)));
    QCoreApplication::installTranslator(&german);
    {
        Fixture f;
        QCOMPARE(f.action("openAction")->text(), QStringLiteral("Ö&ffnen"));
        QVERIFY(f.action("openAction")
                    ->toolTip()
                    .startsWith(QStringLiteral("Protokolldatei öffnen (")));
        QCOMPARE(f.action("autoScrollAction")->text(), QStringLiteral("Automatisch scrollen"));
        QCOMPARE(f.action("aboutAction")->text(), QStringLiteral("Ü&ber"));
        QCOMPARE(f.copyAction()->text(), QStringLiteral("Kopieren"));
        QCOMPARE(f.action("toggleMarkAction")->text(), QStringLiteral("Markierung umschalten"));
        QCOMPARE(f.action("showOnlyMarkedAction")->text(),
                 QStringLiteral("Nur markierte Zeilen anzeigen"));
        QCOMPARE(f.action("saveShownLinesAction")->text(),
                 QStringLiteral("Angezeigte Zeilen speichern unter…"));
        auto *tabs = f.window->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Hervorhebungen"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Filter"));

        f.openLog(numberedLines(0, 3));
        f.show();
        QTRY_COMPARE(f.view()->model()->rowCount(), 3);
        f.clickRow(0);
        QCOMPARE(f.copyAction()->text(), QStringLiteral("1 Zeile kopieren"));
        f.clickRow(2, Qt::ShiftModifier);
        QCOMPARE(f.copyAction()->text(), QStringLiteral("3 Zeilen kopieren"));

        f.window->loadLog(QStringLiteral("/dev/null"));
        QCOMPARE(f.label("openProblemLabel")->text(),
                 QStringLiteral("\"/dev/null\" ist keine reguläre Datei; um eine Pipe zu lesen, "
                                "verwenden Sie \"-\""));
    }
    QCoreApplication::removeTranslator(&german);
}

void MainWindowTest::specialFileIsExplainedInTheStatusBar_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << QStringLiteral("pipe");
    QTest::newRow("socket") << QStringLiteral("socket");
    QTest::newRow("device") << QStringLiteral("device");
}

// The line source refuses these and the table stays empty; the window says why until the next
// log is opened.
void MainWindowTest::specialFileIsExplainedInTheStatusBar()
{
#ifndef Q_OS_UNIX
    QSKIP("Needs named pipes and local sockets");
#else
    QFETCH(QString, kind);
    Fixture f;
    f.show();
    QString path = f.dir.filePath(kind);
    int socket = -1;
    const auto closeSocket = qScopeGuard([&socket] {
        if (socket >= 0) {
            ::close(socket);
        }
    });
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("socket")) {
        socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socket >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(size_t(name.size()) < sizeof address.sun_path);
        std::copy(name.begin(), name.end(), address.sun_path);
        QCOMPARE(::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    } else {
        path = QStringLiteral("/dev/null");
    }
    // The source logs why it does not read the path.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(
                                           QLatin1Char('"') + path + QLatin1Char('"'))));
    auto *note = f.label("openProblemLabel");
    QVERIFY(note);
    QVERIFY(!note->isVisible());

    f.window->loadLog(path);
    QSignalSpy resets(f.view()->model(), &QAbstractItemModel::modelReset);
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(),
             QStringLiteral("\"%1\" is not a regular file; to read a pipe, use \"-\"").arg(path));
    QVERIFY(f.window->statusBar()->isAncestorOf(note));
    // The source has given up on the path: an empty table.
    QTRY_COMPARE(resets.count(), 1);
    QCOMPARE(f.view()->model()->rowCount(), 0);
    // A status tip (a menu entry under the pointer) covers the note for a while, and leaving the
    // entry (an empty tip) brings it back.
    QStatusTipEvent tip(QStringLiteral("a status tip"));
    QApplication::sendEvent(f.window.get(), &tip);
    QVERIFY(!note->isVisible());
    QStatusTipEvent noTip{QString()};
    QApplication::sendEvent(f.window.get(), &noTip);
    QVERIFY(note->isVisible());

    f.openLog(numberedLines(0, 2));
    QVERIFY(!note->isVisible());
    QVERIFY(note->text().isEmpty());
    QTRY_COMPARE(f.view()->model()->rowCount(), 2);
#endif
}

void MainWindowTest::sourceProblemsAreShownUntilTheyEnd_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("note");
    QTest::newRow("missing file that appears later")
        << QStringLiteral("missing")
        << QStringLiteral("\"%1\" not found; waiting for it to appear");
    QTest::newRow("directory") << QStringLiteral("directory")
                               << QStringLiteral("\"%1\" is a directory; open a log file in it");
    QTest::newRow("no permission")
        << QStringLiteral("unreadable") << QStringLiteral("No permission to read \"%1\"");
}

// What the line source only logged is said in the status bar while it holds, and the note goes
// once the path can be read: the file appears, the directory makes way for a file, the file is
// made readable and opened again.
void MainWindowTest::sourceProblemsAreShownUntilTheyEnd()
{
    QFETCH(QString, kind);
    QFETCH(QString, note);
#ifdef Q_OS_UNIX
    if (kind == QLatin1String("unreadable") && ::geteuid() == 0) {
        QSKIP("Every file is readable for root");
    }
#endif
    Fixture f;
    f.show();
    const QString path = f.dir.filePath(QStringLiteral("app.log"));
    if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(path));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to open")));
    } else if (kind == QLatin1String("unreadable")) {
        f.writeLog(QStringLiteral("app.log"), numberedLines(0, 2));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to open")));
    }
    auto *label = f.label("openProblemLabel");
    f.window->loadLog(path);
    QTRY_COMPARE(label->text(), note.arg(path));
    QVERIFY(label->isVisible());
    QVERIFY(f.window->statusBar()->isAncestorOf(label));
    QCOMPARE(f.view()->model()->rowCount(), 0);

    if (kind == QLatin1String("directory")) {
        QVERIFY(QDir(path).removeRecursively());
        // The source now waits for a file at the path.
        QTRY_COMPARE(label->text(),
                     QStringLiteral("\"%1\" not found; waiting for it to appear").arg(path));
        f.writeLog(QStringLiteral("app.log"), numberedLines(0, 2));
    } else if (kind == QLatin1String("unreadable")) {
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        f.window->loadLog(path);
    } else {
        f.writeLog(QStringLiteral("app.log"), numberedLines(0, 2));
    }
    QTRY_COMPARE(f.view()->model()->rowCount(), 2);
    QTRY_VERIFY(!label->isVisible());
    QVERIFY(label->text().isEmpty());
}

void MainWindowTest::logWarningsStayUntilAnotherLogOpens_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("lines lost in a rotation") << QStringLiteral("lost rotation");
    QTest::newRow("damaged compressed data") << QStringLiteral("damaged");
}

// What the source warns of while it reads (lines that could not be read whole) is said in the
// status bar, and stays there while the log grows, until another log is opened.
void MainWindowTest::logWarningsStayUntilAnotherLogOpens()
{
    QFETCH(QString, kind);
    Fixture f;
    f.show();
    auto *label = f.label("openProblemLabel");
    QString path;
    QRegularExpression note;
    if (kind == QLatin1String("lost rotation")) {
        path = f.writeLog(QStringLiteral("app.log"), numberedLines(0, 3));
        f.window->loadLogWithRotated(path);
        QTRY_COMPARE(f.view()->model()->rowCount(), 3);
        QVERIFY(!label->isVisible());
        // Copied away and truncated, and the copy removed at once: where the lines read went
        // is nowhere to be found.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral(
                                 "^Lines written before a rotation could not be found")));
        QVERIFY(QFile::copy(path, path + QStringLiteral(".1")));
        QVERIFY(QFile::remove(path + QStringLiteral(".1")));
        QVERIFY(QFile(path).resize(0));
        f.appendToLog(path, numberedLines(3, 2));
        QTRY_COMPARE(f.view()->model()->rowCount(), 5);
        note.setPattern(QRegularExpression::anchoredPattern(QRegularExpression::escape(
            QStringLiteral("Some lines may be missing after line 3: those written before the "
                           "rotation of \"%1\" could not be found")
                .arg(path))));
    } else {
        const QByteArray compressed = TestSupport::compressedWith(
            QStringLiteral("xz"), Fixture::text(numberedLines(0, 20000)));
        QVERIFY(!compressed.isEmpty());
        path = f.dir.filePath(QStringLiteral("app.log.xz"));
        QVERIFY(TestSupport::writeFile(path, compressed.left(compressed.size() / 2)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^Compressed data is damaged after line \\d+ in")));
        f.window->loadLog(path);
        note.setPattern(QStringLiteral("^Compressed data is damaged after line \\d+ in \"%1\"$")
                            .arg(QRegularExpression::escape(path)));
    }
    QTRY_VERIFY2(note.match(label->text()).hasMatch(), qPrintable(label->text()));
    QVERIFY(label->isVisible());
    QVERIFY(f.window->statusBar()->isAncestorOf(label));

    if (kind == QLatin1String("lost rotation")) {
        const QString shown = label->text();
        f.appendToLog(path, numberedLines(5, 2));
        QTRY_COMPARE(f.view()->model()->rowCount(), 7);
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), shown);
    }
    f.window->loadLog(f.writeLog(QStringLiteral("other.log"), numberedLines(0, 2)));
    QTRY_COMPARE(f.view()->model()->rowCount(), 2);
    QVERIFY(!label->isVisible());
    QVERIFY(label->text().isEmpty());
}

void MainWindowTest::notesLeaveTheWindowItsWidth_data()
{
    QTest::addColumn<bool>("german");
    QTest::newRow("English") << false;
    QTest::newRow("German") << true;
}

// Notes longer than the room they have (a deep path not found, an invalid expression in the
// find bar, a find that matches only hidden lines) are cut at the window's edge, whole in their
// tool tips; the window keeps the width the user gave it, with the find bar's close button in
// it. A window that grew would grow past the screen, and be saved and restored so.
void MainWindowTest::notesLeaveTheWindowItsWidth()
{
    QFETCH(bool, german);
    QTranslator translator;
    if (german) {
        QVERIFY(translator.load(QStringLiteral(TARNVIEW_GERMAN_QM)));
        QCoreApplication::installTranslator(&translator);
    }
    const auto removeTranslator =
        qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    Fixture f;
    LogFormat *format = f.useNewFormat();
    format->addFilter()->setConditionText(QStringLiteral("line contains hidden"));
    f.openLog({QStringLiteral("shown"), QStringLiteral("hidden")});
    const int width = 900;
    f.window->resize(width, 480);
    f.showActive();
    QTRY_COMPARE(f.view()->model()->rowCount(), 1);
    QCOMPARE(f.window->width(), width);
    auto *close = f.window->findChild<QWidget *>(QStringLiteral("findCloseButton"));
    // The note is shown (cut when it is long) and whole in its tool tip, and the window is as
    // wide as it was.
    const auto check = [&f, close, width](QLabel *note, bool isLong) {
        layOutUpFrom(note);
        QStringList wrong;
        if (!note->isVisible() || note->text().isEmpty()) {
            wrong.append(QStringLiteral("not shown"));
        }
        if (isLong && note->width() >= note->sizeHint().width()) {
            wrong.append(QStringLiteral("not cut"));
        }
        if (note->toolTip() != note->text()) {
            wrong.append(QStringLiteral("tool tip \"%1\"").arg(note->toolTip()));
        }
        if (f.window->width() != width) {
            wrong.append(QStringLiteral("window %1 wide").arg(f.window->width()));
        }
        if (close->isVisible() &&
            close->mapTo(f.window.get(), close->rect().topRight()).x() >= width) {
            wrong.append(QStringLiteral("close button outside"));
        }
        return wrong.isEmpty()
                   ? QString()
                   : note->text() + QStringLiteral(": ") + wrong.join(QStringLiteral(", "));
    };

    f.action("quickFindAction")->trigger();
    auto *field = f.window->findChild<QLineEdit *>(QStringLiteral("findField"));
    // The find bar itself has room.
    layOutUpFrom(field);
    QCOMPARE(f.window->width(), width);
    auto *findNote = f.label("findNote");
    f.window->findChild<QAbstractButton *>(QStringLiteral("findRegularExpressionButton"))->click();
    field->setText(QStringLiteral("("));
    QTest::keyClick(field, Qt::Key_Return);
    QString wrong = check(findNote, true);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    f.window->findChild<QAbstractButton *>(QStringLiteral("findRegularExpressionButton"))->click();
    field->setText(QStringLiteral("hidden"));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(!findNote->text().isEmpty());
    for (QLabel *note : {findNote, f.label("searchNoteLabel")}) {
        wrong = check(note, false);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    const QString path =
        f.dir.filePath(QString(200, QLatin1Char('a')) + QLatin1Char('/') +
                       QString(200, QLatin1Char('b')) + QStringLiteral("/app.log"));
    f.window->loadLog(path);
    QLabel *problem = f.label("openProblemLabel");
    QTRY_VERIFY(problem->text().contains(path));
    wrong = check(problem, true);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// A format file that could not be read and an invalid parser are said in the status bar, with
// the expression's own error and where it is; the table keeps showing every line, whole.
void MainWindowTest::formatProblemsAreShownUntilMended()
{
    Fixture f;
    QDir().mkpath(f.store.dirPath());
    QFile broken(f.store.dirPath() + QStringLiteral("/broken.json"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    QVERIFY(broken.write("{\"parser\": ") > 0);
    broken.close();
    QFile valid(f.store.dirPath() + QStringLiteral("/valid.json"));
    QVERIFY(valid.open(QIODevice::WriteOnly));
    QVERIFY(valid.write(R"j({"parser": {"regex": "(?<n>\\d+) (?<msg>.*)"}})j") > 0);
    valid.close();
    LogFormatStore store(f.store.dirPath());
    MainWindow window(&f.config, &store);
    const QString path =
        f.writeLog(QStringLiteral("app.log"), {QStringLiteral("1 one"), QStringLiteral("two")});
    // Read when the formats are tried on the log's first lines.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Invalid Json in")));
    window.loadLog(path);
    auto *label = window.findChild<QLabel *>(QStringLiteral("formatProblemLabel"));
    auto *view = window.findChild<LogView *>(QStringLiteral("logView"));
    QVERIFY(!label->isVisibleTo(&window));

    window.setLogFormat(store.byName(QStringLiteral("broken")));
    QVERIFY(label->isVisibleTo(&window));
    QVERIFY2(label->text().startsWith(QStringLiteral("Could not read the log format file \"%1\": ")
                                          .arg(store.dirPath() + QStringLiteral("/broken.json"))),
             qPrintable(label->text()));

    LogFormat *format = store.byName(QStringLiteral("valid"));
    window.setLogFormat(format);
    QVERIFY(!label->isVisibleTo(&window));
    QTRY_COMPARE(view->model()->rowCount(), 2);
    QCOMPARE(view->model()->columnCount(), 2);

    // Typed in the panel: an unclosed group, then mended.
    format->setParserPattern(QStringLiteral("(?<n>\\d+ (?<msg>.*)"));
    QVERIFY(label->isVisibleTo(&window));
    QCOMPARE(label->text(), QStringLiteral("Invalid parser regex: missing closing parenthesis at "
                                           "position %1")
                                .arg(format->parser().patternErrorOffset()));
    QTRY_COMPARE(view->model()->rowCount(), 2);
    QCOMPARE(view->model()->columnCount(), 1);
    QCOMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("1 one"));
    QCOMPARE(view->model()->index(1, 0).data().toString(), QStringLiteral("two"));

    format->setParserPattern(QStringLiteral("(?<n>\\d+) (?<msg>.*)"));
    QVERIFY(!label->isVisibleTo(&window));
    QTRY_COMPARE(view->model()->columnCount(), 2);
    QCOMPARE(view->model()->index(0, 1).data().toString(), QStringLiteral("one"));
}

void MainWindowTest::unknownFormatIsShownUntilTheUserActs()
{
    Fixture f;
    const QString path = f.writeLog(QStringLiteral("app.log"), numberedLines(0, 2));
    auto *label = f.label("formatProblemLabel");
    f.window->loadLog(path);
    f.window->reportUnknownLogFormat(QStringLiteral("nope"));
    QVERIFY(label->isVisibleTo(f.window.get()));
    QCOMPARE(label->text(), QStringLiteral("No log format named \"nope\""));
    // Opening a log again is acting.
    f.window->loadLog(path);
    QVERIFY(!label->isVisibleTo(f.window.get()));
    // So is choosing another format.
    f.window->reportUnknownLogFormat(QStringLiteral("nope"));
    QVERIFY(label->isVisibleTo(f.window.get()));
    std::unique_ptr<LogFormat> format = LogFormat::createDefault();
    f.window->setLogFormat(format.get());
    QVERIFY(!label->isVisibleTo(f.window.get()));
    f.window.reset();
}

void MainWindowTest::badInputKeepsTheWindowResponsive_data()
{
    TestSupport::addUnusualInputRows();
}

// Whatever the path holds, the window shows what the source makes of it (the lines, or an empty
// table and a warning), paints it, and its event loop goes on.
void MainWindowTest::badInputKeepsTheWindowResponsive()
{
    QFETCH(QString, kind);
    Fixture f;
    f.show();
    const QString path = f.dir.filePath(QStringLiteral("input"));
    const std::optional<QString> warning =
        TestSupport::makeUnusualInput(kind, path, QCoreApplication::applicationFilePath());
    QVERIFY(warning);
    if (!warning->isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(*warning));
    // Never opened when it is not a file: opening a named pipe would wait for a writer.
    QByteArray content = QFileInfo(path).isFile() ? TestSupport::readAll(path) : QByteArray();

    f.window->loadLog(path);
    QCOMPARE(f.window->windowTitle(), path + QStringLiteral(" - Tarnview"));
    QAbstractItemModel *model = f.view()->model();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
    if (kind == QLatin1String("later")) {
        QVERIFY(!QFileInfo::exists(path));
        content = "first\nsecond\n";
        f.writeLog(QStringLiteral("input"), {QStringLiteral("first"), QStringLiteral("second")});
    }
    // The text after the last newline is a line too, less a character still to be completed.
    const std::unique_ptr<QTextDecoder> decoder(QTextCodec::codecForMib(106)->makeDecoder());
    const bool unfinished =
        !decoder->toUnicode(content.mid(content.lastIndexOf('\n') + 1)).isEmpty();
    const int lines = content.count('\n') + (unfinished ? 1 : 0);
    if (lines > 0) {
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), lines, 60000);
    } else {
        // The source has given up on the path: an empty table.
        QTRY_COMPARE(resets.count(), 1);
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(inserts.count(), 0);
    }
    if (lines > 0) {
        f.clickRow(0);
        // The pane shows the start of a very long line, which it could not lay out in time, and
        // says so; Copy takes the whole line.
        const QString line = QString::fromUtf8(content.constData(), content.indexOf('\n'));
        // Its control characters made visible, as in the table; the carriage return of a line
        // that ends in CR LF (as the first line of a binary may) is not shown.
        const QString paneLine = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        QString shown = LineParser::visibleText(paneLine.left(100000));
        shown.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        if (paneLine.size() > 100000) {
            shown +=
                QStringLiteral("\n[%1 more character(s) not shown; Copy copies the whole line]")
                    .arg(paneLine.size() - 100000);
        }
        // Read back through a pane of its own, as a text document gives some characters back
        // changed (a no-break space as a blank).
        QPlainTextEdit expected;
        expected.setPlainText(shown);
        QCOMPARE(f.pane()->toPlainText(), expected.toPlainText());
        QCOMPARE(f.copyAction()->text(), QStringLiteral("Copy 1 line(s)"));
        f.copyAction()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), line);
    }
    // Painting every cell in view, and the line pane, comes back.
    QVERIFY(!f.window->grab().isNull());

    bool turned = false;
    QTimer::singleShot(0, f.window.get(), [&turned] { turned = true; });
    QTRY_VERIFY(turned);
    QVERIFY(f.window->close());
    QVERIFY(!f.window->isVisible());
}

// What a new user sees: a log with nothing remembered gets the columns of the format that
// ships for it.
void MainWindowTest::opensALogWithTheBuiltInFormatThatFits()
{
    QTemporaryDir dir;
    Config config(dir.filePath(QStringLiteral("config.json")));
    LogFormatStore store(dir.filePath(QStringLiteral("logformats")),
                         QStringLiteral(":/logformats"));
    MainWindow window(&config, &store);
    const QString path = dir.filePath(QStringLiteral("dpkg.log"));
    QVERIFY(TestSupport::writeFile(
        path,
        (FormatSamples::lines(QStringLiteral("dpkg")).join(QLatin1Char('\n')) + QLatin1Char('\n'))
            .toUtf8()));

    window.loadLog(path);
    // As at start-up with a -f name no format has: the guess does not silence the note.
    window.reportUnknownLogFormat(QStringLiteral("nope"));
    auto *view = window.findChild<LogView *>(QStringLiteral("logView"));
    QTRY_COMPARE(view->model()->columnCount(), 6);
    QStringList headers;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        headers.append(view->model()->headerData(column, Qt::Horizontal).toString());
    QCOMPARE(headers,
             TestSupport::words({"time", "action", "state", "package", "version", "new_version"}));
    QTRY_COMPARE(view->model()->index(1, 3).data().toString(), QStringLiteral("libsystemd0:amd64"));
    QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("logFormatComboBox"))->currentText(),
             QStringLiteral("dpkg (built in)"));
    // A guess, not the user's choice: nothing is remembered for the file.
    QVERIFY(config.logFormatForFile(path).isEmpty());
    auto *label = window.findChild<QLabel *>(QStringLiteral("formatProblemLabel"));
    QVERIFY(label->isVisibleTo(&window));
    QCOMPARE(label->text(), QStringLiteral("No log format named \"nope\""));
}

void MainWindowTest::firstSizeIsTwoThirdsOfTheScreen_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("window");
    QTest::newRow("full HD") << QRect(0, 0, 1920, 1080) << QRect(320, 180, 1280, 720);
    QTest::newRow("below a top panel") << QRect(0, 32, 2560, 1408) << QRect(426, 266, 1707, 939);
    QTest::newRow("a second screen") << QRect(1920, 0, 1920, 1200) << QRect(2240, 200, 1280, 800);
    QTest::newRow("small laptop: no lower than 600")
        << QRect(0, 0, 1366, 740) << QRect(227, 70, 911, 600);
    QTest::newRow("screen smaller than 800 x 600")
        << QRect(0, 0, 640, 480) << QRect(0, 0, 640, 480);
}

void MainWindowTest::firstSizeIsTwoThirdsOfTheScreen()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, window);
    QCOMPARE(MainWindow::defaultGeometry(screen), window);
}

void MainWindowTest::geometrySurvivesARestart()
{
    Fixture f;
    f.show();
    const QRect geometry(60, 40, 700, 520);
    f.window->setGeometry(geometry);
    auto *dock = f.window->findChild<QDockWidget *>(QStringLiteral("logFormatDockWidget"));
    f.window->addDockWidget(Qt::RightDockWidgetArea, dock);
    QTRY_COMPARE(f.window->geometry(), geometry);
    QVERIFY(f.window->close());
    f.window.reset();

    MainWindow next(&f.config, &f.store);
    QCOMPARE(next.geometry(), geometry);
    auto *nextDock = next.findChild<QDockWidget *>(QStringLiteral("logFormatDockWidget"));
    QCOMPARE(next.dockWidgetArea(nextDock), Qt::RightDockWidgetArea);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QCOMPARE(next.geometry(), geometry);
}

// Saved on a screen that is no longer there, the window opens on one that is.
void MainWindowTest::windowSavedOffScreenComesBack()
{
    Fixture f;
    f.show();
    f.window->move(5000, 4000);
    QTRY_COMPARE(f.window->pos(), QPoint(5000, 4000));
    QVERIFY(f.window->close());
    f.window.reset();

    MainWindow next(&f.config, &f.store);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    const QRect screen = next.screen()->availableGeometry();
    QVERIFY2(screen.contains(next.frameGeometry().topLeft()) &&
                 screen.intersected(next.frameGeometry()).width() >= next.width() / 2,
             qPrintable(QStringLiteral("%1,%2 on %3x%4")
                            .arg(next.x())
                            .arg(next.y())
                            .arg(screen.width())
                            .arg(screen.height())));
}

// A width the user gives a column is the column's width whenever the table shows that format,
// also after a restart; other columns, and other formats, are fitted to their lines.
void MainWindowTest::columnWidthsAreKeptPerFormat()
{
    Fixture f;
    QVERIFY(!f.store.addLogFormat(QStringLiteral("web")));
    QVERIFY(!f.store.addLogFormat(QStringLiteral("app")));
    LogFormat *web = f.store.byName(QStringLiteral("web"));
    LogFormat *app = f.store.byName(QStringLiteral("app"));
    web->setParserPattern(QStringLiteral("(?<time>\\S+) (?<level>\\S+) (?<message>.*)"));
    app->setParserPattern(QStringLiteral("(?<time>\\S+) (?<message>.*)"));
    const QString stamp = QStringLiteral("2026-12-16T09:00:01.123456+01:00");
    const QString path =
        f.writeLog(QStringLiteral("app.log"), {stamp + QStringLiteral(" INFO started")});
    f.window->setLogFormat(web);
    f.window->loadLog(path);
    // Wide enough for the stamp within half of the table.
    f.window->resize(1600, 600);
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 1);
    const int stampWidth = f.view()->fontMetrics().horizontalAdvance(stamp);
    QTRY_VERIFY(f.view()->columnWidth(0) > stampWidth);
    const int levelWidth = f.view()->columnWidth(1);

    // As the user drags a column's edge.
    for (int width : {200, 120, 77})
        f.view()->header()->resizeSection(0, width);
    QTRY_COMPARE(f.config.columnWidths(QStringLiteral("web")),
                 (QHash<QString, int>{{QStringLiteral("time"), 77}}));

    f.window->setLogFormat(app);
    QTRY_VERIFY(f.view()->columnWidth(0) > stampWidth);
    f.window->setLogFormat(web);
    QTRY_COMPARE(f.view()->columnWidth(0), 77);
    QCOMPARE(f.view()->columnWidth(1), levelWidth);

    // Saved as soon as the table turns to another format, not only once the drag has settled.
    f.view()->header()->resizeSection(1, 90);
    f.window->setLogFormat(app);
    QCOMPARE(f.config.columnWidths(QStringLiteral("web")).value(QStringLiteral("level")), 90);
    QVERIFY(f.config.columnWidths(QStringLiteral("app")).isEmpty());

    // And when the window closes.
    f.window->setLogFormat(web);
    QTRY_COMPARE(f.view()->columnWidth(1), 90);
    f.view()->header()->resizeSection(1, 95);
    QVERIFY(f.window->close());
    f.window.reset();
    QCOMPARE(f.config.columnWidths(QStringLiteral("web")).value(QStringLiteral("level")), 95);

    f.window = std::make_unique<MainWindow>(&f.config, &f.store);
    f.window->setLogFormat(web);
    f.window->loadLog(path);
    f.show();
    QTRY_COMPARE(f.view()->columnWidth(0), 77);
    QCOMPARE(f.view()->columnWidth(1), 95);
}

// A log written with ANSI escape sequences: the table, the pane, quick find and the filters see
// it without the sequences, in their colours; Copy gives the lines as they are.
void MainWindowTest::colouredLogIsShownWithoutItsSequences()
{
    Fixture f;
    QVERIFY(!f.store.addLogFormat(QStringLiteral("compose")));
    LogFormat *format = f.store.byName(QStringLiteral("compose"));
    format->setParserPattern(QStringLiteral("^(?<service>\\S+)\\s+\\| (?<message>.*)$"));
    f.window->setLogFormat(format);
    f.window->loadLog(f.writeLog(QStringLiteral("compose.log"), composeLines));
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 3);

    QCOMPARE(cell(f, 0, 0), QStringLiteral("web-1"));
    QCOMPARE(cell(f, 0, 1), QStringLiteral("GET /health 200"));
    QCOMPARE(cell(f, 1, 1), QStringLiteral("ERROR: relation \"users\" missing"));
    QCOMPARE(cell(f, 2, 1), QStringLiteral("done in 5s"));
    // Each service in its colour; a message that starts in the default colour has none.
    QVERIFY(textColor(f, 0, 0).isValid());
    QVERIFY(textColor(f, 1, 0).isValid());
    QVERIFY(textColor(f, 0, 0) != textColor(f, 1, 0));
    QCOMPARE(textColor(f, 2, 0), textColor(f, 0, 0));
    QVERIFY(!textColor(f, 0, 1).isValid());
    QVERIFY(textColor(f, 1, 1).isValid());

    // The pane shows the line as the table does.
    f.clickRow(1);
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("db-1   | ERROR: relation \"users\" missing"));
    f.clickRow(2);
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("web-1  | done in 5s"));
}

void MainWindowTest::quickFindAndCopyOnAColouredLog()
{
    Fixture f;
    f.window->loadLog(f.writeLog(QStringLiteral("compose.log"), composeLines));
    f.showActive();
    QTRY_COMPARE(f.view()->model()->rowCount(), 3);
    QCOMPARE(cell(f, 1, 0), QStringLiteral("db-1   | ERROR: relation \"users\" missing"));
    f.clickRow(0);

    // Found across the colour changes, where the file has sequences in between.
    QWindow *window = f.window->windowHandle();
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    auto *field = f.window->findChild<QLineEdit *>(QStringLiteral("findField"));
    QVERIFY(field && field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("| ERROR:"));
    // The field's clear button fades in; its animation deletes itself only once it has run, so
    // the test waits for that rather than end with it running.
    const QList<QToolButton *> buttons = field->findChildren<QToolButton *>();
    for (const QToolButton *button : buttons) {
        if (button->property("opacity").isValid()) {
            QTRY_COMPARE(button->property("opacity").toReal(), 1.0);
        }
    }
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(f.pane()->toPlainText(),
                 QStringLiteral("db-1   | ERROR: relation \"users\" missing"));

    // Copy gives the line as the file holds it, sequences and all.
    QGuiApplication::clipboard()->clear();
    f.copyAction()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), composeLines.at(1));
}

QTEST_MAIN(MainWindowTest)
#include "mainwindowtest.moc"
