// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/lineindexbuilder.h"
#include "lines/lineprovider.h"
#include "lines/spoolbytes.h"
#include "records/recordsource.h"

#include <QStringList>
#include <QVector>

#include <cstdio>

// A line source over a list of strings for model tests. Like a file source, it keeps all lines in
// one text, separated by newlines, and hands out views into it, so a line rarely starts at the
// text's start. It counts the lines read, so tests can tell which rows were parsed, and a read
// outside the lines aborts the test at once.
class StringLineProvider : public LineProvider
{
public:
    explicit StringLineProvider(const QStringList &lines = {}) { store(lines); }

    QStringRef line(int index) const override
    {
        if (index < 0 || index >= m_starts.size()) {
            qFatal("StringLineProvider: line %d read outside 0 … %d", index,
                   int(m_starts.size()) - 1);
        }
        ++m_reads;
        const int end = index + 1 < m_starts.size() ? m_starts.at(index + 1) - 1 : m_text.size();
        return QStringRef(&m_text, m_starts.at(index), end - m_starts.at(index));
    }
    int lineCount() const override { return m_starts.size(); }
    // The lines as UTF-8, each ended by a newline, read the way a file source reads them. A line
    // that ends in a carriage return gets a CR LF line end, so that it is read with its own CR.
    LineReader reader() const override
    {
        auto bytes = std::make_shared<SpoolBytes>();
        LineIndexBuilder index;
        for (int i = 0; i < lineCount(); ++i) {
            const QStringRef shown = line(i);
            const QByteArray text =
                shown.toUtf8() + (shown.endsWith(QLatin1Char('\r')) ? "\r\n" : "\n");
            bytes->append(text.constData(), text.size(), nullptr);
            index.addLine(bytes->size());
        }
        m_reads -= lineCount();
        return LineReader(index.snapshot(), bytes, LineReader::Terminators::Stripped);
    }

    void append(const QStringList &lines)
    {
        const int old = lineCount();
        for (const QString &line : lines) {
            add(line);
        }
        Q_EMIT lineCountChanged(lineCount(), old);
    }
    void replace(const QStringList &lines)
    {
        const int old = lineCount();
        store(lines);
        Q_EMIT lineCountChanged(lineCount(), old);
    }
    // The last line as an unfinished one that grows or is completed: it becomes text, then the
    // appended lines follow, announced as a file source announces them.
    void changeLastLine(const QString &text, const QStringList &appended = {})
    {
        QStringList lines;
        for (int i = 0; i + 1 < lineCount(); ++i) {
            lines.append(line(i).toString());
        }
        m_reads -= lineCount() - 1;
        const int old = lineCount();
        store(lines + QStringList{text} + appended);
        Q_EMIT lastLineChanged(old - 1);
        if (!appended.isEmpty()) {
            Q_EMIT lineCountChanged(lineCount(), old);
        }
    }
    // Changes the content without announcing it yet, as a source does just before it signals.
    void replaceSilently(const QStringList &lines) { store(lines); }

    // The records of these lines, for the models.
    RecordSource *records() { return &m_records; }

    int reads() const { return m_reads; }
    void resetReads() { m_reads = 0; }

private:
    void store(const QStringList &lines)
    {
        // A new text, as a source that reads its file again makes one.
        m_text = QString();
        m_starts.clear();
        for (const QString &line : lines) {
            add(line);
        }
    }
    void add(const QString &line)
    {
        if (!m_starts.isEmpty()) {
            m_text += QLatin1Char('\n');
        }
        m_starts.append(m_text.size());
        m_text += line;
    }

    QString m_text;
    QVector<int> m_starts;
    mutable int m_reads = 0;
    RecordSource m_records{this};
};
