// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// --lang on a front end's command line: the Russian game, the default
// whatever the system's language, or the English edition.
#include <string_view>

#include "state/language.h"

namespace zuh {

inline constexpr const char* kLanguageUsage =
    "  --lang ru|en       the Russian game (the default) or the English edition\n";
inline constexpr const char* kLanguageWrong =
    "--lang takes ru (the Russian game) or en (the English edition)";

enum class LanguageOption { NotOne, Taken, Wrong };

// Takes argv[i] when it is --lang, and the value after it.
inline LanguageOption takeLanguageOption(int& i, int argc, char** argv, Language& language) {
  if (std::string_view(argv[i]) != "--lang") return LanguageOption::NotOne;
  if (i + 1 == argc) return LanguageOption::Wrong;
  const std::string_view value = argv[++i];
  if (value == "ru")
    language = Language::Russian;
  else if (value == "en")
    language = Language::English;
  else
    return LanguageOption::Wrong;
  return LanguageOption::Taken;
}

}  // namespace zuh
