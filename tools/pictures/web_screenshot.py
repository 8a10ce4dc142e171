#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Takes the README's picture of the web page: build-web/zuhquiz.html in
headless Chromium, in a window wider than 4:3, on the first question of a
game, written to docs/web.png.

    tools/pictures/web_screenshot.py [--page build-web/zuhquiz.html] [--out docs/web.png]

Needs a built page (./play --web) and what the browser tests need.
"""
import argparse
import base64
import sys
import time
from pathlib import Path

root = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(root / "tests" / "e2e"))
import run_web  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", default=str(root / "build-web" / "zuhquiz.html"))
    parser.add_argument("--out", default=str(root / "docs" / "web.png"))
    args = parser.parse_args()
    page = run_web.Page(args.page, "/tmp")
    try:
        page.open(960, 600)
        for name in ["Space", "1"]:
            page.press(name)
            time.sleep(0.1)
        page.type("23")
        page.press("Enter")
        time.sleep(1.5)
        page.type("bdac")
        page.press("Enter")
        time.sleep(1.0)
        png = base64.b64decode(page.cdp("Page.captureScreenshot", format="png")["data"])
        Path(args.out).write_bytes(png)
        print(f"wrote {args.out}")
    finally:
        page.close()


if __name__ == "__main__":
    main()
