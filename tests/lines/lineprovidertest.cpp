// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// What every file source promises about being caught up: it is once, and only once, its lines
// reach the end of what its files hold.

#include "lines/lineprovider.h"
#include "lines/filelineprovider.h"
#include "lines/joinedlineprovider.h"

#include "testsupport.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

// count numbered lines from first.
QByteArray numbered(int first, int count)
{
    QByteArray text;
    // Each line is "line N of the test log\n", 22 bytes plus the digits of N, so 28 bytes per line
    // covers numbers of up to six digits.
    text.reserve(count * 28);
    for (int i = first; i < first + count; ++i)
        text += "line " + QByteArray::number(i) + " of the test log\n";
    return text;
}

} // namespace

class LineProviderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void caughtUpOnceEveryLineIsThere_data();
    void caughtUpOnceEveryLineIsThere();
};

void LineProviderTest::caughtUpOnceEveryLineIsThere_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("replaced");
    // With no lines the provider must still signal once, with a count of 0. Only the rows with
    // replaced set rewrite the file afterwards.
    QTest::newRow("empty file") << QStringLiteral("plain") << 0 << false;
    QTest::newRow("plain file") << QStringLiteral("plain") << 400000 << true;
    QTest::newRow("compressed file") << QStringLiteral("gzip") << 400000 << true;
    QTest::newRow("rotated set") << QStringLiteral("rotated") << 400000 << false;
}

// Not before the last line of a read in several parts, and again once the lines that replaced
// them are all there.
void LineProviderTest::caughtUpOnceEveryLineIsThere()
{
    QFETCH(QString, kind);
    QFETCH(int, lines);
    QFETCH(bool, replaced);

    QTemporaryDir dir;
    const bool compressed = kind == QLatin1String("gzip");
    const QString path =
        dir.filePath(compressed ? QStringLiteral("app.log.gz") : QStringLiteral("app.log"));
    // For the gzip row every write, the first one and the replacement, goes through gzip.
    const auto write = [&](const QByteArray &text) {
        return TestSupport::writeFile(
            path, compressed ? TestSupport::compressedWith(QStringLiteral("gzip"), text) : text);
    };
    std::unique_ptr<LineProvider> provider;
    if (kind == QLatin1String("rotated")) {
        // The three rotated files hold the first quarter, the second quarter and the last half of
        // the lines. Together they number 0 to 399999, and the provider must report all of them in
        // one count.
        QVERIFY(TestSupport::writeFile(
            path + QStringLiteral(".2.gz"),
            TestSupport::compressedWith(QStringLiteral("gzip"), numbered(0, lines / 4))));
        QVERIFY(
            TestSupport::writeFile(path + QStringLiteral(".1"), numbered(lines / 4, lines / 4)));
        QVERIFY(write(numbered(lines / 2, lines / 2)));
        provider =
            std::make_unique<JoinedLineProvider>(path, JoinedLineProvider::Members::WithRotated);
    } else {
        QVERIFY(write(numbered(0, lines)));
        if (compressed)
            provider =
                std::make_unique<JoinedLineProvider>(path, JoinedLineProvider::Members::File);
        else
            provider = std::make_unique<FileLineProvider>(path);
    }
    // A provider is not caught up right after construction, not even for an empty file.
    QVERIFY(!provider->isCaughtUp());
    QList<int> counts;
    // Records the line count each time caughtUp fires, so early or repeated signals show up in the
    // list.
    connect(provider.get(), &LineProvider::caughtUp, this,
            [&counts, &provider] { counts.append(provider->lineCount()); });
    QTRY_VERIFY_WITH_TIMEOUT(provider->isCaughtUp(), 60000);
    // Exactly one signal, and only once every line is counted, however many parts the read took.
    QCOMPARE(counts, QList<int>{lines});
    if (!replaced)
        return;

    // Replaces the file's contents with 10 lines numbered from 1000; the provider must signal
    // again with only those 10.
    QVERIFY(write(numbered(1000, 10)));
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 2, 60000);
    QCOMPARE(counts, (QList<int>{lines, 10}));
    QVERIFY(provider->isCaughtUp());
}

QTEST_GUILESS_MAIN(LineProviderTest)
#include "lineprovidertest.moc"
