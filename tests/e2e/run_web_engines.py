#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The page in the browser engines besides Chromium's: Firefox, driven over
WebDriver BiDi by puppeteer-core (tests/e2e/browsers), and WebKit (WebKitGTK's
MiniBrowser, driven by Selenium through WebKitWebDriver in a private Xvfb).

Plays each replay script into the single page (file://) and into the site
(build-web/site served from 127.0.0.1) as run_web.py does in Chromium: the
canvas against the replay runner's pictures at every screenshot, the exit
status at the end, and no error in the page. One browser plays every script,
a new tab each. Keys go as WebDriver key actions, the same for both engines:
a keydown with the key's code and key, as of a US keyboard.

In WebKit it also plays by the touch bar (the keys clicked) with the typed
answers sent as text into the field that a phone's keyboard types into: the
scripts with a Cyrillic answer need it, since a WebDriver key action of a
Cyrillic letter carries no code (no key of the keyboard) and the page takes
no such key.

    run_web_engines.py --engine firefox|webkit --page build-web/zuhquiz.html --site build-web/site \
        --replay build/zuhquiz-replay [--only page|site] [SCRIPT.zqs ...]

Without scripts it plays every tests/e2e/scripts/*.zqs and
tests/e2e/web/line_input_break.zqs. Needs firefox-esr and the npm packages
(tests/e2e/browsers: `npm ci`), or webkit2gtk-driver, python3-selenium and
Xvfb (tools/deps.sh installs them). --only plays into the single page alone
(with the touch bar's checks) or into the site alone, so that the two run
side by side, each with a browser of its own.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from selenium.common.exceptions import WebDriverException

sys.path.insert(0, str(Path(__file__).parent))
import run_e2e as e2e  # noqa: E402
import run_web as web  # noqa: E402
import run_web_touch as touch  # noqa: E402
import web_site  # noqa: E402
from run_e2e import Failure  # noqa: E402

HERE = Path(__file__).parent
BROWSERS = HERE / "browsers"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

# WebDriver's key values of the keys that have no character.
SPECIAL = {
    "Backspace": "\ue003", "Tab": "\ue004", "Enter": "\ue006", "Shift": "\ue008", "Ctrl": "\ue009", "Alt": "\ue00a",
    "Pause": "\ue00b", "Esc": "\ue00c", "Space": " ", "PageUp": "\ue00e", "PageDown": "\ue00f", "End": "\ue010",
    "Home": "\ue011", "Left": "\ue012", "Up": "\ue013", "Right": "\ue014", "Down": "\ue015", "Insert": "\ue016",
    "Delete": "\ue017", "RightShift": "\ue050", "RightCtrl": "\ue051", "RightAlt": "\ue052",
    "KeypadMultiply": "\ue024", "KeypadPlus": "\ue025", "KeypadMinus": "\ue027", "KeypadPeriod": "\ue028",
    "KeypadDivide": "\ue029",
}
SPECIAL.update({f"Keypad{n}": chr(0xE01A + n) for n in range(10)})
SPECIAL.update({f"F{n}": chr(0xE030 + n) for n in range(1, 13)})
# No WebDriver key value gives these: the keypad's Enter (which WebKitGTK has
# not, and which Firefox reports at the wrong location), the lock keys, Print Screen.
NO_ACTION = {"KeypadEnter", "CapsLock", "NumLock", "ScrollLock", "PrintScreen"}
MODIFIERS = [(web.SHIFT, "Shift"), (web.CTRL, "Ctrl"), (web.ALT, "Alt")]

# The page records what goes wrong in it from its first line: WebKit's driver has no log of page errors.
ERROR_HOOK = "<script>" + web.ERROR_HOOK + "</script>"


def key_value(name, bits):
    """The WebDriver key value of the script's key `name` pressed with the DevTools modifier bits."""
    if name in NO_ACTION:
        raise Failure(f"a WebDriver key action cannot send {name}")
    if name in SPECIAL:
        return SPECIAL[name]
    _, plain, shifted, _ = web.KEYS[name]
    return shifted if bits & web.SHIFT else plain


def stroke_actions(name, bits):
    """The key actions of one press: the modifiers down, the key down and up, the modifiers up."""
    mods = [SPECIAL[m] for bit, m in MODIFIERS if bits & bit]
    value = key_value(name, bits)
    return [("down", m) for m in mods] + [("down", value), ("up", value)] + [("up", m) for m in reversed(mods)]


def type_actions(text):
    """The key actions that type `text` on a US keyboard."""
    actions = []
    for ch in text:
        name, bits, _ = web.stroke_for(ch)
        if ch.lower() in web.RUSSIAN:
            raise Failure(f"a WebDriver key action of {ch!r} comes with no key of the keyboard, which the page takes not")
        actions += stroke_actions(name, bits) + [("pause", int(web.KEY_DELAY * 1000))]
    return actions


class BidiDriver:
    """Firefox through tests/e2e/browsers/bidi_page.mjs; execute_script as Selenium's."""

    def __init__(self, log_dir):
        node = shutil.which("node") or "/usr/bin/node"
        firefox = shutil.which("firefox-esr") or shutil.which("firefox") or "/usr/bin/firefox-esr"
        if not (BROWSERS / "node_modules" / "puppeteer-core").is_dir():
            raise Failure(f"puppeteer-core is missing: `npm ci` in {BROWSERS} (tools/deps.sh does it)")
        self.profile = tempfile.mkdtemp(prefix="zuh-firefox-")
        self.log = open(Path(log_dir) / "firefox.log", "wb")
        self.process = subprocess.Popen([node, str(BROWSERS / "bidi_page.mjs"), firefox, self.profile],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log,
                                        preexec_fn=e2e.die_with_parent)
        self.serial = 0

    def call(self, op, **params):
        self.serial += 1
        self.process.stdin.write((json.dumps({"id": self.serial, "op": op, **params}) + "\n").encode())
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise Failure(f"Firefox's driver ended (see {self.log.name})")
        answer = json.loads(line)
        if "error" in answer:
            raise Failure(f"Firefox's driver: {op}: {answer['error'].splitlines()[0]}")
        return answer.get("value")

    def execute_script(self, script, *args):
        return self.call("eval", script=script, args=list(args))

    def quit(self):
        try:
            self.call("quit")
            self.process.wait(10)
        except (Failure, OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()
        finally:
            self.log.close()
            shutil.rmtree(self.profile, ignore_errors=True)


class EnginePage(web.Page):
    """The part of run_web.Page that play_in_page uses, over WebDriver key actions."""

    url = None

    def open(self, width=1280, height=960, query=""):
        self.load(self.url + query, width, height)
        deadline = time.monotonic() + web.PAGE_TIMEOUT
        while not self.started():
            if time.monotonic() > deadline:
                raise Failure(f"the page did not start the game within {web.PAGE_TIMEOUT:.0f} s")
            time.sleep(0.05)

    def started(self):
        try:
            return self.driver.execute_script("return !!(window.Module && Module.zuh && Module.zuh.started)")
        except WebDriverException:
            return False  # WebKit's driver, asked just after a new tab's load, may answer "Could not parse script result"

    def press(self, name, bits=0, key=None):
        self.actions(stroke_actions(name, bits))

    def hold(self, name, bits, count):
        raise Failure("a WebDriver key action cannot repeat a key held down")

    def type(self, text):
        self.actions(type_actions(text))


class FirefoxPage(EnginePage):
    engine = "Firefox"

    def __init__(self, log_dir):
        self.driver = BidiDriver(log_dir)

    def load(self, url, width, height):
        self.driver.call("open", url=url, width=width, height=height)

    def actions(self, actions):
        self.driver.call("keys", actions=[list(a) for a in actions])

    def new_tab(self):
        """A blank tab of its own, the others closed."""
        self.driver.call("blank")

    close_tab = new_tab

    def errors(self):
        return self.driver.call("errors")

    def close(self):
        self.driver.quit()


class WebKitPage(EnginePage):
    engine = "WebKit"

    def __init__(self, log_dir):
        self.xserver = e2e.XServer(open(Path(log_dir) / "xvfb.log", "wb"))
        # A profile of its own: nothing kept from a run before (the site's worker, its cache).
        self.profile = tempfile.mkdtemp(prefix="zuh-webkit-")
        os.environ["DISPLAY"] = self.xserver.name
        os.environ["XDG_DATA_HOME"] = os.environ["XDG_CACHE_HOME"] = self.profile
        driver = shutil.which("WebKitWebDriver") or "/usr/bin/WebKitWebDriver"
        log = str(Path(log_dir) / "webkitwebdriver.log")
        try:
            try:
                # Selenium 4.10 and later (Debian 13): options and a service; their capabilities
                # are only the browser's name and its options.
                from selenium.webdriver.webkitgtk.options import Options
                from selenium.webdriver.webkitgtk.service import Service
                options = Options()
                options.binary_location = MINIBROWSER
                options.add_argument("--automation")
                self.driver = web.webdriver.WebKitGTK(options=options,
                                                      service=Service(executable_path=driver, log_path=log))
            except TypeError:
                # Debian 12's Selenium: its options add a "version" and "platform" that match no
                # browser of this driver, so the capabilities go as they are.
                self.driver = web.webdriver.WebKitGTK(
                    executable_path=driver,
                    desired_capabilities={"browserName": "MiniBrowser", "webkitgtk:browserOptions": {
                        "binary": MINIBROWSER, "args": ["--automation"]}},
                    service_log_path=log)
        except Exception:
            self.xserver.close()
            raise

    def load(self, url, width, height):
        self.new_tab()
        self.driver.set_window_size(width, height)
        self.driver.get(url)

    def actions(self, actions):
        chain = web.webdriver.ActionChains(self.driver, duration=0)
        for kind, value in actions:
            if kind == "down":
                chain.key_down(value)
            elif kind == "up":
                chain.key_up(value)
            else:
                chain.pause(value / 1000)
        chain.perform()

    def close(self):
        try:
            self.driver.quit()
        finally:
            self.xserver.close()
            shutil.rmtree(self.profile, ignore_errors=True)


def hooked_page(page, folder):
    """A copy of the single page that records its errors from its first line."""
    html = Path(page).read_text(encoding="utf-8")
    copy = Path(folder) / Path(page).name
    copy.write_text(html.replace("<head>", "<head>" + ERROR_HOOK, 1), encoding="utf-8")
    return copy


def play(page, args, script, target, url, replays):
    started = time.monotonic()
    page.url = url
    results = Path(args.results) / f"{target}_{script.stem}"
    shutil.rmtree(results, ignore_errors=True)
    if script not in replays:
        out = Path(args.results) / "replay" / script.stem
        shutil.rmtree(out, ignore_errors=True)
        replays[script] = (*e2e.replay(args, script, out), out)
    steps, expected_status, expected_dir = replays[script]
    shots, outcome = web.play_in_page(page, args, steps, expected_status, expected_dir, results)
    print(f"{page.engine} {target} {script.name}: ok: {shots} screenshots match the page; {outcome} "
          f"({time.monotonic() - started:.1f} s)", flush=True)


class WebKitTouchPage(touch.TouchPage):
    """The touch bar in WebKit: its keys clicked, the answers typed as text into the phone keyboard's field."""

    def __init__(self, page, url):
        self.inner = page
        self.driver = page.driver
        self.url = url

    def open_on(self, url, width, height, ratio, touch_screen=True):
        self.inner.url = url
        self.inner.open(width, height)
        # A desktop page shows the bar once its toggle asks for it; the page keeps the choice, and
        # reads it a moment after the start.
        time.sleep(0.5)
        if not self.driver.execute_script("return document.getElementById('touch').hidden"):
            return
        screen = self.driver.find_element("id", "screen")
        web.webdriver.ActionChains(self.driver).move_to_element_with_offset(screen, 10, 10).move_to_element(
            screen).perform()
        web.wait_until(self, "document.getElementById('touch-toggle').classList.contains('seen')",
                       "the toggle after the mouse moved")
        self.driver.find_element("id", "touch-toggle").click()
        web.wait_until(self, "!document.getElementById('touch').hidden", "the touch bar after its toggle")

    def button(self, name):
        button = self.driver.execute_script(
            f"return Array.from(document.querySelectorAll('#touch button')).find((b) => ({touch.KEY_NAME})(b) === "
            "arguments[0]) || null", name)
        if button is None:
            raise Failure(f"the touch bar has no key named {name!r}")
        return button

    def tap(self, name):
        self.button(name).click()

    def type(self, text):
        self.keyboard_up()
        field = self.driver.find_element("id", "typing")
        field.send_keys(text)


def check_touch(page, args, url):
    """WebKit: a Cyrillic answer by the touch bar and the typing field, into the single page."""
    for script, size in [(HERE / "web" / "cyrillic_answer.zqs", (1024, 768)), (HERE / "touch" / "won_upright.zqs", (480, 900))]:
        started = time.monotonic()
        results = Path(args.results) / f"touch_{script.stem}"
        shutil.rmtree(results, ignore_errors=True)
        bar = WebKitTouchPage(page, url)
        shots = touch.play_by_touch(bar, args, script, (*size, 1), results)
        web.check_no_errors(page)
        print(f"WebKit touch {script.name}: ok: played by the touch bar's keys and the typing field, {shots} "
              f"screenshots match the replay's ({time.monotonic() - started:.1f} s)", flush=True)


def check_bar_layout(page, url):
    """The touch bar, shown by its toggle, laid out as in Chromium: every label inside its key in this
    engine's fonts, the keys at the bottom upright, the picture whole."""
    page.url = url
    for width, height in [(1024, 768), (480, 900)]:
        page.open(width, height)
        time.sleep(0.5)  # the page reads the player's choice of the bar a moment after the start
        page.driver.execute_script("if (document.getElementById('touch').hidden) "
                                   "document.getElementById('touch-toggle').click()")
        web.wait_until(page, "!document.getElementById('touch').hidden", "the touch bar after its toggle")
        touch.check_geometry(page.driver.execute_script(touch.GEOMETRY), f"{width}x{height} with the touch bar")
    page.driver.execute_script("document.getElementById('touch-toggle').click()")  # as it was
    print(f"{page.engine} touch bar: ok: at 1024x768 and 480x900 every key in view, off the picture, its label inside "
          f"it, upright at the bottom", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", choices=["firefox", "webkit"], required=True)
    parser.add_argument("--page", required=True, help="the single page (build-web/zuhquiz.html)")
    parser.add_argument("--site", required=True, help="the site's folder (build-web/site)")
    parser.add_argument("--replay", required=True, help="the replay runner (build/zuhquiz-replay)")
    parser.add_argument("--results", default="web-engine-results", help="where pictures of failures go")
    parser.add_argument("--timeout", type=float, default=15.0)
    parser.add_argument("--only", choices=["page", "site"], help="play into the single page or the site alone")
    parser.add_argument("scripts", nargs="*", type=Path)
    args = parser.parse_args()
    scripts = args.scripts or sorted((HERE / "scripts").glob("*.zqs")) + [HERE / "web" / "line_input_break.zqs"]
    Path(args.results).mkdir(parents=True, exist_ok=True)
    temp = tempfile.mkdtemp(prefix="zuh-engines-")
    page_copy = hooked_page(args.page, temp)
    index = (Path(args.site) / "index.html").read_bytes().replace(b"<head>", b"<head>" + ERROR_HOOK.encode(), 1)
    server = web_site.Server(args.site, extra={"/": index, "/index.html": index})
    engine = FirefoxPage if args.engine == "firefox" else WebKitPage
    page = engine(args.results)
    failed = 0
    replays = {}
    try:
        checks = [(f"{target} {s.name}", play, (page, args, s, target, url, replays))
                  for target, url in [("page", page_copy.as_uri()), ("site", server.url)]
                  if args.only in (None, target) for s in scripts]
        if not args.scripts and args.only != "site":
            checks.append(("touch bar", check_bar_layout, (page, page_copy.as_uri())))
            if args.engine == "webkit":
                checks.append(("touch", check_touch, (page, args, page_copy.as_uri())))
        for name, check, check_args in checks:
            for attempt in (1, 2):
                try:
                    check(page, *check_args[1:])
                    break
                except (Failure, WebDriverException) as e:
                    error = e
                try:
                    page.new_tab()
                    browser_gone = False
                except (Failure, WebDriverException):
                    browser_gone = True
                if browser_gone:
                    # The engine's own process died (seen in WebKit on a crowded machine): a new browser
                    # plays the check again, once, and says so; a page that fails twice fails.
                    try:
                        page.close()
                    except (Failure, WebDriverException, OSError):
                        pass
                    page = engine(args.results)
                if not browser_gone or attempt == 2:
                    failed += 1
                    print(f"{page.engine} {name}: FAILED: {error}", file=sys.stderr, flush=True)
                    break
                print(f"{page.engine} {name}: the browser went away ({str(error).splitlines()[0]}); "
                      f"played again in a new one", file=sys.stderr, flush=True)
    finally:
        page.close()
        server.close()
        shutil.rmtree(temp, ignore_errors=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
