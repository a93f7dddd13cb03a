// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/shownlines.h"
#include "formats/logformat.h"
#include "scan/rowscan.h"
#include "scan/rowset.h"

#include <QAbstractProxyModel>
#include <QElapsedTimer>
#include <QStringList>

#include <memory>

class LineMarks;
class RecordPredicate;
class LogModel;
class QTimer;
class ScanPool;

/**
 * Hides or shows the lines of a LogModel by the filters of a log format: in HideMatchingLines a
 * line is hidden when any filter matches it, in ShowMatchingLines it is shown only when some
 * filter matches it. It keeps the source order and never sorts.
 *
 * The filters are tested in the background (a RowScan on the threads of a ScanPool), never on
 * the GUI thread: a change of the filters, the filter mode, the parser or the format, or lines
 * replaced in the source, starts the scan over (the proxy is reset to no rows), and rows appended
 * to the source join the scan running or start one. A last row that changes in place (dataChanged
 * of the source) is decided again, in the background too. The rows found to be shown are inserted
 * at the end as their chunks come in, in order, first rows first, at most every publishMs after the
 * first ones. Other resets of the source (a highlight edited) keep what was found.
 *
 * The shown rows are held in a RowSet, one bit per line; with no filter that tests lines nothing
 * is held per row (every line or none is shown).
 *
 * Marked lines (setLineMarks()) are shown whatever the filters say, as soon as the filters have
 * come to them; with showOnlyMarked() only they are shown and the filters wait aside. A change of
 * the marks that shows or hides rows resets the proxy; one that does not changes the data of
 * LineMarks::MarkedRole, which the proxy answers for every row.
 *
 * Created by the main controller for each opened log, over its model; the model, the format and
 * the pool are not owned and outlive the proxy. filterProgressChanged() tells how far the filters
 * got while they run.
 */
class FilterProxyModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    static constexpr int publishMs = 50;

    FilterProxyModel(LogModel *logModel, LogFormat *logFormat, ScanPool *pool,
                     QObject *parent = nullptr);
    ~FilterProxyModel() override;

    LogModel *logModel() const { return m_logModel; }
    LogFormat *logFormat() const { return m_logFormat; }
    // Filters by logFormat from now on, at once.
    void setLogFormat(LogFormat *logFormat);

    // Whether rows of the source still wait for the filters' decision (also a row that changed
    // in place and is decided again).
    bool isFiltering() const;
    // Whether the filters have decided about a record of the source (and the views know).
    bool isDecided(RecordRow record) const;
    // The row of the first shown record at record or after it: rowCount() when there is none.
    ViewRow rowAtOrAfter(RecordRow record) const;
    // The filters' test of whether a line is shown, for a scan of its own (a search); null when
    // every line is shown.
    std::shared_ptr<const RecordPredicate> shownPredicate() const;

    // The marks to show besides the lines the filters pass, or null; not owned, they outlive the
    // proxy or are set to null first.
    void setLineMarks(LineMarks *lineMarks);
    bool showsOnlyMarked() const { return m_showOnlyMarked; }
    void setShowOnlyMarked(bool only);
    // The lines of the rows the proxy has, as a set of rows of the source: what the views show,
    // for a worker to take along.
    RowSet shownRows() const;
    // The lines of the source's rows that the proxy shows and will show: those decided so far,
    // and how to decide the others (a changed last row waiting for its new decision among them),
    // for a worker to take along.
    ShownLines shownLines() const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The columns are those of the log model, titled also while no row is shown.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

Q_SIGNALS:
    // While rows wait for the filters: the rows decided and the rows of the log; done == total
    // when every row is decided (also at once when no filter tests lines).
    void filterProgressChanged(qint64 done, qint64 total);

private:
    enum class Mode
    {
        All,      // no filter tests lines, and lines are hidden only when one matches
        None,     // no filter tests lines, and lines are shown only when one matches
        Filtered, // the scan decides, m_shown holds its findings
    };
    // What the decisions depend on, besides the lines.
    struct FilterKey
    {
        QString parser;
        int parserOptions = 0;
        int mode = 0;
        QStringList conditions;
        bool operator==(const FilterKey &other) const;
        bool operator!=(const FilterKey &other) const { return !(*this == other); }
    };

    FilterKey currentKey() const;
    void restart();
    int sourceRows() const;
    void onFormatChanged();
    void onSourceAboutToBeReset();
    void onSourceReset();
    void onSourceRowsInserted(const QModelIndex &parent, int first, int last);
    void onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                             const QVector<int> &roles);
    void decideAgain(int sourceRow);
    void onScanResult(const RowScan::Result &result);
    void publish();
    void reportProgress();
    // Whether the marked lines are all there is to show (asked for, or no filter lets any line
    // pass).
    bool marksOnly() const;
    int shownMarks() const;
    void onMarksChanged(int first, int last);
    // Asserts what holds between two changes (cheap checks only; nothing in release builds).
    void assertConsistent() const;

    LogModel *m_logModel;
    LogFormat *m_logFormat;
    RowScan *m_scan;
    QTimer *m_publishTimer;
    QElapsedTimer m_lastPublish;
    Mode m_mode = Mode::All;
    FilterKey m_key;
    quint64 m_contentVersion = 0;
    // All: the rows the views know. Filtered: the shown rows among them.
    int m_rowCount = 0;
    // Filtered: rows 0 … m_shown.size() − 1 are decided; of its members, the first m_rowCount
    // are published (unless marksOnly()). m_passed holds the rows the filters passed, m_shown
    // those and the marked ones among the decided rows.
    RowSet m_passed;
    RowSet m_shown;
    LineMarks *m_marks = nullptr;
    bool m_showOnlyMarked = false;
    // Filtered: the rows handed to the scan so far.
    int m_queuedEnd = 0;
    // Filtered: the decided row that changed in place and waits for its new decision (the first
    // result of the scan), and whether it was shown; -1 when none waits.
    int m_redecidedRow = -1;
    bool m_redecidedWasShown = false;
};
