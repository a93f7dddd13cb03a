// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/lineprovider.h"

#include <QStringList>

#include <cstdio>

// A line source over a list of strings for model tests. It counts the lines read, so tests can
// tell which rows were parsed, and a read outside the lines aborts the test at once.
class StringLineProvider : public LineProvider
{
public:
    explicit StringLineProvider(const QStringList &lines = {})
        : m_lines(lines)
    {}

    QStringRef line(int index) const override
    {
        if (index < 0 || index >= m_lines.size()) {
            qFatal("StringLineProvider: line %d read outside 0 … %d", index,
                   int(m_lines.size()) - 1);
        }
        ++m_reads;
        return QStringRef(&m_lines.at(index));
    }
    int lineCount() const override { return m_lines.size(); }

    void append(const QStringList &lines)
    {
        const int old = m_lines.size();
        m_lines += lines;
        Q_EMIT lineCountChanged(m_lines.size(), old);
    }
    void replace(const QStringList &lines)
    {
        const int old = m_lines.size();
        m_lines = lines;
        Q_EMIT lineCountChanged(m_lines.size(), old);
    }
    // Changes the content without announcing it yet, as a source does just before it signals.
    void replaceSilently(const QStringList &lines) { m_lines = lines; }

    int reads() const { return m_reads; }
    void resetReads() { m_reads = 0; }

private:
    QStringList m_lines;
    mutable int m_reads = 0;
};
