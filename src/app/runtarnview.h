// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/**
 * The program: builds the application, its settings, its log format store and the main window,
 * applies the command line, and runs the event loop until the window closes. Returns the exit
 * code. Every platform's entry point calls this.
 */
int runTarnview(int argc, char **argv);
