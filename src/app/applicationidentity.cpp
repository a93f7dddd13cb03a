// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/applicationidentity.h"

#include <QApplication>
#include <QIcon>

void setApplicationNameAndVersion()
{
    QCoreApplication::setOrganizationName(QStringLiteral("tarnview.org"));
    QCoreApplication::setApplicationName(QStringLiteral("tarnview"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
}

void setApplicationIdentity()
{
    setApplicationNameAndVersion();
    // The icon path is built from the application name, so the name must be set first; with
    // "tarnview" it resolves to ":/appicon/sc-apps-tarnview.svg".
    QApplication::setWindowIcon(
        QIcon(QStringLiteral(":/appicon/sc-apps-%1.svg").arg(QCoreApplication::applicationName())));
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QIcon::setThemeName(QStringLiteral("tarnview"));
    // Appends to the current fallback paths instead of replacing them, so earlier paths are kept
    // and ":/icons" is searched after them.
    QIcon::setFallbackSearchPaths(QIcon::fallbackSearchPaths() << QStringLiteral(":/icons"));
}
