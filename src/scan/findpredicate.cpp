// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/findpredicate.h"

#include "records/recordview.h"
#include "scan/linematcher.h"
#include "scan/lineparser.h"
#include "scan/pcrepattern.h"

class FindPredicate::FindTester : public RecordPredicate::Tester
{
public:
    // Each tester gets a LineMatcher of its own over the shared compiled pattern, so each holds
    // its own match data.
    explicit FindTester(std::shared_ptr<const PcrePattern> pattern)
        : m_matcher(std::move(pattern))
    {}

    bool test(const RecordView &record) override
    {
        const QStringView line = record.text();
        // LineMatcher::match() passes PCRE2_NO_UTF_CHECK to the engine, so malformed lines are
        // turned away here instead.
        if (!line.isValidUtf16()) {
            return false;
        }
        if (!LineParser::hasControlCharactersToReplace(line)) {
            // true lets the matcher use the pattern's dot-all variant when it has one.
            return m_matcher.match(line, true);
        }
        // The line as the table shows it: without its escape sequences.
        return m_matcher.match(LineParser::shownText(line, m_withoutEscapes), false);
    }

private:
    LineMatcher m_matcher;
    QString m_withoutEscapes;
};

FindPredicate::FindPredicate(const QString &text, bool regularExpression, bool caseSensitive)
    : m_pattern(
          std::make_shared<const PcrePattern>(expression(text, regularExpression, caseSensitive)))
{}

FindPredicate::~FindPredicate() = default;

QRegularExpression FindPredicate::expression(const QString &text, bool regularExpression,
                                             bool caseSensitive)
{
    // Plain text is escaped so that every character matches literally: "a.b" becomes "a\.b" and
    // matches no "axb".
    return QRegularExpression(regularExpression ? text : QRegularExpression::escape(text),
                              caseSensitive ? QRegularExpression::NoPatternOption
                                            : QRegularExpression::CaseInsensitiveOption);
}

std::unique_ptr<RecordPredicate::Tester> FindPredicate::tester() const
{
    // Every tester shares the one compiled pattern, which is compiled once per find rather than
    // once per worker.
    return std::make_unique<FindTester>(m_pattern);
}
