#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Runs every command that the Markdown pages show, in a fresh clone of the
work tree's HEAD, in order, as a newcomer would type them: README.md first,
then every other page of the clone with a ```sh block, by path.

The pages mark their code blocks:
  ```sh          commands run from the root of the clone, one block after
                 another (bash, stopping at the first command that fails)
  ```sh no-run   shown only: skipped, and printed here with the sentence
                 before it (and an aside in brackets after it), which must
                 say why
  anything else  (```text ...) no command

Before the first block the clone gets what the pages assume: `./play` runs
in an X server of its own and the game is left with Space and Esc, as a
player would; `./test` is what runs this check, so its packages are already
there. The blocks run without a display, with the PATH of a fresh Debian
system, and a home and temporary folder of their own. Every link to a file
in any Markdown file must lead to a file of the clone.

    tests/docs_commands.py [--source DIR] [--keep] [--list] [--only PAGE,... [--no-play] | --skip PAGE,...]
                           [--ccache DIR [--ccache-native]]

--list only prints the blocks; --keep leaves the clone for a look. --only
runs the blocks of those pages alone (README.md, docs/NAME.md), --skip all
but theirs, so that pages that need nothing of each other are checked side
by side, each in a clone of its own; --no-play leaves ./play out, for pages
that build what they need themselves. --ccache has the blocks' builds
compile through ccache with DIR as its cache, the clone inside the source
tree, and paths rewritten relative to it: ./test's own builds filled DIR, so
what the clone builds as they did comes from there; with --ccache-native
only the native compiler's compiles do (tests/ccache_native.sh). Exits 1
when a block fails, a link leads nowhere or a block is marked wrongly."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tools"))
from xvfb import start_xvfb  # noqa: E402

FENCE = re.compile(r"^(`{3,}|~{3,})\s*(.*)$")
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
SENTENCE = re.compile(r"(?<=[.!?)])\s+(?=[A-Z(`*])")
FRESH_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"
BLOCK_TIMEOUT = 600


class Block:
    def __init__(self, page, line, info, text, reason):
        self.page, self.line, self.info, self.text, self.reason = page, line, info, text, reason

    def where(self):
        return f"{self.page}:{self.line}"


def markdown_files(root):
    """Every Markdown file of the clone, README.md first, then in the order of their paths."""
    found = sorted(p for p in root.rglob("*.md") if ".git" not in p.relative_to(root).parts)
    return [root / "README.md"] + [p for p in found if p != root / "README.md"]


def pages_of(root):
    """The Markdown files whose blocks run: README.md and every other one with a ```sh block."""
    def has_sh(page):
        return any((m := FENCE.match(line)) and m.group(2).split()[:1] == ["sh"]
                   for line in page.read_text(encoding="utf-8").splitlines())
    return [p for p in markdown_files(root) if p.name == "README.md" and p.parent == root or has_sh(p)]


def paragraph(lines, start, step):
    """The text lines next to lines[start] going by step, up to a blank line
    (a heading or another fence is no reason)."""
    found = []
    i = start
    while 0 <= i < len(lines) and lines[i].strip():
        if FENCE.match(lines[i]) or lines[i].startswith("#"):
            break
        found.append(lines[i].strip())
        i += step
    return " ".join(found if step > 0 else reversed(found))


def blocks_of(page, root):
    """The page's fenced blocks, and the errors of their marks."""
    lines = page.read_text(encoding="utf-8").splitlines()
    name = str(page.relative_to(root))
    blocks, errors = [], []
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        fence, info, start = m.group(1), m.group(2).strip(), i
        i += 1
        body = []
        closing = re.compile(rf"^{re.escape(fence[0])}{{{len(fence)},}}\s*$")
        while i < len(lines) and not closing.match(lines[i]):
            body.append(lines[i])
            i += 1
        if i == len(lines):
            errors.append(f"{name}:{start + 1}: a code block that is never closed")
            break
        end = i
        i += 1
        words = info.split()
        if not words or words[0] != "sh":
            continue
        if words not in (["sh"], ["sh", "no-run"]):
            errors.append(f"{name}:{start + 1}: ```{info}: a block is ```sh, ```sh no-run or not a command")
            continue
        reason = ""
        if words == ["sh", "no-run"]:
            # The sentence beside it: the last one before the block, and an aside in
            # brackets just after it.
            before = paragraph(lines, start - 2, -1) if start >= 2 and not lines[start - 1].strip() else \
                paragraph(lines, start - 1, -1)
            after = paragraph(lines, end + 2, 1) if end + 1 < len(lines) and not lines[end + 1].strip() else \
                paragraph(lines, end + 1, 1)
            beside = [SENTENCE.split(before)[-1]] if before else []
            beside += [SENTENCE.split(after)[0]] if after.startswith("(") or not before else []
            reason = " / ".join(beside)
            if not reason:
                errors.append(f"{name}:{start + 1}: a ```sh no-run block with no text beside it to say why")
        blocks.append(Block(name, start + 1, words, "\n".join(body) + "\n", reason))
    return blocks, errors


def broken_links(page, root):
    name = str(page.relative_to(root))
    missing = []
    for number, line in enumerate(page.read_text(encoding="utf-8").splitlines(), 1):
        for target in LINK.findall(line):
            if re.match(r"^[a-z]+:", target) or target.startswith("#"):
                continue
            path = (page.parent / target.split("#", 1)[0]).resolve()
            if not path.exists():
                missing.append(f"{name}:{number}: the link {target} leads to no file")
    return missing


def run_play(clone, env, log):
    """./play as a player meets it: the game's window opens, Space leaves the
    title screen, Esc on the menu ends the game; ./play must end with 0."""
    xvfb, display = start_xvfb()
    play_env = dict(env, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    try:
        with open(log, "w") as out:
            play = subprocess.Popen(["./play"], cwd=clone, env=play_env, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=subprocess.STDOUT)
            try:
                deadline = time.monotonic() + BLOCK_TIMEOUT
                window = ""
                while not window and play.poll() is None and time.monotonic() < deadline:
                    found = subprocess.run(["xdotool", "search", "--name", "^zuhquiz$"], env=play_env,
                                           capture_output=True, text=True)
                    window = found.stdout.split()[0] if found.stdout.split() else ""
                    time.sleep(0.2)
                if not window:
                    return f"no game window came (./play {'ended' if play.poll() is not None else 'still runs'})"
                subprocess.run(["xdotool", "windowfocus", "--sync", window], env=play_env, check=True)
                for key in ("space", "Escape"):
                    time.sleep(1)
                    subprocess.run(["xdotool", "key", key], env=play_env, check=True)
                status = play.wait(timeout=30)
                return None if status == 0 else f"./play ended with status {status}"
            finally:
                if play.poll() is None:
                    play.kill()
                    play.wait()
    finally:
        xvfb.terminate()
        xvfb.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", type=Path, default=HERE.parent, help="the work tree whose HEAD is cloned")
    parser.add_argument("--keep", action="store_true", help="leave the clone")
    parser.add_argument("--list", action="store_true", help="print the blocks, run nothing")
    parser.add_argument("--only", default="", help="the pages whose blocks run (names separated by commas)")
    parser.add_argument("--skip", default="", help="the pages whose blocks do not run")
    parser.add_argument("--no-play", action="store_true", help="no ./play before the first block (with --only)")
    parser.add_argument("--ccache", type=Path, help="compile through ccache with this cache")
    parser.add_argument("--ccache-native", action="store_true", help="only the native compiler's compiles")
    args = parser.parse_args()
    only, skip = [p for p in args.only.split(",") if p], [p for p in args.skip.split(",") if p]
    if (only and skip) or (args.no_play and not only) or (args.ccache_native and not args.ccache):
        parser.error("--only and --skip go alone; --no-play goes with --only, --ccache-native with --ccache")
    source = args.source.resolve()

    head = subprocess.run(["git", "-C", str(source), "rev-parse", "HEAD"], check=True, capture_output=True,
                          text=True).stdout.strip()
    changed = subprocess.run(["git", "-C", str(source), "status", "--porcelain", "--", "README.md", "docs"],
                             capture_output=True, text=True).stdout
    if changed.strip():
        print(f"docs commands: note: this checks the commit {head[:12]}; not yet committed:\n{changed}", end="")
    # With ccache the clone lies inside the source tree (a build folder, which
    # git ignores): the one folder that ccache rewrites paths against holds both.
    scratch = Path(tempfile.mkdtemp(prefix="build-docs-", dir=source) if args.ccache else
                   tempfile.mkdtemp(prefix="zuh-docs-"))
    clone = scratch / "clone"
    subprocess.run(["git", "clone", "--quiet", "--no-checkout", str(source), str(clone)], check=True)
    subprocess.run(["git", "-C", str(clone), "checkout", "--quiet", "--detach", head], check=True)

    failures = []
    blocks = []
    pages = pages_of(clone)
    for name in only + skip:
        if clone / name not in pages:
            failures.append(f"--only/--skip: {name} is not a page with commands")
    for page in pages:
        name = str(page.relative_to(clone))
        if (only and name not in only) or name in skip:
            continue
        found, errors = blocks_of(page, clone)
        blocks += found
        failures += errors
    for page in markdown_files(clone):
        failures += broken_links(page, clone)
    if not any(b.info == ["sh"] for b in blocks):
        failures.append("no ```sh block in the pages checked")

    if args.list:
        for b in blocks:
            print(f"--- {b.where()} ({' '.join(b.info)})\n{b.text}", end="")
        for f in failures:
            print(f"docs commands: FAILED: {f}", file=sys.stderr)
        shutil.rmtree(scratch)
        return 1 if failures else 0

    home, temp = scratch / "home", scratch / "tmp"
    home.mkdir()
    temp.mkdir()
    env = {"PATH": FRESH_PATH, "HOME": str(home), "TMPDIR": str(temp), "LANG": "C.UTF-8", "TERM": "xterm",
           "USER": os.environ.get("USER", "root")}
    if args.ccache:
        launcher = str(HERE / "ccache_native.sh") if args.ccache_native else "ccache"
        env.update(CCACHE_DIR=str(args.ccache.resolve()), CCACHE_BASEDIR=str(source), CCACHE_DEPEND="true",
                   CMAKE_C_COMPILER_LAUNCHER=launcher, CMAKE_CXX_COMPILER_LAUNCHER=launcher)
    started = time.monotonic()
    ran = skipped = 0
    if not failures and not args.no_play:
        print("docs commands: ./play in an X server of its own, the game left by Space and Esc")
        problem = run_play(clone, env, scratch / "play.log")
        if problem:
            failures.append(f"./play: {problem}\n" + (scratch / "play.log").read_text(errors="replace")[-3000:])
        print(f"docs commands: ./play done ({time.monotonic() - started:.0f} s)")
    for b in blocks if not failures else []:
        if b.info == ["sh", "no-run"]:
            skipped += 1
            print(f"--- {b.where()}: skipped, shown only: {b.reason}\n{b.text}", end="")
            continue
        ran += 1
        block_started = time.monotonic()
        print(f"--- {b.where()}: running\n{b.text}", end="", flush=True)
        try:
            result = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", b.text], cwd=clone, env=env,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    timeout=BLOCK_TIMEOUT)
            output, status = result.stdout.decode(errors="replace"), result.returncode
        except subprocess.TimeoutExpired as e:
            output, status = (e.stdout or b"").decode(errors="replace"), f"no end after {BLOCK_TIMEOUT} s"
        shown = output.rstrip("\n").splitlines()
        if len(shown) > 12:
            shown = [f"[{len(shown) - 12} lines before]"] + shown[-12:]
        for line in shown:
            print(f"    | {line}")
        print(f"    ({time.monotonic() - block_started:.1f} s)")
        if status != 0:
            failures.append(f"{b.where()}: the block failed ({status}):\n{b.text}--- its output, the end:\n"
                            f"{output[-4000:]}")
            break
    for f in failures:
        print(f"docs commands: FAILED: {f}", file=sys.stderr)
    print(f"docs commands: {ran} blocks run, {skipped} shown only, {len(failures)} failures "
          f"({time.monotonic() - started:.0f} s)")
    if args.keep:
        print(f"docs commands: the clone is {clone}")
    else:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
