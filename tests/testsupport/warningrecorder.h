// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QVector>

#include <utility>

namespace TestSupport
{

// Records every warning and critical message while it lives, and hands every message on to the
// test framework, so that QTest::ignoreMessage still applies. A test names the messages it
// expects, in order, and verify() tells whether exactly those came: an unexpected warning fails
// the test as a missing one does. One recorder at a time.
class WarningRecorder
{
public:
    WarningRecorder();
    ~WarningRecorder();
    WarningRecorder(const WarningRecorder &) = delete;
    WarningRecorder &operator=(const WarningRecorder &) = delete;

    // Expects this exact message next.
    void expectWarning(const QString &text) { expect(QtWarningMsg, text); }
    void expectCritical(const QString &text) { expect(QtCriticalMsg, text); }
    // Expects a message that the pattern matches next (the system's own error texts).
    void expectWarning(const QRegularExpression &pattern) { expect(QtWarningMsg, pattern); }

    // Compares the messages that came with the ones expected, and forgets both. Fails the
    // current test on a difference.
    void verify();

private:
    using Message = std::pair<QtMsgType, QString>;
    using Expected = std::pair<QtMsgType, QRegularExpression>;

    void expect(QtMsgType type, const QString &text);
    void expect(QtMsgType type, const QRegularExpression &pattern);
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    static WarningRecorder *s_current;
    QtMessageHandler m_previous = nullptr;
    QVector<Message> m_received;
    QVector<Expected> m_expected;
};

} // namespace TestSupport
