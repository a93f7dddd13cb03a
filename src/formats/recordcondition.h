// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/condition.h"

#include <QHash>
#include <QString>

#include <optional>

/**
 * The condition of a highlight or a filter: the text as the user wrote it and that text parsed
 * against the format's column map. A member of its record, which tells the format after each
 * change; a text that does not parse leaves no condition (the message is for the editor to show).
 */
class RecordCondition
{
public:
    QString text() const { return m_text; }
    // Null when the text does not parse.
    const Condition *condition() const { return m_condition ? &*m_condition : nullptr; }
    void setText(const QString &text, const QHash<QString, int> &columnMap);
    // Parses the text again, for a new column map.
    void reparse(const QHash<QString, int> &columnMap);

private:
    QString m_text;
    std::optional<Condition> m_condition;
};
