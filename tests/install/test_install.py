#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The installed game: `cmake --install` of a build into a scratch DESTDIR,
under a prefix of its own, and the tree it leaves checked the way a desktop
and a distribution read it: the desktop entry, the AppStream data, the
manual pages, the icons, the programs' --help and --version, the installed
game in a real window with its title screen and its icon.

    test_install.py --build build --version 1.0.0
"""

import argparse
import gzip
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(HERE.parent / "e2e"))
import run_e2e as e2e  # noqa: E402  (re-runs this under Debian's python3 when python3-xlib is missing)

try:
    from PIL import Image
except ImportError:
    sys.exit("test_install.py: python3-pil is missing (tools/deps.sh installs it)")

PREFIX = "/opt/zuhquiz"  # not the default one, so that a rule that ignores it shows
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
PROGRAMS = ("zuhquiz", "zuhquiz-replay", "zuhquiz-term")  # the last one where it is built
ARGS = None


def run(*command, **kw):
    return subprocess.run([str(c) for c in command], capture_output=True, text=True, timeout=60, **kw)


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.destdir = Path(cls.scratch.name)
        result = run("cmake", "--install", ARGS.build, "--prefix", PREFIX, env=dict(os.environ, DESTDIR=cls.destdir))
        if result.returncode:
            raise AssertionError(f"cmake --install failed:\n{result.stdout}{result.stderr}")
        cls.prefix = cls.destdir / PREFIX.lstrip("/")
        cls.programs = [p for p in PROGRAMS if (Path(ARGS.build) / p).exists()]

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def installed(self, rel):
        return self.prefix / rel

    # ---- The tree ----

    def test_everything_lands_under_destdir_and_prefix_and_nothing_else(self):
        files = {p.relative_to(self.destdir).as_posix() for p in self.destdir.rglob("*") if p.is_file()}
        top = PREFIX.lstrip("/") + "/"
        self.assertEqual({f for f in files if not f.startswith(top)}, set())
        expected = {f"bin/{p}" for p in self.programs}
        expected |= {f"share/man/man6/{p}.6.gz" for p in self.programs}
        expected |= {f"share/icons/hicolor/{n}x{n}/apps/zuhquiz.png" for n in ICON_SIZES}
        expected |= {
            "share/icons/hicolor/scalable/apps/zuhquiz.svg",
            "share/applications/zuhquiz.desktop",
            "share/metainfo/example.zuh.zuhquiz.metainfo.xml",
            "share/doc/zuhquiz/copyright",
            "share/doc/zuhquiz/changelog.gz",
        }
        self.assertEqual({f[len(top):] for f in files}, expected)

    def test_programs_are_executable(self):
        for program in self.programs:
            with self.subTest(program=program):
                self.assertTrue(os.access(self.installed(f"bin/{program}"), os.X_OK))

    # ---- The desktop entry ----

    def desktop_entry(self):
        entry = {}
        for line in self.installed("share/applications/zuhquiz.desktop").read_text().splitlines():
            if "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key] = value
        return entry

    def test_desktop_entry_validates(self):
        result = run("desktop-file-validate", self.installed("share/applications/zuhquiz.desktop"))
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

    def test_desktop_entry_starts_the_game_with_its_icon_in_the_games_menu(self):
        entry = self.desktop_entry()
        self.assertIn("Game", entry["Categories"].split(";"))
        self.assertEqual(entry["Exec"], "zuhquiz")
        self.assertIn("zuhquiz", self.programs)
        self.assertEqual(entry["Icon"], "zuhquiz")
        self.assertEqual(entry.get("Terminal"), "false")

    def test_desktop_entry_speaks_russian_beside_english(self):
        entry = self.desktop_entry()
        for key in ("Name", "GenericName", "Comment"):
            with self.subTest(key=key):
                self.assertTrue(entry.get(key))
                self.assertRegex(entry.get(f"{key}[ru]", ""), "[A-Za-zА-Яа-яЁё]")
        for key in ("GenericName", "Comment"):
            with self.subTest(key=key):
                self.assertRegex(entry[f"{key}[ru]"], "[А-Яа-яЁё]")
                self.assertNotEqual(entry[f"{key}[ru]"], entry[key])

    # ---- The AppStream data ----

    def metainfo(self):
        return self.installed("share/metainfo/example.zuh.zuhquiz.metainfo.xml")

    def test_metainfo_validates(self):
        result = run("appstreamcli", "validate", "--no-net", "--pedantic", self.metainfo())
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_metainfo_names_this_release_the_desktop_entry_and_the_readme_pictures(self):
        root = ElementTree.parse(self.metainfo()).getroot()
        # A build between releases names the release it follows: 1.0.0 for 1.0.0+git.5.1b6a7f7.
        self.assertEqual([r.get("version") for r in root.iter("release")], [ARGS.version.split("+")[0]])
        self.assertEqual(root.find("launchable").text, "zuhquiz.desktop")
        self.assertTrue(self.installed("share/applications/zuhquiz.desktop").exists())
        self.assertEqual(root.find("metadata_license").text, "CC0-1.0")
        self.assertEqual(root.find("project_license").text, "MIT")
        pictures = [Path(i.text).name for i in root.iter("image")]
        self.assertTrue(pictures)
        for name in pictures:
            with self.subTest(picture=name):
                self.assertTrue((ROOT / "docs" / name).exists())
                self.assertIn(f"docs/{name}", (ROOT / "README.md").read_text())
        self.assertEqual(sorted(b.text for b in root.iter("binary")), sorted(self.programs))

    def test_copyright_file_is_machine_readable_and_names_every_licence(self):
        text = self.installed("share/doc/zuhquiz/copyright").read_text()
        paragraphs = [dict(re.findall(r"(?m)^([A-Za-z-]+):[ ]?(.*)$", p)) for p in text.split("\n\n")]
        self.assertEqual(paragraphs[0].get("Format"),
                         "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        files = {p["Files"]: p["License"] for p in paragraphs if "Files" in p}
        self.assertEqual(files["*"], "MIT")
        self.assertEqual(files["platform/font8x14_data.cpp"], "public-domain")
        self.assertTrue((ROOT / "platform/font8x14_data.cpp").exists())
        # A licence named by a Files paragraph without its text there needs a paragraph of its own.
        raw = text.split("\n\n")
        standalone = {p["License"] for p in paragraphs if "Files" not in p and "License" in p}
        inline = {p["License"] for p, r in zip(paragraphs, raw) if "Files" in p and re.search(r"(?m)^License: .*\n ", r)}
        self.assertEqual(set(files.values()) - standalone - inline, set())
        # The MIT text is the one in LICENSE, word for word.
        mit = next(r for r in raw if r.startswith("License: MIT\n")).split("\n", 1)[1]
        licence = (ROOT / "LICENSE").read_text().split("\n\n", 2)[2]
        self.assertEqual([w for w in mit.split() if w != "."], licence.split())

    # ---- The manual pages ----

    def test_manual_pages_have_no_warnings(self):
        for program in self.programs:
            page = self.installed(f"share/man/man6/{program}.6.gz")
            with self.subTest(page=page.name):
                man = run("man", "--warnings", "-l", page, env=dict(os.environ, MANWIDTH="80"))
                self.assertEqual((man.returncode, man.stderr), (0, ""))
                lint = run("mandoc", "-T", "lint", "-W", "error", page)
                self.assertEqual((lint.returncode, lint.stdout + lint.stderr), (0, ""))

    def test_manual_pages_carry_the_version_and_their_sections(self):
        for program in self.programs:
            source = gzip.decompress(self.installed(f"share/man/man6/{program}.6.gz").read_bytes()).decode()
            with self.subTest(program=program):
                self.assertRegex(source, rf'(?m)^\.TH "{re.escape(program)}" "6" .*"zuhquiz {re.escape(ARGS.version)}"')
                for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "FILES"):
                    self.assertRegex(source, rf'(?m)^\.SH {section}$')

    def test_manual_pages_are_gzipped_without_a_name_or_time_inside(self):
        for program in self.programs:
            header = self.installed(f"share/man/man6/{program}.6.gz").read_bytes()[:10]
            with self.subTest(program=program):
                self.assertEqual(header[:3], b"\x1f\x8b\x08")
                self.assertEqual(header[3] & 0x08, 0, "a file name in the header")
                self.assertEqual(header[4:8], b"\0\0\0\0", "a time stamp in the header")

    # ---- The icons ----

    def test_icons_have_their_sizes(self):
        for n in ICON_SIZES:
            with self.subTest(size=n):
                with Image.open(self.installed(f"share/icons/hicolor/{n}x{n}/apps/zuhquiz.png")) as icon:
                    self.assertEqual((icon.format, icon.size, icon.mode), ("PNG", (n, n), "RGBA"))
                    self.assertIsNotNone(icon.convert("RGB").getbbox(), "a black square, no logo")

    def test_scalable_icon_is_a_square_svg(self):
        root = ElementTree.parse(self.installed("share/icons/hicolor/scalable/apps/zuhquiz.svg")).getroot()
        self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
        _, _, w, h = map(float, root.get("viewBox").split())
        self.assertEqual(w, h)

    # ---- The programs ----

    def test_help_and_version_go_to_standard_output_with_status_0(self):
        # The game itself reads no command line.
        for program in [p for p in self.programs if p != "zuhquiz"]:
            with self.subTest(program=program, option="--version"):
                result = run(self.installed(f"bin/{program}"), "--version")
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (0, f"{program} {ARGS.version}\n", ""))
            with self.subTest(program=program, option="--help"):
                result = run(self.installed(f"bin/{program}"), "--help")
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertRegex(result.stdout, rf"(?i)^usage:\s+{re.escape(program)}")
                self.assertIn("--version", result.stdout)

    def test_installed_game_shows_the_title_in_a_real_window(self):
        result = run(sys.executable, HERE.parent / "e2e" / "run_e2e.py", "--game", self.installed("bin/zuhquiz"),
                     "--replay", self.installed("bin/zuhquiz-replay"), "--results", Path(ARGS.build) / "install-results",
                     HERE.parent / "e2e" / "scripts" / "title.zqs")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_window_shows_the_menus_icon(self):
        with open(os.devnull, "w") as log:
            server = e2e.XServer(log)
        try:
            game = subprocess.Popen([self.installed("bin/zuhquiz")], env=dict(server.env, SDL_AUDIODRIVER="dummy"),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                window = server.wait_for_window("zuhquiz", game)
                atom = server.display.intern_atom("_NET_WM_ICON")
                deadline = time.monotonic() + e2e.WINDOW_TIMEOUT
                prop = window.get_full_property(atom, 0)
                while prop is None and time.monotonic() < deadline:
                    time.sleep(0.05)
                    prop = window.get_full_property(atom, 0)
                self.assertIsNotNone(prop, "the window has no icon")
                values = list(prop.value)
            finally:
                game.terminate()
                self.assertEqual(game.wait(timeout=e2e.EXIT_TIMEOUT), 0)
        finally:
            server.close()
        with Image.open(self.installed("share/icons/hicolor/64x64/apps/zuhquiz.png")) as icon:
            expected = [(a << 24) | (r << 16) | (g << 8) | b for r, g, b, a in icon.convert("RGBA").getdata()]
            size = icon.size
        # The property holds the width, the height, then one ARGB word a pixel.
        self.assertEqual(tuple(values[:2]), size)
        self.assertEqual(values[2:2 + size[0] * size[1]], expected)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the build directory to install from")
    parser.add_argument("--version", required=True, help="the project version the build should carry")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
