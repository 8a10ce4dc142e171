// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "console/text_screen.h"
#include "support/test_support.h"

namespace zuh::testing {
namespace {

struct NumberCase {
  float value;
  const char* text;  // sign place included, no trailing blank
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << std::hexfloat << c.value << std::defaultfloat << " (" << c.value << ") -> \"" << c.text << "\"";
}

class NumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, IsTheSignPlaceAndSevenSignificantDigits) {
  const auto& c = GetParam();
  EXPECT_EQ(console::toUtf8(console::numberText(c.value)), c.text);
}

// Every amount the game can show.
INSTANTIATE_TEST_SUITE_P(GameValues, NumberTextTest,
                         ::testing::Values(NumberCase{0, " 0"}, NumberCase{100, " 100"},
                                           NumberCase{200, " 200"}, NumberCase{300, " 300"},
                                           NumberCase{500, " 500"}, NumberCase{1000, " 1000"},
                                           NumberCase{2000, " 2000"}, NumberCase{4000, " 4000"},
                                           NumberCase{8000, " 8000"}, NumberCase{16000, " 16000"},
                                           NumberCase{32000, " 32000"}, NumberCase{64000, " 64000"},
                                           NumberCase{125000, " 125000"}, NumberCase{250000, " 250000"},
                                           NumberCase{500000, " 500000"}, NumberCase{1000000, " 1000000"}));

// The decimal digits each float stands for exactly are noted where they
// decide the result.
INSTANTIATE_TEST_SUITE_P(
    PlainForm, NumberTextTest,
    ::testing::Values(NumberCase{-0.0f, " 0"}, NumberCase{1, " 1"}, NumberCase{-5, "-5"},
                      NumberCase{10, " 10"}, NumberCase{1234567, " 1234567"}, NumberCase{9999999, " 9999999"},
                      NumberCase{-1000000, "-1000000"}, NumberCase{1.5f, " 1.5"},
                      NumberCase{-1234.5f, "-1234.5"}, NumberCase{123.456f, " 123.456"},  // 123.45600128...
                      NumberCase{3.14159265f, " 3.141593"},                               // 3.1415927410...
                      NumberCase{0.5f, " .5"}, NumberCase{-0.5f, "-.5"},
                      NumberCase{0.1f, " .1"},          // 0.100000001490...
                      NumberCase{0.3f, " .3"},          // 0.300000011920...
                      NumberCase{0.05f, " .05"},        // 0.0500000007450...
                      NumberCase{0.001f, " .001"},      // 0.00100000004749...
                      NumberCase{2.5e-5f, " .000025"},  // 0.0000249999993684...: rounds up to 25
                      NumberCase{1e-7f, " .0000001"},   // 1.00000001168...e-7: power of the last digit is -7
                      NumberCase{0.1234567f, " .1234567"},  // 0.12345670163...
                      NumberCase{1.0f / 3, " .3333333"},    // 0.33333334326...
                      NumberCase{2.0f / 3, " .6666667"}));  // 0.66666668653...

INSTANTIATE_TEST_SUITE_P(
    Rounding, NumberTextTest,
    ::testing::Values(NumberCase{1234567.9f, " 1234568"},  // 1234567.875: the 8th digit is 8
                      NumberCase{1234568.5f, " 1234569"},  // a tie rounds up, not to even
                      NumberCase{1234567.5f, " 1234568"},
                      // 1.000000476837...: the 8th digit 4 alone decides, whatever follows
                      NumberCase{1.000000476837158203125f, " 1"},
                      NumberCase{1.99999988079071044921875f,
                                 " 2"},                         // 1.9999998807...: carry through the nines
                      NumberCase{99999.9921875f, " 99999.99"},  // 9999999|2...: no carry
                      NumberCase{0.01f, " .01"},                // 0.0099999997764...: carry to a new digit
                      NumberCase{-0.01f, "-.01"}, NumberCase{1e-4f, " .0001"},  // 9.9999997473...e-5
                      NumberCase{1e-6f, " .000001"},                            // 9.9999999747...e-7
                      NumberCase{1e11f, " 1E+11"}));

INSTANTIATE_TEST_SUITE_P(
    ExponentForm, NumberTextTest,
    ::testing::Values(
        NumberCase{1e7f, " 1E+07"},  // 8 digits before the point
        NumberCase{1e8f, " 1E+08"}, NumberCase{1e10f, " 1E+10"}, NumberCase{-1e8f, "-1E+08"},
        NumberCase{12345678, " 1.234568E+07"}, NumberCase{16777216, " 1.677722E+07"},
        NumberCase{99999992, " 9.999999E+07"},
        NumberCase{9.87654321e20f, " 9.876543E+20"},  // 987654316456...
        NumberCase{1.2e-7f, " 1.2E-07"},  // 1.1999999571...e-7: rounds up to 12, last digit at 10^-8
        NumberCase{1.5e-7f, " 1.5E-07"}, NumberCase{1.5e-8f, " 1.5E-08"},  // 1.4999999464...e-8
        NumberCase{1e-8f, " 1E-08"},  // 9.9999999392...e-9: carry to a new digit
        NumberCase{0.0999999940395355224609375f, " 9.999999E-02"},  // last digit at 10^-8
        NumberCase{1e-38f, " 9.999999E-39"},                        // 9.9999993504...e-39
        NumberCase{std::numeric_limits<float>::max(), " 3.402823E+38"},
        NumberCase{std::numeric_limits<float>::lowest(), "-3.402823E+38"},
        NumberCase{std::numeric_limits<float>::min(), " 1.175494E-38"},
        NumberCase{std::bit_cast<float>(std::uint32_t{0x007FFFFF}), " 1.175494E-38"},  // largest denormal
        NumberCase{1e-40f, " 9.999946E-41"},  // a denormal: 9.9999461011...e-41
        NumberCase{std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
        NumberCase{-std::numeric_limits<float>::denorm_min(), "-1.401298E-45"}));

// What printNumber puts on the screen: the number text and one blank, as one item.
TEST(PrintNumberTest, PrintsTheNumberTextAndATrailingBlank) {
  GameFixture game;
  game.console.setGraphicsMode();
  game.console.locate(3, 1);
  game.console.printNumber(-1234.5f, console::ItemEnd::Join);
  game.console.printNumber(1e-40f, console::ItemEnd::Join);
  EXPECT_TRUE(game.showsText(3, 1, "-1234.5  9.999946E-41 "));
  EXPECT_EQ(game.console.screen().cursorColumn(), 23);
}

}  // namespace
}  // namespace zuh::testing
