// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

/**
 * Installs the user-interface translation for the system locale: tarnview_<language>.qm from the
 * working directory, else from the data directory's "translations" folder, and beside it Qt's
 * own catalogue (qtbase_<language>.qm from Qt's translations directory) for the same language,
 * so that the texts Qt's dialogs and key names bring along (Cancel, Ctrl) match the program's.
 * Installs nothing, and says nothing, when the program has no translation for the user's
 * languages: a window in English keeps Qt's texts in English too. The translators are children
 * of app.
 */
void loadTranslations(QCoreApplication *app);
