// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/thinplaintextedit.h"
#include "gui/logview.h"

#include <QPlainTextEdit>
#include <QSplitter>
#include <QTest>

class ThinPlainTextEditTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sizeHintIsThreeLinesTall_data();
    void sizeHintIsThreeLinesTall();
    void splitterGivesTheRestToTheTable();
};

// Each row gives a point size to set before the hints are read; 0 keeps the widget's own font, so
// one row checks the default font and the other that the height follows a 30-point font.
void ThinPlainTextEditTest::sizeHintIsThreeLinesTall_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::newRow("default font") << 0;
    QTest::newRow("large font") << 30;
}

void ThinPlainTextEditTest::sizeHintIsThreeLinesTall()
{
    QFETCH(int, pointSize);
    ThinPlainTextEdit edit;
    if (pointSize > 0) {
        QFont font = edit.font();
        font.setPointSize(pointSize);
        edit.setFont(font);
    }
    QPlainTextEdit plain;
    // The plain edit gets the same font, so that the widths compared are hints for the same text
    // size.
    plain.setFont(edit.font());
    QCOMPARE(edit.sizeHint().width(), plain.sizeHint().width());
    // Exactly three times the font's line height, with nothing added for a frame or margins.
    QCOMPARE(edit.sizeHint().height(), 3 * QFontMetrics(edit.font()).height());
}

// The table gets a vertical stretch of 1 and the pane keeps the default of 0 with a Preferred
// policy, so the splitter hands all height beyond the pane's hint to the table.
void ThinPlainTextEditTest::splitterGivesTheRestToTheTable()
{
    QSplitter splitter(Qt::Vertical);
    auto *table = new LogView(&splitter);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QSizePolicy tablePolicy = table->sizePolicy();
    tablePolicy.setVerticalStretch(1);
    table->setSizePolicy(tablePolicy);
    auto *pane = new ThinPlainTextEdit(&splitter);
    pane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    splitter.resize(400, 600);
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter));
    // Under four lines plus the frame at top and bottom: the pane stays near its three-line hint
    // instead of taking a share of the 600 pixels.
    QVERIFY(pane->height() < 4 * QFontMetrics(pane->font()).height() + 2 * pane->frameWidth());
    QVERIFY(table->height() > 400);
}

QTEST_MAIN(ThinPlainTextEditTest)
#include "thinplaintextedittest.moc"
