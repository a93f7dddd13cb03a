// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mainwindow.h"

#include "colour/itemdelegate.h"
#include "core/filterproxymodel.h"
#include "core/linemarks.h"
#include "core/logmodel.h"
#include "core/maincontroller.h"
#include "core/searcher.h"
#include "core/shownlinessaver.h"
#include "formatpanel/logformatwidget.h"
#include "formats/logformat.h"
#include "gui/aboutdialog.h"
#include "gui/columnlayoutkeeper.h"
#include "gui/findbar.h"
#include "gui/gotolinedialog.h"
#include "gui/logview.h"
#include "gui/mainmenubar.h"
#include "gui/placekeeper.h"
#include "gui/statusbarreporter.h"
#include "gui/thinplaintextedit.h"
#include "scan/findpredicate.h"
#include "scan/lineparser.h"
#include "settings/config.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QProgressDialog>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

namespace
{
// The line pane lays out (wraps) its whole text at once, which for a line of megabytes holds the
// GUI thread for minutes. Of a longer line only the start is shown, with a note; Copy still
// copies the whole line.
constexpr int longestPaneText = 100000;

// A line of the log without its newline, which lines of standard input keep.
QStringRef withoutNewline(QStringRef line)
{
    if (line.endsWith(QLatin1Char('\n'))) {
        line.chop(1);
    }
    return line;
}

// Whether the usual characters of a log all take the same width in font, which is what keeps
// its columns aligned. QFontInfo::fixedPitch() is no answer: the font configuration calls a font
// with a few double-width characters, such as Noto Sans Mono, proportional.
bool hasEqualAdvances(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('0'));
    for (const char c : {'i', 'W', 'm', '.', ' '}) {
        if (!qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(c)), width)) {
            return false;
        }
    }
    return true;
}
} // namespace

MainWindow::MainWindow(Config *config, LogFormatStore *logFormatStore, QWidget *parent)
    : QMainWindow(parent)
    , m_controller(std::make_unique<MainController>(config, logFormatStore))
    , m_ui(std::make_unique<Ui::MainWindow>())
    , m_logFormatWidget(std::make_unique<LogFormatWidget>(m_controller.get()))
    , m_recentLogsMenu(new QMenu(this))
{
    m_ui->setupUi(this);
    m_placeKeeper =
        std::make_unique<PlaceKeeper>(m_ui->logView, [this] { return m_controller->currentRow(); });
    connect(m_placeKeeper.get(), &PlaceKeeper::currentLineChosen, m_controller.get(),
            &MainController::setCurrentRow);
    connect(m_placeKeeper.get(), &PlaceKeeper::currentLineShownAgain, this, &MainWindow::showLine);
    m_columnLayoutKeeper =
        std::make_unique<ColumnLayoutKeeper>(m_ui->logView, m_controller->config(),
                                             [this] { return m_controller->logFormat()->name(); });
    m_statusBarReporter = std::make_unique<StatusBarReporter>(m_ui->statusbar, m_controller.get());

    m_ui->openAction->setMenu(m_recentLogsMenu);
    connect(m_ui->openAction, &QAction::triggered, this, &MainWindow::showOpenLogDialog);
    connect(m_recentLogsMenu, &QMenu::aboutToShow, this, &MainWindow::fillRecentLogsMenu);
    connect(m_ui->openWithRotatedAction, &QAction::triggered, this,
            &MainWindow::showOpenWithRotatedDialog);
    connect(m_ui->autoScrollAction, &QAction::toggled, m_placeKeeper.get(),
            &PlaceKeeper::setFollowing);
    connect(m_ui->aboutAction, &QAction::triggered, this, &MainWindow::showAboutDialog);
    for (QAction *action : {m_ui->openAction, m_ui->autoScrollAction}) {
        action->setToolTip(QStringLiteral("%1 (%2)").arg(
            action->toolTip(), action->shortcut().toString(QKeySequence::NativeText)));
    }
    connect(m_ui->copyAction, &QAction::triggered, this, &MainWindow::copySelectedLines);

    // The panel takes the place of the placeholder of the dock.
    m_ui->logFormatDockWidget->setWidget(m_logFormatWidget.get());
    delete m_ui->dockWidgetContents;
    m_ui->dockWidgetContents = nullptr;
    m_ui->logFormatDockWidget->setWindowTitle(m_logFormatWidget->windowTitle());
    // Find works wherever the focus is in the window, also with the panel hidden.
    addAction(m_logFormatWidget->findNextAction());
    QAction *panelSwitch = m_ui->logFormatDockWidget->toggleViewAction();
    panelSwitch->setIcon(m_logFormatWidget->windowIcon());
    m_ui->toolBar->addAction(panelSwitch);
    // Logs, the output of ps and ls -l and tab-separated logs keep their alignment only in a
    // fixed-width font, so it is on unless the user switched it off.
    m_ui->fixedWidthFontAction->setChecked(m_controller->config()->fixedWidthFont());
    connect(m_ui->fixedWidthFontAction, &QAction::toggled, this, [this](bool checked) {
        m_controller->config()->setFixedWidthFont(checked);
        applyFont();
    });
    m_ui->toolBar->addAction(m_ui->fixedWidthFontAction);
    applyFont();
    auto *spacer = new QWidget(m_ui->toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_ui->toolBar->addWidget(spacer);
    m_ui->toolBar->addAction(m_ui->aboutAction);
    auto *menus = new MainMenuBar(*m_ui, panelSwitch, m_logFormatWidget->findNextAction(), this);
    setMenuBar(menus);
    QMenu *recentSubmenu = menus->recentLogsMenu();
    connect(recentSubmenu, &QMenu::aboutToShow, this, [this, recentSubmenu] {
        recentSubmenu->clear();
        addRecentLogs(recentSubmenu);
        if (recentSubmenu->isEmpty()) {
            recentSubmenu->addAction(tr("No recent files"))->setEnabled(false);
        }
    });
    connect(m_ui->quitAction, &QAction::triggered, this, &QWidget::close);

    connect(m_controller.get(), &MainController::currentRowChanged, this,
            &MainWindow::onCurrentRowChanged);
    connect(m_controller->searcher(), &Searcher::progressChanged, this, [this] {
        m_ui->stopSearchAction->setEnabled(m_controller->searcher()->isSearching());
    });
    // Escape stops a search wherever the focus is in the window; while none runs (the action is
    // disabled), the key goes where it would go without.
    connect(m_ui->stopSearchAction, &QAction::triggered, m_controller.get(),
            &MainController::stopSearch);
    addAction(m_ui->stopSearchAction);

    // The quick find: Ctrl+Shift+F anywhere in the window, "/" in the table; F3 and Shift+F3
    // find on from anywhere.
    connect(m_ui->quickFindAction, &QAction::triggered, m_ui->findBar, &FindBar::open);
    auto *slash = new QShortcut(QKeySequence(Qt::Key_Slash), m_ui->logView, nullptr, nullptr,
                                Qt::WidgetShortcut);
    connect(slash, &QShortcut::activated, m_ui->findBar, &FindBar::open);
    connect(m_ui->findNextLineAction, &QAction::triggered, this, [this] { find(true); });
    connect(m_ui->findPreviousLineAction, &QAction::triggered, this, [this] { find(false); });
    addActions({m_ui->quickFindAction, m_ui->findNextLineAction, m_ui->findPreviousLineAction});
    connect(m_ui->findBar, &FindBar::findRequested, this, &MainWindow::find);
    connect(m_ui->findBar, &FindBar::patternChanged, this, &MainWindow::markFound);
    connect(m_ui->findBar, &FindBar::visibilityChanged, this, &MainWindow::markFound);
    connect(m_controller->searcher(), &Searcher::finished, this, &MainWindow::showFindResult);

    setUpLineActions();
    m_ui->logView->setItemDelegate(new ItemDelegate(m_ui->logView));

    if (auto *openButton =
            qobject_cast<QToolButton *>(m_ui->toolBar->widgetForAction(m_ui->openAction))) {
        openButton->setPopupMode(QToolButton::MenuButtonPopup);
    }

    // The widths set for a format are saved as soon as the table turns to another one.
    connect(m_controller.get(), &MainController::logFormatChanged, m_columnLayoutKeeper.get(),
            &ColumnLayoutKeeper::saveWidths);

    restoreWindowGeometry();
}

MainWindow::~MainWindow()
{
    // Nothing of the models that the controller takes down reaches the window any more.
    for (const QMetaObject::Connection &connection : m_modelConnections) {
        disconnect(connection);
    }
    disconnect(m_controller->searcher(), nullptr, this, nullptr);
    // The base class's destructor hides the child widgets: the find bar says so, and this window
    // is no longer there to hear it.
    disconnect(m_ui->findBar, nullptr, this, nullptr);
    // The panel works on the controller, so it goes first, explicitly.
    m_logFormatWidget.reset();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_columnLayoutKeeper->saveWidths();
    m_controller->config()->setMainWindowGeometry(saveGeometry(), saveState());
    QMainWindow::closeEvent(event);
}

QRect MainWindow::defaultGeometry(const QRect &availableGeometry)
{
    QRect window(QPoint(), (availableGeometry.size() * 2 / 3)
                               .expandedTo(QSize(800, 600))
                               .boundedTo(availableGeometry.size()));
    window.moveCenter(availableGeometry.center());
    return window;
}

QFont MainWindow::fixedWidthFont(const QFont &desktopFont)
{
    if (hasEqualAdvances(desktopFont)) {
        return desktopFont;
    }
    // A platform without a theme (offscreen, some minimal desktops) names no fixed-width font:
    // the font configuration's is asked for by its generic name.
    QFont font = desktopFont;
    font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// As the window was closed last time, else as it opens the first time. A geometry saved on a
// screen that is gone (a monitor removed) is brought onto one that is there by restoreGeometry()
// itself.
void MainWindow::restoreWindowGeometry()
{
    const Config *config = m_controller->config();
    const bool restored = restoreGeometry(config->mainWindowGeometry());
    restoreState(config->mainWindowState());
    if (!restored) {
        setGeometry(defaultGeometry(screen()->availableGeometry()));
    }
}

void MainWindow::loadLog(const QString &path)
{
    openLog(path, false);
}

void MainWindow::loadLogWithRotated(const QString &path)
{
    openLog(path, true);
}

void MainWindow::openLog(const QString &path, bool withRotated)
{
    for (const QMetaObject::Connection &connection : m_modelConnections) {
        disconnect(connection);
    }
    m_modelConnections.clear();
    m_placeKeeper->forget();
    m_columnLayoutKeeper->forget();
    m_statusBarReporter->forgetLog();

    if (withRotated) {
        m_controller->loadLogWithRotated(path);
    } else {
        m_controller->loadLog(path);
    }
    m_statusBarReporter->followLog();
    QString shownPath = m_controller->isStdin() ? QStringLiteral("<stdin>") : path;
    if (m_controller->isRotatedSet()) {
        shownPath = tr("%1 (+%2 rotated)").arg(path).arg(m_controller->rotatedFileCount());
    }
    setWindowTitle(QStringLiteral("%1 - Tarnview").arg(shownPath));

    FilterProxyModel *proxy = m_controller->filterProxyModel();
    m_modelConnections = {
        // The unfinished last line grew: the pane shows it as it is now.
        connect(m_controller->logModel(), &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    const std::optional<int> current = m_controller->currentRow();
                    if (current && *current >= topLeft.row() && *current <= bottomRight.row()) {
                        showLine(*current);
                    }
                }),
    };
    m_ui->showOnlyMarkedAction->setChecked(false);
    m_placeKeeper->setModel(proxy);
    m_columnLayoutKeeper->setModel(proxy);
    // A reset drops the selection without a word.
    m_modelConnections.push_back(
        connect(proxy, &QAbstractItemModel::modelReset, this, &MainWindow::updateCopyAction));
    m_modelConnections.push_back(connect(m_ui->logView->selectionModel(),
                                         &QItemSelectionModel::selectionChanged, this,
                                         &MainWindow::updateCopyAction));
    updateCopyAction();
}

void MainWindow::reportUnknownLogFormat(const QString &name)
{
    m_statusBarReporter->reportUnknownLogFormat(name);
}

void MainWindow::setLogFormat(LogFormat *logFormat)
{
    m_controller->setLogFormat(logFormat);
}

void MainWindow::updateCopyAction()
{
    const int count = m_ui->logView->selectedRowCount();
    m_ui->copyAction->setEnabled(count > 0);
    m_ui->copyAction->setText(tr("Copy %n line(s)", nullptr, count));
}

void MainWindow::onCurrentRowChanged(std::optional<int> currentRow)
{
    if (!currentRow) {
        m_ui->logLineView->clear();
        return;
    }
    // Move the view only when the row is not already current there (a search hit): doing so
    // while the user's own click or key press is changing the selection would collapse a Shift
    // or Ctrl range to this one row. A line that the filters hide has no row in the view; the
    // table then stays as it is while the pane shows the line.
    if (const FilterProxyModel *proxy = m_controller->filterProxyModel()) {
        const QModelIndex logIndex = proxy->sourceModel()->index(*currentRow, 0);
        const QModelIndex viewIndex = proxy->mapFromSource(logIndex);
        if (viewIndex.isValid() && m_ui->logView->currentIndex().row() != viewIndex.row()) {
            m_ui->logView->selectOnly(viewIndex);
        }
    }
    showLine(*currentRow);
}

// Shows a line of the log in the pane, with each backslash-n written as a line break and its
// control characters made visible as the table shows them.
void MainWindow::showLine(int row)
{
    const QStringRef line = withoutNewline(m_controller->lineAt(RecordRow(row)));
    int shown = line.size();
    if (shown > longestPaneText) {
        // Never between the two halves of a surrogate pair.
        shown =
            line.at(longestPaneText - 1).isHighSurrogate() ? longestPaneText - 1 : longestPaneText;
    }
    QString text = LineParser::visibleText(line.left(shown));
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    if (shown < line.size()) {
        text +=
            QLatin1Char('\n') + tr("[%n more character(s) not shown; Copy copies the whole line]",
                                   nullptr, line.size() - shown);
    }
    m_ui->logLineView->setPlainText(text);
}

void MainWindow::find(bool forward)
{
    if (m_ui->findBar->text().isEmpty()) {
        m_ui->findBar->open();
        return;
    }
    const QRegularExpression expression =
        FindPredicate::expression(m_ui->findBar->text(), m_ui->findBar->isRegularExpression(),
                                  m_ui->findBar->isCaseSensitive());
    if (!expression.isValid()) {
        m_ui->findBar->setNote(tr("Invalid regular expression: %1 at position %2")
                                   .arg(expression.errorString())
                                   .arg(expression.patternErrorOffset()));
        return;
    }
    m_ui->findBar->setNote(QString());
    m_controller->startFind(m_ui->findBar->text(), m_ui->findBar->isRegularExpression(),
                            m_ui->findBar->isCaseSensitive(),
                            forward ? SearchDirection::Down : SearchDirection::Up);
}

// The matches of the find bar's text are marked in the table's cells while the bar is open.
void MainWindow::markFound()
{
    auto *delegate = qobject_cast<ItemDelegate *>(m_ui->logView->itemDelegate());
    if (!delegate) {
        return;
    }
    const bool marking = m_ui->findBar->isVisible() && !m_ui->findBar->text().isEmpty();
    delegate->setFindExpression(
        marking
            ? FindPredicate::expression(m_ui->findBar->text(), m_ui->findBar->isRegularExpression(),
                                        m_ui->findBar->isCaseSensitive())
            : QRegularExpression());
    m_ui->logView->viewport()->update();
}

void MainWindow::showFindResult(const SearchResponse &response)
{
    if (!m_controller->isLastSearchAFind()) {
        return;
    }
    switch (response.status) {
    case SearchResponse::NoMatch:
        m_ui->findBar->setNote(m_controller->searchMatchedOnlyHiddenLines()
                                   ? tr("Only lines hidden by the filters match")
                                   : tr("No match found"));
        break;
    case SearchResponse::Match:
        m_ui->findBar->setNote(QString());
        break;
    case SearchResponse::HitTop:
        m_ui->findBar->setNote(tr("Hit top, continuing at bottom"));
        break;
    case SearchResponse::HitBottom:
        m_ui->findBar->setNote(tr("Hit bottom, continuing at top"));
        break;
    }
}

void MainWindow::applyFont()
{
    const QFont font = m_ui->fixedWidthFontAction->isChecked()
                           ? fixedWidthFont(QFontDatabase::systemFont(QFontDatabase::FixedFont))
                           : QFont();
    m_ui->logView->setFont(font);
    m_ui->logLineView->setFont(font);
    m_columnLayoutKeeper->fitWidthsAgain();
}

void MainWindow::copySelectedLines()
{
    const QModelIndexList rows = m_ui->logView->selectionModel()->selectedRows(0);
    if (rows.isEmpty()) {
        return;
    }
    const FilterProxyModel *proxy = m_controller->filterProxyModel();
    QStringList lines;
    lines.reserve(rows.size());
    for (const QModelIndex &row : rows) {
        // As the log holds it: Copy gives each line, with one newline of its own between lines.
        lines.append(m_controller->lineAsLoggedAt(RecordRow(proxy->mapToSource(row).row())));
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void MainWindow::fillRecentLogsMenu()
{
    m_recentLogsMenu->clear();
    addRecentLogs(m_recentLogsMenu);
    // After the recent files, which keep their places.
    m_recentLogsMenu->addSeparator();
    m_recentLogsMenu->addAction(m_ui->openWithRotatedAction);
    m_recentLogsMenu->addAction(m_ui->saveShownLinesAction);
}

// An entry per recent log, most recent first, that opens it again.
void MainWindow::addRecentLogs(QMenu *menu)
{
    const QStringList paths = m_controller->config()->recentLogFiles();
    const QStringList sets = m_controller->config()->recentRotatedSets();
    for (const QString &path : paths) {
        // A single "&" in an action's text marks a mnemonic; the path is shown as it is.
        QString text = QString(path).replace(QLatin1Char('&'), QLatin1String("&&"));
        // A set is opened again as a set, with the rotated files there are now.
        const bool set = sets.contains(path);
        if (set) {
            text = tr("%1 (with rotated files)").arg(text);
        }
        QAction *action = menu->addAction(text);
        connect(action, &QAction::triggered, this, [this, path, set] { openLog(path, set); });
    }
}

void MainWindow::showOpenLogDialog()
{
    QFileDialog dialog(this, QString(), QString(), QString());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("Log files (*.log *.log.* *.txt)"),
                           tr("Compressed logs (*.gz *.bz2 *.xz *.zst)"), tr("All files (*)")});
    dialog.setWindowTitle(tr("Open log file"));
    if (!m_controller->logPath().isEmpty()) {
        dialog.setDirectory(QFileInfo(m_controller->logPath()).absolutePath());
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        loadLog(dialog.selectedFiles().constFirst());
    }
}

void MainWindow::showOpenWithRotatedDialog()
{
    QFileDialog dialog(this, QString(), QString(), QString());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("Log files (*.log *.log.* *.txt)"), tr("All files (*)")});
    dialog.setWindowTitle(tr("Open log file with its rotated files"));
    dialog.setDirectory(m_controller->logPath().isEmpty() || m_controller->isStdin()
                            ? QStringLiteral("/var/log")
                            : QFileInfo(m_controller->logPath()).absolutePath());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        loadLogWithRotated(dialog.selectedFiles().constFirst());
    }
}

void MainWindow::showAboutDialog()
{
    AboutDialog dialog(this);
    dialog.exec();
}

// The actions on lines in the table's context menu, after Copy; their shortcuts work wherever
// the focus is in the window, as the table's Copy does.
void MainWindow::setUpLineActions()
{
    const auto separator = [this] {
        auto *action = new QAction(this);
        action->setSeparator(true);
        return action;
    };
    m_ui->logView->addActions({m_ui->copyAction, separator(), m_ui->toggleMarkAction,
                               m_ui->nextMarkAction, m_ui->previousMarkAction,
                               m_ui->showOnlyMarkedAction, separator(), m_ui->goToLineAction,
                               m_ui->saveShownLinesAction});
    connect(m_ui->toggleMarkAction, &QAction::triggered, this, &MainWindow::toggleMarks);
    connect(m_ui->nextMarkAction, &QAction::triggered, this, [this] { goToMark(true); });
    connect(m_ui->previousMarkAction, &QAction::triggered, this, [this] { goToMark(false); });
    connect(m_ui->showOnlyMarkedAction, &QAction::toggled, this, [this](bool only) {
        if (FilterProxyModel *proxy = m_controller->filterProxyModel()) {
            proxy->setShowOnlyMarked(only);
        }
    });
    connect(m_ui->goToLineAction, &QAction::triggered, this, &MainWindow::showGoToLineDialog);
    connect(m_ui->saveShownLinesAction, &QAction::triggered, this,
            &MainWindow::showSaveShownLinesDialog);
}

// Marks the selected lines, or unmarks them when all of them are marked.
void MainWindow::toggleMarks()
{
    const FilterProxyModel *proxy = m_controller->filterProxyModel();
    LineMarks *marks = m_controller->lineMarks();
    if (!proxy || !marks) {
        return;
    }
    std::vector<int> rows;
    const QItemSelection selection = m_ui->logView->selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const int line = proxy->mapToSource(proxy->index(row, 0)).row();
            if (line >= 0) {
                rows.push_back(line);
            }
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    marks->toggle(rows);
}

// The next or previous marked line after the current one, from the first or the last one when
// there is none, and round again past either end.
void MainWindow::goToMark(bool forward)
{
    const LineMarks *marks = m_controller->lineMarks();
    if (!marks || marks->isEmpty()) {
        m_ui->statusbar->showMessage(tr("No line is marked"), 3000);
        return;
    }
    const std::optional<int> current = m_controller->currentRow();
    const std::optional<int> mark =
        forward ? marks->next(current.value_or(-1))
                : marks->previous(current.value_or(std::numeric_limits<int>::max()));
    goToLogRow(RecordRow(*mark));
}

bool MainWindow::goToLogRow(RecordRow record)
{
    const int row = record.value();
    const FilterProxyModel *proxy = m_controller->filterProxyModel();
    if (!proxy || proxy->rowCount() == 0) {
        m_ui->statusbar->showMessage(tr("No line is shown"), 3000);
        return false;
    }
    // The shown line at or after it, or the one before when that is nearer.
    int viewRow = proxy->rowAtOrAfter(record).value();
    if (viewRow >= proxy->rowCount()) {
        viewRow = proxy->rowCount() - 1;
    } else if (viewRow > 0) {
        const int after = proxy->mapToSource(proxy->index(viewRow, 0)).row();
        const int before = proxy->mapToSource(proxy->index(viewRow - 1, 0)).row();
        if (row - before < after - row) {
            --viewRow;
        }
    }
    const QModelIndex index = proxy->index(viewRow, 0);
    m_ui->logView->selectOnly(index);
    m_ui->logView->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

bool MainWindow::goToLine(LineNumber line)
{
    const LogModel *logModel = m_controller->logModel();
    if (!logModel || logModel->rowCount() == 0) {
        m_ui->statusbar->showMessage(tr("No line is shown"), 3000);
        return false;
    }
    return goToLogRow(RecordRow(std::clamp(line.value(), 1, logModel->rowCount()) - 1));
}

void MainWindow::showGoToLineDialog()
{
    const LogModel *logModel = m_controller->logModel();
    const int lines = logModel ? logModel->rowCount() : 0;
    if (lines == 0) {
        m_ui->statusbar->showMessage(tr("No line is shown"), 3000);
        return;
    }
    GoToLineDialog dialog(lines, LineNumber(m_controller->currentRow().value_or(0) + 1), this);
    if (dialog.exec() == QDialog::Accepted && dialog.line()) {
        goToLine(*dialog.line());
    }
}

void MainWindow::showSaveShownLinesDialog()
{
    if (!m_controller->filterProxyModel() || m_saver) {
        return;
    }
    QString directory;
    if (!m_controller->isStdin() && !m_controller->logPath().isEmpty()) {
        directory = QFileInfo(m_controller->logPath()).absolutePath();
    }
    const QString path = QFileDialog::getSaveFileName(this, tr("Save shown lines as"), directory);
    if (!path.isEmpty()) {
        saveShownLines(path);
    }
}

void MainWindow::saveShownLines(const QString &path)
{
    const FilterProxyModel *proxy = m_controller->filterProxyModel();
    if (!proxy || m_saver) {
        return;
    }
    m_saver = std::make_unique<ShownLinesSaver>();
    ShownLines lines = proxy->shownLines();
    // Lines the filters have not come to yet are decided while saving.
    const QString label = lines.predicate
                              ? tr("Saving the shown lines…")
                              : tr("Saving %Ln line(s)…", nullptr, lines.decided.count());
    m_saveProgress = new QProgressDialog(label, tr("Cancel"), 0, 1000, this);
    m_saveProgress->setObjectName(QStringLiteral("saveProgressDialog"));
    m_saveProgress->setWindowTitle(tr("Save shown lines"));
    m_saveProgress->setWindowModality(Qt::WindowModal);
    m_saveProgress->setAutoClose(false);
    m_saveProgress->setAutoReset(false);
    m_saveProgress->setMinimumDuration(500);
    connect(m_saveProgress, &QProgressDialog::canceled, m_saver.get(), &ShownLinesSaver::cancel);
    connect(m_saver.get(), &ShownLinesSaver::progressChanged, m_saveProgress,
            [this](qint64 done, qint64 all) {
                m_saveProgress->setValue(all > 0 ? int(done * 1000 / all) : 1000);
            });
    connect(m_saver.get(), &ShownLinesSaver::finished, this,
            [this, path](ShownLinesSaver::Outcome outcome, const QString &error) {
                const int saved = int(m_saver->savedLines());
                m_saveProgress->deleteLater();
                m_saveProgress = nullptr;
                // Not from within its own signal.
                QTimer::singleShot(0, this, [this] { m_saver.reset(); });
                switch (outcome) {
                case ShownLinesSaver::Outcome::Saved:
                    m_ui->statusbar->showMessage(
                        tr("Saved %Ln line(s) to %1", nullptr, saved).arg(path));
                    break;
                case ShownLinesSaver::Outcome::Cancelled:
                    m_ui->statusbar->showMessage(
                        tr("Saving cancelled; %1 was not written").arg(path));
                    break;
                case ShownLinesSaver::Outcome::Failed:
                    m_ui->statusbar->showMessage(
                        tr("Could not save the shown lines to %1: %2").arg(path, error));
                    break;
                }
            });
    m_saver->start(proxy->logModel()->recordReader(), std::move(lines), path);
}
