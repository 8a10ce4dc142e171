// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// The number text of printNumber: single precision, 7 significant digits,
// plain form where it fits and exponent form beyond.
#include <cmath>
#include <cstdio>
#include <string>

#include "console/text_screen.h"

namespace zuh::console {
namespace {

void append(Cp866Text& out, std::string_view s) {
  for (char c : s) out.bytes().push_back(static_cast<Byte>(c));
}

}  // namespace

Cp866Text numberText(float value) {
  Cp866Text out;
  append(out, std::signbit(value) && value != 0 ? "-" : " ");
  if (std::isnan(value)) {
    append(out, "NaN");
    return out;
  }
  if (std::isinf(value)) {
    append(out, "Inf");
    return out;
  }
  if (value == 0) {
    append(out, "0");
    return out;
  }

  // Every float has a finite decimal expansion; print it whole so that the
  // eighth significant digit alone decides the rounding.
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.120e", static_cast<double>(std::fabs(value)));
  const std::string s(buf);
  const auto ePos = s.find('e');
  std::string digits = s.substr(0, 1) + s.substr(2, ePos - 2);
  int exponent = std::stoi(s.substr(ePos + 1));  // of the first digit

  std::string d7 = digits.substr(0, 7);
  if (digits[7] >= '5') {
    int i = 6;
    while (i >= 0 && d7[static_cast<std::size_t>(i)] == '9') d7[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      d7 = "1000000";
      ++exponent;
    } else {
      ++d7[static_cast<std::size_t>(i)];
    }
  }
  while (d7.size() > 1 && d7.back() == '0') d7.pop_back();
  const int n = static_cast<int>(d7.size());
  const int e = exponent - (n - 1);  // power of ten of the last digit
  const int k = n + e;               // digits before the point

  if (std::abs(e) > 7 || k > 7) {
    std::string t = d7.substr(0, 1);
    if (n > 1) t.append(".").append(d7, 1);
    char ex[24];
    std::snprintf(ex, sizeof ex, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    append(out, t + ex);
  } else if (k <= 0) {
    append(out, "." + std::string(static_cast<std::size_t>(-k), '0') + d7);
  } else if (k >= n) {
    append(out, d7 + std::string(static_cast<std::size_t>(k - n), '0'));
  } else {
    append(out, d7.substr(0, static_cast<std::size_t>(k)) + "." + d7.substr(static_cast<std::size_t>(k)));
  }
  return out;
}

}  // namespace zuh::console
