#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""What the web page costs in Chromium while it waits on the main menu (or on
the title screen, whose caption flickers): CPU seconds per wall second of
Chromium's renderer process, as a share of one core.

Each run opens build-web/zuhquiz.html in a fresh headless Chromium, presses
Space to leave the title screen (unless --title), lets the page settle, then
reads the utime+stime of every renderer process (and, for comparison, of the
whole browser) from /proc over the measuring window. Prints every run and
the median; exits with 1 when the renderer's median is above the goal.

    tools/bench/bench_web_idle.py [--page build-web/zuhquiz.html] [--runs 5] [--seconds 10] [--goal 1.0] [--title]

Needs chromium, chromium-driver and python3-selenium (tools/deps.sh installs them with ./test).
"""
import argparse
import os
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))
import run_web  # noqa: E402  (starts Chromium as the browser tests do)

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def descendants(pid):
    """pid and every process below it."""
    children = {}
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                parent = int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry.name))
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo += children.get(p, [])
    return found


def cpu_seconds(pid):
    try:
        fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def is_renderer(pid):
    try:
        return b"--type=renderer" in Path(f"/proc/{pid}/cmdline").read_bytes()
    except OSError:
        return False


def one_run(args):
    page = run_web.Page(args.page, "/tmp")
    try:
        page.open()
        if not args.title:
            page.press("Space")
        time.sleep(args.settle)
        if page.state()["status"] is not None:
            raise RuntimeError("the game ended early")
        processes = descendants(page.driver.service.process.pid)
        renderers = [p for p in processes if is_renderer(p)]
        wall0 = time.monotonic()
        r0, all0 = sum(map(cpu_seconds, renderers)), sum(map(cpu_seconds, processes))
        time.sleep(args.seconds)
        wall1 = time.monotonic()
        r1, all1 = sum(map(cpu_seconds, renderers)), sum(map(cpu_seconds, processes))
        wall = wall1 - wall0
        return 100.0 * (r1 - r0) / wall, 100.0 * (all1 - all0) / wall, len(renderers)
    finally:
        page.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", default=str(Path(__file__).resolve().parents[2] / "build-web" / "zuhquiz.html"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--settle", type=float, default=2.0)
    parser.add_argument("--goal", type=float, default=1.0, help="percent of one core (default 1)")
    parser.add_argument("--title", action="store_true", help="measure the title screen instead of the menu")
    args = parser.parse_args()
    if not Path(args.page).exists():
        sys.exit(f"bench_web_idle.py: no page at {args.page} (./play --web builds it)")
    renderer, browser = [], []
    for i in range(args.runs):
        r, b, count = one_run(args)
        renderer.append(r)
        browser.append(b)
        print(f"run {i + 1}: renderer {r:.2f}% of a core ({count} renderer processes), "
              f"the whole browser {b:.2f}%", flush=True)
    median = statistics.median(renderer)
    screen = "title screen" if args.title else "menu"
    print(f"median over {args.runs} runs of {args.seconds:.0f} s on the {screen}: renderer {median:.2f}% "
          f"of one core, the whole browser {statistics.median(browser):.2f}% (goal for the renderer: "
          f"at most {args.goal}%)")
    sys.exit(0 if median <= args.goal else 1)


if __name__ == "__main__":
    main()
