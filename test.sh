#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tarnview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what is missing, builds and runs the whole test suite.
#   ./test.sh              the normal build, in build/
#   ./test.sh --sanitize   AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/
#   ./test.sh --tsan       ThreadSanitizer, in build-tsan/, the labels whose code runs on several
#                          threads (support, lines, records, scan, core) unless other ctest arguments are given
# Further arguments are passed to ctest (for example: ./test.sh -L formats).
set -euo pipefail
cd "$(dirname "$0")"

build_dir=build
cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
ctest_default=()
if [ "${1:-}" = "--sanitize" ]; then
    shift
    build_dir=build-sanitize
    cmake_args=(-DCMAKE_BUILD_TYPE=Debug -DTARNVIEW_SANITIZE=ON -DTARNVIEW_BUILD_BENCHMARKS=OFF)
elif [ "${1:-}" = "--tsan" ]; then
    shift
    build_dir=build-tsan
    cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNVIEW_TSAN=ON -DTARNVIEW_BUILD_BENCHMARKS=OFF)
    ctest_default=(-L "support|lines|records|scan|core")
fi
if [ -n "${CI:-}" ]; then
    cmake_args+=(-DTARNVIEW_WERROR=ON)
fi

./scripts/install-deps.sh --test
cmake -S . -B "$build_dir" "${cmake_args[@]}" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
cd "$build_dir"
if [ $# -eq 0 ]; then
    set -- "${ctest_default[@]}"
fi
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
