// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/lineindexbuilder.h"
#include "lines/spoolbytes.h"
#include "records/recordreader.h"
#include "records/recordview.h"
#include "scan/recordpredicate.h"

#include <QStringList>

#include <memory>

// Records of given texts, one line each, for the tests of what tests records. The texts are
// written as UTF-8 lines and read back as a file's lines are read: a text that ends in a carriage
// return gets a CR LF line end, so that it is read with its own CR.
class TextRecords
{
public:
    explicit TextRecords(const QStringList &texts)
    {
        auto bytes = std::make_shared<SpoolBytes>();
        LineIndexBuilder index;
        for (const QString &text : texts) {
            const QByteArray line =
                text.toUtf8() + (text.endsWith(QLatin1Char('\r')) ? "\r\n" : "\n");
            bytes->append(line.constData(), line.size(), nullptr);
            index.addLine(bytes->size());
        }
        m_reader = RecordReader::linePerRecord(
            LineReader(index.snapshot(), bytes, LineReader::Terminators::Stripped));
        if (m_reader.read(RecordRow(0), m_reader.recordCount(), m_records) !=
            RecordReader::Status::Ok)
            qFatal("TextRecords: the records cannot be read back");
    }

    // Whether tester passes record i.
    bool test(RecordPredicate::Tester &tester, int i) const
    {
        QString text;
        return tester.test(RecordView(m_reader, m_records, i, text));
    }
    // Whether tester passes a record of text alone.
    static bool test(RecordPredicate::Tester &tester, const QString &text)
    {
        return TextRecords({text}).test(tester, 0);
    }

private:
    RecordReader m_reader;
    RecordReader::Records m_records;
};
