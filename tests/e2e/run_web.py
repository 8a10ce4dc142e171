#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""End-to-end tests of the web page in headless Chromium.

Plays each replay script twice: once in the replay runner, which writes the
screenshots the script asks for, and once into build-web/zuhquiz.html in
Chromium, with real key events (the DevTools protocol's
Input.dispatchKeyEvent: the browser makes keydown events of them as of a
keyboard, with their code, key and modifiers). At each screenshot the canvas
is read back until it shows the replay's picture, by the rule of the window
tests (run_e2e.py: the same pictures, the same '# e2e: may-flicker' cells), or
a timeout passes. At the end the page must say that the game has ended, with
the replay's exit status, or still wait for input as the replay did, and no
error may have happened in the page.

`type` types as a player does on the US layout, and Cyrillic on the Russian
one: the key of the letter's place, with the letter as its key. `close`
closes the page's tab, as a player closes it.

Once per run it also looks at the page as shown: the picture in the largest
centred 4:3 rectangle of a window of another shape, with crisp pixels, and
colour 0 around it; and at the editions: Russian by default in a browser of
another language, English by the page's switch, remembered, or by ?lang=en,
with the page's lang attribute and the names of its keys. A script that
begins with `lang en` is played into the page opened with ?lang=en.

    run_web.py --page build-web/zuhquiz.html --replay build/zuhquiz-replay [SCRIPT.zqs ...]

Without scripts it plays every tests/e2e/scripts/*.zqs and tests/e2e/web/*.zqs.
Needs chromium, chromium-driver and python3-selenium (tools/deps.sh installs them).
"""

import argparse
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except ImportError:
    # Debian's python3-selenium belongs to Debian's interpreter, which another
    # python3 on PATH may hide.
    system = "/usr/bin/python3"
    if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
        os.execv(system, [system, *sys.argv])
    sys.exit("run_web.py: python3-selenium is missing (tools/deps.sh installs it)")

sys.path.insert(0, str(Path(__file__).parent))
import run_e2e as e2e  # noqa: E402
from run_e2e import HEIGHT, WIDTH, Failure  # noqa: E402
from russian_layout import RUSSIAN  # noqa: E402

KEY_DELAY = 0.03  # seconds between the presses of one `key` line
REPEAT_DELAY = 0.04
PAGE_TIMEOUT = 15.0
# What goes wrong in the page, recorded from its first line (the drivers of
# some engines keep no log of it).
ERROR_HOOK = ("window.zuhErrors = [];"
              "addEventListener('error', (e) => zuhErrors.push(String(e.message)));"
              "addEventListener('unhandledrejection', (e) => zuhErrors.push(String(e.reason)));")

# DevTools modifier bits.
ALT, CTRL, SHIFT = 1, 2, 8

# Script key names: (KeyboardEvent.code, key, key with Shift, Windows virtual key code).
KEYS = {
    "Minus": ("Minus", "-", "_", 189), "Equals": ("Equal", "=", "+", 187),
    "LeftBracket": ("BracketLeft", "[", "{", 219), "RightBracket": ("BracketRight", "]", "}", 221),
    "Semicolon": ("Semicolon", ";", ":", 186), "Apostrophe": ("Quote", "'", '"', 222),
    "Grave": ("Backquote", "`", "~", 192), "Backslash": ("Backslash", "\\", "|", 220),
    "Comma": ("Comma", ",", "<", 188), "Period": ("Period", ".", ">", 190), "Slash": ("Slash", "/", "?", 191),
    "Space": ("Space", " ", " ", 32), "Enter": ("Enter", "Enter", "Enter", 13),
    "Esc": ("Escape", "Escape", "Escape", 27), "Backspace": ("Backspace", "Backspace", "Backspace", 8),
    "Tab": ("Tab", "Tab", "Tab", 9), "Home": ("Home", "Home", "Home", 36), "End": ("End", "End", "End", 35),
    "PageUp": ("PageUp", "PageUp", "PageUp", 33), "PageDown": ("PageDown", "PageDown", "PageDown", 34),
    "Insert": ("Insert", "Insert", "Insert", 45), "Delete": ("Delete", "Delete", "Delete", 46),
    "Up": ("ArrowUp", "ArrowUp", "ArrowUp", 38), "Down": ("ArrowDown", "ArrowDown", "ArrowDown", 40),
    "Left": ("ArrowLeft", "ArrowLeft", "ArrowLeft", 37), "Right": ("ArrowRight", "ArrowRight", "ArrowRight", 39),
    "Shift": ("ShiftLeft", "Shift", "Shift", 16), "RightShift": ("ShiftRight", "Shift", "Shift", 16),
    "Ctrl": ("ControlLeft", "Control", "Control", 17), "RightCtrl": ("ControlRight", "Control", "Control", 17),
    "Alt": ("AltLeft", "Alt", "Alt", 18), "RightAlt": ("AltRight", "Alt", "Alt", 18),
    "CapsLock": ("CapsLock", "CapsLock", "CapsLock", 20), "NumLock": ("NumLock", "NumLock", "NumLock", 144),
    "ScrollLock": ("ScrollLock", "ScrollLock", "ScrollLock", 145), "Pause": ("Pause", "Pause", "Pause", 19),
    "PrintScreen": ("PrintScreen", "PrintScreen", "PrintScreen", 44),
    # The keypad with Num Lock off, as scripts start.
    "Keypad0": ("Numpad0", "Insert", "0", 45), "Keypad1": ("Numpad1", "End", "1", 35),
    "Keypad2": ("Numpad2", "ArrowDown", "2", 40), "Keypad3": ("Numpad3", "PageDown", "3", 34),
    "Keypad4": ("Numpad4", "ArrowLeft", "4", 37), "Keypad5": ("Numpad5", "Clear", "5", 12),
    "Keypad6": ("Numpad6", "ArrowRight", "6", 39), "Keypad7": ("Numpad7", "Home", "7", 36),
    "Keypad8": ("Numpad8", "ArrowUp", "8", 38), "Keypad9": ("Numpad9", "PageUp", "9", 33),
    "KeypadPeriod": ("NumpadDecimal", "Delete", ".", 46), "KeypadPlus": ("NumpadAdd", "+", "+", 107),
    "KeypadMinus": ("NumpadSubtract", "-", "-", 109), "KeypadMultiply": ("NumpadMultiply", "*", "*", 106),
    "KeypadDivide": ("NumpadDivide", "/", "/", 111), "KeypadEnter": ("NumpadEnter", "Enter", "Enter", 13),
}
KEYS.update({c: (f"Key{c.upper()}", c, c.upper(), ord(c.upper())) for c in "abcdefghijklmnopqrstuvwxyz"})
KEYS.update({d: (f"Digit{d}", d, ")!@#$%^&*("[int(d)], ord(d)) for d in "0123456789"})
KEYS.update({f"F{n}": (f"F{n}", f"F{n}", f"F{n}", 111 + n) for n in range(1, 13)})
KEYS_BY_LOWER = {name.lower(): name for name in KEYS}
MODIFIER_KEYS = {"Shift": ("Shift", SHIFT), "Ctrl": ("Ctrl", CTRL), "Alt": ("Alt", ALT)}
TEXT_KEYS = {"Enter": "\r", "KeypadEnter": "\r", "Tab": "\t", "Backspace": "\b", "Esc": "\x1b"}



def parse_combination(combination):
    """'Ctrl+Break' -> (key name, DevTools modifier bits); names as the replay runner prints them."""
    *mods, key = combination.split("+")
    if key == "Break":
        key = "Pause"
    if key not in KEYS or any(m not in MODIFIER_KEYS for m in mods):
        raise Failure(f"no browser key for {combination!r}")
    bits = 0
    for m in mods:
        bits |= MODIFIER_KEYS[m][1]
    return key, bits


def key_event(kind, name, bits, repeat=False, key=None):
    """An Input.dispatchKeyEvent of the key called `name` with the modifier bits."""
    code, plain, shifted, vk = KEYS[name]
    if key is None:
        key = shifted if bits & SHIFT else plain
        if name == "Pause" and bits & CTRL:
            key, vk = "Cancel", 3  # Ctrl+Pause is Break
    event = {"type": kind, "code": code, "key": key, "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk,
             "modifiers": bits, "autoRepeat": repeat,
             "location": 3 if name.startswith("Keypad") else 2 if name in ("RightShift", "RightCtrl", "RightAlt") else 0}
    if kind == "keyDown":
        text = TEXT_KEYS.get(name, key if len(key) == 1 else "")
        if bits & (CTRL | ALT) and len(key) == 1:
            text = ""
        if text:
            event["text"] = event["unmodifiedText"] = text
        else:
            event["type"] = "rawKeyDown"
    return event


def stroke_for(ch):
    """How a player types `ch`: (key name, modifier bits, KeyboardEvent.key); Cyrillic on the Russian layout."""
    if ch.lower() in RUSSIAN:
        return RUSSIAN[ch.lower()], SHIFT if ch != ch.lower() else 0, ch
    for name, (_, plain, shifted, _) in KEYS.items():
        if len(plain) == 1 and not name.startswith("Keypad"):
            if ch == plain:
                return name, 0, ch
            if ch == shifted:
                return name, SHIFT, ch
    raise Failure(f"no key types {ch!r}")


class Page:
    """Chromium showing the page, driven through WebDriver and the DevTools protocol."""

    def __init__(self, page, log_dir):
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        self.profile = tempfile.mkdtemp(prefix="zuh-web-profile-")
        args = ["--headless=new", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--no-first-run", "--disable-gpu", f"--user-data-dir={self.profile}",
                "--window-size=1280,1100"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        for a in args:
            options.add_argument(a)
        driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        self.driver = webdriver.Chrome(service=Service(driver_path, log_output=str(Path(log_dir) / "chromedriver.log")),
                                       options=options)
        self.url = Path(page).resolve().as_uri()

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def new_tab(self):
        """A blank tab of its own, the others closed; returns its handle."""
        old = self.driver.window_handles
        self.driver.switch_to.new_window("tab")
        mine = self.driver.current_window_handle
        for h in old:
            self.driver.switch_to.window(h)
            self.driver.close()
        self.driver.switch_to.window(mine)
        return mine

    def close_tab(self):
        """Closes the page's tab, as a player does, leaving a blank one."""
        page = self.driver.current_window_handle
        self.new_tab()
        if page in self.driver.window_handles:
            raise Failure("the page's tab is still open after closing it")

    def open(self, width=1280, height=960, query=""):
        """A fresh tab showing the page (its URL with `query`, such as "?lang=en") in a viewport of
        width x height."""
        self.new_tab()
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1, mobile=False)
        self.cdp("Page.addScriptToEvaluateOnNewDocument", source=ERROR_HOOK)
        self.driver.get(self.url + query)
        deadline = time.monotonic() + PAGE_TIMEOUT
        while not self.driver.execute_script("return !!(window.Module && Module.zuh && Module.zuh.started)"):
            if time.monotonic() > deadline:
                raise Failure(f"the page did not start the game within {PAGE_TIMEOUT:.0f} s")
            time.sleep(0.05)

    def press(self, name, bits=0, key=None):
        for m, bit in MODIFIER_KEYS.values():
            if bits & bit:
                self.cdp("Input.dispatchKeyEvent", **key_event("keyDown", m, 0))
        self.cdp("Input.dispatchKeyEvent", **key_event("keyDown", name, bits, key=key))
        self.cdp("Input.dispatchKeyEvent", **key_event("keyUp", name, bits, key=key))
        for m, bit in MODIFIER_KEYS.values():
            if bits & bit:
                self.cdp("Input.dispatchKeyEvent", **key_event("keyUp", m, 0))

    def hold(self, name, bits, count):
        self.cdp("Input.dispatchKeyEvent", **key_event("keyDown", name, bits))
        for _ in range(count - 1):
            time.sleep(REPEAT_DELAY)
            self.cdp("Input.dispatchKeyEvent", **key_event("keyDown", name, bits, repeat=True))
        self.cdp("Input.dispatchKeyEvent", **key_event("keyUp", name, bits))

    def type(self, text):
        for ch in text:
            self.press(*stroke_for(ch))
            time.sleep(KEY_DELAY)

    def canvas(self):
        data = self.driver.execute_script(
            "const c = document.getElementById('canvas');"
            "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
            "let s = ''; for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));"
            "return [c.width, c.height, btoa(s)];")
        width, height, encoded = data
        if (width, height) != (WIDTH, HEIGHT):
            raise Failure(f"the canvas is {width}x{height}, not {WIDTH}x{HEIGHT}")
        return CanvasCapture(base64.b64decode(encoded))

    def errors(self):
        return self.driver.execute_script("return window.zuhErrors || []")

    def state(self):
        return self.driver.execute_script(
            "const z = Module.zuh; return {status: z.status, error: z.error, "
            "noteShown: getComputedStyle(document.getElementById('ended')).display !== 'none'};")


class CanvasCapture:
    """The canvas's pixels, with the row interface of run_e2e.Capture."""

    def __init__(self, rgba):
        self.rgba = rgba

    def row(self, y):
        line = self.rgba[y * WIDTH * 4:(y + 1) * WIDTH * 4]
        return line[2::4], line[1::4], line[0::4]


def wait_for_picture(page, step, expected, results, timeout):
    deadline = time.monotonic() + timeout
    while True:
        capture = page.canvas()
        if not e2e.differences(expected, capture, limit=1):
            return
        if time.monotonic() > deadline:
            found = e2e.differences(expected, capture)
            raise Failure(e2e.report_mismatch(results, step, expected, capture, found).replace("the window never", "the page never"))
        time.sleep(0.05)


# The letters that the font draws alike in Latin and Cyrillic: the replay's
# text reads them as Latin, the page's text layer in the script of their word.
LOOKALIKES = dict(zip("АВСЕНКМОРТХасеорху", "ABCEHKMOPTXaceopxy"))


def same_text(page_line, replay_line):
    return len(page_line) == len(replay_line) and all(
        p == r or LOOKALIKES.get(p) == r for p, r in zip(page_line, replay_line))


def wait_for_text(page, step, path, timeout):
    """The page's text layer until it reads as the replay's text file."""
    expected = path.read_text(encoding="utf-8").split("\n")[:25]
    deadline = time.monotonic() + timeout
    while True:
        rows = page.driver.execute_script(
            "return Array.from(document.getElementById('text').children, r => r.textContent)")
        wrong = [i for i, (p, r) in enumerate(zip(rows, expected)) if not same_text(p, r)]
        if len(rows) == len(expected) == 25 and not wrong:
            return
        if time.monotonic() > deadline:
            first = wrong[0] if wrong else 0
            raise Failure(f"line {step['line']}: the page's text never read as {step['file']}: row {first + 1} is "
                          f"{rows[first].rstrip()!r}, the replay's {expected[first].rstrip()!r}")
        time.sleep(0.05)


def wait_for_end(page):
    deadline = time.monotonic() + PAGE_TIMEOUT
    while True:
        state = page.state()
        if state["status"] is not None or time.monotonic() > deadline:
            return state
        time.sleep(0.05)


def check_no_errors(page):
    errors = page.errors()
    if errors:
        raise Failure(f"errors in the page: {errors}")


def play_in_page(page, args, steps, expected_status, expected_dir, results):
    language, steps = e2e.language_of(steps)
    # The Russian game as a player opens it, with no choice in the address.
    page.open(query="?lang=en" if language == "en" else "")
    shots = 0
    for step in steps:
        command = step["command"]
        if command == "key":
            for name in step["keys"]:
                page.press(*parse_combination(name))
                time.sleep(KEY_DELAY)
        elif command == "ahead":
            for name in step["keys"]:
                page.press(*parse_combination(name))
        elif command == "type":
            page.type(step["text"])
        elif command == "hold":
            page.hold(*parse_combination(step["key"]), step["count"])
        elif command == "wait":
            time.sleep(step["micros"] / 1e6)
        elif command == "close":
            check_no_errors(page)
            page.close_tab()
            return shots, "the tab is closed, as a player closes it"
        elif command == "text":
            path = expected_dir / step["file"]
            if not path.exists():
                raise Failure(f"line {step['line']}: the replay ended before it wrote {step['file']}")
            wait_for_text(page, step, path, args.timeout)
        elif command == "screenshot":
            path = expected_dir / step["file"]
            if not path.exists():
                raise Failure(f"line {step['line']}: the replay ended before it took {step['file']}")
            wait_for_picture(page, step, e2e.Expected.load(path, step["mayFlicker"]), results, args.timeout)
            shots += 1
        else:
            raise Failure(f"line {step['line']}: unknown command {command!r}")
    if expected_status is None:
        time.sleep(0.5)
        state = page.state()
        if state["status"] is not None:
            raise Failure(f"the game ended with status {state['status']}; in the replay it still waited for input")
        check_no_errors(page)
        return shots, "the game still waits for input, as in the replay"
    state = wait_for_end(page)
    if state["status"] is None:
        raise Failure(f"the game still runs {PAGE_TIMEOUT:.0f} s after the last key")
    if state["status"] != expected_status or state["error"]:
        raise Failure(f"the game ended with status {state['status']} {state['error']!r}, "
                      f"in the replay with {expected_status}")
    if not state["noteShown"]:
        raise Failure("the game ended but the page does not say so")
    check_no_errors(page)
    return shots, f"the game ended with status {state['status']} and the page says so"


def run_script(page, args, script):
    started = time.monotonic()
    results = Path(args.results) / script.stem
    shutil.rmtree(results, ignore_errors=True)
    with tempfile.TemporaryDirectory(prefix="zuh-web-") as temp:
        expected_dir = Path(temp) / "replay"
        steps, expected_status = e2e.replay(args, script, expected_dir)
        shots, outcome = play_in_page(page, args, steps, expected_status, expected_dir, results)
    print(f"web {script.name}: ok: {shots} screenshots match the page; {outcome} "
          f"({time.monotonic() - started:.1f} s)", flush=True)


def screenshot_rgb(page):
    """The viewport as shown: (width, height, RGB bytes)."""
    png = base64.b64decode(page.cdp("Page.captureScreenshot", format="png")["data"])
    raw = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png, capture_output=True, check=True).stdout
    size = subprocess.run(["identify", "-format", "%w %h", "png:-"], input=png, capture_output=True, check=True,
                          text=False).stdout.split()
    return int(size[0]), int(size[1]), raw


def check_display(page, args):
    """The menu in a wide window: the picture where the window tests expect it, crisp, black around it."""
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="zuh-web-") as temp:
        script = Path(temp) / "menu.zqs"
        script.write_text("key Space\nscreenshot menu.png\n")
        steps, _ = e2e.replay(args, script, Path(temp) / "replay")
        expected = e2e.Expected.load(Path(temp) / "replay" / "menu.png", [])
        width, height = 1400, 800  # the 4:3 picture is 1066x800, centred, with bars left and right
        page.open(width, height)
        page.press("Space")
        wait_for_picture(page, steps[-1], expected, Path(args.results) / "display", args.timeout)
        time.sleep(0.3)
        w, h, rgb = screenshot_rgb(page)
        if (w, h) != (width, height):
            raise Failure(f"the page's screenshot is {w}x{h}, not {width}x{height}")
        rgbx = bytearray(w * h * 4)  # as the window tests read a window: blue, green, red, unused
        rgbx[0::4], rgbx[1::4], rgbx[2::4] = rgb[2::3], rgb[1::3], rgb[0::3]
        found = e2e.differences(expected, e2e.Capture(bytes(rgbx), w * 4, w, h))
        if found:
            raise Failure(e2e.report_mismatch(Path(args.results) / "display", {"file": "menu.png", "line": 0}, expected,
                                              e2e.Capture(bytes(rgbx), w * 4, w, h), found).replace("the window never", "the page never"))
        x0, y0, pw, ph = e2e.picture_box(w, h)
        bars = [rgb[3 * (y * w + x):3 * (y * w + x) + 3] for y in range(0, h, 7)
                for x in list(range(0, x0)) + list(range(x0 + pw, w))]
        if any(b != b"\0\0\0" for b in bars):
            raise Failure("the bars beside the picture are not colour 0")
        # It follows resizes: the largest 4:3 rectangle, or a whole multiple of 640x480 nearly as large.
        for size, rect in [((800, 900), (0, 150, 800, 600)), ((1300, 1000), (10, 20, 1280, 960)),
                           ((2000, 1000), (360, 20, 1280, 960)), ((500, 300), (50, 0, 400, 300))]:
            page.cdp("Emulation.setDeviceMetricsOverride", width=size[0], height=size[1], deviceScaleFactor=1,
                     mobile=False)
            shown = ()
            deadline = time.monotonic() + PAGE_TIMEOUT
            while shown != rect and time.monotonic() < deadline:
                time.sleep(0.05)
                shown = tuple(round(v) for v in page.driver.execute_script(
                    "const r = document.getElementById('screen').getBoundingClientRect();"
                    "return [r.left, r.top, r.width, r.height];"))
            if shown != rect:
                raise Failure(f"in a {size[0]}x{size[1]} window the picture is at {shown}, not {rect}")
    print(f"web display: ok: the page shows the menu in its {pw}x{ph} 4:3 rectangle of a {w}x{h} window, "
          f"every pixel in place, black bars beside it, and follows resizes ({time.monotonic() - started:.1f} s)",
          flush=True)


def wait_until(page, script, what):
    deadline = time.monotonic() + PAGE_TIMEOUT
    while not page.driver.execute_script("return " + script):
        if time.monotonic() > deadline:
            raise Failure(f"{what} did not happen within {PAGE_TIMEOUT:.0f} s")
        time.sleep(0.05)


def check_whole_answer(page):
    """A key on the menu ends its sleep and the help is drawn whole before the page paints: the text
    layer as it stands at the first turn the game gives the browser after the key is the help itself.
    Leaves the menu on the screen."""
    page.driver.execute_script(
        "window.turns = []; window.turnAtKey = -1;"
        "const rows = () => Array.from(document.getElementById('text').children, r => r.textContent).join('\\n');"
        "const wait = Module.zuh.wait;"
        "Module.zuh.wait = (ms, wakeOnKey) => { turns.push(rows()); return wait(ms, wakeOnKey); };"
        # Before the page's own listener, which may run the whole answer.
        "window.addEventListener('keydown', () => { turnAtKey = turns.length; }, {once: true, capture: true});"
        "window.textRows = rows;")
    time.sleep(0.5)  # the menu's polls give many turns
    page.press("2")
    wait_until(page, "textRows().includes('Выбирайте')", "the help's text after 2 on the menu")
    time.sleep(1.0)
    first, settled = page.driver.execute_script("return [turns[turnAtKey], textRows()]")
    if first != settled:
        raise Failure(f"the page was given a turn before the help was drawn whole; it showed:\n{first}")
    page.press("Esc")
    wait_until(page, "textRows().includes('1 - ИГРАТЬ')", "the menu after Esc on the help")


def check_page(page, args):
    """What the page does beyond the picture: focus, keys kept from the browser, full screen, the text
    layer, the closing note and starting again."""
    started = time.monotonic()
    page.open()
    if page.driver.execute_script("return document.activeElement.id") != "screen":
        raise Failure("the page does not take the keyboard when it loads")
    # The title's caption changes colour every frame; its text stays.
    time.sleep(0.8)
    for _ in range(10):
        caption = page.driver.execute_script("return document.getElementById('text').children[17].textContent")
        if caption.strip() != "P R E S E N T S":
            raise Failure(f"the text layer shows the title's caption as {caption.strip()!r}")
        time.sleep(0.05)
    # Screen readers skip the logo's rows of blocks, not the caption's.
    hidden = page.driver.execute_script(
        "return Array.from(document.getElementById('text').children, r => r.getAttribute('aria-hidden'))")
    if hidden[5] != "true" or hidden[17] != "false":
        raise Failure(f"rows hidden from screen readers on the title screen: {hidden}")
    # A listener after the page's own sees whether it kept each key from the browser.
    page.driver.execute_script("window.kept = []; document.addEventListener('keydown', "
                               "e => kept.push([e.code, e.defaultPrevented]));")
    for name in ["Space", "Backspace", "Tab", "F5", "Apostrophe", "Slash"]:
        page.press(name)
    kept = page.driver.execute_script("return kept")
    if [k for k in kept if not k[1]]:
        raise Failure(f"keys the game reads reached the browser: {[k[0] for k in kept if not k[1]]}")
    wait_until(page, "document.getElementById('text').children[5].textContent.includes('1 - ИГРАТЬ')",
               "the menu's text in the text layer")
    for toggle, what in [(lambda: page.press("Enter", ALT), "Alt+Enter"),
                         (lambda: webdriver.ActionChains(page.driver).double_click(
                             page.driver.find_element("id", "screen")).perform(), "a double click")]:
        toggle()
        wait_until(page, "!!document.fullscreenElement", f"full screen after {what}")
        toggle()
        wait_until(page, "!document.fullscreenElement", f"leaving full screen after {what}")
    check_whole_answer(page)
    page.press("Esc")
    state = wait_for_end(page)
    if state["status"] != 0 or not state["noteShown"]:
        raise Failure(f"Esc on the menu did not end the game with the closing note: {state}")
    page.press("Space")
    wait_until(page, "Module.zuh && Module.zuh.started && Module.zuh.status === null", "starting again by a key")
    page.press("Space")
    page.press("Esc")
    wait_for_end(page)
    page.driver.find_element("id", "ended").click()
    wait_until(page, "Module.zuh && Module.zuh.started && Module.zuh.status === null", "starting again by a click")
    # The bell (Ctrl+G in a line input) sounds once a key has allowed sound, and the sound sleeps after it.
    if page.driver.execute_script("return Module.zuh.audio !== null"):
        raise Failure("the page made sound before a key allowed it")
    for name in ["Space", "1"]:
        page.press(name)
        time.sleep(KEY_DELAY)
    page.press("g", CTRL)
    wait_until(page, "Module.zuh.tonesPlayed === 1", "the bell's tone")
    wait_until(page, "Module.zuh.audio.state === 'suspended'", "the sound's sleep after the bell")
    print(f"web page: ok: focus on load, the caption's text steady, keys kept from the browser, the text layer, full screen by Alt+Enter and "
          f"by a double click, the help drawn whole before the page paints, the closing note, starting again by a key and by a click, the bell "
          f"({time.monotonic() - started:.1f} s)", flush=True)


# What the page names in each edition: its lang attribute, and the accessible names of the touch keys
# and of the text layer.
PAGE_WORDS = {
    "ru": {"lang": "ru", "touch": "Клавиши игры", "toggle": "Клавиши на экране", "text": "Экран игры",
           "keyboard": "Клавиатура телефона", "any-key": "Любая клавиша", "menu": "1 - ИГРAТЬ"},
    "en": {"lang": "en", "touch": "Game keys", "toggle": "On-screen keys", "text": "Game screen",
           "keyboard": "Phone keyboard", "any-key": "Any key", "menu": "1 - PLAY"},
}


def page_words(page):
    return page.driver.execute_script(
        "const a = (id, name) => document.getElementById(id).getAttribute(name);"
        "return {lang: document.documentElement.lang, touch: a('touch', 'aria-label'),"
        " toggle: a('touch-toggle', 'aria-label'), text: a('text', 'aria-label'), keyboard: a('keyboard', 'title'),"
        " 'any-key': a('any-key', 'title'), menu: document.getElementById('text').children[5].textContent.trim(),"
        " switchShown: !document.getElementById('lang-switch').hidden,"
        " current: document.querySelector('#lang-switch a[aria-current]').lang};")


def expect_edition(page, language, when):
    """The page in `language` at its menu: the switch shown at the start (a frame after the first
    picture) and gone with the first key."""
    wait_until(page, "!document.getElementById('lang-switch').hidden", f"{when}: the language switch shown at the start")
    page.press("Space")
    wait_until(page, "document.getElementById('text').children[5].textContent.trim() !== ''", "the menu")
    words = page_words(page)
    want = dict(PAGE_WORDS[language], current=language)
    got = {k: words[k].replace("А", "A") if k == "menu" else words[k] for k in want}
    if got != want:
        raise Failure(f"{when}: the page reads {got}, not {want}")
    if words["switchShown"]:
        raise Failure(f"{when}: the language switch still stands over the game after its first key")


def check_language(page, args):
    """The Russian game by default, whatever the browser's language; the switch chooses English and the
    page remembers it; ?lang= chooses for one visit."""
    started = time.monotonic()
    page.open()
    browser = page.driver.execute_script("return navigator.language")
    page.driver.execute_script("localStorage.removeItem('zuhquiz.lang')")
    try:
        page.open()
        expect_edition(page, "ru", "by default")
        page.open()
        page.driver.execute_script("document.querySelector('#lang-switch a[lang=en]').click()")
        wait_until(page, "document.documentElement.lang === 'en' && !!(Module.zuh && Module.zuh.started)",
                   "the page started again in English")
        expect_edition(page, "en", "after the switch")
        page.open()
        expect_edition(page, "en", "opened again")
        page.open(query="?lang=ru")
        expect_edition(page, "ru", "with ?lang=ru")
        page.open()
        expect_edition(page, "en", "opened again after ?lang=ru")
        page.driver.execute_script("document.querySelector('#lang-switch a[lang=ru]').click()")
        wait_until(page, "document.documentElement.lang === 'ru' && !!(Module.zuh && Module.zuh.started)",
                   "the page started again in Russian")
        page.open()
        expect_edition(page, "ru", "after switching back")
    finally:
        page.driver.execute_script("localStorage.removeItem('zuhquiz.lang')")
    print(f"web language: ok: Russian by default in a browser of {browser}, English by the switch and remembered, "
          f"?lang= for one visit, the lang attribute and the keys' names with it ({time.monotonic() - started:.1f} s)",
          flush=True)


def check_broken_code(page, args):
    """A page whose code does not compile ends on its closing note with the reason, in the page's words,
    instead of staying black."""
    started = time.monotonic()
    text = Path(args.page).read_text(encoding="utf-8")
    mark = '<script type="application/wasm" id="zuh-code">'
    if mark not in text:
        raise Failure("the page holds no copy of its code to break")
    with tempfile.TemporaryDirectory(prefix="zuh-web-broken-") as scratch:
        broken = Path(scratch) / "broken.html"
        broken.write_text(text.replace(mark, mark + "AAAA", 1), encoding="utf-8")
        page.new_tab()
        page.driver.get(broken.as_uri() + "?lang=en")
        wait_until(page, "!!(window.Module && Module.zuh && Module.zuh.status === 1)", "the closing note")
        said = page.driver.execute_script(
            "return [document.getElementById('ended').style.display, document.getElementById('ended-error').textContent,"
            " document.title]")
        page.new_tab()
    if said[0] != "flex" or not said[1].startswith("Error: ") or "WebAssembly" not in said[1] or said[2] != "zuhquiz: game over":
        raise Failure(f"a page whose code does not compile showed {said!r}")
    print(f"web broken code: ok: the closing note says {said[1]!r} ({time.monotonic() - started:.1f} s)", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", required=True, help="the page (build-web/zuhquiz.html)")
    parser.add_argument("--replay", required=True, help="the replay runner (build/zuhquiz-replay)")
    parser.add_argument("--results", default="web-results", help="where pictures of failures go")
    parser.add_argument("--timeout", type=float, default=15.0,
                        help="seconds to wait for the page to show a screenshot (default 15)")
    parser.add_argument("--no-display-check", action="store_true",
                        help="skip the look at the page as shown and at what it does beyond the picture")
    parser.add_argument("scripts", nargs="*", type=Path)
    args = parser.parse_args()
    here = Path(__file__).parent
    scripts = args.scripts or sorted((here / "scripts").glob("*.zqs")) + sorted((here / "web").glob("*.zqs"))
    Path(args.results).mkdir(parents=True, exist_ok=True)
    page = Page(args.page, args.results)
    failed = 0
    try:
        checks = [] if args.no_display_check else [("display", lambda: check_display(page, args)),
                                                   ("page", lambda: check_page(page, args)),
                                                   ("language", lambda: check_language(page, args)),
                                                   ("broken code", lambda: check_broken_code(page, args))]
        checks += [(s.name, lambda s=s: run_script(page, args, s)) for s in scripts]
        for name, check in checks:
            try:
                check()
            except Failure as e:
                failed += 1
                print(f"web {name}: FAILED: {e}", file=sys.stderr, flush=True)
                page.new_tab()
    finally:
        page.close()
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
