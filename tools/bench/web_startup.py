#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""How soon the web page shows its first picture, beside a trivial page that
draws a 640x350 canvas, measured side by side in one headless Chromium run.

Serves build-web/site/ and the trivial page from 127.0.0.1, and opens the
single file build-web/zuhquiz.html and the trivial page from disk (and, with
--before, another single file, such as the page of an earlier build). Each round loads every
page once, in turn; the time is from the navigation's start to the moment a
canvas on the screen first holds a pixel that is not black (every canvas
drawing call is watched from a script that runs before the page's own).
The first round (empty caches, the site's worker not yet installed) is
printed apart; the medians are over the other rounds. Exits with 1 when the
site's or the single file's median is above --goal times the trivial page's.

    tools/bench/web_startup.py [--web build-web] [--rounds 15] [--goal 1.5] [--before OLD.html] [--all]

Needs chromium, chromium-driver and python3-selenium (tools/deps.sh installs them with ./test).
"""
import argparse
import random
import shutil
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))
import run_web  # noqa: E402  (starts Chromium as the browser tests do)
import web_site  # noqa: E402

TRIVIAL = b"""<!doctype html><html><head><meta charset="utf-8"><title>trivial</title></head>
<body style="margin:0;background:#000"><canvas id="c" width="640" height="350"></canvas>
<script>const g = document.getElementById("c").getContext("2d"); g.fillStyle = "#000"; g.fillRect(0, 0, 640, 350);
g.fillStyle = "#0aa"; g.fillRect(100, 50, 440, 250);</script></body></html>"""

# Runs before the page's scripts: the time of the first drawing call after
# which a canvas that is shown holds a pixel that is not black.
WATCH = """
(() => {
  window.__firstPicture = null;
  const proto = CanvasRenderingContext2D.prototype, read = proto.getImageData;
  // The pixels a call draws: an image's, a source canvas's, or the fill colour.
  const drawn = {
    putImageData: (image) => image.data,
    drawImage: (source) => source instanceof HTMLCanvasElement
      ? read.call(source.getContext("2d"), 0, 0, source.width, source.height).data : [255],
    fillRect: function () { return this.fillStyle === "#000000" ? [0, 0, 0, 255] : [255]; },
  };
  for (const [name, pixels] of Object.entries(drawn)) {
    const call = proto[name];
    proto[name] = function (...args) {
      const result = call.apply(this, args);
      if (window.__firstPicture === null && this.canvas.getClientRects().length) {
        const at = performance.now(), d = pixels.apply(this, args);
        for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) { window.__firstPicture = at; break; }
      }
      return result;
    };
  }
})();
"""


def first_picture(page, url):
    page.driver.get(url)
    deadline = time.monotonic() + 15
    while True:
        t = page.driver.execute_script("return window.__firstPicture")
        if t is not None:
            return t
        if time.monotonic() > deadline:
            raise run_web.Failure(f"{url} showed no picture within 15 s")
        time.sleep(0.02)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = Path(__file__).resolve().parents[2]
    parser.add_argument("--web", type=Path, default=root / "build-web", help="the web build (build-web)")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--goal", type=float, default=1.5, help="the site's and the single file's medians at most this times the trivial page's")
    parser.add_argument("--all", action="store_true", help="print every round's time, sorted")
    parser.add_argument("--before", type=Path, help="another single file to measure beside it (an earlier build's)")
    args = parser.parse_args()
    server = web_site.Server(args.web / "site", {"/trivial.html": TRIVIAL})
    # The trivial page opened from disk too: the single file's own floor, as
    # a page from disk starts otherwise than a served one.
    scratch = Path(tempfile.mkdtemp(prefix="zuh-web-startup-"))
    (scratch / "trivial.html").write_bytes(TRIVIAL)
    pages = {"trivial page": server.url + "trivial.html", "trivial from disk": (scratch / "trivial.html").as_uri(),
             "site": server.url, "single file": (args.web / "zuhquiz.html").resolve().as_uri()}
    if args.before:
        pages["single file before"] = args.before.resolve().as_uri()
    page = run_web.Page(args.web / "zuhquiz.html", "/tmp")
    try:
        page.cdp("Page.enable")
        page.cdp("Page.addScriptToEvaluateOnNewDocument", source=WATCH)
        times = {name: [] for name in pages}
        for round_ in range(args.rounds + 1):
            # In a new order each round, so that no page always follows the same one.
            order = list(pages.items())
            random.Random(round_).shuffle(order)
            for name, url in order:
                times[name].append(first_picture(page, url))
                page.driver.get("about:blank")
    finally:
        page.close()
        server.close()
        shutil.rmtree(scratch, ignore_errors=True)
    print("navigation -> first non-black picture, ms (first round apart; median and range of the others)")
    for name, t in times.items():
        rest = t[1:]
        print(f"  {name:20s} first {t[0]:6.1f}   median {statistics.median(rest):6.1f}   "
              f"{min(rest):6.1f} .. {max(rest):6.1f}")
    if args.all:
        for name, t in times.items():
            print(f"  {name}: " + " ".join(f"{v:.0f}" for v in sorted(t[1:])))
    trivial = statistics.median(times["trivial page"][1:])
    ratios = {name: statistics.median(times[name][1:]) / trivial for name in ("site", "single file")}
    for name, ratio in ratios.items():
        print(f"{name} / trivial page: {ratio:.2f} (goal at most {args.goal})")
    disk = statistics.median(times["single file"][1:]) / statistics.median(times["trivial from disk"][1:])
    print(f"single file / trivial page from disk: {disk:.2f}")
    sys.exit(0 if max(ratios.values()) <= args.goal else 1)


if __name__ == "__main__":
    main()
