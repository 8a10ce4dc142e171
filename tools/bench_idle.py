#!/usr/bin/env python3
"""What the game costs while it waits on the main menu (or, with --screen
line-input, in the telephone question's line input): CPU seconds per wall
second, as a share of one core.

Each run starts the game in an Xvfb server of its own, presses Space to leave
the title screen, lets the menu settle, then reads the process's utime+stime
from /proc/PID/stat at the start and end of the measuring window. Prints every
run and the median; exits with 1 when the median is above the goal.

    tools/bench_idle.py [--game build/zuhquiz] [--runs 5] [--seconds 10] [--goal 1.0]
    tools/bench_idle.py --wine PREFIX --game build-win/zuhquiz.exe ...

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

from xvfb import start_xvfb

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # Fields 14 and 15 of the file (utime, stime); the split starts at field 3.
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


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


# The keys from the title screen to each waiting screen.
SCREENS = {"menu": ["space"], "line-input": ["space", "1"]}


def one_run(game, seconds, settle, wine=None, screen="menu"):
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
        for key in SCREENS[screen]:
            subprocess.run(["xdotool", "key", key], env=env, check=True)
            time.sleep(0.5)
        time.sleep(settle)
        if proc.poll() is not None:
            raise RuntimeError(f"the game ended early with status {proc.returncode}")
        servers = wine_servers(wine) if wine else []
        wall0, cpu0 = time.monotonic(), cpu_seconds(proc.pid)
        server0 = sum(cpu_seconds(p) for p in servers)
        time.sleep(seconds)
        wall1, cpu1 = time.monotonic(), cpu_seconds(proc.pid)
        server1 = sum(cpu_seconds(p) for p in servers)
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
        share = 100.0 * (cpu1 - cpu0) / (wall1 - wall0)
        return share, rss, 100.0 * (server1 - server0) / (wall1 - wall0) if wine else None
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
    parser.add_argument("--game", default=os.path.join(here, "..", "build", "zuhquiz"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0, help="length of each measuring window")
    parser.add_argument("--settle", type=float, default=2.0, help="seconds on the menu before measuring")
    parser.add_argument("--goal", type=float, default=1.0, help="percent of one core")
    parser.add_argument("--wine", metavar="PREFIX", help="run the Windows program under Wine in this prefix")
    parser.add_argument("--screen", choices=sorted(SCREENS), default="menu", help="the waiting screen to measure")
    args = parser.parse_args()
    if args.wine:
        args.wine = os.path.abspath(args.wine)
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"bench_idle: {tool} is missing (see tools/deps.sh)")
    if not os.access(args.game, os.X_OK):
        sys.exit(f"bench_idle: no game at {args.game}; build it first")

    results = []
    for i in range(args.runs):
        share, rss, server = one_run(args.game, args.seconds, args.settle, args.wine, args.screen)
        results.append(share)
        beside = f"; the Wine server {server:.2f}%" if server is not None else ""
        print(f"run {i + 1}: {share:.2f}% of one core over {args.seconds:g} s, {rss} kB resident{beside}", flush=True)
    median = statistics.median(results)
    resolution = 100.0 / CLOCK_TICKS / args.seconds
    print(f"median: {median:.2f}% of one core (goal <= {args.goal:g}%, resolution {resolution:.2f}%)")
    sys.exit(0 if median <= args.goal else 1)


if __name__ == "__main__":
    main()
