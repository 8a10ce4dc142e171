# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The game in a private tmux server: start it, type into it, read its cells.

Shared by the terminal's end-to-end runner, its restore test and the tools
that measure it. Every tmux command goes to a server of our own (tmux -S
SOCKET), which is killed at the end.
"""

import os
import re
import shlex
import subprocess
import tempfile
import time
from pathlib import Path

COLUMNS, ROWS = 80, 25
EGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]

# Script key names as tmux send-keys names; letters and digits go as themselves.
TMUX_KEYS = {
    "Enter": "Enter", "Esc": "Escape", "Space": "Space", "Backspace": "BSpace", "Tab": "Tab",
    "Up": "Up", "Down": "Down", "Left": "Left", "Right": "Right", "Home": "Home", "End": "End",
    "PageUp": "PPage", "PageDown": "NPage", "Insert": "IC", "Delete": "DC",
    "Minus": "-", "Equals": "=", "LeftBracket": "[", "RightBracket": "]", "Semicolon": ";",
    "Apostrophe": "'", "Grave": "`", "Backslash": "\\", "Comma": ",", "Period": ".", "Slash": "/",
    **{f"F{n}": f"F{n}" for n in range(1, 13)},
    **{c: c for c in "abcdefghijklmnopqrstuvwxyz0123456789"},
}
SHIFTED = dict(zip("abcdefghijklmnopqrstuvwxyz1234567890-=[];',./`\\",
                   "ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%^&*()_+{}:\"<>?~|"))
# What a terminal cannot send: it reports characters and a few keys, not
# the keys themselves, so these never reach a program in a terminal.
UNSENDABLE = {"Pause": "a terminal has no Pause key", "Break": "a terminal has no Break key",
              "PrintScreen": "a terminal does not report Print Screen",
              "CapsLock": "a terminal does not report lock keys", "NumLock": "a terminal does not report lock keys",
              "ScrollLock": "a terminal does not report lock keys",
              "Shift": "a terminal does not report modifiers alone", "RightShift": "a terminal does not report modifiers alone",
              "Ctrl": "a terminal does not report modifiers alone", "RightCtrl": "a terminal does not report modifiers alone",
              "Alt": "a terminal does not report modifiers alone", "RightAlt": "a terminal does not report modifiers alone"}


class Unsendable(Exception):
    pass


def tmux_key(name):
    """'Shift+a' -> ['A'], 'Ctrl+c' -> ['C-c']; raises Unsendable with the reason."""
    *mods, key = name.split("+")
    if key in UNSENDABLE:
        raise Unsendable(f"{name}: {UNSENDABLE[key]}")
    if key.startswith("Keypad"):
        raise Unsendable(f"{name}: a terminal sends the keypad's keys as the main keys' characters")
    if key not in TMUX_KEYS:
        raise Unsendable(f"{name}: no terminal key for it")
    sent = TMUX_KEYS[key]
    if "Shift" in mods:
        if key in SHIFTED:
            sent = SHIFTED[key]
        elif len(sent) > 1:
            sent = "S-" + sent
        mods = [m for m in mods if m != "Shift"]
    for m in mods:
        sent = {"Ctrl": "C-", "Alt": "M-"}[m] + sent
    return sent


def ansi_to_ega(n):
    """ANSI orders red, green and blue the other way round from the EGA."""
    return (n & 8) | ((n & 1) << 2) | (n & 2) | ((n & 4) >> 2)


def nearest_ega(rgb):
    def distance(c):
        return sum((((rgb >> s) & 255) - ((c >> s) & 255)) ** 2 for s in (16, 8, 0))
    return min(range(16), key=lambda i: distance(EGA[i]))


SGR = re.compile(r"\x1b\[([0-9;:]*)m")
OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z@]|\].*?(\x07|\x1b\\)|[()][0-9A-Za-z]|[=>78])")


def parse_capture(text, columns=COLUMNS):
    """capture-pane -p -e output -> rows of cells (character, fg, bg); colours
    as EGA indices, None for the terminal's default."""
    rows = []
    fg = bg = None
    for line in text.split("\n"):
        cells, i = [], 0
        while i < len(line):
            m = SGR.match(line, i)
            if m:
                params = [int(p) if p else 0 for p in re.split("[;:]", m.group(1))] if m.group(1) else [0]
                j = 0
                while j < len(params):
                    p = params[j]
                    if p == 0:
                        fg = bg = None
                    elif 30 <= p <= 37:
                        fg = ansi_to_ega(p - 30)
                    elif 90 <= p <= 97:
                        fg = ansi_to_ega(p - 90 + 8)
                    elif 40 <= p <= 47:
                        bg = ansi_to_ega(p - 40)
                    elif 100 <= p <= 107:
                        bg = ansi_to_ega(p - 100 + 8)
                    elif p == 39:
                        fg = None
                    elif p == 49:
                        bg = None
                    elif p in (38, 48) and j + 1 < len(params):
                        if params[j + 1] == 5 and j + 2 < len(params):
                            n = params[j + 2]
                            value = ansi_to_ega(n) if n < 16 else None
                            j += 2
                        elif params[j + 1] == 2 and j + 4 < len(params):
                            value = nearest_ega((params[j + 2] << 16) | (params[j + 3] << 8) | params[j + 4])
                            j += 4
                        else:
                            value = None
                        if p == 38:
                            fg = value
                        else:
                            bg = value
                    j += 1
                i = m.end()
                continue
            m = OTHER_ESCAPE.match(line, i)
            if m:
                i = m.end()
                continue
            cells.append((line[i], fg, bg))
            i += 1
        cells += [(" ", None, None)] * (columns - len(cells))
        rows.append(cells)
    return rows


class Session:
    """One program in a pane of its own tmux server, size COLUMNS x ROWS.

    The program runs under a small shell that records `stty -g` before and
    after it, and its exit status."""

    def __init__(self, command, columns=COLUMNS, rows=ROWS, env=None):
        self.dir = Path(tempfile.mkdtemp(prefix="zuh-term-"))
        self.socket = str(self.dir / "tmux.sock")
        quoted = " ".join(shlex.quote(c) for c in command)
        d = shlex.quote(str(self.dir))
        wrapper = (f"stty -g > {d}/before; {quoted}; echo $? > {d}/status.tmp; stty -g > {d}/after; "
                   f"mv {d}/status.tmp {d}/status; exec sleep 600")
        environment = dict(os.environ if env is None else env)
        environment.pop("TMUX", None)
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", str(columns), "-y", str(rows),
                  "sh", "-c", wrapper, env=environment)
        self.tmux("set-option", "-g", "status", "off")
        self.shell_pid = int(self.tmux("display-message", "-p", "#{pane_pid}").strip())

    def tmux(self, *args, env=None, check=True):
        result = subprocess.run(["tmux", "-S", self.socket, *args], capture_output=True, text=True, env=env)
        if check and result.returncode:
            raise RuntimeError(f"tmux {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def program_pid(self, timeout=10.0):
        """The program's process: the wrapper shell's child (not the final sleep)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                children = Path(f"/proc/{self.shell_pid}/task/{self.shell_pid}/children").read_text().split()
            except OSError:
                children = []
            for child in children:
                try:
                    if Path(f"/proc/{child}/comm").read_text().strip() != "sleep":
                        return int(child)
                except OSError:
                    pass
            time.sleep(0.02)
        return None

    def wait_ready(self, timeout=15.0):
        """Waits until the program has taken the terminal (its alternate
        screen is on): keys typed before that meet a terminal still in line
        mode, which turns Enter into a line feed."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.flag("alternate_on") == "1":
                return True
            time.sleep(0.02)
        return False

    def send(self, *keys, literal=False):
        self.tmux("send-keys", *(["-l"] if literal else []), *keys)

    def capture(self):
        return parse_capture(self.tmux("capture-pane", "-p", "-e", "-N"))

    def plain(self):
        return self.tmux("capture-pane", "-p")

    def flag(self, name):
        return self.tmux("display-message", "-p", "#{" + name + "}").strip()

    def signal(self, number):
        pid = self.program_pid()
        if pid:
            os.kill(pid, number)

    def status(self, timeout=15.0):
        """The exit status once the program has ended, or None after `timeout`."""
        deadline = time.monotonic() + timeout
        path = self.dir / "status"
        while time.monotonic() < deadline:
            if path.exists():
                return int(path.read_text())
            time.sleep(0.02)
        return None

    def stty(self):
        """(before, after) as `stty -g` printed them."""
        return ((self.dir / "before").read_text().strip(), (self.dir / "after").read_text().strip())

    def close(self):
        self.tmux("kill-server", check=False)
        for f in self.dir.iterdir():
            f.unlink()
        self.dir.rmdir()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


__all__ = ["Session", "Unsendable", "tmux_key", "parse_capture", "COLUMNS", "ROWS", "EGA"]
