// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "warningrecorder.h"

#include <QStringList>
#include <QTest>

#include <algorithm>

namespace TestSupport
{

// Set by the constructor and cleared by the destructor; handle() appends to it, so one recorder
// lives at a time.
WarningRecorder *WarningRecorder::s_current = nullptr;

WarningRecorder::WarningRecorder()
{
    s_current = this;
    // s_current is set first because handle() reads it on the first message.
    m_previous = qInstallMessageHandler(&WarningRecorder::handle);
}

WarningRecorder::~WarningRecorder()
{
    // Restores the earlier handler before clearing s_current, so handle() is not reached with a
    // null recorder.
    qInstallMessageHandler(m_previous);
    s_current = nullptr;
}

void WarningRecorder::verify()
{
    // Taking both lists out empties them even if a QVERIFY2 below returns early.
    const QVector<Message> received = std::exchange(m_received, {});
    const QVector<Expected> expected = std::exchange(m_expected, {});
    QStringList receivedTexts;
    for (const Message &message : received)
        receivedTexts.append(message.second);
    // With 3 received and 2 expected, messages 0 and 1 are compared and the size check reports the
    // third.
    for (int i = 0; i < std::min(received.size(), expected.size()); ++i) {
        QVERIFY2(
            received.at(i).first == expected.at(i).first &&
                expected.at(i).second.match(received.at(i).second).hasMatch(),
            qPrintable(QStringLiteral("message %1 was: %2").arg(i).arg(received.at(i).second)));
    }
    QVERIFY2(received.size() == expected.size(),
             qPrintable(QStringLiteral("%1 messages came, %2 were expected: %3")
                            .arg(received.size())
                            .arg(expected.size())
                            .arg(receivedTexts.join(QStringLiteral(" | ")))));
}

void WarningRecorder::expect(QtMsgType type, const QString &text)
{
    // Escaped and anchored, the text must match the whole message literally.
    QTest::ignoreMessage(type, text.toUtf8().constData());
    m_expected.append(
        {type, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(text) +
                                  QLatin1Char('$'))});
}

void WarningRecorder::expect(QtMsgType type, const QRegularExpression &pattern)
{
    QTest::ignoreMessage(type, pattern);
    m_expected.append({type, pattern});
}

void WarningRecorder::handle(QtMsgType type, const QMessageLogContext &context,
                             const QString &message)
{
    // Only warnings and criticals are recorded, but every message type still goes on to the
    // earlier handler.
    if (type == QtWarningMsg || type == QtCriticalMsg)
        s_current->m_received.append({type, message});
    s_current->m_previous(type, context, message);
}

} // namespace TestSupport
