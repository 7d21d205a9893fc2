#include "browse/listbrowse.h"

#include <cstring>

#include "../screen/screen_fixture.h"
#include "browse/rowmsg.h"
#include "platform/cp852.h"
#include "screen/window.h"

namespace {

// A table of 8-byte texts "Item01".."ItemNN" browsed in the console window
// (11,6)-(40,10): five rows, no headings unless asked.
class ListBrowseTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SetWindow(11, 6, 40, 10);
    RecordTableGrowStep = 20;
  }
  void TearDown() override {
    ReleaseRecordTable(table_);
    ScreenTest::TearDown();
  }
  void Fill(int n) {
    InitRecordTable(table_, 20, 8);
    for (int i = 1; i <= n; ++i) {
      const char item[8] = {'I', 't', 'e', 'm', static_cast<char>('0' + i / 10 % 10), static_cast<char>('0' + i % 10)};
      PutTableRecord(table_, static_cast<std::int16_t>(i), item);
    }
  }
  // Runs the browser with the keys typed ahead.
  char Run(std::string keys, const TKeySet& exits, const TRowFilter& filter = nullptr, int headers = 0) {
    SetTypeAhead(keys);
    char key = 0;
    TRowFormatter fmt = [](int screenRow, int& col, void* buf, std::int32_t rec) -> std::string {
      if (rec == 0) return "Heading " + std::to_string(screenRow);
      std::string s(static_cast<const char*>(buf));
      return col > 1 ? s.substr(std::min<std::size_t>(s.size(), col - 1)) : s;
    };
    BrowseRecordTable(table_, headers, column_, row_, current_, buffer_, "", exits, key, GetFrameChars(1), filter,
                      fmt);
    return key;
  }
  std::string Text(int row) {  // window row as shown (30 columns)
    return ShownRow(5 + row).substr(10, 30);
  }

  TRecordTable table_;
  int column_ = 1, row_ = 1;
  std::int32_t current_ = 0;
  char buffer_[8] = {};
  const TKeySet exits_ = MakeKeySet({13, 27});
};

std::string Key(std::uint8_t code) { return std::string(1, static_cast<char>(code)); }

TEST_F(ListBrowseTest, EmptyOrFilteredOutListEndsAtOnce) {
  Fill(0);
  row_ = 3;
  current_ = 7;
  EXPECT_EQ(Run("", exits_, nullptr, 1), 0);
  EXPECT_EQ(row_, 0);
  EXPECT_EQ(column_, 1);
  EXPECT_EQ(current_, 0);
  EXPECT_EQ(Text(1).substr(0, 9), "Heading 1");
  ReleaseRecordTable(table_);
  Fill(4);
  EXPECT_EQ(Run("", exits_, [](void*, std::int32_t) { return false; }), 0);
  EXPECT_EQ(current_, 0);
  EXPECT_EQ(TypeAheadKeys, "");
}

TEST_F(ListBrowseTest, DisplayOnlyCallReturnsOneWithTheStartRecord) {
  Fill(3);
  current_ = 2;
  row_ = 2;
  EXPECT_EQ(Run("", TKeySet()), 1);
  EXPECT_STREQ(buffer_, "Item02");
  EXPECT_EQ(Text(1).substr(0, 6), "Item01");
  EXPECT_EQ(BufAttr(11, 7), DimAttr(7));  // no highlight
}

// Starting on the third record with row 10: the page starts with the first
// record, the start record on row 3.
TEST_F(ListBrowseTest, StartRecordPlacedAndPageShiftedToItsTop) {
  Fill(12);
  current_ = 3;
  row_ = 10;
  EXPECT_EQ(Run("\r", exits_), 13);
  EXPECT_EQ(row_, 3);
  EXPECT_EQ(current_, 3);
  EXPECT_STREQ(buffer_, "Item03");
  EXPECT_EQ(Text(1).substr(0, 6), "Item01");
  EXPECT_EQ(BufAttr(11, 8), InverseAttr(DimAttr(7)));  // the highlighted row
  // A start record that does not exist: the first entry on row 1.
  current_ = 99;
  row_ = 4;
  EXPECT_EQ(Run("\x1b", exits_), 27);
  EXPECT_EQ(current_, 1);
  EXPECT_EQ(row_, 1);
}

TEST_F(ListBrowseTest, MovementKeys) {
  Fill(12);
  struct Case {
    std::string keys;
    std::int32_t current;
    int row;
  } cases[] = {
      {Key(kc::Down) + Key(kc::Down), 3, 3},
      {Key(kc::End), 12, 5},
      {Key(kc::End) + Key(kc::Down) + Key(kc::PgDn), 12, 5},  // nothing past the end
      {Key(kc::Up), 1, 1},                                    // nothing before the start
      {Key(kc::PgDn), 6, 1},
      {Key(kc::PgDn) + Key(kc::PgDn) + Key(kc::PgDn), 11, 1},
      {Key(kc::PgDn) + Key(kc::PgUp), 5, 5},
      {Key(kc::End) + Key(kc::Home), 1, 1},
      {Key(kc::Down) + Key(kc::Down) + Key(kc::Down) + Key(kc::Down) + Key(kc::Down) + Key(kc::Down), 7, 5},
      {Key(kc::End) + Key(kc::Up) + Key(kc::Up) + Key(kc::Up) + Key(kc::Up) + Key(kc::Up), 7, 1},
  };
  for (const Case& c : cases) {
    current_ = 0;
    row_ = 1;
    EXPECT_EQ(Run(c.keys + "\r", exits_), 13);
    EXPECT_EQ(current_, c.current) << c.keys.size();
    EXPECT_EQ(row_, c.row) << c.keys.size();
    EXPECT_EQ(std::string(buffer_), "Item" + std::string(c.current < 10 ? "0" : "") + std::to_string(c.current));
  }
  current_ = 0;
  Run(Key(kc::End) + "\r", exits_);
  EXPECT_EQ(Text(1).substr(0, 6), "Item08");
  EXPECT_EQ(Text(5).substr(0, 6), "Item12");
}

TEST_F(ListBrowseTest, FilterColumnsAndMovementReport) {
  Fill(12);
  auto even = [](void* buf, std::int32_t) { return (static_cast<char*>(buf)[5] - '0') % 2 == 0; };
  current_ = 0;
  EXPECT_EQ(Run(Key(kc::Down) + "\r", exits_, even), 13);
  EXPECT_EQ(current_, 4);
  EXPECT_EQ(Text(1).substr(0, 6), "Item02");
  // Right scrolls the text by one; Ctrl+Left goes back to 1.
  EXPECT_EQ(Run(Key(kc::Right) + Key(kc::Right) + "\r", exits_), 13);
  EXPECT_EQ(column_, 3);
  EXPECT_EQ(Text(1).substr(0, 4), "em03");  // Item04 stays on row 2
  EXPECT_EQ(Run(Key(kc::CtrlLeft) + "\r", exits_), 13);
  EXPECT_EQ(column_, 1);
  // With 2 among the exit keys every move of the highlight returns 2.
  TKeySet withMoves = MakeKeySet({2, 13, 27});
  current_ = 1;
  row_ = 1;
  EXPECT_EQ(Run(Key(kc::Down), withMoves), 2);
  EXPECT_EQ(current_, 2);
  EXPECT_EQ(Run(Key(kc::Left) + "\x1b", withMoves), 27);  // no move: no report
  // Unknown keys beep and are otherwise ignored.
  EXPECT_EQ(Run("x\r", exits_), 13);
}

TEST_F(ListBrowseTest, MouseClickMovesTheHighlightAndDoubleClickIsEnter) {
  Fill(12);
  current_ = 0;
  io.Type("\x1b[<0;15;8M\x1b[<0;15;8m");  // a click on the third row
  SetTypeAhead("");
  char key = 0;
  TRowFormatter fmt = [](int, int&, void* buf, std::int32_t) { return std::string(static_cast<const char*>(buf)); };
  // The click is read, then the typed Enter ends the run.
  io.TypeAt(io.NowMs() + 500, "\r");
  BrowseRecordTable(table_, 0, column_, row_, current_, buffer_, "", exits_, key, GetFrameChars(1), nullptr, fmt);
  EXPECT_EQ(key, 13);
  EXPECT_EQ(current_, 3);
  EXPECT_EQ(row_, 3);
}

TEST(FindNthWord, WordsAndPositions) {
  int pos = 0;
  EXPECT_EQ(FindNthWord("  ab   cd", 2, pos), "cd");
  EXPECT_EQ(pos, 8);
  EXPECT_EQ(FindNthWord("ab", 3, pos), "");
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(FindNthWord("  ab cd", 0, pos), "ab cd");
  EXPECT_EQ(pos, 3);
}

using RowMessageTest = ScreenTest;

TEST_F(RowMessageTest, MessageBelowWindowIsCentredAndRestored) {
  SetWindow(11, 6, 40, 10);
  std::string before = ShownRow(12);
  TSavedRowPtr save;
  ShowMessageBelowWindow("Kész"_852, save, true);
  // L 11, R 40, W 6: X = 11 + (29 - 6) / 2 = 22, on row 10 + 2.
  std::string shown;
  ReadRowChars(22, 27, 12, shown);
  EXPECT_EQ(shown, std::string(" Kész "_852));
  EXPECT_EQ(BufAttr(21, 12), 7);
  EXPECT_EQ(BufChar(23, 12), 'K');
  EXPECT_EQ(BufAttr(23, 12), InverseAttr(7));
  RestoreSavedRow(save, true);
  EXPECT_EQ(save, nullptr);
  RestoreSavedRow(save, true);  // harmless
  EXPECT_EQ(ShownRow(12), before);
  // Below a window ending on row 24: row 25; a long text stays on the screen.
  SetWindow(1, 20, 80, 24);
  ShowMessageBelowWindow(std::string(90, 'x'), save, false);
  EXPECT_EQ(save->Row, 25);
  EXPECT_EQ(save->Column, 1);
  EXPECT_EQ(save->Width, 80);
  RestoreSavedRow(save, true);
}

TEST_F(RowMessageTest, AskAnswerKeyTakesOnlyTheAnswers) {
  SetWindow(11, 6, 40, 10);
  SetTypeAhead("xn");
  EXPECT_EQ(AskAnswerKey("Igen vagy nem?", "IN"), 2);
  EXPECT_EQ(io.Bells(), 1);
  SetTypeAhead("i");
  EXPECT_EQ(AskAnswerKey("Igen vagy nem?", "IN"), 1);
  SetTypeAhead("z");
  EXPECT_EQ(AskAnswerKey("Bármi", ""), 0);
  EXPECT_EQ(WindowLeft0(), 10);  // the window is put back
}

TEST_F(RowMessageTest, HotKeyBarItemsAndKeys) {
  std::unique_ptr<TMenuBar> bar;
  BuildHotKeyBar(bar, "", 25, 1, 80);
  EXPECT_EQ(bar, nullptr);
  BuildHotKeyBar(bar, "F10-tárolás Esc-kilépés Ins-új Rögzít"_852, 25, 1, 80);
  ASSERT_NE(bar, nullptr);
  std::vector<std::uint8_t> keys;
  for (TMenuItem* i = bar->Items; i; i = i->Next) keys.push_back(static_cast<std::uint8_t>(i->HotKey));
  EXPECT_EQ(keys, (std::vector<std::uint8_t>{196, 27, 255, 'R'}));
  EXPECT_EQ(bar->Items->Caption.substr(0, 5), "~F10~");
  bar->Done();
}

}  // namespace
