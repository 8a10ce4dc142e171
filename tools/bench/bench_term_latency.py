#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""How long zuhquiz-term takes to answer a key, measured on its output.

Starts the program on a pseudo-terminal of 80x25 of its own, goes to the
menu, and then, at random gaps, presses `2` on the menu (the help opens) and
Esc on the help (the menu comes back). For each key it times, from the write
of the key, the first byte of the answer and the last one (the last byte
before the output stays still for --quiet seconds). Prints, per key, the
median and the 95th percentile of both, in milliseconds.

    tools/bench/bench_term_latency.py [--game build/zuhquiz-term] [--rounds 20]
"""
import argparse
import os
import random
import select
import statistics
import sys
import time

from bench_term import Program


def read_some(fd, seconds):
    """What arrives first within `seconds`, or nothing."""
    if not select.select([fd], [], [], seconds)[0]:
        return b""
    try:
        return os.read(fd, 65536)
    except OSError:
        return b""


def answer(program, key, quiet):
    """Seconds from the key to the first and to the last byte of its answer."""
    program.read_for(0)  # nothing left over
    sent = time.monotonic()
    os.write(program.fd, key)
    first = last = None
    while True:
        data = read_some(program.fd, quiet if first is not None else 2.0)
        if not data:
            break
        last = time.monotonic()
        first = first or last
    if first is None:
        raise RuntimeError(f"no answer to {key!r}")
    return first - sent, last - sent


def percentile95(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, round(0.95 * (len(ordered) - 1)))]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", default=os.path.join(here, "..", "..", "build", "zuhquiz-term"))
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--quiet", type=float, default=0.3, help="seconds of still output that end an answer")
    args = parser.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit(f"bench_term_latency: no program at {args.game}; build it first")
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
    env.pop("COLORTERM", None)

    keys = {"2 on the menu": b"2", "Esc on the help": b"\x1b"}
    times = {name: ([], []) for name in keys}
    program = Program(args.game, env)
    try:
        program.read_for(3.0)  # the logo is drawn
        os.write(program.fd, b" ")
        program.read_for(1.0)
        for _ in range(args.rounds):
            for name, key in keys.items():
                program.read_for(random.uniform(0.2, 0.7))
                first, last = answer(program, key, args.quiet)
                times[name][0].append(first * 1000)
                times[name][1].append(last * 1000)
    finally:
        status = program.end()
    for name, (first, last) in times.items():
        print(f"{name}: first byte {statistics.median(first):.1f} ms median, {percentile95(first):.1f} ms 95%; "
              f"last byte {statistics.median(last):.1f} ms median, {percentile95(last):.1f} ms 95% "
              f"({len(first)} keys)")
    sys.exit(0 if status == 0 else 1)


if __name__ == "__main__":
    main()
