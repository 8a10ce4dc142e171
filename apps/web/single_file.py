#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT
"""Writes the single file that plays from disk: the shell page with the
program's runtime script in it and the program's code near its top.

  single_file.py SHELL RUNTIME.js CODE.wasm OUT.html

The code goes in as base64 in a data block where the shell marks it, so that
the shell's first script compiles it while the rest of the page is still
being read; the runtime's script goes where the shell has {{{ SCRIPT }}}.
Both marks must be there once. Exits 1 with the reason when they are not."""
import base64
import os
import sys
from pathlib import Path

CODE_MARK = "<!-- code: the single file's own copy of the program's code (its build puts it here) -->"
SCRIPT_MARK = "{{{ SCRIPT }}}"


def single_file(shell, runtime, code):
    for mark in (CODE_MARK, SCRIPT_MARK):
        if shell.count(mark) != 1:
            raise ValueError(f"the shell has {mark!r} {shell.count(mark)} times, not once")
    if "</script" in runtime.lower():
        raise ValueError("the runtime's script holds </script, which would end it early in the page")
    block = f'<script type="application/wasm" id="zuh-code">{base64.b64encode(code).decode("ascii")}</script>'
    return shell.replace(CODE_MARK, block).replace(SCRIPT_MARK, f"<script>\n{runtime}\n</script>")


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    shell, runtime, code, out = (Path(a) for a in sys.argv[1:])
    try:
        page = single_file(shell.read_text(encoding="utf-8"), runtime.read_text(encoding="utf-8"), code.read_bytes())
    except ValueError as e:
        sys.exit(f"single_file.py: {e}")
    partial = out.with_name(out.name + ".part")
    partial.write_text(page, encoding="utf-8")
    os.replace(partial, out)


if __name__ == "__main__":
    main()
