// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/handover.h"

#include "testsupport.h"

#include <QTest>
#include <QThread>

#include <thread>
#include <vector>

namespace
{

// What a worker hands over: the numbers it posted since the last take (posts add to it), and the
// last of them (posts replace it).
struct Report
{
    std::vector<int> added;
    int latest = 0;
};

// The owner of a worker: takes each report when woken, and notes on which thread it was woken.
class Owner : public QObject
{
public:
    Owner()
        : handOver(this, &Owner::takeReport)
    {}

    void takeReport()
    {
        ++woken;
        if (QThread::currentThread() != thread())
            wokenElsewhere = true;
        if (std::optional<Report> report = handOver.take())
            taken.push_back(std::move(*report));
    }

    // The numbers of every report taken, in order.
    std::vector<int> added() const
    {
        std::vector<int> all;
        for (const Report &report : taken)
            all.insert(all.end(), report.added.begin(), report.added.end());
        return all;
    }

    HandOver<Report> handOver;
    std::vector<Report> taken;
    int woken = 0;
    bool wokenElsewhere = false;
};

std::vector<int> upTo(int last, int first = 1)
{
    std::vector<int> numbers;
    for (int i = first; i <= last; ++i)
        numbers.push_back(i);
    return numbers;
}

void postNumbers(HandOver<Report> &handOver, const std::vector<int> &numbers)
{
    for (const int number : numbers) {
        handOver.post([number](Report &report) {
            report.added.push_back(number);
            report.latest = number;
        });
    }
}

} // namespace

class HandOverTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everythingPostedArrivesInOrderOnTheOwnersThread();
    void postsWhileNothingIsTakenAddUpToOneReport();
    void aNewRoundDropsWhatTheOldOnePosted();
};

// A worker posts while the owner takes: every number arrives once, in order, whichever reports
// they came in, and the last report taken holds the last number; the owner is woken on its own
// thread only.
void HandOverTest::everythingPostedArrivesInOrderOnTheOwnersThread()
{
    Owner owner;
    const std::vector<int> numbers = upTo(5000);
    std::thread worker([&owner, &numbers] { postNumbers(owner.handOver, numbers); });
    QTRY_COMPARE(owner.added().size(), numbers.size());
    worker.join();
    QVERIFY(owner.added() == numbers);
    QCOMPARE(owner.taken.back().latest, numbers.back());
    QVERIFY(!owner.wokenElsewhere);
    // Reports only, no empty wakes: each post either made a report or added to one waiting.
    for (const Report &report : owner.taken)
        QVERIFY(!report.added.empty());
}

// Posts that find a report waiting add to it and wake nobody again: the owner takes them as one.
// A post after the take makes a report of its own.
void HandOverTest::postsWhileNothingIsTakenAddUpToOneReport()
{
    Owner owner;
    std::thread first([&owner] { postNumbers(owner.handOver, upTo(3)); });
    first.join();
    QVERIFY(TestSupport::waitForWake(owner));
    QTRY_COMPARE(owner.taken.size(), size_t(1));
    QVERIFY(owner.taken.at(0).added == upTo(3));
    QCOMPARE(owner.taken.at(0).latest, 3);

    std::thread second([&owner] { postNumbers(owner.handOver, {4}); });
    second.join();
    QTRY_COMPARE(owner.taken.size(), size_t(2));
    QVERIFY(owner.taken.at(1).added == std::vector<int>{4});
    QCOMPARE(owner.woken, 2);
}

// What a worker of an earlier round posted, waiting or still to come, never reaches the owner;
// the new round's worker hands over as usual.
void HandOverTest::aNewRoundDropsWhatTheOldOnePosted()
{
    Owner owner;
    const quint64 oldRound = owner.handOver.newRound();
    bool postedInOldRound = false;
    std::thread early([&] {
        postedInOldRound =
            owner.handOver.post(oldRound, [](Report &report) { report.added.push_back(1); });
    });
    early.join();
    QVERIFY(postedInOldRound);
    QVERIFY(TestSupport::waitForWake(owner));

    const quint64 round = owner.handOver.newRound();
    QVERIFY(round != oldRound);
    bool lateVoided = false;
    bool postedInNewRound = false;
    std::thread late([&] {
        lateVoided =
            !owner.handOver.post(oldRound, [](Report &report) { report.added.push_back(2); });
        postedInNewRound =
            owner.handOver.post(round, [](Report &report) { report.added.push_back(3); });
    });
    late.join();
    QVERIFY(lateVoided);
    QVERIFY(postedInNewRound);
    QTRY_COMPARE(owner.taken.size(), size_t(1));
    QVERIFY(owner.taken.at(0).added == std::vector<int>{3});

    // Dropped while waiting: the wake finds nothing to take.
    std::thread dropped(
        [&] { owner.handOver.post(round, [](Report &report) { report.added.push_back(4); }); });
    dropped.join();
    QVERIFY(TestSupport::waitForWake(owner));
    owner.handOver.newRound();
    const int woken = owner.woken;
    QTRY_COMPARE(owner.woken, woken + 1);
    QCOMPARE(owner.taken.size(), size_t(1));
}

QTEST_GUILESS_MAIN(HandOverTest)
#include "handovertest.moc"
