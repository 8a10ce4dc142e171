# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The Russian keyboard layout: the Cyrillic letters by the name of the key
in their place on a US keyboard, as the replay scripts name keys."""

RUSSIAN = dict(zip("йцукенгшщзхъфывапролджэячсмитьбюё",
                   ["q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "LeftBracket", "RightBracket",
                    "a", "s", "d", "f", "g", "h", "j", "k", "l", "Semicolon", "Apostrophe",
                    "z", "x", "c", "v", "b", "n", "m", "Comma", "Period", "Grave"]))
