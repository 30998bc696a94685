#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The files that put Tarn's entries in the file managers' menus, read as each file manager
reads them: Nemo's actions and caja-actions' with GLib's key file reader (theirs), Dolphin's
service menu with KDE's own (kreadconfig), and the nautilus-python extension loaded against
Nautilus' own interface, given files as Nautilus gives them, its items activated. Where
caja-actions is installed, it prints each action as it read it.

Usage: file_manager_files.py SHARE (the build's share folder). Prints one line per failure and
ends with status 1 after any."""

import os
import subprocess
import sys
import tempfile
import time
import importlib.machinery
import types

import gi

gi.require_version("GLib", "2.0")
from gi.repository import GLib, GObject  # noqa: E402

OPERATIONS = {
    "encrypt": "Encrypt with Tarn",
    "decrypt": "Decrypt with Tarn",
    "sign": "Sign with Tarn",
    "wipe": "Wipe Out with Tarn",
}
# What a German and a Japanese user's file manager shows for the entries.
TRANSLATED = {
    "de": ["Mit Tarn verschlüsseln", "Mit Tarn entschlüsseln", "Mit Tarn signieren",
           "Mit Tarn sicher löschen"],
    "ja": ["Tarn で暗号化", "Tarn で復号", "Tarn で署名", "Tarn で抹消"],
}
LOCALES = {"de": "de_DE.UTF-8", "ja": "ja_JP.UTF-8"}
failures = []


def check(ok, text):
    if not ok:
        failures.append(text)
        print("FAIL " + text, flush=True)


def key_file(path, flags=GLib.KeyFileFlags.NONE):
    keys = GLib.KeyFile()
    try:
        keys.load_from_file(path, flags)
    except GLib.Error as error:
        check(False, path + ": " + error.message)
        return None
    return keys


def value(keys, group, key):
    try:
        return keys.get_string(group, key)
    except GLib.Error:
        return None


def exec_words(line):
    """The command as the file managers split it, the starter left out."""
    return GLib.shell_parse_argv(line)[1][1:]


def nemo(share):
    for word, name in OPERATIONS.items():
        path = os.path.join(share, "nemo/actions/tarn-" + word + ".nemo_action")
        keys = key_file(path)
        if keys is None:
            continue
        group = "Nemo Action"
        # What Nemo requires of an action, and what makes it one file's and no folder's.
        check(value(keys, group, "Name") == name, path + ": Name")
        check(exec_words(value(keys, group, "Exec") or "x") == ["--" + word, "%F"],
              path + ": Exec " + str(value(keys, group, "Exec")))
        check(value(keys, group, "Selection") == "s", path + ": Selection")
        check(value(keys, group, "Extensions") == "nodirs;", path + ": Extensions")


def caja(share):
    for word, name in OPERATIONS.items():
        path = os.path.join(share, "file-manager/actions/tarn-" + word + ".desktop")
        keys = key_file(path)
        if keys is None:
            continue
        check(value(keys, "Desktop Entry", "Type") == "Action", path + ": Type")
        check(value(keys, "Desktop Entry", "Name") == name, path + ": Name")
        profiles = [p for p in (value(keys, "Desktop Entry", "Profiles") or "").split(";") if p]
        check(len(profiles) == 1, path + ": Profiles")
        group = "X-Action-Profile " + (profiles or ["?"])[0]
        check(exec_words(value(keys, group, "Exec") or "x") == ["--" + word, "%f"],
              path + ": Exec")
        check(value(keys, group, "MimeTypes") == "all/allfiles;", path + ": MimeTypes")
        check(value(keys, group, "SelectionCount") == "=1", path + ": SelectionCount")
    # caja-actions prints an action as it read it.
    listing = "/usr/bin/caja-actions-print"
    if os.path.exists(listing):
        env = dict(os.environ, XDG_DATA_DIRS=share, HOME=tempfile.mkdtemp())
        for word, name in OPERATIONS.items():
            shown = subprocess.run([listing, "-i", "tarn-" + word], capture_output=True,
                                   text=True, env=env, timeout=60).stdout
            # Debian 12's names the locale of the name, Debian 13's does not.
            named = any(line in ("Name=" + name, "Name[C]=" + name)
                        for line in shown.splitlines())
            check(named and " --" + word + " %f\n" in shown,
                  "caja-actions read tarn-" + word + " as:\n" + shown)


def dolphin(share):
    path = os.path.join(share, "kio/servicemenus/tarn.desktop")
    # KDE Frameworks 6 on Debian 13, 5 on Debian 12.
    reader = next((r for r in ("/usr/bin/kreadconfig6", "/usr/bin/kreadconfig5")
                   if os.path.exists(r)), None)
    if reader is None:
        check(False, "kreadconfig is missing; scripts/ensure-packages installs it")
        return

    def read(group, key):
        return subprocess.run([reader, "--file", path, "--group", group, "--key", key],
                              capture_output=True, text=True, timeout=30).stdout.rstrip("\n")

    check(read("Desktop Entry", "Type") == "Service", path + ": Type")
    check(read("Desktop Entry", "MimeType") == "all/allfiles;", path + ": MimeType")
    check(read("Desktop Entry", "X-KDE-MaxNumberOfUrls") == "1", path + ": one file")
    actions = [a for a in read("Desktop Entry", "Actions").split(";") if a]
    check(len(actions) == 4, path + ": Actions " + str(actions))
    for action, (word, name) in zip(actions, OPERATIONS.items()):
        group = "Desktop Action " + action
        check(read(group, "Name") == name, path + ": " + group + " Name")
        check(exec_words(read(group, "Exec") or "x") == ["--" + word, "%f"],
              path + ": " + group + " Exec")


def nautilus_extension(share, name):
    """Tarn's Nautilus extension, loaded as Nautilus loads it, under a module name of its own."""
    path = os.path.join(share, "nautilus-python/extensions/tarn.py")
    extension = types.ModuleType(name)
    extension.__file__ = path
    importlib.machinery.SourceFileLoader(name, path).exec_module(extension)
    return extension


def nautilus(share):
    try:
        gi.require_version("Nautilus", "4.0")
        from gi.repository import Gio, Nautilus
    except (ValueError, ImportError) as error:
        check(False, "Nautilus' interface (gir1.2-nautilus-4.0) is missing: " + str(error))
        return
    extension = nautilus_extension(share, "tarn_extension")

    class File(GObject.Object, Nautilus.FileInfo):
        def __init__(self, location, directory=False):
            super().__init__()
            self.location = Gio.File.new_for_commandline_arg(location)
            self.directory = directory

        def do_get_uri_scheme(self):
            return self.location.get_uri_scheme()

        def do_is_directory(self):
            return self.directory

        def do_get_location(self):
            return self.location

    folder = tempfile.mkdtemp()
    record = os.path.join(folder, "started")
    recorder = os.path.join(folder, "tarn")
    with open(recorder, "w") as script:
        script.write("#!/bin/sh\nprintf '[%s]' \"$@\" > '" + record + "'\n")
    os.chmod(recorder, 0o755)
    extension.TARN = recorder

    name = os.path.join(folder, "-a b 'q' \"d\" $HOME.txt")
    menu = extension.TarnMenu()
    items = menu.get_file_items([File(name)])
    check([item.get_property("label") for item in items] == list(OPERATIONS.values()),
          "Nautilus: the items of one file: " + str([i.get_property("label") for i in items]))
    check(menu.get_file_items([File(name), File(name + "2")]) == [], "Nautilus: two files")
    check(menu.get_file_items([File(folder, directory=True)]) == [], "Nautilus: a folder")
    check(menu.get_file_items([File("sftp://host/x")]) == [], "Nautilus: a remote file")
    for item in items:
        if item.get_property("label") == "Sign with Tarn":
            item.activate()
    deadline = time.monotonic() + 20
    # The shell makes the file before it writes to it.
    while not (os.path.exists(record) and os.path.getsize(record) > 0) and \
            time.monotonic() < deadline:
        time.sleep(0.1)
    started = open(record).read() if os.path.exists(record) else None
    check(started == "[--sign][" + name + "]", "Nautilus: Sign with Tarn started " + str(started))


def languages(share):
    """Each file manager reads the entries' names in the user's language."""
    for language, names in TRANSLATED.items():
        for (word, _), name in zip(OPERATIONS.items(), names):
            for path, group in (
                    ("nemo/actions/tarn-" + word + ".nemo_action", "Nemo Action"),
                    ("file-manager/actions/tarn-" + word + ".desktop", "Desktop Entry")):
                # As a file manager in that language loads it: with every language's keys.
                keys = key_file(os.path.join(share, path), GLib.KeyFileFlags.KEEP_TRANSLATIONS)
                shown = keys and keys.get_locale_string(group, "Name", language)
                check(shown == name, path + ": Name in " + language + ": " + str(shown))
        reader = next((r for r in ("/usr/bin/kreadconfig6", "/usr/bin/kreadconfig5")
                       if os.path.exists(r)), None)
        if reader is not None:
            env = dict(os.environ, LC_ALL=LOCALES[language], LANGUAGE=language)
            shown = subprocess.run(
                [reader, "--file", os.path.join(share, "kio/servicemenus/tarn.desktop"),
                 "--group", "Desktop Action Encrypt", "--key", "Name"],
                capture_output=True, text=True, env=env, timeout=30).stdout.rstrip("\n")
            check(shown == names[0], "Dolphin in " + language + ": " + shown)
        # Nautilus' extension, loaded as Nautilus loads it in that locale.
        import locale
        try:
            locale.setlocale(locale.LC_ALL, LOCALES[language])
        except locale.Error:
            check(False, LOCALES[language] + " is missing; scripts/ensure-locales makes it")
            continue
        try:
            extension = nautilus_extension(share, "tarn_" + language)
        except ImportError as error:
            check(False, "Nautilus' interface is missing: " + str(error))
            continue
        finally:
            locale.setlocale(locale.LC_ALL, "C.UTF-8")
        shown = [label for _, label, _ in extension.OPERATIONS]
        check(shown == names, "Nautilus in " + language + ": " + str(shown))


def main():
    share = os.path.abspath(sys.argv[1])
    nemo(share)
    caja(share)
    dolphin(share)
    nautilus(share)
    languages(share)
    if failures:
        sys.exit(1)
    print("Nemo, caja-actions, Dolphin and Nautilus read Tarn's four entries, in German and "
          "Japanese too")


if __name__ == "__main__":
    main()
