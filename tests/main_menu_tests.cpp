#include <gtest/gtest.h>

#include "shell/program_flow.h"
#include "support/test_support.h"

namespace zuh::testing {
namespace {

class MainMenuTest : public ::testing::Test, public GameFixture {
 protected:
  RunEnd runMenu() {
    return run([&] {
      console.setGraphicsMode();
      runMainMenu(console, state);
    });
  }
};

TEST_F(MainMenuTest, ShowsTheFourItemsInYellowAndNothingElse) {
  EXPECT_EQ(runMenu(), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(6, 33, "1 - ИГРAТЬ ", 14));
  EXPECT_TRUE(showsText(7, 33, "2 - ПОМОЩЬ ", 14));
  EXPECT_TRUE(showsText(8, 33, "3 - AВТОРЫ!", 14));
  EXPECT_TRUE(showsText(9, 33, "ESC - ВЫХОД", 14));
  for (int row : {1, 5, 10, 25}) EXPECT_TRUE(rowIsEmpty(row)) << row;
  EXPECT_EQ(console.screen().textColor(), 15);
}

}  // namespace
}  // namespace zuh::testing
