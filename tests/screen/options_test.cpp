/*
 * Checks the option pop-up, whose list is one flat block of equal-sized records, and the lookup
 * functions that read the same block. Choices count from 1, and 0 means nothing was chosen. Most
 * tests queue their input first and then call PickOption, which consumes it before returning; a
 * Snap key among the input runs onSnap while the pop-up is still open, the moment at which its
 * cells can be examined.
 */
#include "screen/options.h"

#include <gtest/gtest.h>

#include "platform/cp852.h"
#include "window_fixture.h"

namespace {

class OptionsTest : public WindowTest {
 protected:
  // Builds n records of width + 1 bytes, a length byte followed by the text. The filler letter
  // depends on its position, so a sideways shift can be recognised: with width 10, item 1 is
  // "Item1fghij" and item 13 is "Item13ghij". The width has to fit in one char.
  static std::vector<char> Numbered(int n, int width) {
    std::vector<char> block(static_cast<std::size_t>(n * (width + 1)), ' ');
    for (int i = 1; i <= n; ++i) {
      std::string s = "Item" + std::to_string(i);
      while (static_cast<int>(s.size()) < width) s += static_cast<char>('a' + s.size() % 26);
      char* at = block.data() + (i - 1) * (width + 1);
      at[0] = static_cast<char>(width);
      std::copy(s.begin(), s.begin() + width, at + 1);
    }
    return block;
  }
  // The keys are queued before the call because PickOption does not return until it has read a
  // choice. itemBytes counts the length byte, so text of width 10 needs 11.
  int Pick(const std::vector<char>& list, int itemBytes, int x, int y, int width, int initial, const std::string& keys) {
    io.Type(keys);
    return PickOption("", x, y, width, list.data(), static_cast<int>(list.size()), itemBytes, initial);
  }
};

TEST_F(OptionsTest, ItemsPrefixesAndDescriptions) {
  const auto list = MakeOptionList({"11 Alap", "12 Rész"_852, "2"}, 8);
  // GetOptionItem takes the text width, 8, while the searches below take the record size, 9, and
  // the whole block, 3 * 9 = 27 bytes.
  EXPECT_EQ(GetOptionItem(2, list.data(), 8), "12 Rész "_852);
  EXPECT_EQ(GetOptionItem(3, list.data(), 8), "2       ");
  EXPECT_EQ(FindOptionByPrefix("12", list.data(), 27, 9), 2);
  EXPECT_EQ(FindOptionByPrefix("", list.data(), 27, 9), 1);
  EXPECT_EQ(FindOptionByPrefix("13", list.data(), 27, 9), 0);
  EXPECT_EQ(FindOptionByPrefix("2 x", list.data(), 27, 9), 0);  // longer than the item
  EXPECT_EQ(FindOptionByPrefix("11", list.data(), 27, 0), 0);
  EXPECT_EQ(OptionDescription("12", list.data(), 27, 9), "Rész"_852);
  EXPECT_EQ(OptionDescription("99", list.data(), 27, 9), "     ");
}

TEST_F(OptionsTest, EmptyListOrNoItemSizeGivesZeroAndShowsNothing) {
  Pattern();
  const auto before = Cells();
  const auto list = MakeOptionList({"a"}, 3);
  // The three calls take away the item size, the list size and the list itself in turn; no keys
  // are queued, as none should be needed.
  EXPECT_EQ(PickOption("", 5, 5, 0, list.data(), 4, 0, 1), 0);
  EXPECT_EQ(PickOption("", 5, 5, 0, list.data(), 0, 4, 1), 0);
  EXPECT_EQ(PickOption("", 5, 5, 0, nullptr, 4, 4, 1), 0);
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(TopWindow, nullptr);
}

TEST_F(OptionsTest, ChoosingEscInitialAndPlacement) {
  const auto list = Numbered(3, 10);
  struct Case {
    int initial;
    std::string keys;
    int result;
  } cases[] = {
      {2, keys::Enter, 2}, {0, keys::Enter, 1}, {9, keys::Enter, 1}, {1, keys::Down + keys::Esc, 0},
      {1, keys::End + keys::Enter, 3}, {3, keys::Home + keys::Down + keys::Enter, 2},
      {1, keys::Up + keys::Enter, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Pick(list, 11, 10, 5, 0, c.initial, c.keys), c.result) << c.keys;

  // Three items under a field on row 22 open upward so that they fit above row 25.
  onSnap = [&] {
    // Three items and two frame rows need 5 rows. Opened at row 22 they would end on row 26, so
    // the window moves up to 20..24.
    EXPECT_EQ(BufChar(10, 20), static_cast<std::uint8_t>("╔"_852[0]));
    EXPECT_EQ(Chars(11, 15, 21), "Item1");
    EXPECT_EQ(Chars(11, 15, 23), "Item3");
    EXPECT_EQ(BufChar(10, 24), static_cast<std::uint8_t>("╚"_852[0]));
    EXPECT_EQ(BufAttr(11, 21), InverseAttr(InverseAttr(7)));  // the choice
    EXPECT_EQ(BufAttr(11, 22), InverseAttr(7));
  };
  EXPECT_EQ(Pick(list, 11, 10, 22, 0, 1, keys::Snap + keys::Enter), 1);
  EXPECT_EQ(snaps, 1);
  // At the right edge the pop-up moves left.
  onSnap = [&] {
    // Ten text columns and two frame columns make 12; the window ends at column 79 and so starts
    // at 68, not 75.
    EXPECT_EQ(BufChar(68, 5), static_cast<std::uint8_t>("╔"_852[0]));
    EXPECT_EQ(BufChar(79, 5), static_cast<std::uint8_t>("╗"_852[0]));
  };
  EXPECT_EQ(Pick(list, 11, 75, 5, 0, 1, keys::Snap + keys::Enter), 1);
  EXPECT_EQ(snaps, 2);
}

TEST_F(OptionsTest, LongListPagesAndScrollsWithItsBar) {
  const auto list = Numbered(40, 10);
  // From row 10 the window ends on row 24: 13 rows.
  onSnap = [&] {
    EXPECT_EQ(Chars(11, 16, 11), "Item1f");
    EXPECT_EQ(Chars(11, 16, 23), "Item13");
    EXPECT_EQ(BufAttr(11, 23), 7);  // the choice, on the page's bottom row
    EXPECT_EQ(BufChar(21, 11), 30);  // the scroll bar's up arrow
  };
  // The first PgDn only goes to the bottom row of the page, item 13; the next one moves a full
  // page, 13 + 13 = 26.
  EXPECT_EQ(Pick(list, 11, 10, 10, 0, 1, keys::PgDn + keys::Snap + keys::Enter), 13);
  EXPECT_EQ(Pick(list, 11, 10, 10, 0, 1, keys::PgDn + keys::PgDn + keys::Enter), 26);
  // The same going up: 30 starts on the bottom row, so PgUp gives the top row, 30 - 12 = 18, and
  // then 18 - 13 = 5.
  EXPECT_EQ(Pick(list, 11, 10, 10, 0, 30, keys::PgUp + keys::Enter), 18);
  EXPECT_EQ(Pick(list, 11, 10, 10, 0, 30, keys::PgUp + keys::PgUp + keys::Enter), 5);
  EXPECT_EQ(Pick(list, 11, 10, 10, 0, 40, keys::PgDn + keys::Enter), 40);
}

TEST_F(OptionsTest, WideItemsScrollSideways) {
  const auto list = Numbered(2, 30);  // "Item1" + letters up to 30
  const std::string item = GetOptionItem(1, list.data(), 30);
  // Offsets count from 1, as the text window does: shown(7) is the ten characters starting at the
  // seventh.
  auto shown = [&](int offset) { return item.substr(static_cast<std::size_t>(offset - 1), 10); };
  std::string seen;
  onSnap = [&] { seen = Chars(11, 20, 6); };
  // Right moves by 1 and Ctrl+Right by 5, half the window's width of 10: 1 + 1 + 5 = 7.
  Pick(list, 31, 10, 5, 10, 1, keys::Right + keys::CtrlRight + keys::Snap + keys::Enter);
  EXPECT_EQ(seen, shown(7));
  // Unlimited, this would reach 1 + 4 * 5 + 1 = 22; it stops at 30 - 10 = 20.
  Pick(list, 31, 10, 5, 10, 1, keys::CtrlRight + keys::CtrlRight + keys::CtrlRight + keys::CtrlRight + keys::Right +
                                   keys::Snap + keys::Enter);
  EXPECT_EQ(seen, shown(20));  // no further than the item width less the window's
  Pick(list, 31, 10, 5, 10, 1, keys::CtrlRight + keys::Left + keys::Left + keys::Snap + keys::Enter);
  EXPECT_EQ(seen, shown(4));
  Pick(list, 31, 10, 5, 10, 1, keys::CtrlRight + keys::Home + keys::Snap + keys::Enter);
  EXPECT_EQ(seen, shown(1));
}

TEST_F(OptionsTest, MouseSelectsAndADoubleClickOrAReleaseChooses) {
  const auto list = Numbered(5, 10);
  // Items on rows 6..10 from a window at row 5.
  TypeSpaced({MousePress(12, 8), MousePress(12, 8), MouseRelease(12, 8)});
  EXPECT_EQ(PickOption("", 10, 5, 0, list.data(), 55, 11, 1), 3);
  TypeSpaced({MousePress(12, 9), MouseRelease(12, 9), keys::Enter});
  EXPECT_EQ(PickOption("", 10, 5, 0, list.data(), 55, 11, 1), 4);
}

}  // namespace
