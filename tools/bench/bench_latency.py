#!/usr/bin/python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""How long a key takes to change the game's picture, measured from outside.

Starts an Xvfb of its own and the game in it, sends key presses with XTEST at
random gaps, and polls the window's pixels in a tight loop (a few small areas
where the answer to the key shows). For each kind of wait it prints the
median and the 95th percentile of two delays: until the picture first
changes, and until it shows what it then keeps (the last change within the
settling time). With --peer it also builds a minimal SDL2 program, a window
of the same size that waits in SDL_WaitEvent and fills itself on each key,
and measures it in the same X server between the game's rounds, so that the
figures can be read against a plain program on the same, possibly busy,
machine.

    tools/bench/bench_latency.py [--game build/zuhquiz] [--runs 3] [--titles 15] [--peer]
    tools/bench/bench_latency.py --wine PREFIX --game build-win/zuhquiz.exe ...

With --wine the Windows program runs under Wine in that prefix (made once by
tests/e2e/wine_prefix.py make PREFIX).

Needs Xvfb and python3-xlib; --peer needs a C compiler and libsdl2-dev
(tools/deps.sh installs them with ./test).
"""
import argparse
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))  # tools/xvfb.py
from xvfb import find_window, start_xvfb  # noqa: E402

# The answers of the fifteen ladder questions, in order.
LADDER = "acbaccbccdcdcac"

PEER_SOURCE = r"""
#include <SDL.h>
int main(void) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("latency-peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   1280, 960, 0);
  if (!w) return 1;
  int colour = 0;
  SDL_Event e;
  for (;;) {
    SDL_Surface* s = SDL_GetWindowSurface(w);
    SDL_FillRect(s, NULL, colour ? SDL_MapRGB(s->format, 170, 0, 0) : SDL_MapRGB(s->format, 0, 0, 170));
    SDL_UpdateWindowSurface(w);
    if (!SDL_WaitEvent(&e) || e.type == SDL_QUIT) break;
    while (e.type != SDL_KEYDOWN) {
      if (!SDL_WaitEvent(&e) || e.type == SDL_QUIT) goto done;
    }
    colour ^= 1;
  }
done:
  SDL_Quit();
  return 0;
}
"""


def cells(row0, row1, col0, col1):
    """Text cells rows row0..row1, columns col0..col1 (from 1) as picture pixels."""
    return ((col0 - 1) * 8, (row0 - 1) * 14, col1 * 8, row1 * 14)


MENU_AREA = [cells(6, 9, 29, 52)]  # the menu's items; help, credits and the title draw here too
LOWER_LEFT = [cells(10, 14, 1, 24)]  # the telephone's and the ordering question's lines
LADDER_AREA = [cells(7, 10, 1, 30)]  # the question and its first option
PEER_AREA = [(0, 150, 640, 164)]  # a band of the peer's window, which changes whole


class Window:
    def __init__(self, disp, title, timeout=20):
        self.disp = disp
        self.win = find_window(disp, title, timeout)
        if not self.win:
            raise RuntimeError("no window titled " + title)
        # Wine names its window before it maps it, and pixels of an unmapped window cannot be read.
        deadline = time.monotonic() + timeout
        while self.win.get_attributes().map_state != X.IsViewable:
            if time.monotonic() > deadline:
                raise RuntimeError(f"the window titled {title} is never shown")
            time.sleep(0.02)
        g = self.win.get_geometry()
        self.w, self.h = g.width, g.height

    def rects(self, areas):
        """Window rectangles showing the picture areas (a 4:3 picture, centred)."""
        pw, ph = self.w, self.w * 3 // 4
        if ph > self.h:
            ph, pw = self.h, self.h * 4 // 3
        px, py = (self.w - pw) // 2, (self.h - ph) // 2
        out = []
        for x0, y0, x1, y1 in areas:
            wx0, wy0 = px + x0 * pw // 640, py + y0 * ph // 350
            out.append((wx0, wy0, px + x1 * pw // 640 - wx0, py + y1 * ph // 350 - wy0))
        return out

    def grab(self, rects):
        return b"".join(self.win.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data for x, y, w, h in rects)

    def take_focus(self):
        self.win.configure(stack_mode=X.Above)
        self.disp.set_input_focus(self.win, X.RevertToParent, X.CurrentTime)
        self.disp.sync()


class Bench:
    def __init__(self, disp, settle):
        self.disp = disp
        self.settle = settle
        self.trace = False
        self.results = {}

    def keycode(self, name):
        return self.disp.keysym_to_keycode(XK.string_to_keysym(name))

    def tap(self, name):
        code = self.keycode(name)
        xtest.fake_input(self.disp, X.KeyPress, code)
        xtest.fake_input(self.disp, X.KeyRelease, code)
        self.disp.sync()

    def wait_still(self, win, areas, still=None, timeout=10):
        """Waits until the areas have not changed for `still` seconds."""
        still = self.settle if still is None else still
        rects = win.rects(areas)
        last, since = win.grab(rects), time.monotonic()
        deadline = since + timeout
        while time.monotonic() < deadline:
            img = win.grab(rects)
            now = time.monotonic()
            if img != last:
                last, since = img, now
            elif now - since >= still:
                return
            time.sleep(0.002)
        raise RuntimeError("the picture never settled")

    def press(self, win, kind, key, areas, gap=(0.05, 0.35), timeout=5):
        """Presses `key` after a random gap and records how long the areas took
        to change first and to show their final picture."""
        rects = win.rects(areas)
        time.sleep(random.uniform(*gap))
        before = win.grab(rects)
        code = self.keycode(key)
        t0 = time.perf_counter()
        xtest.fake_input(self.disp, X.KeyPress, code)
        self.disp.sync()
        first = last_change = None
        last = before
        changes = []
        while True:
            img = win.grab(rects)
            t = time.perf_counter()
            if img != last:
                last, last_change = img, t
                changes.append(1000 * (t - t0))
                if first is None:
                    first = t
            if first is not None and t - last_change >= self.settle:
                break
            if t - t0 > timeout:
                xtest.fake_input(self.disp, X.KeyRelease, code)
                self.disp.sync()
                raise RuntimeError(f"{kind}: the picture did not change within {timeout} s of {key}")
        xtest.fake_input(self.disp, X.KeyRelease, code)
        self.disp.sync()
        if self.trace:
            print(f"{kind or '-'} {key}: changes at " + " ".join(f"{c:.1f}" for c in changes), flush=True)
        if kind:
            self.results.setdefault(kind, []).append((1000 * (first - t0), 1000 * (last_change - t0)))


WINE_PREFIX = None  # --wine


def start(cmd, display):
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    if WINE_PREFIX and cmd[0].endswith(".exe"):
        env.update(WINEPREFIX=WINE_PREFIX, WINEDEBUG="-all")
        cmd = ["wine", *cmd]
    return subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def play_round(b, win):
    """One round from the menu back to the menu: every kind of wait but the title."""
    for _ in range(2):
        b.press(win, "menu choice", "2", MENU_AREA)
        b.press(win, "ESC on help", "Escape", MENU_AREA)
        b.press(win, "menu choice", "3", MENU_AREA)
        b.press(win, "ESC on credits", "Escape", MENU_AREA)
    # A short game: the telephone, a pause, a wrong order, a pause.
    b.press(win, "menu choice", "1", LOWER_LEFT)
    for key in ("x", "BackSpace", "x", "BackSpace", "2", "3"):
        b.press(win, "line input echo", key, LOWER_LEFT)
    b.press(win, None, "Return", LOWER_LEFT, gap=(0.02, 0.05), timeout=2)  # the message; its pause is 1 s
    b.press(win, "key ending a pause", "Shift_L", LOWER_LEFT, gap=(0.0, 0.4))
    for key in ("b", "d", "BackSpace", "x"):
        b.press(win, "line input echo", key, LOWER_LEFT)
    b.press(win, None, "Return", LOWER_LEFT, gap=(0.02, 0.05), timeout=2)
    b.press(win, "key ending a pause", "Shift_L", MENU_AREA, gap=(0.0, 0.4))
    # A whole game.
    b.press(win, "menu choice", "1", LOWER_LEFT)
    for key in ("2", "3"):
        b.press(win, "line input echo", key, LOWER_LEFT)
    b.press(win, None, "Return", LOWER_LEFT, gap=(0.02, 0.05), timeout=2)
    b.press(win, "key ending a pause", "Shift_L", LOWER_LEFT, gap=(0.0, 0.4))
    for key in "bdac":
        b.press(win, "line input echo", key, LOWER_LEFT)
    b.press(win, None, "Return", LADDER_AREA)
    for key in LADDER:
        b.press(win, "answer on the ladder", key, LADDER_AREA)
    b.wait_still(win, MENU_AREA)
    b.press(win, "key ending a pause", "x", MENU_AREA)  # the victory's pause, then the credits
    b.press(win, "ESC on credits", "Escape", MENU_AREA)


def peer_round(b, win, presses):
    win.take_focus()
    time.sleep(0.2)
    for i in range(presses):
        b.press(win, "peer: SDL_WaitEvent, draw on the key", "space" if i % 2 else "x", PEER_AREA)


def build_peer(folder):
    src = os.path.join(folder, "peer.c")
    exe = os.path.join(folder, "peer")
    with open(src, "w") as f:
        f.write(PEER_SOURCE)
    flags = subprocess.run(["sdl2-config", "--cflags", "--libs"], check=True, capture_output=True,
                           text=True).stdout.split()
    subprocess.run(["cc", "-O2", "-o", exe, src] + flags, check=True)
    return exe


def percentile(values, p):
    s = sorted(values)
    k = (len(s) - 1) * p / 100
    lo = int(k)
    hi = min(lo + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (k - lo)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=os.path.join(here, "..", "..", "build", "zuhquiz"))
    ap.add_argument("--runs", type=int, default=3, help="rounds of every kind of wait, each in a new game process")
    ap.add_argument("--titles", type=int, default=15, help="game starts for the title screen's key")
    ap.add_argument("--peer", action="store_true", help="measure a minimal SDL2 program beside the game")
    ap.add_argument("--settle", type=float, default=0.3,
                    help="seconds without change after which a picture counts as final")
    ap.add_argument("--seed", type=int, help="for the random gaps")
    ap.add_argument("--trace", action="store_true", help="print the moments of every change, in ms")
    ap.add_argument("--wine", metavar="PREFIX", help="run the Windows program (--game ...zuhquiz.exe) under Wine")
    args = ap.parse_args()
    global WINE_PREFIX
    WINE_PREFIX = os.path.abspath(args.wine) if args.wine else None
    for tool in ("Xvfb",) + (("cc", "sdl2-config") if args.peer else ()) + (("wine",) if args.wine else ()):
        if not shutil.which(tool):
            sys.exit(f"bench_latency: {tool} is missing (see tools/deps.sh)")
    if not os.access(args.game, os.X_OK):
        sys.exit(f"bench_latency: no game at {args.game}; build it first")
    random.seed(args.seed)

    tmp = tempfile.mkdtemp(prefix="bench_latency.")
    xvfb, name = start_xvfb()
    procs = []
    try:
        peer = None
        if args.peer:
            procs.append(start([build_peer(tmp)], name))
            peer = procs[-1]
        disp = xdisplay.Display(name)
        b = Bench(disp, args.settle)
        b.trace = args.trace
        peer_win = Window(disp, "latency-peer") if peer else None

        for i in range(args.titles):
            game = start([args.game], name)
            procs.append(game)
            win = Window(disp, "zuhquiz")
            win.take_focus()
            b.wait_still(win, MENU_AREA, still=0.5)
            b.press(win, "key on the title screen", "space", MENU_AREA, gap=(0.0, 0.3))
            stop(game)
            if peer_win and i % 5 == 4:
                peer_round(b, peer_win, 6)

        for run in range(args.runs):
            game = start([args.game], name)
            procs.append(game)
            win = Window(disp, "zuhquiz")
            win.take_focus()
            b.wait_still(win, MENU_AREA, still=0.5)
            b.press(win, None, "space", MENU_AREA)
            play_round(b, win)
            if peer_win:
                peer_round(b, peer_win, 20)
            win.take_focus()
            b.tap("Escape")
            status = game.wait(timeout=10)
            if status != 0:
                raise RuntimeError(f"the game ended with status {status}")
            print(f"run {run + 1} of {args.runs} done", file=sys.stderr, flush=True)

        print(f"{'key -> picture, ms':40} {'n':>4} {'first change':>20} {'final picture':>20}")
        print(f"{'':40} {'':>4} {'median':>9} {'p95':>9}  {'median':>9} {'p95':>9}")
        for kind, rows in b.results.items():
            first = [r[0] for r in rows]
            final = [r[1] for r in rows]
            print(f"{kind:40} {len(rows):4} {statistics.median(first):9.1f} {percentile(first, 95):9.1f}  "
                  f"{statistics.median(final):9.1f} {percentile(final, 95):9.1f}")
    finally:
        for p in procs:
            stop(p)
        if WINE_PREFIX:
            env = dict(os.environ, WINEPREFIX=WINE_PREFIX)
            subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
