#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT
"""Fails when the page's JavaScript uses a runtime name its link does not export.

emscripten's runtime (UTF8ToString, HEAPU8, ...) is reachable from EM_JS code
only when the link exports it by name (-sEXPORTED_RUNTIME_METHODS); older
releases exported much of it by default, newer ones nothing, and a missing
name shows only in the browser, as a ReferenceError and a black page. This
check reads the page's code and the link's options and names what is missing.

  check_exports.py [--shell HTML]... SOURCE... -- LINK_OPTION...

In the EM_JS and EM_ASM code of the C++ SOURCEs (files, or folders whose
.cpp and .h files are read), every name that the code
neither declares nor takes as a parameter, and that is no browser name below,
must be exported. In the shell page, every Module.NAME it reads but never
sets. The link must also set the stack size, whose default shrank from 5 MB
to 64 KB between releases.
"""
import re
import sys
from pathlib import Path

# What the browser itself provides, and JavaScript's words. A name the page
# starts using that is neither here nor exported fails the check: add it here
# when it is the browser's, export it when it is the runtime's.
BROWSER = set("""
Module Math JSON Object Array Number String Boolean Promise Date Error TypeError RangeError Symbol
Map Set WeakMap Reflect Proxy Uint8Array Uint8ClampedArray Int8Array Uint16Array Int16Array
Uint32Array Int32Array Float32Array Float64Array BigInt BigInt64Array BigUint64Array ArrayBuffer
DataView ImageData TextDecoder TextEncoder console window document navigator performance
setTimeout clearTimeout setInterval clearInterval requestAnimationFrame cancelAnimationFrame
queueMicrotask globalThis isNaN isFinite parseInt parseFloat encodeURIComponent decodeURIComponent
Blob URL localStorage sessionStorage AudioContext undefined NaN Infinity arguments
""".split())
KEYWORDS = set("""
await async break case catch class const continue debugger default delete do else export extends
false finally for function if import in instanceof let new null of return static super switch this
throw true try typeof var void while with yield get set
""".split())
DECLARING = {"const", "let", "var", "function", "class", "catch"}

TOKEN = re.compile(r"""
    (?P<space>\s+|//[^\n]*|/\*.*?\*/)
  | (?P<string>"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*')
  | (?P<template>`)
  | (?P<number>\d[\w.]*)
  | (?P<name>[A-Za-z_$][\w$]*)
  | (?P<punct>\.\.\.|\?\.|=>|[^\s])
""", re.S | re.X)


def tokens(code):
    """The names and punctuation of JavaScript code; the insides of templates' ${...} included."""
    out, i = [], 0
    while i < len(code):
        m = TOKEN.match(code, i)
        if not m:
            raise ValueError(f"cannot read the JavaScript at {code[i:i + 20]!r}")
        i = m.end()
        if m.group("template"):
            # The template's text is skipped; its ${...} parts are code.
            while i < len(code) and code[i] != "`":
                if code.startswith("${", i):
                    depth, j = 1, i + 2
                    while j < len(code) and depth:
                        depth += {"{": 1, "}": -1}.get(code[j], 0)
                        j += 1
                    out += tokens(code[i + 2:j - 1])
                    i = j
                else:
                    i += 2 if code[i] == "\\" else 1
            i += 1
            out.append("''")
        elif not m.group("space"):
            out.append(m.group(0))
    return out


def free_names(code, params=()):
    """The names the code uses without declaring them: the runtime's, the browser's."""
    toks = tokens(code)
    declared = set(params)
    for k, t in enumerate(toks):
        if t in DECLARING:
            for u in toks[k + 1:k + 3]:  # "catch (e)" has the name one further
                if re.fullmatch(r"[A-Za-z_$][\w$]*", u) and u not in KEYWORDS:
                    declared.add(u)
                    break
        if t == "=>":
            if toks[k - 1] == ")":
                depth, j = 0, k - 1
                while j >= 0:
                    depth += {")": 1, "(": -1}.get(toks[j], 0)
                    if depth == 0:
                        break
                    j -= 1
                declared.update(u for u in toks[j:k] if re.fullmatch(r"[A-Za-z_$][\w$]*", u))
            else:
                declared.add(toks[k - 1])
    used = set()
    for k, t in enumerate(toks):
        if not re.fullmatch(r"[A-Za-z_$][\w$]*", t) or re.fullmatch(r"\$\d+", t):
            continue  # not a name, or EM_ASM's $0, $1 ...
        before = toks[k - 1] if k else ""
        after = toks[k + 1] if k + 1 < len(toks) else ""
        if before in (".", "?."):
            continue  # a property
        if after == ":" and before in ("{", ","):
            continue  # an object's key
        if t in KEYWORDS or t in declared:
            continue
        used.add(t)
    return used - BROWSER


def balanced(text, start, open_, close):
    """The end (past the closing bracket) of the bracket that opens at text[start]."""
    depth = 0
    for m in re.finditer(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'|`[^`]*`|//[^\n]*|/\*.*?\*/|.', text[start:], re.S):
        c = m.group(0)
        if c == open_:
            depth += 1
        elif c == close:
            depth -= 1
            if depth == 0:
                return start + m.end()
    raise ValueError(f"no closing {close} for the {open_} at offset {start}")


def cpp_uses(text):
    """(macro name, names used) for each EM_JS, EM_ASYNC_JS and EM_ASM block of C++ source."""
    found = []
    for m in re.finditer(r"\b(EM_JS|EM_ASYNC_JS|EM_ASM\w*)\s*\(", text):
        if m.group(1).startswith("EM_ASM"):
            body = text.index("{", m.end())
            found.append((m.group(1), free_names(text[body + 1:balanced(text, body, "{", "}") - 1])))
            continue
        args = text.index("(", m.end())  # the parameters: the third argument
        end = balanced(text, args, "(", ")")
        name = text[m.end():args].split(",")[1].strip()
        params = [re.findall(r"\w+", p)[-1] for p in text[args + 1:end - 1].split(",") if re.findall(r"\w+", p)]
        body = text.index("{", end)
        found.append((name, free_names(text[body + 1:balanced(text, body, "{", "}") - 1], params)))
    return found


def shell_uses(text):
    """The Module.NAME the shell page's scripts read but never set."""
    code = "\n".join(re.findall(r"<script[^>]*>(.*?)</script>", text, re.S))
    code = re.sub(r"\{\{\{.*?\}\}\}", "", code)
    read = set(re.findall(r"\bModule(?:\.|\[\s*[\"'])([A-Za-z_$][\w$]*)", code))
    set_ = set(re.findall(r"\bModule(?:\.|\[\s*[\"'])([A-Za-z_$][\w$]*)[\"'\]\s]*=(?!=)", code))
    return read - set_


def link_settings(options):
    """The -s settings of the link options: name -> value."""
    settings, it = {}, iter(options)
    for o in it:
        if o == "-s":
            o = "-s" + next(it, "")
        m = re.fullmatch(r"-s([A-Z_0-9]+)(?:=(.*))?", o)
        if m:
            settings[m.group(1)] = m.group(2) if m.group(2) is not None else "1"
    return settings


def check(sources, shells, options):
    """The faults found, as lines for the user; none when the page's needs are exported."""
    settings = link_settings(options)
    exported = set(re.findall(r"[A-Za-z_$][\w$]*", settings.get("EXPORTED_RUNTIME_METHODS", "")))
    faults = []
    files = []
    for path in map(Path, sources):
        files += sorted(p for p in path.rglob("*") if p.suffix in (".cpp", ".h")) if path.is_dir() else [path]
    for path in files:
        for where, names in cpp_uses(Path(path).read_text(encoding="utf-8")):
            faults += [f"{path}: {where} uses {n}, which the link does not export" for n in sorted(names - exported)]
    for path in shells:
        names = shell_uses(Path(path).read_text(encoding="utf-8"))
        faults += [f"{path}: the page reads Module.{n}, which the link does not export" for n in sorted(names - exported)]
    if "STACK_SIZE" not in settings and "TOTAL_STACK" not in settings:
        faults.append("the link does not set the stack size (-sSTACK_SIZE, -sTOTAL_STACK before emscripten 3.1.25)")
    return faults


def main(argv):
    if "--" not in argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    split = argv.index("--")
    files, options = argv[:split], argv[split + 1:]
    shells = [files[k + 1] for k, a in enumerate(files) if a == "--shell"]
    sources = [a for k, a in enumerate(files) if a != "--shell" and (k == 0 or files[k - 1] != "--shell")]
    faults = check(sources, shells, options)
    for f in faults:
        print(f"check_exports: {f}", file=sys.stderr)
    if faults:
        print("check_exports: add the runtime's names to ZUH_WEB_RUNTIME in apps/web/CMakeLists.txt, "
              "a browser's to the list in this script", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
