#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The Windows program under Wine with no sound device: the bell (Up at the
telephone question rings it) is silent, the game says so in one line of its
own and plays on, and closing the window still ends it with status 0.

    test_wine_sound.py --wine PREFIX --game build-win/zuhquiz.exe
"""
import argparse
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import run_e2e as e2e  # noqa: E402

GAME = PREFIX = None


class SilentBellTest(unittest.TestCase):
    def test_the_bell_is_silent_and_said_once(self):
        with tempfile.TemporaryDirectory(prefix="zuh-wine-sound-") as temp:
            log_path, err_path = Path(temp) / "xvfb.log", Path(temp) / "stderr"
            with open(log_path, "w") as log, open(err_path, "w") as err:
                server = e2e.XServer(log)
                game = None
                try:
                    # Wine's sound drivers left out: a machine without a sound device, whatever this one has.
                    env = dict(e2e.wine_environment(server.env, PREFIX),
                               WINEDLLOVERRIDES="winepulse.drv,winealsa.drv,wineoss.drv=d")
                    game = subprocess.Popen(["wine", GAME], env=env, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=err, preexec_fn=e2e.die_with_parent)
                    window = server.wait_for_window("zuhquiz", game)
                    server.xdotool("windowfocus", "--sync", str(window.id))
                    server.xdotool("key", "--delay", str(e2e.TYPING_DELAY_MS), "space", "1", "Up", "Up", "Up")
                    deadline = time.monotonic() + e2e.WINDOW_TIMEOUT
                    while "zuhquiz:" not in err_path.read_text() and time.monotonic() < deadline:
                        time.sleep(0.05)
                    time.sleep(0.5)  # the later bells, which must say nothing more
                    self.assertIsNone(game.poll(), "the game ended at the bell")
                    server.close_window(window)
                    self.assertEqual(e2e.wait_for_exit(game, "closing the window"), 0)
                finally:
                    e2e.stop(game)
                    e2e.end_wineserver(PREFIX)
                    server.close()
            ours = [line for line in err_path.read_text().splitlines() if line.startswith("zuhquiz:")]
            self.assertEqual(len(ours), 1, ours)
            self.assertTrue(ours[0].startswith("zuhquiz: no sound, the bell is silent: "), ours)


def main():
    global GAME, PREFIX
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True)
    parser.add_argument("--wine", required=True, metavar="PREFIX")
    args, rest = parser.parse_known_args()
    GAME, PREFIX = str(Path(args.game).resolve()), args.wine
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
