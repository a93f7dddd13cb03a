// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

/**
 * Installs the user-interface translation for the system locale: tarnview_<language>.qm from the
 * working directory, else from the data directory's "translations" folder. Installs nothing, and
 * says nothing, when neither has one. The translator is a child of app.
 */
void loadTranslations(QCoreApplication *app);
