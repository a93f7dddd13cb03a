// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/outcome.h"

#include <QTest>

#include <memory>

namespace
{

// Two values are enough to tell failedWith a matching problem from a different one.
enum class Problem
{
    Missing,
    TooLarge,
};

} // namespace

class OutcomeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void successCarriesItsValue();
    void failureCarriesItsProblemAndTheSystemsWords();
    void aValueThatOnlyMoves();
};

void OutcomeTest::successCarriesItsValue()
{
    const Outcome<Problem, QByteArray> read(QByteArray("contents"));
    QVERIFY(read.ok());
    QCOMPARE(read.value(), QByteArray("contents"));
    // A success carries no words from the system, so detail() is empty.
    QVERIFY(read.detail().isEmpty());
    QVERIFY(!read.failedWith(Problem::Missing));

    // With only the problem type given, the outcome holds no value, and a default-constructed one
    // counts as a success.
    const Outcome<Problem> done;
    QVERIFY(done.ok());
    QVERIFY(!done.failedWith(Problem::TooLarge));
}

void OutcomeTest::failureCarriesItsProblemAndTheSystemsWords()
{
    // failure() takes the problem and, optionally, the system's words, which detail() returns
    // unchanged.
    const auto missing =
        Outcome<Problem, QByteArray>::failure(Problem::Missing, QStringLiteral("No such file"));
    QVERIFY(!missing.ok());
    QCOMPARE(missing.problem(), Problem::Missing);
    QCOMPARE(missing.detail(), QStringLiteral("No such file"));
    QVERIFY(missing.failedWith(Problem::Missing));
    QVERIFY(!missing.failedWith(Problem::TooLarge));

    // Without words of the system's, the problem says it all.
    const auto tooLarge = Outcome<Problem>::failure(Problem::TooLarge);
    QVERIFY(!tooLarge.ok());
    QCOMPARE(tooLarge.problem(), Problem::TooLarge);
    QVERIFY(tooLarge.detail().isEmpty());
}

void OutcomeTest::aValueThatOnlyMoves()
{
    Outcome<Problem, std::unique_ptr<int>> made(std::make_unique<int>(7));
    QVERIFY(made.ok());
    // On a non-const outcome value() lets the held unique_ptr be moved out, so a type that only
    // moves can be carried and taken.
    const std::unique_ptr<int> taken = std::move(made.value());
    QCOMPARE(*taken, 7);

    // A failure of a move-only type is built from the problem alone, with no value to construct.
    const auto failed = Outcome<Problem, std::unique_ptr<int>>::failure(Problem::Missing);
    QVERIFY(!failed.ok());
    QCOMPARE(failed.problem(), Problem::Missing);
}

QTEST_GUILESS_MAIN(OutcomeTest)
#include "outcometest.moc"
