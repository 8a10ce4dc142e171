#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""--lang on the front ends' command lines: ru or en, anything else a usage
error (status 2) that names the two; the usage tells of it.

    lang_option_test.py --game build/zuhquiz [--game build/zuhquiz-term ...] [--exe zuhquiz.exe --wine PREFIX]
"""
import argparse
import os
import subprocess
import sys
import unittest

GAMES = []
EXE = PREFIX = None

# (arguments, exit status, a text the output must hold: stdout for 0, stderr for 2)
CASES = [
    (["--lang", "de"], 2, "--lang takes ru (the Russian game) or en (the English edition)"),
    (["--lang", "EN"], 2, "--lang takes ru"),
    (["--lang"], 2, "--lang takes ru"),
    (["--help"], 0, "--lang ru|en"),
    (["--lang", "en", "--help"], 0, "the Russian game (the default) or the English edition"),
    (["--lang", "ru", "--bogus"], 2, "unknown argument --bogus"),
]


def run(command, env=None):
    r = subprocess.run(command, capture_output=True, timeout=120, env=env, stdin=subprocess.DEVNULL)
    return r.returncode, r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace")


class LangOptionTest(unittest.TestCase):
    def check(self, command, env=None):
        for args, status, text in CASES:
            with self.subTest(program=os.path.basename(command[-1]), args=args):
                code, out, err = run([*command, *args], env)
                self.assertEqual(code, status, f"stdout: {out}\nstderr: {err}")
                self.assertIn(text, out if status == 0 else err)
                if status == 2:
                    self.assertIn("--lang ru|en", err, "the usage follows the error")

    def test_front_ends(self):
        for game in GAMES:
            self.check([game])

    def test_windows_program(self):
        if not EXE:
            self.skipTest("no --exe")
        env = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all")
        env.pop("DISPLAY", None)
        self.check(["wine", EXE], env)


def main():
    global GAMES, EXE, PREFIX
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", action="append", default=[])
    parser.add_argument("--exe")
    parser.add_argument("--wine", metavar="PREFIX")
    args, rest = parser.parse_known_args()
    GAMES, EXE, PREFIX = args.game, args.exe, args.wine
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
