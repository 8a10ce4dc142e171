#!/usr/bin/python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The web page records every game: a game played in headless Chromium at
random gaps, its canvas captured at marked moments once it has settled, and
then the page's record, saved through its link as a .zqs download, replayed
headless with a screenshot at each noted line: every picture must be what
the canvas showed, and the replay must end as the page did.

    test_web_record.py --page build-web/zuhquiz.html --replay build/zuhquiz-replay
"""

import argparse
import random
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import run_e2e as e2e  # noqa: E402
import run_web  # noqa: E402
from test_record import SHOT, Failure, check_same_takes, replay, run_keys, with_shots  # noqa: E402

PLAY = ["Space", (SHOT, "menu"), "1", ("type", "23"), "Enter", ("sleep", 1.6), (SHOT, "ordering"),
        ("type", "bdac"), "Enter", (SHOT, "step_1"), "a", (SHOT, "step_2"), "Esc", (SHOT, "menu_after"), "Esc"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", required=True)
    parser.add_argument("--replay", required=True)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="zuh-web-record-") as temp_name:
        temp = Path(temp_name)
        page = run_web.Page(args.page, temp)
        try:
            page.open()
            def capture():
                canvas = page.canvas()
                return canvas.rgba, canvas

            shots = run_keys(PLAY, rng,
                             lambda: len(page.driver.execute_script("return Module.zuh.record").splitlines()),
                             capture, page.press)
            state = run_web.wait_for_end(page)
            # The page's own link saves the record.
            downloads = temp / "downloads"
            downloads.mkdir()
            page.cdp("Browser.setDownloadBehavior", behavior="allow", downloadPath=str(downloads))
            link = page.driver.find_element("id", "save-record")
            if not link.is_displayed():
                raise Failure("the closing note shows no link to save the record")
            link.click()
            deadline = time.monotonic() + 15
            while not [p for p in downloads.glob("*.zqs")] and time.monotonic() < deadline:
                time.sleep(0.1)
            saved = list(downloads.glob("*.zqs"))
            if len(saved) != 1:
                raise Failure(f"the link saved {len(saved)} .zqs files")
            kept = page.driver.execute_script("return Module.zuh.record")
            if saved[0].read_text() != kept:
                raise Failure("the saved file is not the record the page keeps")
            if page.driver.execute_script("return Module.zuh.status") != 0:
                raise Failure("the click on the link started the game again")
        finally:
            page.close()

        record = saved[0]
        lines = record.read_text().splitlines()
        script = temp / "with_shots.zqs"
        script.write_text(with_shots(lines, shots, ".png"))
        result = replay(args.replay, script, temp / "replay")
        if result.returncode != state["status"]:
            raise Failure(f"the replay ended with {result.returncode}, the page with {state['status']}")
        check_same_takes(args.replay, record, temp)
        for name, _, _, picture in shots:
            expected = e2e.Expected.load(temp / "replay" / f"{name}.png", [])
            found = e2e.differences(expected, picture)
            if found:
                raise Failure(f"{name}: {len(found)} pixels differ from the page's canvas, such as {found[:3]}\n"
                              f"the record:\n{script.read_text()}")
    print(f"web record: ok (seed {seed}): {len(lines)} lines saved through the page's link, {len(shots)} canvas "
          f"pictures match the replay, every key taken at the same moment, exit status {state['status']} in both ({time.monotonic() - started:.1f} s)")


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print(f"web record: FAILED: {e}", file=sys.stderr)
        sys.exit(1)
