# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop of its own with a screen reader listening: an X server, a window manager, a session
bus with the accessibility bus, speech-dispatcher on ALSA's null device and Orca, whose speech is
read back from its debug log. Everything runs in a private folder (HOME, the runtime folder, the
settings of every program) and is ended when the session closes, on SIGTERM too.

    with SpeechSession() as session:
        session.start_tarn()
        session.keys("alt+p", "e")
        print(session.heard())          # what Orca said since the last call

Every wait is bounded; a wait that runs out raises SessionError."""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ORCA_LOG_SETUP = os.path.join(HERE, "orca-customizations.py")

# What Orca logs for every utterance it hands to speech-dispatcher: the text between quotes,
# then the voice (a dictionary, or None for key echo without one).
UTTERANCE = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)'"
                       r"(?: voice=\w+)?\s*(?:\[?\{.*\}\]?|None)?\s*$", re.S)
TIMESTAMPED = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ")


class SessionError(Exception):
    pass


def _subreaper():
    """Orphans of what the session starts (daemons that fork away) become ours, so none is left
    behind when it closes."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    except (OSError, AttributeError):
        pass


def _children_of(pid):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append(int(entry))
    return found


def _descendants_of(pid):
    found = []
    todo = [pid]
    while todo:
        for child in _children_of(todo.pop()):
            found.append(child)
            todo.append(child)
    return found


def _until(what, predicate, limit):
    deadline = time.monotonic() + limit
    while True:
        found = predicate()
        if found:
            return found
        if time.monotonic() >= deadline:
            raise SessionError("%s: nothing after %.0f s" % (what, limit))
        time.sleep(0.05)


class SpeechSession:
    def __init__(self, root=None, screen="1280x1024x24", tarn_build=None, keep=False,
                 say=None):
        self.own_root = root is None
        self.root = root or tempfile.mkdtemp(prefix="tarn-speech-")
        self.screen = screen
        self.keep = keep
        self.say = say or (lambda text: None)
        # Absolute: Tarn starts in the session's home.
        self.tarn_build = os.path.abspath(tarn_build or os.environ.get("TARN_BUILD_BIN") or
                                          os.path.join(HERE, "..", "..", "build-asan", "bin"))
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "runtime")
        self.logs = os.path.join(self.root, "logs")
        self.orca_log = os.path.join(self.logs, "orca.log")
        self.processes = []  # (name, Popen) in the order started
        self.display = None
        self.env = None
        self.costs = []  # (step, seconds)
        self.tarn = None
        self._read_at = 0
        self._log_text = ""
        self._log_done = 0

    # Starting and ending.

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.close()

    def start(self):
        _subreaper()
        signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
        began = time.monotonic()
        try:
            self._prepare_folders()
            self._step("X server", self._start_x)
            self._step("session bus", self._start_session_bus)
            self._step("window manager", self._start_window_manager)
            self._step("accessibility bus", self._start_accessibility_bus)
            self._step("speech-dispatcher", self._start_speech_dispatcher)
            self._step("Orca", self._start_orca)
        except BaseException:
            self.close()
            raise
        self.costs.append(("whole start", time.monotonic() - began))
        return time.monotonic() - began

    def close(self):
        if self.env is not None:
            gnupg = self.env.get("GNUPGHOME")
            if gnupg and os.path.isdir(gnupg):
                subprocess.run(["gpgconf", "--kill", "all"], env=self.env, timeout=20,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               check=False)
        # Tarn and Orca first, as a user quits them, then what is left, the X server last.
        for name, process in reversed(self.processes):
            if name == "X server":
                continue
            self._end(process)
        for pid in _descendants_of(os.getpid()):
            try:
                os.kill(pid, signal.SIGTERM)
            except OSError:
                pass
        deadline = time.monotonic() + 3
        while _descendants_of(os.getpid()) and time.monotonic() < deadline:
            self._reap()
            time.sleep(0.05)
        for pid in _descendants_of(os.getpid()):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        for name, process in self.processes:
            if name == "X server":
                self._end(process)
        deadline = time.monotonic() + 3
        while _descendants_of(os.getpid()) and time.monotonic() < deadline:
            self._reap()
            time.sleep(0.05)
        self._reap()
        self.processes = []
        if self.own_root and not self.keep:
            shutil.rmtree(self.root, ignore_errors=True)

    @staticmethod
    def _reap():
        try:
            while os.waitpid(-1, os.WNOHANG)[0] > 0:
                pass
        except ChildProcessError:
            pass

    @staticmethod
    def _end(process):
        if process.poll() is not None:
            return
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except OSError:
            process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except OSError:
                process.kill()
            process.wait(timeout=5)

    def _step(self, name, start):
        began = time.monotonic()
        start()
        self.costs.append((name, time.monotonic() - began))
        self.say("%s up in %.2f s" % (name, time.monotonic() - began))

    def _spawn(self, name, words, env=None, **options):
        log = open(os.path.join(self.logs, name.replace(" ", "-") + ".log"), "ab")
        options.setdefault("stdout", log)
        options.setdefault("stderr", log)
        process = subprocess.Popen(words, env=env or self.env, cwd=options.pop("cwd", self.home),
                                   stdin=subprocess.DEVNULL, start_new_session=True, **options)
        log.close()
        self.processes.append((name, process))
        return process

    def _prepare_folders(self):
        for folder, mode in ((self.home, 0o755), (self.runtime, 0o700), (self.logs, 0o755)):
            os.makedirs(folder, exist_ok=True)
            os.chmod(folder, mode)
        # Without a sound card speech-dispatcher's synthesis never finishes an utterance and
        # Orca waits on it; the null device swallows the sound at once.
        with open(os.path.join(self.home, ".asoundrc"), "w") as asound:
            asound.write("pcm.!default { type null }\nctl.!default { type null }\n")
        self.env = {
            "HOME": self.home,
            "USER": os.environ.get("USER", "root"),
            "LOGNAME": os.environ.get("LOGNAME", os.environ.get("USER", "root")),
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            # gnome-terminal's server will not start in a locale that is not UTF-8.
            "LANG": "C.UTF-8",
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_SESSION_TYPE": "x11",
            "GNUPGHOME": os.path.join(self.home, ".gnupg"),
            "GSETTINGS_BACKEND": "memory",
            "NO_AT_BRIDGE": "0",
            "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "detect_leaks=0"),
        }
        os.makedirs(self.env["GNUPGHOME"], mode=0o700, exist_ok=True)

    def _start_x(self):
        read, write = os.pipe()
        self._spawn("X server", ["Xvfb", "-displayfd", str(write), "-screen", "0", self.screen,
                                 "-nolisten", "tcp", "-noreset"], pass_fds=(write,))
        os.close(write)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read], [], [], left)[0]:
                raise SessionError("the X server gave no display number in 20 s")
            chunk = os.read(read, 16)
            if not chunk:
                raise SessionError("the X server ended at once; see " + self.logs)
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display

    def _start_session_bus(self):
        process = self._spawn("session bus", ["dbus-daemon", "--session", "--nofork",
                                              "--print-address=1"], stdout=subprocess.PIPE)
        if not select.select([process.stdout], [], [], 20)[0]:
            raise SessionError("the session bus gave no address in 20 s")
        address = process.stdout.readline().decode().strip()
        process.stdout.close()  # it prints nothing more
        if not address:
            raise SessionError("the session bus ended at once")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # What the bus starts on request (gnome-terminal's server, the accessibility bus) must
        # know the display, as a desktop session tells it.
        subprocess.run(["dbus-update-activation-environment", "DISPLAY", "XDG_RUNTIME_DIR",
                        "HOME", "LANG", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "GNUPGHOME"],
                       env=self.env, timeout=20, check=True, stdout=subprocess.DEVNULL)

    def _start_window_manager(self):
        self._spawn("window manager", ["openbox", "--sm-disable"])

        def managed():
            found = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                   capture_output=True, text=True, timeout=10)
            return "window id" in found.stdout

        _until("the window manager", managed, 20)

    def _bus(self, *words, timeout=20):
        return subprocess.run(["gdbus", "call", "--session", *words], env=self.env,
                              capture_output=True, text=True, timeout=timeout, check=True).stdout

    def _start_accessibility_bus(self):
        # Asking for its address starts the bus's launcher and the registry.
        self._bus("--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                  "org.a11y.Bus.GetAddress")
        # What the desktop says while a screen reader runs; it switches Qt's bridge on.
        for name in ("IsEnabled", "ScreenReaderEnabled"):
            self._bus("--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                      "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", name,
                      "<true>")

    def _start_speech_dispatcher(self):
        # Debian's settings with the sound through ALSA: its default, PulseAudio, has no server
        # here, and without sound out no utterance ever ends.
        config = os.path.join(self.root, "speech-dispatcher")
        shutil.copytree("/etc/speech-dispatcher", config, dirs_exist_ok=True)
        with open(os.path.join(config, "speechd.conf"), "a") as settings:
            settings.write('\nAudioOutputMethod "alsa"\n')
        self._spawn("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0",
                                          "--config-dir", config, "--log-dir", self.logs])
        socket = os.path.join(self.runtime, "speech-dispatcher", "speechd.sock")
        _until("speech-dispatcher's socket", lambda: os.path.exists(socket), 20)

    def _start_orca(self):
        prefs = os.path.join(self.home, ".local", "share", "orca")
        os.makedirs(prefs, exist_ok=True)
        # Orca writes its debug log through a buffer that fills long after the words were
        # spoken; the customizations it loads at start give it a log flushed at each line.
        shutil.copy(ORCA_LOG_SETUP, os.path.join(prefs, "orca-customizations.py"))
        env = dict(self.env, TARN_ORCA_LOG=self.orca_log)
        # Orca refuses to start beside another Orca of the same user, and --replace would kill
        # it, the user's own included: in a PID namespace of its own it sees no other. Root
        # needs no user namespace; anyone else maps themselves into one.
        words = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
        if os.geteuid() != 0:
            words[1:1] = ["--user", "--map-current-user"]
        self._spawn("orca", words + ["orca", "--user-prefs", prefs], env=env)
        self.wait_for("Screen reader on.", 60)
        self.heard()

    # Tarn.

    def start_tarn(self, words=(), folder=None, env=None):
        """Starts Tarn as scripts/run does (its starter prepares the working folder in HOME)."""
        starter = os.path.join(self.tarn_build, "tarn-start")
        if not os.access(starter, os.X_OK):
            raise SessionError("no Tarn build at " + self.tarn_build)
        began = time.monotonic()
        all_env = dict(self.env, QT_QPA_PLATFORM="xcb")
        all_env.update(env or {})
        self.tarn = self._spawn("tarn", [starter, *words], env=all_env, cwd=folder or self.home)
        window = self.await_window("^Tarn v1\\.2$", 60)
        self.costs.append(("Tarn", time.monotonic() - began))
        return window

    # The user's hands.

    def xdotool(self, *words, check=True):
        run = subprocess.run(["xdotool", *words], env=self.env, capture_output=True, text=True,
                             timeout=30)
        if check and run.returncode != 0:
            raise SessionError("xdotool %s: %s" % (" ".join(words), run.stderr.strip()))
        return run.stdout

    def keys(self, *keys, delay=120):
        self.xdotool("key", "--delay", str(delay), *keys)

    def type(self, text, delay=60):
        self.xdotool("type", "--delay", str(delay), text)

    def windows(self, pattern):
        return self.xdotool("search", "--onlyvisible", "--name", pattern, check=False).split()

    def await_window(self, pattern, limit=30):
        return _until("a window named " + pattern, lambda: self.windows(pattern), limit)[0]

    def await_no_window(self, pattern, limit=30):
        _until("no window named " + pattern, lambda: not self.windows(pattern), limit)

    def active_window_name(self):
        window = self.xdotool("getactivewindow", check=False).strip()
        return self.xdotool("getwindowname", window, check=False).strip() if window else ""

    # What was heard.

    def _read_log(self):
        try:
            with open(self.orca_log, encoding="utf-8", errors="replace") as log:
                log.seek(self._log_done)
                more = log.read()
        except FileNotFoundError:
            return
        self._log_done += len(more.encode("utf-8", errors="replace"))
        self._log_text += more

    def utterances(self):
        """Every utterance so far as (seconds since midnight, text), in order."""
        self._read_log()
        records = []
        for line in self._log_text.split("\n"):
            if TIMESTAMPED.match(line):
                records.append(line)
            elif records and line.startswith(" " * 18):
                records[-1] += "\n" + line[18:]
        spoken = []
        for record in records:
            found = UTTERANCE.match(record)
            if found:
                hours, minutes, seconds, text = found.groups()
                spoken.append((int(hours) * 3600 + int(minutes) * 60 + float(seconds), text))
        return spoken

    def heard(self):
        """What Orca said since the last call."""
        spoken = self.utterances()
        new = [text for _, text in spoken[self._read_at:]]
        self._read_at = len(spoken)
        return new

    def settle(self, quiet=1.5, limit=20):
        """Waits until Orca has said nothing new for `quiet` seconds (at most `limit`), and gives
        what it said since the last call to heard()."""
        deadline = time.monotonic() + limit
        count = len(self.utterances())
        calm_since = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = len(self.utterances())
            if now != count:
                count = now
                calm_since = time.monotonic()
            elif time.monotonic() - calm_since >= quiet:
                break
        return self.heard()

    def wait_for(self, text, limit=30):
        """Waits until an utterance since the last call to heard() holds `text`."""
        def said():
            return any(text in spoken for _, spoken in self.utterances()[self._read_at:])

        _until("Orca saying %r" % text, said, limit)

    def orca_log_text(self):
        self._read_log()
        return self._log_text
