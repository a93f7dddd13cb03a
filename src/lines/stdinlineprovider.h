// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/indexedlineprovider.h"

#include <memory>

class StdinLineProviderThread;

/**
 * The line source for standard input. A StdinLineProviderThread reads it, keeps the bytes as they
 * came (in memory, then in a temporary file) and finds their lines; what it found arrives in
 * batches, each announced as one growth, and lines are decoded on demand into a LineCache. Lines
 * keep their newline; the last line before the end of input counts even without one. The lines
 * only grow; the source never resets. Compressed input is decompressed; damaged compressed data
 * keeps the lines decoded before the damage and is told with warning().
 *
 * Owned by the main controller, used on the GUI thread. Destroying it stops the reader promptly,
 * also while standard input is silent, and nothing reaches it afterwards.
 */
class StdinLineProvider : public IndexedLineProvider
{
    Q_OBJECT
public:
    explicit StdinLineProvider(QObject *parent = nullptr);
    ~StdinLineProvider() override;

private:
    void takeReport();

    std::unique_ptr<StdinLineProviderThread> m_thread;
};
