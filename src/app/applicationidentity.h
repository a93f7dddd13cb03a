// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/**
 * Gives the running application its identity: organisation, name "tarnview", version, window
 * icon, high-DPI pixmaps, and the icon theme "tarnview", whose icons are looked up in the
 * compiled-in ":/icons" where the platform's themes lack them. Called once by the entry routine,
 * after the application object is made and the resources are registered.
 */
void setApplicationIdentity();

// The organisation, the name and the version alone: all that --help and --version need, which
// are answered before there is a GUI application (setApplicationIdentity() does this too).
void setApplicationNameAndVersion();
