// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mainwindow.h"

#include "formats/logformat.h"
#include "formats/logformatstore.h"
#include "gui/logview.h"
#include "settings/config.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>

namespace
{

// Lines as `docker compose logs` writes them to a terminal: the service's name in a colour of
// its own, then the message, some with colours or cursor codes of the program inside.
const QStringList composeLines{
    QStringLiteral("\x1b[36mweb-1  |\x1b[0m GET /health \x1b[32m200\x1b[0m"),
    QStringLiteral("\x1b[33mdb-1   |\x1b[0m \x1b[1;31mERROR\x1b[0m: relation \"users\" missing"),
    QStringLiteral("\x1b[36mweb-1  |\x1b[0m \x1b]0;build\x07\x1b[2K\x1b[1Gdone in 5s"),
};

struct Fixture
{
    QTemporaryDir dir;
    Config config{dir.filePath(QStringLiteral("config.json"))};
    LogFormatStore store{dir.filePath(QStringLiteral("logformats"))};
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(&config, &store);

    LogView *view() const { return window->findChild<LogView *>(QStringLiteral("treeView")); }
    QPlainTextEdit *pane() const
    {
        return window->findChild<QPlainTextEdit *>(QStringLiteral("logLineView"));
    }
    QAction *copyAction() const { return view()->actions().value(0); }

    QString writeLog(const QStringList &lines) const
    {
        const QString path = dir.filePath(QStringLiteral("compose.log"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0) {
            qFatal("cannot write the test log");
        }
        return path;
    }

    void show() const
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            qFatal("the window was not shown");
        }
    }

    void clickRow(int row) const
    {
        const QRect rect = view()->visualRect(view()->model()->index(row, 0));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    QString cell(int row, int column) const
    {
        return view()->model()->index(row, column).data().toString();
    }
    QColor textColor(int row, int column) const
    {
        return view()->model()->index(row, column).data(Qt::ForegroundRole).value<QColor>();
    }
};

} // namespace

/**
 * A log written with ANSI escape sequences, in the window: the table, the pane, quick find and
 * the filters see it without the sequences, in their colours; Copy gives the lines as they are.
 */
class MainWindowAnsiTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void colouredLogIsShownWithoutItsSequences();
    void quickFindAndCopyOnAColouredLog();
};

void MainWindowAnsiTest::colouredLogIsShownWithoutItsSequences()
{
    Fixture f;
    QVERIFY(!f.store.addLogFormat(QStringLiteral("compose")));
    LogFormat *format = f.store.byName(QStringLiteral("compose"));
    format->setParserPattern(QStringLiteral("^(?<service>\\S+)\\s+\\| (?<message>.*)$"));
    f.window->setLogFormat(format);
    f.window->loadLog(f.writeLog(composeLines));
    f.show();
    QTRY_COMPARE(f.view()->model()->rowCount(), 3);

    QCOMPARE(f.cell(0, 0), QStringLiteral("web-1"));
    QCOMPARE(f.cell(0, 1), QStringLiteral("GET /health 200"));
    QCOMPARE(f.cell(1, 1), QStringLiteral("ERROR: relation \"users\" missing"));
    QCOMPARE(f.cell(2, 1), QStringLiteral("done in 5s"));
    // Each service in its colour; a message that starts in the default colour has none.
    QVERIFY(f.textColor(0, 0).isValid());
    QVERIFY(f.textColor(1, 0).isValid());
    QVERIFY(f.textColor(0, 0) != f.textColor(1, 0));
    QCOMPARE(f.textColor(2, 0), f.textColor(0, 0));
    QVERIFY(!f.textColor(0, 1).isValid());
    QVERIFY(f.textColor(1, 1).isValid());

    // The pane shows the line as the table does.
    f.clickRow(1);
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("db-1   | ERROR: relation \"users\" missing"));
    f.clickRow(2);
    QCOMPARE(f.pane()->toPlainText(), QStringLiteral("web-1  | done in 5s"));
}

void MainWindowAnsiTest::quickFindAndCopyOnAColouredLog()
{
    Fixture f;
    f.window->loadLog(f.writeLog(composeLines));
    f.show();
    QApplication::setActiveWindow(f.window.get());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QTRY_COMPARE(f.view()->model()->rowCount(), 3);
    QCOMPARE(f.cell(1, 0), QStringLiteral("db-1   | ERROR: relation \"users\" missing"));
    f.clickRow(0);

    // Found across the colour changes, where the file has sequences in between.
    QWindow *window = f.window->windowHandle();
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    auto *field = f.window->findChild<QLineEdit *>(QStringLiteral("findField"));
    QVERIFY(field && field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("| ERROR:"));
    // The field's clear button fades in; its animation deletes itself only once it has run, so
    // the test waits for that rather than end with it running.
    const QList<QToolButton *> buttons = field->findChildren<QToolButton *>();
    for (const QToolButton *button : buttons) {
        if (button->property("opacity").isValid()) {
            QTRY_COMPARE(button->property("opacity").toReal(), 1.0);
        }
    }
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(f.pane()->toPlainText(),
                 QStringLiteral("db-1   | ERROR: relation \"users\" missing"));

    // Copy gives the line as the file holds it, sequences and all.
    QGuiApplication::clipboard()->clear();
    f.copyAction()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), composeLines.at(1));
}

QTEST_MAIN(MainWindowAnsiTest)
#include "mainwindowansitest.moc"
