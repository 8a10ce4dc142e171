#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT
"""apps/web/check_exports.py: what the page's code uses against what its link exports."""
import contextlib
import io
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "apps" / "web"))
import check_exports  # noqa: E402

STACK = "-sSTACK_SIZE=5242880"

# (what, C++ source, shell page or None, link options, the names the faults must name; none: it passes)
CASES = [
    ("a runtime function not exported",
     'EM_JS(void, show, (const char* s), { Module.zuh.show(UTF8ToString(s)); });', None,
     [STACK], ["UTF8ToString"]),
    ("the same, exported",
     'EM_JS(void, show, (const char* s), { Module.zuh.show(UTF8ToString(s)); });', None,
     ["-sEXPORTED_RUNTIME_METHODS=UTF8ToString", STACK], []),
    ("exported in the bracket form, given apart from -s",
     'EM_JS(void, show, (const char* s), { Module.zuh.show(UTF8ToString(s)); });', None,
     ["-s", "EXPORTED_RUNTIME_METHODS=['UTF8ToString']", STACK], []),
    ("a heap view, its property not taken for a name",
     'EM_JS(void, draw, (const unsigned char* p, int n), {\n'
     '  Module.zuh.draw(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, p, n), 640, 1));\n});', None,
     ["-sEXPORTED_RUNTIME_METHODS=UTF8ToString", STACK], ["HEAPU8"]),
    ("locals, parameters, arrow parameters, object keys and strings are no runtime names",
     'EM_JS(int, take, (char* code, int size), {\n'
     '  const e = Module.zuh.keys.shift(); // HEAP32 in a comment\n'
     '  if (!e) return -1;\n'
     '  let total = 0;\n'
     '  [1, 2].forEach((a, b) => { total += a + b; });\n'
     '  const f = x => x * 2;\n'
     '  try { Module.zuh.put({ stringToUTF8: f(total), text: "UTF8ToString" }); } catch (err) { console.log(err); }\n'
     '  stringToUTF8(e.code, code, size);\n'
     '  return e.mods;\n});', None,
     ["-sEXPORTED_RUNTIME_METHODS=stringToUTF8", STACK], []),
    ("a name inside a template literal's ${...}",
     'EM_JS(void, say, (const char* s), { console.log(`said: ${UTF8ToString(s)}`); });', None,
     [STACK], ["UTF8ToString"]),
    ("a name that is neither the browser's nor exported fails",
     'EM_ASYNC_JS(void, get, (), { await fetchLater(); });', None, [STACK], ["fetchLater"]),
    ("EM_ASM's arguments are no names; its heap view is",
     'void f(int* p) { EM_ASM({ HEAP32[$0 >> 2] = 1; }, p); }', None, [STACK], ["HEAP32"]),
    ("the shell reads Module.ccall, which it never sets",
     "", '<script>var Module = {}; Module.zuh = {}; Module.zuh.go = () => Module.ccall("go");</script>',
     [STACK], ["ccall"]),
    ("the shell reads only what it sets itself",
     "", '<script>var Module = {}; Module["zuh"] = {}; Module.zuh.x = 1;</script>\n{{{ SCRIPT }}}', [STACK], []),
    ("the stack size is not set",
     'EM_JS(void, bell, (), { Module.zuh.bell(); });', None, ["-sASYNCIFY"], ["stack size"]),
    ("the stack size under its old name",
     'EM_JS(void, bell, (), { Module.zuh.bell(); });', None, ["-sTOTAL_STACK=5242880"], []),
]


class CheckWebExports(unittest.TestCase):
    def test_cases(self):
        with tempfile.TemporaryDirectory() as tmp:
            for what, source, shell, options, named in CASES:
                with self.subTest(what):
                    cpp = Path(tmp) / "page.cpp"
                    cpp.write_text(source, encoding="utf-8")
                    shells = []
                    if shell is not None:
                        shells = [Path(tmp) / "shell.html"]
                        shells[0].write_text(shell, encoding="utf-8")
                    faults = check_exports.check([cpp], shells, options)
                    self.assertEqual(len(faults), len(named), faults)
                    for fault, name in zip(faults, named):
                        self.assertIn(name, fault)

    def test_command_line(self):
        with tempfile.TemporaryDirectory() as tmp:
            cpp = Path(tmp) / "page.cpp"
            cpp.write_text('EM_JS(void, show, (const char* s), { Module.zuh.show(UTF8ToString(s)); });')
            said = io.StringIO()
            with contextlib.redirect_stderr(said):
                self.assertEqual(check_exports.main([str(cpp), "--", STACK]), 1)
                self.assertEqual(check_exports.main([str(cpp), "--", STACK, "-sEXPORTED_RUNTIME_METHODS=UTF8ToString"]), 0)
                self.assertEqual(check_exports.main([str(cpp)]), 2)
            self.assertIn("uses UTF8ToString, which the link does not export", said.getvalue())


if __name__ == "__main__":
    unittest.main()
