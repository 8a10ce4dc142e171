#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""apps/windows/make_zip.py, which writes the Windows zip: the same files make the
same zip whatever their own times, entries stay in the given order, dated
SOURCE_DATE_EPOCH, texts get Windows line ends, a missing optional file is
left out and a missing one otherwise is an error."""
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

TOOL = Path(__file__).resolve().parent.parent / "apps" / "windows" / "make_zip.py"


class MakeZipTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory(prefix="zuh-zip-")
        self.dir = Path(self.temp.name)
        (self.dir / "b.exe").write_bytes(b"MZ\x90\x00" * 100)
        (self.dir / "a.txt").write_text("line one\nline two\r\n", encoding="utf-8")

    def tearDown(self):
        self.temp.cleanup()

    def make(self, out, *entries, epoch="1766534400"):
        env = dict(os.environ, SOURCE_DATE_EPOCH=epoch) if epoch else {
            k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        return subprocess.run([sys.executable, str(TOOL), str(self.dir / out), "--folder", "game-1.0",
                               "--default-epoch", "1000000000", *entries],
                              env=env, capture_output=True, text=True)

    def entries(self):
        return [f"b.exe={self.dir / 'b.exe'}", "--text", f"readme.txt={self.dir / 'a.txt'}",
                "--text", "--optional", f"LICENSE.txt={self.dir / 'LICENSE'}"]

    def test_the_same_files_make_the_same_zip(self):
        self.assertEqual(self.make("one.zip", *self.entries()).returncode, 0)
        os.utime(self.dir / "b.exe", (1234567890, 1234567890))
        os.chmod(self.dir / "a.txt", 0o600)
        self.assertEqual(self.make("two.zip", *self.entries()).returncode, 0)
        self.assertEqual((self.dir / "one.zip").read_bytes(), (self.dir / "two.zip").read_bytes())

    def test_entries_their_order_times_and_texts(self):
        (self.dir / "LICENSE").write_text("terms\n")
        for epoch, stamp in (("1766534400", (2025, 12, 24, 0, 0, 0)), (None, (2001, 9, 9, 1, 46, 40)),
                             ("0", (1980, 1, 1, 0, 0, 0))):
            with self.subTest(SOURCE_DATE_EPOCH=epoch):
                result = self.make("game.zip", *self.entries(), epoch=epoch)
                self.assertEqual(result.returncode, 0, result.stderr)
                with zipfile.ZipFile(self.dir / "game.zip") as z:
                    infos = z.infolist()
                    self.assertEqual([i.filename for i in infos],
                                     ["game-1.0/b.exe", "game-1.0/readme.txt", "game-1.0/LICENSE.txt"])
                    self.assertEqual({i.date_time for i in infos}, {stamp})
                    self.assertEqual(z.read("game-1.0/readme.txt"), b"\xef\xbb\xbfline one\r\nline two\r\n")
                    self.assertEqual(z.read("game-1.0/b.exe"), (self.dir / "b.exe").read_bytes())

    def test_missing_files(self):
        result = self.make("game.zip", *self.entries())
        self.assertEqual(result.returncode, 0, result.stderr)
        with zipfile.ZipFile(self.dir / "game.zip") as z:
            self.assertNotIn("game-1.0/LICENSE.txt", z.namelist())
        result = self.make("other.zip", f"x.exe={self.dir / 'nothing.exe'}")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("nothing.exe is missing", result.stderr)
        self.assertFalse((self.dir / "other.zip").exists())


if __name__ == "__main__":
    unittest.main()
