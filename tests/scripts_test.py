#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Checks of ./play and the install scripts as a newcomer meets them: with
packages missing and neither root nor sudo, with a build that fails, the
page of ./play --web opened or the way to open it said, the program of
./play --windows started or the way to start it said, and that every
program the README and docs/ run from build/ is built by the command they
name for it. Each runs a copy of the scripts in a scratch directory with
stand-ins for id, dpkg-query, apt-get, sudo, cmake, the browsers and Wine; and how
tests/docs_commands.py reads the pages."""
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPTS = ["play", "tools/deps.sh", "tools/install_tools.sh"]
BASICS = ["bash", "sh", "cat", "dirname", "grep", "mkdir", "rm", "env", "echo", "printf", "chmod", "touch",
          "tr", "sed", "head", "tail", "seq", "sleep", "sort"]

STUBS = {
    "id": 'echo "${FAKE_UID:-1000}"',
    "dpkg-query": 'for p in $FAKE_MISSING; do [ "$p" = "${@: -1}" ] && exit 1; done; echo "install ok installed"',
    "apt-get": 'echo "apt-get $*" >>"$FAKE_LOG"; [ "$1" = update ] && [ -n "${FAKE_AFTER_UPDATE+x}" ] && echo "$FAKE_AFTER_UPDATE" >"$FAKE_LISTS"; true',
    # The packages apt knows: $FAKE_LISTS, a file of names, one a line.
    "apt-cache": r'''names=$(cat "$FAKE_LISTS" 2>/dev/null)
case $1 in
  show) for n in $names; do [ "$n" = "${@: -1}" ] && exit 0; done; exit 100 ;;
  pkgnames) for n in $names; do case $n in "$2"*) echo "$n" ;; esac; done ;;
esac''',
    "cmake": r'''echo "cmake $*" >>"$FAKE_LOG"
if [ "$1" = --build ]; then
  if [ -n "${FAKE_COMPILER_ERROR:-}" ]; then echo "$FAKE_COMPILER_ERROR"; exit 1; fi
  dir=$2; shift 2
  while [ $# -gt 0 ]; do
    if [ "$1" = --target ]; then shift; for t in "$@"; do printf '#!/bin/sh\necho ran %s\n' "$t" >"$dir/$t"; chmod +x "$dir/$t"; done; break; fi
    shift
  done
else
  while [ $# -gt 0 ]; do [ "$1" = -B ] && mkdir -p "$2"; shift; done
fi''',
}


class Sandbox:
    def __init__(self, sudo, extra_stubs=None):
        base = os.environ.get("ZUH_TEST_OUTPUT")
        if base:
            os.makedirs(base, exist_ok=True)
        self.dir = tempfile.mkdtemp(prefix="zuh-scripts-", dir=base)
        self.tree = os.path.join(self.dir, "tree")
        for s in SCRIPTS:
            os.makedirs(os.path.dirname(os.path.join(self.tree, s)), exist_ok=True)
            shutil.copy2(os.path.join(ROOT, s), os.path.join(self.tree, s))
        self.bin = os.path.join(self.dir, "bin")
        os.makedirs(self.bin)
        for name in BASICS:
            os.symlink(shutil.which(name), os.path.join(self.bin, name))
        stubs = dict(STUBS, **(extra_stubs or {}))
        if sudo:
            stubs["sudo"] = 'echo "sudo $*" >>"$FAKE_LOG"; "$@"'
        for name, body in stubs.items():
            path = os.path.join(self.bin, name)
            with open(path, "w") as f:
                f.write("#!/bin/bash\n" + body + "\n")
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        self.log = os.path.join(self.dir, "log")
        open(self.log, "w").close()

    def run(self, script, *args, **env):
        full = {"PATH": self.bin, "FAKE_LOG": self.log, "HOME": self.dir}
        full.update(env)
        result = subprocess.run([os.path.join(self.bin, "bash"), os.path.join(self.tree, script), *args],
                                env=full, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        with open(self.log) as f:
            return result, f.read()

    def close(self):
        shutil.rmtree(self.dir)


class PlayTest(unittest.TestCase):
    def test_missing_packages_without_root_or_sudo(self):
        cases = [
            # sudo there, root, what is printed, what is run
            (False, "1000", "run as root, or install sudo", None),
            (True, "1000", "Installing: libsdl2-dev", "sudo apt-get install"),
            (False, "0", "Installing: libsdl2-dev", "apt-get install"),
        ]
        for sudo, uid, said, ran in cases:
            with self.subTest(sudo=sudo, uid=uid):
                box = Sandbox(sudo)
                try:
                    result, log = box.run("play", FAKE_UID=uid, FAKE_MISSING="libsdl2-dev")
                    out = result.stdout + result.stderr
                    self.assertIn(said, out)
                    self.assertNotIn("command not found", out)
                    if ran:
                        self.assertIn(ran, log)
                        self.assertEqual(result.returncode, 0, out)
                    else:
                        self.assertNotEqual(result.returncode, 0)
                        self.assertNotIn("apt-get", log)
                        self.assertNotIn("cmake", log)
                finally:
                    box.close()

    def test_a_failed_build_shows_the_compiler_output(self):
        for script in ("play", "tools/install_tools.sh"):
            with self.subTest(script=script):
                box = Sandbox(False)
                try:
                    result, _ = box.run(script, FAKE_COMPILER_ERROR="main.cpp:3:1: error: expected ';'")
                    self.assertNotEqual(result.returncode, 0)
                    self.assertIn("main.cpp:3:1: error: expected ';'", result.stdout + result.stderr)
                    self.assertNotIn("ran zuhquiz", result.stdout)
                finally:
                    box.close()


class LlvmTest(unittest.TestCase):
    """tools/deps.sh chooses the clang it installs from what the system's apt offers."""

    def test_the_default_else_the_newest_complete_version(self):
        full = lambda v: [f"clang{v}", f"libc++{v}-dev", f"libc++abi{v}-dev", f"libclang-rt{v}-dev"]  # noqa: E731
        cases = [
            # what apt offers, what it offers after an update, the suffix chosen, its packages
            ("Debian's default", full("") + full("-14"), None, "", " ".join(full(""))),
            ("no default: the newest complete version, not a newer incomplete one",
             full("-16") + full("-19") + ["clang-22", "libc++-22-dev", "clang-format"], None, "-19", " ".join(full("-19"))),
            ("empty lists are fetched first", [], full("-17"), "-17", " ".join(full("-17"))),
            ("none to be had", ["clang-19", "clang"], None, None, None),
        ]
        for what, offered, after_update, suffix, packages in cases:
            with self.subTest(what):
                box = Sandbox(False)
                try:
                    lists = os.path.join(box.dir, "lists")
                    with open(lists, "w") as f:
                        f.write("\n".join(offered) + "\n")
                    script = os.path.join(box.tree, "choose.sh")
                    with open(script, "w") as f:
                        f.write('. tools/deps.sh; zuh_find_llvm || exit 1; echo "[$zuh_llvm] $zuh_llvm_packages"\n')
                    env = {"FAKE_UID": "0", "FAKE_LISTS": lists}
                    if after_update is not None:
                        env["FAKE_AFTER_UPDATE"] = "\n".join(after_update)
                    result = subprocess.run([os.path.join(box.bin, "bash"), script], cwd=box.tree, capture_output=True,
                                            text=True, timeout=60, env=dict(PATH=box.bin, FAKE_LOG=box.log, **env))
                    with open(box.log) as f:
                        log = f.read()
                    if suffix is None:
                        self.assertNotEqual(result.returncode, 0)
                        self.assertIn("offers no clang with libc++", result.stderr)
                    else:
                        self.assertEqual(result.returncode, 0, result.stderr)
                        self.assertEqual(result.stdout.strip(), f"[{suffix}] {packages}")
                    self.assertEqual("apt-get update" in log, after_update is not None, log)
                finally:
                    box.close()

    def test_the_test_list_installs_the_chosen_names(self):
        box = Sandbox(False)
        try:
            lists = os.path.join(box.dir, "lists")
            with open(lists, "w") as f:
                f.write("clang-19\nlibc++-19-dev\nlibc++abi-19-dev\nlibclang-rt-19-dev\n")
            script = os.path.join(box.tree, "install.sh")
            with open(script, "w") as f:
                f.write(". tools/deps.sh; zuh_install_missing test\n")
            result = subprocess.run([os.path.join(box.bin, "bash"), script], cwd=box.tree, capture_output=True,
                                    text=True, timeout=60,
                                    env=dict(PATH=box.bin, FAKE_LOG=box.log, FAKE_UID="0", FAKE_LISTS=lists,
                                             FAKE_MISSING="libc++-19-dev clang-format"))
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(box.log) as f:
                install = [line for line in f if line.startswith("apt-get install")]
            self.assertEqual(len(install), 1)
            self.assertTrue(install[0].rstrip().endswith("clang-format libc++-19-dev"), install[0])
            self.assertNotIn("@llvm", install[0])
        finally:
            box.close()


class PlayWebTest(unittest.TestCase):
    """./play --web: the page is built, then opened where a browser can open it, and
    otherwise the player is told how to open it."""

    def test_the_page_is_opened_or_the_player_told_how(self):
        browser_up = 'echo "$(basename "$0") $*" >>"$FAKE_LOG"; sleep 5'
        browser_fails = 'echo "$(basename "$0") $*" >>"$FAKE_LOG"; exit 3'
        cases = [
            # uid, display, the browser's behaviour, opened with, told how to open it
            ("1000", ":9", browser_up, "xdg-open", False),
            ("1000", ":9", browser_fails, "xdg-open", True),
            ("0", ":9", browser_up, "chromium --no-sandbox", False),
            ("0", ":9", browser_fails, "chromium --no-sandbox", True),
            ("1000", "", browser_up, None, True),
        ]
        for uid, display, browser, opener, told in cases:
            with self.subTest(uid=uid, display=display, browser=browser, opener=opener):
                stubs = {"emcmake": '"$@"', "xdg-open": browser, "chromium": browser, "basename": "echo ${1##*/}"}
                box = Sandbox(False, stubs)
                try:
                    env = {"FAKE_UID": uid, "DISPLAY": display} if display else {"FAKE_UID": uid}
                    result, log = box.run("play", "--web", **env)
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                    page = os.path.join(box.tree, "build-web", "zuhquiz.html")
                    self.assertIn(page, result.stdout)
                    browsers = [line for line in log.splitlines() if re.match(r"(xdg-open|chromium) ", line)]
                    if opener is None:
                        self.assertEqual(browsers, [])
                    else:
                        self.assertEqual(len(browsers), 1, log)
                        self.assertTrue(browsers[0].startswith(opener + " "), browsers[0])
                        self.assertIn(page, browsers[0])
                    # --no-sandbox only as root, and then a line says so.
                    self.assertEqual("--no-sandbox" in log, uid == "0")
                    self.assertEqual("--no-sandbox" in result.stdout, uid == "0" and display != "")
                    self.assertEqual(f"open file://{page} in a web browser" in result.stdout, told, result.stdout)
                finally:
                    box.close()


class PlayWindowsTest(unittest.TestCase):
    """./play --windows: the program is built, then run under Wine where there
    is a display; without one the player is told that it was built and not
    started, how to start it, and where the zip is."""

    def test_run_under_wine_or_told_how_to_start_it(self):
        cases = [
            # display, started under Wine
            (":9", True),
            ("", False),
        ]
        for display, started in cases:
            with self.subTest(display=display):
                box = Sandbox(False, {"wine": 'echo "wine $* WINEPREFIX=$WINEPREFIX" >>"$FAKE_LOG"'})
                try:
                    # The zip is named for the version in CMakeLists.txt.
                    with open(os.path.join(box.tree, "CMakeLists.txt"), "w") as f:
                        f.write("project(zuhquiz VERSION 1.2.3 LANGUAGES CXX)\n")
                    env = {"DISPLAY": display} if display else {}
                    result, log = box.run("play", "--windows", **env)
                    out = result.stdout + result.stderr
                    self.assertEqual(result.returncode, 0, out)
                    self.assertIn("--target zuhquiz windows-zip", log)
                    exe = os.path.join(box.tree, "build-win", "zuhquiz.exe")
                    prefix = os.path.join(box.tree, "build-win", "wine-prefix")
                    ran = [line for line in log.splitlines() if line.startswith("wine ")]
                    if started:
                        self.assertEqual(ran, [f"wine build-win/zuhquiz.exe WINEPREFIX={prefix}"])
                        self.assertNotIn("not started", out)
                    else:
                        self.assertEqual(ran, [])
                        self.assertIn("built, not started: there is no display", out)
                        self.assertIn(f"WINEPREFIX={prefix} wine {exe}", out)
                        self.assertIn("./play --windows in a desktop session", out)
                        zip_path = os.path.join(box.tree, "build-win", "zuhquiz-1.2.3-windows-x86_64.zip")
                        self.assertIn(f"the zip for Windows: {zip_path}", out)
                finally:
                    box.close()


class ReadmeTest(unittest.TestCase):
    def test_every_program_the_readme_runs_from_build_is_built_by_what_it_names(self):
        readme = ""
        for page in ["README.md"] + sorted(f"docs/{n}" for n in os.listdir(os.path.join(ROOT, "docs")) if n.endswith(".md")):
            with open(os.path.join(ROOT, page)) as f:
                readme += f.read()
        self.assertTrue("tools/install_tools.sh" in readme, "the pages name no script for the tools")
        programs = sorted(set(re.findall(r"\bbuild/((?:bench/)?zuh[a-z_-]*)", readme)))
        self.assertIn("zuhquiz-replay", programs)
        built = {}
        for script in ("play", "tools/install_tools.sh"):
            box = Sandbox(False)
            try:
                result, log = box.run(script)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                built[script] = log
            finally:
                box.close()
        play_targets = re.findall(r"cmake --build build.*--target (.*)", built["play"])
        self.assertEqual(len(play_targets), 1, built["play"])
        for program in programs:
            with self.subTest(program=program):
                name = program.rsplit("/", 1)[-1]
                by_play = name in play_targets[0].split()
                # The tools script builds everything of the build, benchmarks included.
                by_tools = re.search(r"cmake --build build\s*$", built["tools/install_tools.sh"], re.M) and \
                    "-DZUH_BENCHMARKS=ON" in built["tools/install_tools.sh"]
                self.assertTrue(by_play or (by_tools and program.startswith("bench/")),
                                f"build/{program}: built neither by ./play nor named with its script")


class DocsCommandsTest(unittest.TestCase):
    """How tests/docs_commands.py reads the pages: which blocks run, which are
    only shown and why, and what it refuses."""

    def test_blocks_reasons_and_refusals(self):
        sys.path.insert(0, os.path.join(ROOT, "tests"))
        import docs_commands
        from pathlib import Path
        with tempfile.TemporaryDirectory() as temp:
            root = Path(temp)
            (root / "docs").mkdir()
            (root / "docs" / "b.md").write_text("[there](a.md) [nowhere](gone.md) [web](https://x.example/)\n")
            (root / "docs" / "a.md").write_text("```sh\nx\n```\n")
            # Found wherever it is, when it has a ```sh block.
            (root / "tools" / "part").mkdir(parents=True)
            (root / "tools" / "part" / "README.md").write_text("```sh no-run\ny\n```\n(Not run: y.)\n")
            (root / "CHANGES.md").write_text("```text\nno command\n```\n")
            page = root / "README.md"
            page.write_text("""# Title

Plays it.

```sh
echo one
echo two
```

Shown only. Not run, since it needs a player:

```sh no-run
./play
```

```sh no-run
./play --term
```

(Not run either: a remote host.)

````text
```sh
not a block of its own
```
````

```sh norun
typo
```

## Heading

```sh no-run
lonely
```

```bash
no command
```
""")
            blocks, errors = docs_commands.blocks_of(page, root)
            self.assertEqual([(b.line, b.info) for b in blocks],
                             [(5, ["sh"]), (12, ["sh", "no-run"]), (16, ["sh", "no-run"]), (34, ["sh", "no-run"])])
            self.assertEqual(blocks[0].text, "echo one\necho two\n")
            self.assertEqual(blocks[1].reason, "Not run, since it needs a player:")
            self.assertEqual(blocks[2].reason, "(Not run either: a remote host.)")
            self.assertEqual(errors, ["README.md:28: ```sh norun: a block is ```sh, ```sh no-run or not a command",
                                      "README.md:34: a ```sh no-run block with no text beside it to say why"])
            self.assertEqual([str(p.relative_to(root)) for p in docs_commands.pages_of(root)],
                             ["README.md", "docs/a.md", "tools/part/README.md"])
            self.assertEqual(len(docs_commands.markdown_files(root)), 5)
            self.assertEqual(docs_commands.broken_links(root / "docs" / "b.md", root),
                             ["docs/b.md:1: the link gone.md leads to no file"])


if __name__ == "__main__":
    unittest.main()
