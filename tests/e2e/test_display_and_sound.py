#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The game where a display or a sound card is missing: without a display it
says so in one line and ends at once, unless a driver that draws into memory
was asked for by name; without a sound device the bell is silent and the
terminal gets at most the game's own line, nothing from the sound libraries.
And the window's picture keeps its shape in a window of another shape.

    test_display_and_sound.py --game build/zuhquiz
"""

import argparse
import contextlib
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from Xlib import X, error

sys.path.insert(0, str(Path(__file__).parent))
import run_e2e as e2e  # noqa: E402

GAME = None
EXIT_TIMEOUT = 10.0  # seconds: ending at once, with room for a loaded machine
RUNS_FOR = 1.5  # seconds a game asked to run without a display must keep running


def free_display():
    """A display name that no X server answers at."""
    for n in range(150, 400):
        if not Path(f"/tmp/.X11-unix/X{n}").exists() and not Path(f"/tmp/.X{n}-lock").exists():
            return f":{n}"
    raise unittest.SkipTest("no free display number")


class Environment:
    """The game's environment without any display or sound of the machine running the tests."""

    def __init__(self, runtime_dir, **settings):
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "AUDIODEV")}
        # SDL looks for a Wayland compositor in the runtime directory even without WAYLAND_DISPLAY.
        self.env["XDG_RUNTIME_DIR"] = runtime_dir
        self.env.update(settings)


def lines(path):
    return Path(path).read_text(errors="replace").splitlines()


class NoDisplayTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory(prefix="zuh-display-")
        self.runtime = Path(self.temp.name) / "runtime"
        self.runtime.mkdir(mode=0o700)

    def tearDown(self):
        self.temp.cleanup()

    def start(self, **settings):
        self.err = Path(self.temp.name) / "stderr"
        with open(self.err, "w") as err:
            return subprocess.Popen([GAME], env=Environment(str(self.runtime), **settings).env,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err,
                                    preexec_fn=e2e.die_with_parent)

    def test_refuses_to_run_invisibly(self):
        cases = {
            "nothing set": {},
            "DISPLAY empty": {"DISPLAY": ""},
            "DISPLAY without a server": {"DISPLAY": free_display()},
            "DISPLAY and WAYLAND_DISPLAY without a server": {"DISPLAY": free_display(),
                                                              "WAYLAND_DISPLAY": "zuh-no-compositor"},
        }
        for name, settings in cases.items():
            with self.subTest(name):
                game = self.start(**settings)
                try:
                    status = game.wait(EXIT_TIMEOUT)
                except subprocess.TimeoutExpired:
                    game.kill()
                    game.wait()
                    self.fail(f"still running {EXIT_TIMEOUT:.0f} s later, with no window anyone sees")
                self.assertNotEqual(status, 0)
                said = lines(self.err)
                self.assertEqual(len(said), 1, said)
                self.assertTrue(said[0].startswith("zuhquiz: no display: "), said)

    def test_runs_on_a_memory_driver_asked_for_by_name(self):
        for driver in ("offscreen", "dummy", "x11,offscreen"):
            with self.subTest(driver):
                game = self.start(SDL_VIDEODRIVER=driver)
                try:
                    with self.assertRaises(subprocess.TimeoutExpired, msg=f"ended: {lines(self.err)}"):
                        game.wait(RUNS_FOR)
                    game.send_signal(signal.SIGTERM)  # ends the program as closing its window does
                    self.assertEqual(game.wait(EXIT_TIMEOUT), 0)
                finally:
                    e2e.stop(game)
                self.assertEqual(lines(self.err), [])


class WithXServer(unittest.TestCase):
    """A test with an X server of its own, and a temporary directory for its files."""

    def setUp(self):
        self.temp = tempfile.TemporaryDirectory(prefix="zuh-display-")
        self.log = open(Path(self.temp.name) / "xvfb.log", "w")
        self.server = e2e.XServer(self.log)

    def tearDown(self):
        self.server.close()
        self.log.close()
        self.temp.cleanup()


class NoSoundTest(WithXServer):
    """The bell rings at the telephone question (Up there only rings it), with no sound device."""

    def test_the_bell_is_silent_and_the_libraries_say_nothing(self):
        cases = {
            # ALSA prints lines of its own about a device it cannot open.
            "ALSA without the device": {"SDL_AUDIODRIVER": "alsa", "AUDIODEV": "zuh_no_such_device"},
            "no such sound driver": {"SDL_AUDIODRIVER": "zuh_no_such_driver"},
        }
        for name, settings in cases.items():
            with self.subTest(name):
                err_path = Path(self.temp.name) / f"{name}.stderr"
                env = Environment(self.temp.name, DISPLAY=self.server.name, **settings).env
                with open(err_path, "w") as err:
                    game = subprocess.Popen([GAME], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=err, preexec_fn=e2e.die_with_parent)
                try:
                    window = self.server.wait_for_window("zuhquiz", game)
                    self.server.xdotool("windowfocus", "--sync", str(window.id))
                    self.server.xdotool("key", "--delay", str(e2e.TYPING_DELAY_MS), "space", "1", "Up", "Up")
                    deadline = time.monotonic() + e2e.WINDOW_TIMEOUT
                    while not lines(err_path) and time.monotonic() < deadline and game.poll() is None:
                        time.sleep(0.05)
                    self.assertIsNone(game.poll(), "the game ended at the bell")
                    self.server.close_window(window)
                    self.assertEqual(game.wait(EXIT_TIMEOUT), 0)
                finally:
                    e2e.stop(game)
                said = lines(err_path)
                self.assertEqual(len(said), 1, said)
                self.assertTrue(said[0].startswith("zuhquiz: no sound"), said)


def lit_box(window):
    """The smallest box (left, top, right, bottom) around the window's pixels
    that are not black, and the window's size."""
    geometry = window.get_geometry()
    w, h = geometry.width, geometry.height
    image = window.get_image(0, 0, w, h, X.ZPixmap, 0xFFFFFFFF)
    data, stride = image.data, w * 4
    left, right, top, bottom = w, 0, None, None
    for y in range(h):
        line = data[y * stride:(y + 1) * stride]
        for channel in (line[0::4], line[1::4], line[2::4]):  # blue, green, red; not the padding
            rest = channel.lstrip(b"\0")
            if rest:
                top = y if top is None else top
                bottom = y + 1
                left = min(left, w - len(rest))
                right = max(right, len(channel.rstrip(b"\0")))
    return (w, h), (None if top is None else (left, top, right, bottom))


class PictureShapeTest(WithXServer):
    """A window wider than 4:3 shows the picture at its own shape, black at the sides."""

    def steady_box(self, window, differs_from=None, size=None):
        """The lit box once two captures a moment apart agree (and it is not `differs_from`)."""
        deadline = time.monotonic() + e2e.WINDOW_TIMEOUT
        last = None
        while time.monotonic() < deadline:
            try:
                shot = lit_box(window)
            except error.XError:  # not viewable yet, or resized while read
                shot = None
            if shot and shot == last and shot[1] and shot[1] != differs_from and (size is None or shot[0] == size):
                return shot
            last = shot
            time.sleep(0.3)
        self.fail(f"the window did not settle: {last}")

    def test_a_wide_window_keeps_the_pictures_shape(self):
        env = Environment(self.temp.name, DISPLAY=self.server.name, SDL_AUDIODRIVER="dummy").env
        game = subprocess.Popen([GAME], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                preexec_fn=e2e.die_with_parent)
        try:
            window = self.server.wait_for_window("zuhquiz", game)
            self.server.xdotool("windowfocus", "--sync", str(window.id))
            self.server.xdotool("key", "space")  # to the menu, which stays as it is
            (w0, h0), box0 = self.steady_box(window)
            self.assertEqual(w0 * 3, h0 * 4, "the window opens at 4:3")
            # All of it on the 1600x1200 screen, where its pixels can be read.
            self.server.xdotool("windowmove", "--sync", str(window.id), "0", "0")
            self.server.xdotool("windowsize", str(window.id), "1600", "900")
            (w1, h1), box1 = self.steady_box(window, differs_from=box0, size=(1600, 900))
            # As tall as the window in both, so everything scales by the
            # heights, about the middle of the window.
            k = h1 / h0
            expected = (w1 / 2 + (box0[0] - w0 / 2) * k, box0[1] * k, w1 / 2 + (box0[2] - w0 / 2) * k, box0[3] * k)
            self.assertTrue(all(abs(a - b) <= 2 for a, b in zip(box1, expected)),
                            f"the menu's lit box {box0} in {w0}x{h0} became {box1} in {w1}x{h1}, "
                            f"not about {tuple(round(v) for v in expected)}")
            self.server.close_window(window)
            self.assertEqual(game.wait(EXIT_TIMEOUT), 0)
        finally:
            e2e.stop(game)


class EndsTest(WithXServer):
    """The signals that end a program, and the X server going away."""

    ENDING = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT)

    def start(self, name, poll_every=0.02, ignored=()):
        self.err = Path(self.temp.name) / f"{name}.stderr"
        env = Environment(self.temp.name, DISPLAY=self.server.name, SDL_AUDIODRIVER="dummy").env

        def as_from_a_terminal():
            # Whatever the harness was started under (a background job ignores
            # SIGINT and SIGQUIT), the game starts as a terminal starts it,
            # but for the signals a test asks to be ignored, as nohup does.
            for number in self.ENDING:
                signal.signal(number, signal.SIG_IGN if number in ignored else signal.SIG_DFL)
            e2e.die_with_parent()

        with open(self.err, "w") as err:
            game = subprocess.Popen([GAME], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=err, preexec_fn=as_from_a_terminal)
        self.window = self.server.wait_for_window("zuhquiz", game, poll_every)
        return game

    @contextlib.contextmanager
    def running(self, name, **how):
        game = self.start(name, **how)
        try:
            yield game
        finally:
            e2e.stop(game)

    def test_each_signal_that_ends_a_program_ends_it_with_status_0(self):
        # SIGHUP: the terminal that started the game has closed.
        for number in self.ENDING:
            with self.subTest(signal.Signals(number).name), self.running(signal.Signals(number).name) as game:
                game.send_signal(number)
                self.assertEqual(game.wait(EXIT_TIMEOUT), 0)
                self.assertEqual(lines(self.err), [])

    def test_a_signal_the_moment_the_window_shows_ends_it_with_status_0(self):
        # The window shows while the program is still starting; a signal then
        # must neither kill it by the signal's default nor be lost.
        for number in (signal.SIGTERM, signal.SIGQUIT, signal.SIGHUP):
            for attempt in range(5):
                with self.subTest(signal.Signals(number).name, attempt=attempt), \
                        self.running(f"early-{number}-{attempt}", poll_every=0) as game:
                    game.send_signal(number)
                    self.assertEqual(game.wait(EXIT_TIMEOUT), 0)

    def test_a_signal_at_a_screen_that_sleeps_ends_it_at_once(self):
        # The menu, still for long enough that the game sleeps until a key.
        with self.running("asleep") as game:
            self.server.xdotool("windowfocus", "--sync", str(self.window.id))
            self.server.xdotool("key", "space")
            time.sleep(2.5)
            self.assertIsNone(game.poll())
            sent = time.monotonic()
            game.send_signal(signal.SIGHUP)
            self.assertEqual(game.wait(EXIT_TIMEOUT), 0)
            self.assertLess(time.monotonic() - sent, 2.0, "the signal waited for the sleep to end")

    def test_a_signal_ignored_when_the_game_starts_stays_ignored(self):
        # nohup: the game outlives the terminal that started it.
        with self.running("nohup", ignored=(signal.SIGHUP,)) as game:
            game.send_signal(signal.SIGHUP)
            time.sleep(0.5)
            self.assertIsNone(game.poll(), "SIGHUP ended a game started with it ignored")
            game.send_signal(signal.SIGTERM)
            self.assertEqual(game.wait(EXIT_TIMEOUT), 0)

    def test_the_display_going_away_is_status_1_and_the_games_own_line(self):
        with self.running("display") as game:
            self.server.close()
            self.assertEqual(game.wait(EXIT_TIMEOUT), 1)
        self.assertEqual(lines(self.err), ["zuhquiz: the display went away"])

def main():
    global GAME
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True, help="the game executable (build/zuhquiz)")
    args, rest = parser.parse_known_args()
    GAME = str(Path(args.game).resolve())
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
