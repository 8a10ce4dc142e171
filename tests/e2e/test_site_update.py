#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""A new build of the site reaches a player who has the old one, whole.

The site (build-web/site) is served from 127.0.0.1 with the headers of a
static host (Last-Modified, ETag, Cache-Control or none) and the dates an
unzipped release keeps: build 1, 10 days old, is played; then build 2 is put
in its place. Build 2 is build 1 marked as another: its page, its script and
its code (one string of the .wasm) each say which build they are, and its
worker has a cache name of its own. The player's next load may still be
build 1 (the worker answers from its cache while it fetches the new one);
the load after it must be build 2, and no load may mix the two.

    test_site_update.py --site build-web/site
"""

import argparse
import hashlib
import os
import re
import shutil
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import run_web as web  # noqa: E402
import web_site  # noqa: E402
from run_e2e import Failure  # noqa: E402

DAY = 86400
# The string of the code that build 2 changes, the same length in both.
CODE_MARK = {"1": b"a game recorded in the web page", "2": b"a game recorded in the web PAGE"}

# What each load runs: the page's build, the script's and the code's (found in the game's memory, through
# the HEAPU8 the page exports: newer emscriptens no longer put the code's exports on Module.asm).
PARTS = """
const heap = Module.HEAPU8;
const bytes = new Uint8Array(heap.buffer, 0, Math.min(heap.buffer.byteLength, 1 << 22));
const text = new TextDecoder('latin1').decode(bytes);
const code = text.includes(%r) ? '1' : text.includes(%r) ? '2' : '?';
const meta = document.querySelector('meta[name=zuh-test-build]');
return [meta ? meta.content : '?', window.zuhTestScriptBuild || '?', code];
""" % (CODE_MARK["1"].decode(), CODE_MARK["2"].decode())

WORKER_SETTLED = """
const done = arguments[arguments.length - 1];
Promise.all([navigator.serviceWorker.getRegistration(), caches.keys()])
  .then(([r, keys]) => done(!!r && !r.installing && !r.waiting && !!r.active && keys.join(' ') === arguments[0]))
  .catch((e) => done(String(e)));
"""

# (what the host does, its Cache-Control, build 1's files' ages in seconds, pause before build 2 is put in place)
HOSTS = [
    ("no Cache-Control (a 10-day-old file is fresh for a day)", None, {}, 0),
    ("Cache-Control: max-age=600", "max-age=600", {}, 0),
    # A deploy that touches only the files that changed: the page and the
    # script kept their dates, the code was new (fresh for 1 s, stale by the
    # update), so only the code comes from the network.
    ("dates kept for unchanged files, the code 10 s old", None, {"index.wasm": 10}, 2),
]


def make_build(site, dest, build, mtime, ages):
    """A copy of `site` marked as `build`, its files dated `mtime` (or now minus `ages[file]`)."""
    shutil.copytree(site, dest)
    page = (dest / "index.html").read_text()
    (dest / "index.html").write_text(page.replace("<head>", f'<head>\n<meta name="zuh-test-build" content="{build}">', 1))
    script = dest / "index.js"
    script.write_text(f'var zuhTestScriptBuild = "{build}";\n' + script.read_text())
    code = (dest / "index.wasm").read_bytes()
    if code.count(CODE_MARK["1"]) != 1:
        raise Failure(f"the code holds {CODE_MARK['1']!r} {code.count(CODE_MARK['1'])} times, not once")
    (dest / "index.wasm").write_bytes(code.replace(CODE_MARK["1"], CODE_MARK[build]))
    digest = hashlib.sha256(b"".join((dest / f).read_bytes() for f in ("index.html", "index.js", "index.wasm")))
    worker = (dest / "sw.js").read_text()
    cache = f"zuhquiz-{digest.hexdigest()[:16]}"
    worker, n = re.subn(r'"zuhquiz-[0-9a-f]{16}"', f'"{cache}"', worker)
    if n != 1:
        raise Failure("the worker names its cache other than as zuhquiz-VERSION")
    (dest / "sw.js").write_text(worker)
    now = time.time()
    for f in dest.rglob("*"):
        t = now - ages[f.name] if f.name in ages else mtime
        os.utime(f, (t, t))
    return cache


def load(page, url, what):
    page.driver.get(url)
    web.wait_until(page, "!!(window.Module && Module.zuh && Module.zuh.started && Module.HEAPU8)", f"the game's start ({what})")
    return tuple(page.driver.execute_script(PARTS))


def wait_for_worker(page, cache, what):
    deadline = time.monotonic() + web.PAGE_TIMEOUT
    while (settled := page.driver.execute_async_script(WORKER_SETTLED, cache)) is not True:
        if time.monotonic() > deadline:
            keys = page.driver.execute_async_script("caches.keys().then(arguments[0])")
            raise Failure(f"{what} did not happen within {web.PAGE_TIMEOUT:.0f} s ({settled}; caches {keys})")
        time.sleep(0.1)


def check_update(args, temp, host):
    name, cache_control, ages, pause = host
    now = time.time()
    cache1 = make_build(Path(args.site), temp / "build1", "1", now - 10 * DAY, ages)
    cache2 = make_build(Path(args.site), temp / "build2", "2", now, {})
    server = web_site.Server(temp / "build1", host_headers=True, cache_control=cache_control)
    page = web.Page(temp / "build1" / "index.html", args.results)
    try:
        page.new_tab()
        seen = [load(page, server.url, "build 1")]
        web.wait_until(page, "!!navigator.serviceWorker.controller", "the worker taking the page")
        wait_for_worker(page, cache1, "build 1's worker settling")
        time.sleep(pause)
        server.folder = (temp / "build2").resolve()
        seen.append(load(page, server.url, "the first load after the update"))
        wait_for_worker(page, cache2, "build 2's worker taking over from build 1's")
        seen.append(load(page, server.url, "the second load after the update"))
    finally:
        page.close()
        server.close()
    loads = ", ".join(f"page {p} + script {s} + code {c}" for p, s, c in seen)
    if any(len(set(parts)) != 1 for parts in seen):
        raise Failure(f"a load mixed two builds: {loads}")
    if seen[0] != ("1",) * 3 or seen[2] != ("2",) * 3:
        raise Failure(f"the loads ran {loads}; the second after the update must run build 2")
    return loads


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True, help="the site's folder (build-web/site)")
    parser.add_argument("--results", default="site-update-results", help="the browser's log")
    args = parser.parse_args()
    Path(args.results).mkdir(parents=True, exist_ok=True)
    failed = 0
    for host in HOSTS:
        started = time.monotonic()
        with tempfile.TemporaryDirectory(prefix="zuh-site-update-") as temp:
            try:
                loads = check_update(args, Path(temp), host)
                print(f"site update, {host[0]}: ok: {loads} ({time.monotonic() - started:.1f} s)", flush=True)
            except Failure as e:
                failed += 1
                print(f"site update, {host[0]}: FAILED: {e}", file=sys.stderr, flush=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
