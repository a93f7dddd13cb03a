#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tarnview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Times Tarnview side by side with reference tools on one generated log, in one go, and prints
# one table: each figure, its reference, the ratio, the target and whether it holds.
#   scripts/bench.sh [--lines N] [--runs R] [--steps LIST] [--peers]
#     --lines N     lines of the generated log (default 1000000, about 150 MB); cached in
#                   build-bench/logs/
#     --runs R      runs of each step; the best one counts, for Tarnview and references alike
#                   (default 3)
#     --steps LIST  the steps to run, comma-separated (default
#                   open,filter,openfiltered,search,follow,stdin,marks,save,gui,guifilter,gzip)
#                   open, filter, openfiltered, search, follow, stdin  the classes inside Tarnview,
#                         in-process; filter and search run once with one scan thread and once
#                         with one per core (TARNVIEW_SCAN_THREADS)
#                   gui   the real tarnview executable and glogg started under Xvfb as a user
#                         starts them: launch until the window answers, launch until every line
#                         is indexed, the longest time the window did not answer meanwhile, peak
#                         resident memory (scripts/guiprobe.py asks the window over the
#                         accessibility bus every 20 ms)
#                   guifilter  the real tarnview started with a format whose filter shows only the
#                         ERROR lines (-f): launch until the first of them and until all of them
#                         are shown, the longest time the window did not answer meanwhile; then
#                         the filter mode switched in the format panel, and a filter typed key by
#                         key into its condition field (xdotool), each timed the same way
#                   gzip  the real tarnview started under Xvfb on the log compressed with gzip
#                         (cached next to it): launch until every line is indexed, against
#                         zcat FILE | wc -l
#                   huge  the log written seven times into one file in a temporary directory
#                         (10M lines make 10 GB), opened by tarnview and scrolled to its end;
#                         the file is removed afterwards
#     --peers       also time lnav (installed by this script, like glogg for the gui step)
# Every step runs in a fresh process. Absolute times drift on a shared machine; the ratios to the
# references of the same run are what the targets are about.
set -euo pipefail
cd "$(dirname "$0")/.."

lines=1000000
runs=3
steps=open,filter,openfiltered,search,follow,stdin,marks,save,gui,guifilter,gzip
peers=0
while [ $# -gt 0 ]; do
    case "$1" in
    --lines) lines=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --steps) steps=$2; shift 2 ;;
    --peers) peers=1; shift ;;
    *) echo "usage: scripts/bench.sh [--lines N] [--runs R] [--steps LIST] [--peers]" >&2; exit 2 ;;
    esac
done

# has STEP: whether STEP is to run.
has() { [[ ",$steps," == *",$1,"* ]]; }

./scripts/install-deps.sh --test
# What only the benchmarks need: the peers, and what the window probe needs.
bench_packages=()
if has gui || has guifilter || has gzip || has huge; then
    bench_packages+=(glogg xvfb xauth dbus dbus-x11 at-spi2-core python3-gi
        xdotool)
fi
if [ "$peers" = 1 ]; then
    bench_packages+=(lnav)
fi
missing=()
for p in "${bench_packages[@]}"; do
    if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}" >&2
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTARNVIEW_BUILD_TESTS=OFF \
    -DTARNVIEW_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build-bench --target tarnview_bench_sidebyside tarnview --parallel 2 >/dev/null
driver=build-bench/bench/tarnview_bench_sidebyside
tarnview=build-bench/bin/tarnview

# The log, generated once per line count; the size file tells a complete one from a broken one.
mkdir -p build-bench/logs
log=build-bench/logs/syslog-$lines.log
if [ ! -f "$log.size" ] || [ ! -f "$log" ] || [ "$(stat -c %s "$log")" != "$(cat "$log.size")" ]; then
    echo "Generating $log ..." >&2
    python3 scripts/genlog.py --lines "$lines" "$log"
    stat -c %s "$log" >"$log.size"
fi
bytes=$(stat -c %s "$log")
parser='^(?<date>\S+) (?<time>\S+) (?<app>\w+)\[(?<pid>\d+)\] (?<level>\w+)\s+(?<msg>.*)$'

# field KEY LINE: the value of KEY=value in a line of figures.
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" <<<"$2"; }

# best KEY COMMAND...: runs COMMAND $runs times and prints the line of figures with the smallest
# KEY; a failing run stops the script.
best() {
    local key=$1 result='' line value best_value=''
    shift
    for _ in $(seq "$runs"); do
        line=$("$@")
        if [ "$(field status "$line")" != "" ] && [ "$(field status "$line")" != 0 ]; then
            echo "Failed: $* ($line)" >&2
            exit 1
        fi
        value=$(field "$key" "$line")
        if [ -z "$best_value" ] || awk -v a="$value" -v b="$best_value" 'BEGIN { exit !(a < b) }'; then
            best_value=$value
            result=$line
        fi
    done
    echo "$result"
}

echo "Measuring $log ($lines lines, $bytes bytes), best of $runs ..." >&2
wc=$(best seconds "$driver" run wc -l "$log")
if has filter || has search || has openfiltered || has guifilter; then
    grep=$(best seconds "$driver" run grep -cP "$parser" "$log")
fi
# The lines the bench filter (level = ERROR, shown only) shows.
shown_expected=$(grep -c '^[^ ]* [^ ]* [A-Za-z0-9_]*\[[0-9]*\] ERROR' "$log" || true)
if has open; then
    open=$(best seconds "$driver" open "$log")
    if [ "$(field lines "$open")" != "$(wc -l <"$log")" ]; then
        echo "Tarnview announced $(field lines "$open") lines, wc -l counts $(wc -l <"$log")" >&2
        exit 1
    fi
fi
if has filter; then
    filter=$(best seconds "$driver" filter "$log")
    filter1=$(TARNVIEW_SCAN_THREADS=1 best seconds "$driver" filter "$log")
    if [ "$(field shown "$filter")" != "$shown_expected" ]; then
        echo "Tarnview shows $(field shown "$filter") lines, grep counts $shown_expected" >&2
        exit 1
    fi
fi
has openfiltered && openfiltered=$(best seconds "$driver" openfiltered "$log")
if has search; then
    search=$(best seconds "$driver" search "$log")
    search1=$(TARNVIEW_SCAN_THREADS=1 best seconds "$driver" search "$log")
fi
has follow && follow=$(best seconds "$driver" follow "$log")
has marks && marks=$(best seconds "$driver" marks "$log")
if has save; then
    # The lines the bench filter shows, written by grep -P and by Tarnview: the same bytes.
    save=$(best seconds "$driver" save "$log")
    grepsave=$(best seconds "$driver" run sh -c "grep -P '^\\S+ \\S+ \\w+\\[\\d+\\] ERROR\\s' '$log' >'$log.grep'")
    if ! cmp -s "$log.saved" "$log.grep"; then
        echo "The saved lines differ from those grep -P writes" >&2
        exit 1
    fi
    rm -f "$log.saved" "$log.grep"
fi
if has stdin; then
    catwc=$(best seconds "$driver" run sh -c "cat '$log' | wc -l")
    stdin=$(best seconds "$driver" run sh -c "cat '$log' | '$driver' stdin $lines")
fi
# probe COMMAND...: one start of a viewer under a fresh X server and D-Bus session, with a home of
# its own (neither program may touch the user's settings), measured by scripts/guiprobe.py.
probe_home=build-bench/home
# Now and then Qt misses the accessibility bus and the window never answers there (answer=-1):
# up to three starts, each in a fresh session.
probe() {
    local figures
    for _ in 1 2 3; do
        rm -rf "$probe_home"
        mkdir -p "$probe_home"
        if [ -n "${probe_format:-}" ]; then
            mkdir -p "$probe_home/.local/share/tarnview.org/tarnview/logformats"
            printf '%s\n' "$probe_format" \
                >"$probe_home/.local/share/tarnview.org/tarnview/logformats/benchfilter.json"
        fi
        figures=$(HOME=$PWD/$probe_home XDG_CONFIG_HOME=$PWD/$probe_home/.config \
            XDG_DATA_HOME=$PWD/$probe_home/.local/share XDG_RUNTIME_DIR=$PWD/$probe_home \
            xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
            /usr/bin/python3 scripts/guiprobe.py "$@" 2>/dev/null | grep '^answer=')
        [ "$(field answer "$figures")" != "-1.0000" ] && break
    done
    echo "$figures"
}
expected=$(wc -l <"$log")
if has gui; then
    gui_tarnview=$(best indexed probe --lines "$expected" -- "$tarnview" "$log")
    gui_glogg=$(best indexed probe --lines "$expected" -- glogg "$log")
fi
if has gzip; then
    gz_log=$log.gz
    if [ ! -f "$gz_log.size" ] || [ ! -f "$gz_log" ] ||
        [ "$(stat -c %s "$gz_log")" != "$(cat "$gz_log.size")" ]; then
        gzip -c "$log" >"$gz_log"
        stat -c %s "$gz_log" >"$gz_log.size"
    fi
    zcatwc=$(best seconds "$driver" run sh -c "zcat '$gz_log' | wc -l")
    gui_gzip=$(best indexed probe --lines "$expected" -- "$tarnview" "$gz_log")
fi
if has guifilter; then
    # The format of the in-process steps, as a format file: the filter is active while the log
    # is read.
    probe_format=$(python3 -c 'import json, sys; print(json.dumps({"parser": {"regex": sys.argv[1]},
        "highlights": [], "filterMode": "ShowMatchingLines",
        "filters": [{"condition": "level = ERROR"}]}))' "$parser")
    gui_filtered=$(best indexed probe --lines "$shown_expected" -- "$tarnview" -f benchfilter "$log")
    # The live change: the same filter hiding the ERROR lines while the log is read, then
    # switched to showing only them.
    probe_format=${probe_format/ShowMatchingLines/HideMatchingLines}
    gui_switched=$(best switch_done probe --lines $((expected - shown_expected)) \
        --switch-to "$shown_expected" -- "$tarnview" -f benchfilter "$log")
    # A filter typed anew while the log is shown: every key is another filter.
    gui_typed=$(best type_gap probe --lines $((expected - shown_expected)) \
        --type-filter "level = WARNING" -- "$tarnview" -f benchfilter "$log")
    probe_format=
fi
if [ "$peers" = 1 ] && command -v lnav >/dev/null; then
    lnav_load=$(best seconds "$driver" run lnav -n -q "$log")
    lnav_filter=$(best seconds "$driver" run lnav -n -c ':filter-in ERROR' "$log")
fi

# row NAME VALUE REFERENCE_NAME REFERENCE_VALUE TARGET_RATIO: a time against a reference time.
row() {
    awk -v name="$1" -v v="$2" -v rname="$3" -v r="$4" -v t="$5" 'BEGIN {
        ratio = v / r
        printf "| %s | %.3f s | %s | %.3f s | %.2f× | ≤ %g× | %s |\n", name, v, rname, r, ratio, t,
            (ratio <= t ? "yes" : "NO")
    }'
}
# memory NAME KIB TARGET_RATIO: peak resident memory against the size of the log.
memory() {
    awk -v name="$1" -v kib="$2" -v bytes="$bytes" -v t="$3" 'BEGIN {
        ratio = kib * 1024 / bytes
        printf "| %s | %.0f MiB | log size | %.0f MiB | %.2f× | ≤ %g× | %s |\n", name, kib / 1024,
            bytes / 1048576, ratio, t, (ratio <= t ? "yes" : "NO")
    }'
}

echo
echo "$lines lines, $((bytes / 1000000)) MB; best of $runs runs; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| step | Tarnview | reference | reference figure | ratio | target | holds |"
echo "|---|---|---|---|---|---|---|"
if has open; then
    row "open: every line indexed and announced" "$(field seconds "$open")" "wc -l" "$(field seconds "$wc")" 6
    if [ -n "${lnav_load:-}" ]; then
        awk -v v="$(field seconds "$open")" -v r="$(field seconds "$lnav_load")" 'BEGIN {
            printf "| open, against lnav | %.3f s | lnav -n -q | %.3f s | %.2f× faster | ≥ 2× faster | %s |\n",
                v, r, r / v, (r / v >= 2 ? "yes" : "NO")
        }'
    fi
fi
# measured NAME VALUE REFERENCE_NAME REFERENCE_VALUE: a time against a reference, with no target.
measured() {
    awk -v name="$1" -v v="$2" -v rname="$3" -v r="$4" 'BEGIN {
        printf "| %s | %.3f s | %s | %.3f s | %.2f× | | |\n", name, v, rname, r, v / r
    }'
}
# absolute NAME SECONDS TARGET_SECONDS: a time against a fixed bound.
absolute() {
    awk -v name="$1" -v v="$2" -v t="$3" 'BEGIN {
        printf "| %s | %.0f ms | | | | ≤ %g ms | %s |\n", name, v * 1000, t * 1000, (v <= t ? "yes" : "NO")
    }'
}
if has filter; then
    threads=$(field threads "$filter")
    absolute "filter applied: first matching rows shown" "$(field first "$filter")" 0.3
    row "filter applied: every row decided, $threads threads" "$(field seconds "$filter")" "grep -cP parser" "$(field seconds "$grep")" 1
    measured "filter applied: every row decided, 1 thread" "$(field seconds "$filter1")" "grep -cP parser" "$(field seconds "$grep")"
    absolute "filter applied: longest time without an answer" "$(field gap "$filter")" 0.1
fi
if has openfiltered; then
    row "open with the filter active: every line read and decided" "$(field seconds "$openfiltered")" "grep -cP parser" "$(field seconds "$grep")" 1
    absolute "open with the filter active: longest time without an answer" "$(field gap "$openfiltered")" 0.1
fi
if has search; then
    row "search: row 0 to the last row, $(field threads "$search") threads" "$(field seconds "$search")" "grep -cP parser" "$(field seconds "$grep")" 1
    measured "search: row 0 to the last row, 1 thread" "$(field seconds "$search1")" "grep -cP parser" "$(field seconds "$grep")"
    absolute "search: longest time without an answer" "$(field gap "$search")" 0.1
fi
if has follow; then
    awk -v v="$(field seconds "$follow")" -v m="$(field median "$follow")" 'BEGIN {
        printf "| follow: appended line is a row (worst of 5; median %.2f ms) | %.2f ms | | | | ≤ 100 ms | %s |\n",
            m * 1000, v * 1000, (v <= 0.1 ? "yes" : "NO")
    }'
fi
if has stdin; then
    row "standard input: every line piped in is a row" "$(field seconds "$stdin")" "cat FILE \\| wc -l" "$(field seconds "$catwc")" 5
fi
if has gui; then
    # gui_row NAME KEY TARGET_RATIO [REFERENCE]: a figure of the window against glogg's (or
    # against the reference time given).
    gui_row() {
        local rname=glogg r
        r=$(field "$2" "$gui_glogg")
        if [ -n "${4:-}" ]; then
            rname=$4
            r=$5
        fi
        row "$1" "$(field "$2" "$gui_tarnview")" "$rname" "$r" "$3"
    }
    awk -v v="$(field answer "$gui_tarnview")" -v r="$(field answer "$gui_glogg")" 'BEGIN {
        printf "| window: launch until it answers | %.3f s | glogg | %.3f s | %.2f× | ≤ 0.5 s | %s |\n",
            v, r, v / r, (v <= 0.5 ? "yes" : "NO")
    }'
    gui_row "window: launch until every line is indexed" indexed 3 "wc -l" "$(field seconds "$wc")"
    gui_row "window: launch until every line is indexed, against glogg" indexed 0.5
    awk -v v="$(field gap "$gui_tarnview")" -v r="$(field gap "$gui_glogg")" 'BEGIN {
        printf "| window: longest time without an answer while opening | %.0f ms | glogg | %.0f ms | %.2f× | ≤ 100 ms | %s |\n",
            v * 1000, r * 1000, v / r, (v <= 0.1 ? "yes" : "NO")
    }'
    awk -v v="$(field rss_kib "$gui_tarnview")" -v r="$(field rss_kib "$gui_glogg")" -v bytes="$bytes" 'BEGIN {
        printf "| window: peak RSS (%.2f× the log) | %.0f MiB | glogg | %.0f MiB | %.2f× | ≤ 1× | %s |\n",
            v * 1024 / bytes, v / 1024, r / 1024, v / r, (v <= r ? "yes" : "NO")
    }'
fi
has open && memory "peak RSS after open" "$(field rss_kib "$open")" 2.3
if has filter; then
    memory "peak RSS after filtering" "$(field rss_kib "$filter")" 4
    if has open; then
        awk -v f="$(field rss_kib "$filter")" -v o="$(field rss_kib "$open")" 'BEGIN {
            printf "| peak RSS after filtering, against after open | %.0f MiB | peak RSS after open | %.0f MiB | %.2f× | ≤ 1.3× | %s |\n",
                f / 1024, o / 1024, f / o, (f / o <= 1.3 ? "yes" : "NO")
        }'
    fi
fi
if has marks; then
    awk -v m="$(field mark "$marks")" -v u="$(field unmark "$marks")" -v s="$(field single "$marks")" \
        -v n="$(field next "$marks")" 'BEGIN {
        printf "| marks: 100,000 lines marked / unmarked at once; one line; F2 through all 100,000 | %.0f ms / %.0f ms; %.2f ms; %.1f ms | | | | | |\n",
            m * 1000, u * 1000, s * 1000, n * 1000
    }'
    measured "filter applied with 100,000 marks: every row decided" "$(field scan_marked "$marks")" "the same without marks" "$(field scan "$marks")"
fi
if has save; then
    row "save shown lines (level = ERROR)" "$(field seconds "$save")" "grep -P > file" "$(field seconds "$grepsave")" 2
fi
if has gzip; then
    row "window, gzip-compressed log: launch until every line is indexed" "$(field indexed "$gui_gzip")" "zcat FILE \\| wc -l" "$(field seconds "$zcatwc")" 1.5
    awk -v v="$(field rss_kib "$gui_gzip")" 'BEGIN {
        printf "| window, gzip-compressed log: peak resident memory | %.0f MiB | | | | | |\n", v / 1024 }'
fi
if has guifilter; then
    measured "window started with the filter: launch until every shown line is there" "$(field indexed "$gui_filtered")" "grep -cP parser" "$(field seconds "$grep")"
    absolute "window started with the filter: launch until the first shown lines" "$(field first "$gui_filtered")" 0.5
    absolute "window started with the filter: longest time without an answer" "$(field gap "$gui_filtered")" 0.1
    awk -v v="$(field rss_kib "$gui_filtered")" 'BEGIN {
        printf "| window started with the filter: peak RSS | %.0f MiB | | | | | |\n", v / 1024
    }'
    absolute "window, filter mode switched: first shown lines" "$(field switch_first "$gui_switched")" 0.3
    measured "window, filter mode switched: every shown line there" "$(field switch_done "$gui_switched")" "grep -cP parser" "$(field seconds "$grep")"
    absolute "window, filter mode switched: longest time without an answer" "$(field switch_gap "$gui_switched")" 0.1
    absolute "window, a filter typed key by key: longest time without an answer" "$(field type_gap "$gui_typed")" 0.1
    if [ "$(field type_kept "$gui_typed")" != 1 ]; then
        echo "| window, a filter typed key by key: keys lost | the condition field does not hold what was typed | | | | | NO |"
    fi
fi
if [ -n "${lnav_load:-}" ]; then
    for peer in "lnav_load:lnav -n -q (load)" "lnav_filter:lnav -n -c ':filter-in ERROR'"; do
        var=${peer%%:*}
        figures=${!var}
        awk -v name="${peer#*:}" -v s="$(field seconds "$figures")" -v kib="$(field rss_kib "$figures")" \
            -v bytes="$bytes" 'BEGIN {
            printf "| peer: %s | %.3f s, %.0f MiB RSS (%.2f× the log) | | | | | |\n", name, s,
                kib / 1024, kib * 1024 / bytes
        }'
    done
elif [ "$peers" = 1 ]; then
    echo "| peers | lnav is not installed | | | | | |"
fi

if has huge; then
    # Seven times the log in one file, opened, scrolled to its end, then removed.
    huge_dir=$(mktemp -d -p "${TMPDIR:-/tmp}" tarnview-huge.XXXXXX)
    trap 'rm -rf "$huge_dir"' EXIT
    huge_log=$huge_dir/huge.log
    for _ in 1 2 3 4 5 6 7; do cat "$log"; done >"$huge_log"
    huge_bytes=$(stat -c %s "$huge_log")
    # Once each: the file is as large as the disk cache.
    huge_wc=$("$driver" run wc -l "$huge_log")
    huge=$(probe --lines $((7 * expected)) --scroll-to-end --timeout 900 -- "$tarnview" "$huge_log")
    rm -rf "$huge_dir"
    echo
    awk -v bytes="$huge_bytes" -v wc="$(field seconds "$huge_wc")" -v a="$(field answer "$huge")" \
        -v i="$(field indexed "$huge")" -v g="$(field gap "$huge")" -v sg="$(field scroll_gap "$huge")" \
        -v kib="$(field rss_kib "$huge")" -v status="$(field status "$huge")" \
        -v exited="$(field exited "$huge")" 'BEGIN {
        printf "Huge log: %.1f GB. Window answers after %.3f s; every line indexed after %.1f s " \
            "(wc -l %.1f s, %.2f×); longest time without an answer %.0f ms while opening, %.0f ms " \
            "while scrolling to the end; peak RSS %.0f MiB (target < 1024 MiB: %s)%s\n",
            bytes / 1e9, a, i, wc, i / wc, g * 1000, sg * 1000, kib / 1024,
            (kib < 1048576 && status == 0 ? "yes" : "NO"),
            (status == 0 ? "" : exited != "" ? "; THE PROGRAM ENDED (exit status " exited ")" : "; DID NOT COMPLETE")
    }'
fi
