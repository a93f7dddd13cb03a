// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/cachearena.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace
{

// Every size handed out is rounded up to a multiple of this, so each pointer keeps this alignment;
// if it is 16, a 20-byte request takes 32.
constexpr std::size_t Alignment = alignof(std::max_align_t);

#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)

// Returns size bytes aligned to BlockSize, or nullptr when the mapping fails; anonymous mappings
// start zeroed.
char *allocateBlock(std::size_t size)
{
    // Twice the size, to cut a block aligned to its size out of it.
    const std::size_t mapped = 2 * size;
    void *const raw =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        return nullptr;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    // Rounds start up to the next BlockSize boundary: with 2 MiB blocks and a start 0.5 MiB past a
    // boundary, aligned lies 1.5 MiB further on, and the 4 MiB mapped still cover aligned plus
    // size.
    const std::uintptr_t aligned =
        (start + CacheArena::BlockSize - 1) & ~std::uintptr_t(CacheArena::BlockSize - 1);
    if (aligned > start) {
        // The unused head and tail are unmapped, so exactly the size bytes that freeBlock later
        // unmaps stay mapped.
        munmap(raw, aligned - start);
    }
    const std::uintptr_t end = aligned + size;
    if (start + mapped > end) {
        munmap(reinterpret_cast<void *>(end), start + mapped - end);
    }
    // Only advice: without large pages the block works the same.
    madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<char *>(aligned);
}

void freeBlock(char *data, std::size_t size)
{
    munmap(data, size);
}

#else

char *allocateBlock(std::size_t size)
{
    // calloc zeroes the block like the anonymous mapping does, but aligns it only as the allocator
    // does.
    return static_cast<char *>(std::calloc(1, size));
}

void freeBlock(char *data, std::size_t)
{
    std::free(data);
}

#endif

} // namespace

CacheArena::CacheArena() = default;

CacheArena::~CacheArena()
{
    clear();
}

void *CacheArena::allocate(std::size_t size)
{
    // With 16-byte alignment, size 17 gives 32; size 0 gives 0 and takes no space.
    const std::size_t rounded = (size + Alignment - 1) & ~(Alignment - 1);
    // When a request does not fit, the rest of the last block is left unused for good.
    if (m_blocks.empty() || m_blocks.back().size - m_used < rounded) {
        // Rounded up to whole blocks: a 5 MiB request gets a 6 MiB block of its own; qMax below
        // turns the 0 from a zero-byte request into one block.
        const std::size_t blockSize = (rounded + BlockSize - 1) / BlockSize * BlockSize;
        // Reserving first means push_back below cannot throw once the block has been taken, so no
        // block is lost.
        m_blocks.reserve(m_blocks.size() + 1);
        char *const data = allocateBlock(qMax(blockSize, BlockSize));
        if (!data) {
            throw std::bad_alloc();
        }
        m_blocks.push_back({data, qMax(blockSize, BlockSize)});
        m_used = 0;
    }
    void *const result = m_blocks.back().data + m_used;
    m_used += rounded;
    return result;
}

void CacheArena::clear()
{
    for (const Block &block : m_blocks) {
        // Each block is freed with the size it was taken with, which munmap needs.
        freeBlock(block.data, block.size);
    }
    m_blocks.clear();
    m_used = 0;
}
