#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tarnview developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a syslog-like log for the benchmarks: the same arguments always give the same bytes.

    scripts/genlog.py [--lines N] [--seed S] OUTPUT

Each line reads "DATE TIME APP[PID] LEVEL  MESSAGE": levels about 70 % INFO, 15 % DEBUG, 10 % WARN
and 5 % ERROR, messages of 40 to 200 characters (some with a tab, about 1 % of the lines with
non-ASCII text). 1M lines make about 150 MB. The last line, and no other, holds the message
"end of generated log", for a search that has to walk every row.
"""

import argparse
import sys

LAST_MESSAGE = "end of generated log"

WORDS = (
    "request handled connection accepted closed reset timeout retry user session token "
    "cache miss hit backend upstream worker queue job started finished failed disk write read "
    "bytes ms latency status ok error warning config reload signal received client server port "
    "socket buffer flush commit transaction rollback index query rows table lock wait released "
    "memory heap pool thread scheduler tick sync replica leader follower election vote term "
    "checkpoint segment file path /var/lib/app/data /api/v1/items?page= GET POST PUT DELETE "
    "HTTP/1.1 200 201 204 301 404 500 503 id= uid= gid= pid= host= addr= 10.0.3.17 "
    "192.168.1.20 ssh2 publickey deploy cron run-parts /etc/cron.hourly kernel eth0 link up down"
).split()
NON_ASCII = ("café", "Größe überschritten", "naïve résumé", "温度 センサー", "Ошибка диска",
             "✓ déjà vu", "µs ± 3 %", "Zürich → Köln")
APPS = ("nginx", "sshd", "postgres", "kernel", "cron", "systemd", "dockerd", "redis", "app",
        "worker", "scheduler", "auth")
# (cumulative percentage, text as written, padded so that two blanks or more follow)
LEVELS = ((70, "INFO  "), (85, "DEBUG "), (95, "WARN  "), (100, "ERROR "))


class Bits:
    """Deterministic 64-bit numbers (splitmix64), independent of Python's version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)


def word_pool(bits, size):
    words = []
    length = 0
    while length < size:
        word = WORDS[bits.next() % len(WORDS)]
        words.append(word)
        length += len(word) + 1
    return " ".join(words)


def generate(lines, seed, out):
    bits = Bits(seed)
    pool = word_pool(bits, 1 << 20)
    pool_span = len(pool) - 200
    start_ms = 1773446400000  # 2026-03-14 00:00:00 UTC
    days_before_month = (0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334)
    batch = []
    for i in range(lines - 1):
        r = bits.next()
        level_pick = r % 100
        for limit, level in LEVELS:
            if level_pick < limit:
                break
        r >>= 7
        # 40 to 200 characters, the short ones more often: half of the smaller of two uniform
        # picks plus half of a third one.
        length = 40 + (min(r % 161, (r >> 8) % 161) + (r >> 16) % 161) // 2
        r >>= 24
        offset = pool.find(" ", r % pool_span) + 1  # at the start of a word
        message = pool[offset:offset + length].strip() or "idle"
        r = bits.next()
        if r % 20 == 0:
            cut = len(message) // 2
            message = message[:cut] + "\t" + message[cut + 1:]
        r >>= 5
        if r % 100 == 0:
            message = NON_ASCII[(r >> 7) % len(NON_ASCII)] + " " + message
        r >>= 10
        app = APPS[r % len(APPS)]
        pid = 100 + (r >> 4) % 32000
        ms = start_ms + i * 37
        seconds, millis = divmod(ms, 1000)
        days, day_seconds = divmod(seconds, 86400)
        day_of_year = days - 20454  # days from 1970-01-01 to 2026-01-01
        month = 11
        while days_before_month[month] > day_of_year:
            month -= 1
        batch.append("2026-%02d-%02d %02d:%02d:%02d.%03d %s[%d] %s%s\n" % (
            month + 1, day_of_year - days_before_month[month] + 1, day_seconds // 3600,
            day_seconds // 60 % 60, day_seconds % 60, millis, app, pid, level, message))
        if len(batch) == 65536:
            out.write("".join(batch).encode("utf-8"))
            batch.clear()
    if lines > 0:
        batch.append("2026-12-31 23:59:59.999 app[1] INFO  %s\n" % LAST_MESSAGE)
    out.write("".join(batch).encode("utf-8"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lines", type=int, default=1000000)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("output")
    args = parser.parse_args()
    if args.lines < 0:
        sys.exit("--lines must not be negative")
    with open(args.output, "wb") as out:
        generate(args.lines, args.seed, out)


if __name__ == "__main__":
    main()
