#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The layers as the code's own includes draw them: each folder includes
only the folders below it, the platform's interface is all the console and
the game see of the machine, a backend only its programs include, no program
another's files, and nothing the tools. SDL's headers only in its backend.

    layers_test.py [SOURCE_DIR]
"""

import os
import re
import sys
import unittest
from pathlib import Path

ROOT = Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)

# What each part may include besides itself. "platform" is the interface, the
# files at the top of platform/; a backend is a folder inside it.
INTERFACE = "platform"
BELOW = {
    "platform": set(),
    "platform/files": {INTERFACE},
    # What the backends share.
    "platform/kit": {INTERFACE},
    "platform/headless": {INTERFACE, "platform/files"},
    "platform/sdl": {INTERFACE, "platform/kit"},
    "platform/term": {INTERFACE, "platform/kit"},
    "platform/web": {INTERFACE, "platform/kit"},
    "platform/win32": {INTERFACE, "platform/kit"},
    "console": {INTERFACE},
    "state": {"console", INTERFACE},
    # A script says which edition it plays: the state's Language, and nothing else of the state.
    "record": {"console", INTERFACE, "platform/files", "state/language.h"},
    # The victory's key opens the shell's credits screen: the one way up.
    "quiz": {"console", "state", INTERFACE, "shell/help_credits.h"},
    "shell": {"quiz", "console", "state", INTERFACE},
}


def part_of(path):
    """The part a file (relative to the root) belongs to, or None outside the layers."""
    parts = Path(path).parts
    if parts[0] == "platform":
        return "platform/" + parts[1] if len(parts) > 2 else INTERFACE
    if parts[0] == "apps" and len(parts) > 2:
        return "apps/" + parts[1]
    return parts[0] if parts[0] in BELOW else None


def sources():
    found = []
    for folder, folders, files in os.walk(ROOT):
        if Path(folder) == ROOT:
            # Not into the build folders, where other tests make and remove files meanwhile.
            folders[:] = [f for f in folders if not f.startswith(("build", "."))]
        found += [Path(folder, f) for f in files if Path(f).suffix in (".cpp", ".h", ".in")]
    for path in sorted(found):
        if path.is_file():
            yield path.relative_to(ROOT), path.read_text(encoding="utf-8", errors="replace")


def allowed(part, target):
    """Whether `part` may include the project header `target`."""
    into = part_of(target)
    if into is None:
        return False  # tools/, tests/: nothing of the programs includes them
    if into == part:
        return True
    if part.startswith("apps/"):
        return not into.startswith("apps/")  # a program takes any layer and its backend, no other program
    return into in BELOW[part] or target in BELOW[part]


class LayersTest(unittest.TestCase):
    def test_every_include_goes_down(self):
        seen = 0
        for rel, text in sources():
            part = part_of(rel)
            if part is None:
                continue
            for kind, target in INCLUDE.findall(text):
                if kind == '"':
                    seen += 1
                    with self.subTest(file=str(rel), include=target):
                        self.assertTrue(allowed(part, target), f"{rel} ({part}) includes {target}")
                elif target.startswith("SDL"):
                    with self.subTest(file=str(rel), include=target):
                        self.assertEqual(part, "platform/sdl", f"{rel} includes SDL's {target}")
        self.assertGreater(seen, 100, "the includes were not found")

    def test_the_rules_refuse_what_they_should(self):
        cases = [
            ("console", "platform/sdl/sdl_platform.h", False),
            ("console", "platform/platform.h", True),
            ("console", "shell/program_flow.h", False),
            ("quiz", "shell/help_credits.h", True),
            ("quiz", "shell/program_flow.h", False),
            ("shell", "quiz/game.h", True),
            ("record", "platform/files/new_file.h", True),
            ("record", "platform/headless/png_frame.h", False),
            ("record", "state/language.h", True),
            ("record", "state/program_state.h", False),
            ("apps/window", "platform/sdl/sdl_platform.h", True),
            ("apps/window", "apps/replay/replay_runner.h", False),
            ("apps/replay", "tools/anything.h", False),
        ]
        for part, target, expected in cases:
            with self.subTest(part=part, target=target):
                self.assertEqual(allowed(part, target), expected)


if __name__ == "__main__":
    unittest.main()
