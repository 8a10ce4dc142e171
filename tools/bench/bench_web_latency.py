#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""How long the web page takes to answer a key, measured inside the page.

Opens build-web/zuhquiz.html in headless Chromium, goes to the menu, and
then, at random gaps, presses `2` on the menu (the help opens) and Esc on
the help (the menu comes back), as DevTools key events. The page records the
keydown's time (before the page's own listener, which may run the whole
answer) and every change of its text layer (which the game rewrites
with each picture it presents); the first and the last change within a
second after the key are the first sight of the answer and the answer as it
stays. Prints, per key, the median and the 95th percentile of both, in ms.

    tools/bench/bench_web_latency.py [--page build-web/zuhquiz.html] [--rounds 20]

Needs chromium, chromium-driver and python3-selenium (tools/deps.sh installs them with ./test).
"""
import argparse
import random
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))
import run_web  # noqa: E402  (starts Chromium as the browser tests do)

RECORDER = """
window.changes = []; window.keyAt = 0;
window.addEventListener('keydown', () => { keyAt = performance.now(); changes = []; }, true);
new MutationObserver(() => changes.push(performance.now()))
    .observe(document.getElementById('text'), {subtree: true, childList: true, characterData: true});
"""


def percentile95(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, round(0.95 * (len(ordered) - 1)))]


def main():
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", default=str(here.parents[1] / "build-web" / "zuhquiz.html"))
    parser.add_argument("--rounds", type=int, default=20)
    args = parser.parse_args()
    if not Path(args.page).exists():
        sys.exit(f"bench_web_latency: no page at {args.page}; build it first")
    page = run_web.Page(args.page, "/tmp")
    keys = {"2 on the menu": "2", "Esc on the help": "Esc"}
    times = {name: ([], []) for name in keys}
    try:
        page.open()
        time.sleep(1.0)
        page.press("Space")
        time.sleep(1.0)
        page.driver.execute_script(RECORDER)
        for _ in range(args.rounds):
            for name, key in keys.items():
                time.sleep(random.uniform(0.2, 0.7))
                page.press(key)
                time.sleep(1.0)
                key_at, changes = page.driver.execute_script("return [keyAt, changes]")
                if not changes:
                    raise RuntimeError(f"no answer to {name}")
                times[name][0].append(changes[0] - key_at)
                times[name][1].append(changes[-1] - key_at)
    finally:
        page.close()
    for name, (first, last) in times.items():
        print(f"{name}: first change {statistics.median(first):.1f} ms median, {percentile95(first):.1f} ms 95%; "
              f"last change {statistics.median(last):.1f} ms median, {percentile95(last):.1f} ms 95% "
              f"({len(first)} keys)")


if __name__ == "__main__":
    main()
