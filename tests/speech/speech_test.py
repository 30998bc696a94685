#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a blind user hears from Tarn with Orca running: each test makes a journey by keyboard on
a desktop of its own (journeys.Desk) and checks the utterances Orca logged. Run one with

    TARN_BUILD_BIN=build-asan/bin python3 tests/speech/speech_test.py ConsoleIsReadToTheEnd

or through CTest (label speech): ctest --preset asan -L speech -R CLASS.TEST. On failure a test
prints the whole journey, step by step, with what was heard."""

import contextlib
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import journeys  # noqa: E402
from journeys import Desk  # noqa: E402

CONSOLE_END = "Click on the 'X' button or press ALT+F4 to close this window."


def key_echo(text):
    """Whether an utterance is Orca echoing one key press ("q ", "left alt ", "dot ")."""
    return re.fullmatch(r"(\S|[a-z]+( [a-z]+)?) ", text) is not None


def words_heard(heard):
    return [text for text in heard if not key_echo(text)]


def find_in_order(heard, expected):
    """The first of `expected` that is not heard after the ones before it, or None."""
    at, offset = 0, 0
    for fragment in expected:
        while at < len(heard) and heard[at].find(fragment, offset) < 0:
            at, offset = at + 1, 0
        if at == len(heard):
            return fragment
        offset = heard[at].find(fragment, offset) + len(fragment)
    return None


def mount_point_of(path):
    """The mount point a folder is on, as the Drives list shows it: the longest one above it."""
    best = "/"
    with open("/proc/self/mounts") as mounts:
        for line in mounts:
            point = line.split()[1].encode().decode("unicode_escape")
            if (path == point or path.startswith(point.rstrip("/") + "/")) and \
                    len(point) > len(best):
                best = point
    return best


class SpeechTest(unittest.TestCase):
    @contextlib.contextmanager
    def desk(self, **options):
        """A desk for one journey; what was heard is printed when it closes."""
        with Desk(**options) as desk:
            try:
                yield desk
            finally:
                print("\n-- %s\n%s" % (self.id(), desk.transcript()), flush=True)


class ConsoleIsReadToTheEnd(SpeechTest):
    """After a dialog starts a console, the console keeps the screen reader: what PGP says
    later, after an answer or a pass phrase, is heard too."""

    def test_what_pgp_says_after_the_answer_is_heard(self):
        with self.desk() as desk:
            journeys.encrypt_letter_to_bob(desk)
            self.assertTrue(any("Overwrite (y/N)?" in text for text in desk.heard_in("ok",
                                                                                    "question")))
            later = desk.heard_in("answer y", "console end")
            self.assertTrue(any("Transport armor file: " in text for text in later), later)
            self.assertTrue(any(CONSOLE_END in text for text in later), later)

    def test_a_question_after_the_pass_phrase_is_heard(self):
        with self.desk() as desk:
            with open(desk.path("secret.txt"), "w") as old:
                old.write("an older plan\n")
            journeys.decrypt_secret(desk)
            after = desk.heard_in("enter", "console end")
            self.assertTrue(any("Overwrite (y/N)?" in text for text in after), after)


class PassPhraseIsNeverSpoken(SpeechTest):
    def test_no_letter_of_the_pass_phrase_is_heard(self):
        with self.desk() as desk:
            journeys.decrypt_secret(desk)
            typed = desk.heard_in("pass phrase")
            spoken = [text for text in typed if text.strip() and text.strip() in journeys.PASS_PHRASE]
            self.assertEqual(spoken, [])
            # The question itself was heard, so the silence is not a console nobody listened to.
            self.assertTrue(any("assphrase" in text for text in desk.heard_in("ok")))

    def test_no_window_is_named_for_a_process_number(self):
        with self.desk(pinentry="/usr/bin/pinentry-gnome3") as desk:
            journeys.decrypt_secret(desk)
            heard = [text for _, said in desk.steps for text in said]
            self.assertEqual([text for text in heard if re.search(r"\[\d+\]@", text)], [])
            self.assertTrue(any("Plaintext filename: " in text for text in heard), heard)


class EveryFocusIsHeard(SpeechTest):
    def test_the_first_tab_into_a_text_box_names_it(self):
        with self.desk() as desk:
            journeys.open_encrypt(desk)
            for _ in range(8):
                desk.step("tab", "Tab", quiet=1.0)
            self.assertTrue(any("User(s) ID" in text for text in desk.steps[-1][1]),
                            desk.steps[-1][1])

    def test_the_completion_list_is_heard_and_then_gone(self):
        with self.desk() as desk:
            # "example" is in both users' addresses: the list offers two rows.
            rows = {}
            for line in desk.gpg("--with-colons", "--list-keys").splitlines():
                fields = line.split(":")
                if fields[0] == "pub":
                    key_id = fields[4][-8:]
                elif fields[0] == "uid":
                    rows[fields[9]] = key_id
            journeys.open_encrypt(desk)
            desk.step("tab to user", *(["Tab"] * 8), quiet=1.0)
            opened = words_heard(desk.step("type example", typed="example"))
            walked = [words_heard(desk.step("down %d" % n, "Down")) for n in (1, 2)]
            chosen = words_heard(desk.step("choose", "Return"))
            where = desk.step("where am i", "KP_Enter")

            def row_heard(heard):
                """The user ID of the row heard whole (name, address, key ID), or None."""
                for user_id, key_id in rows.items():
                    name, address = re.fullmatch(r"(.*) (<.*>)", user_id).groups()
                    if any(name in text and address in text and key_id in text
                           for text in heard):
                        return user_id
                return None

            def rows_said(heard):
                """An entry for each utterance that says any of a row (its name, address or key
                ID): the row's user ID when it says the whole row, else None."""
                said = []
                for text in heard:
                    for user_id, key_id in rows.items():
                        parts = (*re.fullmatch(r"(.*) (<.*>)", user_id).groups(), key_id)
                        if any(part in text for part in parts):
                            said.append(user_id if all(part in text for part in parts) else None)
                return said

            with self.subTest("the list opens with a word"):
                self.assertIsNotNone(row_heard(opened), opened)
            with self.subTest("each row is read as the user moves to it"):
                self.assertEqual(sorted(map(row_heard, walked)), sorted(rows), walked)
            with self.subTest("each step says its row once, whole"):
                for step, heard in (("opened", opened), ("down 1", walked[0]),
                                    ("down 2", walked[1])):
                    said = rows_said(heard)
                    self.assertEqual(len(said), 1, (step, heard))
                    self.assertIsNotNone(said[0], (step, heard))
            with self.subTest("the chosen row's word is heard in the box"):
                address = re.search(r"<.*>", row_heard(walked[1]) or "").group(0)
                self.assertTrue(any(address in text and "key ID" not in text for text in chosen),
                                chosen)
            with self.subTest("where am I names the box, not the list"):
                self.assertTrue(any("User(s) ID" in text for text in where), where)
                self.assertFalse(any("list item" in text for text in where), where)

    def test_a_text_box_is_read_to_its_last_character(self):
        # Each case: the journey, then the text the box holds at its end.
        def chosen_file(desk):
            journeys.chooser_lists(desk)
            return desk.path("letter.txt.asc")

        def pgp_path(desk):
            journeys.settings_tick(desk)
            with open(os.path.join(desk.home, ".local/share/tarn/SRUN.BAT")) as script:
                return re.search(r"(/\S*tarn-pgp)\b", script.read()).group(1)

        def user_box(desk):
            journeys.file_error(desk)
            return "Bob"

        for case in (chosen_file, pgp_path, user_box):
            with self.subTest(case.__name__):
                with self.desk() as desk:
                    whole = case(desk)
                    heard = [text for _, said in desk.steps for text in said]
                    cut = [text for text in heard
                           if re.search(re.escape(whole[:-1]) + r"(?![" + re.escape(whole[-1]) + "])",
                                        text)]
                    self.assertEqual(cut, [])
                    self.assertTrue(any(whole in text for text in heard), heard)


class UserCanTellWhereTheyAre(SpeechTest):
    def test_each_list_names_what_it_shows(self):
        with self.desk() as desk:
            journeys.chooser_lists(desk)
            folder = os.path.basename(desk.home)
            drive = mount_point_of(desk.home)
            shown = re.compile(r"(^|\s)" + re.escape(drive) + r"([\s.,]|$)")
            for step, says in (("files", folder), ("folders", folder)):
                with self.subTest(step):
                    self.assertTrue(any(re.search(r"\b%s\b" % re.escape(says), text)
                                        for text in words_heard(desk.heard_in(step))),
                                    desk.heard_in(step))
            with self.subTest("drives"):
                self.assertTrue(any(shown.search(text) for text in words_heard(desk.heard_in(
                    "drives"))), desk.heard_in("drives"))

    def test_a_menu_is_announced_by_its_title(self):
        with self.desk() as desk:
            desk.step("F10", "F10")
            desk.step("right", "Right")
            desk.step("escape", "Escape", "Escape")
            desk.step("alt p", "alt+p")
            for step, title, entry in (("F10", "File", "Open Notepad"),
                                       ("right", "PGP Operations", "Encrypt a File"),
                                       ("alt p", "PGP Operations", "Encrypt a File")):
                with self.subTest(step):
                    said = words_heard(desk.heard_in(step))
                    self.assertTrue(any(re.search(r"\b%s\b" % re.escape(title), text)
                                        for text in said), said)
                    # The entry the drop-down opened on is where the focus is, not the window.
                    self.assertTrue(any(entry in text for text in said), said)
                    self.assertFalse(any("Tarn v1.2" in text for text in said), said)

    def test_a_message_is_read_with_its_icon(self):
        for journey, icon, text in ((journeys.message_box, "Error", "Please type in the name"),
                                    (journeys.file_error, "Warning", "File Error")):
            with self.subTest(text):
                with self.desk() as desk:
                    journey(desk)
                    heard = desk.heard_in("ok")
                    self.assertTrue(any(re.search(r"\b%s\b\W*%s" % (icon, re.escape(text)), said)
                                        for said in heard), heard)

    def test_nothing_is_announced_twice(self):
        def repeated(heard):
            said = words_heard(heard)
            return [text for at, text in enumerate(said) if text in said[:at]]

        def announced_with_state(heard):
            # "not checked" followed by "checked" for one tick
            return [text for text in words_heard(heard) if text.strip(". ") == "checked"]

        for journey, step, check in ((journeys.view_keys, "view keys", repeated),
                                     (journeys.about, "about", repeated),
                                     (journeys.message_box, "close message", repeated),
                                     (journeys.settings_tick, "alt letter", announced_with_state),
                                     (journeys.encrypt_letter_to_bob, "tick ascii",
                                      announced_with_state)):
            with self.subTest(journey.__name__ + ": " + step):
                with self.desk() as desk:
                    journey(desk)
                    heard = desk.heard_in(step)
                    if journey is journeys.about:
                        # The dialog's name with its text, then the text again as a label.
                        texts = [text for text in words_heard(heard) if "Tarn 1.2 for Windows 95"
                                 in text]
                        self.assertEqual(len(texts), 1, heard)
                    else:
                        self.assertEqual(check(heard), [], heard)


class JourneyHasNoDeadEnd(SpeechTest):
    def test_the_encrypt_journey_is_heard_in_order(self):
        with self.desk() as desk:
            journeys.encrypt_letter_to_bob(desk)
            heard = words_heard([text for _, said in desk.steps for text in said])
            missing = find_in_order(heard, [
                "Encrypt a File", "File Name", "User(s) ID", journeys.BOB_WORD,
                "ASCII Output check box checked",
                "Tarn: Encrypt letter.txt for " + journeys.BOB_WORD, "Overwrite (y/N)?",
                "Transport armor file: ",
                CONSOLE_END, "Tarn v1.2"])
            self.assertIsNone(missing, heard)
            self.assertTrue(os.path.exists(desk.path("letter.txt.asc")))

    def test_the_decrypt_journey_is_heard_in_order(self):
        with self.desk() as desk:
            journeys.decrypt_secret(desk)
            heard = words_heard([text for _, said in desk.steps for text in said])
            missing = find_in_order(heard, [
                "Decrypt a File", "File Name", "Tarn: Decrypt secret.txt.pgp", "assphrase",
                "Plaintext filename: ", CONSOLE_END, "Tarn v1.2"])
            self.assertIsNone(missing, heard)
            with open(desk.path("secret.txt")) as plain:
                self.assertEqual(plain.read(), "the plan\n")


if __name__ == "__main__":
    unittest.main()
