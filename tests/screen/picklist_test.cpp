#include <gtest/gtest.h>

#include <cstring>

#include "core/codepage.h"
#include "platform/cp852.h"
#include "screen/picklist.h"
#include "screen/stringlist.h"
#include "window_fixture.h"

namespace {

TStringList Lines(std::initializer_list<const char*> lines) {
  TStringList list;
  for (const char* l : lines) list.Add(l);
  return list;
}

class PickListTest : public WindowTest {};

TEST_F(PickListTest, StringListStartsOnLineZeroForAnInitialOutOfRange) {
  const TStringList list = Lines({"egy", "kettő", "három"});
  io.Type(keys::Enter);
  EXPECT_EQ(PickFromStringList("T", 10, 5, 0, list, 7), 0);
  io.Type(keys::Esc);
  EXPECT_EQ(PickFromStringList("T", 10, 5, 0, list, 1), -1);
  io.Type(keys::Down + keys::Enter);
  EXPECT_EQ(PickFromStringList("T", 10, 5, 0, list, 1), 2);
  io.Type(keys::End + keys::Up + keys::Enter);
  EXPECT_EQ(PickFromStringList("T", 10, 5, 0, list, 0), 1);
}

TEST_F(PickListTest, EmptyListSaysSo) {
  TStringList list;
  std::string shown;
  onSnap = [&] { shown = ShownRow(12); };
  io.Type(keys::Snap + keys::Enter);
  EXPECT_EQ(PickFromStringList("T", 10, 5, 0, list, 0), -1);
  EXPECT_NE(shown.find("Nincs választék!"_852), std::string::npos) << shown;
}

TEST_F(PickListTest, WideLinesScrollSideways) {
  std::string wide;
  for (int i = 0; i < 120; ++i) wide += static_cast<char>('A' + i % 26);
  TStringList list;
  list.Add(wide);
  list.Add("short");
  std::vector<std::string> seen;
  onSnap = [&] { seen.push_back(Chars(11, 50, 6)); };
  std::string typed;
  for (int i = 0; i < 100; ++i) typed += keys::Right;
  typed += keys::Snap + keys::Left + keys::Snap + keys::Home + keys::CtrlRight + keys::Snap + keys::Enter;
  io.Type(typed);
  EXPECT_EQ(PickFromStringList("T", 10, 5, 40, list, 0), 0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], wide.substr(79, 40));  // First = 80 at most
  EXPECT_EQ(seen[1], wide.substr(78, 40));
  EXPECT_EQ(seen[2], wide.substr(20, 40));  // Ctrl+Right: W div 2
}

TEST_F(PickListTest, LongListIsCutAtRow24WithAScrollBar) {
  TStringList list;
  for (int i = 0; i < 30; ++i) list.Add("sor " + std::to_string(i));
  int y2 = 0;
  bool bar = false;
  onSnap = [&] {
    y2 = TopWindow->Y2;
    bar = TopWindow->VScrollOn;
  };
  io.Type(keys::Snap + keys::PgDn + keys::Enter);
  // 13 rows from row 11; PgDn shows the next page with the selection on its first row.
  EXPECT_EQ(PickFromStringList("T", 10, 10, 0, list, 0), 13);
  EXPECT_EQ(y2, 24);
  EXPECT_TRUE(bar);
  // Second PgDn: the last page (lines 17..29), its first row; PgUp: the page
  // before it (4..16), the selection on its last row.
  io.Type(keys::PgDn + keys::PgDn + keys::PgUp + keys::Enter);
  EXPECT_EQ(PickFromStringList("T", 10, 10, 0, list, 0), 16);
}

TEST_F(PickListTest, RecordListFormatsItsLines) {
  TRECLIST list(4);
  for (std::int32_t v : {10, 20, 30}) list.Add(&v);
  auto format = [](std::string& line, const void* rec) {
    std::int32_t v;
    std::memcpy(&v, rec, 4);
    line = "value " + std::to_string(v);
  };
  std::string row;
  onSnap = [&] { row = Chars(11, 18, 7); };
  io.Type(keys::Snap + keys::Down + keys::Enter);
  EXPECT_EQ(PickFromRecordList("R", 10, 5, 0, list, 4, format, 1), 2);
  EXPECT_EQ(row, "value 20");
  TRECLIST empty(4);
  io.Type(keys::Enter);
  EXPECT_EQ(PickFromRecordList("R", 10, 5, 0, empty, 4, format, 0), -1);
}

TEST_F(PickListTest, ColumnListFiltersAndAnswersTheIndexInTheOriginalList) {
  const TStringList list = Lines({"800=SZJA", "100=Alapbér", "210=Abc prémium", "300=Túlóra", "400=XaYb"});
  struct Case {
    std::string keys;
    int result;
  } cases[] = {
      {keys::Tab + "ab" + keys::Enter, 2},                   // "210=Abc..." holds AB
      {keys::Tab + "ab" + keys::Down + keys::Enter, 2},      // only one line holds AB
      {"x" + keys::Enter, 4},                                // a letter starts the filter
      {keys::Tab + "zz" + keys::Enter, -1},                  // nothing left
      {keys::Tab + "zz" + keys::Tab + keys::Down + keys::Enter, 1},  // Tab clears a filter that leaves nothing
      {keys::Tab + "a" + keys::Backspace + keys::Tab + keys::End + keys::Enter, 4},
      {keys::Down + keys::Down + keys::Enter, 2},
      {keys::Esc, -1},
  };
  for (const auto& c : cases) {
    io.Type(Utf8ToCp852(c.keys));
    EXPECT_EQ(PickFromColumnList("JOGCÍMEK"_852, 10, 5, 20, list, 0), c.result) << c.keys;
  }
  std::string sep;
  onSnap = [&] { sep = Chars(11, 30, 11); };
  io.Type(keys::Snap + keys::Esc);
  PickFromColumnList("JOGCÍMEK"_852, 10, 5, 20, list, 0);
  EXPECT_EQ(sep, "\xC4\xC4\xC4\xC4\xC4\xC4\xC4[tab]\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4");
}

// A paste goes into the filter as its characters typed one after another:
// in the list a letter starts the filter; control characters in it are no
// keys (a Tab would leave the filter, an Enter pick).
TEST_F(PickListTest, APasteFiltersTheColumnListAsTypingItWould) {
  const TStringList list = Lines({"800=SZJA", "100=Alapbér", "210=Abc prémium", "300=Túlóra", "400=XaYb"});
  struct Case {
    std::string keys;
    int result;
  } cases[] = {
      {keys::Pasted("ab") + keys::Enter, 2},                // a letter starts the filter
      {keys::Tab + keys::Pasted("a\tY") + keys::Enter, 4},  // "AY": the Tab is left out
      {keys::Tab + keys::Pasted("\rzz") + keys::Enter, -1},
      {keys::Pasted("-xa") + keys::Enter, 4},               // '-' starts nothing in the list
      {keys::Tab + "a" + keys::Pasted("Y") + keys::Enter, 4},
  };
  for (const auto& c : cases) {
    io.Type(c.keys);
    EXPECT_EQ(PickFromColumnList("JOGCÍMEK"_852, 10, 5, 20, list, 0), c.result) << c.keys;
  }
}

TEST(StringListTest, NameValueLines) {
  TStringListPtr list;
  CreateStringList(list, false);
  AddNameValue(*list, "b", "2");
  AddNameValue(*list, "a", "1=x");
  EXPECT_EQ(list->Get(1), "a=1=x");
  EXPECT_EQ(GetNamePart("a=1=x"), "a");
  EXPECT_EQ(GetValuePart("a=1=x"), "1");
  EXPECT_EQ(IndexOfName(*list, "a"), 1);
  EXPECT_EQ(IndexOfName(*list, "c"), -1);
  ReleaseStringList(list);

  NewSortedStringList(list);
  for (const char* l : {"800=SZJA+", "100=Alap", "300=Túl", "100=Alap"}) list->Add(l);
  EXPECT_EQ(list->Count(), 3);  // a line already there is not added again
  EXPECT_EQ(list->Get(0), "100=Alap");
  EXPECT_EQ(IndexOfName(*list, "800"), 2);
  EXPECT_EQ(IndexOfName(*list, "80"), -1);
  EXPECT_EQ(list->IndexOf("300=túl"), 1);
}

}  // namespace
