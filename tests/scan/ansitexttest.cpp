// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ansitext.h"

#include <QTest>

#include <vector>

namespace
{

// The text colour of each character of a stripped text, 0 for none.
QVector<QRgb> colorsPerCharacter(const QString &stripped, const std::vector<AnsiColorRun> &runs)
{
    // colorAt is asked for every index of the stripped text, so the result has one entry per
    // character; "ab" with no runs gives {0, 0}.
    QVector<QRgb> colors;
    for (int i = 0; i < stripped.size(); ++i) {
        colors.append(AnsiText::colorAt(runs, i));
    }
    return colors;
}

} // namespace

// The slots are declared here and defined below; each one with a _data companion runs once per row
// that companion adds.
class AnsiTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void strip_data();
    void strip();
    void colors_data();
    void colors();
    void brightColorsAreTheirOwn_data();
    void brightColorsAreTheirOwn();
    void stripsEveryPrefixOfALineBeingWritten();
};

void AnsiTextTest::strip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stripped");

    // Without an ESC in front, "[31m" is ordinary text and stays.
    QTest::newRow("no escape") << QStringLiteral("plain [31m text")
                               << QStringLiteral("plain [31m text");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("SGR colour and reset")
        << QStringLiteral("\x1b[31mred\x1b[0m plain") << QStringLiteral("red plain");
    QTest::newRow("SGR reset without parameters")
        << QStringLiteral("a\x1b[mb") << QStringLiteral("ab");
    // The 256-colour form 38;5;n, the direct form 38;2;r;g;b, and the colon form, whose empty
    // field stands where a colour space could be given.
    QTest::newRow("256 and direct colours")
        << QStringLiteral("\x1b[38;5;208mo\x1b[38;2;1;2;3md\x1b[38:2::1:2:3me")
        << QStringLiteral("ode");
    // The erase-line, cursor-column and private cursor-visibility sequences go just like colour
    // sequences do.
    QTest::newRow("cursor and erase sequences")
        << QStringLiteral("\x1b[2K\x1b[1G\x1b[?25lprogress\x1b[?25h 50%")
        << QStringLiteral("progress 50%");
    // The space is an intermediate character, and the sequence ends only at the final 'q'.
    QTest::newRow("control sequence with an intermediate character")
        << QStringLiteral("a\x1b[0 qb") << QStringLiteral("ab");
    QTest::newRow("OSC ended by BEL")
        << QStringLiteral("\x1b]0;window title\x07text") << QStringLiteral("text");
    // An OSC hyperlink ends with ESC backslash; the link address belongs to the sequence and is
    // removed, while the link text stays.
    QTest::newRow("OSC ended by ESC backslash, a hyperlink")
        << QStringLiteral("\x1b]8;;http://example.org\x1b\\link\x1b]8;;\x1b\\ after")
        << QStringLiteral("link after");
    // The literal is split because a hex escape swallows any following hex digit, so "\x1b7" would
    // not be ESC followed by '7'.
    QTest::newRow("two-character escapes") << QStringLiteral("\x1b=a\x1b>b\x1bMc\x1b"
                                                             "7d\x1b"
                                                             "8")
                                           << QStringLiteral("abcd");
    // ESC ( B takes an intermediate character and then a final one, so all three characters go.
    QTest::newRow("character set escape of tput sgr0")
        << QStringLiteral("bold\x1b(B\x1b[m done") << QStringLiteral("bold done");
    QTest::newRow("lone ESC at the end") << QStringLiteral("text\x1b") << QStringLiteral("text");
    // Only the ESC goes, because a control character cannot continue an escape, so it stays as
    // text.
    QTest::newRow("ESC before a control character: only the ESC goes")
        << QStringLiteral("a\x1b\rb") << QStringLiteral("a\rb");
    QTest::newRow("ESC before a non-ASCII character: only the ESC goes")
        << QString::fromUtf16(u"a\x1b\x00e9") << QString::fromUtf16(u"a\x00e9");
    QTest::newRow("control sequence cut at the end")
        << QStringLiteral("text\x1b[38;5") << QStringLiteral("text");
    QTest::newRow("control sequence introducer alone at the end")
        << QStringLiteral("text\x1b[") << QStringLiteral("text");
    // 'é' cannot belong to a control sequence, so the sequence ends before it and 'é' stays.
    QTest::newRow("control sequence cut short by a character it cannot hold")
        << QString::fromUtf16(u"a\x1b[31\x00e9b") << QString::fromUtf16(u"a\x00e9b");
    QTest::newRow("control sequence cut short by a line feed")
        << QStringLiteral("a\x1b[3\nb") << QStringLiteral("a\nb");
    // A new ESC ends the unfinished sequence and starts its own, which is then stripped whole.
    QTest::newRow("control sequence cut short by another escape")
        << QStringLiteral("a\x1b[3\x1b[31mb") << QStringLiteral("ab");
    QTest::newRow("OSC cut at the end") << QStringLiteral("a\x1b]0;title") << QStringLiteral("a");
    QTest::newRow("OSC cut at the end after its ESC")
        << QStringLiteral("a\x1b]0;title\x1b") << QStringLiteral("a");
    QTest::newRow("OSC cut short by another escape")
        << QStringLiteral("a\x1b]0;title\x1b[31mb") << QStringLiteral("ab");
    // ESC ( with no final character left is dropped to the end of the text.
    QTest::newRow("escape with intermediates cut at the end")
        << QStringLiteral("a\x1b(") << QStringLiteral("a");
    // The first ESC is followed by another ESC, so it goes alone and the second one starts "[1m".
    QTest::newRow("ESC ESC") << QStringLiteral("a\x1b\x1b[1mb") << QStringLiteral("ab");
    // The surrogate pair after the sequence must stay whole, with neither of its halves removed.
    QTest::newRow("surrogate pair after a sequence stays whole")
        << QString::fromUtf16(u"\x1b[1m\xD83D\xDE00") << QString::fromUtf16(u"\xD83D\xDE00");
}

// Each kind of sequence goes, from its ESC to its end; what is not part of one stays.
void AnsiTextTest::strip()
{
    QFETCH(QString, text);
    QFETCH(QString, stripped);
    QCOMPARE(AnsiText::stripped(text), stripped);
    // hasEscape has to agree with a plain search for ESC, on every row.
    QCOMPARE(AnsiText::hasEscape(text), text.contains(QChar(0x1b)));
    QVERIFY(!AnsiText::stripped(text).contains(QChar(0x1b)));
    // Stripping twice changes nothing more.
    QCOMPARE(AnsiText::stripped(stripped), stripped);
}

void AnsiTextTest::colors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<QRgb>>("colors");

    std::vector<AnsiColorRun> runs;
    QString stripped;
    // The sequence is followed by 'x' and the colour of index 0, that 'x', is read back, so the
    // expected values come from the code under test rather than from fixed palette numbers.
    const auto colorOf = [&](const QString &sequence) {
        AnsiText::strip(QString(sequence + QStringLiteral("x")), stripped, &runs);
        return AnsiText::colorAt(runs, 0);
    };
    const QRgb basicRed = colorOf(QStringLiteral("\x1b[31m"));
    const QRgb brightBlue = colorOf(QStringLiteral("\x1b[94m"));
    // 0 means no colour, so a real colour must be non-zero; basic red is also fully opaque.
    QVERIFY(basicRed != 0 && qAlpha(basicRed) == 255);
    QVERIFY(brightBlue != 0 && brightBlue != basicRed);

    QTest::newRow("no sequence") << QStringLiteral("ab") << QVector<QRgb>{0, 0};
    QTest::newRow("colour then reset")
        << QStringLiteral("\x1b[31ma\x1b[0mb") << QVector<QRgb>{basicRed, 0};
    QTest::newRow("empty parameters reset")
        << QStringLiteral("\x1b[31ma\x1b[mb") << QVector<QRgb>{basicRed, 0};
    // SGR 39 restores the default text colour, which reads as 0 like a reset.
    QTest::newRow("default colour 39")
        << QStringLiteral("\x1b[31ma\x1b[39mb") << QVector<QRgb>{basicRed, 0};
    QTest::newRow("bold and colour in one sequence")
        << QStringLiteral("\x1b[1;31ma") << QVector<QRgb>{basicRed};
    QTest::newRow("bright colour") << QStringLiteral("\x1b[94ma") << QVector<QRgb>{brightBlue};
    // Index 1 of the 256-colour table must give the same colour as SGR 31.
    QTest::newRow("256 colours: a basic one")
        << QStringLiteral("\x1b[38;5;1ma") << QVector<QRgb>{basicRed};
    // 196 = 16 + 36·5 + 6·0 + 0 is the corner of the 6×6×6 cube where red is at its top step and
    // green and blue are off, hence qRgb(255, 0, 0).
    QTest::newRow("256 colours: the cube")
        << QStringLiteral("\x1b[38;5;196ma") << QVector<QRgb>{qRgb(255, 0, 0)};
    // 232 is the first entry of the grey ramp, which the row expects to be qRgb(8, 8, 8).
    QTest::newRow("256 colours: the greys")
        << QStringLiteral("\x1b[38;5;232ma") << QVector<QRgb>{qRgb(8, 8, 8)};
    QTest::newRow("direct colour")
        << QStringLiteral("\x1b[38;2;10;20;30ma") << QVector<QRgb>{qRgb(10, 20, 30)};
    QTest::newRow("direct colour with colons")
        << QStringLiteral("\x1b[38:2::10:20:30ma") << QVector<QRgb>{qRgb(10, 20, 30)};
    // Exactly three components after 48;2 must be skipped, so that the 31 which follows in the
    // same sequence is read as the text colour of 'c'.
    QTest::newRow("background colours are left aside")
        << QStringLiteral("\x1b[41ma\x1b[48;5;20mb\x1b[48;2;1;2;3;31mc")
        << QVector<QRgb>{0, 0, basicRed};
    // 38;5 with no index is ignored, so 'b' keeps the red set before it.
    QTest::newRow("incomplete extended colour changes nothing")
        << QStringLiteral("\x1b[31ma\x1b[38;5mb") << QVector<QRgb>{basicRed, basicRed};
    // The '>' marks a private sequence, so its final 'm' sets no colour.
    QTest::newRow("private sequence is no colour")
        << QStringLiteral("\x1b[31ma\x1b[>4;0mb") << QVector<QRgb>{basicRed, basicRed};
    QTest::newRow("cursor sequence keeps the colour")
        << QStringLiteral("\x1b[31ma\x1b[2Kb") << QVector<QRgb>{basicRed, basicRed};
    QTest::newRow("the last of sequences in a row counts")
        << QStringLiteral("a\x1b[31m\x1b[94mb") << QVector<QRgb>{0, brightBlue};
    QTest::newRow("a colour that is set and reset again before any text")
        << QStringLiteral("\x1b[31m\x1b[0ma") << QVector<QRgb>{0};
    // The oversized index leaves 'a' without a colour, and components above 255 come out as 255.
    QTest::newRow("huge numbers do not overflow")
        << QStringLiteral("\x1b[38;5;99999999999999ma\x1b[38;2;999;999;999mb")
        << QVector<QRgb>{0, qRgb(255, 255, 255)};
}

// The text colour of every character, as the sequences before it set it.
void AnsiTextTest::colors()
{
    QFETCH(QString, text);
    QFETCH(QVector<QRgb>, colors);
    QString stripped;
    std::vector<AnsiColorRun> runs;
    // Passing the runs vector asks strip to record colours as well as to strip the text.
    AnsiText::strip(text, stripped, &runs);
    QCOMPARE(colorsPerCharacter(stripped, runs), colors);
}

void AnsiTextTest::brightColorsAreTheirOwn_data()
{
    QTest::addColumn<int>("color");
    const char *const names[] = {"black", "red",     "green", "yellow",
                                 "blue",  "magenta", "cyan",  "white"};
    // One row for each of the eight basic colours, named in SGR order.
    for (int color = 0; color < 8; ++color) {
        QTest::newRow(names[color]) << color;
    }
}

// The bright colours (90–97) are the 256-colour table's 8–15, the normal ones (30–37) its 0–7,
// and no two are alike; bold, before or after, changes neither, and the bright backgrounds
// (100–107) leave the text colour as it was.
void AnsiTextTest::brightColorsAreTheirOwn()
{
    QFETCH(int, color);
    // Each call strips with fresh state, so no colour carries over from an earlier call.
    const auto colorOf = [](const QString &parameters) {
        QString stripped;
        std::vector<AnsiColorRun> runs;
        AnsiText::strip(QStringLiteral("\x1b[%1mx").arg(parameters), stripped, &runs);
        return AnsiText::colorAt(runs, 0);
    };
    const QRgb normal = colorOf(QString::number(30 + color));
    const QRgb bright = colorOf(QString::number(90 + color));
    QVERIFY(normal != 0);
    QVERIFY(bright != 0);
    QVERIFY(bright != normal);
    // The normal colours must equal table entries 0–7, and the bright ones entries 8–15.
    QCOMPARE(normal, colorOf(QStringLiteral("38;5;%1").arg(color)));
    QCOMPARE(bright, colorOf(QStringLiteral("38;5;%1").arg(8 + color)));
    // Bright must differ from every other colour, normal or bright; a failure reports which one
    // matched.
    for (int other = 0; other < 8; ++other) {
        if (other != color) {
            QVERIFY2(bright != colorOf(QString::number(90 + other)),
                     qPrintable(QString::number(other)));
            QVERIFY2(bright != colorOf(QString::number(30 + other)),
                     qPrintable(QString::number(other)));
        }
    }
    // Bold before or after the colour in the same sequence changes neither the bright nor the
    // normal colour.
    QCOMPARE(colorOf(QStringLiteral("1;%1").arg(90 + color)), bright);
    QCOMPARE(colorOf(QStringLiteral("%1;1").arg(90 + color)), bright);
    QCOMPARE(colorOf(QStringLiteral("1;%1").arg(30 + color)), normal);
    // A bright background given in the same sequence leaves the text colour as the foreground
    // parameter set it.
    QCOMPARE(colorOf(QStringLiteral("%1;%2").arg(90 + color).arg(100 + color)), bright);
    QCOMPARE(colorOf(QStringLiteral("%1;%2").arg(30 + color).arg(100 + color)), normal);
    // A bright background alone sets no text colour.
    QCOMPARE(colorOf(QString::number(100 + color)), QRgb(0));
}

// A line still being written ends anywhere, also inside a sequence: each of its prefixes shows
// only text of the whole line, in order, and never an ESC.
void AnsiTextTest::stripsEveryPrefixOfALineBeingWritten()
{
    // The line mixes a colour and a reset, an OSC title ended by BEL, a direct colour, a
    // character-set escape and a bare reset.
    const QString line = QStringLiteral(
        "\x1b[36mweb-1  |\x1b[0m \x1b]0;t\x07GET /\x1b[38;2;1;2;3m200\x1b(B\x1b[m ok");
    const QString whole = AnsiText::stripped(line);
    QCOMPARE(whole, QStringLiteral("web-1  | GET /200 ok"));
    // The length runs up to and including the full size, so the text is cut inside every sequence;
    // length 3, for example, ends at "\x1b[3", and that prefix must strip to an empty string.
    for (int length = 0; length <= line.size(); ++length) {
        const QString prefix = AnsiText::stripped(QStringView(line).left(length));
        QVERIFY2(whole.startsWith(prefix), qPrintable(QString::number(length)));
    }
}

QTEST_GUILESS_MAIN(AnsiTextTest)
#include "ansitexttest.moc"
