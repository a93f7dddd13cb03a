// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/palette.h"
#include "testsupport.h"

#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <QTest>

// Lets QVector<QColor> serve as a QTest data column.
Q_DECLARE_METATYPE(QVector<QColor>)

class PaletteTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void readsPaletteFiles_data();
    void readsPaletteFiles();
    void rejectsMalformedFiles_data();
    void rejectsMalformedFiles();
    void missingFileFails();
    void builtInPaletteBytes();
    void builtInPaletteColours();

private:
    QString writeFile(const QByteArray &contents);

    // Holds every file writeFile creates for the whole run. m_fileCount gives each a new name:
    // palette1.gpl, palette2.gpl and so on.
    QTemporaryDir m_dir;
    int m_fileCount = 0;
};

namespace
{

// The sixteen colours of the built-in palette, in file order, with their names.
struct NamedColour
{
    int red, green, blue;
    const char *name;
};
// Each entry is one colour line of the built-in file. builtInPaletteBytes checks each line's text
// against it, and builtInPaletteColours checks the parsed colours.
const NamedColour builtInColours[] = {
    {0, 0, 0, "black"},
    {29, 43, 83, "dark_blue"},
    {126, 37, 83, "dark_purple"},
    {0, 135, 81, "dark_green"},
    {171, 82, 54, "brown"},
    {95, 87, 79, "dark_gray"},
    {194, 195, 199, "light_gray"},
    {255, 241, 232, "white"},
    {255, 0, 77, "red"},
    {255, 163, 0, "orange"},
    {255, 236, 39, "yellow"},
    {0, 228, 54, "green"},
    {41, 173, 255, "blue"},
    {131, 118, 156, "indigo"},
    {255, 119, 168, "pink"},
    {255, 255, 255, "white"},
};

// Builds an expected vector from a brace list, so data rows can write colours inline.
QVector<QColor> colours(std::initializer_list<QColor> list)
{
    return QVector<QColor>(list);
}

} // namespace

void PaletteTest::initTestCase()
{
    // Registers the compiled-in resources so ":/palette.gpl" can be opened.
    Q_INIT_RESOURCE(tarnview);
    QVERIFY(m_dir.isValid());
}

QString PaletteTest::writeFile(const QByteArray &contents)
{
    const QString path = m_dir.filePath(QStringLiteral("palette%1.gpl").arg(++m_fileCount));
    // qFatal stops the run at once, because a row without its file could only give misleading
    // results.
    if (!TestSupport::writeFile(path, contents))
        qFatal("cannot write the test palette");
    return path;
}

void PaletteTest::readsPaletteFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QVector<QColor>>("colors");
    QTest::addColumn<int>("columns");

    // colors is the expected list in file order and columns the expected row length. In rows
    // without a Columns line, columns equals the number of colours read.
    QTest::newRow("header, name and comment lines are skipped")
        << QByteArray("GIMP Palette\nName: Test colours\n#\n# a comment of several words\n"
                      "  1   2   3\tone\n255 255 255\ttwo words\n")
        << colours({QColor(1, 2, 3), QColor(255, 255, 255)}) << 2;
    QTest::newRow("CRLF line ends")
        << QByteArray("GIMP Palette\r\n# comment line here\r\n 10  20  30\tx\r\n 40  50  60\ty\r\n")
        << colours({QColor(10, 20, 30), QColor(40, 50, 60)}) << 2;
    QTest::newRow("tabs and surrounding blanks, no name, no final newline")
        << QByteArray("\t 7\t8   9  \t\n4 5 6") << colours({QColor(7, 8, 9), QColor(4, 5, 6)}) << 2;
    // The blank line, the whitespace-only line, "1 2" and "6" all have fewer than three fields and
    // are skipped without a warning.
    QTest::newRow("lines with fewer than three parts are ignored")
        << QByteArray("1 2\n\n   \n3 4 5\n6\n") << colours({QColor(3, 4, 5)}) << 1;
    QTest::newRow("columns line sets the row length")
        << QByteArray("GIMP Palette\nColumns: 4\n1 1 1\n2 2 2\n3 3 3\n")
        << colours({QColor(1, 1, 1), QColor(2, 2, 2), QColor(3, 3, 3)}) << 4;
    QTest::newRow("a later columns line overrides")
        << QByteArray("Columns: 3\n1 1 1\nColumns: 5\n2 2 2\n")
        << colours({QColor(1, 1, 1), QColor(2, 2, 2)}) << 5;
    // Zero and negative counts both come out as the number of colours, 3 here.
    QTest::newRow("zero columns means one row of all colours")
        << QByteArray("Columns: 0\n1 1 1\n2 2 2\n3 3 3\n")
        << colours({QColor(1, 1, 1), QColor(2, 2, 2), QColor(3, 3, 3)}) << 3;
    QTest::newRow("negative columns means one row of all colours")
        << QByteArray("Columns: -2\n1 1 1\n2 2 2\n3 3 3\n")
        << colours({QColor(1, 1, 1), QColor(2, 2, 2), QColor(3, 3, 3)}) << 3;
}

void PaletteTest::readsPaletteFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(QVector<QColor>, colors);
    QFETCH(int, columns);

    // Each row writes its own file; loadPalette returns no value on failure.
    const std::optional<Palette> palette = loadPalette(writeFile(contents));
    QVERIFY(palette);
    QCOMPARE(palette->colors, colors);
    QCOMPARE(palette->columns, columns);
    // Each parsed colour must be fully opaque.
    for (const QColor &color : palette->colors)
        QCOMPARE(color.alpha(), 255);
}

void PaletteTest::rejectsMalformedFiles_data()
{
    // The warning's "%1" stands for the file's path.
    QTest::addColumn<QByteArray>("contents");
    // Rows without "%1" quote the offending line instead of the path, with its tab written as \t.
    QTest::addColumn<QString>("warning");

    QTest::newRow("column count is not a number")
        << QByteArray("GIMP Palette\nColumns: many\n1 2 3\n")
        << QStringLiteral("Failed to read column count from \"%1\" line: \"Columns: many\"");
    QTest::newRow("green part is not a number")
        << QByteArray("GIMP Palette\n1 2 3\n4 x 6\tname\n7 8 9\n")
        << QStringLiteral("Invalid green value in \"4 x 6\\tname\"");
    QTest::newRow("blue part is not a number")
        << QByteArray("GIMP Palette\n1 2 3\n4 5 blue\tname\n7 8 9\n")
        << QStringLiteral("Invalid blue value in \"4 5 blue\\tname\"");
    // A number followed by other characters fails just like a non-number.
    QTest::newRow("blue part has trailing garbage")
        << QByteArray("4 5 6x\n") << QStringLiteral("Invalid blue value in \"4 5 6x\"");
    QTest::newRow("only header and comments")
        << QByteArray("GIMP Palette\nName: nothing\n# no colours here\n")
        << QStringLiteral("No color found in \"%1\"");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("No color found in \"%1\"");
}

void PaletteTest::rejectsMalformedFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, warning);

    const QString path = writeFile(contents);
    // The exact warning is expected and kept out of the output. The path can be filled in only
    // now, once the file name is known.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning.arg(path)));
    QVERIFY(!loadPalette(path));
}

void PaletteTest::missingFileFails()
{
    const QString path = m_dir.filePath(QStringLiteral("absent.gpl"));
    // The warning ends with the numeric QFileDevice error code for a failed open.
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(
            QStringLiteral("Failed to open \"%1\" %2").arg(path).arg(int(QFileDevice::OpenError))));
    QVERIFY(!loadPalette(path));
}

void PaletteTest::builtInPaletteBytes()
{
    QFile file(QStringLiteral(":/palette.gpl"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    // Every line, the last one included, ends in CRLF, and no bare LF or CR occurs.
    QVERIFY(bytes.endsWith("\r\n"));
    // Equal counts of LF and CRLF mean every LF follows a CR. Equal counts of CR and CRLF mean
    // every CR precedes an LF.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    // Splitting on LF leaves each line with its CR, which chop(1) removes, plus one empty piece
    // after the final CRLF.
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // empty remainder after the final line end
    for (QByteArray &line : lines)
        line.chop(1);

    // value(0) yields an empty array instead of failing if the file has no lines.
    QCOMPARE(lines.value(0), QByteArray("GIMP Palette"));
    int next = 1;
    int comments = 0;
    // After the header comes at least one comment line, then exactly the sixteen colour lines and
    // nothing else.
    while (next < lines.size() && lines.at(next).startsWith('#')) {
        ++next;
        ++comments;
    }
    QVERIFY(comments > 0);
    QCOMPARE(lines.size() - next, 16);
    for (const NamedColour &colour : builtInColours) {
        // Each channel is right-justified to three columns, with single spaces between, then a tab
        // and the name. {29, 43, 83, "dark_blue"} must read " 29  43  83\tdark_blue".
        const QByteArray expected = QByteArray::number(colour.red).rightJustified(3, ' ') + ' ' +
                                    QByteArray::number(colour.green).rightJustified(3, ' ') + ' ' +
                                    QByteArray::number(colour.blue).rightJustified(3, ' ') + '\t' +
                                    colour.name;
        QCOMPARE(lines.at(next++), expected);
    }
    // With no Columns line, loading gives a row length equal to the colour count, 16, as
    // builtInPaletteColours checks.
    QVERIFY(!bytes.contains("Columns:"));
}

void PaletteTest::builtInPaletteColours()
{
    const std::optional<Palette> palette = loadPalette(QStringLiteral(":/palette.gpl"));
    QVERIFY(palette);
    QVector<QColor> expected;
    for (const NamedColour &colour : builtInColours)
        expected.append(QColor(colour.red, colour.green, colour.blue));
    QCOMPARE(palette->colors, expected);
    QCOMPARE(palette->columns, 16);
}

QTEST_GUILESS_MAIN(PaletteTest)
#include "palettetest.moc"
