// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/maincontroller.h"

#include "core/filterproxymodel.h"
#include "core/formatdetector.h"
#include "core/linemarks.h"
#include "core/logmodel.h"
#include "core/markkeeper.h"
#include "core/searcher.h"
#include "formats/logformatstore.h"
#include "lines/decompressor.h"
#include "lines/filelineprovider.h"
#include "lines/joinedlineprovider.h"
#include "lines/lineprovider.h"
#include "lines/stdinlineprovider.h"
#include "records/recordsource.h"
#include "scan/conditionpredicate.h"
#include "scan/findpredicate.h"
#include "scan/scanpool.h"
#include "scan/shownmatchpredicate.h"
#include "settings/config.h"

#include <QDebug>

#include <algorithm>
#include <utility>

namespace
{

const int maxRecentLogFiles = 10;

QString stdinPath()
{
    return QStringLiteral("-");
}

} // namespace

MainController::MainController(Config *config, LogFormatStore *logFormatStore, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_logFormatStore(logFormatStore)
    , m_scanPool(std::make_unique<ScanPool>())
    , m_defaultFormat(LogFormat::createDefault())
    , m_searcher(std::make_unique<Searcher>(m_scanPool.get()))
    , m_formatDetector(std::make_unique<FormatDetector>())
    , m_logFormat(m_defaultFormat.get())
{
    qRegisterMetaType<std::optional<int>>();
    qRegisterMetaType<Highlight *>();
    connect(m_searcher.get(), &Searcher::finished, this, &MainController::onSearchFinished);
    connect(m_formatDetector.get(), &FormatDetector::detected, this,
            &MainController::onLogFormatDetected);
    connect(m_logFormat, &LogFormat::highlightRemoved, this, &MainController::onHighlightRemoved);
}

MainController::~MainController() = default;

void MainController::loadLog(const QString &path)
{
    openLog(path, false);
}

void MainController::loadLogWithRotated(const QString &path)
{
    openLog(path, true);
}

void MainController::openLog(const QString &path, bool rotatedSet)
{
    stopSearch();
    stopDetectingLogFormat();
    m_logPath = path;
    m_rotatedSet = rotatedSet && path != stdinPath();
    // The user's choice wins over the format remembered for the file, and that over a guess.
    const bool chosen = std::exchange(m_logFormatChosen, false);
    LogFormat *candidate = chosen ? m_logFormat : nullptr;
    if (!isStdin()) {
        addLogToRecentFiles();
        const QString formatName = chosen ? QString() : m_config->logFormatForFile(path);
        if (!formatName.isEmpty()) {
            candidate = m_logFormatStore->byName(formatName);
        }
    }
    const bool detect = !candidate;
    if (detect) {
        candidate = m_defaultFormat.get();
    }

    std::unique_ptr<LineProvider> lineProvider;
    m_plainFile = false;
    if (isStdin()) {
        lineProvider = std::make_unique<StdinLineProvider>();
    } else if (m_rotatedSet || Decompressor::methodOfFile(path) != Decompressor::Method::None) {
        lineProvider = std::make_unique<JoinedLineProvider>(
            path, m_rotatedSet ? JoinedLineProvider::Members::WithRotated
                               : JoinedLineProvider::Members::File);
    } else {
        lineProvider = std::make_unique<FileLineProvider>(path);
        m_plainFile = true;
    }
    auto recordSource = std::make_unique<RecordSource>(lineProvider.get());
    connect(recordSource.get(), &RecordSource::readProgressChanged, this,
            &MainController::readProgressChanged);
    connect(recordSource.get(), &RecordSource::problemChanged, this,
            &MainController::lineSourceProblemChanged);
    connect(recordSource.get(), &RecordSource::warning, this, &MainController::logWarning);
    // A search running has tested the unfinished last record with its old text.
    connect(recordSource.get(), &RecordSource::lastRecordChanged, this,
            [this](RecordRow record) { m_searcher->testAgain(m_recordSource->reader(), record); });
    auto logModel = std::make_unique<LogModel>(recordSource.get(), candidate);
    // The lines or the way they are parsed changed: a search would report on what was.
    connect(logModel.get(), &QAbstractItemModel::modelReset, this, &MainController::stopSearch);
    auto lineMarks = std::make_unique<LineMarks>();
    auto filterProxyModel =
        std::make_unique<FilterProxyModel>(logModel.get(), candidate, m_scanPool.get());
    filterProxyModel->setLineMarks(lineMarks.get());
    // Marks name lines by their place in the log: once its lines are replaced as a whole (the
    // file truncated, rewritten or replaced), they would mark other lines. Connected after the
    // proxy, which has finished its own reset by then.
    connect(logModel.get(), &QAbstractItemModel::modelReset, lineMarks.get(),
            [lineMarks = lineMarks.get(), logModel = logModel.get(),
             version = logModel->contentVersion()]() mutable {
                if (logModel->contentVersion() != version) {
                    version = logModel->contentVersion();
                    lineMarks->clear();
                }
            });
    // The old chain goes from the top down, each object while the one below it still exists.
    m_markKeeper.reset();
    m_filterProxyModel = std::move(filterProxyModel);
    m_lineMarks = std::move(lineMarks);
    m_logModel = std::move(logModel);
    m_recordSource = std::move(recordSource);
    m_lineProvider = std::move(lineProvider);
    if (!isStdin()) {
        m_markKeeper = std::make_unique<MarkKeeper>(m_config, path, m_recordSource.get(),
                                                    m_logModel.get(), m_lineMarks.get());
    }
    Q_EMIT readProgressChanged(0, 0);

    if (candidate == m_logFormat) {
        rememberLogFormat();
    } else {
        makeLogFormatCurrent(candidate, true);
    }
    if (detect) {
        detectLogFormat();
    }
}

void MainController::setLogFormat(LogFormat *logFormat)
{
    // The panel shows each format made current, which comes back here: that is no choice.
    if (!logFormat || logFormat == m_logFormat) {
        return;
    }
    Q_EMIT logFormatChosen();
    if (!m_logModel) {
        m_logFormatChosen = true;
    }
    stopDetectingLogFormat();
    makeLogFormatCurrent(logFormat, true);
}

void MainController::setCurrentRow(std::optional<int> currentRow)
{
    if (currentRow == m_currentRow) {
        return;
    }
    m_currentRow = currentRow;
    Q_EMIT currentRowChanged(m_currentRow);
}

void MainController::setCurrentHighlight(Highlight *highlight)
{
    if (highlight == m_currentHighlight) {
        return;
    }
    m_currentHighlight = highlight;
    Q_EMIT currentHighlightChanged(m_currentHighlight);
}

void MainController::startSearch(SearchDirection direction)
{
    // Only a highlight the current format still holds is looked at: any other may be gone.
    if (!isCurrentHighlightHeld() || !m_currentHighlight->condition() || !m_logModel) {
        return;
    }
    m_lastSearchWasFind = false;
    searchShownLines(std::make_shared<ConditionPredicate>(
                         m_logFormat->parser(),
                         std::vector<const Condition *>{m_currentHighlight->condition()}, true),
                     direction);
}

void MainController::startFind(const QString &text, bool regularExpression, bool caseSensitive,
                               SearchDirection direction)
{
    if (!m_logModel || text.isEmpty() ||
        !FindPredicate::expression(text, regularExpression, caseSensitive).isValid()) {
        return;
    }
    m_lastSearchWasFind = true;
    searchShownLines(std::make_shared<FindPredicate>(text, regularExpression, caseSensitive),
                     direction);
}

void MainController::searchShownLines(std::shared_ptr<const RecordPredicate> match,
                                      SearchDirection direction)
{
    // A current row past the end (the log was cut short) is brought into range by the searcher;
    // clamping here only keeps the arithmetic from overflowing.
    const int current = std::clamp(m_currentRow.value_or(0), -1, m_logModel->rowCount());
    const int startRow = direction == SearchDirection::Down ? current + 1 : current - 1;
    // Only lines the user can see are landed on.
    m_searchPredicate = std::make_shared<ShownMatchPredicate>(std::move(match),
                                                              m_filterProxyModel->shownPredicate());
    m_searcher->search(m_logModel->recordReader(), m_logModel->rowCount(), m_searchPredicate,
                       direction, RecordRow(startRow));
}

bool MainController::searchMatchedOnlyHiddenLines() const
{
    return m_onlyHiddenLinesMatched;
}

void MainController::stopSearch()
{
    m_searcher->stop();
}

QStringRef MainController::lineAt(RecordRow record) const
{
    if (!m_recordSource || record < RecordRow(0) ||
        record >= RecordRow(m_recordSource->recordCount())) {
        return {};
    }
    return m_recordSource->record(record);
}

QString MainController::lineAsLoggedAt(RecordRow record) const
{
    QStringRef line = lineAt(record);
    // Standard input keeps a newline at the end of its lines.
    if (line.endsWith(QLatin1Char('\n'))) {
        line.chop(1);
    }
    QString text = line.toString();
    // Every record is one line: the record's row is its line's.
    const int row = record.value();
    if (m_lineProvider && row >= 0 && row < m_lineProvider->lineCount()) {
        const LineReader reader = m_lineProvider->reader();
        if (row < reader.lineCount() && reader.endsWithCrLf(row)) {
            text.append(QLatin1Char('\r'));
        }
    }
    return text;
}

bool MainController::isStdin() const
{
    return m_logPath == stdinPath();
}

int MainController::rotatedFileCount() const
{
    const auto *joined = qobject_cast<const JoinedLineProvider *>(m_lineProvider.get());
    return m_rotatedSet && joined ? joined->rotatedFiles().size() : 0;
}

void MainController::makeLogFormatCurrent(LogFormat *logFormat, bool remember)
{
    stopSearch();
    disconnect(m_logFormat, &LogFormat::highlightRemoved, this,
               &MainController::onHighlightRemoved);
    m_logFormat = logFormat;
    connect(m_logFormat, &LogFormat::highlightRemoved, this, &MainController::onHighlightRemoved);
    if (m_logModel) {
        if (remember) {
            rememberLogFormat();
        }
        m_logModel->setLogFormat(m_logFormat);
        m_filterProxyModel->setLogFormat(m_logFormat);
    }
    Q_EMIT logFormatChanged(m_logFormat);
    if (m_currentHighlight) {
        m_currentHighlight = nullptr;
        Q_EMIT currentHighlightChanged(nullptr);
    }
}

void MainController::rememberLogFormat()
{
    if (m_logPath.isEmpty() || isStdin() || m_logFormat->name().isEmpty()) {
        return;
    }
    m_config->setLogFormatForFile(m_logPath, m_logFormat->name());
}

void MainController::detectLogFormat()
{
    // Every format is read now, if it has not been yet: a few small files, once per run.
    QStringList parsers;
    m_detectionCandidates.clear();
    for (int i = 0; i < m_logFormatStore->count(); ++i) {
        LogFormat *format = m_logFormatStore->logFormatAt(i);
        m_detectionCandidates.push_back(format);
        parsers.append(format->parserPattern());
    }
    if (m_detectionCandidates.empty()) {
        return;
    }
    // The first lines as the source shows them. A plain file is tried with what its source
    // holds now, and once more when its first lines have come if it held none; the other
    // sources are tried once their first lines have come.
    if (m_plainFile || m_lineProvider->lineCount() > 0) {
        m_formatDetector->detect(*m_lineProvider, parsers);
    } else {
        detectLogFormatWhenLinesArrive();
    }
}

void MainController::detectLogFormatWhenLinesArrive()
{
    m_firstLinesConnection =
        connect(m_lineProvider.get(), &LineProvider::lineCountChanged, this, [this](int newCount) {
            if (newCount > 0) {
                disconnect(m_firstLinesConnection);
                detectLogFormat();
            }
        });
}

void MainController::onLogFormatDetected(int parserIndex, int lineCount)
{
    if (m_detectionCandidates.empty()) {
        return;
    }
    // A file that had no complete line yet (a log just created, or not there at all) is tried
    // once more when its first lines have come. Not again: a file whose first line is longer
    // than the detector reads would have it read over and over.
    if (lineCount == 0 && m_plainFile && !m_detectionRetried) {
        m_detectionRetried = true;
        if (m_lineProvider->lineCount() > 0) {
            detectLogFormat();
        } else {
            detectLogFormatWhenLinesArrive();
        }
        return;
    }
    LogFormat *found = parserIndex >= 0 ? m_detectionCandidates.at(size_t(parserIndex)) : nullptr;
    m_detectionCandidates.clear();
    // A guess: not remembered for the file, so that it is made again the next time.
    if (found && found != m_logFormat) {
        qInfo() << "Using the log format that fits the first lines of" << m_logPath << ":"
                << found->name();
        makeLogFormatCurrent(found, false);
    }
}

void MainController::stopDetectingLogFormat()
{
    m_formatDetector->cancel();
    disconnect(m_firstLinesConnection);
    m_detectionCandidates.clear();
    m_detectionRetried = false;
}

void MainController::addLogToRecentFiles()
{
    QStringList recent = m_config->recentLogFiles();
    recent.removeOne(m_logPath);
    recent.prepend(m_logPath);
    while (recent.size() > maxRecentLogFiles) {
        recent.removeLast();
    }
    m_config->setRecentLogFiles(recent);
    // Which of them are rotated sets is kept apart, so that the list stays one of plain paths.
    QStringList sets = m_config->recentRotatedSets();
    sets.removeOne(m_logPath);
    if (m_rotatedSet) {
        sets.prepend(m_logPath);
    }
    sets.erase(std::remove_if(sets.begin(), sets.end(),
                              [&recent](const QString &set) { return !recent.contains(set); }),
               sets.end());
    m_config->setRecentRotatedSets(sets);
}

void MainController::onSearchFinished(const SearchResponse &response)
{
    // Connected first, so that whoever else hears of the search can ask.
    m_onlyHiddenLinesMatched = response.status == SearchResponse::NoMatch && m_searchPredicate &&
                               m_searchPredicate->hiddenLineMatched();
    if (response.status != SearchResponse::NoMatch) {
        setCurrentRow(response.row);
    }
}

void MainController::onHighlightRemoved()
{
    // The removed record is already destroyed: drop the current highlight unless it is one the
    // format still holds (the panel may already have made another one current).
    if (m_currentHighlight && !isCurrentHighlightHeld()) {
        m_currentHighlight = nullptr;
        Q_EMIT currentHighlightChanged(nullptr);
    }
}

bool MainController::isCurrentHighlightHeld() const
{
    return m_currentHighlight && m_logFormat->highlightRow(m_currentHighlight) >= 0;
}
