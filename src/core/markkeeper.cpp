// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/markkeeper.h"

#include "core/linemarks.h"
#include "core/logmodel.h"
#include "lines/linereader.h"
#include "records/recordsource.h"
#include "settings/config.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QScopedValueRollback>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace
{

const QString linesKey = QStringLiteral("lines");
const QString sizeKey = QStringLiteral("size");
const QString firstKey = QStringLiteral("first");
// The fingerprints of the marked lines, markDigits hex digits each, in the order of the lines.
const QString markedKey = QStringLiteral("marked");
// Kept by earlier versions in place of markedKey: the fingerprint of the last marked line alone.
const QString lastKey = QStringLiteral("last");
constexpr int firstDigits = 16;
constexpr int markDigits = 8;

// What identifies a line: a hash of its bytes as the log holds them, up to size (the bytes the
// log had when the marks were kept), in digits hex digits; none when it cannot be read.
std::optional<QString> fingerprint(const LineReader &reader, int row, qint64 size, int digits)
{
    QByteArray bytes;
    if (row < 0 || row >= reader.lineCount() ||
        reader.readBytes(row, 1, bytes) != LineReader::Status::Ok) {
        return std::nullopt;
    }
    bytes.truncate(int(std::clamp<qint64>(size - reader.index().lineStart(row), 0, bytes.size())));
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(digits));
}

} // namespace

// Marks kept for the file, and how far the log read since has been checked against them.
struct MarkKeeper::Pending
{
    std::vector<int> rows; // sorted
    // Per row; empty for a line not to be checked (kept by an earlier version).
    std::vector<QString> fingerprints;
    QString first;
    qint64 size = 0;
    // The lines checked, of the model's content version: the first line and rows[0 … checked).
    quint64 version = 0;
    bool firstChecked = false;
    size_t checked = 0;
};

MarkKeeper::MarkKeeper(Config *config, const QString &logPath, RecordSource *recordSource,
                       LogModel *logModel, LineMarks *lineMarks, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_logPath(logPath)
    , m_recordSource(recordSource)
    , m_logModel(logModel)
    , m_lineMarks(lineMarks)
    , m_pending(pendingFrom(config->lineMarks(logPath)))
    , m_knownVersion(logModel->contentVersion())
{
    connect(m_lineMarks, &LineMarks::changed, this, &MarkKeeper::save);
    connect(m_logModel, &QAbstractItemModel::rowsInserted, this, &MarkKeeper::restore);
    connect(m_logModel, &QAbstractItemModel::modelReset, this, &MarkKeeper::restore);
    connect(m_recordSource, &RecordSource::caughtUp, this, &MarkKeeper::restore);
    if (m_pending) {
        m_pending->version = m_logModel->contentVersion();
    }
    restore();
}

MarkKeeper::~MarkKeeper() = default;

std::unique_ptr<MarkKeeper::Pending> MarkKeeper::pendingFrom(const QJsonObject &kept)
{
    const QJsonArray lines = kept.value(linesKey).toArray();
    const QString marked = kept.value(markedKey).toString();
    const bool perLine = marked.size() == lines.size() * markDigits;
    std::vector<std::pair<int, QString>> marks;
    for (int i = 0; i < lines.size(); ++i) {
        const double number = lines.at(i).toDouble();
        if (number >= 1 && number <= double(std::numeric_limits<int>::max()) &&
            number == double(int(number))) {
            marks.emplace_back(int(number) - 1,
                               perLine ? marked.mid(i * markDigits, markDigits) : QString());
        }
    }
    if (marks.empty()) {
        return nullptr;
    }
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end(),
                            [](const auto &a, const auto &b) { return a.first == b.first; }),
                marks.end());
    if (!perLine) {
        marks.back().second = kept.value(lastKey).toString();
    }
    auto pending = std::make_unique<Pending>();
    for (auto &mark : marks) {
        pending->rows.push_back(mark.first);
        pending->fingerprints.push_back(std::move(mark.second));
    }
    pending->first = kept.value(firstKey).toString();
    pending->size = qint64(kept.value(sizeKey).toDouble());
    return pending;
}

void MarkKeeper::restore()
{
    if (!m_pending) {
        return;
    }
    Pending &pending = *m_pending;
    if (pending.version != m_logModel->contentVersion()) {
        // Read again from its start: what was checked is void.
        pending.version = m_logModel->contentVersion();
        pending.firstChecked = false;
        pending.checked = 0;
    }
    const LineReader reader = m_logModel->recordReader().lines();
    const int available = std::min(m_logModel->rowCount(), reader.lineCount());
    // A line that cannot be read changed under the read: its source reads the log again and
    // announces it, and the checks start over then.
    if (!pending.firstChecked && available > 0) {
        const std::optional<QString> first = fingerprint(reader, 0, pending.size, firstDigits);
        if (!first) {
            return;
        }
        if (*first != pending.first) {
            // Another file: none of its lines is what was marked.
            restoreFirst(0);
            return;
        }
        pending.firstChecked = true;
    }
    for (; pending.checked < pending.rows.size() && pending.rows[pending.checked] < available;
         ++pending.checked) {
        const QString &expected = pending.fingerprints[pending.checked];
        if (expected.isEmpty()) {
            continue;
        }
        const std::optional<QString> actual =
            fingerprint(reader, pending.rows[pending.checked], pending.size, expected.size());
        if (!actual) {
            return;
        }
        if (*actual != expected) {
            restoreFirst(pending.checked);
            return;
        }
    }
    // Marks past the end of a log read to its end are past the end of a log cut shorter.
    if (pending.checked == pending.rows.size() || m_recordSource->isCaughtUp()) {
        restoreFirst(pending.checked);
    }
}

void MarkKeeper::restoreFirst(size_t keep)
{
    const std::unique_ptr<Pending> pending = std::move(m_pending);
    {
        const QScopedValueRollback<bool> restoring(m_restoring, true);
        m_lineMarks->setRows(
            std::vector<int>(pending->rows.begin(), pending->rows.begin() + std::ptrdiff_t(keep)));
    }
    if (keep < pending->rows.size()) {
        // What still applies, to the log as it is now.
        save();
    }
}

void MarkKeeper::save()
{
    if (m_restoring) {
        return;
    }
    // The user's marks replace what was kept, also before it could be restored.
    m_pending.reset();
    if (m_knownVersion != m_logModel->contentVersion()) {
        m_knownVersion = m_logModel->contentVersion();
        m_known.clear();
    }
    if (m_lineMarks->isEmpty()) {
        m_known.clear();
        m_config->setLineMarks(m_logPath, {});
        return;
    }
    const LineReader reader = m_logModel->recordReader().lines();
    const qint64 size = reader.index().end();
    // An unfinished last line is fingerprinted anew each time: it may have grown.
    const int complete =
        reader.index().isLastLineUnfinished() ? reader.lineCount() - 1 : reader.lineCount();
    std::unordered_map<int, QString> known;
    QJsonArray lines;
    QString marked;
    marked.reserve(m_lineMarks->count() * markDigits);
    // A line that cannot be read changed under the read: its source reads the log again and
    // announces it, which drops the marks.
    for (int row : m_lineMarks->rows()) {
        const auto it = m_known.find(row);
        std::optional<QString> print;
        if (it != m_known.end()) {
            print = it->second;
        } else {
            print = fingerprint(reader, row, size, markDigits);
        }
        if (!print) {
            return;
        }
        if (row < complete) {
            known.emplace(row, *print);
        }
        lines.append(row + 1);
        marked += *print;
    }
    const std::optional<QString> first = fingerprint(reader, 0, size, firstDigits);
    if (!first) {
        return;
    }
    m_known = std::move(known);
    QJsonObject marks;
    marks.insert(linesKey, lines);
    marks.insert(sizeKey, double(size));
    marks.insert(firstKey, *first);
    marks.insert(markedKey, marked);
    m_config->setLineMarks(m_logPath, marks);
}
