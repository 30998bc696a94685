#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts tarn on this session bus with its accessibility bridge on, opens every window as a
user of a screen reader would (the menu from the keyboard, everything else through the buttons'
accessible actions) and prints each window's accessible tree, one object a line, and what a
screen reader heard from the keys that opened it (focus and window activation, in order):

    window<TAB>TITLE<TAB>ROLE<TAB>DESCRIPTION
    DEPTH<TAB>ROLE<TAB>NAME<TAB>STATES<TAB>LABEL-FOR
    heard<TAB>focus|activate<TAB>ROLE<TAB>NAME

The main window's menu is also opened with F10 and left with Escape twice ("keys<TAB>...").

Usage: accessible_tree.py TARN WORKDIR. Every wait is bounded; exit status 2 when the
accessibility bus or the program does not come up, 3 when a window does not open."""

import os
import subprocess
import sys

from accessibility_bus import (application_of, children, descendant, fail, pump,
                               role_name, showing_window, start_accessibility_bus, until,
                               xdotool)


def main():
    tarn, workdir = sys.argv[1], sys.argv[2]
    start_accessibility_bus()
    import pyatspi  # only once the bus is there

    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
               ASAN_OPTIONS="detect_leaks=0")
    log = open(os.path.join(workdir, "tarn.log"), "w")
    program = subprocess.Popen([tarn], cwd=workdir, env=env, stdout=log, stderr=log,
                               stdin=subprocess.DEVNULL)
    try:
        run(pyatspi, program)
    finally:
        program.terminate()
        try:
            program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()


def run(pyatspi, program):
    desktop = pyatspi.Registry.getDesktop(0)
    heard = []

    def hear(event):
        try:
            if event.type.startswith("window:activate"):
                heard.append(("activate", role_name(event.source), event.source.name))
            elif event.detail1 == 1:
                heard.append(("focus", role_name(event.source), event.source.name))
        except Exception:  # an object that went away before it was asked
            pass

    pyatspi.Registry.registerEventListener(hear, "object:state-changed:focused",
                                           "window:activate")

    def tell_heard():
        # Events still on their way arrive first.
        pump(0.5)
        for kind, role, name in heard:
            print("heard\t%s\t%s\t%s" % (kind, role, name), flush=True)
        heard.clear()

    app = application_of(desktop, program)

    def window(title):
        return showing_window(pyatspi, app, title)

    def press(title, button):
        top = window(title)
        target = top and descendant(top, "push button", button)
        if not target:
            fail(3, "no button %r in %r" % (button, title))
        target.queryAction().doAction(0)

    def dump(title):
        top = window(title)
        if top is None:
            fail(3, "window %r did not open" % title)
        print("window\t%s\t%s\t%s" % (title, role_name(top), top.description), flush=True)
        walk(top, 1)

    def walk(node, depth):
        for child in children(node):
            if child is None:
                continue
            states = child.getState()
            flags = [name for name, state in (("focusable", pyatspi.STATE_FOCUSABLE),
                                              ("focused", pyatspi.STATE_FOCUSED),
                                              ("checked", pyatspi.STATE_CHECKED),
                                              ("editable", pyatspi.STATE_EDITABLE),
                                              ("showing", pyatspi.STATE_SHOWING))
                     if states.contains(state)]
            label_for = ""
            for relation in child.getRelationSet():
                if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR:
                    label_for = relation.getTarget(0).name
            print("%d\t%s\t%s\t%s\t%s" % (depth, role_name(child), child.name,
                                          ",".join(flags), label_for), flush=True)
            walk(child, depth + 1)

    def from_menu(keys, title):
        # A search that meets a window being destroyed fails; the next one does not.
        main = until("the main window", lambda: subprocess.run(
            ["xdotool", "search", "--name", "^Tarn v1.2$"],
            capture_output=True, text=True, timeout=20).stdout.split())
        if not main:
            fail(3, "no main window")
        xdotool("windowfocus", "--sync", main[0])
        pump(0.5)
        heard.clear()
        xdotool("key", "--delay", "150", *keys)
        dump_heard(title)

    def dump_heard(title):
        dump(title)
        # Until the window has given the focus to one of its controls.
        until("a control of " + title,
              lambda: any(kind == "focus" and role not in ("menu item", "frame", "dialog")
                          for kind, role, name in heard))
        tell_heard()

    def press_heard(title, button, opened):
        pump(0.5)
        heard.clear()
        press(title, button)
        dump_heard(opened)

    def menu_keys(*keys):
        print("keys\t" + " ".join(keys), flush=True)
        xdotool("key", "--delay", "150", *keys)
        pump(1.0)
        tell_heard()

    if window("Tarn v1.2") is None:
        fail(3, "the main window did not open")
    dump("Tarn v1.2")
    found = subprocess.run(["xdotool", "search", "--name", "^Tarn v1.2$"],
                           capture_output=True, text=True, timeout=20).stdout.split()
    if found:
        xdotool("windowfocus", "--sync", found[0])
        pump(0.5)
        heard.clear()
        menu_keys("F10")
        menu_keys("Escape")
        menu_keys("Escape")
    for keys, title, close in ((["alt+p", "e"], "Encrypt a File ", "Cancel"),
                               (["alt+p", "d"], "Decrypt a File", "Cancel"),
                               (["alt+p", "s"], "Sign a File", "Cancel"),
                               (["alt+f", "o"], "Wipe Out a File", "Cancel"),
                               (["alt+h", "a"], "About Tarn ...", "Close")):
        from_menu(keys, title)
        press(title, close)

    from_menu(["alt+k"], "Key Management")
    for button, title, cancel in (("Add Key", "Add a Key to a KeyRing", "Cancel"),
                                  ("Remove Key", "Remove a Key from KeyRing", "Zrusit"),
                                  ("Change UserID or Password", "Change Password or User ID",
                                   "Cancel"),
                                  ("Extract Key ", "Extract a Key to a File", "Cancel"),
                                  ("View Keys", "View the Contents of a KeyRing", "Cancel"),
                                  ("Sign a Key", "Sign Someone's Public Key", "Cancel"),
                                  ("Remove Signature", "Remove User's Signature on a KeyRing",
                                   "Cancel")):
        press_heard("Key Management", button, title)
        press(title, cancel)
        dump("Key Management")
    press("Key Management", "Close")

    from_menu(["alt+s"], "Settings")
    press_heard("Settings", "Browse ...", "Path to PGP.EXE")
    press("Path to PGP.EXE", "Cancel")
    press("Settings", "Cancel")
    print("done", flush=True)


if __name__ == "__main__":
    main()
