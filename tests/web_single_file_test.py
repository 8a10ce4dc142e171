#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT
"""apps/web/single_file.py: the single file made from the shell, the runtime's script and the code."""
import base64
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "apps" / "web"))
import single_file  # noqa: E402

SHELL = (HERE.parent / "apps" / "web" / "shell.html").read_text(encoding="utf-8")
CODE = bytes(range(256)) * 3  # every byte value, so that the base64 is checked whole


class SingleFileTest(unittest.TestCase):
    def test_the_page_holds_the_runtime_and_the_code_before_the_script_that_compiles_it(self):
        page = single_file.single_file(SHELL, "var Module=Module||{};run();", CODE)
        block = re.search(r'<script type="application/wasm" id="zuh-code">([A-Za-z0-9+/=]*)</script>', page)
        self.assertIsNotNone(block)
        self.assertEqual(base64.b64decode(block.group(1)), CODE)
        self.assertLess(block.start(), page.index('document.getElementById("zuh-code")'))
        self.assertEqual(page.count("<script>\nvar Module=Module||{};run();\n</script>"), 1)
        self.assertNotIn("{{{ SCRIPT }}}", page)
        self.assertNotIn(single_file.CODE_MARK, page)
        # The charset must be declared within the first 1024 bytes, before the code.
        self.assertLess(page.encode().index(b'<meta charset="utf-8">'), 1024)

    def test_refusals(self):
        cases = [
            ("no place for the code", SHELL.replace(single_file.CODE_MARK, ""), "x", "the shell has"),
            ("two places for the runtime", SHELL + "{{{ SCRIPT }}}", "x", "2 times"),
            ("a runtime that would end its script early", SHELL, 'var s="</SCRIPT>";', "</script"),
        ]
        for what, shell, runtime, said in cases:
            with self.subTest(what):
                with self.assertRaisesRegex(ValueError, said):
                    single_file.single_file(shell, runtime, CODE)

    def test_the_command_writes_the_page_or_says_why_and_leaves_no_file(self):
        with tempfile.TemporaryDirectory() as scratch:
            d = Path(scratch)
            (d / "shell.html").write_text(SHELL, encoding="utf-8")
            (d / "bad.html").write_text("<html></html>", encoding="utf-8")
            (d / "index.js").write_text("run();", encoding="utf-8")
            (d / "index.wasm").write_bytes(CODE)
            tool = [sys.executable, str(HERE.parent / "apps" / "web" / "single_file.py")]
            done = subprocess.run(tool + [str(d / "shell.html"), str(d / "index.js"), str(d / "index.wasm"),
                                          str(d / "page.html")], capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn("run();", (d / "page.html").read_text(encoding="utf-8"))
            failed = subprocess.run(tool + [str(d / "bad.html"), str(d / "index.js"), str(d / "index.wasm"),
                                            str(d / "bad-page.html")], capture_output=True, text=True)
            self.assertEqual(failed.returncode, 1)
            self.assertIn("the shell has", failed.stderr)
            self.assertEqual(sorted(p.name for p in d.iterdir()),
                             ["bad.html", "index.js", "index.wasm", "page.html", "shell.html"])


if __name__ == "__main__":
    unittest.main()
