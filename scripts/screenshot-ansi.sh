#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tarnview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Makes docs/ansi-colours.png: Tarnview showing examples/compose.log, a log written with ANSI
# colours as `docker compose logs` writes them, with the sample "compose" log format, on a
# virtual X server. Settings and formats live in a temporary home, so the user's own are neither
# read nor changed.
#   scripts/screenshot-ansi.sh [build_dir]     (default: build/, built here if needed)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ "${1:-}" != "--inside-x" ]; then
    build_dir="$(realpath -m "${1:-$root/build}")"
    "$root/scripts/install-deps.sh" --test
    cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build_dir" --target tarnview --parallel "$(nproc)" >/dev/null
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" --inside-x "$build_dir"
fi
build_dir="$2"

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
"$build_dir/bin/tarnview" -f compose compose.log &
pid=$!

window="$(timeout 30 xdotool search --sync --onlyvisible --name '(^|/)compose\.log - Tarnview$' | head -n 1)"
# There is no window manager to place the window: put it in the corner at a readable size.
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" 1180 560
sleep 1

eval "$(xdotool getwindowgeometry --shell "$window")"
# Select the worker's progress line, written with a title and cursor codes: the pane below shows
# it as the table does.
xdotool mousemove --window "$window" $((WIDTH * 2 / 3)) $((HEIGHT / 3)) click 1
xdotool key --window "$window" Home
xdotool key --window "$window" --repeat 14 --delay 20 Down
xdotool mousemove 0 $((HEIGHT + 50))
sleep 1

mkdir -p "$root/docs"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "PNG8:$root/docs/ansi-colours.png"
echo "Wrote $root/docs/ansi-colours.png (${WIDTH}x${HEIGHT})"
