#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Which keys reach the web page in a real Chromium window, and which the
browser keeps for itself.

Starts a private Xvfb (no window manager), Chromium in a window on it (not
headless: a headless browser has no shortcuts), and presses each key with
xdotool as a keyboard does, on a freshly loaded build-web/zuhquiz.html. For
each key it prints what the page's keydown handler saw, whether the page
kept the key from the browser (preventDefault), and what the browser did:
a new tab, the page or the browser gone.

    tools/checks/web_keys_survey.py [--page build-web/zuhquiz.html] [XDOTOOL-KEY ...]

Needs Xvfb, xdotool and what the browser tests need.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

root = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(root / "tests" / "e2e"))
import run_e2e  # noqa: E402  (its private X server)
from selenium import webdriver  # noqa: E402
from selenium.common.exceptions import WebDriverException  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402

KEYS = ["ctrl+w", "ctrl+F4", "alt+F4", "ctrl+t", "ctrl+n", "ctrl+shift+n", "ctrl+shift+t", "ctrl+Tab",
        "ctrl+Next", "ctrl+Prior", "F1", "F5", "F10", "F11", "F12", "ctrl+r", "ctrl+l", "ctrl+j", "ctrl+h",
        "ctrl+q", "ctrl+shift+q", "ctrl+shift+i", "ctrl+shift+Delete", "ctrl+o", "ctrl+u", "ctrl+c", "ctrl+a",
        "alt+f", "alt+Home", "alt+Left", "Alt_L", "Pause", "ctrl+Pause", "Print", "Escape", "BackSpace", "Tab",
        "apostrophe", "slash"]


class Browser:
    def __init__(self, env):
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        self.profile = tempfile.mkdtemp(prefix="zuh-keys-profile-")
        for a in ["--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--no-first-run", "--disable-gpu", f"--user-data-dir={self.profile}", "--window-size=1000,800",
                  "--window-position=0,0"] + (["--no-sandbox"] if os.geteuid() == 0 else []):
            options.add_argument(a)
        os.environ.update(env)
        self.driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                                       options=options)

    def quit(self):
        try:
            self.driver.quit()
        except WebDriverException:
            pass
        shutil.rmtree(self.profile, ignore_errors=True)


def survey(browser, server, url, key):
    d = browser.driver
    handles = d.window_handles
    for h in handles[1:]:
        d.switch_to.window(h)
        d.close()
    d.switch_to.window(handles[0])
    d.get(url)
    time.sleep(0.4)
    # On the window, after the page's own handler on the document: it sees whether the page kept the key.
    d.execute_script("window.seen = []; window.addEventListener('keydown', "
                     "e => seen.push(e.code + (e.defaultPrevented ? '' : ' (left to the browser)')));")
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "chromium"], env=server.env,
                            capture_output=True, text=True).stdout.split()[-1]
    server.xdotool("windowfocus", "--sync", window)
    time.sleep(0.2)
    server.xdotool("key", key)
    time.sleep(0.8)
    tabs = len(d.window_handles)
    d.switch_to.window(d.window_handles[0])
    seen = d.execute_script("return window.seen || null")
    if seen is None:
        return "the page was replaced"
    note = f"; the browser has {tabs} tabs or windows" if tabs > 1 else ""
    return (", ".join(seen) or "nothing") + note


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", default=str(root / "build-web" / "zuhquiz.html"))
    parser.add_argument("keys", nargs="*")
    args = parser.parse_args()
    url = Path(args.page).resolve().as_uri()
    log = tempfile.TemporaryFile(mode="w+")
    server = run_e2e.XServer(log)
    browser = Browser(server.env)
    try:
        for key in args.keys or KEYS:
            try:
                result = survey(browser, server, url, key)
            except WebDriverException:
                result = "the browser closed"
                browser.quit()
                browser = Browser(server.env)
            print(f"{key:18} {result}", flush=True)
    finally:
        browser.quit()
        server.close()


if __name__ == "__main__":
    main()
