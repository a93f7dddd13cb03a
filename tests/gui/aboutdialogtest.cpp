// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/aboutdialog.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QUrl>

// Receives the links that the dialog hands to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Every link handed over, in the order received; the website test expects exactly one entry
    // after a single click.
    QList<QUrl> urls;
public Q_SLOTS:
    // Once registered as the https handler, QDesktopServices calls this slot instead of starting a
    // browser, so clicking a link in the test opens nothing outside it.
    void openUrl(const QUrl &url) { urls.append(url); }
};

// Each test builds its own dialog on the stack, so no state carries over from one test to the next
// apart from the application version and the loaded resources.
class AboutDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void showsIconNameAndVersion();
    void fixedSizeWithoutHelpButtonEveryTimeItIsShown();
    void updateButtonNeverVisible();
    void websiteLinkOpensInBrowserAndDialogStaysOpen();
    void languageChangeRetranslates();
};

void AboutDialogTest::initTestCase()
{
    // Registers the tarnview resource collection in this test binary before any dialog is built,
    // so resources the dialog loads by path can be found.
    Q_INIT_RESOURCE(tarnview);
    // The version label is expected to read "v" followed by this value: "1.0.0" is shown as
    // "v1.0.0".
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
}

void AboutDialogTest::showsIconNameAndVersion()
{
    AboutDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("AboutDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About Tarnview"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("aboutTitle_Label"))->text(),
             QStringLiteral("Tarnview"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("version_Label"))->text(),
             QStringLiteral("v1.0.0"));
    auto *logo = dialog.findChild<QLabel *>(QStringLiteral("logo_Label"));
    // The logo is an image only: it has a pixmap and no text, and its accessible name gives a
    // screen reader something to announce in place of the text.
    QVERIFY(!logo->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(logo->text().isEmpty());
    QVERIFY(!logo->accessibleName().isEmpty());
    auto *copyright = dialog.findChild<QLabel *>(QStringLiteral("copyright_Label"));
    QCOMPARE(copyright->textFormat(), Qt::PlainText);
    QCOMPARE(copyright->text().count(QLatin1Char('\n')), 1);
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
}

void AboutDialogTest::fixedSizeWithoutHelpButtonEveryTimeItIsShown()
{
    AboutDialog dialog;
    // Two rounds check that the flags and the fixed size still hold after the dialog is hidden and
    // shown again, not only on its first show.
    for (int round = 0; round < 2; ++round) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(dialog.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        // Asking for 600 by 700 still leaves 355 by 355, so any size request is ignored.
        dialog.resize(600, 700);
        QCOMPARE(dialog.size(), QSize(355, 355));
        dialog.hide();
    }
}

void AboutDialogTest::updateButtonNeverVisible()
{
    AboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("checkForUpdates_Button"));
    QCOMPARE(button->text(), QStringLiteral("Check for updates"));
    // The button exists and carries its text, yet it is not visible once the dialog is shown.
    QVERIFY(!button->isVisible());
}

void AboutDialogTest::websiteLinkOpensInBrowserAndDialogStaysOpen()
{
    UrlRecorder recorder;
    // Routes https links to the recorder's openUrl slot. The handler is unset at the end, before
    // the recorder on the stack is destroyed.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "openUrl");
    AboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *website = dialog.findChild<QLabel *>(QStringLiteral("website_Label"));
    QVERIFY(website->text().contains(QStringLiteral(">Website<")));
    // The link's markup carries this colour.
    QVERIFY(website->text().contains(QStringLiteral("#1f9b5d")));
    QTest::mouseClick(website, Qt::LeftButton, {}, website->rect().center());
    // QTRY_COMPARE polls while the event loop runs, because the link may reach the handler only
    // after events are processed.
    QTRY_COMPARE(recorder.urls.size(), 1);
    QCOMPARE(recorder.urls.constFirst().scheme(), QStringLiteral("https"));
    // Following the link leaves the dialog open.
    QVERIFY(dialog.isVisible());
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void AboutDialogTest::languageChangeRetranslates()
{
    AboutDialog dialog;
    QTranslator german;
    // TARNVIEW_GERMAN_QM names the compiled German translation. The load must succeed, or every
    // comparison below would be against untranslated text.
    QVERIFY(german.load(QStringLiteral(TARNVIEW_GERMAN_QM)));
    QVERIFY(QCoreApplication::installTranslator(&german));
    // The application posts the language change to every window.
    QTRY_COMPARE(dialog.windowTitle(), QStringLiteral("Über Tarnview"));
    // By the time the title has changed, the same language change has also reached the button
    // text.
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("checkForUpdates_Button"))->text(),
             QStringLiteral("Nach Aktualisierungen suchen"));
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("copyright_Label"))
                ->text()
                .contains(QStringLiteral("Freie Software")));
    // The version is built from the application version and not from translated text, so it reads
    // the same in German.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("version_Label"))->text(),
             QStringLiteral("v1.0.0"));
    QCoreApplication::removeTranslator(&german);
    // Removing the translator brings the English title back, again only after the posted change is
    // handled, so QTRY waits for it.
    QTRY_COMPARE(dialog.windowTitle(), QStringLiteral("About Tarnview"));
}

QTEST_MAIN(AboutDialogTest)
#include "aboutdialogtest.moc"
