#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""zuhquiz-term in a real terminal (a private tmux server): the terminal is
given back exactly on every way out, a small terminal is asked to grow, a
large one shows the picture centred, and a paste is typed.

    test_term_terminal.py --game build/zuhquiz-term --replay build/zuhquiz-replay
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from term_session import COLUMNS, ROWS, Session  # noqa: E402

GAME = REPLAY = None
SETTLE = 0.4  # seconds for the program to take a key on a busy machine


def wait_until(predicate, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    return False


def replay_text(script):
    """The replay runner's screen text of the script's one screenshot."""
    with tempfile.TemporaryDirectory() as temp:
        path = Path(temp) / "s.zqs"
        path.write_text(script + "\nscreenshot s.png\n", encoding="utf-8")
        subprocess.run([REPLAY, str(path), "--out", temp, "--text"], capture_output=True)
        return (Path(temp) / "s.txt").read_text(encoding="utf-8").split("\n")[:ROWS]


def pane_text(session, top=0, left=0):
    rows = session.capture()
    return ["".join(ch for ch, _, _ in rows[top + r][left:left + COLUMNS]) for r in range(ROWS)]


def env():
    e = dict(os.environ, LANG="C.UTF-8")
    e.pop("COLORTERM", None)
    return e


class WaysOut(unittest.TestCase):
    """Each way out ends the program with the window's status and leaves the
    terminal's settings, screen and cursor as they were."""

    CASES = [
        # name, keys before, how it ends, the expected status
        ("esc_from_menu", ["Space"], ("keys", ["Escape"]), 0),
        ("ctrl_c_in_line_input", ["Space", "1"], ("keys", ["C-c", "x"]), 0),
        ("sigint", ["Space"], ("signal", signal.SIGINT), 0),
        ("sigterm", ["Space", "1"], ("signal", signal.SIGTERM), 0),
        ("sighup", ["Space", "1"], ("signal", signal.SIGHUP), 0),
        ("sighup_on_title", [], ("signal", signal.SIGHUP), 0),
        ("sigquit", ["Space", "1"], ("signal", signal.SIGQUIT), 0),
        ("sigquit_on_title", [], ("signal", signal.SIGQUIT), 0),
        # A crash still gives the terminal back, then dies of its signal.
        ("crash_segv", ["Space"], ("signal", signal.SIGSEGV), 128 + signal.SIGSEGV),
        ("crash_abort", ["Space"], ("signal", signal.SIGABRT), 128 + signal.SIGABRT),
    ]

    def test_each_way_out_restores_the_terminal(self):
        for name, before, (how, what), status in self.CASES:
            with self.subTest(name), Session([GAME], env=env()) as s:
                self.assertTrue(s.wait_ready(), "never took the terminal")
                self.assertEqual(s.flag("cursor_flag"), "0", "the cursor shows while the game runs")
                for k in before:
                    time.sleep(SETTLE)
                    s.send(k)
                time.sleep(SETTLE)
                if how == "keys":
                    for k in what:
                        s.send(k)
                        time.sleep(SETTLE)
                else:
                    s.signal(what)
                self.assertEqual(s.status(), status)
                saved, after = s.stty()
                self.assertEqual(after, saved)
                self.assertEqual(s.flag("alternate_on"), "0")
                self.assertEqual(s.flag("cursor_flag"), "1")

    def test_output_not_a_terminal_is_an_error_that_changes_nothing(self):
        with tempfile.TemporaryDirectory() as temp, Session(
                ["sh", "-c", f"exec {GAME} > {temp}/out 2> {temp}/err"], env=env()) as s:
            self.assertEqual(s.status(), 1)
            saved, after = s.stty()
            self.assertEqual(after, saved)
            self.assertIn("must be a terminal", Path(temp, "err").read_text())
            self.assertEqual(Path(temp, "out").read_text(), "")


def process_state(pid):
    """The state letter of /proc/PID/stat: T when stopped."""
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None


class JobControl(unittest.TestCase):
    """Ctrl+Z as a shell's job control does it (SIGTSTP to the program in its
    own process group; `fg` gives it the terminal and sends SIGCONT): the
    terminal is given back before the stop, taken again after it and drawn
    whole, on every screen."""

    SCREENS = [("title", []), ("menu", ["Space"]), ("phone_question", ["Space", "1"]),
               ("help", ["Space", "2"]), ("credits", ["Space", "3"])]

    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.cont = Path(self.temp.name) / "cont"

    def tearDown(self):
        self.temp.cleanup()

    def session(self):
        # A shell with job control, which brings the program back with fg
        # once the test says so.
        script = f"set -m; {GAME}; while [ ! -e {self.cont} ]; do sleep 0.05; done; rm {self.cont}; fg"
        return Session(["bash", "-c", script], env=env())

    def game_pid(self, s):
        shell = s.program_pid()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                return int(Path(f"/proc/{shell}/task/{shell}/children").read_text().split()[0])
            except (OSError, IndexError, ValueError):
                time.sleep(0.02)
        return None

    def stop(self, s, pid):
        os.kill(pid, signal.SIGTSTP)
        self.assertTrue(wait_until(lambda: process_state(pid) == "T"), "did not stop")

    def resume(self, s):
        self.cont.touch()
        self.assertTrue(wait_until(lambda: s.flag("alternate_on") == "1"), "did not take the terminal again")

    def test_stop_gives_the_terminal_back_and_continue_draws_it_whole(self):
        for name, before in self.SCREENS:
            with self.subTest(name), self.session() as s:
                self.assertTrue(s.wait_ready(), "never took the terminal")
                for k in before:
                    time.sleep(SETTLE)
                    s.send(k)
                time.sleep(SETTLE)
                shown = pane_text(s)
                pid = self.game_pid(s)
                self.stop(s, pid)
                self.assertEqual(s.flag("alternate_on"), "0")
                self.assertEqual(s.flag("cursor_flag"), "1")
                tty = s.flag("pane_tty")
                stty = subprocess.run(["stty", "-g", "-F", tty], capture_output=True, text=True).stdout.strip()
                self.assertEqual(stty, (s.dir / "before").read_text().strip())
                self.resume(s)
                self.assertTrue(wait_until(lambda: pane_text(s) == shown), "\n".join(pane_text(s)))
                os.kill(pid, signal.SIGTERM)
                self.assertEqual(s.status(), 0)
                saved, after = s.stty()
                self.assertEqual(after, saved)

    def test_a_pause_goes_on_after_a_stop_with_the_time_it_had_left(self):
        message = replay_text("key Space\nkey 1\ntype 23\nkey Enter\nwait 0.3")
        with self.session() as s:
            self.assertTrue(s.wait_ready(), "never took the terminal")
            for k in ["Space", "1"]:
                time.sleep(SETTLE)
                s.send(k)
            time.sleep(SETTLE)
            pid = self.game_pid(s)
            s.send("2", "3", "Enter")  # a right answer: its message stays up for a second
            self.assertTrue(wait_until(lambda: pane_text(s) == message), "\n".join(pane_text(s)))
            self.stop(s, pid)
            time.sleep(1.5)
            self.resume(s)
            self.assertTrue(wait_until(lambda: pane_text(s) == message), "\n".join(pane_text(s)))
            shown = time.monotonic()
            self.assertTrue(wait_until(lambda: pane_text(s) != message), "the pause never ended")
            # Most of the second was left when it stopped; a pause that ran
            # out while stopped would be gone at once.
            self.assertGreater(time.monotonic() - shown, 0.3)


class Size(unittest.TestCase):
    def test_small_terminal_asks_for_more_room_then_draws_on_resize(self):
        title = replay_text("wait 1")
        with Session([GAME], columns=60, rows=20, env=env()) as s:
            self.assertTrue(wait_until(lambda: "80x25" in s.plain()), s.plain())
            first = s.plain().split("\n")
            self.assertIn("60x20", first[0])
            self.assertTrue(all(not line.strip() for line in first[1:]), "more than one line of message")
            s.tmux("resize-window", "-x", str(COLUMNS), "-y", str(ROWS))
            self.assertTrue(wait_until(lambda: pane_text(s)[17] == title[17]), "\n".join(pane_text(s)))
            s.tmux("resize-window", "-x", "79", "-y", str(ROWS))
            self.assertTrue(wait_until(lambda: "79x25" in s.plain()), s.plain())

    def test_keys_typed_while_it_cannot_be_shown_are_not_taken(self):
        title, menu = replay_text("wait 1"), replay_text("key Space")
        with Session([GAME], columns=COLUMNS, rows=ROWS - 1, env=env()) as s:
            self.assertTrue(wait_until(lambda: "80x24" in s.plain()), s.plain())
            for k in ["Space", "1", "Escape"]:
                s.send(k)
                time.sleep(SETTLE)
            s.tmux("resize-window", "-x", str(COLUMNS), "-y", str(ROWS))
            self.assertTrue(wait_until(lambda: pane_text(s)[17] == title[17]), "\n".join(pane_text(s)))
            time.sleep(SETTLE)
            self.assertEqual(pane_text(s)[17], title[17], "a key typed before it could be shown was taken")
            s.send("Space")
            self.assertTrue(wait_until(lambda: pane_text(s) == menu), "\n".join(pane_text(s)))
            self.assertIsNone(s.status(timeout=0.5), "ended by Esc typed before it could be shown")

    def test_a_signal_ends_it_while_it_cannot_be_shown(self):
        with Session([GAME], columns=60, rows=20, env=env()) as s:
            self.assertTrue(wait_until(lambda: "80x25" in s.plain()), s.plain())
            s.signal(signal.SIGTERM)
            self.assertEqual(s.status(), 0)
            saved, after = s.stty()
            self.assertEqual(after, saved)

    def test_large_terminal_centres_the_picture(self):
        menu = replay_text("key Space")
        with Session([GAME], columns=100, rows=31, env=env()) as s:
            time.sleep(SETTLE)
            s.send("Space")
            self.assertTrue(wait_until(lambda: pane_text(s, 3, 10) == menu), "\n".join(pane_text(s, 3, 10)))
            rows = s.capture()
            margin = [ch for r in rows for ch, _, _ in r[:10] + r[90:]] + [ch for ch, _, _ in rows[0] + rows[30]]
            self.assertEqual(set(margin), {" "})


def joined_lines(session):
    """The pane's lines that are not blank, a line the terminal wrapped as one."""
    return [line for line in session.tmux("capture-pane", "-p", "-J").split("\n") if line.strip()]


class TerminalTypes(unittest.TestCase):
    """What TERM names: one that cannot put the cursor on a cell is refused in
    one line; the Linux console gets what it can show, and a line on what was
    shown instead."""

    def test_no_cursor_addressing_is_refused_in_one_line(self):
        with Session(["env", "TERM=dumb", GAME], env=env()) as s:
            self.assertEqual(s.status(), 1)
            saved, after = s.stty()
            self.assertEqual(after, saved)
            lines = joined_lines(s)
            self.assertEqual(len(lines), 1, lines)
            self.assertIn("TERM=dumb", lines[0])
            self.assertIn("cannot put the cursor", lines[0])

    def test_the_linux_console_gets_what_it_can_show(self):
        menu = replay_text("key Space")
        with Session(["env", "TERM=linux", GAME], env=env()) as s:
            self.assertTrue(wait_until(lambda: pane_text(s)[17] == replay_text("wait 1")[17]),
                            "\n".join(pane_text(s)))
            logo = {ch for row in pane_text(s)[:16] for ch in row}
            self.assertTrue(logo <= {" ", "\u2588"} | set("".join(replay_text("wait 1")[:16])), logo)
            time.sleep(SETTLE)
            s.send("Space")
            self.assertTrue(wait_until(lambda: pane_text(s) == menu), "\n".join(pane_text(s)))
            time.sleep(SETTLE)
            s.send("Escape")
            self.assertEqual(s.status(), 0)
            lines = joined_lines(s)
            # The screen is cleared at the end; the line says what was shown instead.
            self.assertEqual(len(lines), 1, lines)
            self.assertIn("TERM=linux cannot show all that the game uses; shown instead:", lines[0])


class Paste(unittest.TestCase):
    def test_bracketed_paste_types_the_text(self):
        typed = replay_text("key Space\nkey 1\ntype 23")
        with Session([GAME], env=env()) as s:
            for k in ["Space", "1"]:
                time.sleep(SETTLE)
                s.send(k)
            time.sleep(SETTLE)
            s.tmux("set-buffer", "2\x033")  # a control byte inside a paste is not a key
            s.tmux("paste-buffer", "-p")  # -p: bracketed, as the program asked for
            self.assertTrue(wait_until(lambda: pane_text(s) == typed), "\n".join(pane_text(s)))


def main():
    global GAME, REPLAY
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True)
    parser.add_argument("--replay", required=True)
    args, rest = parser.parse_known_args()
    GAME, REPLAY = os.path.abspath(args.game), os.path.abspath(args.replay)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
