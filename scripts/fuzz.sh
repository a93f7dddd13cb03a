#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tarnview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the libFuzzer targets with clang in build-fz/ and runs them.
#   scripts/fuzz.sh [seconds] [name...]   fuzzes each target for the given time (default 60 s),
#       growing a working corpus in build-fz/corpus/<name> from the seeds in fuzz/corpus/<name>,
#       with the keywords of fuzz/<name>.dict when there is one;
#       crashes go to build-fz/artifacts/<name>/, the full output to build-fz/logs/<name>.log.
#   scripts/fuzz.sh --replay [name...]    runs each target once over its committed corpus and
#       fails on any crash, leak, undefined behaviour or timeout (what CI runs).
# Without names, every target registered in fuzz/CMakeLists.txt runs, one after the other.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-fz

mode=fuzz
seconds=60
if [ "${1:-}" = "--replay" ]; then
    mode=replay
    shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi

./scripts/install-deps.sh --test
cmake_args=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1"
    -DTARNVIEW_SANITIZE=ON -DTARNVIEW_FUZZ=ON -DTARNVIEW_BUILD_TESTS=OFF
    -DTARNVIEW_BUILD_BENCHMARKS=OFF)
if [ -n "${CI:-}" ]; then
    cmake_args+=(-DTARNVIEW_WERROR=ON)
fi
cmake -S . -B "$build" "${cmake_args[@]}" >/dev/null
# Only the fuzz targets and the libraries they test.
cmake --build "$build" --parallel "$(nproc)" --target fuzzers

if [ $# -gt 0 ]; then
    names=("$@")
else
    mapfile -t names <"$build/fuzz/fuzzers.txt"
fi

# Full allocation stacks, so that the suppressions can name the Qt function that leaks.
export ASAN_OPTIONS="fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The targets that read files write them to a temporary directory; keep that in memory.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
mkdir -p "$build/logs"

failed=()
for name in "${names[@]}"; do
    fuzzer="$build/fuzz/${name}_fuzzer"
    seeds="fuzz/corpus/$name"
    log="$build/logs/$name.log"
    artifacts="$build/artifacts/$name/"
    mkdir -p "$artifacts"
    if [ ! -x "$fuzzer" ]; then
        echo "$name: no such fuzz target" >&2
        failed+=("$name")
        continue
    fi
    if [ "$mode" = replay ]; then
        if [ ! -d "$seeds" ]; then
            echo "$name: no committed corpus in $seeds" >&2
            failed+=("$name")
            continue
        fi
        # -runs=0: execute every input of the corpus once, mutate nothing.
        args=(-runs=0 -timeout=10 "$seeds")
    else
        corpus="$build/corpus/$name"
        mkdir -p "$corpus"
        args=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 "$corpus")
        if [ -d "$seeds" ]; then
            args+=("$seeds")
        fi
        # Keywords the fuzzer cannot learn from comparisons inside uninstrumented Qt code.
        if [ -f "fuzz/$name.dict" ]; then
            args=(-dict="fuzz/$name.dict" "${args[@]}")
        fi
    fi
    start=$SECONDS
    if "$fuzzer" -artifact_prefix="$artifacts" "${args[@]}" >"$log" 2>&1; then
        status=ok
    else
        status=FAILED
        failed+=("$name")
    fi
    elapsed=$((SECONDS - start))
    if [ "$mode" = replay ]; then
        inputs=$(find "$seeds" -type f | wc -l)
        echo "$name: $status, $inputs inputs replayed in ${elapsed}s"
    else
        echo "$name: $status after ${elapsed}s, corpus $(find "$corpus" -type f | wc -l) files"
        grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' "$log" || true
    fi
    if [ "$status" = FAILED ]; then
        tail -n 60 "$log"
        echo "$name: reproducer and output in $artifacts and $log"
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzz targets failing: ${failed[*]}" >&2
    exit 1
fi
