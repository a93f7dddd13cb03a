// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/markkeeper.h"

#include "core/linemarks.h"
#include "core/logmodel.h"
#include "lines/linereader.h"
#include "settings/config.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>
#include <limits>
#include <vector>

namespace
{

const QString linesKey = QStringLiteral("lines");
const QString sizeKey = QStringLiteral("size");
const QString firstKey = QStringLiteral("first");
const QString lastKey = QStringLiteral("last");

} // namespace

MarkKeeper::MarkKeeper(Config *config, const QString &logPath, LogModel *logModel,
                       LineMarks *lineMarks, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_logPath(logPath)
    , m_logModel(logModel)
    , m_lineMarks(lineMarks)
    , m_pending(config->lineMarks(logPath))
{
    connect(m_lineMarks, &LineMarks::changed, this, &MarkKeeper::save);
    connect(m_logModel, &QAbstractItemModel::rowsInserted, this, &MarkKeeper::restore);
    connect(m_logModel, &QAbstractItemModel::modelReset, this, &MarkKeeper::restore);
    restore();
}

MarkKeeper::~MarkKeeper() = default;

QString MarkKeeper::fingerprint(const LineReader &reader, int row)
{
    QByteArray bytes;
    if (row < 0 || row >= reader.lineCount() ||
        reader.readBytes(row, 1, bytes) != LineReader::Status::Ok) {
        return {};
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16));
}

void MarkKeeper::restore()
{
    if (m_pending.isEmpty()) {
        return;
    }
    std::vector<int> rows;
    const QJsonArray lines = m_pending.value(linesKey).toArray();
    for (const QJsonValue &line : lines) {
        const double number = line.toDouble();
        if (number >= 1 && number <= double(std::numeric_limits<int>::max()) &&
            number == double(int(number))) {
            rows.push_back(int(number) - 1);
        }
    }
    if (rows.empty()) {
        m_pending = {};
        return;
    }
    const int last = *std::max_element(rows.begin(), rows.end());
    const LineReader reader = m_logModel->lineReader();
    const qint64 size = qint64(m_pending.value(sizeKey).toDouble());
    const bool arrived = std::min(m_logModel->rowCount(), reader.lineCount()) > last;
    // Not read that far yet, unless the file is shorter now than it was.
    if (!arrived && reader.index().end() < size && QFileInfo(m_logPath).size() >= size) {
        return;
    }
    const bool same = arrived && reader.index().end() >= size &&
                      fingerprint(reader, 0) == m_pending.value(firstKey).toString() &&
                      fingerprint(reader, last) == m_pending.value(lastKey).toString();
    m_pending = {};
    if (!same) {
        // Truncated or replaced since: the lines are not those that were marked.
        m_config->setLineMarks(m_logPath, {});
        return;
    }
    m_restoring = true;
    m_lineMarks->setRows(std::move(rows));
    m_restoring = false;
}

void MarkKeeper::save()
{
    if (m_restoring) {
        return;
    }
    // The user's marks replace what was kept, also before it could be restored.
    m_pending = {};
    if (m_lineMarks->isEmpty()) {
        m_config->setLineMarks(m_logPath, {});
        return;
    }
    const LineReader reader = m_logModel->lineReader();
    QJsonArray lines;
    for (int row : m_lineMarks->rows()) {
        lines.append(row + 1);
    }
    QJsonObject marks;
    marks.insert(linesKey, lines);
    marks.insert(sizeKey, double(reader.index().end()));
    marks.insert(firstKey, fingerprint(reader, 0));
    marks.insert(lastKey, fingerprint(reader, m_lineMarks->rows().back()));
    m_config->setLineMarks(m_logPath, marks);
}
