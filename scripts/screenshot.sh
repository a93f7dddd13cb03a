#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tarnview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Makes docs/screenshot.png: Tarnview showing examples/syslog.log with the sample "syslog" log
# format, the line with a stack trace selected, on a virtual X server. With --ansi it makes
# docs/ansi-colours.png instead: examples/compose.log, a log written with ANSI colours as
# `docker compose logs` writes them, with the sample "compose" format and the worker's progress
# line (written with a title and cursor codes) selected, so that the pane shows it as the table
# does. Settings and formats live in a temporary home, so the user's own are neither read nor
# changed.
#   scripts/screenshot.sh [--ansi] [build_dir]     (default: build/, built here if needed)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ "${1:-}" != "--inside-x" ]; then
    scene=main
    if [ "${1:-}" = "--ansi" ]; then
        scene=ansi
        shift
    fi
    build_dir="$(realpath -m "${1:-$root/build}")"
    "$root/scripts/install-deps.sh" --test
    cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build_dir" --target tarnview --parallel "$(nproc)" >/dev/null
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" --inside-x "$build_dir" "$scene"
fi
build_dir="$2"
if [ "$3" = ansi ]; then
    format=compose height=560 row_at=3 rows=14 picture=PNG8:ansi-colours.png
else
    format=syslog height=680 row_at=2 rows=16 picture=PNG:screenshot.png
fi

home="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT

export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime"
export LC_ALL=C.UTF-8 LANGUAGE=en QT_QPA_PLATFORM=xcb
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
formats="$XDG_DATA_HOME/tarnview.org/tarnview/logformats"
mkdir -p "$formats"
cp "$root"/examples/logformats/*.json "$formats/"

cd "$root/examples"
"$build_dir/bin/tarnview" -f "$format" "$format.log" &
pid=$!

window="$(timeout 30 xdotool search --sync --onlyvisible --name "(^|/)$format\\.log - Tarnview\$" |
    head -n 1)"
# There is no window manager to place the window: put it in the corner at a readable size.
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" 1180 "$height"
sleep 1

eval "$(xdotool getwindowgeometry --shell "$window")"
if [ "$format" = syslog ]; then
    # Show the first highlight in the editor: its entry is the first one of the list in the dock.
    xdotool mousemove --window "$window" 150 209 click 1
fi
# Select the line: click into the table, go to its first row and down.
xdotool mousemove --window "$window" $((WIDTH * 2 / 3)) $((HEIGHT / row_at)) click 1
xdotool key --window "$window" Home
xdotool key --window "$window" --repeat "$rows" --delay 20 Down
xdotool mousemove 0 $((HEIGHT + 50))
sleep 1

mkdir -p "$root/docs"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "${picture%%:*}:$root/docs/${picture#*:}"
echo "Wrote $root/docs/${picture#*:} (${WIDTH}x${HEIGHT})"
