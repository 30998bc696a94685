#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints what a control of a program's showing windows holds, read over the accessibility bus
as a user with sight would read it off the screen: its text, or the rows shown as chosen.

Usage: shown.py APPLICATION ROLE NAME   (ROLE as AT-SPI names it: "combo box", "text",
"terminal"; an empty NAME matches any). One line per control found: its text, else its chosen
rows joined by "|"."""

import sys

import pyatspi


def walk(node, depth=0):
    if depth > 14:
        return
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield child
            yield from walk(child, depth + 1)


def held(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        pass
    chosen = []
    for child in walk(node):
        if child.getState().contains(pyatspi.STATE_SELECTED):
            chosen.append(child.name)
    return "|".join(chosen)


def main():
    application, role, name = sys.argv[1:4]
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is None or app.name != application:
            continue
        for node in walk(app):
            if node.getRoleName() == role and (not name or node.name == name) and \
                    node.getState().contains(pyatspi.STATE_SHOWING):
                print(held(node).replace("\n", "\\n"))


if __name__ == "__main__":
    main()
