#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""End-to-end tests in a real terminal.

Plays each replay script twice: once in the replay runner, which writes the
screen as text and colours at each screenshot, and once into zuhquiz-term in
a private tmux server, typing the same keys with send-keys. At each
screenshot the pane is read (capture-pane -e) until every glyph cell shows
the replay's character in the replay's colour on black and every blank cell
is blank, or a timeout passes; drawing cells (the logo) are shown as block
symbols and not compared. At the end the program must have ended as in the
replay, with the same exit status, and the terminal's settings (stty -g)
must be as they were before it started.

`close` (the window's close button) becomes SIGHUP, a terminal's way of
saying that it has gone. A script with a key that a terminal cannot send
(Pause, a modifier alone, ...) is skipped with the reason, exit status 77.

    run_term_e2e.py --game build/zuhquiz-term --replay build/zuhquiz-replay [SCRIPT.zqs ...]
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from term_session import COLUMNS, ROWS, Session, Unsendable, tmux_key  # noqa: E402

REPLAY_EXHAUSTED = 3
SKIPPED = 77
TYPING_DELAY = 0.04  # seconds between keys, as a person types


class Failure(Exception):
    pass


def replay(args, script, out):
    result = subprocess.run([args.replay, str(script), "--out", str(out), "--text", "--colors"],
                            capture_output=True, text=True)
    exhausted = result.returncode == REPLAY_EXHAUSTED and "the script is exhausted" in result.stdout
    if not exhausted and "the program ended with exit status" not in result.stdout:
        raise Failure(f"the replay runner failed with status {result.returncode}:\n{result.stdout}{result.stderr}")
    listing = subprocess.run([args.replay, "--steps", str(script)], capture_output=True, text=True, check=True)
    steps = [json.loads(line) for line in listing.stdout.splitlines()]
    return steps, (None if exhausted else result.returncode)


def language_of(steps):
    """The edition a script plays ("en" for a script that begins with lang en, else "ru") and its steps
    without that line."""
    if steps and steps[0]["command"] == "lang":
        return steps[0]["language"], steps[1:]
    return "ru", steps


def keys_of(steps):
    """Every step's keys as tmux keys; raises Unsendable for the first that cannot be sent."""
    sent = []
    for step in steps:
        names = step.get("keys") or ([step["key"]] if "key" in step else [])
        sent.append([tmux_key(n) for n in names])
    return sent


class Expected:
    def __init__(self, text_path, colours_path, may_flicker):
        self.text = text_path.read_text(encoding="utf-8").split("\n")[:ROWS]
        self.colours = colours_path.read_text().split("\n")[:ROWS]
        self.flicker = may_flicker
        if len(self.text) != ROWS or any(len(r) != COLUMNS for r in self.text + self.colours):
            raise Failure(f"{text_path}: not 25 lines of 80 cells")

    def may_flicker(self, row, column):
        return any(r0 <= row + 1 <= r1 and c0 <= column + 1 <= c1 for r0, r1, c0, c1 in self.flicker)

    def differences(self, cells):
        found = []
        for r in range(ROWS):
            for c in range(COLUMNS):
                want_char, want_colour = self.text[r][c], self.colours[r][c]
                char, fg, bg = cells[r][c]
                if want_colour == ".":
                    continue  # a drawing: block symbols
                if want_colour == "0":
                    if char != " " or bg not in (0, None):
                        found.append((r, c, f"blank wanted, {char!r} fg {fg} bg {bg} shown"))
                    continue
                colour = int(want_colour, 16)
                if char != want_char or bg not in (0, None) or (fg != colour and not self.may_flicker(r, c)):
                    found.append((r, c, f"{want_char!r} in colour {colour} wanted, {char!r} fg {fg} bg {bg} shown"))
        return found


def wait_for_screen(session, step, expected, timeout):
    deadline = time.monotonic() + timeout
    while True:
        cells = session.capture()
        found = expected.differences(cells)
        if not found:
            return
        if time.monotonic() > deadline:
            lines = [f"line {step['line']}: the terminal never showed {step['file']}: {len(found)} cells differ"]
            lines += [f"  row {r + 1}, column {c + 1}: {what}" for r, c, what in found[:8]]
            lines.append("  the pane showed:")
            lines += ["  |" + row for row in session.plain().split("\n")[:ROWS]]
            raise Failure("\n".join(lines))
        time.sleep(0.05)


def play(args, language, steps, tmux_keys, expected_status, expected_dir):
    env = dict(os.environ, LANG="C.UTF-8")
    env.pop("COLORTERM", None)
    command = [args.game] + (["--lang", "en"] if language == "en" else []) + (["--colours", "rgb"] if args.rgb else [])
    with Session(command, env=env) as session:
        if not session.wait_ready():
            raise Failure("the program never took the terminal (no alternate screen)")
        shots = 0
        for step, keys in zip(steps, tmux_keys):
            command = step["command"]
            if command == "key" or command == "hold":
                for _ in range(step.get("count", 1)):
                    for k in keys:
                        session.send(k)
                        time.sleep(TYPING_DELAY)
            elif command == "ahead":
                session.send(*keys)
            elif command == "type":
                for ch in step["text"]:
                    session.send(ch, literal=True)
                    time.sleep(TYPING_DELAY)
            elif command == "wait":
                time.sleep(step["micros"] / 1e6)
            elif command == "close":
                session.signal(signal.SIGHUP)
            elif command in ("screenshot", "text"):
                stem = Path(step["file"]).with_suffix("")
                text = expected_dir / f"{stem}.txt"
                if not text.exists():
                    raise Failure(f"line {step['line']}: the replay ended before it took {step['file']}")
                colours = expected_dir / f"{stem}.colors"
                wait_for_screen(session, step, Expected(text, colours, step.get("mayFlicker", [])), args.timeout)
                shots += 1
            else:
                raise Failure(f"line {step['line']}: unknown command {command!r}")
        if expected_status is None:
            if session.status(timeout=0.5) is not None:
                raise Failure("the program ended; in the replay it still waited for input")
            session.signal(signal.SIGTERM)
            outcome = "it still waited for input, as in the replay, and ended on SIGTERM"
            expected_status = 0
        else:
            outcome = f"it ended with status {expected_status}, as in the replay"
        status = session.status()
        if status is None:
            raise Failure("the program still runs 15 s after the last key")
        if status != expected_status:
            raise Failure(f"the program ended with status {status}, in the replay with {expected_status}")
        before, after = session.stty()
        if before != after:
            raise Failure(f"the terminal was not given back as it was: stty -g before {before}, after {after}")
        if session.flag("alternate_on") != "0" or session.flag("cursor_flag") != "1":
            raise Failure("the terminal was left on the alternate screen or without its cursor")
        return shots, outcome + "; the terminal is as it was"


def run_script(args, script):
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="zuh-term-e2e-") as temp:
        expected_dir = Path(temp) / "replay"
        steps, expected_status = replay(args, script, expected_dir)
        language, steps = language_of(steps)
        try:
            tmux_keys = keys_of(steps)
        except Unsendable as e:
            print(f"term e2e {script.name}: skipped: {e}")
            return SKIPPED
        shots, outcome = play(args, language, steps, tmux_keys, expected_status, expected_dir)
    print(f"term e2e {script.name}: ok: {shots} screens match the terminal; {outcome} "
          f"({time.monotonic() - started:.1f} s)")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True, help="the terminal program (build/zuhquiz-term)")
    parser.add_argument("--replay", required=True, help="the replay runner (build/zuhquiz-replay)")
    parser.add_argument("--timeout", type=float, default=15.0,
                        help="seconds to wait for the terminal to show a screen (default 15)")
    parser.add_argument("--rgb", action="store_true", help="run the program with exact RGB colours")
    parser.add_argument("scripts", nargs="*", type=Path)
    args = parser.parse_args()
    if not shutil.which("tmux"):
        sys.exit("run_term_e2e.py: tmux is missing (tools/deps.sh installs it)")
    scripts = args.scripts or sorted((Path(__file__).parent / "scripts").glob("*.zqs"))

    def interrupted(number, _frame):
        raise SystemExit(f"run_term_e2e.py: stopped by signal {number}")
    for s in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(s, interrupted)
    failed = skipped = 0
    for script in scripts:
        try:
            skipped += run_script(args, script) == SKIPPED
        except Failure as e:
            failed += 1
            print(f"term e2e {script.name}: FAILED: {e}", file=sys.stderr)
    sys.exit(1 if failed else SKIPPED if skipped == len(scripts) else 0)


if __name__ == "__main__":
    main()
