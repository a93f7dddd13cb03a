// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/loadtranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <algorithm>

// Each row sets a locale and a working directory, runs loadTranslations() on the test's own
// application, then checks the program's text, two of Qt's texts, and how many installed
// translators carry the program's text.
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
    // What Qt's own texts read: a button of its dialogs and a key name.
    QTest::addColumn<QString>("expectedCancel");
    QTest::addColumn<QString>("expectedCtrl");

    // The '<empty>' marker stands for a fresh temporary folder with no translation in it, so only
    // the data directory can supply one.
    const QString empty = QStringLiteral("<empty>");
    // A folder from the build whose German catalogue gives a different text from the data
    // directory's, so the result shows which catalogue was loaded.
    const QString withTranslation = QStringLiteral(TARNVIEW_WORKING_DIR_QM_DIR);
    QTest::newRow("the data directory's translation, with Qt's")
        << QLocale(QLocale::German, QLocale::Germany) << empty
        << QStringLiteral("Protokollbetrachter") << QStringLiteral("Abbrechen")
        << QStringLiteral("Strg+C");
    // The data directory also has German here, so the working directory's text winning shows the
    // search order.
    QTest::newRow("the working directory's before the data directory's, with Qt's")
        << QLocale(QLocale::German, QLocale::Austria) << withTranslation
        << QStringLiteral("Protokollbetrachter aus dem Arbeitsverzeichnis")
        << QStringLiteral("Abbrechen") << QStringLiteral("Strg+C");
    // Qt has French: a window in English with French buttons would be worse than one in
    // English only.
    QTest::newRow("no translation for the language, nor Qt's")
        << QLocale(QLocale::French, QLocale::France) << withTranslation
        << QStringLiteral("Log viewer") << QStringLiteral("Cancel") << QStringLiteral("Ctrl+C");
}

void LoadTranslationsTest::installsTheFirstTranslationFound()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, workingDir);
    QFETCH(QString, expected);
    QFETCH(QString, expectedCancel);
    QFETCH(QString, expectedCtrl);
    // Qt's catalogue may exist under the full locale name, as in qtbase_de_DE, or only under the
    // language, as in qtbase_de, which section() takes from before the first underscore.
    const QFileInfo qtCatalogue(QLibraryInfo::location(QLibraryInfo::TranslationsPath) +
                                QStringLiteral("/qtbase_") + locale.name() + QStringLiteral(".qm"));
    const QFileInfo qtLanguageCatalogue(qtCatalogue.path() + QStringLiteral("/qtbase_") +
                                        locale.name().section(QLatin1Char('_'), 0, 0) +
                                        QStringLiteral(".qm"));
    // Without either file the expected Qt texts cannot appear, so the row is skipped rather than
    // failed; the French row needs the French catalogue for its check to mean anything.
    if (!qtCatalogue.exists() && !qtLanguageCatalogue.exists()) {
        QSKIP(qPrintable(QStringLiteral("Qt's catalogue %1 is not installed (Debian package "
                                        "qttranslations5-l10n)")
                             .arg(qtLanguageCatalogue.filePath())));
    }

    // Lives to the end of the row, because the working directory must exist while translations are
    // looked up.
    QTemporaryDir emptyDir;
    QVERIFY(
        QDir::setCurrent(workingDir == QLatin1String("<empty>") ? emptyDir.path() : workingDir));
    // Set before loading so that the row's locale is the default that the loading sees.
    QLocale::setDefault(locale);
    loadTranslations(QCoreApplication::instance());
    QCOMPARE(QCoreApplication::translate("main", "Log viewer"), expected);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), expectedCancel);
    // The native key name comes from Qt's catalogue, so 'Strg+C' shows that Qt's German was
    // installed together with the program's.
    QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_C).toString(QKeySequence::NativeText), expectedCtrl);
    // One translator for the program's texts, however many directories have one.
    const QList<QTranslator *> translators =
        QCoreApplication::instance()->findChildren<QTranslator *>();
    // Counts translators that know the program's text: one when the program has the language, none
    // when it stays English; a second catalogue from the other directory would make this two and
    // fail.
    QCOMPARE(std::count_if(translators.cbegin(), translators.cend(),
                           [](const QTranslator *translator) {
                               return !translator->translate("main", "Log viewer").isEmpty();
                           }),
             expected == QLatin1String("Log viewer") ? 0 : 1);
}

// Runs after every row: removes and deletes each translator that is a child of the application, so
// the next row starts from English with nothing installed.
void LoadTranslationsTest::cleanup()
{
    const QList<QTranslator *> translators =
        QCoreApplication::instance()->findChildren<QTranslator *>();
    for (QTranslator *translator : translators) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// QTEST_GUILESS_MAIN provides the QCoreApplication instance that is handed to loadTranslations().
QTEST_GUILESS_MAIN(LoadTranslationsTest)
#include "loadtranslationstest.moc"
