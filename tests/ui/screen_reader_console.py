#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Uses tarn as a blind user does while a screen reader runs: sets the accessibility bus's
ScreenReaderEnabled, starts tarn, removes a key through Key Management (the menu from the
keyboard, the rest through accessible actions and editable text) and reads the console's
question from the terminal's accessible text. Prints what it read:

    console<TAB>APPLICATION<TAB>LINE       one line of the terminal's text, last read

and "done" once the question was there.

Usage: screen_reader_console.py TARN WORKDIR USER-ID QUESTION. Every wait is bounded; exit
status 2 when the accessibility bus or the program does not come up, 3 when a step fails, 4
when no terminal showed the question on the bus."""

import os
import subprocess
import sys

from accessibility_bus import (application_of, children, descendants, fail, role_name,
                               showing_window, start_accessibility_bus, until, xdotool)
from gi.repository import Gio, GLib


def screen_reader_status(bus):
    reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                          "Get", GLib.Variant("(ss)", ("org.a11y.Status", "ScreenReaderEnabled")),
                          None, Gio.DBusCallFlags.NONE, 20000, None)
    return reply.unpack()[0]


def set_screen_reader_enabled():
    """Says on the bus that a screen reader runs, as the desktop does when one starts."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    print("screen reader before\t%s" % screen_reader_status(bus), flush=True)
    value = GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled",
                                   GLib.Variant("b", True)))
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  value, None, Gio.DBusCallFlags.NONE, 20000, None)


def main():
    tarn, workdir, user_id, question = sys.argv[1:5]
    start_accessibility_bus()
    set_screen_reader_enabled()
    import pyatspi  # only once the bus is there

    # Nothing here switches Qt's bridge on but the screen reader the bus reports.
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    log = open(os.path.join(workdir, "tarn.log"), "w")
    program = subprocess.Popen([tarn], cwd=workdir, env=env, stdout=log, stderr=log,
                               stdin=subprocess.DEVNULL)
    try:
        run(pyatspi, program, user_id, question)
    finally:
        program.terminate()
        try:
            program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()


def run(pyatspi, program, user_id, question):
    desktop = pyatspi.Registry.getDesktop(0)

    def applications():
        return [app for app in children(desktop) if app is not None]

    app = application_of(desktop, program)

    def window(title):
        return showing_window(pyatspi, app, title)

    def control(title, role, name):
        top = window(title)
        found = top and next((node for node in descendants(top)
                              if role_name(node) == role and node.name == name), None)
        if not found:
            fail(3, "no %s %r in %r" % (role, name, title))
        return found

    if window("Tarn v1.2") is None:
        fail(3, "the main window did not open")
    main = until("the main window", lambda: subprocess.run(
        ["xdotool", "search", "--name", "^Tarn v1.2$"],
        capture_output=True, text=True, timeout=20).stdout.split())
    if not main:
        fail(3, "no main window")
    xdotool("windowfocus", "--sync", main[0])
    xdotool("key", "alt+k")
    control("Key Management", "push button", "Remove Key").queryAction().doAction(0)
    control("Remove a Key from KeyRing", "text", "User ID").queryEditableText().setTextContents(
        user_id)
    control("Remove a Key from KeyRing", "push button", "OK").queryAction().doAction(0)

    def console_text():
        for other in applications():
            if other == app:
                continue
            for node in descendants(other):
                if role_name(node) != "terminal":
                    continue
                try:
                    text = node.queryText()
                    shown = text.getText(0, text.characterCount)
                except Exception:
                    continue
                if question in shown:
                    return other.name, shown
        return None

    read = until("the question", console_text, 60.0)
    if read is None:
        fail(4, "no terminal on the accessibility bus showed the question; applications: " +
             ", ".join(a.name for a in applications()))
    name, shown = read
    for line in shown.splitlines():
        if line.strip():
            print("console\t%s\t%s" % (name, line.rstrip()), flush=True)
    print("done", flush=True)


if __name__ == "__main__":
    main()
