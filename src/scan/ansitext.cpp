// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ansitext.h"

#include <algorithm>
#include <array>

namespace
{

constexpr char16_t escape = 0x1B;
constexpr char16_t bell = 0x07;

// The 16 colours of 30–37 and 90–97, chosen to be read on a light and on a dark background: a
// terminal's white (37, 97) would vanish in a table on white, its black on a dark one.
constexpr std::array<QRgb, 16> basicColors{
    0xFF000000u | 0x3D3846, 0xFF000000u | 0xC01C28, 0xFF000000u | 0x26A269, 0xFF000000u | 0xA2734C,
    0xFF000000u | 0x12488B, 0xFF000000u | 0xA347BA, 0xFF000000u | 0x2A8EA0, 0xFF000000u | 0x77767B,
    0xFF000000u | 0x5E5C64, 0xFF000000u | 0xE01B24, 0xFF000000u | 0x2EC27E, 0xFF000000u | 0xC88800,
    0xFF000000u | 0x2A7BDE, 0xFF000000u | 0xC061CB, 0xFF000000u | 0x33A7C6, 0xFF000000u | 0x9A9996};

// A colour of the 256-colour table: the 16 basic ones, a 6×6×6 cube, 24 greys.
QRgb indexedColor(int index)
{
    if (index < 16) {
        return basicColors[size_t(index)];
    }
    if (index < 232) {
        const int cube = index - 16;
        const auto level = [](int step) { return step == 0 ? 0 : 55 + 40 * step; };
        return qRgb(level(cube / 36), level(cube / 6 % 6), level(cube % 6));
    }
    const int grey = 8 + 10 * (index - 232);
    return qRgb(grey, grey, grey);
}

// Applies the parameters of an SGR sequence (what lies between `ESC [` and `m`) to color.
void applySgr(QStringView parameters, QRgb &color)
{
    // Parameters are numbers separated by ';', an empty one is 0; the extended colours (38, 48)
    // also come with their own parameters separated by ':' (`38:2::r:g:b`, with a colour space).
    std::array<int, 16> values{};
    std::array<bool, 16> afterColon{};
    size_t count = 0;
    int value = 0;
    bool colon = false;
    for (const QChar c : parameters) {
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            value = std::min(value * 10 + (c.unicode() - u'0'), 100000);
        } else if (c.unicode() == u';' || c.unicode() == u':') {
            if (count < values.size()) {
                afterColon[count] = colon;
                values[count++] = value;
            }
            value = 0;
            colon = c.unicode() == u':';
        } else {
            return; // a private sequence (`ESC [ > 4 m`): not a colour
        }
    }
    if (count < values.size()) {
        afterColon[count] = colon;
        values[count++] = value;
    }
    for (size_t i = 0; i < count; ++i) {
        const int code = values[i];
        if (code == 0 || code == 39) {
            color = 0;
        } else if (code >= 30 && code <= 37) {
            color = basicColors[size_t(code - 30)];
        } else if (code >= 90 && code <= 97) {
            color = basicColors[size_t(code - 90 + 8)];
        } else if (code == 38 || code == 48) {
            // The extended colours take their own parameters, also for a background (skipped).
            size_t end = i + 1; // past the colon-separated ones
            while (end < count && afterColon[end]) {
                ++end;
            }
            const bool colons = end > i + 1;
            const int mode = i + 1 < count ? values[i + 1] : -1;
            // With colons, a direct colour may give a colour space before its three values.
            const size_t rgb = colons && end - i >= 6 ? i + 3 : i + 2;
            if (mode == 5 && i + 2 < count) {
                if (code == 38 && values[i + 2] < 256) {
                    color = indexedColor(values[i + 2]);
                }
            } else if (mode == 2 && rgb + 2 < count) {
                if (code == 38) {
                    color = qRgb(std::min(values[rgb], 255), std::min(values[rgb + 1], 255),
                                 std::min(values[rgb + 2], 255));
                }
            } else {
                return; // incomplete: what follows is not to be read as codes of their own
            }
            i = colons ? end - 1 : (mode == 5 ? i + 2 : rgb + 2);
        }
    }
}

} // namespace

bool AnsiText::hasEscape(QStringView text)
{
    return text.indexOf(QChar(escape)) >= 0;
}

void AnsiText::strip(QStringView text, QString &out, std::vector<AnsiColorRun> *runs)
{
    out.clear();
    out.reserve(text.size());
    if (runs) {
        runs->clear();
    }
    QRgb color = 0;
    const char16_t *const units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        // The plain text up to the next escape, at once.
        const qsizetype next = text.indexOf(QChar(escape), i);
        const qsizetype plainEnd = next < 0 ? size : next;
        out.append(QStringView(units + i, plainEnd - i));
        i = plainEnd;
        if (i == size) {
            break;
        }
        ++i; // the ESC
        if (i == size) {
            break;
        }
        const char16_t introducer = units[i];
        if (introducer == u'[') {
            const qsizetype parametersStart = ++i;
            while (i < size && units[i] >= 0x30 && units[i] <= 0x3F) {
                ++i;
            }
            const qsizetype parametersEnd = i;
            while (i < size && units[i] >= 0x20 && units[i] <= 0x2F) {
                ++i;
            }
            if (i < size && units[i] >= 0x40 && units[i] <= 0x7E) {
                if (runs && units[i] == u'm' && parametersEnd == i) {
                    const QRgb before = color;
                    applySgr(QStringView(units + parametersStart, parametersEnd - parametersStart),
                             color);
                    if (color != before) {
                        const int at = int(out.size());
                        if (!runs->empty() && runs->back().start == at) {
                            runs->back().color = color;
                        } else {
                            runs->push_back({at, color});
                        }
                    }
                }
                ++i;
            }
            // Otherwise cut short by a character that cannot be part of it: that one is kept.
        } else if (introducer == u']') {
            ++i;
            while (i < size && units[i] != bell && units[i] != escape) {
                ++i;
            }
            if (i < size && units[i] == bell) {
                ++i;
            } else if (i + 1 < size && units[i + 1] == u'\\') {
                i += 2;
            } else if (i + 1 == size) {
                ++i; // an ESC at the very end: the terminator is still being written
            }
            // An ESC that does not end it ends the command and starts a sequence of its own.
        } else if (introducer >= 0x20 && introducer <= 0x2F) {
            while (i < size && units[i] >= 0x20 && units[i] <= 0x2F) {
                ++i;
            }
            if (i < size && units[i] >= 0x30 && units[i] <= 0x7E) {
                ++i;
            }
        } else if (introducer >= 0x30 && introducer <= 0x7E) {
            ++i;
        }
        // Any other character after the ESC stays: only the ESC goes.
    }
    if (runs) {
        // A colour set at the very end colours nothing.
        while (!runs->empty() && runs->back().start >= out.size()) {
            runs->pop_back();
        }
    }
}

QString AnsiText::stripped(QStringView text)
{
    QString out;
    strip(text, out);
    return out;
}

QRgb AnsiText::colorAt(const std::vector<AnsiColorRun> &runs, int position)
{
    // The last run that starts at or before position.
    const auto after =
        std::upper_bound(runs.begin(), runs.end(), position,
                         [](int at, const AnsiColorRun &run) { return at < run.start; });
    return after == runs.begin() ? 0 : std::prev(after)->color;
}
