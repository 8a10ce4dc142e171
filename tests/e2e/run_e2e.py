#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""End-to-end tests in a real window.

Plays each replay script twice: once in the replay runner, which writes the
screenshots the script asks for, and once into the real game in its SDL2
window under a private Xvfb server, typing the same keys with xdotool. At each
screenshot the window is captured until it shows the replay's picture (or a
timeout passes); at the end the game must have ended as it did in the replay,
with the same exit status and its window gone.

A window pixel is compared with the picture's pixel whose area it lies at the
centre of: the game draws the 640x350 picture into the largest centred 4:3
rectangle of its window. Cells that a script marks with
'# e2e: may-flicker ROWS [COLUMNS]' may show their lit pixels in any colour.

    run_e2e.py --game build/zuhquiz --replay build/zuhquiz-replay [SCRIPT.zqs ...]

Without scripts it plays every tests/e2e/scripts/*.zqs. Needs Xvfb, xdotool
and python3-xlib (tools/deps.sh installs them).

Closing the window while the game waits races with what SDL still sends to
it, and a race shows only now and then: --repeat N plays a script N times,
and --crowded puts the X server and the game on one CPU beside a busy
process, where the server reads the game's requests late and in either
order, as on a loaded machine. The scripts close*.zqs are played so.

--wine PREFIX plays the Windows program (build-win/zuhquiz.exe) under Wine in
that Wine prefix instead, which must exist; its wineserver is ended after
each play. --russian-layout sets the X keyboard to US and Russian before the
game starts and types the Cyrillic letters of `type` lines on the keys of the
Russian layout, as a player does.
"""

import argparse
import ctypes
import json
import operator
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

from indexed_png import NotAnIndexedPng, read_indexed_png
from picture_box import picture_box
from russian_layout import RUSSIAN

try:
    from Xlib import XK, X, display, error, protocol
    from Xlib.ext import xtest
except ImportError:
    # Debian's python3-xlib belongs to Debian's interpreter, which another
    # python3 on PATH may hide.
    system = "/usr/bin/python3"
    if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
        os.execv(system, [system, *sys.argv])
    sys.exit("run_e2e.py: python3-xlib is missing (tools/deps.sh installs it)")

WIDTH, HEIGHT = 640, 350
REPLAY_EXHAUSTED = 3  # the runner's status when the script ran out first
TYPING_DELAY_MS = 40  # xdotool drops characters at its default delay on a small machine
WINDOW_TIMEOUT = 15.0  # seconds, generous for a loaded machine
EXIT_TIMEOUT = 15.0

# Key names of the scripts (canonical, as the runner prints them) as X keysyms.
KEYSYMS = {
    "Minus": "minus", "Equals": "equal", "LeftBracket": "bracketleft", "RightBracket": "bracketright",
    "Semicolon": "semicolon", "Apostrophe": "apostrophe", "Grave": "grave", "Backslash": "backslash",
    "Comma": "comma", "Period": "period", "Slash": "slash", "Space": "space", "Enter": "Return",
    "Esc": "Escape", "Backspace": "BackSpace", "Tab": "Tab", "Home": "Home", "End": "End",
    "PageUp": "Prior", "PageDown": "Next", "Insert": "Insert", "Delete": "Delete", "Up": "Up",
    "Down": "Down", "Left": "Left", "Right": "Right", "Shift": "Shift_L", "RightShift": "Shift_R",
    "Ctrl": "Control_L", "RightCtrl": "Control_R", "Alt": "Alt_L", "RightAlt": "Alt_R",
    "CapsLock": "Caps_Lock", "NumLock": "Num_Lock", "ScrollLock": "Scroll_Lock", "Pause": "Pause",
    "PrintScreen": "Print", "Keypad0": "KP_Insert", "Keypad1": "KP_End", "Keypad2": "KP_Down",
    "Keypad3": "KP_Next", "Keypad4": "KP_Left", "Keypad5": "KP_Begin", "Keypad6": "KP_Right",
    "Keypad7": "KP_Home", "Keypad8": "KP_Up", "Keypad9": "KP_Prior", "KeypadPeriod": "KP_Delete",
    "KeypadPlus": "KP_Add", "KeypadMinus": "KP_Subtract", "KeypadMultiply": "KP_Multiply",
    "KeypadDivide": "KP_Divide", "KeypadEnter": "KP_Enter",
}
KEYSYMS.update({c: c for c in "abcdefghijklmnopqrstuvwxyz0123456789"})
KEYSYMS.update({f"F{n}": f"F{n}" for n in range(1, 13)})
MODIFIERS = {"Shift": "shift", "Ctrl": "ctrl", "Alt": "alt"}


class Failure(Exception):
    pass


def keysym(name):
    """'Shift+Tab' -> 'shift+Tab'."""
    *mods, key = name.split("+")
    if key == "Break":
        key = "Pause"  # Break is the Pause key with Ctrl, as on a PC keyboard
    if key not in KEYSYMS or any(m not in MODIFIERS for m in mods) or not XK.string_to_keysym(KEYSYMS[key]):
        raise Failure(f"no X key for {name!r}")
    return "+".join([MODIFIERS[m] for m in mods] + [KEYSYMS[key]])


# ---- Pictures ----

def read_png(path):
    """A paletted PNG as the replay runner writes it: (width, height, rows of 0xRRGGBB)."""
    try:
        width, height, rows, palette = read_indexed_png(path)
    except NotAnIndexedPng as e:
        raise Failure(str(e)) from None
    for line in rows:
        if max(line) >= len(palette):
            raise Failure(f"{path}: a pixel outside the palette")
    return width, height, [[palette[i] for i in line] for line in rows]


def write_rgb_png(path, width, height, rgb_rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(r) for r in rgb_rows)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                           + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class Expected:
    """A replay screenshot, ready to compare with window captures."""

    def __init__(self, rows, may_flicker, path=None):
        self.rows, self.path = rows, path
        self.channels = [tuple(bytes((rgb >> shift) & 255 for rgb in row) for shift in (0, 8, 16))
                         for row in self.rows]  # blue, green, red: the order of the window's pixels
        self.flicker = [[False] * WIDTH for _ in range(HEIGHT)]
        for first_row, last_row, first_col, last_col in may_flicker:
            for y in range((first_row - 1) * 14, last_row * 14):
                for x in range((first_col - 1) * 8, last_col * 8):
                    self.flicker[y][x] = True

    @staticmethod
    def load(path, may_flicker):
        width, height, rows = read_png(path)
        if (width, height) != (WIDTH, HEIGHT):
            raise Failure(f"{path}: {width}x{height}, not {WIDTH}x{HEIGHT}")
        return Expected(rows, may_flicker, path)


class Capture:
    """The window's pixels, sampled at the centre of each picture pixel's area."""

    def __init__(self, data, stride, w, h):
        x0, y0, pw, ph = picture_box(w, h)
        if pw < WIDTH or ph < HEIGHT:
            raise Failure(f"the window is {w}x{h}: too small to show every pixel")
        xs = [x0 + (2 * x + 1) * pw // (2 * WIDTH) for x in range(WIDTH)]
        self.ys = [y0 + (2 * y + 1) * ph // (2 * HEIGHT) for y in range(HEIGHT)]
        self.getters = [operator.itemgetter(*[4 * x + c for x in xs]) for c in range(3)]
        self.data, self.stride = data, stride

    def row(self, y):
        start = self.ys[y] * self.stride
        line = self.data[start:start + self.stride]
        return tuple(bytes(g(line)) for g in self.getters)


def differences(expected, capture, limit=None):
    """Pixels where the window does not show the replay's picture: [(x, y, window rgb, replay rgb)],
    the first `limit` of them when given (a wait that polls needs only to know whether there is one)."""
    found = []
    for y in range(HEIGHT):
        got, want = capture.row(y), expected.channels[y]
        if got == want:
            continue
        for x in range(WIDTH):
            rgb = (got[2][x] << 16) | (got[1][x] << 8) | got[0][x]
            wanted = expected.rows[y][x]
            if rgb == wanted:
                continue
            if expected.flicker[y][x] and (rgb != 0) == (wanted != 0):
                continue  # lit in both, in whichever colour
            found.append((x, y, rgb, wanted))
            if len(found) == limit:
                return found
    return found


# ---- Processes and the X server ----

def die_with_parent():
    # A harness killed by a timeout takes what it started with it.
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def starter(cpu):
    """What a child runs before it starts: dies with the harness, and keeps to `cpu` when given."""
    def start():
        die_with_parent()
        if cpu is not None:
            os.sched_setaffinity(0, {cpu})
    return start


class Crowd:
    """The X server and the game on one CPU beside a busy process: the server then reads the game's
    two connections late and in either order, as on a loaded machine, which is where closing the
    window races with what SDL still sends to it."""

    def __init__(self):
        self.cpu = max(os.sched_getaffinity(0))
        self.busy = subprocess.Popen([sys.executable, "-c", "while True: pass"], preexec_fn=starter(self.cpu))

    def close(self):
        stop(self.busy)


def stop(process, timeout=5.0):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def lock_group(display_name, group):
    """Makes keyboard layout `group` (0 the first of setxkbmap's list) the active one."""
    libx11 = ctypes.CDLL("libX11.so.6")
    libx11.XOpenDisplay.restype = ctypes.c_void_p
    libx11.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
    libx11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = libx11.XOpenDisplay(display_name.encode())
    libx11.XkbLockGroup(connection, 0x100, group)  # the core keyboard
    libx11.XCloseDisplay(connection)


class XServer:
    def __init__(self, log, cpu=None):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=log, stderr=log, preexec_fn=starter(cpu))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + WINDOW_TIMEOUT
        try:
            while not number.endswith(b"\n"):
                if not select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))[0]:
                    raise Failure("Xvfb did not start")
                chunk = os.read(read_end, 32)
                if not chunk:
                    raise Failure("Xvfb did not start (see its log)")
                number += chunk
        finally:
            os.close(read_end)
        self.name = ":" + number.decode().strip()
        self.display = display.Display(self.name)
        self.env = dict(os.environ, DISPLAY=self.name)

    def close(self):
        try:
            self.display.close()
        except Exception:
            pass
        stop(self.process)

    def windows(self, title):
        found = []
        for child in self.display.screen().root.query_tree().children:
            try:
                if child.get_wm_name() == title and child.get_attributes().map_state == X.IsViewable:
                    found.append(child)
            except error.XError:
                pass  # gone meanwhile
        return found

    def wait_for_window(self, title, game, poll_every=0.02):
        deadline = time.monotonic() + WINDOW_TIMEOUT
        while time.monotonic() < deadline:
            if game.poll() is not None:
                raise Failure(f"the game ended with status {game.returncode} before its window appeared")
            found = self.windows(title)
            if found:
                return found[0]
            time.sleep(poll_every)
        raise Failure(f"no window titled {title!r} appeared within {WINDOW_TIMEOUT:.0f} s")

    def capture(self, window):
        geometry = window.get_geometry()
        image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
        if image.depth != 24 or len(image.data) != geometry.width * geometry.height * 4:
            raise Failure(f"unexpected window pixels: depth {image.depth}, {len(image.data)} bytes")
        return Capture(image.data, geometry.width * 4, geometry.width, geometry.height)

    def close_window(self, window):
        """The close button, as a window manager reports it to the program."""
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        delete = self.display.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.display.flush()

    def type_russian(self, text):
        """Types `text` on the keys of the Russian layout (setxkbmap us,ru): each Cyrillic letter
        on its key, with Shift for a capital, the other characters as xdotool types them."""
        shift = self.display.keysym_to_keycode(XK.string_to_keysym("Shift_L"))
        for ch in text:
            if ch.lower() not in RUSSIAN:
                self.xdotool("type", "--delay", str(TYPING_DELAY_MS), "--", ch)
                continue
            code = self.display.keysym_to_keycode(XK.string_to_keysym(KEYSYMS[RUSSIAN[ch.lower()]]))
            lock_group(self.name, 1)
            presses = ([shift] if ch != ch.lower() else []) + [code]
            for c in presses:
                xtest.fake_input(self.display, X.KeyPress, c)
            for c in reversed(presses):
                xtest.fake_input(self.display, X.KeyRelease, c)
            self.display.sync()
            time.sleep(TYPING_DELAY_MS / 1000)
            lock_group(self.name, 0)

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        if result.returncode:
            raise Failure(f"xdotool {' '.join(args)}: {result.stderr.strip()}")


# ---- One script ----

def replay(args, script, out):
    result = subprocess.run([args.replay, str(script), "--out", str(out)], capture_output=True, text=True)
    exhausted = result.returncode == REPLAY_EXHAUSTED and "the script is exhausted" in result.stdout
    if not exhausted and "the program ended with exit status" not in result.stdout:
        raise Failure(f"the replay runner failed with status {result.returncode}:\n{result.stdout}{result.stderr}")
    listing = subprocess.run([args.replay, "--steps", str(script)], capture_output=True, text=True, check=True)
    steps = [json.loads(line) for line in listing.stdout.splitlines()]
    return steps, (None if exhausted else result.returncode)


def language_of(steps):
    """The edition a script plays, as the replay runner lists it, and the steps without that line:
    ("en", steps) for a script that begins with lang en, ("ru", steps) for every other."""
    if steps and steps[0]["command"] == "lang":
        return steps[0]["language"], steps[1:]
    return "ru", steps


def report_mismatch(results, step, expected, capture, found):
    results.mkdir(parents=True, exist_ok=True)
    stem = Path(step["file"]).stem
    shutil.copy(expected.path, results / f"{stem}.replay.png")
    window_rows, diff_rows = [], []
    for y in range(HEIGHT):
        b, g, r = capture.row(y)
        window_rows.append(bytes(v for x in range(WIDTH) for v in (r[x], g[x], b[x])))
        diff_rows.append(bytearray(v // 3 for rgb in expected.rows[y] for v in
                                   ((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255)))
    for x, y, _, _ in found:
        diff_rows[y][3 * x:3 * x + 3] = b"\xff\x00\xff"
    write_rgb_png(results / f"{stem}.window.png", WIDTH, HEIGHT, window_rows)
    write_rgb_png(results / f"{stem}.diff.png", WIDTH, HEIGHT, diff_rows)
    xs, ys = [f[0] for f in found], [f[1] for f in found]
    lines = [f"line {step['line']}: the window never showed {step['file']}: {len(found)} pixels differ in "
             f"x {min(xs)}-{max(xs)}, y {min(ys)}-{max(ys)} (text rows {min(ys) // 14 + 1}-{max(ys) // 14 + 1}, "
             f"columns {min(xs) // 8 + 1}-{max(xs) // 8 + 1})"]
    for x, y, rgb, wanted in found[:5]:
        lines.append(f"  ({x}, {y}): window #{rgb:06X}, replay #{wanted:06X}")
    lines.append(f"  pictures in {results}: .replay.png, .window.png, .diff.png (differences in magenta)")
    return "\n".join(lines)


def wait_for_picture(server, window, step, expected, results, timeout):
    deadline = time.monotonic() + timeout
    while True:
        capture = server.capture(window)
        if not differences(expected, capture, limit=1):
            return
        if time.monotonic() > deadline:
            raise Failure(report_mismatch(results, step, expected, capture, differences(expected, capture)))
        time.sleep(0.02)


def wait_for_exit(game, what):
    try:
        return game.wait(EXIT_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure(f"the game still runs {EXIT_TIMEOUT:.0f} s after {what}")


def play_in_window(args, script, steps, expected_status, expected_dir, results, log):
    server = game = crowd = None
    try:
        crowd = Crowd() if args.crowded else None
        cpu = crowd.cpu if crowd else None
        server = XServer(log, cpu)
        if args.russian_layout:
            subprocess.run(["setxkbmap", "-layout", "us,ru"], env=server.env, check=True)
        language, steps = language_of(steps)
        # The Russian game is started as a player starts it, with no option.
        edition = ["--lang", "en"] if language == "en" else []
        if args.wine:
            command, env = ["wine", args.game, *edition], wine_environment(server.env, args.wine)
        else:
            command, env = [args.game, *edition], dict(server.env, SDL_AUDIODRIVER="dummy")
        game = subprocess.Popen(command, env=env, stdout=log, stderr=log, preexec_fn=starter(cpu))
        window = server.wait_for_window("zuhquiz", game)
        server.xdotool("windowfocus", "--sync", str(window.id))
        shots = 0
        for step in steps:
            command = step["command"]
            if command == "key":
                server.xdotool("key", "--delay", str(TYPING_DELAY_MS), *map(keysym, step["keys"]))
            elif command == "ahead":
                server.xdotool("key", "--delay", "0", *map(keysym, step["keys"]))
            elif command == "type" and args.russian_layout:
                server.type_russian(step["text"])
            elif command == "type":
                server.xdotool("type", "--delay", str(TYPING_DELAY_MS), "--", step["text"])
            elif command == "hold":
                server.xdotool("key", "--delay", str(TYPING_DELAY_MS), "--repeat", str(step["count"]),
                               "--repeat-delay", str(TYPING_DELAY_MS), keysym(step["key"]))
            elif command == "wait":
                time.sleep(step["micros"] / 1e6)
            elif command == "close":
                server.close_window(window)
            elif command == "text":
                pass  # the replay's reading of its own picture: nothing a window shows differently
            elif command == "screenshot":
                path = expected_dir / step["file"]
                if not path.exists():
                    raise Failure(f"line {step['line']}: the replay ended before it took {step['file']}")
                wait_for_picture(server, window, step, Expected.load(path, step["mayFlicker"]), results, args.timeout)
                shots += 1
            else:
                raise Failure(f"line {step['line']}: unknown command {command!r}")
        if expected_status is None:
            if game.poll() is not None:
                raise Failure(f"the game ended with status {game.returncode}; in the replay it still waited for input")
            outcome = "the game still waits for input, as in the replay"
        else:
            status = wait_for_exit(game, "the last key")
            if status != expected_status:
                raise Failure(f"the game ended with status {status}, in the replay with {expected_status}")
            if server.windows("zuhquiz"):
                raise Failure("the game ended but its window is still there")
            outcome = f"the game ended with status {status} and its window is gone"
        return shots, outcome
    finally:
        stop(game)
        if args.wine:
            end_wineserver(args.wine)
        if server:
            server.close()
        if crowd:
            crowd.close()


def wine_environment(env, prefix):
    return dict(env, WINEPREFIX=str(Path(prefix).resolve()), WINEDEBUG="-all")


def end_wineserver(prefix):
    """Ends the Wine programs of the prefix and its server (they outlive the game by seconds)."""
    env = wine_environment(os.environ, prefix)
    subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def run_script(args, script):
    started = time.monotonic()
    results = Path(args.results) / script.stem
    shutil.rmtree(results, ignore_errors=True)
    with tempfile.TemporaryDirectory(prefix="zuh-e2e-") as temp:
        expected_dir = Path(temp) / "replay"
        steps, expected_status = replay(args, script, expected_dir)
        for play in range(1, args.repeat + 1):
            with open(Path(temp) / "window.log", "w+") as log:
                try:
                    shots, outcome = play_in_window(args, script, steps, expected_status, expected_dir, results,
                                                    log)
                except Failure as e:
                    log.seek(0)
                    text = log.read().strip()
                    if text:
                        print(f"--- output of Xvfb and the game:\n{text}\n---", file=sys.stderr)
                    raise Failure(f"play {play} of {args.repeat}: {e}" if args.repeat > 1 else str(e))
    plays = f"{args.repeat} plays: " if args.repeat > 1 else ""
    print(f"e2e {script.name}: ok: {plays}{shots} screenshots match the window; {outcome} "
          f"({time.monotonic() - started:.1f} s)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True, help="the game executable (build/zuhquiz)")
    parser.add_argument("--replay", required=True, help="the replay runner (build/zuhquiz-replay)")
    parser.add_argument("--results", default="e2e-results", help="where pictures of failures go")
    parser.add_argument("--timeout", type=float, default=15.0,
                        help="seconds to wait for the window to show a screenshot (default 15)")
    parser.add_argument("--repeat", type=int, default=1, metavar="N",
                        help="play each script N times in the window, each in a new game and X server")
    parser.add_argument("--crowded", action="store_true",
                        help="run the X server and the game on one CPU beside a busy process")
    parser.add_argument("--wine", metavar="PREFIX",
                        help="play the Windows program (--game build-win/zuhquiz.exe) under Wine in this prefix")
    parser.add_argument("--russian-layout", action="store_true",
                        help="type the Cyrillic letters of `type` lines through a Russian keyboard layout")
    parser.add_argument("scripts", nargs="*", type=Path)
    args = parser.parse_args()
    if args.repeat < 1:
        parser.error("--repeat must be at least 1")
    for tool in ("Xvfb", "xdotool") + (("wine", "wineserver") if args.wine else ()):
        if not shutil.which(tool):
            sys.exit(f"run_e2e.py: {tool} is missing (tools/deps.sh installs it)")
    scripts = args.scripts or sorted((Path(__file__).parent / "scripts").glob("*.zqs"))
    if not scripts:
        sys.exit("run_e2e.py: no scripts")
    if args.wine and not (Path(args.wine) / "system.reg").exists():
        sys.exit(f"run_e2e.py: {args.wine} is no Wine prefix (make one with tests/e2e/wine_prefix.py)")

    def interrupted(number, _frame):
        raise SystemExit(f"run_e2e.py: stopped by signal {number}")
    for s in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(s, interrupted)

    failed = 0
    for script in scripts:
        try:
            run_script(args, script)
        except Failure as e:
            failed += 1
            print(f"e2e {script.name}: FAILED: {e}", file=sys.stderr)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
