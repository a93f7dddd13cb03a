// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/stdinlineprovider.h"

#include "lines/stdinlineproviderthread.h"

#include <QDebug>

StdinLineProvider::StdinLineProvider(QObject *parent)
    : LineProvider(parent)
    , m_thread(std::make_unique<StdinLineProviderThread>())
{
    connect(m_thread.get(), &StdinLineProviderThread::dataReceived, this,
            &StdinLineProvider::appendData, Qt::QueuedConnection);
    connect(m_thread.get(), &StdinLineProviderThread::inputEnded, this, &StdinLineProvider::endLine,
            Qt::QueuedConnection);
    m_thread->start(QThread::InheritPriority);
}

// The reader ends within one short wait. Batches it handed over that are still queued are
// dropped together with this object's pending events.
StdinLineProvider::~StdinLineProvider()
{
    m_thread->requestInterruption();
    m_thread->wait();
}

QStringRef StdinLineProvider::line(int index) const
{
    return m_lines.line(index);
}

int StdinLineProvider::lineCount() const
{
    return m_lines.lineCount();
}

void StdinLineProvider::appendData(const QByteArray &data)
{
    m_thread->batchTaken();
    const int old = m_lines.lineCount();
    const int cuts = m_lines.appendUtf8(data.constData(), data.size());
    for (int i = 0; i < cuts; ++i)
        qWarning() << "Splitting an overlong line of standard input";
    if (m_lines.lineCount() > old)
        Q_EMIT lineCountChanged(m_lines.lineCount(), old);
}

void StdinLineProvider::endLine()
{
    const int old = m_lines.lineCount();
    m_lines.endLine();
    if (m_lines.lineCount() > old)
        Q_EMIT lineCountChanged(m_lines.lineCount(), old);
}
