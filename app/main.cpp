// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/runtarnview.h"

int main(int argc, char **argv)
{
    return runTarnview(argc, argv);
}
