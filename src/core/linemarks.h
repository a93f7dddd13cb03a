// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <optional>
#include <vector>

/**
 * The lines of a log the user marked: their rows (0-based lines of the log) in a sorted vector,
 * four bytes per marked line and nothing for the others, so that a log of ten million lines
 * costs nothing until its lines are marked. Rank and select (the position of a row among the
 * marks and back) are a binary search and an index.
 *
 * Owned by the main controller, one per opened log; the filter proxy shows marked lines whatever
 * the filters say. Emits changed() after every change, with the span of rows it touched.
 */
class LineMarks : public QObject
{
    Q_OBJECT
public:
    // The role under which the filter proxy tells whether a row's line is marked (a bool).
    static constexpr int MarkedRole = Qt::UserRole + 64;

    explicit LineMarks(QObject *parent = nullptr);
    ~LineMarks() override;

    const std::vector<int> &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    bool contains(int row) const;
    // The marks before row.
    int rank(int row) const;

    // Marks every one of rows (sorted, without duplicates) unless all of them are marked
    // already; then it unmarks them. Returns whether it marked.
    bool toggle(const std::vector<int> &rows);
    // Replaces the marks with rows (sorted or not; duplicates and negative rows are dropped).
    void setRows(std::vector<int> rows);
    void clear();

    // The first mark after row, else the first of all (wrap-around); none without marks.
    std::optional<int> next(int row) const;
    // The last mark before row, else the last of all; none without marks.
    std::optional<int> previous(int row) const;

Q_SIGNALS:
    // Marks were set or removed among rows first … last (which need not all have changed).
    void changed(int first, int last);

private:
    std::vector<int> m_rows;
};
