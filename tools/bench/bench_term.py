#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""What zuhquiz-term costs: the bytes a second it sends on the title screen,
whose caption flickers, and the CPU it takes while it waits on the menu.

Each run starts the program on a pseudo-terminal of 80x25 of its own and
reads everything it writes. On the title screen (after the logo is drawn) it
counts the bytes and how often the caption changes colour; then it presses
Space, lets the menu settle and measures the run time of the process's
threads and their wake-ups (as tools/bench/bench_idle.py does), and the bytes sent
meanwhile. Prints every run and the medians; exits with 1 when a median
misses its goal.

    tools/bench/bench_term.py [--game build/zuhquiz-term] [--runs 5] [--seconds 10]
"""
import argparse
import fcntl
import os
import pty
import re
import select
import signal
import statistics
import struct
import sys
import termios
import time

from bench_idle import cpu_seconds, used, wakeups

CAPTION_ROW = 18  # the title caption's row, counted from 1


class Program:
    def __init__(self, game, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(game, [game], env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.kill(self.pid, signal.SIGWINCH)

    def read_for(self, seconds):
        """Everything written in the next `seconds`."""
        data, end = b"", time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            if select.select([self.fd], [], [], left)[0]:
                try:
                    data += os.read(self.fd, 65536)
                except OSError:
                    break
        return data

    def end(self):
        os.kill(self.pid, signal.SIGTERM)
        self.read_for(0.3)
        _, status = os.waitpid(self.pid, 0)
        os.close(self.fd)
        return os.waitstatus_to_exitcode(status)


def caption_changes(data):
    """How many times the caption row is written with a new colour."""
    changes, last = 0, None
    for m in re.finditer(rb"\x1b\[%d;(\d+)H\x1b\[([0-9;]+)m" % CAPTION_ROW, data):
        params = m.group(2).split(b";")
        colour = params[:5] if params[0] == b"38" else params[:1]  # the foreground
        if colour != last:
            changes += last is not None
            last = colour
    return changes


def one_run(game, seconds, settle, env):
    program = Program(game, env)
    try:
        program.read_for(settle)  # the logo is drawn
        wall0, cpu0 = time.monotonic(), cpu_seconds(program.pid)
        title = program.read_for(seconds)
        wall1, cpu1 = time.monotonic(), cpu_seconds(program.pid)
        title_rate = len(title) / (wall1 - wall0)
        title_cpu = 100.0 * used(cpu0, cpu1) / (wall1 - wall0)
        flicker = caption_changes(title) / (wall1 - wall0)
        os.write(program.fd, b" ")
        program.read_for(settle)
        wall0, cpu0, wake0 = time.monotonic(), cpu_seconds(program.pid), wakeups(program.pid)
        menu = program.read_for(seconds)
        wall1, cpu1, wake1 = time.monotonic(), cpu_seconds(program.pid), wakeups(program.pid)
        idle = 100.0 * used(cpu0, cpu1) / (wall1 - wall0)
        wakes = used(wake0, wake1) / (wall1 - wall0)
    finally:
        status = program.end()
    if status != 0:
        raise RuntimeError(f"the program ended with status {status} after SIGTERM")
    return title_rate, flicker, title_cpu, idle, wakes, len(menu)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", default=os.path.join(here, "..", "..", "build", "zuhquiz-term"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0, help="length of each measuring window")
    parser.add_argument("--settle", type=float, default=2.0, help="seconds on a screen before measuring")
    parser.add_argument("--rgb", action="store_true", help="true colour (COLORTERM=truecolor)")
    parser.add_argument("--idle-goal", type=float, default=1.0, help="percent of one core on the menu")
    parser.add_argument("--bytes-goal", type=float, default=20480, help="bytes a second on the title screen")
    args = parser.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit(f"bench_term: no program at {args.game}; build it first")
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
    env.pop("COLORTERM", None)
    if args.rgb:
        env["COLORTERM"] = "truecolor"

    rates, idles = [], []
    for i in range(args.runs):
        rate, flicker, title_cpu, idle, wakes, menu_bytes = one_run(args.game, args.seconds, args.settle, env)
        rates.append(rate)
        idles.append(idle)
        print(f"run {i + 1}: title {rate:.0f} bytes/s, caption changes colour {flicker:.1f} times/s, "
              f"{title_cpu:.2f}% of one core; menu {idle:.3f}% of one core, {wakes:.1f} wake-ups a second, "
              f"{menu_bytes} bytes in {args.seconds:g} s",
              flush=True)
    rate, idle = statistics.median(rates), statistics.median(idles)
    print(f"median: title {rate:.0f} bytes/s (goal <= {args.bytes_goal:.0f}); "
          f"menu {idle:.3f}% of one core (goal <= {args.idle_goal:g}%)")
    sys.exit(0 if rate <= args.bytes_goal and idle <= args.idle_goal else 1)


if __name__ == "__main__":
    main()
