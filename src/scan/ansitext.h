// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRgb>
#include <QString>
#include <QStringView>

#include <vector>

// From start on (a position in the text without its escape sequences), the text colour that the
// escape sequences set: an opaque qRgb(), or 0 for the default colour.
struct AnsiColorRun
{
    int start = 0;
    QRgb color = 0;
};

/**
 * The ANSI escape sequences that terminal programs write into their output (colours, cursor
 * moves, window titles), as `docker compose`, `ls --color=always`, `grep --color=always` or
 * systemd leave them in a log: the table shows, parses and searches a line without them, and
 * takes the text colour from them.
 *
 * Left out are, each from its ESC (U+001B) on:
 * - a control sequence, `ESC [`, its parameter (U+0030 … U+003F) and intermediate (U+0020 …
 *   U+002F) characters and its final character (U+0040 … U+007E); another character before the
 *   final one ends it there, and is kept; without a final one it runs to the end of the text;
 * - an operating system command, `ESC ]` up to a BEL or `ESC \`, or to the end of the text;
 * - an escape with intermediate characters and a final character, such as `ESC ( B` (a character
 *   set, written by `tput sgr0`), and a two-character escape such as `ESC =` or `ESC M`;
 * - an ESC followed by any other character, or by none: the ESC alone.
 * So the text of a line never keeps an ESC, and a sequence cut off at the end of what a log
 * holds so far (the line is still being written) shows nothing of itself.
 *
 * Colours come from the select graphic rendition sequences (`ESC [ … m`): 30–37 and 90–97,
 * 38;5;n (256 colours), 38;2;r;g;b (direct colour, also with colons), 39 and 0 (default);
 * backgrounds, bold and the other attributes are left aside.
 *
 * Only static functions: any thread may use them.
 */
class AnsiText
{
public:
    // Whether text has an ESC: one memchr-like pass.
    static bool hasEscape(QStringView text);
    // Writes text without its escape sequences to out (replacing what it held); when runs is not
    // null, it receives the changes of the text colour, in order, positions in out.
    static void strip(QStringView text, QString &out, std::vector<AnsiColorRun> *runs = nullptr);
    static QString stripped(QStringView text);
    // The text colour in effect at position of the stripped text, 0 for the default one.
    static QRgb colorAt(const std::vector<AnsiColorRun> &runs, int position);
};
