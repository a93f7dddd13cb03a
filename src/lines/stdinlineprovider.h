// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/lineprovider.h"
#include "lines/linestore.h"

#include <memory>

class StdinLineProviderThread;

/**
 * The line source for standard input. A StdinLineProviderThread reads it and hands over what
 * arrived in batches of bytes through a queued connection; each batch is decoded into a
 * LineStore and the lines it completes are announced as one growth. Lines keep their newline;
 * the last line before the end of input counts even without one. The lines only grow; the
 * source never resets.
 *
 * Owned by the main controller, used on the GUI thread. Destroying it stops the reader promptly,
 * also while standard input is silent, and nothing reaches it afterwards.
 */
class StdinLineProvider : public LineProvider
{
public:
    explicit StdinLineProvider(QObject *parent = nullptr);
    ~StdinLineProvider() override;

    QStringRef line(int index) const override;
    int lineCount() const override;

private:
    void appendData(const QByteArray &data);
    void endLine();

    std::unique_ptr<StdinLineProviderThread> m_thread;
    LineStore m_lines{LineStore::Terminators::Kept};
};
