#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Tarnview developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts a log viewer as a user does and measures, from outside, when its window answers.

    guiprobe.py --lines N [--scroll-to-end | --switch-to N2 | --type-filter TEXT] [--timeout S]
                -- COMMAND...

Run inside an X server and a D-Bus session (xvfb-run … dbus-run-session -- guiprobe.py …). The
viewer runs with Qt's accessibility on, so it joins the accessibility bus; every 20 ms the probe
asks it something there directly (no registry in between), which the viewer answers from its GUI
thread, so a gap between answers is a time the window did not answer. It knows two viewers by
their windows:
  tarnview  the table "Log lines" has N rows: every line is indexed and shown;
  glogg     the label with the file's details says "N lines".
It goes on probing for a second after that; with --scroll-to-end it then presses Ctrl+End
(xdotool) and goes on probing for 3 s. With --switch-to N2 (tarnview only) it then switches the
filter mode of the format panel (the Filters tab over the accessibility bus, then a click on its
mode box, Down and Return with xdotool), as a user does, and probes until the table shows N2 rows and a second after.
With --type-filter TEXT (tarnview only) it then selects the first filter of the format panel and
types TEXT into its condition field in place of what is there, a key every 150 ms as a quick
typist does (each key a new filter, so a scan starts over), and probes until a second after the
last key.

Prints one line of figures: answer= (launch until the window first answered), first= (launch
until it showed a first line), indexed= (launch until all N lines were there), switch_first= and
switch_done= (from the switch until the first and all N2 rows were shown), switch_gap= (the
longest time without an answer from the switch on), type_gap= (the longest time without an
answer while typing and a second after), type_kept= (1 when the field holds TEXT afterwards), gap= (the longest time between two answers from the first one
on), scroll_gap= (the same after Ctrl+End), rss_kib= (peak resident memory), status=, and
exited= when the viewer ended by itself (a negative value is the signal that ended it).
"""

import argparse
import os
import subprocess
import sys
import time

from gi.repository import Gio, GLib

PERIOD = 0.02


class Accessible:
    """An object of the viewer on the accessibility bus."""

    def __init__(self, bus, name, path):
        self.bus = bus
        self.name = name
        self.path = path

    def call(self, interface, method, args=None, reply=None):
        return self.bus.call_sync(self.name, self.path, interface, method, args,
                                  GLib.VariantType(reply) if reply else None,
                                  Gio.DBusCallFlags.NONE, 10000, None).unpack()

    def prop(self, interface, name):
        return self.call("org.freedesktop.DBus.Properties", "Get",
                         GLib.Variant("(ss)", (interface, name)), "(v)")[0]

    def action(self, index=0):
        return self.call("org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (index,)),
                         "(b)")[0]

    def extents(self):
        """Where it is on the screen: x, y, width, height."""
        return self.call("org.a11y.atspi.Component", "GetExtents", GLib.Variant("(u)", (0,)),
                         "((iiii))")[0]

    def role(self):
        return self.call("org.a11y.atspi.Accessible", "GetRoleName", None, "(s)")[0]

    def title(self):
        return self.prop("org.a11y.atspi.Accessible", "Name")

    def children(self):
        count = self.prop("org.a11y.atspi.Accessible", "ChildCount")
        for i in range(count):
            name, path = self.call("org.a11y.atspi.Accessible", "GetChildAtIndex",
                                   GLib.Variant("(i)", (i,)), "((so))")[0]
            yield Accessible(self.bus, name, path)


def find(node, test, depth=0):
    """The first accessible below node that passes test, not looking into tables and lists."""
    try:
        if test(node):
            return node
        if depth > 12 or node.role() in ("table", "tree table", "list", "tree"):
            return None
        for child in node.children():
            found = find(child, test, depth + 1)
            if found is not None:
                return found
    except GLib.Error:
        return None
    return None


def accessibility_bus(session):
    """The accessibility bus, started through the session bus if it is not running yet."""
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000,
                                None).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)


def connection_of(bus, pid):
    """The unique name of the process's connection to the bus, or None."""
    names = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "ListNames", None, GLib.VariantType("(as)"), Gio.DBusCallFlags.NONE,
                          10000, None).unpack()[0]
    for name in names:
        if not name.startswith(":"):
            continue
        try:
            owner = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                  GLib.Variant("(s)", (name,)), GLib.VariantType("(u)"),
                                  Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
        except GLib.Error:
            continue
        if owner == pid:
            return name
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
        self.app = app  # the root object of the viewer
        self.lines = lines
        self.table = None
        self.label = None

    def ask(self):
        """Asks the viewer one question; returns the lines it shows (or whether it shows all of
        them, for glogg)."""
        if self.table is None and self.label is None:
            self.table = find(self.app, lambda a: a.role() in ("table", "tree table", "tree")
                              and a.title() == "Log lines")
            if self.table is None:
                self.label = find(self.app, lambda a: a.role() == "label"
                                  and " lines - " in a.title())
            if self.table is None and self.label is None:
                self.app.prop("org.a11y.atspi.Accessible", "ChildCount")  # an answer all the same
                return 0
        if self.table is not None:
            return self.table.prop("org.a11y.atspi.Table", "NRows")
        return self.lines if f" {self.lines} lines" in self.label.title().replace(",", "") else 0


def switch_filter_mode(app, pid):
    """Shows the Filters tab of the format panel and chooses the next entry of its filter mode
    box, as a user does: a click opens the box, Down and Return choose."""
    tab = find(app, lambda a: a.role() == "page tab" and a.title() == "Filters")
    tab.action(0)
    box = find(app, lambda a: a.role() == "combo box"
               and a.title().startswith(("Hide lines", "Show lines")))
    x, y, width, height = box.extents()
    quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "search", "--pid", str(pid), "--onlyvisible", "windowactivate",
                    "--sync"], **quiet)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2),
                    "click", "1"], **quiet)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "Down", "Return"], **quiet)


def find_shown(node, test, depth=0):
    """The first accessible below node that passes test and is on the screen, looking into lists
    but not into tables nor into what is not on the screen (a closed combo box's list)."""
    try:
        x, y, width, height = node.extents()
        if depth > 0 and (width <= 0 or height <= 0):
            return None
        if test(node):
            return node
        if depth > 14 or node.role() in ("table", "tree table", "tree"):
            return None
        for child in node.children():
            found = find_shown(child, test, depth + 1)
            if found is not None:
                return found
    except GLib.Error:
        return None
    return None


def click(pid, node):
    x, y, width, height = node.extents()
    quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "search", "--pid", str(pid), "--onlyvisible", "windowactivate",
                    "--sync"], **quiet)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2),
                    "click", "1"], **quiet)


def start_typing_filter(app, pid, text):
    """Selects the first filter on the Filters tab and starts typing text into its condition
    field in place of its condition; returns the running xdotool and the field."""
    tab = find(app, lambda a: a.role() == "page tab" and a.title() == "Filters")
    tab.action(0)
    time.sleep(0.3)
    item = find_shown(app, lambda a: a.role() == "list item")
    click(pid, item)
    time.sleep(0.3)
    field = find_shown(app, lambda a: a.role() == "text" and a.title() == "Condition:")
    click(pid, field)
    quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], **quiet)
    time.sleep(0.3)
    return subprocess.Popen(["xdotool", "type", "--delay", "150", text], **quiet), field


def field_text(field):
    return field.call("org.a11y.atspi.Text", "GetText", GLib.Variant("(ii)", (0, -1)), "(s)")[0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lines", type=int, required=True)
    parser.add_argument("--scroll-to-end", action="store_true")
    parser.add_argument("--switch-to", type=int, default=None)
    parser.add_argument("--type-filter", default=None)
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    print(probe(args, command, session))


def probe(args, command, session):
    """One start of the viewer: its line of figures. A viewer that has not answered after 20 s
    has missed the accessibility bus (see below): answer= is then −1."""
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    # The accessibility bus is started once the viewer is on the session bus: Qt 5.15 misses the
    # accessibility bus when it is already running (and has published its address on the X
    # server) before the viewer's accessibility starts, and then never answers there.
    while connection_of(session, process.pid) is None and process.poll() is None \
            and time.monotonic() - start < min(args.timeout, 20):
        time.sleep(0.002)
    bus = accessibility_bus(session)
    answer = first = indexed = settled = None
    exited = None
    last_answer = None
    gap = scroll_gap = 0.0
    scroll_start = None
    switch_start = switch_first = switch_done = switch_settled = None
    switch_gap = 0.0
    typist = typed_field = typing_done = None
    type_gap = 0.0
    type_kept = 0
    viewer = None
    status = 1
    rss = -1
    try:
        while time.monotonic() - start < args.timeout:
            rss = max(rss, peak_rss_kib(process.pid))
            if process.poll() is not None:
                exited = process.returncode
                break
            if answer is None and time.monotonic() - start > 20:
                break  # missed the accessibility bus
            now = time.monotonic()
            if viewer is None:
                name = connection_of(bus, process.pid)
                root = Accessible(bus, name, "/org/a11y/atspi/accessible/root") if name else None
                try:
                    # The window is there once the application object has it as a child.
                    if root is not None and root.prop("org.a11y.atspi.Accessible",
                                                      "ChildCount") > 0:
                        viewer = Viewer(root, args.lines)
                except GLib.Error:
                    pass
                if viewer is None:
                    time.sleep(PERIOD)
                    continue
            try:
                shown = viewer.ask()
                complete = shown >= args.lines
            except GLib.Error:
                time.sleep(PERIOD)
                continue
            now = time.monotonic()
            if answer is None:
                answer = now - start
            if first is None and shown > 0:
                first = now - start
            if last_answer is not None:
                if typist is not None:
                    type_gap = max(type_gap, now - last_answer)
                elif switch_start is not None:
                    switch_gap = max(switch_gap, now - last_answer)
                elif scroll_start is None:
                    gap = max(gap, now - last_answer)
                else:
                    scroll_gap = max(scroll_gap, now - last_answer)
            last_answer = now
            if complete and indexed is None:
                indexed = now - start
                settled = now
            if switch_start is not None:
                if switch_first is None and 0 < shown <= args.switch_to:
                    switch_first = now - switch_start
                if switch_done is None and shown == args.switch_to:
                    switch_done = now - switch_start
                    switch_settled = now
                if switch_settled is not None and now - switch_settled >= 1:
                    status = 0
                    break
            elif typist is not None:
                if typing_done is None and typist.poll() is not None:
                    typing_done = now
                if typing_done is not None and now - typing_done >= 1:
                    type_kept = int(field_text(typed_field) == args.type_filter)
                    status = 0
                    break
            elif indexed is not None and args.type_filter is not None and now - settled >= 1:
                typist, typed_field = start_typing_filter(viewer.app, process.pid,
                                                          args.type_filter)
                last_answer = time.monotonic()
            elif indexed is not None and args.switch_to is not None and now - settled >= 1:
                switch_filter_mode(viewer.app, process.pid)
                switch_start = time.monotonic()
                last_answer = switch_start
            # The window goes on working after the last line arrived (laying out the rows):
            # that second counts for the gaps too.
            if indexed is not None and not args.scroll_to_end and args.switch_to is None \
                    and args.type_filter is None and now - settled >= 1:
                status = 0
                break
            if complete and scroll_start is None and args.scroll_to_end and now - settled >= 1:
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
        if typist is not None and typist.poll() is None:
            typist.kill()
            typist.wait()
        process.kill()
        process.wait()
    figures = ("answer=%.4f first=%.4f indexed=%.4f gap=%.4f scroll_gap=%.4f rss_kib=%d "
               "status=%d") % (answer if answer is not None else -1,
                               first if first is not None else -1,
                               indexed if indexed is not None else -1, gap, scroll_gap, rss,
                               status)
    if args.switch_to is not None:
        figures += " switch_first=%.4f switch_done=%.4f switch_gap=%.4f" % (
            switch_first if switch_first is not None else -1,
            switch_done if switch_done is not None else -1, switch_gap)
    if args.type_filter is not None:
        figures += " type_gap=%.4f type_kept=%d" % (type_gap, type_kept)
    if exited is not None:
        figures += " exited=%d" % exited  # the viewer ended by itself (negative: by a signal)
    return figures


if __name__ == "__main__":
    sys.exit(main())
