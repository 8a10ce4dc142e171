#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The key events run_web.py sends to the page: script names and typed text
as the DevTools protocol's key events of a US or a Russian keyboard; and the
WebDriver key actions that run_web_engines.py sends to Firefox and WebKit."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import run_web as web  # noqa: E402
import run_web_engines as engines  # noqa: E402


class KeyEventTest(unittest.TestCase):
    def test_script_names_become_keys_with_modifiers(self):
        cases = {"a": ("a", 0), "Shift+Tab": ("Tab", web.SHIFT), "Ctrl+Alt+Delete": ("Delete", web.CTRL | web.ALT),
                 "Ctrl+Break": ("Pause", web.CTRL), "Break": ("Pause", 0), "KeypadEnter": ("KeypadEnter", 0)}
        for name, expected in cases.items():
            with self.subTest(name=name):
                self.assertEqual(web.parse_combination(name), expected)
        for bad in ["Hyper+a", "Entr", "a+b"]:
            with self.assertRaises(web.Failure):
                web.parse_combination(bad)

    def test_key_downs_carry_the_code_key_and_text_a_keyboard_gives(self):
        # (name, modifiers) -> (type, code, key, text or None)
        cases = [
            (("a", 0), ("keyDown", "KeyA", "a", "a")),
            (("a", web.SHIFT), ("keyDown", "KeyA", "A", "A")),
            (("1", web.SHIFT), ("keyDown", "Digit1", "!", "!")),
            (("Enter", 0), ("keyDown", "Enter", "Enter", "\r")),
            (("c", web.CTRL), ("rawKeyDown", "KeyC", "c", None)),  # no text with Ctrl
            (("F1", 0), ("rawKeyDown", "F1", "F1", None)),
            (("Pause", web.CTRL), ("rawKeyDown", "Pause", "Cancel", None)),
            (("Keypad7", 0), ("rawKeyDown", "Numpad7", "Home", None)),  # Num Lock off, as scripts start
        ]
        for (name, bits), (kind, code, key, text) in cases:
            with self.subTest(name=name, bits=bits):
                e = web.key_event("keyDown", name, bits)
                self.assertEqual((e["type"], e["code"], e["key"], e.get("text")), (kind, code, key, text))
                self.assertEqual(e["modifiers"], bits)

    def test_typed_text_uses_the_layout_of_each_letter(self):
        cases = {"b": ("b", 0, "b"), "B": ("b", web.SHIFT, "B"), "!": ("1", web.SHIFT, "!"),
                 ",": ("Comma", 0, ","), "б": ("Comma", 0, "б"), "Д": ("l", web.SHIFT, "Д"),
                 "ё": ("Grave", 0, "ё"), "й": ("q", 0, "й")}
        for ch, expected in cases.items():
            with self.subTest(ch=ch):
                self.assertEqual(web.stroke_for(ch), expected)
        with self.assertRaises(web.Failure):
            web.stroke_for("\u20ac")



class WebDriverActionTest(unittest.TestCase):
    def test_presses_hold_their_modifiers_around_the_key(self):
        shift, ctrl = "\ue008", "\ue009"
        cases = [
            (("a", 0), [("down", "a"), ("up", "a")]),
            (("a", web.SHIFT), [("down", shift), ("down", "A"), ("up", "A"), ("up", shift)]),
            (("1", web.SHIFT), [("down", shift), ("down", "!"), ("up", "!"), ("up", shift)]),
            # The main Enter: U+E007 is the keypad's in Firefox.
            (("Enter", 0), [("down", "\ue006"), ("up", "\ue006")]),
            (("Pause", web.CTRL), [("down", ctrl), ("down", "\ue00b"), ("up", "\ue00b"), ("up", ctrl)]),
            (("Esc", 0), [("down", "\ue00c"), ("up", "\ue00c")]),
            (("Space", 0), [("down", " "), ("up", " ")]),
            (("F1", 0), [("down", "\ue031"), ("up", "\ue031")]),
            (("Keypad7", 0), [("down", "\ue021"), ("up", "\ue021")]),
        ]
        for (name, bits), expected in cases:
            with self.subTest(name=name, bits=bits):
                self.assertEqual(engines.stroke_actions(name, bits), expected)

    def test_keys_no_action_sends_fail_rather_than_send_another(self):
        for name in ["KeypadEnter", "CapsLock", "NumLock", "ScrollLock", "PrintScreen"]:
            with self.subTest(name=name), self.assertRaises(web.Failure):
                engines.stroke_actions(name, 0)

    def test_typed_text_is_pressed_with_a_pause_after_each_character(self):
        actions = engines.type_actions("2,B")
        strokes = [a for a in actions if a[0] != "pause"]
        self.assertEqual(strokes, [("down", "2"), ("up", "2"), ("down", ","), ("up", ","),
                                   ("down", "\ue008"), ("down", "B"), ("up", "B"), ("up", "\ue008")])
        self.assertEqual(sum(a[0] == "pause" for a in actions), 3)
        # A Cyrillic letter as a key action comes with no key code, which the page rightly drops.
        with self.assertRaises(web.Failure):
            engines.type_actions("бДаВ")


if __name__ == "__main__":
    unittest.main()
