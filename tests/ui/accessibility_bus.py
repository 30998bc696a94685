# SPDX-License-Identifier: GPL-3.0-or-later
"""What the accessibility-bus test scripts share: starting the bus, bounded waits, walking the
accessible tree, finding the program and its windows, and role names as the tests spell them.
Every wait is bounded; a step that fails ends the script with the status given to fail()."""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WAIT = 30.0

# Newer AT-SPI (Debian 13) says "button" where older releases said "push button"; the tests use
# the older names.
OLDER_ROLE_NAMES = {"button": "push button"}


def role_name(node):
    name = node.getRoleName()
    return OLDER_ROLE_NAMES.get(name, name)


def fail(status, text):
    print("error\t" + text, flush=True)
    sys.exit(status)


def start_accessibility_bus():
    """Asks the session bus for the accessibility bus, which starts its launcher."""
    try:
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                              None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 20000, None)
        return reply.unpack()[0]
    except GLib.Error as error:
        fail(2, "the accessibility bus did not start: " + error.message)


def pump(seconds):
    """Waits, delivering the bus's events meanwhile."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def until(what, predicate, limit=WAIT):
    """What predicate gives once it gives something, within limit; None after it."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        found = predicate()
        if found:
            return found
        pump(0.1)
    return None


def children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:  # an object that went away while walking
        return []


def descendants(node):
    for child in children(node):
        if child is not None:
            yield child
            yield from descendants(child)


def descendant(node, role, name):
    return next((child for child in descendants(node)
                 if role_name(child) == role and child.name == name), None)


def xdotool(*words):
    subprocess.run(["xdotool", *words], check=False, timeout=20,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def application_of(desktop, program):
    """The program's application on the bus; ends the script when it does not come."""
    def owned(app):
        try:
            return app is not None and app.get_process_id() == program.pid
        except Exception:  # an application that went away while asked
            return False

    app = until("the program", lambda: next((a for a in children(desktop) if owned(a)), None),
                60.0)
    if app is None:
        fail(2, "tarn did not appear on the accessibility bus")
    return app


def showing_window(pyatspi, app, title):
    """The application's window of that title once it shows; None when it does not."""
    return until(title, lambda: next(
        (w for w in children(app)
         if w is not None and w.name == title
         and w.getState().contains(pyatspi.STATE_SHOWING)), None))
