// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/notelabel.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QTest>

namespace
{
// A note as long as a deep path.
const QString longNote =
    QStringLiteral("\"/var/log/%1/app.log\" not found; waiting for it to appear")
        .arg(QString(60, QLatin1Char('x')));

QImage drawn(QWidget &widget)
{
    return widget.grab().toImage();
}
} // namespace

class NoteLabelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawsTheNoteOrItsStartWithAnEllipsis_data();
    void drawsTheNoteOrItsStartWithAnEllipsis();
    void neverWidensItsParent();
};

void NoteLabelTest::drawsTheNoteOrItsStartWithAnEllipsis_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short: whole") << QStringLiteral("No match found") << false;
    QTest::newRow("long: cut") << longNote << true;
    QTest::newRow("markup: as it is") << QStringLiteral("<b>app.log</b> &amp;") << false;
    QTest::newRow("markup, long: cut as it is")
        << QStringLiteral("<b>app.log</b> &amp; ").repeated(4) << true;
}

// Drawn as a plain label of its size draws the note, or the note cut with an ellipsis; the tool
// tip, the text and what a screen reader reads are the whole note.
void NoteLabelTest::drawsTheNoteOrItsStartWithAnEllipsis()
{
    QFETCH(QString, note);
    QFETCH(bool, cut);
    NoteLabel label;
    label.setNote(note);
    const int whole = label.fontMetrics().horizontalAdvance(note);
    label.resize(cut ? whole / 2 : whole + 10, label.sizeHint().height());
    QCOMPARE(label.text(), note);
    QCOMPARE(label.toolTip(), note);

    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.resize(label.size());
    plain.setText(label.fontMetrics().elidedText(note, Qt::ElideRight, label.width()));
    QCOMPARE(plain.text().endsWith(QChar(0x2026)), cut);
    QCOMPARE(drawn(label), drawn(plain));

    label.setNote(QString());
    QVERIFY(label.text().isEmpty());
    QVERIFY(label.toolTip().isEmpty());
}

// However long the note, the widget it is laid out in keeps the width it has and the minimum
// width it had.
void NoteLabelTest::neverWidensItsParent()
{
    QWidget bar;
    auto *layout = new QHBoxLayout(&bar);
    layout->addWidget(new QLabel(QStringLiteral("Find"), &bar));
    auto *note = new NoteLabel(&bar);
    layout->addWidget(note, 1);
    bar.resize(300, 40);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const int minimum = bar.minimumSizeHint().width();
    note->setNote(longNote);
    // Each layout from the note up is done now, as the posted layout requests would do it.
    layout->activate();
    QCOMPARE(bar.minimumSizeHint().width(), minimum);
    QCOMPARE(bar.width(), 300);
    QVERIFY(note->width() < note->sizeHint().width());
}

QTEST_MAIN(NoteLabelTest)
#include "notelabeltest.moc"
