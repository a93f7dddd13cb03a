// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/lineeditchecker.h"
#include "testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using TestSupport::hideToolTipNow;

namespace
{

// Tests LineEditChecker, which runs a validator on each change of a QLineEdit's text. While the
// validator returns a message, the checker paints the field's Base colour as errorBase and shows
// the message as a tool tip; an empty return clears both. DigitsValidator counts its calls through
// a pointer, so a test can tell whether a check ran at all. The tests cover these cases:
// construction runs no check; setText counts as a change but the same text again does not; only
// Base is laid over the parent palette; a field disabled directly or through its parent shows no
// error and is checked again when enabled.
const QColor errorBase = QColor::fromRgbF(1.0, 0.7, 0.7, 1.0);

// Accepts texts made of digits; counts its calls.
struct DigitsValidator
{
    // An empty result means the text is valid, and that includes the empty text, because the loop
    // then finds nothing to reject. The first character that is not a digit returns a message that
    // quotes the whole text, so "12x" gives "'12x' is not a number".
    QString operator()(const QString &text) const
    {
        ++*calls;
        for (const QChar c : text) {
            if (!c.isDigit()) {
                return QStringLiteral("'%1' is not a number").arg(text);
            }
        }
        return {};
    }
    // The count lives outside the struct, so every copy of the validator adds to the same int. The
    // int must outlive the checker that holds the validator.
    int *calls;
};

} // namespace

// A shown window holding a line edit with a digits checker.
struct CheckerFixture
{
    CheckerFixture()
    {
        auto *layout = new QVBoxLayout(&window);
        lineEdit = new QLineEdit(&window);
        layout->addWidget(lineEdit);
        // The checker is not kept in a variable. Tests see it only through the line edit's
        // palette, the tool tip and calls.
        new LineEditChecker(lineEdit, DigitsValidator{&calls});
        // The window is shown so the checker's tool tip can actually appear and
        // QToolTip::isVisible means something.
        window.show();
    }

    // palette().color(role) reads the current colour group, which is enough to see whether the
    // error colour is in place.
    bool showsError() const { return lineEdit->palette().color(QPalette::Base) == errorBase; }

    QWidget window;
    QLineEdit *lineEdit;
    int calls = 0;
};

class LineEditCheckerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void doesNotCheckAtConstruction();
    void showsTheMessageWhileTheTextIsWrong();
    void checksProgrammaticChangesToo();
    void colourSetsOnlyTheBaseOfTheParentPalette();
    void aDisabledFieldShowsNoError();
    void enablingChecksAtOnce();
};

void LineEditCheckerTest::init()
{
    // A tool tip left over from an earlier test would make the isVisible checks below pass or fail
    // for the wrong reason.
    hideToolTipNow();
}

void LineEditCheckerTest::doesNotCheckAtConstruction()
{
    QLineEdit lineEdit(QStringLiteral("abc"));
    int calls = 0;
    // The text is already not a number, so a check at construction would show up both in calls and
    // in the palette.
    LineEditChecker checker(&lineEdit, DigitsValidator{&calls});
    QCOMPARE(calls, 0);
    QVERIFY(lineEdit.palette().color(QPalette::Base) != errorBase);
}

void LineEditCheckerTest::showsTheMessageWhileTheTextIsWrong()
{
    CheckerFixture fixture;
    QTest::keyClicks(fixture.lineEdit, QStringLiteral("12"));
    // There is one check per keystroke: first "1", then "12".
    QCOMPARE(fixture.calls, 2);
    QVERIFY(!fixture.showsError());
    // QTRY is used because the tool tip can close after the change that cleared the error.
    // Showing, by contrast, is checked at once below.
    QTRY_VERIFY(!QToolTip::isVisible());

    QTest::keyClicks(fixture.lineEdit, QStringLiteral("x"));
    QVERIFY(fixture.showsError());
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("'12x' is not a number"));

    // Backspace turns "12x" back into "12", which is valid, so both signs of the error go away.
    QTest::keyClick(fixture.lineEdit, Qt::Key_Backspace);
    QVERIFY(!fixture.showsError());
    QTRY_VERIFY(!QToolTip::isVisible());
    QCOMPARE(fixture.lineEdit->text(), QStringLiteral("12"));
}

void LineEditCheckerTest::checksProgrammaticChangesToo()
{
    CheckerFixture fixture;
    fixture.lineEdit->setText(QStringLiteral("a"));
    QVERIFY(fixture.showsError());

    fixture.lineEdit->setText(QStringLiteral("7"));
    QVERIFY(!fixture.showsError());
    QTRY_VERIFY(!QToolTip::isVisible());

    // The same text again is no change, and nothing is checked.
    const int calls = fixture.calls;
    fixture.lineEdit->setText(QStringLiteral("7"));
    QCOMPARE(fixture.calls, calls);
}

void LineEditCheckerTest::colourSetsOnlyTheBaseOfTheParentPalette()
{
    CheckerFixture fixture;
    // The parent sets a Text colour, and it must still reach the field while the error is shown.
    // The checker may override only Base.
    QPalette parentPalette = fixture.window.palette();
    parentPalette.setColor(QPalette::Text, Qt::darkGreen);
    fixture.window.setPalette(parentPalette);

    fixture.lineEdit->setText(QStringLiteral("a"));

    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Every colour group carries the error Base, so the colour stays the same whether or not
        // the window has focus.
        QCOMPARE(fixture.lineEdit->palette().color(group, QPalette::Base), errorBase);
    }
    QCOMPARE(fixture.lineEdit->palette().color(QPalette::Text), QColor(Qt::darkGreen));

    // The ordinary look afterwards still follows the parent.
    fixture.lineEdit->setText(QStringLiteral("1"));
    // Yellow is set on the parent only after the field is valid again. Seeing yellow in the field
    // shows the checker dropped its override instead of keeping an old copy of the parent palette.
    parentPalette.setColor(QPalette::Base, Qt::yellow);
    fixture.window.setPalette(parentPalette);
    QCOMPARE(fixture.lineEdit->palette().color(QPalette::Base), QColor(Qt::yellow));
}

void LineEditCheckerTest::aDisabledFieldShowsNoError()
{
    CheckerFixture fixture;
    fixture.lineEdit->setText(QStringLiteral("a"));
    QVERIFY(fixture.showsError());
    QVERIFY(QToolTip::isVisible());

    fixture.lineEdit->setEnabled(false);
    // The text is still wrong, yet disabling removes the error colour and the tool tip.
    QVERIFY(!fixture.showsError());
    QTRY_VERIFY(!QToolTip::isVisible());

    const int calls = fixture.calls;
    fixture.lineEdit->setText(QStringLiteral("b"));
    // No check runs while the field is disabled, so "b" is not validated.
    QCOMPARE(fixture.calls, calls);
    QVERIFY(!fixture.showsError());

    // Disabling the parent disables the field too.
    fixture.lineEdit->setEnabled(true);
    // Enabling the field checks "b" again and brings the error back. The window's enabled state
    // then reaches the field as well.
    QVERIFY(fixture.showsError());
    fixture.window.setEnabled(false);
    QVERIFY(!fixture.showsError());
}

void LineEditCheckerTest::enablingChecksAtOnce()
{
    CheckerFixture fixture;
    fixture.lineEdit->setEnabled(false);
    fixture.lineEdit->setText(QStringLiteral("a"));
    QVERIFY(!fixture.showsError());

    fixture.lineEdit->setEnabled(true);
    // The check runs as soon as the field is enabled, on the text that was set while it was
    // disabled, and the tool tip quotes that text.
    QVERIFY(fixture.showsError());
    QCOMPARE(QToolTip::text(), QStringLiteral("'a' is not a number"));
}

// QTEST_MAIN builds a QApplication, which the shown window and the tool tips need.
QTEST_MAIN(LineEditCheckerTest)
#include "lineeditcheckertest.moc"
