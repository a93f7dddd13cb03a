#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tarnview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Makes docs/formats-found.png: Tarnview opening three different logs as a new user would, with no
# format chosen: /var/log/dpkg.log (there on every Debian system), the nginx access log
# examples/access.log and the syslog examples/syslog.log. Each opens with the built-in format its
# lines fit. The three windows are shot one after the other on a virtual X server and stacked into
# one picture. Settings and formats live in a fresh temporary home each time.
#   scripts/screenshot-formats.sh [build_dir]     (default: build/, built here if needed)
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

work="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

export LC_ALL=C.UTF-8 LANGUAGE=en QT_QPA_PLATFORM=xcb

logs=(/var/log/dpkg.log "$root/examples/access.log" "$root/examples/syslog.log")
for log in "${logs[@]}"; do
    [ -r "$log" ] || { echo "Cannot read $log" >&2; exit 1; }
done

shots=()
for i in "${!logs[@]}"; do
    log="${logs[$i]}"
    home="$work/home$i"
    export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
    export XDG_RUNTIME_DIR="$home/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"

    "$build_dir/bin/tarnview" "$log" &
    pid=$!
    name="$(basename "$log" | sed 's/\./\\./g')"
    window="$(timeout 30 xdotool search --sync --onlyvisible --name "(^|/)$name - Tarnview\$" |
        head -n 1)"
    # There is no window manager to place the window: put it in the corner at a size that
    # leaves the picture readable when it is scaled down.
    xdotool windowmove --sync "$window" 0 0
    xdotool windowsize --sync "$window" 1120 540
    # The file is read and its format found from the event loop and a worker: give them time.
    sleep 2
    xdotool mousemove 1270 790
    eval "$(xdotool getwindowgeometry --shell "$window")"
    shot="$work/shot$i.png"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot"
    shots+=("$shot")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
done

mkdir -p "$root/docs"
convert "${shots[@]}" -background '#808080' -splice 0x6 -append -chop 0x6 \
    -resize 70% -colors 64 "PNG8:$root/docs/formats-found.png"
echo "Wrote $root/docs/formats-found.png"
