// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/question_ladder.h"
#include "support/test_support.h"

namespace zuh::testing {
namespace {

using console::Cp866View;
using console::ItemEnd;
using console::toUtf8;

const QuestionStep& step(int number) { return QuestionLadder.at(static_cast<std::size_t>(number - 1)); }

// The quoted texts, keys and prizes, as the game has always had them. UTF-8
// here; "A" is the Latin capital that the texts hold in Cyrillic words.
struct QuotedStep {
  int number;
  float prize;
  std::string_view correctKeys;
  const char* wrongMessage;  // nullptr: none
  const char* question;
  std::array<const char*, 4> options;
};

const QuotedStep kQuoted[] = {
    {1,
     100,
     "abcd",
     nullptr,
     "Кто  автор  этой  игры?",
     {"a - Тимур  Пирожков  и  Гурий  Бубликов", "b - Гурий  Бубликов  и  Тимур  Пирожков",
      "c - Пушистый  холодильник  ZUH", "d - ТП&ГБ"}},
    {2,
     200,
     "c",
     nullptr,
     "Кем  был  Иванушка  из  сказки  про  него  и  Aленушку?",
     {"a - Орленочком", "b - Хомячком", "c - Козленочком", "d - Хамелеончиком"}},
    {3,
     300,
     "b",
     nullptr,
     "Как  называется  портрет, написанный  с  самого  себя?",
     {"a - Aеркальник", "b - Aвтопортрет", "c - Самописка", "d - Самопал"}},
    {4,
     500,
     "a",
     nullptr,
     "Каково  имя-отчество  Лермонтова?",
     {"a - Михаил  Юрьевич", "b - Михаил  Тимурович", "c - Миша  Ломоносович", "d - Изяслав  Aбрамович"}},
    {5,
     1000,
     "c",
     nullptr,
     "Кто  исполняет  песню  БЕТОНОМЕШAЛКA?",
     {"a - Серп и молот", "b - Молоток", "c - Кувалда", "d - Топор"}},
    {6,
     2000,
     "c",
     "Ваш  выигрыш -  1000 рублей!",
     "Из  какого  числа  депутатов, согласно  Конституции, состоит  ГосДума  РФ?",
     {"a - 400", "b - 430", "c - 450", "d - 480"}},
    {7,
     4000,
     "b",
     "Ваш  выигрыш -  1000  рублей!",
     "Кем  в  королевстве  кривых  зеркал  был  Нушрок?",
     {"a - Стражником", "b - Министром", "c - Королем", "d - Палачом"}},
    {8,
     8000,
     "c",
     "Ваш  выигрыш - 1000  рублей!",
     "Назовите  древнеримскую  богиню  домашнего  очага",
     {"a - Юнона", "b - Цецера", "c - Веста", "d - Диана"}},
    {9,
     16000,
     "c",
     "Ваш  выигрыш - 1000  рублей!",
     "Кто  такой  таксидермист?",
     {"a - Врач", "b - Aаводчик  собак", "c - Чучельник", "d - Фокусник"}},
    {10,
     32000,
     "d",
     "Ваш  выигрыш - 1000  рублей!",
     "При  каком  же, интересно, французском  короле  случилась  Варфоломеевская  ночь, а?",
     {"a - Людовик XI", "b - Людовик XIII ", "c - Генрих IV", "d - Карл IX"}},
    {11,
     64000,
     "c",
     "Ваш  выигрыш - 32000  рублей!",
     "Какое  из  этих  животных - кит, а  не  дельфин?",
     {"a - Касатка", "b - Нарвал", "c - Финвал", "d - Aфалина"}},
    {12,
     125000,
     "d",
     "Ваш  выигрыш - 32000  рублей!",
     "Если  конь  темно-желтый, с  черной  гривой  и  хвостом, то  какой  он  масти?",
     {"a - Чагравый", "b - Мухортый", "c - Игреневый", "d - Саврасый"}},
    {13,
     250000,
     "c",
     "Ваш  выигрыш - 32000  рублей!",
     "Какой  стране  принадлежат  Шантарские  острова?",
     {"a - Индонезия", "b - Филиппины", "c - Россия", "d - Вьетнам"}},
    {14,
     500000,
     "a",
     "Ваш  выигрыш - 32000  рублей!",
     "Кто  из  этих  президентов  СШA  был  лауреатом  Нобелевской  премии  мира?",
     {"a - Т.В. Вильсон", "b - В.Д. Рузвельт", "c - Д.Э. Картэр", "d - Д.Р. Форд"}},
    {15,
     1000000,
     "c",
     "Ваш  выигрыш - 32000  рублей!",
     "На  гербе  какого  государства  изображена  черная  пантера?",
     {"a - Нигер", "b - Малави", "c - Габон", "d - Кот-д'ивуар"}},
};

TEST(QuestionLadderTest, HoldsTheQuotedTextsByteForByte) {
  ASSERT_EQ(std::size(kQuoted), QuestionLadder.size());
  for (const auto& q : kQuoted) {
    SCOPED_TRACE("step " + std::to_string(q.number));
    const auto& s = step(q.number);
    // toUtf8 keeps the Latin A apart from the Cyrillic one, so equal UTF-8 is equal bytes.
    EXPECT_EQ(toUtf8(s.question), q.question);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(toUtf8(s.options[i]), q.options[i]) << "option " << i;
    if (q.wrongMessage) {
      ASSERT_TRUE(s.wrongMessage);
      EXPECT_EQ(toUtf8(*s.wrongMessage), q.wrongMessage);
    } else {
      EXPECT_FALSE(s.wrongMessage) << toUtf8(*s.wrongMessage);
    }
  }
}

TEST(QuestionLadderTest, PrizesAndRightKeys) {
  float previous = 0;
  for (const auto& q : kQuoted) {
    SCOPED_TRACE("step " + std::to_string(q.number));
    const auto& s = step(q.number);
    EXPECT_EQ(s.prize, q.prize);
    EXPECT_GT(s.prize, previous);
    previous = s.prize;
    EXPECT_EQ(s.correctKeys, q.correctKeys);
    for (char key : s.correctKeys) EXPECT_NE(kOptionKeys.find(key), std::string_view::npos) << key;
  }
}

TEST(QuestionLadderTest, OptionsBeginWithTheirKey) {
  for (int n = 1; n <= 15; ++n)
    for (std::size_t i = 0; i < 4; ++i) {
      const std::string option = toUtf8(step(n).options[i]);
      EXPECT_EQ(option.substr(0, 4), std::string(1, kOptionKeys[i]) + " - ")
          << "step " << n << ": " << option;
    }
}

// The messages that name 1000 roubles differ only in their blanks, and only
// between steps 6, 7 and 8: steps 9 and 10 say what step 8 says.
TEST(QuestionLadderTest, ThousandRoubleMessagesDifferOnlyInBlanks) {
  const auto message = [](int n) { return toUtf8(*step(n).wrongMessage); };
  const auto withoutBlanks = [](std::string s) {
    std::erase(s, ' ');
    return s;
  };
  EXPECT_NE(message(6), message(7));
  EXPECT_NE(message(7), message(8));
  EXPECT_NE(message(6), message(8));
  EXPECT_EQ(withoutBlanks(message(6)), withoutBlanks(message(8)));
  EXPECT_EQ(withoutBlanks(message(7)), withoutBlanks(message(8)));
  EXPECT_EQ(message(9), message(8));
  EXPECT_EQ(message(10), message(8));
}

// The host commentary: what binds each item besides its wording.
struct HostShape {
  int step;
  int item;
  std::size_t length;
  ItemEnd end;
  std::optional<TextPosition> position;
  bool leadingBlank;
  bool trailingBlank;
  int brandNamed = 0;          // times "ZUH" stands in it
  bool initialsNamed = false;  // the maker's initials stand in it
};

constexpr auto J = ItemEnd::Join;
constexpr auto N = ItemEnd::NewLine;

const HostShape kHostShapes[] = {
    // The first item's wording fits in row 1; its last three characters are
    // blanks that wrap to row 2, where the second item covers them.
    {1, 1, 83, N, {}, false, true},      {1, 2, 151, N, TextPosition{2, 1}, false, false},
    {2, 1, 106, J, {}, false, false},    {2, 2, 106, J, {}, false, true, 2},
    {2, 3, 60, N, {}, true, false},      {3, 1, 107, J, {}, false, false},
    {3, 2, 103, J, {}, false, false, 2}, {3, 3, 26, N, {}, true, false},
    {4, 1, 105, J, {}, false, true},     {4, 2, 107, J, {}, false, false, 1, true},
    {5, 1, 111, J, {}, false, false},    {5, 2, 121, J, {}, false, false},
    {6, 1, 111, J, {}, false, true},     {6, 2, 121, J, {}, true, false},
    {7, 1, 122, J, {}, false, false},    {7, 2, 114, J, {}, true, false, 1, true},
    {8, 1, 95, J, {}, false, false},     {8, 2, 86, J, {}, true, false},
    {9, 1, 116, J, {}, false, false},    {9, 2, 119, J, {}, true, false},
    {10, 1, 111, J, {}, false, false},   {10, 2, 102, J, {}, true, false, 0, true},
    {11, 1, 103, N, {}, false, false},   {11, 2, 85, J, {}, true, false},
    {11, 3, 26, N, {}, true, false},     {12, 1, 22, N, {}, false, false},
    {12, 2, 110, J, {}, true, false},    {13, 1, 38, N, {}, false, false},
    {14, 1, 91, N, {}, false, false},    {14, 2, 92, J, {}, true, true},
    {14, 3, 102, N, {}, true, false},    {15, 1, 99, N, {}, false, false},
    {15, 2, 100, J, {}, true, false},    {15, 3, 77, N, {}, true, false},
};

int occurrences(const std::string& text, const std::string& word) {
  int n = 0;
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

TEST(QuestionLadderTest, HostCommentaryHasItsLengthsEndsPositionsAndBlanks) {
  for (int n = 1; n <= 15; ++n) {
    std::vector<HostShape> shapes;
    std::ranges::copy_if(kHostShapes, std::back_inserter(shapes),
                         [&](const HostShape& s) { return s.step == n; });
    ASSERT_EQ(step(n).hostTexts.size(), shapes.size()) << "step " << n;
    for (const auto& shape : shapes) {
      const HostText& item = step(n).hostTexts[static_cast<std::size_t>(shape.item - 1)];
      const std::string text = toUtf8(item.text);
      SCOPED_TRACE("step " + std::to_string(n) + ", item " + std::to_string(shape.item) + ": \"" + text +
                   "\"");
      EXPECT_EQ(item.text.size(), shape.length);
      EXPECT_EQ(item.end, shape.end);
      ASSERT_EQ(item.position.has_value(), shape.position.has_value());
      if (shape.position) {
        EXPECT_EQ(item.position->row, shape.position->row);
        EXPECT_EQ(item.position->column, shape.position->column);
      }
      EXPECT_EQ(item.text.front() == ' ', shape.leadingBlank);
      EXPECT_EQ(item.text.back() == ' ', shape.trailingBlank);
      EXPECT_EQ(occurrences(text, "ZUH"), shape.brandNamed);
      EXPECT_EQ(occurrences(text, "ПХ") > 0, shape.initialsNamed);
    }
  }
}

// Bytes below 0x20 have no agreed picture; nothing the ladder prints holds one.
TEST(QuestionLadderTest, PrintsNoControlBytes) {
  const auto check = [](Cp866View text, const std::string& what) {
    EXPECT_TRUE(std::ranges::none_of(text, [](console::Byte b) { return b < 0x20; })) << what;
  };
  for (int n = 1; n <= 15; ++n) {
    const auto& s = step(n);
    const std::string where = "step " + std::to_string(n);
    for (const auto& item : s.hostTexts) check(item.text, where + " host: " + toUtf8(item.text));
    check(s.question, where + " question");
    for (auto option : s.options) check(option, where + " option " + toUtf8(option));
    if (s.wrongMessage) check(*s.wrongMessage, where + " message");
  }
}

// Where each item of the host commentary lands when printed as the question
// screen prints it (from row 1, column 1, each item with its end): the first
// cell the item writes and the row of its last cell, and the cursor after
// the last item.
struct ItemPlace {
  int firstRow;
  int firstColumn;
  int lastRow;
};
struct CommentaryRows {
  int step;
  std::vector<ItemPlace> items;
  int cursorRow;
  int cursorColumn;
};

const CommentaryRows kCommentaryRows[] = {
    {1, {{1, 1, 2}, {2, 1, 3}}, 4, 1},
    {2, {{1, 1, 2}, {3, 1, 4}, {5, 1, 5}}, 6, 1},
    {3, {{1, 1, 2}, {3, 1, 4}, {4, 24, 4}}, 5, 1},
    {4, {{1, 1, 2}, {3, 1, 4}}, 4, 28},
    {5, {{1, 1, 2}, {3, 1, 4}}, 4, 42},
    {6, {{1, 1, 2}, {3, 1, 4}}, 4, 42},
    {7, {{1, 1, 2}, {3, 1, 4}}, 4, 35},
    {8, {{1, 1, 2}, {3, 1, 4}}, 4, 7},
    {9, {{1, 1, 2}, {3, 1, 4}}, 4, 40},
    {10, {{1, 1, 2}, {3, 1, 4}}, 4, 23},
    {11, {{1, 1, 2}, {3, 1, 4}, {4, 6, 4}}, 5, 1},
    {12, {{1, 1, 1}, {2, 1, 3}}, 3, 31},
    {13, {{1, 1, 1}}, 2, 1},
    {14, {{1, 1, 2}, {3, 1, 4}, {5, 1, 6}}, 7, 1},
    {15, {{1, 1, 2}, {3, 1, 4}, {5, 1, 5}}, 6, 1},
};

constexpr console::ColorIndex kUntouched = 8;

// Cells, in reading order, that are no longer all colour kUntouched. A
// printed cell always has unlit pixels (colour 0), blanks included.
std::vector<int> writtenCells(const console::TextScreen& screen) {
  std::vector<int> cells;
  for (int cell = 0; cell < console::kRows * console::kColumns; ++cell) {
    const int x0 = cell % console::kColumns * 8;
    const int y0 = cell / console::kColumns * 14;
    bool written = false;
    for (int y = y0; y < y0 + 14 && !written; ++y)
      for (int x = x0; x < x0 + 8 && !written; ++x) written = screen.pixel(x, y) != kUntouched;
    if (written) cells.push_back(cell);
  }
  return cells;
}

TEST(QuestionLadderTest, HostCommentaryTakesItsRows) {
  ASSERT_EQ(std::size(kCommentaryRows), QuestionLadder.size());
  for (const auto& expected : kCommentaryRows) {
    SCOPED_TRACE("step " + std::to_string(expected.step));
    GameFixture f;
    f.console.setGraphicsMode();
    f.console.setColor(3);
    f.console.locate(1, 1);
    const auto& items = step(expected.step).hostTexts;
    ASSERT_EQ(items.size(), expected.items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE("item " + std::to_string(i + 1));
      // Every item on a screen of its own colour, so its cells show alone.
      f.console.screen().videoMemory().fill(kUntouched);
      if (items[i].position) f.console.locate(items[i].position->row, items[i].position->column);
      f.console.printText(items[i].text, items[i].end);

      const auto& place = expected.items[i];
      const int first = (place.firstRow - 1) * console::kColumns + place.firstColumn - 1;
      std::vector<int> run(items[i].text.size());
      std::iota(run.begin(), run.end(), first);
      const auto cells = writtenCells(f.console.screen());
      ASSERT_FALSE(cells.empty());
      EXPECT_EQ(cells.front() / 80 + 1, place.firstRow);
      EXPECT_EQ(cells.front() % 80 + 1, place.firstColumn);
      EXPECT_EQ(cells.back() / 80 + 1, place.lastRow);
      EXPECT_EQ(cells, run) << "the item's cells are not one run from its first cell";
    }
    EXPECT_EQ(f.console.screen().cursorRow(), expected.cursorRow);
    EXPECT_EQ(f.console.screen().cursorColumn(), expected.cursorColumn);
  }
}

}  // namespace
}  // namespace zuh::testing
