// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/stdinlineprovider.h"

#include "lines/stdinlineproviderthread.h"

StdinLineProvider::StdinLineProvider(QObject *parent)
    : LineProvider(parent)
    , m_thread(std::make_unique<StdinLineProviderThread>())
{
    connect(m_thread.get(), &StdinLineProviderThread::lineReceived, this,
            &StdinLineProvider::appendLine, Qt::QueuedConnection);
    m_thread->start(QThread::InheritPriority);
}

// The reader ends within one short wait. Lines it handed over that are still queued are
// dropped together with this object's pending events.
StdinLineProvider::~StdinLineProvider()
{
    m_thread->requestInterruption();
    m_thread->wait();
}

QStringRef StdinLineProvider::line(int index) const
{
    return QStringRef(&m_lines[index]);
}

int StdinLineProvider::lineCount() const
{
    return m_lines.size();
}

void StdinLineProvider::appendLine(const QString &line)
{
    const int old = m_lines.size();
    m_lines.append(line);
    Q_EMIT lineCountChanged(m_lines.size(), old);
}
