// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/recordsource.h"
#include "stringlineprovider.h"

#include <QString>
#include <QStringList>

// A record source that a test script changes step by step, as a log's source changes: records
// appended, replaced as a whole, emptied, and an unfinished last record that grows in place and
// is completed. A step is one line of the script:
//   "append a|b"     records a and b appended
//   "replace a|b"    the content replaced as a whole by records a and b
//   "empty"          the content replaced by none
//   "grow t"         the last record (unfinished) now reads t
//   "complete t|a"   the last record now reads t and is complete; record a follows it
// The records are one line each, kept by a StringLineProvider under the source.
class ScriptedRecordSource
{
public:
    explicit ScriptedRecordSource(const QStringList &records = {})
        : m_lines(records)
    {}

    RecordSource *source() { return m_lines.records(); }
    // The records as the script made them so far.
    QStringList records() const
    {
        QStringList records;
        for (int i = 0; i < m_lines.lineCount(); ++i) {
            records.append(m_lines.line(i).toString());
        }
        return records;
    }

    // Runs one step; false for a step it does not know.
    bool run(const QString &step)
    {
        const int space = step.indexOf(QLatin1Char(' '));
        const QString verb = step.left(space < 0 ? step.size() : space);
        const QStringList texts =
            space < 0 ? QStringList() : step.mid(space + 1).split(QLatin1Char('|'));
        if (verb == QLatin1String("append")) {
            m_lines.append(texts);
        } else if (verb == QLatin1String("replace")) {
            // More records than before would read as appended: a source that replaces its
            // content with more announces it emptied first, then the records appended.
            if (texts.size() > m_lines.lineCount()) {
                m_lines.replace({});
                m_lines.append(texts);
            } else {
                m_lines.replace(texts);
            }
        } else if (verb == QLatin1String("empty")) {
            m_lines.replace({});
        } else if (verb == QLatin1String("grow") && texts.size() == 1 && m_lines.lineCount() > 0) {
            m_lines.changeLastLine(texts.first());
        } else if (verb == QLatin1String("complete") && !texts.isEmpty() &&
                   m_lines.lineCount() > 0) {
            m_lines.changeLastLine(texts.first(), texts.mid(1));
        } else {
            return false;
        }
        return true;
    }

private:
    StringLineProvider m_lines;
};
