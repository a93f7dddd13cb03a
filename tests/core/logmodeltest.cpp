// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/logmodel.h"
#include "formats/colorvalue.h"
#include "formats/highlight.h"
#include "formats/logformat.h"
#include "scan/conditionpredicate.h"
#include "stringlineprovider.h"
#include "textrecords.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define TARNVIEW_ASAN
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNVIEW_ASAN
#endif
#endif
#ifdef TARNVIEW_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace
{

// Whether a filter or a search finds condition in line: what a background scan decides.
bool scanFinds(const LogFormat &format, const Condition *condition, const QString &line)
{
    // Builds the predicate from the format's parser and this one condition, then runs its tester
    // on the raw line, escape sequences included. This lets the tests below compare the scan's
    // verdict with the table's highlight.
    const ConditionPredicate predicate(format.parser(), {condition}, true);
    return TextRecords::test(*predicate.tester(), line);
}

// "scope|condition|background|foreground": scope "cell" or "row"; a colour is empty (none),
// "auto" or a colour name.
void addHighlight(LogFormat &format, const QString &description)
{
    // The description must have four '|'-separated parts or at() goes out of range. For example
    // "row|a = INFO|yellow|" gives scope row, condition "a = INFO", background yellow and no
    // foreground. Any scope other than "row" becomes a cell highlight.
    const QStringList parts = description.split(QLatin1Char('|'));
    Highlight *highlight = format.addHighlight();
    highlight->setScope(parts.at(0) == QLatin1String("row") ? HighlightScope::Row
                                                            : HighlightScope::Cell);
    highlight->setConditionText(parts.at(1));
    // Blank or whitespace-only text means no colour. Anything else, such as "auto" or "yellow",
    // goes to ColorValue::fromString.
    const auto colour = [](const QString &text) -> OptionalColor {
        if (text.trimmed().isEmpty()) {
            return std::nullopt;
        }
        return ColorValue::fromString(text.trimmed());
    };
    highlight->setBgColor(colour(parts.at(2)));
    highlight->setFgColor(colour(parts.at(3)));
}

// A colour in the form the tables below use: empty for none, otherwise #rrggbb.
QString colourName(const QVariant &value)
{
    // A role with no value gives an invalid QVariant and so an empty string. QColor::name() gives
    // the lowercase #rrggbb form that expectedColours() also produces.
    return value.isValid() ? value.value<QColor>().name() : QString();
}

// "background/foreground" with colour names, "auto:TEXT" for the automatic colour of TEXT.
QString expectedColours(const QString &description)
{
    // Turns one half of a description into the same form as colourName(). For example "yellow"
    // becomes "#ffff00", and "auto:INFO" becomes the automatic colour of "INFO", with mid(5)
    // dropping the "auto:" prefix.
    const auto name = [](const QString &text) {
        if (text.isEmpty()) {
            return QString();
        }
        if (text.startsWith(QLatin1String("auto:"))) {
            return ColorValue::autoColor().toColor(text.mid(5)).name();
        }
        return QColor(text).name();
    };
    // The description must contain a '/', or parts.at(1) is out of range. "/" alone gives "/" for
    // a cell with no colours.
    const QStringList parts = description.split(QLatin1Char('/'));
    return name(parts.at(0)) + QLatin1Char('/') + name(parts.at(1));
}

// Reads each column's horizontal header for the default display role. A column from an unnamed
// group shows up as an empty string.
QStringList titles(const QAbstractItemModel &model)
{
    QStringList result;
    for (int column = 0; column < model.columnCount(); ++column) {
        result.append(model.headerData(column, Qt::Horizontal).toString());
    }
    return result;
}

} // namespace

// Each private slot is run by QTest as a test. A slot ending in _data supplies the rows for the
// slot of the same name without it.
class LogModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parsing_data();
    void parsing();
    void unmatchedLineIsShownAsACellIs_data();
    void unmatchedLineIsShownAsACellIs();
    void headerData();
    void highlightColours_data();
    void highlightColours();
    void conditionsTestTheDisplayedText();
    void parsesLazilyAndCachesPerRow();
    void cachesRowsFarApart();
    void automaticColoursPerRow();
    void followsTheLineSource();
    void unfinishedLastLineCutInsideASequence();
    void followsTheFormat();
    void setLogFormatLeavesTheOldFormat();
    void cacheIsBounded();
    void cacheMemoryIsSeenBySanitizers();
    void neverReadsOutsideTheSource();
    void notificationsStayConsistent();
};

// Each row gives a parser pattern, one line, the expected column titles and the expected display
// value of each column. An invalid QVariant marks a column with no value, which is not the same as
// an empty string.
void LogModelTest::parsing_data()
{
    QTest::addColumn<QString>("parser");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QVariantList>("display");

    // One named group that matches any line, giving one "line" column.
    const QString defaultParser = QStringLiteral("(?<line>.*)");
    const QString numberAndMessage = QStringLiteral("(\\d+) (?<msg>.*)");
    // The unnamed group (\d+) gives a column with an empty title.
    const QStringList numberAndMessageTitles{QString(), QStringLiteral("msg")};

    QTest::newRow("default parser")
        << defaultParser << QStringLiteral("hello world") << QStringList{QStringLiteral("line")}
        << QVariantList{QStringLiteral("hello world")};
    QTest::newRow("default parser, empty line")
        << defaultParser << QString() << QStringList{QStringLiteral("line")}
        << QVariantList{QString()};
    QTest::newRow("unnamed and named groups")
        << numberAndMessage << QStringLiteral("12 hello") << numberAndMessageTitles
        << QVariantList{QStringLiteral("12"), QStringLiteral("hello")};
    // "hello" has no leading digits, so the parser fails: every column but the last has no value,
    // and the last shows the whole line.
    QTest::newRow("unmatched line shows raw in the last column")
        << numberAndMessage << QStringLiteral("hello") << numberAndMessageTitles
        << QVariantList{QVariant(), QStringLiteral("hello")};
    // In the unmatched line, \x01 becomes U+FFFD and \r becomes U+21B5, as they would in a cell.
    QTest::newRow("unmatched line shows its control characters as a cell does")
        << numberAndMessage << QStringLiteral("a\x01\r") << numberAndMessageTitles
        << QVariantList{QVariant(), QString::fromUtf16(u"a\xfffd\x21b5")};
    QTest::newRow("unmatched line without its escape sequences")
        << numberAndMessage << QStringLiteral("\x1b[1mhello\x1b[0m\r") << numberAndMessageTitles
        << QVariantList{QVariant(), QString::fromUtf16(u"hello\x21b5")};
    // The pattern is not anchored, so it finds ERROR inside the line, and only the captured group
    // is shown.
    QTest::newRow("only captured parts are shown")
        << QStringLiteral("(?<level>ERROR|INFO)") << QStringLiteral("12:00 ERROR disk full")
        << QStringList{QStringLiteral("level")} << QVariantList{QStringLiteral("ERROR")};
    // Group a takes no part in the match, so its cell is an empty string rather than an invalid
    // value, unlike the cells of an unmatched line.
    QTest::newRow("group that takes no part is empty")
        << QStringLiteral("(?<a>x)?(?<b>y)") << QStringLiteral("y")
        << QStringList{QStringLiteral("a"), QStringLiteral("b")}
        << QVariantList{QString(), QStringLiteral("y")};
    QTest::newRow("carriage return becomes visible")
        << defaultParser << QStringLiteral("text\r") << QStringList{QStringLiteral("line")}
        << QVariantList{QString(QStringLiteral("text") + QChar(0x21B5))};
    // \x1a is a control character but not the escape character, so the "[0m" after it stays as
    // text.
    QTest::newRow("control character becomes the replacement character, tab stays")
        << defaultParser << QStringLiteral("a\x1a[0m\tb\x01") << QStringList{QStringLiteral("line")}
        << QVariantList{QString(QStringLiteral("a") + QChar(QChar::ReplacementCharacter) +
                                QStringLiteral("[0m\tb") + QChar(QChar::ReplacementCharacter))};
    // Both sequences, one starting with \x1b[ and one with \x1b] and ending in \x07, are removed;
    // \x01 becomes U+FFFD and the tab stays.
    QTest::newRow("escape sequences are not shown, other control characters are")
        << defaultParser
        << QStringLiteral("a\x1b[0m\tb\x01\x1b]0;title\x07"
                          "c")
        << QStringList{QStringLiteral("line")}
        << QVariantList{QString(QStringLiteral("a\tb") + QChar(QChar::ReplacementCharacter) +
                                QStringLiteral("c"))};
    // The ^ anchor matches only because the parser runs on the text with the sequences removed;
    // the underline sequences inside msg go too.
    QTest::newRow("parser anchored at the start of a line that starts with a colour")
        << QStringLiteral("^(?<level>[A-Z]+) (?<msg>.*)$")
        << QStringLiteral("\x1b[1;31mERROR\x1b[0m disk \x1b[4mfull\x1b[0m")
        << QStringList{QStringLiteral("level"), QStringLiteral("msg")}
        << QVariantList{QStringLiteral("ERROR"), QStringLiteral("disk full")};
    QTest::newRow("cells after a sequence lie in the text without it")
        << numberAndMessage << QStringLiteral("\x1b[32m12\x1b[0m \x1b]8;;http://x\x1b\\msg")
        << numberAndMessageTitles << QVariantList{QStringLiteral("12"), QStringLiteral("msg")};
    // A line that ends inside a sequence loses the unfinished part.
    QTest::newRow("sequence cut at the end of a line being written")
        << defaultParser << QStringLiteral("abc\x1b[38;5") << QStringList{QStringLiteral("line")}
        << QVariantList{QStringLiteral("abc")};
    // \x01 breaks off the unfinished sequence but is not swallowed by it: it is shown as U+FFFD,
    // and "b" follows as text.
    QTest::newRow("sequence cut short keeps the character that cut it")
        << defaultParser
        << QStringLiteral("a\x1b[3\x01"
                          "b")
        << QStringList{QStringLiteral("line")}
        << QVariantList{QString(QStringLiteral("a") + QChar(QChar::ReplacementCharacter) +
                                QStringLiteral("b"))};
    // Checks the two edges of printable text: '~' just before DEL, and U+00A0 just after the C1
    // range.
    QTest::newRow("printable characters stay, up to U+007E and from U+00A0")
        << defaultParser
        << QString(QStringLiteral(" ~") + QChar(0x00a0) + QChar(0x00e9) + QChar(0x2603))
        << QStringList{QStringLiteral("line")}
        << QVariantList{
               QString(QStringLiteral(" ~") + QChar(0x00a0) + QChar(0x00e9) + QChar(0x2603))};
    // 0x7f, 0x80 and 0x9f are DEL and the two ends of the C1 range.
    QTest::newRow("DEL and the C1 controls become the replacement character")
        << defaultParser
        << QString::fromUtf16(u"a\x7f"
                              "b\x80"
                              "c\x9f")
        << QStringList{QStringLiteral("line")}
        << QVariantList{QString::fromUtf16(u"a\xfffd"
                                           "b\xfffd"
                                           "c\xfffd")};
    // The same characters placed farther into lines longer than the short cases above.
    QTest::newRow("DEL and C1 controls anywhere in a long line")
        << defaultParser
        << QString::fromUtf16(u"0123456789abcde\x85"
                              "ghijklmnopqrstu\x7f"
                              "wxyz\x7e\xa0\x9f")
        << QStringList{QStringLiteral("line")}
        << QVariantList{QString::fromUtf16(u"0123456789abcde\xfffd"
                                           "ghijklmnopqrstu\xfffd"
                                           "wxyz\x7e\xa0\xfffd")};
    QTest::newRow("control characters anywhere in a long line")
        << defaultParser
        << QString::fromUtf16(u"0123456789\x1a"
                              "abcdefgh\r"
                              "ijklmnopqrstuvwxyz")
        << QStringList{QStringLiteral("line")}
        << QVariantList{QString::fromUtf16(u"0123456789\xfffd"
                                           "abcdefgh\x21b5"
                                           "ijklmnopqrstuvwxyz")};
    // Code units above U+00FF, mixed with tabs, must pass through unchanged.
    QTest::newRow("high code units in a long line are not control characters")
        << defaultParser << QString::fromUtf16(u"\t\t\t\t\t\t\t\x8009\xff1f\xe000\xf800\x0120\tend")
        << QStringList{QStringLiteral("line")}
        << QVariantList{QString::fromUtf16(u"\t\t\t\t\t\t\t\x8009\xff1f\xe000\xf800\x0120\tend")};
    // A complete surrogate pair is matched and shown like any other text.
    QTest::newRow("surrogate pair is text like any other")
        << numberAndMessage << QString(QStringLiteral("12 a") + QChar(0xD83D) + QChar(0xDE00))
        << numberAndMessageTitles
        << QVariantList{QStringLiteral("12"),
                        QString(QStringLiteral("a") + QChar(0xD83D) + QChar(0xDE00))};
    // With a lone surrogate the parser fails, so the line goes to the last column, keeping the
    // surrogate rather than replacing it.
    QTest::newRow("lone high surrogate: the parser does not match")
        << numberAndMessage << QString(QStringLiteral("12 a") + QChar(0xD83D) + QStringLiteral("b"))
        << numberAndMessageTitles
        << QVariantList{QVariant(),
                        QString(QStringLiteral("12 a") + QChar(0xD83D) + QStringLiteral("b"))};
    QTest::newRow("lone surrogate far into a long line: the parser does not match")
        << numberAndMessage << QString::fromUtf16(u"12 abcdefghi\xdc00jklmnopqrstuvwxyz")
        << numberAndMessageTitles
        << QVariantList{QVariant(), QString::fromUtf16(u"12 abcdefghi\xdc00jklmnopqrstuvwxyz")};
    QTest::newRow("lone low surrogate at the end: the parser does not match")
        << numberAndMessage << QString(QStringLiteral("12 a") + QChar(0xDE00))
        << numberAndMessageTitles
        << QVariantList{QVariant(), QString(QStringLiteral("12 a") + QChar(0xDE00))};
    // A pattern with no groups has no columns, so both lists are empty.
    QTest::newRow("parser without groups has no columns")
        << QStringLiteral("abc") << QStringLiteral("abc") << QStringList() << QVariantList();
    // An invalid pattern falls back to one "line" column that shows each line whole, with its
    // controls replaced as usual.
    QTest::newRow("invalid parser shows each line whole in one column")
        << QStringLiteral("(?<a>") << QStringLiteral("abc\x01")
        << QStringList{QStringLiteral("line")} << QVariantList{QString::fromUtf16(u"abc\xfffd")};
}

// Builds a one-row model and reads the display value of every column into a QVariantList, so that
// an empty string and a missing value still compare as different.
void LogModelTest::parsing()
{
    QFETCH(QString, parser);
    QFETCH(QString, line);
    QFETCH(QStringList, titles);
    QFETCH(QVariantList, display);

    LogFormat format;
    format.setParserPattern(parser);
    StringLineProvider lines({line});
    LogModel model(lines.records(), &format);
    // The Fatal tester stops the test at the first breach of the QAbstractItemModel rules.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(::titles(model), titles);
    QVariantList shown;
    for (int column = 0; column < model.columnCount(); ++column) {
        shown.append(model.data(model.index(0, column)));
    }
    QCOMPARE(shown, display);
}

// Each row gives a line and how it must look once cleaned for display.
void LogModelTest::unmatchedLineIsShownAsACellIs_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");

    QTest::newRow("C0 controls, DEL and a carriage return in a line")
        << QStringLiteral("not syslog \x01 ctrl \x7f del \r cr \x1a end")
        << QString::fromUtf16(u"not syslog \xfffd ctrl \xfffd del \x21b5 cr \xfffd end");
    QTest::newRow("C1 controls") << QString::fromUtf16(u"a\x0085"
                                                       "b\x009f"
                                                       "c")
                                 << QString::fromUtf16(u"a\xfffd"
                                                       "b\xfffd"
                                                       "c");
    // Both sequences are removed, while the \x01 and \x7f around them each become U+FFFD.
    QTest::newRow("escape sequences go, the controls around them are shown")
        << QStringLiteral("\x1b[31mred\x1b[0m\x01\x1b]0;title\x07\x7f")
        << QString::fromUtf16(u"red\xfffd\xfffd");
    QTest::newRow("tab and printable text stay")
        << QString::fromUtf16(u"a\tb ~\x00a0\x00e9") << QString::fromUtf16(u"a\tb ~\x00a0\x00e9");
    // A carriage return kept at the end of the text is shown as U+21B5 like any other.
    QTest::newRow("a carriage return at the end of the text is one the line source kept")
        << QStringLiteral("text\r") << QString::fromUtf16(u"text\x21b5");
}

// A line that the format's parser does not match is shown whole in the last column, by the same
// rules as any cell: as the default format's one cell shows the same text.
void LogModelTest::unmatchedLineIsShownAsACellIs()
{
    // The same line is shown by two models: one whose parser needs "digits:digits" at the start,
    // which none of these lines has, and the default format, which matches every line.
    QFETCH(QString, line);
    QFETCH(QString, shown);
    StringLineProvider lines({line});
    LogFormat unmatching;
    unmatching.setParserPattern(QStringLiteral("^(?<time>\\d+:\\d+) (?<message>.*)$"));
    LogModel unmatched(lines.records(), &unmatching);
    const auto whole = LogFormat::createDefault();
    LogModel matched(lines.records(), whole.get());

    // cells is null for a line the parser did not match; column 0 then has no value, and the last
    // column holds the cleaned line.
    QVERIFY(!unmatched.parsedLine(0).cells);
    QVERIFY(!unmatched.index(0, 0).data().isValid());
    QCOMPARE(unmatched.index(0, 1).data().toString(), shown);
    QVERIFY(matched.parsedLine(0).cells);
    QCOMPARE(matched.index(0, 0).data().toString(), shown);
}

// Only a horizontal header, for the display role and a column that exists, has a value.
void LogModelTest::headerData()
{
    auto format = LogFormat::createDefault();
    StringLineProvider lines({QStringLiteral("a")});
    LogModel model(lines.records(), format.get());

    QCOMPARE(model.headerData(0, Qt::Horizontal), QVariant(QStringLiteral("line")));
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QVERIFY(!model.headerData(1, Qt::Horizontal).isValid());
}

// The parser in highlightColours() splits "INFO disk full" into a = INFO, b = disk and c = full.
// Each colours entry is "background/foreground" for one column, with "/" meaning no colours.
void LogModelTest::highlightColours_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("highlights");
    QTest::addColumn<QStringList>("colours"); // per column, see expectedColours()

    const QString line = QStringLiteral("INFO disk full");
    const QString none = QStringLiteral("/");

    QTest::newRow("cell scope colours its cell")
        << line << QStringList{QStringLiteral("cell|b = disk|yellow|blue")}
        << QStringList{none, QStringLiteral("yellow/blue"), none};
    QTest::newRow("row scope colours every cell")
        << line << QStringList{QStringLiteral("row|a = INFO|yellow|")}
        << QStringList{QStringLiteral("yellow/"), QStringLiteral("yellow/"),
                       QStringLiteral("yellow/")};
    // A row highlight tested on a later column wins: the one on c beats the one on a, even though
    // the one on a is later in the list.
    QTest::newRow("row scope: the later column wins over the later list position")
        << line
        << QStringList{QStringLiteral("row|c = full|red|white"),
                       QStringLiteral("row|a = INFO|blue|black")}
        << QStringList{QStringLiteral("red/white"), QStringLiteral("red/white"),
                       QStringLiteral("red/white")};
    // When both row highlights test the same column, the later one in the list wins.
    QTest::newRow("row scope on one column: the later highlight wins")
        << line
        << QStringList{QStringLiteral("row|a = INFO|red|"),
                       QStringLiteral("row|a contains NF|blue|")}
        << QStringList{QStringLiteral("blue/"), QStringLiteral("blue/"), QStringLiteral("blue/")};
    // The cell highlight replaces only the background of column b; the row's black foreground
    // stays.
    QTest::newRow("cell colours over row colours, each colour on its own")
        << line
        << QStringList{QStringLiteral("row|a = INFO|yellow|black"),
                       QStringLiteral("cell|b = disk|red|")}
        << QStringList{QStringLiteral("yellow/black"), QStringLiteral("red/black"),
                       QStringLiteral("yellow/black")};
    QTest::newRow("cell text colour on a row background")
        << line
        << QStringList{QStringLiteral("row|a = INFO|yellow|"),
                       QStringLiteral("cell|b = disk||blue")}
        << QStringList{QStringLiteral("yellow/"), QStringLiteral("yellow/blue"),
                       QStringLiteral("yellow/")};
    // "b ~ d" matches "disk" and sets no colours, so it wipes out the earlier highlight on that
    // cell.
    QTest::newRow("a later cell highlight without colours clears the cell")
        << line
        << QStringList{QStringLiteral("cell|b = disk|red|blue"), QStringLiteral("cell|b ~ d||")}
        << QStringList{none, none, none};
    // The row highlight on b wins over the one on a, as a later column, and has no colours, so the
    // row is left plain.
    QTest::newRow("a later row highlight without colours clears the row")
        << line
        << QStringList{QStringLiteral("row|a = INFO|red|"), QStringLiteral("row|b = disk||")}
        << QStringList{none, none, none};
    // "b = DISK" fails on "disk", so it takes no part and the earlier red stays.
    QTest::newRow("an earlier highlight that no longer applies is kept")
        << line
        << QStringList{QStringLiteral("cell|b = disk|red|"), QStringLiteral("cell|b = DISK||")}
        << QStringList{none, QStringLiteral("red/"), none};
    // An unknown column, a missing value and a missing operand each make a condition that does not
    // parse; it is skipped rather than treated as a match.
    QTest::newRow("conditions that do not parse are skipped")
        << line
        << QStringList{QStringLiteral("cell|nosuch = x|red|"), QStringLiteral("cell|b = |red|"),
                       QStringLiteral("row|b contains|red|")}
        << QStringList{none, none, none};
    // The automatic colour comes from the text of the cell the condition tested, "full", and is
    // applied across the row.
    QTest::newRow("automatic row colour comes from the matched cell")
        << line << QStringList{QStringLiteral("row|c = full|auto|")}
        << QStringList{QStringLiteral("auto:full/"), QStringLiteral("auto:full/"),
                       QStringLiteral("auto:full/")};
    QTest::newRow("automatic cell colours")
        << line << QStringList{QStringLiteral("cell|a ~ .|auto|auto")}
        << QStringList{QStringLiteral("auto:INFO/auto:INFO"), none, none};
    // Each cell's foreground comes from the escape colour in force at its text: red for INFO, none
    // for disk, blue for full.
    const QString coloured =
        QStringLiteral("\x1b[38;2;255;0;0mINFO\x1b[0m disk \x1b[38;2;0;0;255mfull\x1b[0m");
    // A red that is never reset runs on through every cell.
    const QString allRed = QStringLiteral("\x1b[38;2;255;0;0mINFO disk full");
    QTest::newRow("escape colours per cell")
        << coloured << QStringList()
        << QStringList{QStringLiteral("/#ff0000"), none, QStringLiteral("/#0000ff")};
    // A basic colour code maps to a fixed colour, given here as it is expected.
    QTest::newRow("basic escape colour")
        << QStringLiteral("\x1b[31mINFO\x1b[0m disk full") << QStringList()
        << QStringList{QStringLiteral("/#c01c28"), none, none};
    // The colour at the cell's first character is what counts, so a reset after "IN" leaves the
    // whole cell red.
    QTest::newRow("escape colour: a reset inside a cell, its first character counts")
        << QStringLiteral("\x1b[38;2;255;0;0mIN\x1b[0mFO disk full") << QStringList()
        << QStringList{QStringLiteral("/#ff0000"), none, none};
    // The cell's first character is still uncoloured, so column a gets nothing, but the red
    // carries on into b and c.
    QTest::newRow("escape colour set inside a cell goes on in the next cells")
        << QStringLiteral("IN\x1b[38;2;255;0;0mFO disk full") << QStringList()
        << QStringList{none, QStringLiteral("/#ff0000"), QStringLiteral("/#ff0000")};
    // The condition sees "INFO" without its sequences and matches; the green foreground replaces
    // the escape red, while c keeps its blue.
    QTest::newRow("conditions test the cells without escape sequences")
        << coloured << QStringList{QStringLiteral("cell|a = INFO||green")}
        << QStringList{QStringLiteral("/green"), none, QStringLiteral("/#0000ff")};
    QTest::newRow("a cell highlight's text colour wins over the escape colour")
        << allRed << QStringList{QStringLiteral("cell|b = disk||blue")}
        << QStringList{QStringLiteral("/#ff0000"), QStringLiteral("/blue"),
                       QStringLiteral("/#ff0000")};
    // Any colour from a cell highlight drops the escape foreground in that cell, so column b shows
    // yellow with no foreground.
    QTest::newRow("a cell highlight's background alone wins over the escape colour")
        << allRed << QStringList{QStringLiteral("cell|b = disk|yellow|")}
        << QStringList{QStringLiteral("/#ff0000"), QStringLiteral("yellow/"),
                       QStringLiteral("/#ff0000")};
    // A row highlight, even with only a background, drops the escape foreground from every cell.
    QTest::newRow("a row highlight wins over every escape colour")
        << allRed << QStringList{QStringLiteral("row|c = full|yellow|")}
        << QStringList{QStringLiteral("yellow/"), QStringLiteral("yellow/"),
                       QStringLiteral("yellow/")};
    // "unparsed" has no spaces, so the three-group parser fails and neither highlights nor escape
    // colours apply.
    QTest::newRow("a line the parser does not match gets no colours")
        << QStringLiteral("unparsed") << QStringList{QStringLiteral("row|a ~ .|red|blue")}
        << QStringList{none, none, none};
    QTest::newRow("a line the parser does not match gets no escape colours")
        << QStringLiteral("\x1b[31munparsed") << QStringList() << QStringList{none, none, none};
}

// Builds the format from the row's highlights and checks each column's background and foreground
// against the expected "bg/fg" text.
void LogModelTest::highlightColours()
{
    QFETCH(QString, line);
    QFETCH(QStringList, highlights);
    QFETCH(QStringList, colours);

    LogFormat format;
    format.setParserPattern(QStringLiteral("(?<a>\\S+) (?<b>\\S+) (?<c>\\S+)"));
    for (const QString &highlight : highlights) {
        addHighlight(format, highlight);
    }
    StringLineProvider lines({line});
    LogModel model(lines.records(), &format);

    // Three groups give three columns, so every row must list three entries.
    QCOMPARE(model.columnCount(), colours.size());
    for (int column = 0; column < colours.size(); ++column) {
        const QModelIndex index = model.index(0, column);
        const QString actual = colourName(index.data(Qt::BackgroundRole)) + QLatin1Char('/') +
                               colourName(index.data(Qt::ForegroundRole));
        QCOMPARE(actual, expectedColours(colours.at(column)));
    }
}

// A valid background here stands for a match, because the highlight added after the model exists
// has a red background.
void LogModelTest::conditionsTestTheDisplayedText()
{
    auto format = LogFormat::createDefault();
    StringLineProvider lines({QStringLiteral("done\r"), QStringLiteral("done"), QString()});
    LogModel model(lines.records(), format.get());
    Highlight *highlight = format->addHighlight();
    highlight->setBgColor(ColorValue(QColor(Qt::red)));
    // The scans (filters, searches) and the table's highlight decide alike.
    const auto matches = [&](int row) {
        // The scan sees the raw line and the table sees its parse; any difference between them is
        // reported as a disagreement.
        const bool found = scanFinds(*format, highlight->condition(), lines.line(row).toString());
        const bool highlighted = model.data(model.index(row, 0), Qt::BackgroundRole).isValid();
        return found == highlighted ? QString::fromLatin1(found ? "match" : "no match")
                                    : QStringLiteral("the scan and the table disagree");
    };
    const QString match = QStringLiteral("match");
    const QString noMatch = QStringLiteral("no match");

    // Conditions see the text as it is displayed, where "done\r" reads "done" followed by U+21B5.
    // So row 0 matches and the plain "done" in row 1 does not.
    highlight->setConditionText(QString(QStringLiteral("line = done") + QChar(0x21B5)));
    QCOMPARE(matches(0), match);
    QCOMPARE(matches(1), noMatch);

    // The empty third line matches ^$.
    highlight->setConditionText(QStringLiteral("line ~ ^$"));
    QCOMPARE(matches(2), match);

    // Without cells nothing matches, not even a pattern that matches anything.
    format->setParserPattern(QStringLiteral("(?<line>\\d+)"));
    // "done" has no digits, so the parser fails; even ".", which any text would match, is not
    // tested, and yet the line still shows whole in column 0.
    highlight->setConditionText(QStringLiteral("line ~ ."));
    QCOMPARE(matches(1), noMatch);
    QCOMPARE(model.data(model.index(1, 0)), QVariant(QStringLiteral("done")));

    // Nor in a line that is not well-formed text, which the parser does not match. Only the
    // table can be handed such a line: what the scans read is decoded from bytes, which never
    // gives a lone surrogate.
    lines.replace({QString(QStringLiteral("12") + QChar(0xD800)), QStringLiteral("12")});
    // Row 0 ends in a lone surrogate, so the parser fails and the row is not coloured, while "12"
    // in row 1 matches.
    QVERIFY(!model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
    QCOMPARE(matches(1), match);

    // In the text without its escape sequences, which an anchored parser matches.
    format->setParserPattern(QStringLiteral("^(?<line>\\w+)$"));
    // With the sequences removed, rows 0 and 1 both read "done". Row 2 has no escape character, so
    // its "[31m" stays, ^\w+$ fails, and the row gets no match.
    lines.replace({QStringLiteral("\x1b[31mdone\x1b[0m"), QStringLiteral("\x1b[31mdo\x1b[0mne"),
                   QStringLiteral("[31mdone")});
    highlight->setConditionText(QStringLiteral("line = done"));
    QCOMPARE(matches(0), match);
    QCOMPARE(matches(1), match);
    QCOMPARE(matches(2), noMatch);
}

// lines.reads() counts how often the provider hands out a line. Building the model and growing the
// source read nothing, since the row count comes from the source alone.
void LogModelTest::parsesLazilyAndCachesPerRow()
{
    auto format = LogFormat::createDefault();
    StringLineProvider lines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    LogModel model(lines.records(), format.get());
    QCOMPARE(lines.reads(), 0);

    lines.append({QStringLiteral("d"), QStringLiteral("e")});
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(lines.reads(), 0);

    // Roles without values parse nothing.
    for (const int role : {int(Qt::DecorationRole), int(Qt::FontRole), int(Qt::ToolTipRole),
                           int(Qt::EditRole), int(Qt::TextAlignmentRole)}) {
        QVERIFY(!model.data(model.index(0, 0), role).isValid());
    }
    QCOMPARE(lines.reads(), 0);

    // The colours need the parse but not the text, so they show when a row is parsed: the first
    // look at a row reads its line once, and nothing reads it again until the cache is emptied.
    QVERIFY(!model.data(model.index(1, 0), Qt::BackgroundRole).isValid());
    QCOMPARE(lines.reads(), 1);
    model.data(model.index(1, 0), Qt::BackgroundRole);
    model.data(model.index(1, 0), Qt::ForegroundRole);
    QCOMPARE(lines.reads(), 1);

    // The text is taken from the line where the parse found it: one read, no parse.
    QCOMPARE(model.data(model.index(1, 0)), QVariant(QStringLiteral("b")));
    QCOMPARE(lines.reads(), 2);

    // Growth keeps the parsed rows.
    lines.append({QStringLiteral("f")});
    model.data(model.index(1, 0), Qt::BackgroundRole);
    QCOMPARE(lines.reads(), 2);
    QCOMPARE(model.data(model.index(1, 0)), QVariant(QStringLiteral("b")));

    // A replaced source is parsed again.
    lines.replace({QStringLiteral("x"), QStringLiteral("y")});
    lines.resetReads();
    model.data(model.index(1, 0), Qt::BackgroundRole);
    QCOMPARE(lines.reads(), 1);
    QCOMPARE(model.data(model.index(1, 0)), QVariant(QStringLiteral("y")));

    // So is everything after a change of the format.
    format->setFilterMode(ShowMatchingLines);
    lines.resetReads();
    model.data(model.index(1, 0), Qt::BackgroundRole);
    QCOMPARE(lines.reads(), 1);
    QCOMPARE(model.data(model.index(1, 0)), QVariant(QStringLiteral("y")));
}

// 5000 lines, each "N line", so column 0 holds the row number and column 1 the rest.
void LogModelTest::cachesRowsFarApart()
{
    LogFormat format;
    format.setParserPattern(QStringLiteral("(?<n>\\d+)(?<rest>.*)"));
    QStringList text;
    for (int row = 0; row < 5000; ++row) {
        text.append(QString::number(row) + QStringLiteral(" line"));
    }
    StringLineProvider lines(text);
    LogModel model(lines.records(), &format);
    const auto number = [&model](int row) { return model.data(model.index(row, 0)).toString(); };

    // Rows from both ends and around a thousand apart, each parsed once, in any order.
    const QVector<int> rows{4999, 0, 1024, 1023, 2048, 4096, 1, 1000, 2047};
    for (const int row : rows) {
        model.data(model.index(row, 1), Qt::BackgroundRole);
    }
    // One read per listed row shows that no neighbouring rows were parsed along with them. The
    // second pass adds no reads, so all nine stayed cached.
    QCOMPARE(lines.reads(), rows.size());
    for (const int row : rows) {
        model.data(model.index(row, 1), Qt::BackgroundRole);
    }
    QCOMPARE(lines.reads(), rows.size());
    for (const int row : rows) {
        QCOMPARE(number(row), QString::number(row));
    }

    // Rows appended beyond the cached ones are parsed when asked for, the cached ones are kept.
    lines.append({QStringLiteral("5000 new"), QStringLiteral("5001 newer")});
    lines.resetReads();
    model.data(model.index(4999, 1), Qt::BackgroundRole);
    model.data(model.index(5001, 1), Qt::BackgroundRole);
    QCOMPARE(lines.reads(), 1);
    QCOMPARE(number(5001), QStringLiteral("5001"));
    QCOMPARE(model.data(model.index(5001, 1)), QVariant(QStringLiteral(" newer")));

    // A shrunk source starts over with its own lines.
    lines.replace({QStringLiteral("7 seven")});
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(number(0), QStringLiteral("7"));
    QVERIFY(!model.data(model.index(1024, 0)).isValid());
}

// A line still being written may end inside a sequence: nothing of the sequence is shown, and
// once the rest arrives the line is parsed again, with the colour the sequence sets.
void LogModelTest::unfinishedLastLineCutInsideASequence()
{
    LogFormat format;
    format.setParserPattern(QStringLiteral("^(?<level>[A-Z]+) (?<msg>.*)$"));
    StringLineProvider lines({QStringLiteral("INFO up"), QStringLiteral("\x1b[38;2;255")});
    LogModel model(lines.records(), &format);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto shown = [&model](int column) -> QString {
        const QModelIndex index = model.index(1, column);
        return index.data().toString() + QLatin1Char('/') +
               colourName(index.data(Qt::ForegroundRole));
    };
    // Nothing the parser can match yet: the line is shown whole, which is nothing.
    QCOMPARE(model.data(model.index(1, 1)), QVariant(QString()));

    // The line now holds red ERROR, then a reset, then "di": column 0 is red, and column 1 is
    // uncoloured because the reset comes before it.
    lines.changeLastLine(QStringLiteral("\x1b[38;2;255;0;0mERROR\x1b[0m di"));
    QCOMPARE(shown(0), QStringLiteral("ERROR/#ff0000"));
    QCOMPARE(shown(1), QStringLiteral("di/"));
    // The \x1b] sequence is cut off, so it is hidden, and msg reads "disk ".
    lines.changeLastLine(QStringLiteral("\x1b[38;2;255;0;0mERROR\x1b[0m disk \x1b]0;ti"));
    QCOMPARE(shown(1), QStringLiteral("disk /"));
    // The second argument adds a new unfinished line, "INFO \x1b[". Cleaned it reads "INFO ",
    // which the parser matches with an empty msg.
    lines.changeLastLine(QStringLiteral("\x1b[38;2;255;0;0mERROR\x1b[0m disk \x1b]0;title\x07"
                                        "full"),
                         {QStringLiteral("INFO \x1b[")});
    QCOMPARE(shown(1), QStringLiteral("disk full/"));
    QCOMPARE(model.data(model.index(2, 1)), QVariant(QString()));
}

// The cell highlight gives the level cell an automatic background. The row highlight colours lines
// whose msg contains "disk", which are rows 0 and 2.
void LogModelTest::automaticColoursPerRow()
{
    LogFormat format;
    format.setParserPattern(QStringLiteral("(?<level>\\S+) (?<msg>.*)"));
    addHighlight(format, QStringLiteral("cell|level ~ .|auto|"));
    addHighlight(format, QStringLiteral("row|msg contains disk|#ff0000|#0000ff"));
    const QStringList levels{QStringLiteral("INFO"), QStringLiteral("WARN"),
                             QStringLiteral("ERROR"), QStringLiteral("INFO")};
    StringLineProvider lines(
        {levels.at(0) + QStringLiteral(" disk full"), levels.at(1) + QStringLiteral(" ok"),
         levels.at(2) + QStringLiteral(" disk gone"), levels.at(3) + QStringLiteral(" ok")});
    LogModel model(lines.records(), &format);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Bottom up, so that the colours are not simply met in the order of the rows.
    for (int row = model.rowCount() - 1; row >= 0; --row) {
        // The level cell keeps its automatic background, since cell colours win over row colours,
        // but takes the row's blue foreground on disk rows. The msg cell takes both row colours.
        const QColor level = ColorValue::autoColor().toColor(levels.at(row));
        QCOMPARE(model.data(model.index(row, 0), Qt::BackgroundRole), QVariant(level));
        const bool disk = row % 2 == 0;
        QCOMPARE(model.data(model.index(row, 1), Qt::BackgroundRole),
                 disk ? QVariant(QColor(0xff, 0, 0)) : QVariant());
        QCOMPARE(model.data(model.index(row, 1), Qt::ForegroundRole),
                 disk ? QVariant(QColor(0, 0, 0xff)) : QVariant());
        QCOMPARE(model.data(model.index(row, 0), Qt::ForegroundRole),
                 disk ? QVariant(QColor(0, 0, 0xff)) : QVariant());
    }
}

// Appending rows must be announced as an insertion, and replacing them as a reset.
void LogModelTest::followsTheLineSource()
{
    auto format = LogFormat::createDefault();
    StringLineProvider lines({QStringLiteral("a")});
    LogModel model(lines.records(), format.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    lines.append({QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(inserted.count(), 1);
    // The arguments of rowsInserted are parent, first and last, so the two new lines are rows 1 to
    // 2.
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(model.rowCount(), 3);

    lines.replace({QStringLiteral("z")});
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.data(model.index(0, 0)), QVariant(QStringLiteral("z")));

    // Equal counts, even 0 and 0, still mean new content.
    lines.replace({QStringLiteral("w")});
    QCOMPARE(reset.count(), 2);
    QCOMPARE(model.data(model.index(0, 0)), QVariant(QStringLiteral("w")));
    // Two replacements with no lines each still reset, giving four resets so far and never another
    // insertion.
    lines.replace({});
    lines.replace({});
    QCOMPARE(reset.count(), 4);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(inserted.count(), 1);

    // An announced growth that does not continue from the rows the views know is a reset.
    lines.replaceSilently({QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("r")});
    Q_EMIT lines.lineCountChanged(3, 1);
    QCOMPARE(reset.count(), 5);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model.rowCount(), 3);
}

// A new parser resets the model at least once. The unnamed (\w+) group gives a column with an
// empty title that holds "ERROR".
void LogModelTest::followsTheFormat()
{
    LogFormat format;
    format.setParserPattern(QStringLiteral("(?<line>.*)"));
    StringLineProvider lines({QStringLiteral("12 ERROR disk")});
    LogModel model(lines.records(), &format);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    format.setParserPattern(QStringLiteral("(?<n>\\d+) (\\w+) (?<msg>.*)"));
    QVERIFY(reset.count() >= 1);
    QCOMPARE(titles(model), (QStringList{QStringLiteral("n"), QString(), QStringLiteral("msg")}));
    QCOMPARE(model.data(model.index(0, 1)), QVariant(QStringLiteral("ERROR")));

    // Every kind of change resets the model and recolours.
    const struct
    {
        // The label printed by QVERIFY2 when this change does not reset the model.
        const char *what;
        // The change made to the format; it must emit at least one modelReset.
        std::function<void()> change;
    } changes[] = {
        {"add highlight", [&] { format.addHighlight(); }},
        {"edit highlight",
         [&] { format.highlightAt(0)->setConditionText(QStringLiteral("msg = disk")); }},
        {"colour highlight",
         [&] { format.highlightAt(0)->setBgColor(ColorValue(QColor(Qt::red))); }},
        {"add filter", [&] { format.addFilter(); }},
        {"edit filter", [&] { format.filterAt(0)->setConditionText(QStringLiteral("n = 1")); }},
        {"filter mode", [&] { format.setFilterMode(ShowMatchingLines); }},
        {"remove filter", [&] { format.removeFilter(0); }},
        {"remove highlight", [&] { format.removeHighlight(0); }},
    };
    for (const auto &change : changes) {
        reset.clear();
        change.change();
        QVERIFY2(reset.count() >= 1, change.what);
    }

    // The new highlight is the only one, and a change to its colour shows at once: no colour from
    // before the change is kept.
    format.setParserPattern(QStringLiteral("(?<msg>.*)"));
    Highlight *highlight = format.addHighlight();
    highlight->setConditionText(QStringLiteral("msg contains disk"));
    highlight->setBgColor(ColorValue(QColor(Qt::red)));
    QCOMPARE(model.data(model.index(0, 0), Qt::BackgroundRole), QVariant(QColor(Qt::red)));
    highlight->setBgColor(ColorValue(QColor(Qt::green)));
    QCOMPARE(model.data(model.index(0, 0), Qt::BackgroundRole), QVariant(QColor(Qt::green)));
    format.removeHighlight(0);
    QVERIFY(!model.data(model.index(0, 0), Qt::BackgroundRole).isValid());

    // An invalid parser never empties the table: the line is shown whole, uncoloured, until the
    // parser is valid again.
    format.setParserPattern(QStringLiteral("(?<a>"));
    QCOMPARE(model.columnCount(), 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.data(model.index(0, 0)), QVariant(QStringLiteral("12 ERROR disk")));
    format.setParserPattern(QStringLiteral("(?<n>\\d+) (?<msg>.*)"));
    QCOMPARE(titles(model), (QStringList{QStringLiteral("n"), QStringLiteral("msg")}));
    QCOMPARE(model.data(model.index(0, 1)), QVariant(QStringLiteral("ERROR disk")));
}

// After setLogFormat() the model follows only the new format. Changes to the old one cause no
// reset and leave the titles as they are.
void LogModelTest::setLogFormatLeavesTheOldFormat()
{
    auto first = LogFormat::createDefault();
    LogFormat second;
    second.setParserPattern(QStringLiteral("(?<word>\\w+)"));
    StringLineProvider lines({QStringLiteral("one two")});
    LogModel model(lines.records(), first.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    model.setLogFormat(&second);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.logFormat(), &second);
    QCOMPARE(titles(model), QStringList{QStringLiteral("word")});
    QCOMPARE(model.data(model.index(0, 0)), QVariant(QStringLiteral("one")));

    first->setParserPattern(QStringLiteral("(?<x>.)(?<y>.)"));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(titles(model), QStringList{QStringLiteral("word")});

    second.setFilterMode(ShowMatchingLines);
    QCOMPARE(reset.count(), 2);

    // Setting the same format again still resets.
    model.setLogFormat(&second);
    QCOMPARE(reset.count(), 3);
}

// A pass over more rows than the cache holds (as a filter or a search makes) keeps the most
// recently used rows and parses the oldest again; rows parsed into memory that served other rows
// before carry nothing of them.
void LogModelTest::cacheIsBounded()
{
    // Many columns make large chunks, so that a few thousand rows fill the cache.
    constexpr int columns = 40;
    QString pattern;
    for (int column = 0; column < columns; ++column) {
        pattern += QStringLiteral("(?<c%1>.)").arg(column);
    }
    LogFormat format;
    format.setParserPattern(pattern);
    Highlight *highlight = format.addHighlight();
    highlight->setConditionText(QStringLiteral("c1 = y"));
    highlight->setBgColor(ColorValue(QColor(Qt::red)));
    // The rows are a whole number of chunks, more than twice what the cache budget holds. For
    // example, if the budget held 10 chunks, there would be 22 chunks of rows, so the first pass
    // must evict rows.
    const size_t chunkBytes = LogModel::CacheChunkRows * columns * sizeof(ParsedCell);
    const int rows =
        int(2 * LogModel::cacheBudgetBytes / chunkBytes + 2) * LogModel::CacheChunkRows;
    QStringList text;
    for (int row = 0; row < rows; ++row) {
        // Every character is 'y' on rows divisible by 3 and 'n' on the others, so "c1 = y" holds
        // only on every third row.
        text.append(QString(columns, row % 3 == 0 ? QLatin1Char('y') : QLatin1Char('n')));
    }
    StringLineProvider lines(text);
    LogModel model(lines.records(), &format);
    // Each row's colour reads its line once, to parse it.
    for (int row = 0; row < rows; ++row) {
        model.data(model.index(row, 1), Qt::BackgroundRole);
    }
    QCOMPARE(lines.reads(), rows);
    lines.resetReads();
    // The last row was used most recently and is still cached, so it needs no read. Row 0 was
    // evicted and is read again.
    model.parsedLine(rows - 1);
    QCOMPARE(lines.reads(), 0);
    model.parsedLine(0);
    QCOMPARE(lines.reads(), 1);
    // Colour appears only where row % 3 == 0, and column 2 is never coloured. A reused slot that
    // kept an earlier row's cells or colours would fail one of these checks.
    for (const int row : {1, 3, rows / 2, rows - 2}) {
        const QVariant expected = row % 3 == 0 ? QVariant(QColor(Qt::red)) : QVariant();
        QCOMPARE(model.data(model.index(row, 1), Qt::BackgroundRole), expected);
        QCOMPARE(model.data(model.index(row, 2), Qt::BackgroundRole), QVariant());
    }
}

// The cells of cached rows live in heap memory, so that AddressSanitizer sees an access past
// them.
void LogModelTest::cacheMemoryIsSeenBySanitizers()
{
#ifdef TARNVIEW_ASAN
    // Only built under AddressSanitizer. The first cell is valid memory, while the address just
    // past CacheChunkRows rows of columnCount() cells must be poisoned.
    LogFormat format;
    format.setParserPattern(QStringLiteral("(?<a>\\S+) (?<b>.*)"));
    StringLineProvider lines({QStringLiteral("one two")});
    LogModel model(lines.records(), &format);
    const ParsedCell *cells = model.parsedLine(0).cells;
    QVERIFY(cells);
    QVERIFY(!__asan_address_is_poisoned(cells));
    QVERIFY(__asan_address_is_poisoned(cells + LogModel::CacheChunkRows * model.columnCount()));
#else
    QSKIP("Only under AddressSanitizer");
#endif
}

// The highlight colours every non-empty line red, so a valid background shows that a row was
// parsed.
void LogModelTest::neverReadsOutsideTheSource()
{
    auto format = LogFormat::createDefault();
    Highlight *highlight = format->addHighlight();
    highlight->setConditionText(QStringLiteral("line ~ ."));
    highlight->setBgColor(ColorValue(QColor(Qt::red)));
    StringLineProvider lines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    LogModel model(lines.records(), format.get());
    const QModelIndex last = model.index(2, 0);

    // The source has shrunk but not yet said so: the rows past its end read nothing.
    lines.replaceSilently({QStringLiteral("a")});
    QVERIFY(!model.data(last).isValid());
    QVERIFY(!model.data(last, Qt::BackgroundRole).isValid());
    QVERIFY(!model.parsedLine(2).cells);
    QVERIFY(!model.parsedLine(-1).cells);
    QVERIFY(!model.parsedLine(3).cells);
    QCOMPARE(model.data(model.index(0, 0)), QVariant(QStringLiteral("a")));
    QCOMPARE(model.data(model.index(0, 0), Qt::BackgroundRole), QVariant(QColor(Qt::red)));
}

// Runs appends, a replace, a change of format, a new parser, a row highlight, an emptying replace
// and a final append, one after another, on one model.
void LogModelTest::notificationsStayConsistent()
{
    // The tester checks every notification against the data before and after it.
    auto format = LogFormat::createDefault();
    LogFormat other;
    other.setParserPattern(QStringLiteral("(?<first>\\S+) (?<rest>.*)"));
    // The source starts with no lines, so the first append grows the model from zero.
    StringLineProvider lines;
    LogModel model(lines.records(), format.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    lines.append({QStringLiteral("1 one"), QStringLiteral("2 two")});
    lines.append({QStringLiteral("3 three")});
    QCOMPARE(model.rowCount(), 3);
    lines.replace({QStringLiteral("9 nine")});
    lines.append({QStringLiteral("10 ten"), QStringLiteral("11 eleven")});
    model.setLogFormat(&other);
    QCOMPARE(model.columnCount(), 2);
    other.setParserPattern(QStringLiteral("(?<n>\\d+)"));
    Highlight *highlight = other.addHighlight();
    highlight->setConditionText(QStringLiteral("n = 10"));
    highlight->setScope(HighlightScope::Row);
    highlight->setBgColor(ColorValue(QColor(Qt::yellow)));
    // Row 1 is "10 ten", whose n cell equals 10, so the row highlight colours it yellow.
    QCOMPARE(model.data(model.index(1, 0), Qt::BackgroundRole), QVariant(QColor(Qt::yellow)));
    lines.replace({});
    QCOMPARE(model.rowCount(), 0);
    lines.append({QStringLiteral("12")});
    QCOMPARE(model.data(model.index(0, 0)), QVariant(QStringLiteral("12")));
}

QTEST_GUILESS_MAIN(LogModelTest)
#include "logmodeltest.moc"
