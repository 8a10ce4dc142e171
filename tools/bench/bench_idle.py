#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""What the game costs while it waits on a screen (the main menu unless told):
CPU seconds per wall second, as a share of one core, and how often its
threads wake up.

Each run starts the game in an Xvfb server of its own, types the keys that
lead to the screen, lets it settle, then reads the run time of all the
process's threads (/proc/PID/task/*/schedstat, in nanoseconds) and their
context switches (each wake-up from a sleep is one) at the start and end of
the measuring window. Prints every run and the medians; exits with 1 when a
median is above its goal.

    tools/bench/bench_idle.py [--game build/zuhquiz] [--runs 5] [--seconds 10] [--goal 1.0]
                        [--wakeups-goal N] [--screens menu,help,...]
    tools/bench/bench_idle.py --wine PREFIX --game build-win/zuhquiz.exe [--screens ...]

With --wine the Windows program runs under Wine in that prefix (made once by
tests/e2e/wine_prefix.py make PREFIX); the Wine server's own share is
printed beside the game's, and Esc ends the game.

Needs Xvfb and xdotool (tools/deps.sh installs them with ./test).
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))  # tools/xvfb.py
from xvfb import start_xvfb  # noqa: E402

# The keys (xdotool names) that lead from the title screen to each screen, and
# whether its picture moves.
SCREENS = {
    "title": ([], "animates: the caption flickers"),
    "menu": (["space"], None),
    "help": (["space", "2"], None),
    "credits": (["space", "3"], None),
    "phone": (["space", "1"], "a line input: waits for a key"),
    "ladder": (["space", "1", "2", "3", "Return", "sleep:1.5", "b", "d", "a", "c", "Return"],
               "animates: row 2 flickers now and then, so its passes all run"),
}


def per_thread(pid, read):
    """{thread id: read(its /proc directory)} for the threads alive now."""
    values = {}
    for t in os.listdir(f"/proc/{pid}/task"):
        try:
            values[t] = read(f"/proc/{pid}/task/{t}")
        except OSError:
            pass  # a thread that ended meanwhile
    return values


def used(before, after):
    """What the threads used between two readings; a thread that ended
    meanwhile counts with what it had used at the first."""
    return sum(after.get(t, v) - v for t, v in before.items()) + sum(v for t, v in after.items() if t not in before)


def cpu_seconds(pid):
    def read(task):
        with open(f"{task}/schedstat") as f:
            return int(f.read().split()[0]) / 1e9
    return per_thread(pid, read)


def wakeups(pid):
    def read(task):
        with open(f"{task}/status") as f:
            return sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
    return per_thread(pid, read)


def wine_servers(prefix):
    """The wineserver processes of the Wine prefix."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"wineserver" not in f.read().split(b"\0")[0]:
                    continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                if f"WINEPREFIX={prefix}".encode() in f.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            pass
    return found


def one_run(game, seconds, settle, keys, wine=None):
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    command = [game]
    if wine:
        env.update(WINEPREFIX=wine, WINEDEBUG="-all")
        command = ["wine", game]
    log = tempfile.TemporaryFile()
    proc = subprocess.Popen(command, env=env, stdout=log, stderr=log)
    try:
        subprocess.run(["xdotool", "search", "--sync", "--name", "^zuhquiz$"], env=env, check=True,
                       stdout=subprocess.DEVNULL, timeout=20)
        time.sleep(0.3)
        for key in keys:
            if key.startswith("sleep:"):
                time.sleep(float(key[6:]))
            else:
                subprocess.run(["xdotool", "key", key], env=env, check=True)
                time.sleep(0.15)
        time.sleep(settle)
        if proc.poll() is not None:
            raise RuntimeError(f"the game ended early with status {proc.returncode}")
        servers = wine_servers(wine) if wine else []
        wall0, cpu0, wake0 = time.monotonic(), cpu_seconds(proc.pid), wakeups(proc.pid)
        server0 = [cpu_seconds(p) for p in servers]
        time.sleep(seconds)
        wall1, cpu1, wake1 = time.monotonic(), cpu_seconds(proc.pid), wakeups(proc.pid)
        server1 = [cpu_seconds(p) for p in servers]
        with open(f"/proc/{proc.pid}/status") as f:
            rss = next((line.split()[1] for line in f if line.startswith("VmRSS:")), "?")
        if wine:
            # Wine ends a program on SIGTERM without its exit status; closing the window ends it.
            subprocess.run(["xdotool", "key", "alt+F4"], env=env, check=True)
        else:
            proc.send_signal(signal.SIGTERM)
        status = proc.wait(timeout=10)
        if status != 0:
            raise RuntimeError(f"the game ended with status {status} after SIGTERM")
        wall = wall1 - wall0
        server = 100.0 * sum(used(a, b) for a, b in zip(server0, server1)) / wall if wine else None
        return 100.0 * used(cpu0, cpu1) / wall, used(wake0, wake1) / wall, rss, server
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        if wine:
            subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], env=env, stderr=subprocess.DEVNULL)
        xvfb.terminate()
        xvfb.wait()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", default=os.path.join(here, "..", "..", "build", "zuhquiz"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0, help="length of each measuring window")
    parser.add_argument("--settle", type=float, default=2.0, help="seconds on the screen before measuring")
    parser.add_argument("--goal", type=float, default=1.0, help="percent of one core")
    parser.add_argument("--wakeups-goal", type=float, default=None, help="wake-ups a second")
    parser.add_argument("--screens", default="menu", help=f"some of {','.join(SCREENS)}, or all")
    parser.add_argument("--wine", metavar="PREFIX", help="run the Windows program under Wine in this prefix")
    args = parser.parse_args()
    if args.wine:
        args.wine = os.path.abspath(args.wine)
    screens = list(SCREENS) if args.screens == "all" else args.screens.split(",")
    for name in screens:
        if name not in SCREENS:
            sys.exit(f"bench_idle: no screen {name}; there are {', '.join(SCREENS)}")
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"bench_idle: {tool} is missing (see tools/deps.sh)")
    if not os.access(args.game, os.X_OK):
        sys.exit(f"bench_idle: no game at {args.game}; build it first")

    met = True
    for name in screens:
        keys, note = SCREENS[name]
        shares, wakes = [], []
        for i in range(args.runs):
            share, rate, rss, server = one_run(args.game, args.seconds, args.settle, keys, args.wine)
            shares.append(share)
            wakes.append(rate)
            print(f"{name} run {i + 1}: {share:.3f}% of one core, {rate:.1f} wake-ups a second over "
                  f"{args.seconds:g} s, {rss} kB resident"
                  + (f"; the Wine server {server:.3f}%" if server is not None else ""), flush=True)
        share, rate = statistics.median(shares), statistics.median(wakes)
        goals = share <= args.goal and (args.wakeups_goal is None or rate <= args.wakeups_goal)
        met &= goals or note is not None and note.startswith("animates")
        print(f"{name} median: {share:.3f}% of one core (goal <= {args.goal:g}%), {rate:.1f} wake-ups a second"
              + (f" (goal <= {args.wakeups_goal:g})" if args.wakeups_goal is not None else "")
              + (f"; {note}" if note else ""), flush=True)
    sys.exit(0 if met else 1)


if __name__ == "__main__":
    main()
