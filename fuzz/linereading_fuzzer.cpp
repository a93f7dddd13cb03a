// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Lines read on demand: arbitrary bytes appended to a file in arbitrary pieces, their lines found
// as the file grows and read back in an arbitrary order through a small cache of decoded lines,
// must be the lines of the whole file decoded at once by Qt's UTF-8 decoder and split at its
// newlines, a line cut wherever it would grow past the longest allowed (also the last line, whose
// newline has not come yet). Read as records, in batches of every size, each must be the text
// that the line reader gives for its line.
//
// Input: a flags byte, three piece sizes (used in turn, 1 to 256 bytes), then the text.
//   flags bits 0–1   longest line: 64M, 2, 5 or 100 characters
//   flags bits 2–3   budget of the cache: 8 MiB, 1, 300 or 5000 bytes
//   flags bits 4–7   the stride of the order in which lines are read

#include "fuzzsupport.h"
#include "lines/filebytes.h"
#include "lines/linecache.h"
#include "lines/linescanner.h"
#include "records/recordreader.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace
{

void check(bool condition, const char *what)
{
    if (!condition)
        FuzzSupport::fail(what);
}

// How many bytes of text remain without a character that the end cuts off (the start of a
// multi-byte character whose next bytes have not come yet): that one is left for later.
int withoutCutCharacter(const QByteArray &text)
{
    const auto byte = [&text](int i) { return uchar(text.at(i)); };
    for (int back = 1; back <= 3 && back <= text.size(); ++back) {
        const int at = text.size() - back;
        if ((byte(at) & 0xC0) == 0x80)
            continue; // a continuation byte: the character starts further back
        const int length = byte(at) >= 0xF0 && byte(at) < 0xF5   ? 4
                           : byte(at) >= 0xE0 && byte(at) < 0xF0 ? 3
                           : byte(at) >= 0xC2 && byte(at) < 0xE0 ? 2
                                                                 : 1;
        return length > back ? at : text.size();
    }
    return text.size();
}

// The lines of text decoded whole, without their newlines, cut as the sources cut them: a line is
// cut wherever it would grow past the longest allowed, also while its newline has not come.
QStringList referenceLines(const QByteArray &text, int longest)
{
    const QString decoded = QString::fromUtf8(text.constData(), withoutCutCharacter(text));
    QStringList lines;
    QString line;
    for (int i = 0; i < decoded.size(); ++i) {
        if (decoded.at(i) == QLatin1Char('\n')) {
            // A carriage return right before the newline ends the line with it.
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            lines.append(line);
            line.clear();
            continue;
        }
        const bool pair = decoded.at(i).isHighSurrogate() && i + 1 < decoded.size() &&
                          decoded.at(i + 1).isLowSurrogate();
        const int units = pair ? 2 : 1;
        if (line.size() + units > longest) {
            lines.append(line);
            line.clear();
        }
        line += decoded.mid(i, units);
        i += units - 1;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4 || size > (1 << 18))
        return 0;
    FuzzSupport::silenceQtMessages();
    const uint8_t flags = data[0];
    const int pieceSizes[] = {data[1] + 1, data[2] + 1, data[3] + 1};
    const int longestChoices[] = {LineScanner::defaultLongestLineChars, 2, 5, 100};
    const qint64 budgetChoices[] = {LineCache::defaultBudgetBytes, 1, 300, 5000};
    const int longest = longestChoices[flags & 3];
    const qint64 budget = budgetChoices[(flags >> 2) & 3];
    const int stride = 1 + 2 * (flags >> 4);
    const QByteArray text = FuzzSupport::bytes(data + 4, size - 4);

    const QString path = FuzzSupport::writeFile(QStringLiteral("linereading.log"), {});
    QFile writer(path);
    check(writer.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered),
          "the log cannot be written");
    auto bytes = std::make_shared<FileBytes>(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    check(bytes->descriptor() >= 0, "the log cannot be read");
    LineScanner scanner(longest);
    for (int at = 0, i = 0; at < text.size(); ++i) {
        const int piece = std::min(pieceSizes[i % 3], int(text.size()) - at);
        check(writer.write(text.constData() + at, piece) == piece, "the log cannot be written");
        at += piece;
        while (scanner.scanned() < at)
            check(scanner.scan(*bytes, at, pieceSizes[(i + 1) % 3]), "a scan failed");
    }

    const QStringList expected = referenceLines(text, longest);
    LineCache cache(budget);
    cache.setReader(
        LineReader(scanner.index().snapshot(), bytes, LineReader::Terminators::Stripped), false);
    check(cache.reader().lineCount() == expected.size(), "the line counts differ");
    const int count = int(expected.size());
    for (int n = 0; n < count; ++n) {
        const int i = int((qint64(n) * stride) % count);
        bool stale = false;
        check(cache.line(i, &stale) == expected.at(i), "a line read on demand differs");
        check(!stale, "a line of an unchanged file is stale");
    }

    const RecordReader records = RecordReader::linePerRecord(cache.reader());
    check(records.recordCount() == count, "the record and line counts differ");
    LineReader::Lines lines;
    RecordReader::Records batch;
    QString recordText;
    for (int first = 0, batchSize = 1; first < count; first += batchSize, batchSize += stride) {
        batchSize = std::min(batchSize, count - first);
        check(cache.reader().read(first, batchSize, lines) == LineReader::Status::Ok,
              "lines of an unchanged file are stale");
        check(records.read(RecordRow(first), batchSize, batch) == RecordReader::Status::Ok,
              "records of an unchanged file are stale");
        for (int i = 0; i < batchSize; ++i) {
            records.decode(batch, i, recordText);
            const int start = lines.starts[size_t(i)];
            check(QStringView(recordText) ==
                      QStringView(lines.text).mid(start, lines.starts[size_t(i) + 1] - start),
                  "a record's text differs from its line's");
        }
    }
    return 0;
}
