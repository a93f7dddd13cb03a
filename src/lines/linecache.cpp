// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/linecache.h"

#include <algorithm>

qint64 LineCache::Group::bytes() const
{
    // Capacities rather than sizes count the reserved memory as well; the text counts two bytes
    // per QChar.
    return qint64(sizeof(Group)) + qint64(lines.text.capacity()) * 2 +
           qint64(lines.starts.capacity() * sizeof(int));
}

LineCache::LineCache(qint64 budgetBytes)
    : m_budgetBytes(budgetBytes)
{}

LineCache::~LineCache() = default;

void LineCache::setReader(const LineReader &reader, bool grew)
{
    const int oldCount = m_reader.lineCount();
    // Read before the reader is replaced: choosing which groups may have changed needs the old
    // count and last line.
    const bool oldLastUnfinished = m_reader.index().isLastLineUnfinished();
    m_reader = reader;
    // Cleared because the group it points at may be erased below.
    m_lastGroup = nullptr;
    if (!grew) {
        m_groups.clear();
        m_bytes = 0;
        return;
    }
    // A group that ended with the old last line may have more lines now, or that line more of
    // its text when it was unfinished.
    const auto partial = std::remove_if(m_groups.begin(), m_groups.end(), [&](const auto &group) {
        // With 600 old lines, the group at 512 holding 88 ends at 600 and is short, so it goes;
        // with 512 lines and the last unfinished, the full group 256–511 goes too, as its last
        // line may have grown. A single-line group ending there also goes.
        return group->lines.first + group->count == oldCount &&
               (group->count < GroupLines || oldLastUnfinished);
    });
    for (auto it = partial; it != m_groups.end(); ++it)
        m_bytes -= (*it)->bytes();
    m_groups.erase(partial, m_groups.end());
}

QStringRef LineCache::line(int index, bool *stale)
{
    *stale = false;
    Q_ASSERT(index >= 0 && index < m_reader.lineCount());
    // Rounds down to the start of the group: index 600 gives 512, and with 600 lines the group
    // holds 88.
    const int first = index / GroupLines * GroupLines;
    const int count = std::min(GroupLines, m_reader.lineCount() - first);
    Group *group = m_lastGroup;
    // The group used last is tried first, so reading neighbouring rows skips the linear search.
    if (!group || index < group->lines.first || index >= group->lines.first + group->count)
        group = find(index);
    if (!group) {
        // A group too large to decode whole gives the one line.
        const bool whole = m_reader.byteCount(first, count) <= largestGroupBytes;
        group = whole ? decode(first, count, stale) : decode(index, 1, stale);
        if (!group)
            return {};
    }
    group->lastUse = ++m_uses;
    m_lastGroup = group;
    const std::vector<int> &starts = group->lines.starts;
    const size_t i = size_t(index - group->lines.first);
    // starts holds one offset more than the group's lines, so line i runs from starts[i] to
    // starts[i + 1].
    return QStringRef(&group->lines.text, starts[i], starts[i + 1] - starts[i]);
}

LineCache::Group *LineCache::find(int index)
{
    for (const auto &group : m_groups) {
        if (index >= group->lines.first && index < group->lines.first + group->count)
            return group.get();
    }
    return nullptr;
}

LineCache::Group *LineCache::decode(int first, int count, bool *stale)
{
    auto group = std::make_unique<Group>();
    // A failed read caches nothing, so a later call tries the read again.
    if (m_reader.read(first, count, group->lines) != LineReader::Status::Ok) {
        *stale = true;
        return nullptr;
    }
    group->count = count;
    m_bytes += group->bytes();
    m_groups.push_back(std::move(group));
    // Eviction never looks at the last group, so the one just decoded stays even if it alone is
    // over the budget, and back() is still it.
    evict();
    return m_groups.back().get();
}

// Drops the least recently used groups, never the newest, until the rest fits the budget.
void LineCache::evict()
{
    while (m_bytes > m_budgetBytes && m_groups.size() > 1) {
        const auto oldest =
            std::min_element(m_groups.begin(), m_groups.end() - 1,
                             [](const auto &a, const auto &b) { return a->lastUse < b->lastUse; });
        m_bytes -= (*oldest)->bytes();
        if (oldest->get() == m_lastGroup)
            m_lastGroup = nullptr;
        m_groups.erase(oldest);
    }
}

bool LineCache::grow(const LineReader &reader)
{
    const LineIndex old = m_reader.index();
    const int oldCount = m_reader.lineCount();
    setReader(reader, true);
    return old.isLastLineUnfinished() && oldCount > 0 && m_reader.lineCount() >= oldCount &&
           m_reader.index().lineEnd(oldCount - 1) != old.lineEnd(oldCount - 1);
}
