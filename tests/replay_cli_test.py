#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The replay runner's command line as a user meets it: what is no script,
hostile sizes and names, links in the output directory, what is at an output
path, a full disc, and the bells. The front ends given after it are checked
for what --record refuses.

    replay_cli_test.py ZUHQUIZ_REPLAY [--wine PREFIX ZUHQUIZ_EXE] [FRONT_END ...] [TEST ...]
"""
import os
import re
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import unittest

REPLAY = None
FRONT_ENDS = []
WINE = None  # (prefix, zuhquiz.exe): the Windows program's --record under Wine


def run(*args, cwd=None, program=None):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    r = subprocess.run([program or REPLAY, *args], capture_output=True, timeout=60, cwd=cwd, env=env,
                       stdin=subprocess.DEVNULL)
    return r.returncode, r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace")


def bind_socket(path):
    with socket.socket(socket.AF_UNIX) as s:
        s.bind(path)


# What no output may be written over, and how to make it; a device node only as root.
NOT_FILES = [("a directory", os.mkdir), ("a named pipe", os.mkfifo), ("a socket", bind_socket),
             ("a character device", lambda p: os.mknod(p, 0o600 | stat.S_IFCHR, os.makedev(1, 3)))]


def listing(top):
    return sorted(os.path.relpath(os.path.join(d, n), top) for d, dirs, files in os.walk(top) for n in dirs + files)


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

    def test_an_output_path_takes_only_a_new_or_a_regular_file(self):
        game = self.script("game.zqs", b"key Space\nkey Esc\n")
        shot = self.script("shot.zqs", b"screenshot shot.png\n")
        # (the output, where the thing is below the case's directory, the command line; the front ends' --record after)
        outputs = [("--gif", "OUT", lambda d, p: [game, "--out", d, "--gif", p]),
                   ("--record", "OUT", lambda d, p: [game, "--out", d, "--record", p]),
                   ("--record-force", "OUT", lambda d, p: [game, "--out", d, "--record", p, "--record-force"]),
                   ("--glyph-sheet", "OUT", lambda d, p: ["--glyph-sheet", p]),
                   ("a screenshot", "shot.png", lambda d, p: [shot, "--out", d]),
                   ("a screenshot's text", "shot.txt", lambda d, p: [shot, "--out", d, "--text"])]
        outputs += [(f"{os.path.basename(f)} {option}", "OUT", lambda d, p, o=option: ["--record", p, *o.split()[1:]])
                    for f in FRONT_ENDS for option in ("--record", "--record --record-force")]
        programs = {f"{os.path.basename(f)} {o}": f for f in FRONT_ENDS for o in ("--record", "--record --record-force")}
        for kind, make in NOT_FILES:
            for output, name, command in outputs:
                with self.subTest(f"{kind} at {output}"):
                    case = tempfile.mkdtemp(dir=self.dir)
                    path = os.path.join(case, name)
                    try:
                        make(path)
                    except PermissionError:
                        self.skipTest(f"{kind} cannot be made here")
                    before, seen = os.lstat(path), listing(case)
                    status, out, err = run(*command(case, path), program=programs.get(output))
                    self.assertEqual(status, 2, out + err)
                    self.assertEqual(len(err.splitlines()), 1, err)
                    self.assertRegex(err, rf"{re.escape(path)}: is {kind}[,;]")
                    after = os.lstat(path)
                    self.assertEqual((after.st_ino, after.st_mode, after.st_rdev),
                                     (before.st_ino, before.st_mode, before.st_rdev))
                    self.assertEqual(listing(case), seen, "something was written")

    def test_the_windows_program_records_only_into_a_new_or_a_regular_file(self):
        if not WINE:
            self.skipTest("no Windows program given (--wine PREFIX EXE)")
        prefix, exe = WINE
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        # Without a display Wine 10 looks for a Wayland one, and says so on stderr when there is no runtime
        # folder to look in; a user's session has one.
        runtime = os.path.join(self.dir, "runtime")
        os.mkdir(runtime, 0o700)
        env.update(WINEPREFIX=prefix, WINEDEBUG="-all", XDG_RUNTIME_DIR=runtime)
        folder = os.path.join(self.dir, "folder")
        os.mkdir(folder)
        windows_folder = "Z:" + folder.replace("/", "\\")
        cases = [(windows_folder, [], f"{windows_folder}: is a directory; --record takes the file to write, "
                                      f"such as {windows_folder}\\game.zqs"),
                 (windows_folder, ["--record-force"], f"{windows_folder}: is a directory"),
                 ("NUL", ["--record-force"], "NUL: is a device, not a regular file; it is left as it is")]
        for path, force, said in cases:
            with self.subTest(f"{path} {' '.join(force)}"):
                r = subprocess.run(["wine", exe, "--record", path, *force], capture_output=True, timeout=120, env=env,
                                   stdin=subprocess.DEVNULL)
                err = r.stderr.decode("utf-8", "replace")
                self.assertEqual(r.returncode, 2, err)
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertIn(said, err)
                self.assertEqual(os.listdir(folder), [])

    def test_a_recording_on_a_full_disc_ends_after_its_last_whole_line(self):
        script = self.script("many.zqs", b"key Space\n" + b"key x\n" * 300)
        whole = os.path.join(self.dir, "whole.zqs")
        self.assertEqual(run(script, "--out", self.dir, "--record", whole)[0], 3)
        self.assertGreater(os.path.getsize(whole), 4096)
        disc = os.path.join(self.dir, "disc")
        os.mkdir(disc)
        # One page of room: the recording fills it inside a line.
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4k", "tmpfs", disc], capture_output=True).returncode:
            self.skipTest("no small file system can be mounted here (root only)")
        try:
            cut = os.path.join(disc, "cut.zqs")
            status, out, err = run(script, "--out", self.dir, "--record", cut)
            self.assertEqual(status, 1, out + err)
            self.assertEqual(err, f"zuhquiz-replay: {cut}: the recording stopped: No space left on device\n")
            with open(cut, "rb") as f:
                kept = f.read()
        finally:
            subprocess.run(["umount", disc], check=True)
        with open(whole, "rb") as f:
            full = f.read()
        self.assertTrue(kept.endswith(b"\n"), kept[-40:])
        self.assertTrue(full.startswith(kept), kept[-40:])
        self.assertGreater(len(kept), 4096 - 40)
        self.assertEqual(run("--steps", self.script("kept.zqs", kept))[0], 0)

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
    if len(sys.argv) > 3 and sys.argv[1] == "--wine":
        WINE = (os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]))
        del sys.argv[1:4]
    while len(sys.argv) > 1 and os.path.isfile(sys.argv[1]):  # the front ends; test names may follow
        FRONT_ENDS.append(os.path.abspath(sys.argv.pop(1)))
    unittest.main()
