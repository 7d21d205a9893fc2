/*
 * Drives the record list and the choice menu with scripted keys and mouse clicks, and checks what
 * they return and draw. Input is queued before the call, because PickRecord and RunChoiceMenu read
 * it until a choice or an exit key ends them. The list gets its rows from an in-memory source that
 * logs each fetch mode and search text, so tests can also check how it was asked. A Snap key among
 * the input runs onSnap while the window is still up, which is how the screen is examined mid-run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/codepage.h"
#include "platform/cp852.h"
#include "screen/choice.h"
#include "window_fixture.h"

namespace {

using namespace std::string_literals;

// An in-memory row source with a cursor: record numbers are 1-based indexes.
struct Source {
  std::vector<std::string> rows;
  int cursor = -1;  // 0-based; -1 before the first
  std::vector<int> modes;
  std::vector<std::string> searches;

  // The returned function holds a pointer to this Source, so the Source must stay in place while
  // the list runs. It also moves the cursor and fills the logs that the tests read afterwards.
  TFetchProc Proc() {
    return [this](std::string& line, int mode, std::int32_t& rec, bool& atEnd) {
      modes.push_back(mode);
      const int n = static_cast<int>(rows.size());
      switch (mode) {
        case 0:
        // Puts the cursor on record rec itself without handing out a row: rec 5 gives cursor 4, so
        // a following mode 1 returns record 6 and mode 2 record 4. With rec 0 the cursor stands
        // before the first row, and mode 1 then returns record 1.
        case 3: cursor = std::clamp(rec - 1, -1, n - 1); break;
        case 1:
          if (cursor + 1 < n) {
            ++cursor;
            line = rows[static_cast<std::size_t>(cursor)];
            rec = cursor + 1;
          } else {
            // The cursor stays on the last row here, so a step back from the end returns the row
            // before the last.
            atEnd = true;
          }
          break;
        case 2:
          if (cursor >= 1) {
            --cursor;
            line = rows[static_cast<std::size_t>(cursor)];
            rec = cursor + 1;
          } else {
            // Running off the top leaves the cursor before the first row, so the next forward step
            // returns record 1 again.
            cursor = -1;
            atEnd = true;
          }
          break;
        case 4: {
          searches.push_back(ListSearchText);
          // Stays 0 when no row matches, and the cursor is then not moved.
          rec = 0;
          // Both sides are upper-cased in code page 852, so the match ignores case. The scan
          // starts at the first row, so the first of several matches wins.
          const std::string key = UpperCase852(ListSearchText);
          for (int i = 0; i < n; ++i)
            if (UpperCase852(rows[static_cast<std::size_t>(i)]).starts_with(key)) {
              rec = i + 1;
              cursor = i;  // the cursor stands on the record found
              break;
            }
          break;
        }
      }
    };
  }
  int Count(int mode) const { return static_cast<int>(std::count(modes.begin(), modes.end(), mode)); }
};

Source Numbered(int n) {
  Source s;
  for (int i = 1; i <= n; ++i) s.rows.push_back("Sor " + std::to_string(i));
  return s;
}

class PickRecordTest : public WindowTest {
 protected:
  // Queues the keys, runs the list from record `start` and returns the record picked, or 0 for
  // none. With the frame on rows 2 and 13, the default window shows ten records on rows 3 to 12.
  std::int32_t Pick(Source& src, std::int32_t start, const std::string& keys, TSearchProc search = nullptr,
                    int y2 = 13) {
    io.Type(keys);
    std::int32_t rec = start;
    PickRecord(10, 2, 40, y2, "Lista", GetFrameChars(1), 0, 7, src.Proc(), search, rec);
    return rec;
  }
};

TEST_F(PickRecordTest, EmptyListSaysNincsAndGivesZero) {
  Source src;
  std::string shown;
  onSnap = [&] { shown = ShownRow(12); };
  EXPECT_EQ(Pick(src, 1, keys::Snap + keys::Enter), 0);
  EXPECT_NE(shown.find("Nincs!"), std::string::npos) << shown;
}

TEST_F(PickRecordTest, MovesAndPicks) {
  // With ten rows to a page, End from record 1 reaches 10 and Down then scrolls to 11. Started at
  // 25, the page holds just 25 to 30, so End lands on 30 and Down has nowhere to go.
  struct Case {
    int start;
    std::string keys;
    int rec;
  } cases[] = {
      {5, keys::Enter, 5},
      {5, keys::Down + keys::Down + keys::Down + keys::Enter, 8},
      {5, keys::Esc, 0},
      {1, keys::End + keys::Down + keys::Enter, 11},   // the last row of a full page scrolls
      {1, keys::PgDn + keys::Enter, 11},               // the next page, first row
      {1, keys::PgDn + keys::PgUp + keys::Enter, 1},   // back to the first page
      {1, keys::Up + keys::Enter, 1},                  // nothing above the first record
      {15, keys::Home + keys::Enter, 15},              // the page starts at the wanted record
      {25, keys::End + keys::Down + keys::Enter, 30},  // nothing below the last
  };
  for (const auto& c : cases) {
    Source src = Numbered(30);
    EXPECT_EQ(Pick(src, c.start, c.keys), c.rec) << c.start << " " << c.keys;
  }
}

TEST_F(PickRecordTest, DownOnTheLastRowOfAPageThatIsNotFullDoesNothing) {
  Source src = Numbered(5);
  EXPECT_EQ(Pick(src, 1, keys::End + keys::Down + keys::Enter), 5);
}

TEST_F(PickRecordTest, IncrementalSearchWithoutASearchDialog) {
  Source src;
  src.rows = {"alma", "abrak", "barack", "korte"};
  // Each change of the search text searches again: "a" finds alma, "ab" finds abrak, and Backspace
  // goes back to "a" and alma, record 1.
  EXPECT_EQ(Pick(src, 1, "ab" + keys::Backspace + keys::Enter), 1);
  EXPECT_EQ(src.searches, (std::vector<std::string>{"a", "ab", "a"}));
  src.searches.clear();
  EXPECT_EQ(Pick(src, 1, "b" + keys::Enter), 3);
  // Down ends the search text: it moves from abrak to barack, and "k" then starts a new search
  // that finds korte. Carried on as "abk" it would match nothing.
  EXPECT_EQ(Pick(src, 1, "ab" + keys::Down + "k" + keys::Enter), 4);
}

// A paste searches as its characters typed one after another; nothing in it
// is a key. With a search dialog its letters are no commands.
TEST_F(PickRecordTest, APasteSearchesAsTypingItWould) {
  Source src;
  src.rows = {"alma", "abrak", "barack", "korte"};
  EXPECT_EQ(Pick(src, 1, keys::Pasted("ab") + keys::Enter), 2);
  EXPECT_EQ(src.searches, (std::vector<std::string>{"a", "ab"}));
  src.searches.clear();
  // The Esc and Enter inside the paste are dropped. Taken as keys, the Esc would have closed the
  // list with 0.
  EXPECT_EQ(Pick(src, 1, keys::Pasted("k\x1b\r") + keys::Enter), 4);
  EXPECT_EQ(src.searches, (std::vector<std::string>{"k"}));
  // Pasted text joins what was typed before it, so this searches for "ba" and finds barack.
  EXPECT_EQ(Pick(src, 1, "b" + keys::Pasted("a") + keys::Enter), 3);
  int calls = 0;
  auto search = [&](std::int32_t&) {
    ++calls;
    return false;
  };
  EXPECT_EQ(Pick(src, 1, keys::Pasted("Kb") + keys::Enter, search), 1);
  EXPECT_EQ(calls, 0);
}

TEST_F(PickRecordTest, WithASearchDialogOnlyKOpensIt) {
  Source src = Numbered(30);
  int calls = 0;
  std::string bottom;
  onSnap = [&] { bottom = ShownRow(13); };
  auto search = [&](std::int32_t& rec) {
    ++calls;
    // The dialog hands its result back through rec, and returning true makes the list go to that
    // record, so Enter picks 17.
    rec = 17;
    return true;
  };
  EXPECT_EQ(Pick(src, 1, keys::Snap + "x" + keys::Enter, search), 1);
  EXPECT_EQ(calls, 0);
  EXPECT_NE(bottom.find("K-keresés"_852), std::string::npos) << bottom;
  EXPECT_EQ(src.Count(4), 0);
  EXPECT_EQ(Pick(src, 1, "K" + keys::Enter, search), 17);
  EXPECT_EQ(calls, 1);
}

TEST_F(PickRecordTest, WindowTallerThanTwentyRowsIsCut) {
  Source src = Numbered(40);
  int y2 = 0;
  onSnap = [&] { y2 = TopWindow->Y2; };
  // Rows 2 to 30 would leave room for 27 records. The list is cut to 20, so its bottom frame is on
  // row 23 and End reaches record 20.
  EXPECT_EQ(Pick(src, 1, keys::Snap + keys::End + keys::Enter, nullptr, 30), 20);
  EXPECT_EQ(y2, 2 + 21);
}

TEST_F(PickRecordTest, ClickSelectsAndDoubleClickPicks) {
  Source src = Numbered(30);
  // Rows start at screen row 3; record 4 is on row 6.
  TypeSpaced({Click(15, 6), keys::Enter});
  std::int32_t rec = 1;
  PickRecord(10, 2, 40, 13, "Lista", GetFrameChars(1), 0, 7, src.Proc(), nullptr, rec);
  EXPECT_EQ(rec, 4);
  // The second press on the same row picks record 5 with no Enter in the input.
  TypeSpaced({Click(15, 7), MousePress(15, 7), MouseRelease(15, 7)});
  rec = 1;
  PickRecord(10, 2, 40, 13, "Lista", GetFrameChars(1), 0, 7, src.Proc(), nullptr, rec);
  EXPECT_EQ(rec, 5);
}

class ChoiceMenuTest : public WindowTest {
 protected:
  char Run(const std::vector<std::string>& items, const std::string& keys, std::int16_t& current, int y = 5,
           bool horizontal = false, bool restore = true) {
    io.Type(keys);
    return RunChoiceMenu(static_cast<int>(items.size()), 10, y, horizontal, "Válasszon"_852, 1, 7, items,
                         MakeKeySet("\x1b"), current, restore);
  }
};

// Each item starts with two hot key bytes, then its label. A zero byte means no hot key in that
// place, and the s suffix keeps such a string from ending at the zero.
const std::vector<std::string> kItems = {Utf8ToCp852("aAElső"s), Utf8ToCp852("\0bMásodik"s), "cCHarmadik"s};

TEST_F(ChoiceMenuTest, KeysOfTheMenu) {
  // Enter returns the item's first hot key, or the second if the first is zero, while a typed hot
  // key comes back as typed: 'C' and not 'c'. Up and Down wrap around the ends, and a key that
  // belongs to no item is ignored.
  struct Case {
    std::string keys;
    int start, key, chosen;
  } cases[] = {
      {keys::Enter, 1, 'a', 1},
      {keys::Enter, 2, 'b', 2},  // no first hot key: the second
      {keys::Up + keys::Enter, 1, 'c', 3},
      {keys::Down + keys::Down + keys::Down + keys::Enter, 1, 'a', 1},
      {keys::End + keys::Enter, 9, 'c', 3},  // out of range starts on 1
      {"C", 1, 'C', 3},
      {"b", 1, 'b', 2},
      {"x" + keys::Esc, 2, 27, 2},
  };
  for (const auto& c : cases) {
    std::int16_t current = static_cast<std::int16_t>(c.start);
    EXPECT_EQ(static_cast<unsigned char>(Run(kItems, c.keys, current)), c.key) << c.keys;
    EXPECT_EQ(current, c.chosen) << c.keys;
  }
}

TEST_F(ChoiceMenuTest, TallMenuMovesUpAndTheMenuCanStayOnTheScreen) {
  std::vector<std::string> items;
  for (int i = 1; i <= 22; ++i) items.push_back(Utf8ToCp852("\0\0Tétel "s + std::to_string(i)));
  int y1 = 0;
  onSnap = [&] { y1 = TopWindow->Y1; };
  std::int16_t current = 1;
  // 22 items and a frame need 24 rows, but only 16 are left from row 10 down, so the menu has to
  // start higher.
  Run(items, keys::Snap + keys::Esc, current, 10);
  EXPECT_EQ(y1, 1);

  const auto before = Cells();
  current = 2;
  Run(kItems, keys::Enter, current, 5, false, true);
  EXPECT_EQ(Cells(), before);
  Run(kItems, keys::Enter, current, 5, false, false);
  EXPECT_NE(Cells(), before);
  EXPECT_NE(Chars(10, 30, 8).find("Második"_852), std::string::npos);
}

TEST_F(ChoiceMenuTest, HorizontalBarAndClicks) {
  std::int16_t current = 1;
  // Items at columns 10, 10 + 6 - 1 = 15, 15 + 9 - 1 = 23 of row 3.
  TypeSpaced({Click(24, 3), keys::Enter});
  // Column 24 lies in the third item, which starts at 23, so Enter returns its first hot key.
  EXPECT_EQ(RunChoiceMenu(3, 10, 3, true, "", 1, 7, kItems, MakeKeySet("\x1b"), current, true), 'c');
  EXPECT_EQ(current, 3);
}

}  // namespace
