// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/conditionlineedit.h"

#include "formatpanel/addhelpaction.h"
#include "formats/logformat.h"
#include "testsupport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QIcon>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using TestSupport::hideToolTipNow;
using TestSupport::toolTipLabel;

namespace
{

// Checks the condition field and its help button. A ConditionLineEdit checks its text against the
// format given by setLogFormat, with the error colour and tool tip of the checker, and carries one
// help action whose trigger shows the syntax as a tool tip. addHelpAction gives the same kind of
// button to any QLineEdit, which the last three tests also check on a plain field. initTestCase
// makes the resource icons reachable, and init hides any tip left by the previous test.
const QColor errorBase = QColor::fromRgbF(1.0, 0.7, 0.7, 1.0);

} // namespace

class ConditionLineEditTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void checksAgainstTheGivenFormat();
    void helpButtonShowsTheSyntax();
    void helpButtonShowsAtThePointer();
    void helpButtonIsNamed();
    void helpStaysWhileThePointerRestsOnTheButton();
};

void ConditionLineEditTest::initTestCase()
{
    // Registers the resource bundle so paths under ":/icons" resolve in this test binary, which
    // the non-null icon check needs.
    Q_INIT_RESOURCE(tarnview);
    QIcon::setThemeName(QStringLiteral("tarnview"));
    QIcon::setFallbackSearchPaths(QIcon::fallbackSearchPaths() << QStringLiteral(":/icons"));
}

void ConditionLineEditTest::init()
{
    hideToolTipNow();
}

void ConditionLineEditTest::checksAgainstTheGivenFormat()
{
    LogFormat format;
    format.setParserPattern(QStringLiteral("(?<level>\\w+) (?<msg>.*)"));
    ConditionLineEdit lineEdit;
    lineEdit.show();

    // No format is set yet, so any text, even one naming no column, is accepted.
    lineEdit.setText(QStringLiteral("lvl = x"));
    QVERIFY(lineEdit.palette().color(QPalette::Base) != errorBase);

    lineEdit.setLogFormat(&format);
    QCOMPARE(lineEdit.logFormat(), &format);
    // A typed key changes the text and so runs the check against the new format; "lvl = xy" still
    // names no column named lvl.
    QTest::keyClick(&lineEdit, Qt::Key_Y);
    QVERIFY(lineEdit.palette().color(QPalette::Base) == errorBase);
    QCOMPARE(QToolTip::text(), QStringLiteral("No column named 'lvl'"));

    lineEdit.setText(QStringLiteral("level = x"));
    QVERIFY(lineEdit.palette().color(QPalette::Base) != errorBase);
    QTRY_VERIFY(!QToolTip::isVisible());
}

void ConditionLineEditTest::helpButtonShowsTheSyntax()
{
    const QString expected = QStringLiteral(
        "<html>The syntax for a condition is:\n\n"
        "<pre>[COLUMN] [OPERATOR] [CRITERIA]</pre>\n\n"
        "<p><b>COLUMN</b>: The name of a column defined in the log parser.</p>"
        "<p><b>OPERATOR</b>: One of:<ul>  <li>= or ==: exact match</li>  <li>contains: the cell "
        "must contain the \"criteria\" string</li>  <li>~: the cell must match the \"criteria\" "
        "regular expression</li></ul></p>"
        "<p><b>CRITERIA</b>: The string to match. If it contains spaces, surround it with "
        "<b>\"</b>. To use a literal <b>\"</b>, escape it by prefixing it with another "
        "<b>\"</b>.</p></html>");
    // The help text is compared exactly, so any change to its wording or markup must be made here
    // as well.
    QCOMPARE(ConditionLineEdit::helpText(), expected);

    ConditionLineEdit lineEdit;
    lineEdit.show();
    const QList<QAction *> actions = lineEdit.actions();
    // The help action is the field's only action.
    QCOMPARE(actions.size(), 1);
    QAction *help = actions.first();
    // With no text and a non-null icon, the button shows the icon alone, which is why
    // helpButtonIsNamed checks its accessible name.
    QVERIFY(help->text().isEmpty());
    QVERIFY(!help->icon().isNull());
    QCOMPARE(help->parent(), &lineEdit);

    help->trigger();
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), expected);
}

void ConditionLineEditTest::helpButtonShowsAtThePointer()
{
    QWidget window;
    auto *lineEdit = new QLineEdit(&window);
    // The window lies far from the pointer: from (60, 70) to the window's corner at (500, 400) is
    // 440 + 330 = 770 in Manhattan length, so a tip placed by the field could not pass the check
    // below.
    window.setGeometry(500, 400, 200, 50);
    window.show();
    QAction *help = addHelpAction(lineEdit, QStringLiteral("<b>Help</b> text"));
    QCOMPARE(lineEdit->actions(), QList<QAction *>{help});

    const QPoint pointer(60, 70);
    QCursor::setPos(pointer);
    help->trigger();

    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("<b>Help</b> text"));
    QWidget *label = toolTipLabel();
    QVERIFY(label);
    // The tip sits just below and beside the pointer, far from the field.
    QVERIFY2((label->pos() - pointer).manhattanLength() < 60,
             qPrintable(QStringLiteral("tip at %1,%2").arg(label->x()).arg(label->y())));
}

void ConditionLineEditTest::helpButtonIsNamed()
{
    // The button the field makes for the action shows the icon only; a screen reader reads the
    // name, for any field given a help button.
    ConditionLineEdit conditionLineEdit;
    QLineEdit plainLineEdit;
    addHelpAction(&plainLineEdit, QStringLiteral("Some help"));
    for (QLineEdit *lineEdit : {static_cast<QLineEdit *>(&conditionLineEdit), &plainLineEdit}) {
        lineEdit->show();
        // value(0) gives null instead of failing when the field has no actions, so the QVERIFY
        // reports it.
        QAction *help = lineEdit->actions().value(0);
        QVERIFY(help);
        QToolButton *button = nullptr;
        const QList<QToolButton *> buttons = lineEdit->findChildren<QToolButton *>();
        for (QToolButton *candidate : buttons) {
            // The field's button for an action is found through its default action; no other
            // property ties the two.
            if (candidate->defaultAction() == help) {
                button = candidate;
            }
        }
        QVERIFY(button);
        QVERIFY(button->isVisible());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        // The plain field's help text is "Some help", yet the name is "Help", so the name does not
        // come from the help text.
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Help"));
    }
}

// After a click the pointer rests on the button; a small move there asks the button for a tool
// tip of its own, which must not replace the help the click showed.
void ConditionLineEditTest::helpStaysWhileThePointerRestsOnTheButton()
{
    QWidget window;
    auto *lineEdit = new QLineEdit(&window);
    window.show();
    // The window must be exposed before the mouse click, or the click may not reach the button.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAction *help = addHelpAction(lineEdit, QStringLiteral("<b>Help</b> text"));
    QWidget *button = nullptr;
    // The action's widgets are the field and the button made for it, so the one that is not the
    // field is the button.
    const QList<QWidget *> widgets = help->associatedWidgets();
    for (QWidget *widget : widgets) {
        if (widget != lineEdit) {
            button = widget;
        }
    }
    QVERIFY(button);

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("<b>Help</b> text"));
    // One pixel off centre, standing in for the small move after the click.
    const QPoint inside(button->width() / 2 + 1, button->height() / 2);
    // A ToolTip help event is what a hover delivers; sending it directly makes the button answer
    // it at once instead of after a hover delay.
    QHelpEvent hover(QEvent::ToolTip, inside, button->mapToGlobal(inside));
    QApplication::sendEvent(button, &hover);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("<b>Help</b> text"));
}

QTEST_MAIN(ConditionLineEditTest)
#include "conditionlineedittest.moc"
