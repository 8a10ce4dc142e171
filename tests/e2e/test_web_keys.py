#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The key events run_web.py sends to the page: script names and typed text
as the DevTools protocol's key events of a US or a Russian keyboard."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import run_web as web  # noqa: E402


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


if __name__ == "__main__":
    unittest.main()
