// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

/**
 * Zeroed memory for the parse cache of a LogModel, taken from the system in blocks of 2 MiB (or
 * more for a larger request) and handed out in order; everything is given back at once by
 * clear() or the destructor, so only trivially destructible objects belong in it.
 *
 * A cache that fills up as a filter parses every line touches its memory page by page, and that
 * first touch of each page can cost more than parsing the line. Where the system supports it, a
 * block is aligned to 2 MiB and offered to the kernel for a single large page.
 */
class CacheArena
{
public:
    static constexpr std::size_t BlockSize = std::size_t(2) * 1024 * 1024;

    CacheArena();
    ~CacheArena();
    CacheArena(const CacheArena &) = delete;
    CacheArena &operator=(const CacheArena &) = delete;

    // size zeroed bytes, aligned for any scalar type, valid until clear(). Throws std::bad_alloc
    // when the system has no memory left, as operator new does.
    void *allocate(std::size_t size);
    // Gives every block back.
    void clear();

private:
    struct Block
    {
        char *data;
        std::size_t size;
    };

    std::vector<Block> m_blocks;
    std::size_t m_used = 0; // bytes handed out from the last block
};
