// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "markingtranslator.h"

namespace TestSupport
{

// Only the pointer is kept, so the context string must live as long as the translator, as a string
// literal does.
MarkingTranslator::MarkingTranslator(const char *context)
    : m_context(context)
{}

QString MarkingTranslator::translate(const char *context, const char *sourceText, const char *,
                                     int) const
{
    // An empty string means no translation, so texts of other contexts fall through to other
    // translators or keep their source text.
    if (qstrcmp(context, m_context) != 0)
        return QString();
    return QStringLiteral("[tr] ") + QString::fromUtf8(sourceText);
}

} // namespace TestSupport
