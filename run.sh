#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tarnview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what is missing, builds Tarnview in build/ and starts it with the given arguments:
#   ./run.sh [-f log_format_name] [log_file]
#   journalctl -f | ./run.sh -
# Arguments are passed on unchanged, so relative paths are taken from the current directory.
# Standard input is kept for Tarnview: nothing before it reads from it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

build_dir="$root/build"
cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ -n "${CI:-}" ]; then
    cmake_args+=(-DTARNVIEW_WERROR=ON)
fi

"$root/scripts/install-deps.sh" </dev/null >&2
cmake -S "$root" -B "$build_dir" "${cmake_args[@]}" </dev/null >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target tarnview </dev/null >&2
exec "$build_dir/bin/tarnview" "$@"
