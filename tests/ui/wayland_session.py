#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Uses tarn on a Wayland display as a user would, through the accessibility bus (Wayland lets
no program send keys to another): starts tarn, has a later `tarn --encrypt FILE` hand its
request over, waits for the Encrypt window, then chooses File > Exit and waits for tarn to end.
Prints one line per step and "done".

Usage: wayland_session.py TARN WORKDIR FILE. Every wait is bounded; exit status 2 when the
accessibility bus or the program does not come up, 3 when a step fails."""

import os
import subprocess
import sys

from accessibility_bus import (WAIT, application_of, descendant, fail,
                               showing_window, start_accessibility_bus)


def main():
    tarn, workdir, chosen = sys.argv[1], sys.argv[2], sys.argv[3]
    start_accessibility_bus()
    import pyatspi  # only once the bus is there

    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
               ASAN_OPTIONS="detect_leaks=0")
    log = open(os.path.join(workdir, "tarn.log"), "w")
    program = subprocess.Popen([tarn], cwd=workdir, env=env, stdout=log, stderr=log,
                               stdin=subprocess.DEVNULL)
    try:
        run(pyatspi, tarn, workdir, chosen, env, program)
    finally:
        if program.poll() is None:
            program.terminate()
            try:
                program.wait(timeout=10)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()


def run(pyatspi, tarn, workdir, chosen, env, program):
    desktop = pyatspi.Registry.getDesktop(0)

    app = application_of(desktop, program)

    def window(title):
        return showing_window(pyatspi, app, title)

    main_window = window("Tarn v1.2")
    if main_window is None:
        fail(3, "the main window did not open")
    print("main window open", flush=True)

    later = subprocess.run([tarn, "--encrypt", chosen], cwd=workdir, env=env, timeout=WAIT,
                           stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if later.returncode != 0:
        fail(3, "the later tarn ended with %d: %s" % (later.returncode, later.stdout + later.stderr))
    print("handed over", flush=True)

    encrypt = window("Encrypt a File ")
    if encrypt is None:
        fail(3, "the Encrypt window did not open")
    name_box = descendant(encrypt, "text", "File Name")
    shown = name_box.queryText().getText(0, -1) if name_box else ""
    print("encrypt window open\t" + shown, flush=True)

    exit_entry = descendant(main_window, "menu item", "Exit")
    if exit_entry is None:
        fail(3, "no Exit entry in the main window's menu")
    exit_entry.queryAction().doAction(0)
    try:
        status = program.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        fail(3, "tarn did not end after File > Exit")
    print("ended\t%d" % status, flush=True)
    print("done", flush=True)


if __name__ == "__main__":
    main()
