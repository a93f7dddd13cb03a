// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/rowset.h"

#include <algorithm>

namespace
{

int popcount(quint64 word)
{
    return __builtin_popcountll(word);
}

// The bit of the index-th set bit of word (index below its count).
int selectInWord(quint64 word, int index)
{
    // Each pass clears the lowest set bit; e.g. word 0b10110, index 1: one pass leaves 0b10100,
    // whose trailing zeros give bit 2.
    for (int i = 0; i < index; ++i) {
        word &= word - 1;
    }
    return __builtin_ctzll(word);
}

} // namespace

bool RowSet::contains(int row) const
{
    // Rows outside 0 … size − 1 are never members.
    if (row < 0 || row >= m_size) {
        return false;
    }
    return (m_words[size_t(row) / 64] >> (row % 64)) & 1;
}

// Rows are packed 64 to a word, the first in the lowest bit; bits at or above m_size stay zero,
// which the |= below and operator== rely on.
void RowSet::append(const quint64 *bits, int rows)
{
    for (int done = 0; done < rows; done += 64) {
        const int valid = std::min(64, rows - done);
        quint64 word = bits[done / 64];
        // The unused top bits of a partial last word are cleared, or they would join m_count as
        // stray members.
        if (valid < 64) {
            word &= (quint64(1) << valid) - 1;
        }
        const int offset = m_size % 64;
        if (offset == 0) {
            pushWord(word);
        } else {
            // E.g. m_size 100 (offset 36) and 40 rows: the first 28 fill bits 36 … 63 of the last
            // word, the other 12 spill into a new word through word >> 28.
            const quint64 low = word << offset;
            m_words.back() |= low;
            m_count += popcount(low);
            if (offset + valid > 64) {
                pushWord(word >> (64 - offset));
            }
        }
        m_size += valid;
    }
}

void RowSet::appendRepeated(bool members, int rows)
{
    // 1024 words of all ones or all zeros, appended 65,536 rows at a time.
    const std::vector<quint64> chunk(1024, members ? ~quint64(0) : 0);
    for (int done = 0; done < rows;) {
        const int count = std::min(rows - done, int(chunk.size() * 64));
        append(chunk.data(), count);
        done += count;
    }
}

RowSet RowSet::united(const std::vector<int> &marked, int rows) const
{
    rows = std::clamp(rows, 0, m_size);
    // The copied last word may hold bits at or past rows; append() masks them off and recomputes
    // the count and block ranks.
    std::vector<quint64> words(m_words.begin(), m_words.begin() + (rows + 63) / 64);
    // marked is read only up to its first entry at or past rows, so it must be ascending for every
    // row below rows to be set; negative entries are skipped.
    for (auto it = marked.begin(); it != marked.end() && *it < rows; ++it) {
        if (*it >= 0) {
            words[size_t(*it) / 64] |= quint64(1) << (*it % 64);
        }
    }
    RowSet result;
    result.append(words.data(), rows);
    return result;
}

bool RowSet::operator==(const RowSet &other) const
{
    // m_blockRanks follows from the words and need not be compared.
    return m_size == other.m_size && m_count == other.m_count && m_words == other.m_words;
}

void RowSet::pushWord(quint64 word)
{
    // m_blockRanks[b] is the number of members before block b's first word, recorded as that word
    // opens the block.
    if (m_words.size() % WordsPerBlock == 0) {
        m_blockRanks.push_back(m_count);
    }
    m_words.push_back(word);
    m_count += popcount(word);
}

void RowSet::truncate(int rows)
{
    if (rows >= m_size) {
        return;
    }
    rows = std::max(rows, 0);
    // Counted before the words are dropped.
    m_count = rank(rows);
    const size_t words = (size_t(rows) + 63) / 64;
    m_words.resize(words);
    if (rows % 64 != 0) {
        m_words.back() &= (quint64(1) << (rows % 64)) - 1;
    }
    m_blockRanks.resize((words + WordsPerBlock - 1) / WordsPerBlock);
    m_size = rows;
    // The block that select() cached may no longer exist.
    m_lastBlock = 0;
}

void RowSet::clear()
{
    // Memory is given back: a set that held every row of a huge log may now hold a few.
    std::vector<quint64>().swap(m_words);
    std::vector<int>().swap(m_blockRanks);
    m_size = 0;
    m_count = 0;
    m_lastBlock = 0;
}

int RowSet::rank(int row) const
{
    row = std::clamp(row, 0, m_size);
    const size_t wordIndex = size_t(row) / 64;
    const size_t block = wordIndex / WordsPerBlock;
    // Only when row is m_size and ends a block, or the set is empty: every member lies before it.
    if (block >= m_blockRanks.size()) {
        return m_count;
    }
    int result = m_blockRanks[block];
    for (size_t i = block * WordsPerBlock; i < wordIndex; ++i) {
        result += popcount(m_words[i]);
    }
    // Skipped at a word boundary, where wordIndex is one past the last word when row is m_size.
    if (row % 64 != 0) {
        result += popcount(m_words[wordIndex] & ((quint64(1) << (row % 64)) - 1));
    }
    return result;
}

int RowSet::select(int index) const
{
    Q_ASSERT(index >= 0 && index < m_count);
    // The block that holds the member: the last one with fewer members before it than index + 1.
    const auto holds = [this, index](size_t block) {
        const int end = block + 1 < m_blockRanks.size() ? m_blockRanks[block + 1] : m_count;
        return m_blockRanks[block] <= index && index < end;
    };
    // m_lastBlock caches the block of the previous select(), so a run of nearby indexes skips the
    // binary search.
    if (m_lastBlock >= m_blockRanks.size() || !holds(m_lastBlock)) {
        // upper_bound finds the first block with more members before it than index; the block just
        // before it is the one.
        const auto after = std::upper_bound(m_blockRanks.cbegin(), m_blockRanks.cend(), index);
        m_lastBlock = size_t(after - m_blockRanks.cbegin()) - 1;
    }
    int remaining = index - m_blockRanks[m_lastBlock];
    const size_t end = std::min(m_words.size(), (m_lastBlock + 1) * WordsPerBlock);
    for (size_t i = m_lastBlock * WordsPerBlock; i < end; ++i) {
        const int members = popcount(m_words[i]);
        if (remaining < members) {
            return int(i * 64) + selectInWord(m_words[i], remaining);
        }
        remaining -= members;
    }
    Q_UNREACHABLE();
    return -1;
}

qint64 RowSet::memoryBytes() const
{
    // Capacity, not size: reserved memory counts too.
    return qint64(m_words.capacity() * sizeof(quint64) + m_blockRanks.capacity() * sizeof(int));
}
