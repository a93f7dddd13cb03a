// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mainwindow.h"

#include "core/filterproxymodel.h"
#include "scan/findpredicate.h"
#include "colour/itemdelegate.h"
#include "core/linemarks.h"
#include "scan/lineparser.h"
#include "core/logmodel.h"
#include "core/maincontroller.h"
#include "core/searcher.h"
#include "core/shownlinessaver.h"
#include "formatpanel/logformatwidget.h"
#include "formats/logformat.h"
#include "gui/aboutdialog.h"
#include "gui/findbar.h"
#include "gui/gotolinedialog.h"
#include "gui/logview.h"
#include "gui/mainmenubar.h"
#include "gui/notelabel.h"
#include "gui/thinplaintextedit.h"
#include "lines/lineprovider.h"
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
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QScopedValueRollback>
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
    , m_saveWidthsTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    m_searchNoteLabel = addStatusNote(QStringLiteral("searchNoteLabel"));
    m_openProblemLabel = addStatusNote(QStringLiteral("openProblemLabel"));
    m_formatProblemLabel = addStatusNote(QStringLiteral("formatProblemLabel"));
    m_readProgress = addStatusLabel(QStringLiteral("readProgressLabel"));
    m_scanProgress = addStatusLabel(QStringLiteral("scanProgressLabel"));
    m_lineCount = addStatusLabel(QStringLiteral("lineCountLabel"));

    m_ui->openAction->setMenu(m_recentLogsMenu);
    connect(m_ui->openAction, &QAction::triggered, this, &MainWindow::showOpenLogDialog);
    connect(m_recentLogsMenu, &QMenu::aboutToShow, this, &MainWindow::fillRecentLogsMenu);
    connect(m_ui->openWithRotatedAction, &QAction::triggered, this,
            &MainWindow::showOpenWithRotatedDialog);
    connect(m_ui->autoScrollAction, &QAction::toggled, this, [this](bool checked) {
        if (checked) {
            m_ui->treeView->scrollToBottom();
        }
    });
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
    connect(m_controller.get(), &MainController::readProgressChanged, this,
            &MainWindow::showReadProgress);
    connect(m_controller->searcher(), &Searcher::finished, this,
            [this](const SearchResponse &response) {
                if (response.status == SearchResponse::NoMatch &&
                    m_controller->searchMatchedOnlyHiddenLines()) {
                    m_searchNoteLabel->setNote(tr("Only lines hidden by the filters match"));
                    m_searchNoteLabel->show();
                }
            });
    connect(m_controller->searcher(), &Searcher::progressChanged, this,
            [this](qint64 done, qint64 total) {
                if (done == 0 && total > 0) {
                    // Another search started.
                    m_searchNoteLabel->hide();
                }
                m_searchProgress = {done, total};
                m_ui->stopSearchAction->setEnabled(m_controller->searcher()->isSearching());
                showScanProgress();
            });
    // Escape stops a search wherever the focus is in the window; while none runs (the action is
    // disabled), the key goes where it would go without.
    connect(m_ui->stopSearchAction, &QAction::triggered, m_controller.get(),
            &MainController::stopSearch);
    addAction(m_ui->stopSearchAction);

    // Why an opened path shows nothing or stopped growing, and what is wrong with the format:
    // what would otherwise only reach the log. Never a dialog: the notes stay until their
    // condition ends or the user acts.
    connect(m_controller.get(), &MainController::lineSourceProblemChanged, this,
            &MainWindow::showSourceProblem);
    connect(m_controller.get(), &MainController::logFormatChanged, this,
            &MainWindow::onLogFormatChanged);
    connect(m_controller.get(), &MainController::logFormatChosen, this, [this] {
        m_unknownFormatName.clear();
        showFormatProblem();
    });
    onLogFormatChanged();

    // The quick find: Ctrl+Shift+F anywhere in the window, "/" in the table; F3 and Shift+F3
    // find on from anywhere.
    connect(m_ui->quickFindAction, &QAction::triggered, m_ui->findBar, &FindBar::open);
    auto *slash = new QShortcut(QKeySequence(Qt::Key_Slash), m_ui->treeView, nullptr, nullptr,
                                Qt::WidgetShortcut);
    connect(slash, &QShortcut::activated, m_ui->findBar, &FindBar::open);
    connect(m_ui->findNextLineAction, &QAction::triggered, this, [this] { find(true); });
    connect(m_ui->findPreviousLineAction, &QAction::triggered, this, [this] { find(false); });
    addActions({m_ui->quickFindAction, m_ui->findNextLineAction, m_ui->findPreviousLineAction});
    connect(m_ui->findBar, &FindBar::findRequested, this, &MainWindow::find);
    connect(m_ui->findBar, &FindBar::patternChanged, this, &MainWindow::markFound);
    connect(m_ui->findBar, &FindBar::visibilityChanged, this, &MainWindow::markFound);
    connect(m_controller->searcher(), &Searcher::finished, this, &MainWindow::showFindResult);
    // Damaged compressed data: the lines before the damage are shown, and this says so.
    connect(m_controller.get(), &MainController::logWarning, this, [this](const QString &message) {
        m_openProblemLabel->setNote(message);
        m_openProblemLabel->show();
    });

    setUpLineActions();
    QHeaderView *header = m_ui->treeView->header();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, &MainWindow::showColumnsMenu);
    connect(header, &QHeaderView::sectionMoved, this, &MainWindow::saveColumnLayout);
    connect(header, &QHeaderView::sectionCountChanged, this, [this] { m_columnLayoutLost = true; });
    m_ui->treeView->setItemDelegate(new ItemDelegate(m_ui->treeView));

    if (auto *openButton =
            qobject_cast<QToolButton *>(m_ui->toolBar->widgetForAction(m_ui->openAction))) {
        openButton->setPopupMode(QToolButton::MenuButtonPopup);
    }

    // A drag resizes a column many times a second; its widths are saved once it has settled.
    m_saveWidthsTimer->setSingleShot(true);
    m_saveWidthsTimer->setInterval(1000);
    connect(m_saveWidthsTimer, &QTimer::timeout, this, &MainWindow::saveColumnWidths);
    connect(m_ui->treeView->header(), &QHeaderView::sectionResized, this,
            &MainWindow::onSectionResized);
    // The widths set for a format are saved as soon as the table turns to another one.
    connect(m_controller.get(), &MainController::logFormatChanged, this,
            &MainWindow::saveColumnWidths);

    restoreWindowGeometry();
}

// A label at the right of the status bar, hidden until there is something to say.
QLabel *MainWindow::addStatusLabel(const QString &name)
{
    auto *label = new QLabel(m_ui->statusbar);
    label->setObjectName(name);
    label->hide();
    m_ui->statusbar->addPermanentWidget(label);
    return label;
}

// A note in the status bar, hidden until there is something to say, in the room left of the
// labels at the right.
NoteLabel *MainWindow::addStatusNote(const QString &name)
{
    auto *note = new NoteLabel(m_ui->statusbar);
    note->setObjectName(name);
    note->hide();
    m_ui->statusbar->addWidget(note, 1);
    return note;
}

MainWindow::~MainWindow()
{
    // Nothing of the models that the controller takes down reaches the window any more.
    for (const QMetaObject::Connection &connection : m_modelConnections) {
        disconnect(connection);
    }
    disconnect(m_controller->searcher(), nullptr, this, nullptr);
    // The base class's destructor hides the child widgets: the find bar says so, the table's
    // header lays out its sections (a resize still pending), and this window is no longer there
    // to hear either.
    disconnect(m_ui->findBar, nullptr, this, nullptr);
    disconnect(m_ui->treeView->header(), nullptr, this, nullptr);
    // The panel works on the controller, so it goes first, explicitly.
    m_logFormatWidget.reset();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    saveColumnWidths();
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
    m_fittedHeaders.clear();
    m_keptSelection.clear();
    m_restoring = false;
    m_filterProgress = {0, 0};
    saveColumnWidths();
    m_fittedFormatName.clear();

    m_unknownFormatName.clear();
    m_searchNoteLabel->hide();
    if (withRotated) {
        m_controller->loadLogWithRotated(path);
    } else {
        m_controller->loadLog(path);
    }
    showSourceProblem();
    showFormatProblem();
    QString shownPath = m_controller->isStdin() ? QStringLiteral("<stdin>") : path;
    if (m_controller->isRotatedSet()) {
        shownPath = tr("%1 (+%2 rotated)").arg(path).arg(m_controller->rotatedFileCount());
    }
    setWindowTitle(QStringLiteral("%1 - Tarnview").arg(shownPath));

    FilterProxyModel *proxy = m_controller->filterProxyModel();
    m_modelConnections = {
        connect(proxy, &QAbstractItemModel::rowsInserted, this, &MainWindow::onRowsInserted),
        connect(proxy, &QAbstractItemModel::modelAboutToBeReset, this,
                &MainWindow::onModelAboutToBeReset),
        connect(proxy, &FilterProxyModel::filterProgressChanged, this,
                [this](qint64 done, qint64 total) {
                    m_filterProgress = {done, total};
                    showScanProgress();
                    if (done >= total) {
                        finishRestoring();
                    }
                }),
        connect(m_controller->logModel(), &QAbstractItemModel::rowsInserted, this,
                &MainWindow::showLineCount),
        connect(m_controller->logModel(), &QAbstractItemModel::modelReset, this,
                &MainWindow::showLineCount),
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
    m_ui->treeView->setModel(proxy);
    m_modelConnections.push_back(
        connect(proxy, &QAbstractItemModel::modelReset, this, &MainWindow::onModelReset));
    m_modelConnections.push_back(connect(m_ui->treeView->selectionModel(),
                                         &QItemSelectionModel::selectionChanged, this,
                                         &MainWindow::onSelectionChanged));
    onSelectionChanged();
    showLineCount();
    showScanProgress();
}

// The line source logs why it has no lines of the path or stopped reading it; the user learns
// it here, with what to do where there is something. The note goes when the condition ends.
void MainWindow::showSourceProblem()
{
    const LineProvider *source = m_controller->lineProvider();
    const QString path = m_controller->logPath();
    QString text;
    switch (source ? source->problem() : LineProvider::Problem::None) {
    case LineProvider::Problem::None:
        break;
    case LineProvider::Problem::NotFound:
        text = tr("\"%1\" not found; waiting for it to appear").arg(path);
        break;
    case LineProvider::Problem::Directory:
        text = tr("\"%1\" is a directory; open a log file in it").arg(path);
        break;
    case LineProvider::Problem::NotRegularFile:
        text = tr("\"%1\" is not a regular file; to read a pipe, use \"-\"").arg(path);
        break;
    case LineProvider::Problem::NoPermission:
        text = tr("No permission to read \"%1\"").arg(path);
        break;
    case LineProvider::Problem::OpenFailed:
        text = tr("Failed to open \"%1\": %2").arg(path, source->problemDetail());
        break;
    case LineProvider::Problem::ReadFailed:
        text = tr("Failed to read \"%1\": %2").arg(path, source->problemDetail());
        break;
    }
    m_openProblemLabel->setNote(text);
    m_openProblemLabel->setVisible(!text.isEmpty());
}

void MainWindow::onLogFormatChanged()
{
    disconnect(m_formatConnection);
    if (LogFormat *format = m_controller->logFormat()) {
        m_formatConnection =
            connect(format, &LogFormat::changed, this, &MainWindow::showFormatProblem);
    }
    showFormatProblem();
}

void MainWindow::reportUnknownLogFormat(const QString &name)
{
    m_unknownFormatName = name;
    showFormatProblem();
}

// A format asked for that is not there, a format file that could not be read (its format is the
// default until it is saved), a parser that is not a valid regular expression (each line is then
// shown whole): each until it is mended or the user chooses another format.
void MainWindow::showFormatProblem()
{
    QStringList problems;
    if (!m_unknownFormatName.isEmpty()) {
        problems.append(tr("No log format named \"%1\"").arg(m_unknownFormatName));
    }
    const LogFormat *format = m_controller->logFormat();
    if (format && !format->fileError().isEmpty()) {
        problems.append(tr("Could not read the log format file \"%1\": %2")
                            .arg(format->filePath(), format->fileError()));
    }
    if (format && !format->parser().isValid()) {
        problems.append(tr("Invalid parser regex: %1 at position %2")
                            .arg(format->parser().errorString())
                            .arg(format->parser().patternErrorOffset()));
    }
    m_formatProblemLabel->setNote(problems.join(QLatin1String("; ")));
    m_formatProblemLabel->setVisible(!problems.isEmpty());
}

void MainWindow::setLogFormat(LogFormat *logFormat)
{
    m_controller->setLogFormat(logFormat);
}

void MainWindow::onSelectionChanged()
{
    updateCopyAction();
    if (m_selecting) {
        return;
    }
    // The user chose rows: the place kept across the last reset is given up.
    m_restoring = false;
    m_keptSelection.clear();

    const QModelIndex current = m_ui->treeView->selectionModel()->currentIndex();
    if (current.isValid()) {
        m_controller->setCurrentRow(m_controller->filterProxyModel()->mapToSource(current).row());
    } else {
        m_controller->setCurrentRow(std::nullopt);
    }
}

void MainWindow::updateCopyAction()
{
    const int count = m_ui->treeView->selectedRowCount();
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
        if (viewIndex.isValid() && m_ui->treeView->currentIndex().row() != viewIndex.row()) {
            selectOnly(viewIndex);
        }
    }
    showLine(*currentRow);
}

// Makes a row of the table current and its only selected row, and scrolls to it. The view's own
// setCurrentIndex() reads the modifier keys held at that moment: with Ctrl held (the user
// pressing Ctrl+F again) it would toggle the row in or out of the selection, with Shift it would
// extend the selection. Single selection ignores the keys when no event is given, and still makes
// the row the start of the next Shift range.
void MainWindow::selectOnly(const QModelIndex &viewIndex)
{
    m_ui->treeView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui->treeView->setCurrentIndex(viewIndex);
    m_ui->treeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// Shows a line of the log in the pane, with each backslash-n written as a line break and its
// control characters made visible as the table shows them.
void MainWindow::showLine(int row)
{
    const QStringRef line = withoutNewline(m_controller->lineAt(row));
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
    auto *delegate = qobject_cast<ItemDelegate *>(m_ui->treeView->itemDelegate());
    if (!delegate) {
        return;
    }
    const bool marking = m_ui->findBar->isVisible() && !m_ui->findBar->text().isEmpty();
    delegate->setFindExpression(
        marking
            ? FindPredicate::expression(m_ui->findBar->text(), m_ui->findBar->isRegularExpression(),
                                        m_ui->findBar->isCaseSensitive())
            : QRegularExpression());
    m_ui->treeView->viewport()->update();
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
    m_ui->treeView->setFont(font);
    m_ui->logLineView->setFont(font);
    // The widths fitted to the cells in the other font would cut them or waste room; the widths
    // the user gave stay.
    const QAbstractItemModel *model = m_ui->treeView->model();
    if (model && model->columnCount() == m_fittedHeaders.size()) {
        fitColumnWidths();
    }
}

// The share read, while a long read runs; the line count beside it tells the lines found so far.
void MainWindow::showReadProgress(qint64 done, qint64 total)
{
    if (total <= 0 || done >= total || !m_controller->logModel()) {
        m_readProgress->hide();
        return;
    }
    m_readProgress->setText(tr("Reading… %1 %").arg(int(done * 100 / total)));
    m_readProgress->show();
}

// A search running, else the filters deciding about rows: how far it got.
void MainWindow::showScanProgress()
{
    const FilterProxyModel *proxy = m_controller->filterProxyModel();
    const auto percent = [](qint64 done, qint64 total) { return int(done * 100 / total); };
    const auto [searched, toSearch] = m_searchProgress;
    if (toSearch > 0 && searched < toSearch) {
        m_scanProgress->setText(tr("Searching… %1 %").arg(percent(searched, toSearch)));
        m_scanProgress->show();
    } else if (proxy && proxy->isFiltering() && m_filterProgress.second > 0) {
        m_scanProgress->setText(
            tr("Filtering… %1 %").arg(percent(m_filterProgress.first, m_filterProgress.second)));
        m_scanProgress->show();
    } else {
        m_scanProgress->hide();
    }
    showLineCount();
}

// The lines shown of all the log's lines.
void MainWindow::showLineCount()
{
    const FilterProxyModel *proxy = m_controller->filterProxyModel();
    if (!proxy) {
        m_lineCount->hide();
        return;
    }
    const int total = proxy->logModel()->rowCount();
    const int shown = proxy->rowCount();
    if (shown == total && !proxy->isFiltering()) {
        m_lineCount->setText(tr("%Ln line(s)", nullptr, total));
    } else {
        m_lineCount->setText(tr("%L1 of %Ln line(s)", nullptr, total).arg(shown));
    }
    m_lineCount->show();
}

void MainWindow::copySelectedLines()
{
    const QModelIndexList rows = m_ui->treeView->selectionModel()->selectedRows(0);
    if (rows.isEmpty()) {
        return;
    }
    const FilterProxyModel *proxy = m_controller->filterProxyModel();
    QStringList lines;
    lines.reserve(rows.size());
    for (const QModelIndex &row : rows) {
        // As the log holds it: Copy gives each line, with one newline of its own between lines.
        lines.append(m_controller->lineAsLoggedAt(proxy->mapToSource(row).row()));
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void MainWindow::onRowsInserted(const QModelIndex &parent, int first, int last)
{
    Q_UNUSED(parent)
    // Both deferred, so that the view has taken in the new rows first.
    if (first == 0) {
        QTimer::singleShot(0, this, &MainWindow::fitColumnsToNewHeaders);
    }
    if (m_ui->autoScrollAction->isChecked()) {
        QTimer::singleShot(0, this, [this] { m_ui->treeView->scrollToBottom(); });
    }
    if (m_restoring) {
        restoreSelection(first, last);
        finishRestoring();
    }
    showLineCount();
}

// A reset (another format, an edited highlight or filter, a truncated log) drops the table's
// selection without announcing it. The selected lines are kept as ranges of log rows, to be
// selected again as the table shows them; a selection kept from an earlier reset whose filters
// are still at work stays as it is.
void MainWindow::onModelAboutToBeReset()
{
    if (m_restoring) {
        return;
    }
    const FilterProxyModel *proxy = m_controller->filterProxyModel();
    m_keptSelection.clear();
    const QItemSelection selection = m_ui->treeView->selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        const int first = proxy->mapToSource(proxy->index(range.top(), 0)).row();
        const int last = proxy->mapToSource(proxy->index(range.bottom(), 0)).row();
        if (first >= 0 && last >= first) {
            m_keptSelection.emplace_back(first, last);
        }
    }
    m_restoring = true;
}

void MainWindow::onModelReset()
{
    const int rows = m_controller->filterProxyModel()->rowCount();
    restoreSelection(0, rows - 1);
    finishRestoring();
    QTimer::singleShot(0, this, &MainWindow::fitColumnsToNewHeaders);
}

// Selects again the kept lines among rows first … last of the table, which the table has just
// got, and makes the current line current again when it is among them.
void MainWindow::restoreSelection(int first, int last)
{
    const FilterProxyModel *proxy = m_controller->filterProxyModel();
    if (!m_restoring || first > last) {
        return;
    }
    QItemSelectionModel *selectionModel = m_ui->treeView->selectionModel();
    const int lastColumn = proxy->columnCount() - 1;
    QItemSelection selection;
    for (const auto &[firstLine, lastLine] : m_keptSelection) {
        const int top = std::max(first, proxy->rowAtOrAfter(firstLine));
        const int bottom = std::min(last, proxy->rowAtOrAfter(lastLine + 1) - 1);
        if (top <= bottom && lastColumn >= 0) {
            selection.select(proxy->index(top, 0), proxy->index(bottom, lastColumn));
        }
    }
    const std::optional<int> currentRow = m_controller->currentRow();
    const QModelIndex current =
        currentRow ? proxy->mapFromSource(proxy->logModel()->index(*currentRow, 0)) : QModelIndex();
    const bool currentArrived =
        current.isValid() && current.row() >= first && current.row() <= last;
    m_selecting = true;
    if (!selection.isEmpty()) {
        selectionModel->select(selection, QItemSelectionModel::Select);
    }
    if (currentArrived) {
        selectionModel->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        // Deferred, so that the view has taken in the new rows first.
        QTimer::singleShot(0, this, [this] {
            m_ui->treeView->scrollTo(m_ui->treeView->selectionModel()->currentIndex());
        });
    }
    m_selecting = false;
    updateCopyAction();
    if (currentArrived) {
        // A log read again may hold another line there.
        showLine(*currentRow);
    }
}

// Once the filters have decided about the current line: when they hide it, its neighbour (the
// next line shown, else the one before) becomes current and the only selected line; with no
// line shown at all, or once the filters are done, the empty selection clears the current row.
void MainWindow::finishRestoring()
{
    if (!m_restoring) {
        return;
    }
    const FilterProxyModel *proxy = m_controller->filterProxyModel();
    const std::optional<int> currentRow = m_controller->currentRow();
    const QModelIndex current = m_ui->treeView->selectionModel()->currentIndex();
    if (currentRow && !current.isValid() && proxy->isDecided(*currentRow)) {
        const int next = proxy->rowAtOrAfter(*currentRow);
        if (next < proxy->rowCount()) {
            selectOnly(proxy->index(next, 0));
        } else if (!proxy->isFiltering() && next > 0) {
            selectOnly(proxy->index(next - 1, 0));
        } else if (proxy->isFiltering()) {
            return;
        }
        m_restoring = false;
        m_keptSelection.clear();
    }
    if (!proxy->isFiltering()) {
        m_restoring = false;
        m_keptSelection.clear();
        if (!m_ui->treeView->selectionModel()->currentIndex().isValid()) {
            onSelectionChanged();
        }
    }
}

// Gives the table's columns their widths when the table has got lines with a set of columns it
// has not been fitted to: after a log is opened, when the format changes, or when the parser's
// groups change. A column of a named format takes the width the user last gave it, any other
// one the width of the lines in view. Other resets (a highlight edit, a truncated log) keep the
// widths the user may have set.
void MainWindow::fitColumnsToNewHeaders()
{
    const QAbstractItemModel *model = m_ui->treeView->model();
    if (!model || model->rowCount() == 0) {
        return;
    }
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column) {
        headers.append(model->headerData(column, Qt::Horizontal).toString());
    }
    const QString formatName = m_controller->logFormat()->name();
    if (headers == m_fittedHeaders && formatName == m_fittedFormatName) {
        // Back to these columns before the table was fitted to others: the header made its
        // sections anew.
        if (m_columnLayoutLost) {
            restoreColumnLayout();
        }
        return;
    }
    saveColumnWidths();
    m_fittedHeaders = headers;
    m_fittedFormatName = formatName;
    m_columnWidths = formatName.isEmpty() ? QHash<QString, int>()
                                          : m_controller->config()->columnWidths(formatName);
    fitColumnWidths();
    restoreColumnLayout();
}

// Gives each column of the fitted headers the width the user gave it, or else the width of the
// lines in view in the table's font. The last column stretches to the edge and holds the rest of
// the line. A column fitted to its cells takes no more than half of the view, so that one long
// cell on screen does not push the others out of sight.
void MainWindow::fitColumnWidths()
{
    const QScopedValueRollback<bool> fitting(m_fittingColumns, true);
    const int widest = std::max(1, m_ui->treeView->viewport()->width() / 2);
    for (int column = 0; column + 1 < m_fittedHeaders.size(); ++column) {
        const int width = m_columnWidths.value(m_fittedHeaders.at(column));
        if (width > 0) {
            m_ui->treeView->setColumnWidth(column, width);
        } else {
            m_ui->treeView->resizeColumnToContents(column);
            if (m_ui->treeView->columnWidth(column) > widest) {
                m_ui->treeView->setColumnWidth(column, widest);
            }
        }
    }
}

// Puts the columns in the order and hides those the user chose for the fitted format, by their
// titles: a title the parser no longer has is passed over, a new one keeps its place after the
// ordered ones, and one column is always left shown.
void MainWindow::restoreColumnLayout()
{
    QHeaderView *header = m_ui->treeView->header();
    const QScopedValueRollback<bool> fitting(m_fittingColumns, true);
    m_columnLayoutLost = false;
    for (int column = 0; column < header->count(); ++column) {
        header->setSectionHidden(column, false);
        header->moveSection(header->visualIndex(column), column);
    }
    if (m_fittedFormatName.isEmpty()) {
        return;
    }
    const Config *config = m_controller->config();
    int visual = 0;
    const QStringList order = config->columnOrder(m_fittedFormatName);
    for (const QString &title : order) {
        const int column = m_fittedHeaders.indexOf(title);
        if (column >= 0 && header->visualIndex(column) >= visual) {
            header->moveSection(header->visualIndex(column), visual++);
        }
    }
    const QStringList hidden = config->hiddenColumns(m_fittedFormatName);
    for (const QString &title : hidden) {
        const int column = m_fittedHeaders.indexOf(title);
        if (column >= 0 && header->count() - header->hiddenSectionCount() > 1) {
            header->setSectionHidden(column, true);
        }
    }
}

void MainWindow::saveColumnLayout()
{
    const QHeaderView *header = m_ui->treeView->header();
    if (m_fittingColumns || m_fittedFormatName.isEmpty() ||
        header->count() != m_fittedHeaders.size()) {
        return;
    }
    QStringList order;
    QStringList hidden;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        order.append(m_fittedHeaders.at(column));
        if (header->isSectionHidden(column)) {
            hidden.append(m_fittedHeaders.at(column));
        }
    }
    m_controller->config()->setColumnLayout(m_fittedFormatName, order, hidden);
}

// The header's context menu: a check box per column, in the order shown, to hide or show it.
// Hidden columns still count for filters, highlights and searches; the line pane and Copy still
// give the whole line. The last column shown cannot be hidden.
void MainWindow::showColumnsMenu(const QPoint &position)
{
    QHeaderView *header = m_ui->treeView->header();
    const QAbstractItemModel *model = m_ui->treeView->model();
    if (!model || header->count() == 0) {
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("columnsMenu"));
    const bool lastShown = header->count() - header->hiddenSectionCount() <= 1;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        QAction *action = menu.addAction(model->headerData(column, Qt::Horizontal)
                                             .toString()
                                             .replace(QLatin1Char('&'), QLatin1String("&&")));
        action->setCheckable(true);
        action->setChecked(!header->isSectionHidden(column));
        action->setEnabled(header->isSectionHidden(column) || !lastShown);
        connect(action, &QAction::toggled, this, [this, header, column](bool shown) {
            if (!shown && header->count() - header->hiddenSectionCount() <= 1) {
                return;
            }
            header->setSectionHidden(column, !shown);
            if (shown && header->sectionSize(column) == 0) {
                m_ui->treeView->resizeColumnToContents(column);
            }
            saveColumnLayout();
        });
    }
    menu.exec(header->mapToGlobal(position));
}

// Notes a width the user gave a column, which fitting the columns again keeps; a named format's
// widths are saved for the next time. The header also resizes sections by itself: the
// stretching last one, and any while it takes in the columns of another format or parser, which
// it shows before the table has been fitted to them.
void MainWindow::onSectionResized(int column, int oldWidth, int newWidth)
{
    Q_UNUSED(oldWidth)
    const QAbstractItemModel *model = m_ui->treeView->model();
    // A column hidden has no width, and gets its own back when shown.
    if (m_ui->treeView->header()->isSectionHidden(column)) {
        return;
    }
    if (m_fittingColumns || !model || column + 1 >= m_fittedHeaders.size() ||
        model->columnCount() != m_fittedHeaders.size() ||
        model->headerData(column, Qt::Horizontal).toString() != m_fittedHeaders.at(column) ||
        m_controller->logFormat()->name() != m_fittedFormatName) {
        return;
    }
    m_columnWidths.insert(m_fittedHeaders.at(column), newWidth);
    // The unnamed format's widths are kept only while its columns are shown.
    if (!m_fittedFormatName.isEmpty()) {
        m_unsavedWidthsFormatName = m_fittedFormatName;
        m_saveWidthsTimer->start();
    }
}

void MainWindow::saveColumnWidths()
{
    m_saveWidthsTimer->stop();
    if (m_unsavedWidthsFormatName.isEmpty()) {
        return;
    }
    m_controller->config()->setColumnWidths(m_unsavedWidthsFormatName, m_columnWidths);
    m_unsavedWidthsFormatName.clear();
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
    m_ui->treeView->addActions({m_ui->copyAction, separator(), m_ui->toggleMarkAction,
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
    const QItemSelection selection = m_ui->treeView->selectionModel()->selection();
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
    goToLogRow(*mark);
}

bool MainWindow::goToLogRow(int row)
{
    const FilterProxyModel *proxy = m_controller->filterProxyModel();
    if (!proxy || proxy->rowCount() == 0) {
        m_ui->statusbar->showMessage(tr("No line is shown"), 3000);
        return false;
    }
    // The shown line at or after it, or the one before when that is nearer.
    int viewRow = proxy->rowAtOrAfter(row);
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
    selectOnly(index);
    m_ui->treeView->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

bool MainWindow::goToLine(int line)
{
    const LogModel *logModel = m_controller->logModel();
    if (!logModel || logModel->rowCount() == 0) {
        m_ui->statusbar->showMessage(tr("No line is shown"), 3000);
        return false;
    }
    return goToLogRow(std::clamp(line, 1, logModel->rowCount()) - 1);
}

void MainWindow::showGoToLineDialog()
{
    const LogModel *logModel = m_controller->logModel();
    const int lines = logModel ? logModel->rowCount() : 0;
    if (lines == 0) {
        m_ui->statusbar->showMessage(tr("No line is shown"), 3000);
        return;
    }
    GoToLineDialog dialog(lines, m_controller->currentRow().value_or(0) + 1, this);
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
