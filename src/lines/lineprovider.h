// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringRef>

/**
 * An indexed list of complete text lines that grows at its end or is replaced as a whole.
 *
 * Lines are numbered 0 … lineCount() − 1. line() returns a view into text the source owns; it
 * stays valid until the source changes again, so callers parse or copy it at once.
 *
 * Every change is announced with lineCountChanged(newCount, oldCount): newCount > oldCount means
 * lines oldCount … newCount − 1 were appended and every earlier line is unchanged; any other pair
 * (equal counts included, even 0 and 0) means the content was replaced as a whole.
 */
class LineProvider : public QObject
{
    Q_OBJECT
public:
    explicit LineProvider(QObject *parent = nullptr);
    ~LineProvider() override;

    // The text of line index (0-based), without its newline for file sources.
    virtual QStringRef line(int index) const = 0;
    virtual int lineCount() const = 0;

Q_SIGNALS:
    void lineCountChanged(int newCount, int oldCount);
};
