// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/conditionlineeditchecker.h"

#include "formats/logformat.h"
#include "testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

using TestSupport::hideToolTipNow;

namespace
{

// Checks that a checker attached to a line edit validates condition text against a log format's
// parser columns on each text change. An invalid text paints the field's base colour errorBase and
// shows the parser's message as a tool tip, while a valid one keeps the normal colour and hides
// the tip. init builds a fresh window, field and checker for each test and gives the format the
// columns level and msg. showsError compares colours exactly, so errorBase must equal the colour
// the checker sets.
const QColor errorBase = QColor::fromRgbF(1.0, 0.7, 0.7, 1.0);

} // namespace

class ConditionLineEditCheckerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void showsTheParsersMessage_data();
    void showsTheParsersMessage();
    void acceptsEverythingWithoutAFormat();
    void aNewFormatTakesEffectWithTheNextChange();
    void followsTheFormatsColumns();

private:
    bool showsError() const { return m_lineEdit->palette().color(QPalette::Base) == errorBase; }

    // Owns the line edit; replacing it in the next init deletes the previous test's field.
    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_lineEdit = nullptr;
    ConditionLineEditChecker *m_checker = nullptr;
    LogFormat m_format;
};

void ConditionLineEditCheckerTest::init()
{
    // A tip left visible by the previous test would make the isVisible checks below pass or fail
    // wrongly.
    hideToolTipNow();
    m_format.setParserPattern(QStringLiteral("(?<level>\\w+) (?<msg>.*)"));
    m_window = std::make_unique<QWidget>();
    m_lineEdit = new QLineEdit(m_window.get());
    m_checker = new ConditionLineEditChecker(m_lineEdit);
    m_window->show();
}

void ConditionLineEditCheckerTest::showsTheParsersMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("valid exact") << QStringLiteral("level = ERROR") << QString();
    QTest::newRow("valid quoted") << QStringLiteral("msg contains \"disk full\"") << QString();
    QTest::newRow("valid regex") << QStringLiteral("msg ~ ^Start") << QString();
    // An empty text fails the three-token check too, so with a format set an empty condition shows
    // an error.
    QTest::newRow("empty") << QString() << QStringLiteral("Expected 3 tokens in ''");
    QTest::newRow("too few tokens")
        << QStringLiteral("msg contains") << QStringLiteral("Expected 3 tokens in 'msg contains'");
    QTest::newRow("open quote") << QStringLiteral("msg = \"open")
                                << QStringLiteral("Failed to parse 'msg = \"open'");
    QTest::newRow("unknown column")
        << QStringLiteral("Level = ERROR") << QStringLiteral("No column named 'Level'");
    QTest::newRow("invalid operator")
        << QStringLiteral("level != x") << QStringLiteral("Invalid operator '!='");
    QTest::newRow("invalid regex")
        << QStringLiteral("msg ~ (") << QStringLiteral("'(' is not a valid regex: ");
}

void ConditionLineEditCheckerTest::showsTheParsersMessage()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    m_checker->setLogFormat(&m_format);
    // QLineEdit reports a change only when the text differs, so the non-empty text first makes the
    // empty row's setText a real change that the checker sees.
    m_lineEdit->setText(QStringLiteral("placeholder"));

    m_lineEdit->setText(text);

    QCOMPARE(showsError(), !message.isEmpty());
    if (message.isEmpty()) {
        // QTRY_VERIFY polls until the tip is gone, which allows it to close later than the text
        // change.
        QTRY_VERIFY(!QToolTip::isVisible());
    } else {
        QVERIFY(QToolTip::isVisible());
    }
    if (message.endsWith(QLatin1String(": "))) {
        // The regular-expression message ends with the engine's own error text.
        QVERIFY2(QToolTip::text().startsWith(message), qPrintable(QToolTip::text()));
        // The engine's part must not be empty, so the tip is longer than the fixed prefix.
        QVERIFY(QToolTip::text().length() > message.length());
    } else if (!message.isEmpty()) {
        QCOMPARE(QToolTip::text(), message);
    }
}

void ConditionLineEditCheckerTest::acceptsEverythingWithoutAFormat()
{
    // A fresh checker has no format, and with none any text, even an empty one, is accepted.
    QCOMPARE(m_checker->logFormat(), nullptr);
    m_lineEdit->setText(QStringLiteral("no such thing"));
    QVERIFY(!showsError());
    m_lineEdit->setText(QString());
    QVERIFY(!showsError());
}

void ConditionLineEditCheckerTest::aNewFormatTakesEffectWithTheNextChange()
{
    m_lineEdit->setText(QStringLiteral("nothing here"));
    m_checker->setLogFormat(&m_format);
    // Setting a format does not check the current text again; only the next change does.
    QVERIFY(!showsError());

    m_lineEdit->setText(QStringLiteral("nothing here at all"));
    QVERIFY(showsError());

    m_checker->setLogFormat(nullptr);
    // Clearing the format likewise leaves the last result shown until the text changes.
    QVERIFY(showsError());
    m_lineEdit->setText(QStringLiteral("nothing"));
    QVERIFY(!showsError());
}

void ConditionLineEditCheckerTest::followsTheFormatsColumns()
{
    m_checker->setLogFormat(&m_format);
    m_lineEdit->setText(QStringLiteral("pid = 42"));
    QVERIFY(showsError());
    QCOMPARE(QToolTip::text(), QStringLiteral("No column named 'pid'"));

    // The checker sees the new columns on the next change, so pid, rejected above, is now
    // accepted.
    m_format.setParserPattern(QStringLiteral("(?<pid>\\d+) (?<msg>.*)"));
    m_lineEdit->setText(QStringLiteral("pid = 43"));
    QVERIFY(!showsError());
    QTRY_VERIFY(!QToolTip::isVisible());
}

QTEST_MAIN(ConditionLineEditCheckerTest)
#include "conditionlineeditcheckertest.moc"
