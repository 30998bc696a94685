# SPDX-License-Identifier: GPL-3.0-or-later
"""The journeys a blind user makes through Tarn, by keyboard only, over a SpeechSession: each
step presses keys or types, then takes what Orca said until it was quiet. A journey gives its
steps as (name, what was heard) in order; run this file to print them:

    tests/speech/journeys.py [JOURNEY...]     # every journey without names

Each journey starts on a fresh desktop (Desk) whose HOME holds Bob's key (no pass phrase),
Alice's key (pass phrase PASS_PHRASE), letter.txt with a letter.txt.asc already beside it, and
secret.txt.pgp, encrypted to Alice."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from speech_session import SessionError, SpeechSession  # noqa: E402

BOB = "Bob <bob@example.org>"
# What choosing Bob's row in a user-ID box puts there.
BOB_WORD = "<bob@example.org>"
ALICE = "Alice <alice@example.org>"
PASS_PHRASE = "qwzx"
MAIN = "^Tarn v1\\.2$"


class Desk:
    """A SpeechSession with the user's files and keys, and Tarn started in it."""

    def __init__(self, pinentry="/usr/bin/pinentry-curses", tarn=True, keep=False, say=None):
        self.pinentry = pinentry
        self.tarn = tarn
        self.session = SpeechSession(keep=keep, say=say)
        self.steps = []

    def __enter__(self):
        self.session.start()
        try:
            self._prepare()
            if self.tarn:
                self.session.start_tarn()
            self.step("start")
        except BaseException:
            self.session.close()
            raise
        return self

    def __exit__(self, *exc):
        self.session.close()

    @property
    def home(self):
        return self.session.home

    def path(self, name):
        return os.path.join(self.home, name)

    def gpg(self, *words, stdin=None):
        run = subprocess.run(["gpg", "--batch", *words], env=self.session.env, input=stdin,
                             capture_output=True, text=True, timeout=60)
        if run.returncode != 0:
            raise SessionError("gpg %s: %s" % (" ".join(words), run.stderr))
        return run.stdout

    def _prepare(self):
        gnupg = self.session.env["GNUPGHOME"]
        with open(os.path.join(gnupg, "gpg-agent.conf"), "w") as conf:
            conf.write("pinentry-program %s\n" % self.pinentry)
        self.gpg("--passphrase", "", "--quick-gen-key", BOB, "default", "default", "never")
        self.gpg("--pinentry-mode", "loopback", "--passphrase", PASS_PHRASE, "--quick-gen-key",
                 ALICE, "default", "default", "never")
        with open(self.path("letter.txt"), "w") as letter:
            letter.write("Dear Bob,\nthe key is under the mat.\n")
        with open(self.path("letter.txt.asc"), "w") as old:
            old.write("an older letter\n")
        self.gpg("--trust-model", "always", "--output", self.path("secret.txt.pgp"),
                 "--recipient", ALICE, "--encrypt", stdin="the plan\n")
        # The pass phrase was cached as the key was made: the console must ask for it.
        subprocess.run(["gpgconf", "--kill", "gpg-agent"], env=self.session.env, timeout=20,
                       check=False)

    def step(self, name, *keys, typed=None, quiet=1.5, limit=20):
        """Types `typed`, presses `keys`, and records what was heard until Orca was quiet."""
        if typed is not None:
            self.session.type(typed)
        if keys:
            self.session.keys(*keys)
        heard = self.session.settle(quiet=quiet, limit=limit)
        self.steps.append((name, heard))
        return heard

    def listen_until(self, name, text, limit=30):
        """Records what was heard until an utterance holds `text` (and Orca is quiet after it);
        False when it never came."""
        if self.steps and any(text in heard for heard in self.steps[-1][1]):
            self.steps.append((name, self.session.settle(quiet=1.0, limit=10)))
            return True
        try:
            self.session.wait_for(text, limit)
            found = True
        except SessionError:
            found = False
        self.steps.append((name, self.session.settle(quiet=1.0, limit=10)))
        return found

    def await_console_end(self, limit=60):
        """Waits until the console's host waits for its window to be closed."""
        end = "Click on the 'X' button or press ALT+F4 to close this window."
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            shown = self.console_text()
            if end in shown:
                return True
            time.sleep(0.2)
        self.steps.append(("console shows", [shown]))
        return False

    def console_text(self):
        """What the console window shows, read from the terminal over the accessibility bus
        (a user with sight would see it)."""
        script = ("import pyatspi\n"
                  "d = pyatspi.Registry.getDesktop(0)\n"
                  "def walk(n, depth=0):\n"
                  "    if depth > 12: return\n"
                  "    for i in range(n.childCount):\n"
                  "        c = n.getChildAtIndex(i)\n"
                  "        if c is None: continue\n"
                  "        if c.getRoleName() == 'terminal':\n"
                  "            t = c.queryText(); print(t.getText(0, t.characterCount))\n"
                  "        else: walk(c, depth + 1)\n"
                  "for i in range(d.childCount):\n"
                  "    a = d.getChildAtIndex(i)\n"
                  "    if a is not None and 'terminal' in (a.name or ''): walk(a)\n")
        run = subprocess.run(["/usr/bin/python3", "-c", script], env=self.session.env,
                             capture_output=True, text=True, timeout=30)
        return run.stdout

    def heard_in(self, *names):
        """Every utterance of the steps named, in order."""
        return [text for name, heard in self.steps if name in names for text in heard]

    def transcript(self):
        return "\n".join("%-22s %s" % (name, heard) for name, heard in self.steps)


def open_encrypt(desk):
    desk.step("menu", "alt+p")
    desk.step("encrypt", "e")
    desk.session.await_window("^Encrypt a File $")


def encrypt_letter_to_bob(desk):
    """The whole encrypt journey: the name typed, Tab on to the user box, Bob picked from the
    list, ASCII ticked, OK, PGP's overwrite question answered in the console, the console closed."""
    open_encrypt(desk)
    desk.step("type name", typed=desk.path("letter.txt"))
    for number in range(8):
        desk.step("tab %d" % (number + 1), "Tab", quiet=1.0)
    desk.step("type bo", typed="Bo")
    desk.step("down", "Down")
    desk.step("choose", "Return")
    desk.step("where am i", "KP_Enter")
    desk.step("tick ascii", "alt+a")
    desk.step("ok", "alt+o", quiet=2.5, limit=30)
    desk.listen_until("question", "Overwrite (y/N)?")
    desk.step("answer y", "y", "Return", quiet=2.5, limit=30)
    desk.await_console_end()
    desk.step("console end", quiet=2.0)
    desk.step("close console", "alt+F4", quiet=2.0)


def decrypt_secret(desk):
    """The decrypt journey: the menu, the file name typed, OK, the pass phrase typed in the
    console, the result, the console closed."""
    desk.step("menu", "alt+p")
    desk.step("decrypt", "d")
    desk.session.await_window("^Decrypt a File$")
    desk.step("type name", typed=desk.path("secret.txt.pgp"))
    desk.step("ok", "alt+o", quiet=3, limit=40)
    desk.step("pass phrase", typed=PASS_PHRASE, quiet=2)
    desk.step("enter", "Return", quiet=3, limit=40)
    desk.await_console_end()
    desk.step("console end", quiet=2.0)
    desk.step("close console", "alt+F4", quiet=2.0)


def chooser_lists(desk):
    """Tab through the encrypt dialog's file name box, file, folder and drive lists, then back
    to the name box once a file is chosen in the list."""
    open_encrypt(desk)
    desk.step("files", "Tab")
    desk.step("folders", "Tab")
    desk.step("drives", "Tab")
    desk.step("back to files", "shift+Tab", "shift+Tab")
    desk.step("file down", "Down")
    desk.step("back to name", "shift+Tab")


def menus(desk):
    """F10 opens the File menu, Right walks to the next menus, Escape twice leaves."""
    desk.step("F10", "F10")
    desk.step("right", "Right")
    desk.step("right again", "Right")
    desk.step("escape", "Escape")
    desk.step("escape again", "Escape")


def message_box(desk):
    """OK in the encrypt dialog with the user box empty: the "Missing Information" message,
    then Enter back to the dialog."""
    open_encrypt(desk)
    desk.step("type name", typed=desk.path("letter.txt"))
    desk.step("ok", "alt+o", quiet=2)
    desk.step("close message", "Return", quiet=2)


def file_error(desk):
    """OK with a name in a folder that is not there: Tarn's "File Error" message box."""
    open_encrypt(desk)
    desk.step("type name", typed="drafts/letter.txt")
    desk.step("tab to user", *(["Tab"] * 8), quiet=1.0)
    desk.step("type bob", typed="Bob")
    desk.step("ok", "alt+o", quiet=2)
    desk.step("close message", "Return", quiet=2)


def view_keys(desk):
    """Key Management, then View Keys."""
    desk.step("key management", "alt+k", quiet=2)
    desk.session.await_window("^Key Management$")
    desk.step("view keys", "alt+v", quiet=2)


def about(desk):
    desk.step("help", "alt+h")
    desk.step("about", "a", quiet=2)


def settings_tick(desk):
    """Settings, then Alt+S ticks "Save to Original File Name"."""
    desk.step("settings", "alt+s", quiet=2)
    desk.session.await_window("^Settings$")
    desk.step("alt letter", "alt+v")


JOURNEYS = {
    "encrypt": encrypt_letter_to_bob,
    "decrypt": decrypt_secret,
    "lists": chooser_lists,
    "menus": menus,
    "message": message_box,
    "file-error": file_error,
    "view-keys": view_keys,
    "about": about,
    "settings": settings_tick,
}


def main(names):
    for name in names or JOURNEYS:
        began = time.monotonic()
        with Desk() as desk:
            try:
                JOURNEYS[name](desk)
            finally:
                print("== %s (%.1f s)" % (name, time.monotonic() - began))
                print(desk.transcript(), flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
