#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The web page on a phone or a tablet, in headless Chromium with a touch
screen emulated (Emulation.setDeviceMetricsOverride, setTouchEmulationEnabled).

- Games played by touch alone: each `key` of a replay script is a tap
  (Input.dispatchTouchEvent) on the touch bar's key of that name, found by
  its accessible name; each `type` is the phone's own keyboard, brought up
  by a tap on the bar's keyboard key: digits as Input.insertText, words
  composed letter by letter (Input.imeSetComposition, with a slip that the
  composition takes back, as a phone's keyboard corrects a word) and then
  committed. The canvas is compared with the replay runner's pictures at
  every screenshot by the rule of the other page tests (run_web.py).
- What the field gives the game for each kind of input event of a phone's
  keyboard, and that a desktop's key goes in once.
- The layout at 360x640, 390x844 and 844x390 (ratio 3) and 768x1024
  (ratio 2): the whole picture in view, no scroll bars, every key inside the
  viewport, at least 44x44, off the picture, named by its key; a screenshot
  of each is kept in the results. With the phone's keyboard up (a shorter
  visual viewport) all of it stays above the keyboard. The page's touch
  styles (no pull-to-refresh, no double-tap zoom, no selection on the keys).
  Shown smaller than 640x350 device pixels,
  the picture is the average of the game's pixels. A desktop page shows no
  keys until its toggle asks for them.
- The site (build-web/site) served from 127.0.0.1: Chromium finds no
  installability error, and once its worker has cached it the site plays
  with the server gone and the network offline.

    run_web_touch.py --page build-web/zuhquiz.html --site build-web/site --replay build/zuhquiz-replay
"""

import argparse
import base64
import shutil
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import run_e2e as e2e  # noqa: E402
import run_web as web  # noqa: E402
import web_site  # noqa: E402
from run_e2e import Failure  # noqa: E402

HERE = Path(__file__).parent
TAP_DELAY = 0.03
UPRIGHT, SIDEWAYS, SMALL = (390, 844, 3), (844, 390, 3), (360, 640, 3)
GAMES = [(HERE / "touch" / "won_upright.zqs", UPRIGHT), (HERE / "scripts" / "game_lost_at_guaranteed_sum.zqs", SIDEWAYS),
         (HERE / "web" / "cyrillic_answer.zqs", SMALL)]
# Phones and tablets both ways round; at 1024x768 and 568x320 the keys beside the picture are at their narrowest.
LAYOUTS = [(360, 640, 3), (390, 844, 3), (844, 390, 3), (768, 1024, 2), (1024, 768, 2), (568, 320, 2)]
# The keys by their own names; "Keyboard" stands for the key that brings up the phone's keyboard
# (#keyboard), whose name is in the page's language.
KEY_NAMES = ["1", "2", "3", "Esc", "a", "b", "c", "d", "Keyboard", "Backspace", "Space", "Enter"]
# What a line needs while the phone's keyboard types it.
LINE_KEYS = ["Esc", "Keyboard", "Backspace", "Enter"]
NARROWEST_BAR = 4 * 48 + 5 * 6  # four keys of 48 pixels beside the picture, with their gaps
AXE = HERE / "browsers" / "node_modules" / "axe-core" / "axe.min.js"
SLIP = "x"  # the letter a composed word is first mistyped with

KEY_NAME = "(b) => b.id === 'keyboard' ? 'Keyboard' : (b.getAttribute('aria-label') || b.textContent.trim())"
# The shown keys: name, box, and whether the label overflows the key (wider or higher than its inside).
GEOMETRY = """
const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
const root = document.documentElement;
const overflows = (b) => { const range = document.createRange(); range.selectNodeContents(b);
  const label = range.getBoundingClientRect(), key = b.getBoundingClientRect();
  return b.scrollWidth > b.clientWidth || b.scrollHeight > b.clientHeight ||
         label.left < key.left + b.clientLeft - 0.5 || label.right > key.left + b.clientLeft + b.clientWidth + 0.5 ||
         label.top < key.top + b.clientTop - 0.5 || label.bottom > key.top + b.clientTop + b.clientHeight + 0.5; };
return { view: [innerWidth, innerHeight], scroll: [root.scrollWidth, root.scrollHeight, scrollX, scrollY],
         picture: box(document.getElementById('screen')), barHidden: document.getElementById('touch').hidden,
         inset: parseFloat(getComputedStyle(document.getElementById('safe')).paddingBottom) || 0,
         keys: Array.from(document.querySelectorAll('#touch button')).filter((b) => b.getClientRects().length)
                    .map((b) => [(""" + KEY_NAME + """)(b), ...box(b), overflows(b)]) };
"""


class TouchPage(web.Page):
    def open_on(self, url, width, height, ratio, touch=True):
        """A fresh tab showing `url` on a screen of width x height CSS pixels, with touch or a mouse."""
        self.new_tab()
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio, mobile=touch)
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)
        self.cdp("Page.addScriptToEvaluateOnNewDocument", source=web.ERROR_HOOK)
        self.driver.get(url)
        web.wait_until(self, "!!(window.Module && Module.zuh && Module.zuh.started)", "the game's start")

    def centre(self, selector_script):
        x, y = self.driver.execute_script(
            f"const e = {selector_script}; if (!e) return null; const r = e.getBoundingClientRect();"
            "return [r.left + r.width / 2, r.top + r.height / 2];") or (None, None)
        return x, y

    def tap_at(self, x, y):
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def tap(self, name):
        """A tap on the touch bar's key whose accessible name is `name`."""
        x, y = self.centre(f"Array.from(document.querySelectorAll('#touch button')).find((b) => ({KEY_NAME})(b) === {name!r})")
        if x is None:
            raise Failure(f"the touch bar has no key named {name!r}")
        self.tap_at(x, y)

    def typing(self):
        return self.driver.execute_script("return document.activeElement.id === 'typing'")

    def keyboard_up(self):
        if not self.typing():
            self.tap("Keyboard")
            if not self.typing():
                raise Failure("a tap on the keyboard key did not give the focus to the typing field")

    def type(self, text):
        """As a phone's keyboard: digits inserted, words composed (with a slip taken back) and committed."""
        self.keyboard_up()
        if not any(c.isalpha() for c in text):
            self.cdp("Input.insertText", text=text)
            return
        for n in range(1, len(text) + 1):
            if n == len(text):
                self.cdp("Input.imeSetComposition", text=text[:n - 1] + SLIP, selectionStart=n, selectionEnd=n)
                time.sleep(TAP_DELAY)
            self.cdp("Input.imeSetComposition", text=text[:n], selectionStart=n, selectionEnd=n)
            time.sleep(TAP_DELAY)
        self.cdp("Input.insertText", text=text)


def key_name(name):
    """A script's key name as the touch bar names it."""
    if name in KEY_NAMES:
        return name
    raise Failure(f"the touch bar has no key {name!r}")


def play_by_touch(page, args, script, device, results):
    """Plays `script` by touch; returns the number of screenshots matched."""
    steps, expected_status = e2e.replay(args, script, results / "replay")
    page.open_on(page.url, *device)
    shots = 0
    for step in steps:
        command = step["command"]
        if command in ("key", "ahead"):
            for name in step["keys"]:
                page.tap(key_name(name))
                time.sleep(TAP_DELAY)
        elif command == "type":
            page.type(step["text"])
        elif command == "wait":
            time.sleep(step["micros"] / 1e6)
        elif command == "screenshot":
            web.wait_for_picture(page, step, e2e.Expected.load(results / "replay" / step["file"], step["mayFlicker"]),
                                 results, args.timeout)
            shots += 1
        elif command == "text":
            web.wait_for_text(page, step, results / "replay" / step["file"], args.timeout)
        else:
            raise Failure(f"line {step['line']}: {command!r} has no touch")
    state = web.wait_for_end(page)
    if state["status"] != expected_status or state["error"] or not state["noteShown"]:
        raise Failure(f"the game ended with {state}, in the replay with status {expected_status}")
    web.check_no_errors(page)
    return shots


def check_games(page, args):
    for script, device in GAMES:
        started = time.monotonic()
        results = Path(args.results) / f"touch_{script.stem}"
        shutil.rmtree(results, ignore_errors=True)
        shots = play_by_touch(page, args, script, device, results)
        print(f"web touch {script.name}: ok: played by touch on a {device[0]}x{device[1]} screen of ratio {device[2]}, "
              f"{shots} screenshots match the replay's, the game ended as in the replay "
              f"({time.monotonic() - started:.1f} s)", flush=True)


def check_keyboard_events(page):
    """What the typing field gives the game for each event of a phone's keyboard, in a line input."""
    page.open_on(page.url, *UPRIGHT)
    for name in ["Space", "1"]:
        page.tap(name)
        time.sleep(TAP_DELAY)
    page.keyboard_up()
    # Every key goes into the page's queue for the game: watched there.
    page.driver.execute_script("window.given = []; const keys = Module.zuh.keys, push = keys.push;"
                               "keys.push = function (e) { given.push(e.code ? e.code : e.key); return push.call(this, e); };")

    def given_by(action, expected, what):
        page.driver.execute_script("given = []")
        action()
        time.sleep(0.05)
        got = page.driver.execute_script("return given")
        if got != expected:
            raise Failure(f"{what} gave the game {got}, not {expected}")

    key229 = {"type": "rawKeyDown", "key": "Unidentified", "code": "", "windowsVirtualKeyCode": 229,
              "nativeVirtualKeyCode": 229}
    cases = [
        (lambda: page.cdp("Input.insertText", text="2,5"), ["2", ",", "5"], "inserted text"),
        (lambda: page.driver.execute_script("document.execCommand('delete')"), ["Backspace"],
         "a deletion from the keyboard"),
        (lambda: page.cdp("Input.imeSetComposition", text="пр", selectionStart=2, selectionEnd=2), ["п", "р"],
         "a composition begun"),
        (lambda: page.cdp("Input.imeSetComposition", text="пе", selectionStart=2, selectionEnd=2),
         ["Backspace", "е"], "a composition changed"),
        (lambda: page.cdp("Input.insertText", text="пе"), [], "the composition committed as it stood"),
        (lambda: page.cdp("Input.dispatchKeyEvent", **key229), [], "a keydown of code 229"),
        (lambda: page.cdp("Input.dispatchKeyEvent", type="keyDown", key="Enter", code="", windowsVirtualKeyCode=13,
                          text="\r"), ["Enter"], "the keyboard's Enter with no code"),
        (lambda: page.press("a"), ["KeyA"], "a hardware key while the field has the focus"),
    ]
    for action, expected, what in cases:
        given_by(action, expected, what)
    # A key held down is lit, and goes dark once let go.
    lit = ("const b = Array.from(document.querySelectorAll('#touch button')).find((b) => b.textContent === 'd');"
           "return getComputedStyle(b).backgroundColor;")
    dark = page.driver.execute_script(lit)
    x, y = page.centre("Array.from(document.querySelectorAll('#touch button')).find((b) => b.textContent === 'd')")
    page.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
    held = page.driver.execute_script(lit)
    page.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
    time.sleep(0.3)
    if held == dark or page.driver.execute_script(lit) != dark:
        raise Failure(f"the key d is {dark} at rest, {held} held down and {page.driver.execute_script(lit)} let go")
    # A tap on the picture takes the phone's keyboard down, another brings it up.
    for up in (False, True):
        page.tap_at(*page.centre("document.getElementById('screen')"))
        if page.typing() != up:
            raise Failure(f"a tap on the picture did not {'bring up' if up else 'take down'} the phone's keyboard")
    print("web touch keyboard: ok: inserted text, deletions, compositions, code 229 and Enter as the game's keys; "
          "a hardware key once; a key lit while held; a tap on the picture brings the keyboard up and down", flush=True)


def screenshot(page, path):
    path.write_bytes(base64.b64decode(page.cdp("Page.captureScreenshot", format="png")["data"]))


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def check_geometry(g, what, whole=True, visible=None, names=KEY_NAMES, upright=None):
    """The picture in view (in the top `visible` pixels when given) and, with `whole`, at the full width
    (upright) or height (sideways); the keys `names`, each whole in its key; upright, the lowest key
    above the bottom safe-area inset and at most 48 pixels above the bottom."""
    width, height = g["view"]
    upright = height > width if upright is None else upright
    sw, sh, sx, sy = g["scroll"]
    if sw > width or sh > height or sx or sy:
        raise Failure(f"{what}: the page scrolls ({sw}x{sh} in a {width}x{height} viewport at {sx},{sy})")
    height = visible or height
    x, y, w, h = g["picture"]
    if x < 0 or y < 0 or x + w > width + 0.5 or y + h > height + 0.5:
        raise Failure(f"{what}: the picture at {g['picture']} is not whole in view")
    # Sideways on a screen not much wider than 4:3 the keys' narrowest column leaves less than the full
    # height; the page may pick a whole multiple of 640x480 device pixels of at least 0.9 of the room.
    room = width if upright else min(height * 4 / 3, width - NARROWEST_BAR)
    if whole and w < 0.9 * room - 2:
        raise Failure(f"{what}: the picture at {g['picture']} is not at the full {'width' if upright else 'height'}")
    shown = [k[0] for k in g["keys"]]
    if sorted(shown) != sorted(names):
        raise Failure(f"{what}: the keys shown are {shown}, not {names}")
    for name, kx, ky, kw, kh, overflows in g["keys"]:
        if kw < 44 or kh < 44 or kx < 0 or ky < 0 or kx + kw > width + 0.5 or ky + kh > height + 0.5:
            raise Failure(f"{what}: the key {name!r} at {kx:.0f},{ky:.0f} is {kw:.0f}x{kh:.0f}")
        if overlaps((kx, ky, kw, kh), g["picture"]):
            raise Failure(f"{what}: the key {name!r} covers the picture")
        if overflows:
            raise Failure(f"{what}: the label of the key {name!r} does not fit its {kw:.0f}x{kh:.0f} key")
    if upright and g["keys"]:
        inset = 0 if visible else g["inset"]
        gap = height - max(ky + kh for _, _, ky, _, kh, _ in g["keys"])
        if not inset - 0.5 <= gap <= 48.5:
            raise Failure(f"{what}: the lowest key ends {gap:.0f} pixels above the bottom (the safe area's inset: "
                          f"{inset:.0f}), not at most 48")


def box_average(pixels, src_w, src_h, dst_w, dst_h):
    """The picture averaged down to dst_w x dst_h: each shown pixel the mean of what it covers."""
    def weights(n_src, n_dst):
        step = n_src / n_dst
        out = []
        for d in range(n_dst):
            a, b = d * step, (d + 1) * step
            out.append([(s, (min(b, s + 1) - max(a, s)) / step) for s in range(int(a), min(n_src, int(b) + 1))
                        if min(b, s + 1) > max(a, s)])
        return out
    across, down = weights(src_w, dst_w), weights(src_h, dst_h)
    rows = [[[sum(pixels[(y * src_w + s) * 4 + c] * f for s, f in taps) for c in range(3)] for taps in across]
            for y in range(src_h)]
    return [[[sum(rows[s][x][c] * f for s, f in taps) for c in range(3)] for x in range(dst_w)] for taps in down]


def check_averaging(page):
    """At 360x640 of ratio 1 the picture is 360x270 device pixels: each the average of the pixels it covers."""
    page.open_on(page.url, 360, 640, 1)
    page.tap("Space")
    web.wait_until(page, "document.getElementById('text').children[5].textContent.includes('1 - ИГРАТЬ')", "the menu")
    time.sleep(0.3)
    w, h, source, shown = page.driver.execute_script(
        "const read = (c) => { const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
        "  let s = ''; for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));"
        "  return btoa(s); };"
        "const s = document.getElementById('shown');"
        "return [s.width, s.height, read(document.getElementById('canvas')), read(s)];")
    if (w, h) != (360, 270):
        raise Failure(f"at 360x640 of ratio 1 the shown picture is {w}x{h} device pixels, not 360x270")
    source, shown = base64.b64decode(source), base64.b64decode(shown)
    expected = box_average(source, 640, 350, w, h)
    worst = max(abs(shown[(y * w + x) * 4 + c] - expected[y][x][c]) for y in range(h) for x in range(w) for c in range(3))
    if worst > 1.5:
        raise Failure(f"the picture shown smaller is not the average of the game's pixels (off by up to {worst:.0f})")


def check_insets(page, args):
    """Upright on a phone with a notch and a bar at the bottom of its screen: the keys above the bar."""
    page.open_on(page.url, 390, 844, 3)
    page.cdp("Emulation.setSafeAreaInsetsOverride", insets={"top": 47, "bottom": 34})
    try:
        web.wait_until(page, "getComputedStyle(document.getElementById('safe')).paddingBottom === '34px'",
                       "the safe area's inset")
        page.driver.execute_script("Module.zuh.layout()")
        check_geometry(page.driver.execute_script(GEOMETRY), "390x844 with safe-area insets of 47 and 34 pixels")
        screenshot(page, Path(args.results) / "touch_390x844_insets.png")
    finally:
        page.cdp("Emulation.setSafeAreaInsetsOverride", insets={})
    print("web touch insets: ok: upright with safe-area insets the keys end between the inset and 48 pixels "
          "above the bottom", flush=True)


def check_keyboard_up(page, args):
    """With the phone's keyboard up, the picture and the keys stay in the part of the screen above it, and
    the device's orientation, not the shape of what the keyboard leaves, decides the layout: upright the
    picture stays at the full width above the keys a line needs. Headless Chromium has no keyboard of its
    own: a phone's shortens the visual viewport (Safari), or the window too (Chrome on Android, as the
    page's viewport asks for)."""
    for width, height, ratio, visible, names, whole in [(390, 844, 3, 450, LINE_KEYS, True),
                                                        (360, 640, 2, 359, LINE_KEYS, True),
                                                        (844, 390, 3, 200, KEY_NAMES, False)]:
        what = f"{width}x{height} with the phone's keyboard over all but {visible} pixels"
        page.open_on(page.url, width, height, ratio)
        for name in ["Space", "1"]:  # the telephone call, whose answer is typed
            page.tap(name)
            time.sleep(TAP_DELAY)
        web.wait_until(page, "document.getElementById('text').textContent.includes('натрия')", "the telephone call")
        page.keyboard_up()
        page.cdp("Input.insertText", text="23")
        page.driver.execute_script(
            "Object.defineProperty(window, 'visualViewport', {configurable: true, value: {width: innerWidth, "
            "height: arguments[0], offsetLeft: 0, offsetTop: 0, scale: 1, addEventListener() {}}});"
            "Module.zuh.layout();", visible)
        check_geometry(page.driver.execute_script(GEOMETRY), what, whole=whole, visible=visible, names=names,
                       upright=height > width)
        if (width, height) == (360, 640):
            time.sleep(0.2)  # the keyboard key lit by its tap goes dark
            screenshot(page, Path(args.results) / "touch_360x640_keyboard_up.png")
        page.driver.execute_script("delete window.visualViewport")
        page.cdp("Emulation.setDeviceMetricsOverride", width=width, height=visible, deviceScaleFactor=ratio,
                 mobile=True)
        web.wait_until(page, f"innerHeight === {visible}", "the window shortened")
        page.driver.execute_script("Module.zuh.layout()")
        check_geometry(page.driver.execute_script(GEOMETRY), what + " (the window shortened too)", whole=whole,
                       names=names, upright=height > width)
    print("web touch keyboard up: ok: upright the picture at the full width above the keys of a line, sideways "
          "beside all keys, with the visual viewport or the window shortened", flush=True)


def check_layouts(page, args):
    started = time.monotonic()
    results = Path(args.results)
    for width, height, ratio in LAYOUTS:
        what = f"{width}x{height} of ratio {ratio}"
        page.open_on(page.url, width, height, ratio)
        page.tap("Space")
        time.sleep(0.1)
        page.tap("1")  # the telephone call: text and pictures over the whole screen
        web.wait_until(page, "document.getElementById('text').textContent.includes('натрия')", "the telephone call")
        time.sleep(0.3)
        check_geometry(page.driver.execute_script(GEOMETRY), what)
        # The names as a screen reader finds them: the keys by their own, the rest in the page's language.
        tree = page.cdp("Accessibility.getFullAXTree")["nodes"]
        buttons = {n.get("name", {}).get("value") for n in tree if n.get("role", {}).get("value") == "button"}
        own = set(KEY_NAMES) - {"Keyboard"}
        if not own <= buttons:
            raise Failure(f"{what}: a screen reader finds no button named {sorted(own - buttons)}")
        check_names(page, what)
        screenshot(page, results / f"touch_{width}x{height}.png")
    page.open_on(page.url + "?lang=en", 390, 844, 3)
    check_names(page, "390x844 in English")
    # What a phone would otherwise do with touches: pull to refresh, zoom by a double tap, select a key's label.
    styles = page.driver.execute_script(
        "const css = (e) => getComputedStyle(e), key = document.querySelector('#touch button');"
        "return [css(document.documentElement).overscrollBehaviorY, css(document.body).overscrollBehaviorY,"
        "        css(document.getElementById('screen')).touchAction, css(document.getElementById('touch')).touchAction,"
        "        css(key).userSelect,"
        "        document.querySelector('meta[name=viewport]').content.includes('viewport-fit=cover')];")
    if styles != ["none", "none", "manipulation", "manipulation", "none", True]:
        raise Failure(f"overscroll, touch action, selection and viewport-fit of the page: {styles}")
    check_averaging(page)
    # A desktop: no keys, nothing moved, until the toggle asks for them.
    page.open_on(page.url, 1280, 960, 1, touch=False)
    g = page.driver.execute_script(GEOMETRY)
    if not g["barHidden"] or [round(v) for v in g["picture"]] != [0, 0, 1280, 960]:
        raise Failure(f"the desktop page shows the touch bar or moves the picture: {g}")
    # The toggle is there once the mouse has moved (unseen, it takes no clicks over the picture's corner).
    toggle = page.driver.find_element("id", "touch-toggle")
    if toggle.is_displayed():
        raise Failure("the toggle stands over the picture before the mouse has moved")
    web.webdriver.ActionChains(page.driver).move_to_element(page.driver.find_element("id", "screen")).perform()
    web.wait_until(page, "getComputedStyle(document.getElementById('touch-toggle')).display !== 'none'",
                   "the toggle after the mouse moved")
    toggle.click()
    check_geometry(page.driver.execute_script(GEOMETRY), "the desktop page with its toggle on", whole=False)
    print(f"web touch layout: ok: at {', '.join(f'{w}x{h}' for w, h, _ in LAYOUTS)} the whole picture in view, no scrolling, "
          f"every key in view, at least 44x44, off the picture and named; in view above the phone's keyboard; averaged when shown smaller; the desktop's "
          f"toggle ({time.monotonic() - started:.1f} s)", flush=True)


def check_names(page, what):
    """The names that are not a key's own in the page's language (Russian or English)."""
    lang, names = page.driver.execute_script(
        "const name = (e) => e.getAttribute('aria-label') || e.textContent.trim();"
        "return [document.documentElement.lang, ['keyboard', 'touch', 'touch-toggle'].map("
        "(id) => name(document.getElementById(id)))]")
    cyrillic = [any("\u0400" <= c <= "\u04ff" for c in n) for n in names]
    if lang not in ("ru", "en") or cyrillic != [lang == "ru"] * len(names):
        raise Failure(f"{what}: the names {names} on a page in the language {lang!r}")


AXE_RUN = """
const done = arguments[arguments.length - 1];
axe.run(document).then((r) => done(r.violations.map((v) => [v.id, v.nodes.map((n) => n.target.join(' '))])),
                       (e) => done([['axe failed', [String(e)]]]));
"""


def check_axe(page, args):
    """axe-core finds nothing on the single page and the site: upright and sideways, the touch bar shown
    and hidden, the phone's keyboard up."""
    started = time.monotonic()
    script = AXE.read_text(encoding="utf-8")
    server = web_site.Server(args.site)
    cases = [("upright with the bar", (390, 844, 3), True, False, ""),
             ("sideways with the bar", (844, 390, 3), True, False, ""),
             ("upright with the phone's keyboard up", (390, 844, 3), True, True, ""),
             ("upright without the bar", (600, 900, 1), False, False, ""),
             ("sideways without the bar", (1280, 960, 1), False, False, ""),
             ("in English, upright with the bar", (390, 844, 3), True, False, "?lang=en")]
    try:
        for where, url in [("the single page", page.url), ("the site", server.url)]:
            for what, device, touch, typing, query in cases:
                page.open_on(url + query, *device, touch=touch)
                if typing:
                    page.keyboard_up()
                page.driver.execute_script(script)
                found = page.driver.execute_async_script(AXE_RUN)
                if found:
                    raise Failure(f"axe-core on {where} {what}: {found}")
    finally:
        server.close()
    print(f"web touch axe: ok: no violation on the single page and the site, {', '.join(c[0] for c in cases)} "
          f"({time.monotonic() - started:.1f} s)", flush=True)


def check_site(page, args):
    """Installable from 127.0.0.1, and played offline once the worker has cached it."""
    started = time.monotonic()
    server = web_site.Server(args.site)
    try:
        page.open_on(server.url, *UPRIGHT)
        web.wait_until(page, "!!navigator.serviceWorker.controller", "the site's worker taking the page")
        errors = page.cdp("Page.getInstallabilityErrors")["installabilityErrors"]
        if errors:
            raise Failure(f"Chromium would not install the site: {errors}")
        manifest = page.cdp("Page.getAppManifest")
        if manifest.get("errors"):
            raise Failure(f"the manifest has errors: {manifest['errors']}")
    finally:
        server.close()
    page.cdp("Network.enable")
    page.cdp("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
    try:
        page.driver.refresh()
        web.wait_until(page, "!!(window.Module && Module.zuh && Module.zuh.started) && "
                       "document.getElementById('text').children[17].textContent.includes('P R E S E N T S')",
                       "the title screen offline")
        page.tap("Space")
        web.wait_until(page, "document.getElementById('text').children[5].textContent.includes('1 - ИГРАТЬ')",
                       "the menu offline")
    finally:
        page.cdp("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                 uploadThroughput=-1)
        page.cdp("Network.disable")
    print(f"web touch site: ok: no installability error, the manifest without errors; offline with the server gone the "
          f"title shows and a tap reaches the menu ({time.monotonic() - started:.1f} s)", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", required=True, help="the single page (build-web/zuhquiz.html)")
    parser.add_argument("--site", required=True, help="the site's folder (build-web/site)")
    parser.add_argument("--replay", required=True, help="the replay runner (build/zuhquiz-replay)")
    parser.add_argument("--results", default="web-touch-results", help="screenshots and pictures of failures")
    parser.add_argument("--timeout", type=float, default=15.0)
    parser.add_argument("--only", help="the checks to run, by name, comma-separated (default: all)")
    args = parser.parse_args()
    Path(args.results).mkdir(parents=True, exist_ok=True)
    page = TouchPage(args.page, args.results)
    failed = 0
    try:
        only = args.only.split(",") if args.only else None
        for name, check in [("layout", check_layouts), ("keyboard up", check_keyboard_up), ("insets", check_insets),
                            ("keyboard", lambda p, a: check_keyboard_events(p)),
                            ("games", check_games), ("site", check_site), ("axe", check_axe)]:
            if only and name not in only:
                continue
            try:
                check(page, args)
            except Failure as e:
                failed += 1
                print(f"web touch {name}: FAILED: {e}", file=sys.stderr, flush=True)
    finally:
        page.close()
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
