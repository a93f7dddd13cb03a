// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

/**
 * What an operation that may fail hands across layers: its value, or a problem. The problem is a
 * code of the caller's enumeration Problem, which the user interface words in the user's
 * language, with the system's own detail text (an errno message, a parser's message) that goes
 * into the logs and after the worded problem. Errors are values: nothing throws.
 *
 * Value is what a success gives (std::monostate for none); a failure has no value.
 */
template<typename Problem, typename Value = std::monostate>
class Outcome
{
public:
    // A success.
    Outcome(Value value = Value())
        : m_value(std::move(value))
    {}

    static Outcome failure(Problem problem, QString detail = QString())
    {
        Outcome outcome;
        outcome.m_problem = problem;
        outcome.m_detail = std::move(detail);
        return outcome;
    }

    bool ok() const { return !m_problem.has_value(); }

    // The value of a success.
    const Value &value() const
    {
        Q_ASSERT(ok());
        return m_value;
    }
    Value &value()
    {
        Q_ASSERT(ok());
        return m_value;
    }

    // What went wrong; only for a failure.
    Problem problem() const
    {
        Q_ASSERT(!ok());
        return *m_problem;
    }
    // The system's words for a failure; may be empty (the problem says it all), always empty for
    // a success.
    const QString &detail() const { return m_detail; }

    // Whether this is the failure with that problem.
    bool failedWith(Problem problem) const { return m_problem == problem; }

private:
    Value m_value{};
    std::optional<Problem> m_problem;
    QString m_detail;
};
