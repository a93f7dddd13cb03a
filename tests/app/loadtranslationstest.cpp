// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/loadtranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

class LoadTranslationsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void installsTheFirstTranslationFound_data();
    void installsTheFirstTranslationFound();
    void cleanup();
};

void LoadTranslationsTest::installsTheFirstTranslationFound_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("workingDir");
    QTest::addColumn<QString>("expected");

    const QString empty = QStringLiteral("<empty>");
    const QString withTranslation = QStringLiteral(TARNVIEW_WORKING_DIR_QM_DIR);
    QTest::newRow("the data directory's translation")
        << QLocale(QLocale::German, QLocale::Germany) << empty
        << QStringLiteral("Protokollbetrachter");
    QTest::newRow("the working directory's before the data directory's")
        << QLocale(QLocale::German, QLocale::Austria) << withTranslation
        << QStringLiteral("Protokollbetrachter aus dem Arbeitsverzeichnis");
    QTest::newRow("no translation for the language")
        << QLocale(QLocale::French, QLocale::France) << withTranslation
        << QStringLiteral("Log viewer");
}

void LoadTranslationsTest::installsTheFirstTranslationFound()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, workingDir);
    QFETCH(QString, expected);

    QTemporaryDir emptyDir;
    QVERIFY(
        QDir::setCurrent(workingDir == QLatin1String("<empty>") ? emptyDir.path() : workingDir));
    QLocale::setDefault(locale);
    loadTranslations(QCoreApplication::instance());
    QCOMPARE(QCoreApplication::translate("main", "Log viewer"), expected);
    QCOMPARE(QCoreApplication::instance()->findChildren<QTranslator *>().size(), 1);
}

void LoadTranslationsTest::cleanup()
{
    const QList<QTranslator *> translators =
        QCoreApplication::instance()->findChildren<QTranslator *>();
    for (QTranslator *translator : translators) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

QTEST_GUILESS_MAIN(LoadTranslationsTest)
#include "loadtranslationstest.moc"
