// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTranslator>

namespace TestSupport
{

// Translates every text of one context to "[tr] " followed by its source text, and nothing else:
// shows which translation context a user-visible text went through.
class MarkingTranslator : public QTranslator
{
public:
    explicit MarkingTranslator(const char *context);
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char * = nullptr,
                      int = -1) const override;

private:
    const char *m_context;
};

} // namespace TestSupport
