#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tarnview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a while.
#   scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

./scripts/install-deps.sh
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DTARNVIEW_SANITIZE=ON \
    -DTARNVIEW_FUZZ=ON -DTARNVIEW_BUILD_TESTS=OFF -DTARNVIEW_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target conditionio_fuzzer logformatjson_fuzzer
for fuzzer in conditionio_fuzzer logformatjson_fuzzer; do
    mkdir -p "build-fuzz/corpus/$fuzzer"
    LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp \
        "build-fuzz/fuzz/$fuzzer" -max_total_time="$seconds" "build-fuzz/corpus/$fuzzer"
done
