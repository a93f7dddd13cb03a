#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Tarnview developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts a log viewer as a user does and measures, from outside, when its window answers.

    guiprobe.py --lines N [--scroll-to-end] [--timeout S] -- COMMAND...

Run inside an X server and a D-Bus session (xvfb-run … dbus-run-session -- guiprobe.py …). The
viewer runs with Qt's accessibility on; every 20 ms the probe asks it something over the
accessibility bus, which the viewer answers from its GUI thread, so a gap between answers is a
time the window did not answer. It knows two viewers by their windows:
  tarnview  the table "Log lines" has N rows: every line is indexed and shown;
  glogg     the label with the file's details says "N lines".
With --scroll-to-end it then presses Ctrl+End (xdotool) and goes on probing for 3 s.

Prints one line of figures: answer= (launch until the window first answered), indexed= (launch
until all N lines were there), gap= (the longest time between two answers from the first one
on), scroll_gap= (the same after Ctrl+End), rss_kib= (peak resident memory), status=.
"""

import argparse
import os
import subprocess
import sys
import time

import pyatspi

PERIOD = 0.02


def find(node, test, depth=0):
    """The first accessible below node that passes test, not looking into tables and lists."""
    try:
        if test(node):
            return node
        if depth > 12 or node.getRoleName() in ("table", "tree table", "list", "tree"):
            return None
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), test, depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def peak_rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return -1


class Viewer:
    """How to ask a viewer something and how to tell that all lines are there."""

    def __init__(self, app, lines):
        self.app = app
        self.lines = lines
        self.table = None
        self.label = None

    def ask(self):
        """Asks the viewer one question; returns whether every line is there."""
        if self.table is None and self.label is None:
            self.table = find(self.app, lambda a: a.getRoleName() in ("table", "tree table")
                              and a.name == "Log lines")
            if self.table is None:
                self.label = find(self.app, lambda a: a.getRoleName() == "label"
                                  and " lines - " in a.name)
            if self.table is None and self.label is None:
                self.app.childCount  # still an answer from the viewer
                return False
        if self.table is not None:
            return self.table.queryTable().nRows >= self.lines
        text = self.label.name
        return f" {self.lines} lines" in text.replace(",", "")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lines", type=int, required=True)
    parser.add_argument("--scroll-to-end", action="store_true")
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    desktop = pyatspi.Registry.getDesktop(0)
    desktop.childCount  # brings the accessibility bus up before the viewer starts
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    answer = indexed = None
    last_answer = None
    gap = scroll_gap = 0.0
    scroll_start = None
    viewer = None
    status = 1
    rss = -1
    try:
        while time.monotonic() - start < args.timeout:
            if process.poll() is not None:
                break
            now = time.monotonic()
            if viewer is None:
                for i in range(desktop.childCount):
                    app = desktop.getChildAtIndex(i)
                    try:
                        if app is not None and app.get_process_id() == process.pid \
                                and app.childCount > 0:
                            viewer = Viewer(app, args.lines)
                    except Exception:
                        pass
                if viewer is None:
                    time.sleep(PERIOD)
                    continue
            try:
                complete = viewer.ask()
            except Exception:
                time.sleep(PERIOD)
                continue
            now = time.monotonic()
            if answer is None:
                answer = now - start
            if last_answer is not None:
                if scroll_start is None:
                    gap = max(gap, now - last_answer)
                else:
                    scroll_gap = max(scroll_gap, now - last_answer)
            last_answer = now
            rss = max(rss, peak_rss_kib(process.pid))
            if complete and indexed is None:
                indexed = now - start
                if not args.scroll_to_end:
                    status = 0
                    break
                subprocess.run(["xdotool", "search", "--pid", str(process.pid), "--onlyvisible",
                                "windowactivate", "--sync", "key", "ctrl+End"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                scroll_start = time.monotonic()
                last_answer = scroll_start
            if scroll_start is not None and now - scroll_start > 3:
                status = 0
                break
            time.sleep(max(0.0, PERIOD - (time.monotonic() - now)))
    finally:
        rss = max(rss, peak_rss_kib(process.pid))
        process.kill()
        process.wait()
    print("answer=%.4f indexed=%.4f gap=%.4f scroll_gap=%.4f rss_kib=%d status=%d" % (
        answer if answer is not None else -1, indexed if indexed is not None else -1, gap,
        scroll_gap, rss, status))


if __name__ == "__main__":
    sys.exit(main())
