// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/loadtranslations.h"

#include "app/datadir.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace
{
// Qt's catalogue for the language of the program's translation, not for the user's first
// language: with French first and German second, a program that has only German must not get
// French buttons.
void installQtTranslation(QCoreApplication *app, const QString &language)
{
    if (language.isEmpty()) {
        return;
    }
    auto *translator = new QTranslator(app);
    if (translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}
} // namespace

void loadTranslations(QCoreApplication *app)
{
    const QStringList dirs = {QDir::currentPath(), dataFilePath(QStringLiteral("translations"))};
    auto *translator = new QTranslator(app);
    for (const QString &dir : dirs) {
        if (translator->load(QLocale(), QStringLiteral("tarnview"), QStringLiteral("_"), dir)) {
            // Qt's first: the translator installed last is asked first, and the program's own
            // texts win.
            installQtTranslation(app, translator->language());
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
}
