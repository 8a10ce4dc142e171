// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The edition the player chose at the start: the Russian game, or the same
// game in English. Each screen keeps a small table of its texts in both,
// beside its loop, and picks one when it begins.
#include <algorithm>
#include <cstddef>

#include "console/cp866_text.h"

namespace zuh {

enum class Language { Russian, English };

// The table of texts for this edition.
template <typename Texts>
constexpr const Texts& inLanguage(Language language, const Texts& russian, const Texts& english) {
  return language == Language::English ? english : russian;
}

// A UTF-8 literal as a template argument, so that its code-page-866 bytes
// get a home of their own and a table can hold a view of them.
template <std::size_t N>
struct Utf8Literal {
  char chars[N] = {};
  consteval Utf8Literal(const char (&utf8)[N]) { std::copy_n(utf8, N, chars); }  // NOLINT: a literal
};

template <Utf8Literal S>
inline constexpr auto kStoredText = console::cp866(S.chars);

// txt<"ИГРAТЬ">: the text as a view that lives for the whole run.
template <Utf8Literal S>
inline constexpr console::Cp866View txt = kStoredText<S>.view();

}  // namespace zuh
