// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/statusbarreporter.h"

#include "core/filterproxymodel.h"
#include "core/logmodel.h"
#include "core/maincontroller.h"
#include "core/searcher.h"
#include "formats/logformat.h"
#include "gui/notelabel.h"
#include "lines/lineprovider.h"

#include <QLabel>
#include <QStatusBar>

StatusBarReporter::StatusBarReporter(QStatusBar *statusBar, MainController *controller,
                                     QObject *parent)
    : QObject(parent)
    , m_statusBar(statusBar)
    , m_controller(controller)
    , m_searchNote(addNote(QStringLiteral("searchNoteLabel")))
    , m_openProblem(addNote(QStringLiteral("openProblemLabel")))
    , m_formatProblem(addNote(QStringLiteral("formatProblemLabel")))
    , m_readProgress(addLabel(QStringLiteral("readProgressLabel")))
    , m_scanProgress(addLabel(QStringLiteral("scanProgressLabel")))
    , m_lineCount(addLabel(QStringLiteral("lineCountLabel")))
{
    connect(m_controller, &MainController::readProgressChanged, this,
            &StatusBarReporter::showReadProgress);
    connect(m_controller->searcher(), &Searcher::finished, this,
            [this](const SearchResponse &response) {
                if (response.status == SearchResponse::NoMatch &&
                    m_controller->searchMatchedOnlyHiddenLines()) {
                    m_searchNote->setNote(tr("Only lines hidden by the filters match"));
                    m_searchNote->show();
                }
            });
    connect(m_controller->searcher(), &Searcher::progressChanged, this,
            [this](qint64 done, qint64 total) {
                if (done == 0 && total > 0) {
                    // Another search started.
                    m_searchNote->hide();
                }
                m_searchProgress = {done, total};
                showScanProgress();
            });

    // Why an opened path shows nothing or stopped growing, and what is wrong with the format:
    // what would otherwise only reach the log.
    connect(m_controller, &MainController::lineSourceProblemChanged, this,
            &StatusBarReporter::showSourceProblem);
    connect(m_controller, &MainController::logFormatChanged, this,
            &StatusBarReporter::onLogFormatChanged);
    connect(m_controller, &MainController::logFormatChosen, this, [this] {
        m_unknownFormatName.clear();
        showFormatProblem();
    });
    onLogFormatChanged();
    // Damaged compressed data: the lines before the damage are shown, and this says so.
    connect(m_controller, &MainController::logWarning, this, [this](const QString &message) {
        m_openProblem->setNote(message);
        m_openProblem->show();
    });
}

// A label at the right of the status bar, hidden until there is something to say.
QLabel *StatusBarReporter::addLabel(const QString &name)
{
    auto *label = new QLabel(m_statusBar);
    label->setObjectName(name);
    label->hide();
    m_statusBar->addPermanentWidget(label);
    return label;
}

// A note in the status bar, hidden until there is something to say, in the room left of the
// labels at the right.
NoteLabel *StatusBarReporter::addNote(const QString &name)
{
    auto *note = new NoteLabel(m_statusBar);
    note->setObjectName(name);
    note->hide();
    m_statusBar->addWidget(note, 1);
    return note;
}

void StatusBarReporter::forgetLog()
{
    for (const QMetaObject::Connection &connection : m_modelConnections) {
        disconnect(connection);
    }
    m_modelConnections.clear();
    m_filterProgress = {0, 0};
    m_unknownFormatName.clear();
    m_searchNote->hide();
}

void StatusBarReporter::followLog()
{
    showSourceProblem();
    showFormatProblem();
    FilterProxyModel *proxy = m_controller->filterProxyModel();
    m_modelConnections = {
        connect(proxy, &QAbstractItemModel::rowsInserted, this, &StatusBarReporter::showLineCount),
        connect(proxy, &FilterProxyModel::filterProgressChanged, this,
                [this](qint64 done, qint64 total) {
                    m_filterProgress = {done, total};
                    showScanProgress();
                }),
        connect(m_controller->logModel(), &QAbstractItemModel::rowsInserted, this,
                &StatusBarReporter::showLineCount),
        connect(m_controller->logModel(), &QAbstractItemModel::modelReset, this,
                &StatusBarReporter::showLineCount),
    };
    showLineCount();
    showScanProgress();
}

void StatusBarReporter::reportUnknownLogFormat(const QString &name)
{
    m_unknownFormatName = name;
    showFormatProblem();
}

// The line source logs why it has no lines of the path or stopped reading it; the user learns
// it here, with what to do where there is something. The note goes when the condition ends.
void StatusBarReporter::showSourceProblem()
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
    m_openProblem->setNote(text);
    m_openProblem->setVisible(!text.isEmpty());
}

void StatusBarReporter::onLogFormatChanged()
{
    disconnect(m_formatConnection);
    if (LogFormat *format = m_controller->logFormat()) {
        m_formatConnection =
            connect(format, &LogFormat::changed, this, &StatusBarReporter::showFormatProblem);
    }
    showFormatProblem();
}

// A format asked for that is not there, a format file that could not be read (its format is the
// default until it is saved), a parser that is not a valid regular expression (each line is then
// shown whole): each until it is mended or the user chooses another format.
void StatusBarReporter::showFormatProblem()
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
    m_formatProblem->setNote(problems.join(QLatin1String("; ")));
    m_formatProblem->setVisible(!problems.isEmpty());
}

// The share read, while a long read runs; the line count beside it tells the lines found so far.
void StatusBarReporter::showReadProgress(qint64 done, qint64 total)
{
    if (total <= 0 || done >= total || !m_controller->logModel()) {
        m_readProgress->hide();
        return;
    }
    m_readProgress->setText(tr("Reading… %1 %").arg(int(done * 100 / total)));
    m_readProgress->show();
}

// A search running, else the filters deciding about rows: how far it got.
void StatusBarReporter::showScanProgress()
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
void StatusBarReporter::showLineCount()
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
