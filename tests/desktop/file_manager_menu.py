#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts a file manager on a folder, opens the menu of the folder's first file from the
keyboard (the key that opens the menu of the chosen files, as a right-click does) and chooses
Tarn's entries in turn with the mouse (through their accessible action in GTK 4, whose items
tell no place on the screen); reads each Tarn window that opens over the
accessibility bus and closes it again. Last, with every file of the folder chosen, opens the
menu once more. Prints:

    menu<TAB>ENTRY<TAB>ITEM<TAB>ITEM...       the menu's items, before ENTRY was chosen
    window<TAB>ENTRY<TAB>TITLE<TAB>FILE NAME  the window ENTRY opened and its File Name box
    several<TAB>ITEM<TAB>ITEM...              the menu with every file chosen

Usage: file_manager_menu.py MANAGER FOLDER ENTRY:TITLE... (MANAGER: thunar, nemo, caja,
dolphin or nautilus). Every wait is bounded; exit status 2 when the bus or the file manager does
not come up, 3 when a menu, an entry or a window does not show."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui"))
from accessibility_bus import (children, descendants, fail, pump, role_name,  # noqa: E402
                               start_accessibility_bus, until, xdotool)

# How each file manager is started, its name on the bus, whether its objects say where they are
# on the screen (GTK 4's do not: its items are chosen through their accessible action), the
# submenu its actions sit in with the key that enters it, and the key that opens the menu of
# the chosen files.
MANAGERS = {
    "thunar": (["thunar"], "thunar", True, (None, None), "shift+F10"),
    "nemo": (["nemo", "--no-desktop"], "nemo", True, (None, None), "shift+F10"),
    "caja": (["caja", "--no-desktop"], "caja", True, ("Caja-Actions actions", "Right"),
             "shift+F10"),
    # Qt gives the keys to the submenu that opened, wherever it opened.
    "dolphin": (["dolphin", "--new-window"], "dolphin", True, ("Actions", "Down"), "Menu"),
    "nautilus": (["nautilus", "--new-window"], "org.gnome.Nautilus", False, (None, None),
                 "shift+F10"),
}
MENU_ROLES = ("menu item", "menu", "check menu item", "radio menu item")
# Every file manager's menu of files has it, and no other menu does.
FILES_ITEM = "Move to Trash"


def showing(pyatspi, node, state=None):
    try:
        return node.getState().contains(state or pyatspi.STATE_SHOWING)
    except Exception:  # an object that went away while asked
        return False


def extents(pyatspi, node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def click(pyatspi, node):
    x, y, width, height = extents(pyatspi, node)
    xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2))
    time.sleep(0.3)
    xdotool("click", "1")


class Menus:
    """The items of the menus that show, found by walking the tree and, for toolkits that do
    not list a popup among the application's children, from the item the keyboard reaches."""

    def __init__(self, pyatspi, placed):
        self.pyatspi = pyatspi
        # GTK 4 calls the items of an open menu visible, never showing.
        self.state = pyatspi.STATE_SHOWING if placed else pyatspi.STATE_VISIBLE
        self.focused = []
        pyatspi.Registry.registerEventListener(self.hear, "object:state-changed:focused",
                                               "object:state-changed:selected")

    def hear(self, event):
        try:
            if event.detail1 == 1 and role_name(event.source) in MENU_ROLES:
                self.focused.append(event.source)
        except Exception:  # an object that went away before it was asked
            pass

    def items(self, app):
        """The named items, each as (name, object)."""
        # The menus the keyboard went through first, latest first, so their items win over any
        # of the same name in a menu bar.
        found = []
        for item in reversed(self.focused):
            try:
                found += [node for node in children(item.parent)
                          if node is not None and role_name(node) in MENU_ROLES]
            except Exception:  # the menu closed meanwhile
                pass
        found += [node for node in descendants(app)
                  if node is not None and role_name(node) in MENU_ROLES
                  and showing(self.pyatspi, node, self.state)]
        seen, named = set(), []
        for node in found:
            name = label_of(node)
            if name and name not in seen:
                seen.add(name)
                named.append(Item(name, node))
        return named


class Item:
    def __init__(self, name, node):
        self.name = name
        self.node = node


def label_of(node):
    """An item's name, or the text of what labels it: GTK 4.18 names its menu items only so."""
    import pyatspi  # loaded once the bus is there, before any item is asked
    try:
        if node.name:
            return node.name
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                for i in range(relation.getNTargets()):
                    text = relation.getTarget(i).queryText()
                    label = text.getText(0, text.characterCount)
                    if label:
                        return label
    except Exception:  # an object that went away, or a label without text
        pass
    return ""


def window_of(pid, title):
    """The program's mapped window of that title, and its place: x, y, width and height."""
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid),
                            "--name", title, "getwindowgeometry", "--shell"],
                           capture_output=True, text=True, timeout=60, check=False).stdout
    fields = dict(line.split("=", 1) for line in found.splitlines() if "=" in line)
    if not {"WINDOW", "X", "Y", "WIDTH", "HEIGHT"} <= fields.keys():
        fail(3, "the file manager shows no window")
    return fields["WINDOW"], [int(fields[key]) for key in ("X", "Y", "WIDTH", "HEIGHT")]


def open_menu(program, folder, menus, app, menu_key, everything=False):
    """Chooses the first file of the view (or every file) from the keyboard, as not every view
    tells the bus where its files are, and opens the menu of the choice. Tried again while what
    opens is no menu of files (the view still filling, the focus elsewhere)."""
    for attempt in range(5):
        menus.focused.clear()
        window, (x, y, width, height) = window_of(program.pid, os.path.basename(folder))
        xdotool("windowactivate", "--sync", window)
        # Away from the files, which sit in the top left corner: the click only gives the view
        # the focus.
        xdotool("mousemove", "--sync", str(x + width * 4 // 5), str(y + height * 3 // 4))
        xdotool("click", "1")
        time.sleep(0.5)
        # Home alone only moves the cursor in some views; a step there and back chooses.
        for key in ["ctrl+a"] if everything else ["Home", "Right", "Left"]:
            xdotool("key", key)
            time.sleep(0.2)
        time.sleep(0.5)
        xdotool("key", menu_key)
        pump(1.0)
        # An item that takes the keyboard names the menu where walking the tree does not; Qt
        # does not always tell of the first.
        for _ in range(3):
            xdotool("key", "Down")
            if until("an item", lambda: menus.focused or any(
                    item.name == FILES_ITEM for item in menus.items(app)), 2.0):
                break
        items = until("the menu", lambda: menus.items(app) or None, 5.0) or []
        if any(item.name == FILES_ITEM for item in items):
            return items
        print("\t".join(["retried"] + [item.name for item in items]), flush=True)
        xdotool("key", "Escape")
        time.sleep(1.0 + attempt)
    return items


def choose(pyatspi, node, pointer):
    if pointer:
        click(pyatspi, node)
    else:
        node.queryAction().doAction(0)


def tarn_window(pyatspi, desktop, title):
    def find():
        for app in children(desktop):
            if app is None or app.name != "tarn":
                continue
            for window in children(app):
                if window is not None and window.name == title and showing(pyatspi, window):
                    return window
        return None
    return until(title, find, 60.0)


def file_name_box(window):
    for node in descendants(window):
        if node is not None and role_name(node) == "text" and node.name == "File Name":
            text = node.queryText()
            return text.getText(0, text.characterCount)
    return None


def main():
    manager, folder = sys.argv[1:3]
    wanted = [pair.split(":", 1) for pair in sys.argv[3:]]
    argv, bus_name, pointer, (submenu, enter), menu_key = MANAGERS[manager]
    start_accessibility_bus()
    import pyatspi  # only once the bus is there

    desktop = pyatspi.Registry.getDesktop(0)
    menus = Menus(pyatspi, pointer)
    log = open(os.path.join(os.path.dirname(folder), manager + ".log"), "w")
    program = subprocess.Popen(argv + [folder], stdout=log, stderr=log,
                               stdin=subprocess.DEVNULL)
    try:
        app = until("the file manager", lambda: next(
            (a for a in children(desktop) if a is not None and a.name == bus_name), None), 90.0)
        if app is None:
            fail(2, manager + " did not appear on the accessibility bus")
        for entry, title in wanted:
            items = open_menu(program, folder, menus, app, menu_key)
            if items is None:
                fail(3, "no menu opened")
            if submenu is not None:
                inner = next((item for item in items if item.name == submenu), None)
                if inner is None:
                    fail(3, "no submenu " + submenu + " among " + str([i.name for i in items]))
                menus.focused.clear()
                choose(pyatspi, inner.node, pointer)
                pump(1.0)
                # Into the submenu, whose first item then takes the keyboard (once the
                # submenu is open, which takes Qt a moment).
                for _ in range(3):
                    xdotool("key", enter)
                    if until("the submenu's first item", lambda: any(
                            label_of(item) != submenu for item in menus.focused), 3.0):
                        break
                # A step on: Qt may name an item that other menus share by one of those.
                xdotool("key", "Down")
                pump(0.5)
                items = until("the submenu", lambda: [
                    n for n in menus.items(app) if n.name != submenu] or None)
            print("\t".join(["menu", entry] + [item.name for item in items]), flush=True)
            item = next((item for item in items if item.name == entry), None)
            if item is None:
                fail(3, "no entry " + entry)
            choose(pyatspi, item.node, pointer)
            window = tarn_window(pyatspi, desktop, title)
            if window is None:
                fail(3, "no Tarn window " + title + " after " + entry)
            print("\t".join(["window", entry, window.name, file_name_box(window) or ""]),
                  flush=True)
            xdotool("search", "--onlyvisible", "--name", "^" + title + "$",
                    "windowactivate", "--sync")
            xdotool("key", "Escape")
            if until("closed", lambda: not showing(pyatspi, window)) is None:
                fail(3, title + " did not close")
        items = open_menu(program, folder, menus, app, menu_key, everything=True)
        print("\t".join(["several"] + [item.name for item in items or []]), flush=True)
        xdotool("key", "Escape")
    finally:
        program.terminate()
        try:
            program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()


if __name__ == "__main__":
    main()
