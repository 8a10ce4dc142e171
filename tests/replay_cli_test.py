#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The replay runner's command line as a user meets it: what is no script,
hostile sizes and names, links in the output directory, and the bells.

    replay_cli_test.py ZUHQUIZ_REPLAY
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

REPLAY = None


def run(*args, cwd=None):
    r = subprocess.run([REPLAY, *args], capture_output=True, timeout=60, cwd=cwd)
    return r.returncode, r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace")


class ReplayCliTest(unittest.TestCase):
    def setUp(self):
        base = os.environ.get("ZUH_TEST_OUTPUT")
        if base:
            os.makedirs(base, exist_ok=True)
        self.dir = tempfile.mkdtemp(prefix="zuh-replay-cli-", dir=base)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def script(self, name, content):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def test_what_is_no_script_and_hostile_scripts_are_exit_2_with_a_clear_line(self):
        cases = [
            ("a directory", self.dir, "cannot be read: it is a directory"),
            ("an endless device", "/dev/zero", "cannot be read: it is larger than 1048576 bytes"),
            ("a large file", self.script("big.zqs", b"#" * (2 << 20)), "it is larger than 1048576 bytes"),
            ("a long line", self.script("long.zqs", b"key " + b"a" * 5000), ":1: the line is longer than 4096 bytes"),
            ("a NUL in a name", self.script("nul.zqs", b"key Space\nscreenshot a\0b.png\n"),
             ':2: the screenshot file "a\\x00b.png" holds a control character'),
            ("control characters", self.script("esc.zqs", b"\x1b]2;title\x07\n"),
             ':1: unknown command "\\x1B]2;title\\x07"'),
        ]
        for name, path, said in cases:
            with self.subTest(name):
                status, out, err = run(path, "--out", os.path.join(self.dir, "out"))
                self.assertEqual(status, 2, out + err)
                self.assertIn(said, err)
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertIsNone(re.search(r"[\x00-\x08\x0b-\x1f\x7f]", err), repr(err))
                self.assertFalse(os.path.exists(os.path.join(self.dir, "out", "a")))

    def test_a_link_out_of_the_output_directory_is_refused(self):
        outside = os.path.join(self.dir, "outside")
        out = os.path.join(self.dir, "out")
        os.makedirs(outside)
        os.makedirs(out)
        os.symlink(outside, os.path.join(out, "link"))
        path = self.script("link.zqs", b"key Space\nscreenshot link/x.png\nkey Esc\n")
        status, _, err = run(path, "--out", out)
        self.assertEqual(status, 2, err)
        self.assertIn("link is a symbolic link", err)
        self.assertEqual(os.listdir(outside), [])

    def test_each_bell_is_reported_with_its_virtual_time(self):
        path = self.script("bells.zqs", b"key Space\nkey 1\nwait 1\nkey Ctrl+g\nwait 0.5\nkey Ctrl+l\ntype 23\n")
        status, out, _ = run(path)
        self.assertEqual(status, 3, out)
        times = [float(t) for t in re.findall(r"^zuhquiz-replay: bell at (\d+\.\d{6}) s of virtual time$", out, re.M)]
        self.assertEqual(len(times), 2, out)
        self.assertGreater(times[0], 1.0)
        self.assertAlmostEqual(times[1] - times[0], 0.5, places=6)


if __name__ == "__main__":
    REPLAY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
