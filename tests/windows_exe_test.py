#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""zuhquiz.exe as it is handed out: it asks only for DLLs that come with
Windows, and carries the manifest (per-monitor DPI awareness), the version
of this build and the game's rendered icons.

    windows_exe_test.py --exe build-win/zuhquiz.exe --version 1.0.0
"""
import argparse
import re
import subprocess
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# DLLs of every Windows installation that a program may import.
WINDOWS_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "winmm.dll", "msvcrt.dll"}
EXE = VERSION = None


class WindowsExeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = Path(EXE).read_bytes()

    def test_imports_only_windows_dlls(self):
        dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", EXE], capture_output=True, text=True, check=True)
        dlls = {line.split("DLL Name:")[1].strip().lower() for line in dump.stdout.splitlines() if "DLL Name:" in line}
        self.assertTrue(dlls, "no imports found")
        self.assertLessEqual(dlls, WINDOWS_DLLS)
        self.assertIn("file format pei-x86-64", dump.stdout)

    def test_carries_the_manifest_the_version_and_the_icons(self):
        self.assertTrue(b"PerMonitorV2</dpiAwareness>" in self.data, "no per-monitor DPI awareness in the manifest")
        for key in ("FileVersion", "ProductVersion"):
            with self.subTest(key):
                # A version string: the key, padding to four bytes, the value.
                pattern = re.escape(key.encode("utf-16-le")) + b"(?:\0\0)+" + re.escape(
                    f"{VERSION}\0".encode("utf-16-le"))
                self.assertTrue(re.search(pattern, self.data), f"no {key} {VERSION}")
        for size in (16, 32, 48, 256):
            with self.subTest(icon=size):
                png = (ROOT / f"data/icons/hicolor/{size}x{size}/apps/zuhquiz.png").read_bytes()
                self.assertTrue(png in self.data, f"the {size}x{size} icon is not in the program")


def main():
    global EXE, VERSION
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--version", required=True)
    args, rest = parser.parse_known_args()
    EXE, VERSION = args.exe, args.version
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
