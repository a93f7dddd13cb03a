// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/lineprovider.h"

#include <QStringList>

#include <memory>

class StdinLineProviderThread;

/**
 * The line source for standard input. A StdinLineProviderThread reads the lines; each reaches
 * this object through a queued connection and is announced as one new line. Lines keep their
 * newline. The lines only grow; the source never resets.
 *
 * Owned by the main controller, used on the GUI thread. Destroying it stops the reader promptly,
 * also while standard input is silent, and no line reaches it afterwards.
 */
class StdinLineProvider : public LineProvider
{
public:
    explicit StdinLineProvider(QObject *parent = nullptr);
    ~StdinLineProvider() override;

    QStringRef line(int index) const override;
    int lineCount() const override;

private:
    void appendLine(const QString &line);

    std::unique_ptr<StdinLineProviderThread> m_thread;
    QStringList m_lines;
};
