// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/loadtranslations.h"

#include "app/datadir.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

void loadTranslations(QCoreApplication *app)
{
    const QStringList dirs = {QDir::currentPath(), dataFilePath(QStringLiteral("translations"))};
    auto *translator = new QTranslator(app);
    for (const QString &dir : dirs) {
        if (translator->load(QLocale(), QStringLiteral("tarnview"), QStringLiteral("_"), dir)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
}
