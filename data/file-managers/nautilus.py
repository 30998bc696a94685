# SPDX-License-Identifier: GPL-3.0-or-later
"""Tarn's Encrypt, Decrypt, Sign and Wipe in the menu of one file, started as the desktop
entry's actions start them."""

import locale
import os

from gi.repository import GLib, GObject, Nautilus

TARN = "@TARN_START@"
# The labels in the user's language, from Tarn's catalogue in share/locale beside this file's
# share/nautilus-python, through the C library as every other text of Nautilus.
locale.bindtextdomain(
    "tarn", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "locale"))


def _(text):
    return locale.dgettext("tarn", text)


OPERATIONS = (
    ("encrypt", _("Encrypt with Tarn"), _("Encrypt a File, with this file chosen")),
    ("decrypt", _("Decrypt with Tarn"), _("Decrypt a File, with this file chosen")),
    ("sign", _("Sign with Tarn"), _("Sign a File, with this file chosen")),
    ("wipe", _("Wipe Out with Tarn"), _("Wipe Out a File, with this file chosen")),
)


class TarnMenu(GObject.GObject, Nautilus.MenuProvider):
    # Older Nautilus passes the window before the files.
    def get_file_items(self, *arguments):
        files = arguments[-1]
        if len(files) != 1 or files[0].get_uri_scheme() != "file" or files[0].is_directory():
            return []
        path = files[0].get_location().get_path()
        items = []
        for word, label, tip in OPERATIONS:
            item = Nautilus.MenuItem(name="Tarn::" + word, label=label, tip=tip, icon="tarn")
            item.connect("activate", self.start, word, path)
            items.append(item)
        return items

    @staticmethod
    def start(_item, word, path):
        # An argument vector, never a shell; GLib reaps the starter, which ends once a Tarn
        # that runs already has the request.
        GLib.spawn_async([TARN, "--" + word, path])
