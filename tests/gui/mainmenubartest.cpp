// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mainmenubar.h"

#include "formats/logformatstore.h"
#include "gui/logview.h"
#include "gui/mainwindow.h"
#include "settings/config.h"

#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPair>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <QWidgetAction>
#include <QWindow>

#include <memory>

namespace
{
using TestSupport::numberedLines;

// A window on a config and a format store of its own, in a temporary directory.
struct Fixture
{
    QTemporaryDir dir;
    Config config{dir.filePath(QStringLiteral("config.json"))};
    LogFormatStore store{dir.filePath(QStringLiteral("logformats"))};
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(&config, &store);

    LogView *view() const { return window->findChild<LogView *>(QStringLiteral("logView")); }
    QAction *action(const char *name) const
    {
        return window->findChild<QAction *>(QString::fromLatin1(name));
    }

    QString writeLog(const QString &name, int lines) const
    {
        const QString path = dir.filePath(name);
        if (!TestSupport::writeFile(
                path,
                (numberedLines(0, lines).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8())) {
            qFatal("cannot write the test log");
        }
        return path;
    }

    // Shown and active, so that key presses on the window reach its shortcuts.
    void showActive() const
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get())) {
            qFatal("the window did not become active");
        }
    }
};

// Every entry of the menus and their submenus, each submenu filled as it is when it opens;
// neither separators nor the submenus' own entries.
QList<QAction *> menuEntries(const QList<QAction *> &actions)
{
    QList<QAction *> entries;
    for (QAction *action : actions) {
        if (QMenu *submenu = action->menu()) {
            Q_EMIT submenu->aboutToShow();
            entries += menuEntries(submenu->actions());
        } else if (!action->isSeparator()) {
            entries.append(action);
        }
    }
    return entries;
}

// The actions the window offers the user anywhere: its tool bar, the Open button's menu, the
// table's context menu, the shortcuts of the window, and every action of the window that has a
// shortcut or is one of those the window is built with (named "…Action").
QList<QAction *> windowActions(const Fixture &f)
{
    QList<QAction *> actions = f.window->findChild<QToolBar *>()->actions();
    QMenu *openMenu = f.action("openAction")->menu();
    Q_EMIT openMenu->aboutToShow();
    actions += openMenu->actions();
    actions += f.view()->actions();
    actions += f.window->actions();
    const QList<QAction *> all = f.window->findChildren<QAction *>();
    for (QAction *action : all) {
        if (!action->shortcut().isEmpty() ||
            action->objectName().contains(QRegularExpression(QStringLiteral("Action$")))) {
            actions.append(action);
        }
    }
    QList<QAction *> offered;
    for (QAction *action : qAsConst(actions)) {
        if (!action->isSeparator() && !qobject_cast<QWidgetAction *>(action) &&
            !offered.contains(action)) {
            offered.append(action);
        }
    }
    return offered;
}

// What the action is called where it is shown: without the "&" that marks the mnemonic, and with
// "&&" shown as "&".
QString shownName(const QAction *action)
{
    return QString(action->text())
        .replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
}

// The shortcut a menu entry shows at its right: the text after a tab, else its shortcut.
QString shownShortcut(const QAction *entry)
{
    const int tab = entry->text().indexOf(QLatin1Char('\t'));
    return tab >= 0 ? entry->text().mid(tab + 1)
                    : entry->shortcut().toString(QKeySequence::NativeText);
}

// Closes every dialog an action opens until it is destroyed.
std::unique_ptr<QTimer> rejectDialogs()
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(0);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            dialog->reject();
        }
    });
    timer->start();
    return timer;
}

// Each menu entry, in the menus' order, with the window's action that it triggers: the entry
// itself, or the action it stands in for, found by triggering it. Entries of neither kind (a
// recent log) are left out.
QList<QPair<QAction *, QAction *>> entryTargets(const Fixture &f)
{
    const QList<QAction *> actions = windowActions(f);
    QList<QPair<QAction *, QAction *>> targets;
    const QList<QAction *> entries = menuEntries(f.window->menuBar()->actions());
    for (QAction *entry : entries) {
        if (actions.contains(entry)) {
            targets.append(qMakePair(entry, entry));
            continue;
        }
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (QAction *action : actions) {
            spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::triggered));
        }
        const auto closer = rejectDialogs();
        entry->trigger();
        for (int index = 0; index < actions.size(); ++index) {
            if (!spies.at(size_t(index))->isEmpty()) {
                targets.append(qMakePair(entry, actions.at(index)));
            }
        }
    }
    return targets;
}

} // namespace

class MainMenuBarTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyActionIsInTheMenus();
    void menusShowTheShortcutsThatWork();
    void menusOpenWithAltAndTheirLetter_data();
    void menusOpenWithAltAndTheirLetter();
    void recentLogsSubmenuOpensThemAgain();
    void quitClosesTheWindow();
    void tableMenuOpensFromTheKeyboard_data();
    void tableMenuOpensFromTheKeyboard();
};

void MainMenuBarTest::initTestCase()
{
    Q_INIT_RESOURCE(tarnview);
    QStandardPaths::setTestModeEnabled(true);
}

// The tool bar, context menus and shortcuts are quicker; the menus are where every action can be
// found, and reached without a mouse. An action added to the window without a menu entry fails
// here.
void MainMenuBarTest::everyActionIsInTheMenus()
{
    Fixture f;
    QMenuBar *menuBar = f.window->menuBar();
    QVERIFY(qobject_cast<MainMenuBar *>(menuBar));
    QStringList titles;
    const QList<QAction *> menus = menuBar->actions();
    for (const QAction *menu : menus) {
        titles.append(menu->text());
    }
    QCOMPARE(titles,
             QStringList({QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View"),
                          QStringLiteral("&Go"), QStringLiteral("&Help")}));

    QList<QAction *> reached;
    const QList<QPair<QAction *, QAction *>> targets = entryTargets(f);
    for (const auto &target : targets) {
        reached.append(target.second);
    }
    QStringList missing;
    const QList<QAction *> actions = windowActions(f);
    for (QAction *action : actions) {
        if (!reached.contains(action)) {
            missing.append(action->objectName() + QLatin1Char(' ') + shownName(action));
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

// Each entry shows the shortcut of its action, and the key does what the entry does, from the
// table: a key shown but taken twice would do nothing.
void MainMenuBarTest::menusShowTheShortcutsThatWork()
{
    Fixture f;
    f.window->loadLog(f.writeLog(QStringLiteral("app.log"), 20));
    f.showActive();
    QTRY_COMPARE(f.view()->model()->rowCount(), 20);
    const QList<QPair<QAction *, QAction *>> targets = entryTargets(f);
    // The entries were tried out: the log was opened again from the recent logs. Copy works on
    // the selected lines.
    QTRY_COMPARE(f.view()->model()->rowCount(), 20);
    f.view()->setCurrentIndex(f.view()->model()->index(3, 0));

    QStringList withoutEffect;
    for (const auto &[entry, action] : targets) {
        const QString name = shownName(action);
        QVERIFY2(!name.isEmpty(), qPrintable(action->objectName()));
        QCOMPARE(shownShortcut(entry), action->shortcut().toString(QKeySequence::NativeText));
        if (action->shortcut().isEmpty()) {
            continue;
        }
        if (!action->isEnabled()) {
            withoutEffect.append(action->objectName());
            continue;
        }
        // Quit closed it, a dialog took the focus.
        f.showActive();
        f.view()->setFocus();
        QSignalSpy triggered(action, &QAction::triggered);
        const auto closer = rejectDialogs();
        QTest::keySequence(f.window->windowHandle(), action->shortcut());
        QVERIFY2(triggered.size() == 1, qPrintable(name));
    }
    // Only these wait for something: a search that runs, a highlight to find with.
    withoutEffect.sort();
    QCOMPARE(withoutEffect,
             QStringList({QStringLiteral("findNextAction"), QStringLiteral("stopSearchAction")}));
}

void MainMenuBarTest::menusOpenWithAltAndTheirLetter_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("English") << QString()
                             << QStringList({QStringLiteral("&File"), QStringLiteral("&Edit"),
                                             QStringLiteral("&View"), QStringLiteral("&Go"),
                                             QStringLiteral("&Help")});
    QTest::newRow("German") << QStringLiteral(TARNVIEW_GERMAN_QM)
                            << QStringList({QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"),
                                            QStringLiteral("&Ansicht"), QStringLiteral("&Gehe zu"),
                                            QStringLiteral("&Hilfe")});
}

// Alt and the underlined letter open a menu, from wherever the focus is; no two menus and no
// button of the window share a letter, which would make Alt and the letter choose between them.
void MainMenuBarTest::menusOpenWithAltAndTheirLetter()
{
    QFETCH(QString, translation);
    QFETCH(QStringList, titles);
    QTranslator translator;
    if (!translation.isEmpty()) {
        QVERIFY(translator.load(translation));
        QCoreApplication::installTranslator(&translator);
    }
    const auto uninstall =
        qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    Fixture f;
    f.showActive();

    QHash<int, QString> letters;
    const QList<QAbstractButton *> buttons = f.window->findChildren<QAbstractButton *>();
    for (const QAbstractButton *button : buttons) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
        if (!mnemonic.isEmpty()) {
            letters.insert(mnemonic[0], button->text());
        }
    }
    const QList<QAction *> menus = f.window->menuBar()->actions();
    QStringList shown;
    for (QAction *menu : menus) {
        shown.append(menu->text());
    }
    QCOMPARE(shown, titles);
    for (QAction *menu : menus) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(menu->text());
        QVERIFY2(!mnemonic.isEmpty(), qPrintable(menu->text()));
        QVERIFY2(!letters.contains(mnemonic[0]),
                 qPrintable(menu->text() + QStringLiteral(" and ") + letters.value(mnemonic[0])));
        letters.insert(mnemonic[0], menu->text());

        f.view()->setFocus();
        QTest::keySequence(f.window->windowHandle(), mnemonic);
        QTRY_COMPARE(QApplication::activePopupWidget(), menu->menu());
        menu->menu()->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
}

void MainMenuBarTest::recentLogsSubmenuOpensThemAgain()
{
    Fixture f;
    const auto submenu = [&f] {
        QMenu *menu = f.window->menuBar()->findChild<QMenu *>(QStringLiteral("recentLogsSubmenu"));
        Q_EMIT menu->aboutToShow();
        return menu->actions();
    };
    // Never an empty submenu.
    QCOMPARE(submenu().size(), 1);
    QVERIFY(!submenu().at(0)->isEnabled());

    const QString first = f.writeLog(QStringLiteral("first.log"), 1);
    const QString second = f.writeLog(QStringLiteral("second & last.log"), 2);
    f.window->loadLog(first);
    f.window->loadLog(second);
    QStringList names;
    const QList<QAction *> entries = submenu();
    for (const QAction *entry : entries) {
        names.append(shownName(entry));
    }
    QCOMPARE(names, QStringList({second, first}));
    entries.at(1)->trigger();
    QCOMPARE(f.window->windowTitle(), first + QStringLiteral(" - Tarnview"));
    QTRY_COMPARE(f.view()->model()->rowCount(), 1);
}

void MainMenuBarTest::quitClosesTheWindow()
{
    Fixture f;
    f.showActive();
    QAction *quit = f.action("quitAction");
    QVERIFY(f.window->menuBar()->actions().value(0)->menu()->actions().contains(quit));
    QCOMPARE(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->trigger();
    QVERIFY(!f.window->isVisible());
    // Closed as the user closes it: the window's place is kept for the next start.
    QVERIFY(!f.config.mainWindowGeometry().isEmpty());
}

void MainMenuBarTest::tableMenuOpensFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("the Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
}

// The table's context menu, with what it offers on the selected lines, opens without a mouse.
void MainMenuBarTest::tableMenuOpensFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Fixture f;
    f.window->loadLog(f.writeLog(QStringLiteral("app.log"), 20));
    f.showActive();
    QTRY_COMPARE(f.view()->model()->rowCount(), 20);
    f.view()->setFocus();
    QTest::keyClick(f.view(), Qt::Key_Down);
    QTest::keyClick(f.view(), Qt::Key_Down);

    QList<QAction *> offered;
    QRect opened;
    const auto answer = TestSupport::answerPopupMenu([&](QMenu *menu) {
        offered = menu->actions();
        opened = menu->geometry();
        menu->close();
    });
    QCOMPARE(QApplication::focusWidget(), f.view());
    QTest::keyClick(f.window->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(offered, f.view()->actions());
    QCOMPARE(offered.value(0)->text(), QStringLiteral("Copy 1 line(s)"));
    const QRect current = f.view()->visualRect(f.view()->currentIndex());
    QCOMPARE(opened.top(), f.view()->viewport()->mapToGlobal(current.bottomLeft()).y() + 1);
}

QTEST_MAIN(MainMenuBarTest)
#include "mainmenubartest.moc"
