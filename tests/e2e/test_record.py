#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Recorded games replay as they were played.

For each play of a table, the real program runs with --record: in its
window under a private Xvfb server (keys sent as X events) or in a private
tmux server (keys sent with send-keys), at random gaps, as a person types.
At the play's marked moments the screen is captured once it has settled,
and the number of lines the recording holds by then is noted. The
recording is then replayed headless with a screenshot (or a text file, for
the terminal) put in at each noted line, and every replay picture must be
what the live screen showed, and the replay must end with the program's own
exit status. The replay, recorded in its turn, takes every key at the same
moment of the machine's time as the live game: its recording is the same.
Each recording also replays to the same bytes twice, and every cut of it
after any line still parses. A play in English starts the program with
--lang en, and its recording must begin with lang en.

    test_record.py --window build/zuhquiz | --terminal build/zuhquiz-term --replay build/zuhquiz-replay

--wine PREFIX with --window build-win/zuhquiz.exe plays the Windows program
under Wine in that prefix (tests/e2e/wine_prefix.py makes one), which records
through its own file writer.
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import run_term_e2e  # noqa: E402
from term_session import Session, tmux_key  # noqa: E402

SHOT = "shot"  # a capture of the settled screen
# A pause with a limit lasts about a second: longer than this after the key,
# the screen after it shows.
PAUSE_OVER = 1.6

# The plays: key names as scripts write them, ("type", text), (SHOT, name),
# ("sleep", seconds). Each ends the program from the menu with Esc. Pauses
# left to time out: after the telephone answer (won, lost, line_edited) and
# after a wrong answer (lost, line_edited); cut short: pause_cut_short, and
# the endless one after a wrong telephone answer (every_menu_choice).
TITLE = ["Space", (SHOT, "menu")]
PHONE_RIGHT = ["1", ("type", "23"), "Enter", ("sleep", PAUSE_OVER), (SHOT, "ordering")]
PLAYS = {
    "won": TITLE + PHONE_RIGHT + [
        ("type", "bdac"), "Enter", (SHOT, "step_1"),
        *"acbaccbccdcdca", (SHOT, "step_15"), "c", (SHOT, "victory"), "x", (SHOT, "credits"),
        "Esc", (SHOT, "menu_after"), "Esc"],
    "lost": TITLE + PHONE_RIGHT + [
        ("type", "bdac"), "Enter", "a", (SHOT, "step_2"), "a", ("sleep", PAUSE_OVER), (SHOT, "menu_after"), "Esc"],
    "every_menu_choice": TITLE + ["2", (SHOT, "help"), "Esc", "3", (SHOT, "credits"), "Esc", (SHOT, "menu_after"),
                                  "1", (SHOT, "phone"), "Esc", ("type", "7"), "Enter", (SHOT, "wrong_phone"),
                                  "Space", (SHOT, "menu_last"), "Esc"],
    # The key that cuts the message's pause short stays for the next line.
    "pause_cut_short": TITLE + ["1", ("type", "23"), "Enter", ("sleep", 0.3), "x", (SHOT, "ordering_with_x"),
                                "Backspace", ("type", "bdac"), "Enter", (SHOT, "step_1"), "Esc", (SHOT, "menu_after"),
                                "Esc"],
    # 573, 53 (Backspace), 253 (inserted at Home), 23 (Delete): the right answer.
    "line_edited": TITLE + ["1", ("type", "573"), "Left", "Backspace", (SHOT, "backspaced"), "Home", "Insert", "2",
                            (SHOT, "inserted"), "Delete", "Right", (SHOT, "edited"), "Enter", ("sleep", PAUSE_OVER),
                            (SHOT, "ordering"), ("type", "x"), "Enter", ("sleep", PAUSE_OVER), (SHOT, "menu_after"),
                            "Esc"],
    # The window only: a terminal has no Pause key.
    "pause_in_line_input": TITLE + ["1", ("type", "2"), "Pause", "3", (SHOT, "halted"), "b", ("type", "3"),
                                    (SHOT, "resumed"), "Enter", ("sleep", PAUSE_OVER), (SHOT, "ordering"),
                                    ("type", "x"), "Enter", ("sleep", PAUSE_OVER), "Esc"],
}
# Plays in the English edition: the program starts with --lang en, and its
# recording must begin with lang en to replay in English.
ENGLISH = {"lost_in_english"}
PLAYS["lost_in_english"] = PLAYS["lost"]
WINDOW_ONLY = {"pause_in_line_input"}
run_e2e = None  # the window's machinery, which needs python3-xlib: imported for --window only
WINDOW_ERRORS = ()
TITLE_FLICKER = [(18, 18, 32, 46)]


class Failure(Exception):
    pass


def gap(rng):
    return rng.uniform(0.02, 0.2)


def keys_of(play):
    for action in play:
        if isinstance(action, str):
            yield ("key", action)
        elif action[0] == "type":
            for ch in action[1]:
                yield ("key", ch)
        else:
            yield action


def line_count(path):
    return len(path.read_text().splitlines())


def settle(capture, timeout=15.0):
    """The screen once two captures 0.25 s apart agree."""
    deadline = time.monotonic() + timeout
    last = capture()
    while True:
        time.sleep(0.25)
        now = capture()
        if now[0] == last[0]:
            return now[1]
        if time.monotonic() > deadline:
            raise Failure("the screen did not settle")
        last = now


# ---- Live plays ----

def windows_path(path):
    """The path as a Windows program under Wine names it: on drive Z:, which is /."""
    return "Z:" + str(path.resolve()).replace("/", "\\")


def play_window(game, edition, play, record, rng, log, wine=None, force=False):
    server = process = None
    try:
        server = run_e2e.XServer(log)
        if wine:
            command = ["wine", game, *edition, "--record", windows_path(record)] + (["--record-force"] if force else [])
            # The command line reaches the program through the locale's encoding.
            env = dict(run_e2e.wine_environment(server.env, wine), LANG="C.UTF-8")
        else:
            command, env = [game, *edition, "--record", str(record)], dict(server.env, SDL_AUDIODRIVER="dummy")
        process = subprocess.Popen(command, env=env, stdout=log, stderr=log, preexec_fn=run_e2e.starter(None))
        window = server.wait_for_window("zuhquiz", process)
        server.xdotool("windowfocus", "--sync", str(window.id))

        def capture():
            geometry = window.get_geometry()
            image = window.get_image(0, 0, geometry.width, geometry.height, run_e2e.X.ZPixmap, 0xFFFFFFFF)
            return image.data, run_e2e.Capture(image.data, geometry.width * 4, geometry.width, geometry.height)

        shots = run_keys(play, rng, lambda: line_count(record), capture,
                         lambda name: server.xdotool("key", "--delay", "0", run_e2e.keysym(name)))
        status = run_e2e.wait_for_exit(process, "the last key")
        return shots, status
    finally:
        run_e2e.stop(process)
        if wine:
            run_e2e.end_wineserver(wine)
        if server:
            server.close()


def play_terminal(game, edition, play, record, rng):
    env = dict(os.environ, LANG="C.UTF-8")
    env.pop("COLORTERM", None)
    with Session([game, *edition, "--record", str(record)], env=env) as session:
        if not session.wait_ready():
            raise Failure("the program never took the terminal")

        def capture():
            cells = session.capture()
            return repr(cells), cells

        def send(name):
            session.send(tmux_key(name) if len(name) > 1 else name, literal=len(name) == 1)

        shots = run_keys(play, rng, lambda: line_count(record), capture, send)
        status = session.status()
        if status is None:
            raise Failure("the program still runs after the last key")
        return shots, status


def run_keys(play, rng, record_lines, capture, send):
    """Plays the keys; returns [(name, lines of the recording then, seconds since the last key, capture)].
    `capture` gives the screen as (something to compare, the picture)."""
    shots, last_key = [], time.monotonic()
    for kind, value in keys_of(play):
        if kind == "key":
            time.sleep(gap(rng))
            send(value)
            last_key = time.monotonic()
        elif kind == "sleep":
            time.sleep(value)
        else:
            picture = settle(capture)
            shots.append((value, record_lines(), time.monotonic() - last_key, picture))
    return shots


# ---- The replay of a recording ----

def with_shots(lines, shots, extension):
    """The recording with a screenshot after each noted line. A shot taken
    long after its key waits in the replay too; the wait before the next key
    is shortened by as much, so that every key keeps its moment."""
    out, owed = [], 0.0
    marks = {}
    for name, count, since, _ in shots:
        marks.setdefault(count, []).append((name, since))
    for i, line in enumerate(lines + [None]):
        for name, since in marks.get(i, []):
            extra = max(0.0, since - 0.5)
            if extra > 0:
                out.append(f"wait {extra:.6f}")
            out.append(f"{'screenshot' if extension == '.png' else 'text'} {name}{extension}")
            owed += extra
        if line is None:
            break
        if owed and line.startswith("wait "):
            left = float(line.split()[1]) - owed
            if left < 0:
                raise Failure(f"the recording's wait {line!r} is shorter than the time the shot waited")
            line, owed = f"wait {left:.6f}", 0.0
        out.append(line)
    return "\n".join(out) + "\n"


def replay(runner, script, out, *options):
    result = subprocess.run([runner, str(script), "--out", str(out), *options], capture_output=True, text=True)
    if "the program ended with exit status" not in result.stdout:
        raise Failure(f"the replay did not end the program (status {result.returncode}):\n{result.stdout}"
                      f"{result.stderr}")
    return result


def check_cuts(runner, record, temp):
    lines = record.read_text().splitlines(keepends=True)
    cut = temp / "cut.zqs"
    for n in range(len(lines) + 1):
        cut.write_text("".join(lines[:n]))
        result = subprocess.run([runner, "--steps", str(cut)], capture_output=True, text=True)
        if result.returncode != 0:
            raise Failure(f"the recording cut after line {n} does not parse: {result.stderr.strip()}")


def check_same_takes(runner, record, temp):
    """The replay takes every key at the look, and the moment, the live game took it: recorded again
    by the replay, the recording is the same, comments aside."""
    again = temp / "again.zqs"
    replay(runner, record, temp / "again", "--record", str(again))

    def commands(path):
        return [line for line in path.read_text().splitlines() if not line.startswith("#")]
    live, replayed = commands(record), commands(again)
    if live != replayed:
        first = next(i for i, (a, b) in enumerate(zip(live + [None], replayed + [None])) if a != b)
        raise Failure(f"the replay takes keys elsewhere than the live game: command {first + 1} is "
                      f"{replayed[first] if first < len(replayed) else 'missing'!r} in the replay, "
                      f"{live[first] if first < len(live) else 'missing'!r} live")


def check_twice(runner, record, temp):
    outputs = []
    for n in (1, 2):
        out = temp / f"twice{n}"
        result = replay(runner, record, out, "--text")
        files = {p.relative_to(out): p.read_bytes() for p in sorted(out.rglob("*")) if p.is_file()}
        outputs.append((result.returncode, result.stdout.replace(str(out), "OUT"), files))
    if outputs[0] != outputs[1]:
        raise Failure("the recording replays differently the second time")


def check_wine_refusal(args):
    """An old file is kept unless --record-force: the program says so and starts no game."""
    with tempfile.TemporaryDirectory(prefix="zuh-record-") as temp_name:
        old = Path(temp_name) / "old.zqs"
        old.write_text("an old file\n")
        env = {k: v for k, v in run_e2e.wine_environment(os.environ, args.wine).items() if k != "DISPLAY"}
        try:
            result = subprocess.run(["wine", args.window, "--record", windows_path(old)], env=env,
                                    capture_output=True, text=True, timeout=60)
        finally:
            run_e2e.end_wineserver(args.wine)
        if result.returncode != 2 or "exists already; --record-force replaces it" not in result.stderr:
            raise Failure(f"an existing record file: status {result.returncode}, said {result.stderr!r}")
        if old.read_text() != "an old file\n":
            raise Failure("an existing record file was changed without --record-force")
    print("record refusal: ok: an existing file is kept and the program says why, with status 2, as for a bad command line")


def run_play(args, name, play, seed):
    rng = random.Random(seed)
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="zuh-record-") as temp_name:
        temp = Path(temp_name)
        record = temp / f"{name}.zqs"
        force = False
        if args.wine:
            # The Windows program's own file writer: a folder it makes, a name
            # outside the ANSI code page, and an old file replaced when asked.
            record = temp / "игры" / f"{name}.zqs"
            if name == "lost":
                record.parent.mkdir()
                record.write_text("an old file\n")
                force = True
        log_path = temp / "game.log"
        with open(log_path, "w+") as log:
            try:
                edition = ["--lang", "en"] if name in ENGLISH else []
                if args.window:
                    shots, status = play_window(args.window, edition, play, record, rng, log, args.wine, force)
                else:
                    shots, status = play_terminal(args.terminal, edition, play, record, rng)
            except (Failure, *WINDOW_ERRORS) as e:
                log.seek(0)
                raise Failure(f"{e}\n{log.read()}")
        lines = record.read_text().splitlines()
        commands = [line.split()[0] for line in lines if line.strip() and not line.startswith("#")]
        if (commands[:1] == ["lang"]) != (name in ENGLISH) or (name in ENGLISH and "lang en" not in lines):
            raise Failure(f"the recording's first command is {commands[:1]}; the game was "
                          f"{'English' if name in ENGLISH else 'Russian'}:\n" + "\n".join(lines[:6]))
        extension = ".png" if args.window else ".txt"
        script = temp / "with_shots.zqs"
        script.write_text(with_shots(lines, shots, extension))
        out = temp / "replay"
        result = replay(args.replay, script, out, *([] if args.window else ["--text", "--colors"]))
        if result.returncode != status:
            raise Failure(f"the replay ended with status {result.returncode}, the live game with {status}")
        for shot, _, _, picture in shots:
            if args.window:
                flicker = TITLE_FLICKER if shot == "title" else []
                expected = run_e2e.Expected.load(out / f"{shot}.png", flicker)
                found = run_e2e.differences(expected, picture)
                if found:
                    step = {"file": f"{shot}.png", "line": 0}
                    results = Path(args.results) / name
                    raise Failure(run_e2e.report_mismatch(results, step, expected, picture, found)
                                  + f"\nthe recording:\n{script.read_text()}")
            else:
                expected = run_term_e2e.Expected(out / f"{shot}.txt", out / f"{shot}.colors", [])
                found = expected.differences(picture)
                if found:
                    lines_out = [f"{shot}: {len(found)} cells differ from the live terminal"]
                    lines_out += [f"  row {r + 1}, column {c + 1}: {what}" for r, c, what in found[:8]]
                    raise Failure("\n".join(lines_out) + f"\nthe recording:\n{script.read_text()}")
        check_same_takes(args.replay, record, temp)
        check_twice(args.replay, record, temp)
        check_cuts(args.replay, record, temp)
        keys = sum(1 for line in lines if line.split()[:1] in (["key"], ["ahead"]))
        print(f"record {name}: ok (seed {seed}): {keys} key lines recorded, {len(shots)} live screens match the "
              f"replay, every key taken at the same moment, exit status {status} in both "
              f"({time.monotonic() - started:.1f} s)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    front = parser.add_mutually_exclusive_group(required=True)
    front.add_argument("--window", help="the window program (build/zuhquiz)")
    front.add_argument("--terminal", help="the terminal program (build/zuhquiz-term)")
    parser.add_argument("--wine", metavar="PREFIX",
                        help="with --window build-win/zuhquiz.exe: play the Windows program under Wine in this prefix")
    parser.add_argument("--replay", required=True, help="the replay runner (build/zuhquiz-replay)")
    parser.add_argument("--results", default="record-results", help="where pictures of failures go")
    parser.add_argument("--seed", type=int, default=None, help="the random gaps' seed (default: a new one)")
    parser.add_argument("plays", nargs="*", help=f"plays to run (default all): {', '.join(PLAYS)}")
    args = parser.parse_args()
    if args.wine and not args.window:
        parser.error("--wine goes with --window build-win/zuhquiz.exe")
    if args.wine and not (Path(args.wine) / "system.reg").exists():
        parser.error(f"{args.wine} is no Wine prefix (make one with tests/e2e/wine_prefix.py)")
    if args.window:
        global run_e2e, WINDOW_ERRORS
        import run_e2e as window_machinery
        run_e2e = window_machinery
        WINDOW_ERRORS = (run_e2e.Failure, run_e2e.error.XError)
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    names = args.plays or [n for n in PLAYS if args.window or n not in WINDOW_ONLY]
    failed = 0
    if args.wine:
        try:
            check_wine_refusal(args)
        except Failure as e:
            failed += 1
            print(f"record refusal: FAILED: {e}", file=sys.stderr)
    for name in names:
        try:
            run_play(args, name, PLAYS[name], seed)
        except Failure as e:
            failed += 1
            print(f"record {name}: FAILED (seed {seed}): {e}", file=sys.stderr)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
