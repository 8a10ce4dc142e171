#!/usr/bin/python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Checks of the SDL window backend in a real X server (Xvfb), the way a user
meets it: the menu's colours and the 4:3 picture, Alt+Enter, keys through the
US and the Russian layout, and the ends of the program (closing the window,
SIGTERM). Prints one line per check and exits with 1 when one fails.

    tools/checks/check_window.py [--build build] [--keep DIR]

--keep writes the screenshots it takes into DIR. The full-screen check needs
a window manager (evilwm); without one it is skipped. Needs Xvfb, xdotool,
xwd, ImageMagick's convert, python3-xlib and evilwm (tools/deps.sh).
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, display, protocol
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))  # tools/xvfb.py
from xvfb import start_xvfb  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from run_e2e import lock_group  # noqa: E402

# Debian's ImageMagick; another program named convert may come first on PATH.
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"

YELLOW = (255, 255, 85)
failures = []


def check(name, ok, detail=""):
    print(f"{'ok  ' if ok else 'FAIL'} {name}{': ' + detail if detail else ''}", flush=True)
    if not ok:
        failures.append(name)


class Server:
    """An Xvfb of our own, with a connection to it."""

    def __init__(self):
        self.proc, self.name = start_xvfb()
        self.env = dict(os.environ, DISPLAY=self.name, SDL_AUDIODRIVER="dummy")
        self.x = display.Display(self.name)
        self.wm = None

    def start_wm(self, timeout=10.0):
        """Starts evilwm and waits until it manages the screen; returns what
        went wrong, or None. Its default font ("variable") is an alias that
        Xvfb lacks without the X font packages, and evilwm ends at once
        without it; "fixed" is built into every X server."""
        self.wm = subprocess.Popen(["evilwm", "--fn", "fixed"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
        check_atom = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")
        root = self.x.screen().root
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.wm.poll() is not None:
                why = self.wm.stderr.read().strip()
                self.wm = None
                return f"evilwm ended: {why or 'no reason given'}"
            if root.get_full_property(check_atom, X.AnyPropertyType):
                return None
            time.sleep(0.05)
        return "evilwm did not take the screen"

    def wait_for_size(self, wid, size, timeout=5.0):
        """The window's size once it is `size`, or what it is at the timeout."""
        deadline = time.monotonic() + timeout
        while True:
            now = self.geometry(wid)
            if now == size or time.monotonic() > deadline:
                return now
            time.sleep(0.05)

    def close(self):
        if self.wm:
            self.wm.terminate()
            self.wm.wait()
        self.x.close()
        self.proc.terminate()
        self.proc.wait()

    def window(self, title, timeout=10.0):
        out = subprocess.run(["xdotool", "search", "--sync", "--name", f"^{title}$"], env=self.env,
                             capture_output=True, text=True, timeout=timeout, check=True).stdout.split()
        return int(out[0])

    def geometry(self, wid):
        g = self.x.create_resource_object("window", wid).get_geometry()
        return g.width, g.height

    def screenshot(self, wid, keep, name):
        """The window's pixels as (width, height, rows of RGB tuples)."""
        xwd = subprocess.run(["xwd", "-silent", "-id", str(wid)], env=self.env, capture_output=True, check=True)
        data = subprocess.run([CONVERT, "xwd:-", "-depth", "8", "rgb:-"], input=xwd.stdout, capture_output=True,
                             check=True).stdout
        if keep:
            subprocess.run([CONVERT, "xwd:-", os.path.join(keep, name)], input=xwd.stdout, check=True)
        w, h = self.geometry(wid)
        assert len(data) == w * h * 3, "the screenshot is not the window's size"
        return w, h, [[tuple(data[(y * w + x) * 3:(y * w + x) * 3 + 3]) for x in range(w)] for y in range(h)]

    def press(self, keycodes):
        """Presses X keycodes through XTEST, the first ones held: [50, 41] is Shift+key 41."""
        for c in keycodes:
            xtest.fake_input(self.x, X.KeyPress, c)
            self.x.sync()
        for c in reversed(keycodes):
            xtest.fake_input(self.x, X.KeyRelease, c)
            self.x.sync()
        time.sleep(0.05)

    def lock_group(self, group):
        lock_group(self.name, group)

    def ask_to_close(self, wid):
        """What a window manager's close button does."""
        w = self.x.create_resource_object("window", wid)
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        w.send_event(event, event_mask=X.NoEventMask)
        self.x.sync()


def check_menu(server, game, keep):
    proc = subprocess.Popen([game], env=server.env)
    try:
        wid = server.window("zuhquiz")
        subprocess.run(["xdotool", "key", "space"], env=server.env, check=True)  # past the title screen
        time.sleep(1.0)
        w, h, rows = server.screenshot(wid, keep, "menu.png")
        check("window is 4:3", w * 3 == h * 4, f"{w}x{h}")
        colours = {p for row in rows for p in row}
        check("menu shows only black and yellow", colours == {(0, 0, 0), YELLOW}, str(sorted(colours)))
        lit = [(x, y) for y, row in enumerate(rows) for x, p in enumerate(row) if p != (0, 0, 0)]
        sx, sy = w / 640, h / 350
        inside = all(32 * 8 * sx <= x < 43 * 8 * sx and 5 * 14 * sy <= y < 9 * 14 * sy for x, y in lit)
        check("menu items stand in columns 33-43 of rows 6-9", bool(lit) and inside)
    finally:
        proc.send_signal(signal.SIGTERM)
        check("SIGTERM ends with status 0", proc.wait(timeout=10) == 0, f"status {proc.returncode}")


def check_close(server, game):
    proc = subprocess.Popen([game], env=server.env)
    wid = server.window("zuhquiz")
    time.sleep(0.5)
    server.ask_to_close(wid)
    try:
        status = proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        status = "still running"
    check("closing the window ends with status 0", status == 0, f"status {status}")


def picture_rect(w, h):
    """Where the game puts its picture in a w x h window: the largest 4:3 box, centred."""
    pw, ph = w, w * 3 // 4
    if ph > h:
        pw, ph = h * 4 // 3, h
    return (w - pw) // 2, (h - ph) // 2, pw, ph


def lit_box(shot):
    """The smallest box (left, top, right, bottom) around the non-black pixels."""
    _, _, rows = shot
    lit = [(x, y) for y, row in enumerate(rows) for x, p in enumerate(row) if p != (0, 0, 0)]
    if not lit:
        return None
    xs, ys = [x for x, _ in lit], [y for _, y in lit]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def check_full_screen(game, keep):
    if not shutil.which("evilwm"):
        print("skip full screen: no window manager (install evilwm)")
        return
    server = Server()
    try:
        trouble = server.start_wm()
        check("a window manager runs for the full screen", trouble is None, trouble or "")
        if trouble:
            return
        screen = server.x.screen()
        full_size = (screen.width_in_pixels, screen.height_in_pixels)
        proc = subprocess.Popen([game], env=server.env)
        try:
            wid = server.window("zuhquiz")
            # The key goes to the window with the focus; under a window manager
            # that is not ours to assume.
            subprocess.run(["xdotool", "windowfocus", "--sync", str(wid)], env=server.env, check=True)
            subprocess.run(["xdotool", "key", "space"], env=server.env, check=True)  # to the still menu
            time.sleep(1.0)
            before = server.geometry(wid)
            window_box = lit_box(server.screenshot(wid, keep, "before-full-screen.png"))
            subprocess.run(["xdotool", "key", "alt+Return"], env=server.env, check=True)
            full = server.wait_for_size(wid, full_size)
            # The same picture scaled up to the screen: each edge of the lit box
            # moves with the picture, to a pixel or two.
            expected, full_box = None, None
            if window_box and full == full_size:
                (bx, by, bw, bh), (fx, fy, fw, fh) = picture_rect(*before), picture_rect(*full)
                expected = tuple(round(f0 + (v - b0) * fs / bs) for v, b0, bs, f0, fs in
                                 zip(window_box, (bx, by) * 2, (bw, bh) * 2, (fx, fy) * 2, (fw, fh) * 2))
            scaled = False
            deadline = time.monotonic() + 5
            while expected and not scaled and time.monotonic() < deadline:  # until it is drawn at the new size
                full_box = lit_box(server.screenshot(wid, keep, "full-screen.png"))
                scaled = bool(full_box) and all(abs(a - b) <= 2 for a, b in zip(full_box, expected))
            subprocess.run(["xdotool", "key", "alt+Return"], env=server.env, check=True)
            after = server.wait_for_size(wid, before)
            check("Alt+Enter fills the screen", full == full_size, f"{before} -> {full}")
            check("the full screen shows the menu scaled up", scaled, f"lit {window_box} -> {full_box}, "
                  f"expected {expected}")
            check("Alt+Enter again gives the window back", after == before, f"{full} -> {after}")
        finally:
            proc.send_signal(signal.SIGTERM)
            proc.wait(timeout=10)
    finally:
        server.close()


def typed(server, keys_tool, presses, layout_group=0):
    """What the key tool reports for `presses` (lists of keycodes), ending with Esc."""
    out = tempfile.TemporaryFile(mode="w+")
    proc = subprocess.Popen([keys_tool], env=server.env, stdout=out)
    try:
        wid = server.window("zuhquiz-keys")
        subprocess.run(["xdotool", "windowfocus", "--sync", str(wid)], env=server.env, check=True)
        time.sleep(0.5)
        server.lock_group(layout_group)
        time.sleep(0.2)
        for keycodes in presses + [[9]]:  # Esc marks the end
            server.press(keycodes)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            out.seek(0)
            lines = out.read().splitlines()
            if lines and lines[-1] == "27":
                return lines[1:-1]  # without "ready"
            time.sleep(0.1)
        return lines[1:]
    finally:
        server.lock_group(0)
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=10)


def check_keys(server, keys_tool):
    shift, ctrl, alt = 50, 37, 64
    # X keycodes: 38 a, 41 f, 10 1, 47 semicolon, 54 c, 20 minus
    us = typed(server, keys_tool, [[38], [shift, 38], [ctrl, 54], [ctrl, 10], [ctrl, 47], [ctrl, 20], [alt, 38], [10]])
    check("US layout: a, A, Ctrl+C, Ctrl+1, Ctrl+;, Ctrl+-, Alt+A, 1",
          us == ["97 a", "65 A", "3", "31", "0 30", "49 1"], str(us))
    subprocess.run(["setxkbmap", "-layout", "us,ru"], env=server.env, check=True)
    ru = typed(server, keys_tool, [[41], [38], [shift, 41], [49], [ctrl, 54], [alt, 41], [10]], layout_group=1)
    subprocess.run(["setxkbmap", "-layout", "us"], env=server.env, check=True)
    check("Russian layout: а, ф, А, ё, Ctrl+С, Alt+А, 1",
          ru == ["160 а", "228 ф", "128 А", "241 ё", "3", "0 33", "49 1"], str(ru))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build"))
    parser.add_argument("--keep", help="directory for the screenshots")
    args = parser.parse_args()
    game = os.path.join(args.build, "zuhquiz")
    keys_tool = os.path.join(args.build, "zuhquiz-keys")
    for path in (game, keys_tool):
        if not os.access(path, os.X_OK):
            sys.exit(f"check_window: {path} is missing; build first")
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)

    server = Server()
    try:
        check_menu(server, game, args.keep)
        check_close(server, game)
        check_keys(server, keys_tool)
    finally:
        server.close()
    check_full_screen(game, args.keep)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
