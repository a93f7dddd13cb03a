// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/applicationidentity.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QTest>

namespace
{
// QImage equality compares size, format and pixels, so two icons rendered at 22 pixels compare by
// what they draw, not by how they were loaded.
QImage image(const QIcon &icon)
{
    return icon.pixmap(22).toImage();
}
} // namespace

class ApplicationIdentityTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void namesTheApplication();
    void themeIconsComeFromTheResources_data();
    void themeIconsComeFromTheResources();
};

void ApplicationIdentityTest::initTestCase()
{
    // Registers the tarnview resource collection, without which neither ':/icons' nor ':/appicon'
    // resolves.
    Q_INIT_RESOURCE(tarnview);
    // Paths the platform set up stay in front of the program's own.
    QIcon::setFallbackSearchPaths({QStringLiteral("/nonexistent/icons")});
    // Shows that no system theme already provides the icon, so a later success can only come from
    // what setApplicationIdentity() adds.
    QVERIFY(QIcon::fromTheme(QStringLiteral("list-add")).isNull());
    setApplicationIdentity();
}

void ApplicationIdentityTest::namesTheApplication()
{
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("tarnview.org"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("tarnview"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0"));
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps));
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(image(QApplication::windowIcon()),
             image(QIcon(QStringLiteral(":/appicon/sc-apps-tarnview.svg"))));
    QCOMPARE(QIcon::themeName(), QStringLiteral("tarnview"));
    QCOMPARE(QIcon::fallbackSearchPaths(),
             QStringList({QStringLiteral("/nonexistent/icons"), QStringLiteral(":/icons")}));
}

void ApplicationIdentityTest::themeIconsComeFromTheResources_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"list-add", "help-contents", "fill-color", "format-text-color", "paint-none"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

// The panel and the colour button ask for these by their theme names.
void ApplicationIdentityTest::themeIconsComeFromTheResources()
{
    QFETCH(QString, name);
    const QIcon icon = QIcon::fromTheme(name);
    QVERIFY(!icon.isNull());
    // A null image here would make the comparison below prove nothing.
    const QImage drawn = image(icon);
    QVERIFY(!drawn.isNull());
    // The theme icon must draw exactly what the file of that name under ':/icons' draws.
    QCOMPARE(drawn, image(QIcon(QStringLiteral(":/icons/%1.svg").arg(name))));
}

// QTEST_MAIN makes a QApplication, which the window icon and the icon rendering need.
QTEST_MAIN(ApplicationIdentityTest)
#include "applicationidentitytest.moc"
