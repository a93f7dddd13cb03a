// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/stdinlineprovider.h"

#include "lines/stdinlineproviderthread.h"

#include <QDebug>

StdinLineProvider::StdinLineProvider(QObject *parent)
    : IndexedLineProvider(parent)
    , m_thread(std::make_unique<StdinLineProviderThread>())
{
    // Each reportReady leads to one take() of everything waiting.
    connect(m_thread.get(), &StdinLineProviderThread::reportReady, this,
            &StdinLineProvider::takeReport);
}

// The reader's destructor ends it within one short wait; nothing it found reaches this object
// afterwards.
StdinLineProvider::~StdinLineProvider() = default;

void StdinLineProvider::takeReport()
{
    std::optional<StdinLineProviderThread::Report> report = m_thread->take();
    // Nothing waits, for instance when an earlier call already took it.
    if (!report)
        return;
    if (!report->error.isEmpty())
        qWarning().noquote() << report->error;
    // Each cut line gets its own warning.
    for (int i = 0; i < report->cutLines; ++i)
        qWarning() << "Splitting an overlong line of standard input";
    // The reader holds every line so far, not just the new ones, so growLines gets the whole
    // current state.
    growLines(report->reader);
    // The thread reports damage only once, so this warning is not repeated.
    if (report->damagedAfter >= 0) {
        qWarning() << "Compressed data is damaged after line" << report->damagedAfter
                   << "of standard input";
        Q_EMIT warning(tr("Compressed data is damaged after line %1 of standard input")
                           .arg(report->damagedAfter));
    }
}
