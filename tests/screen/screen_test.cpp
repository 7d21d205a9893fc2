/*
 * Checks the colour attribute arithmetic, the styles, the code page translation and the routines
 * that draw into a buffer of 80 x 25 cells. A cell test draws through the screen routines and
 * reads the result back from the buffer with BufChar and BufAttr, or from the fake terminal
 * through io and ShownRow. BufChar, BufAttr and WriteAt take the column before the row, while
 * PutScreenText and the run routines take the row first. Those positions count from 1, but
 * io.ScreenCell and io.ScreenRow count from 0. The colour tests have no fixture, so those that
 * change BaseAttr or ScreenCodePage set them back themselves.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/cp852.h"
#include "screen/colours.h"
#include "screen/screen.h"
#include "screen_fixture.h"

namespace {

// --- attributes and styles ---------------------------------------------------------

TEST(ColoursTest, AttributeArithmetic) {
  // The high hex digit holds the background and the blink bit 0x80, the low digit the foreground
  // with its bright bit 0x08.
  EXPECT_EQ(InverseAttr(0x1E), 0x61);  // fg 6 (bright dropped) to the background, bg 1 to the foreground
  EXPECT_EQ(InverseAttr(0x8F), 0x70);  // blink and the bright bit are dropped
  EXPECT_EQ(DimAttr(0xFF), 0x77);
  EXPECT_EQ(BrightAttr(0x07), 0x0F);
  EXPECT_EQ(BlinkAttr(0x07), 0x87);
  EXPECT_EQ(InverseBrightAttr(0x07), 0x7F);
  EXPECT_EQ(MakeAttr(1, 14), 0x1E);
  EXPECT_EQ(MakeAttr(9, 15), 0x1F);  // the blink bit is cut
  EXPECT_EQ(MakeAttrBlink(9, 15), 0x9F);
}

TEST(ColoursTest, StylesWithBaseAttributeSeven) {
  BaseAttr = 7;
  // The values are decimal: 112 is 0x70, the base 7 with its halves swapped, 15 is 0x0F, the base
  // with the bright bit, and 120 is 0x78, foreground 8 on the swapped background.
  const int expected[15] = {0, 15, 112, 7, 15, 120, 112, 112, 127, 7, 112, 112, 7, 15, 128};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(StyleAttr(i), expected[i]) << "style " << i;
  EXPECT_EQ(StyleAttr(TColourStyle{9, 0}), 7);  // unknown kind: the base attribute
}

TEST(ColoursTest, StylesFollowTheBaseAttribute) {
  BaseAttr = 0x1E;  // yellow on blue
  // Style 1 sets the bright bit, which 14 already has, so 0x1E stays. Style 3 clears it (14
  // becomes 6), style 2 swaps the halves without it, and style 5 puts foreground 8 on background
  // 6.
  EXPECT_EQ(StyleAttr(1), 0x1E);
  EXPECT_EQ(StyleAttr(3), 0x16);
  EXPECT_EQ(StyleAttr(2), 0x61);
  EXPECT_EQ(StyleAttr(5), 0x68);
  BaseAttr = 7;
}

TEST(ColoursTest, DisplayCodePage) {
  const std::string text(
      "őűÁÍÓŐÚŰé"_852);
  ScreenCodePage = '2';
  EXPECT_EQ(ToDisplayCodePage(text), text);
  ScreenCodePage = '1';
  // ő and Ő both become 0x93, and ű and Ű both become 0x96, so translated text cannot be turned
  // back. Translation belongs at output only.
  EXPECT_EQ(ToDisplayCodePage(text), "\x93\x96\x8F\xA1\xA2\x93\xA3\x96\x82");
  ScreenCodePage = '2';
}

// --- the cell buffer ---------------------------------------------------------------------

class CellBufferTest : public ScreenTest {};

TEST_F(CellBufferTest, PutScreenTextShowsOnTheTerminalAndStopsAtTheRowEnd) {
  // Six characters start at column 77 and only four fit, in columns 77 to 80. The rest is dropped,
  // not carried to row 4.
  PutScreenText("Tovább"_852, 3, 77, 0x1F);
  EXPECT_EQ(ShownRow(3).substr(76), std::string("Tov\xA0"));
  EXPECT_EQ(ShownRow(4).substr(0, 2), "  ");
  EXPECT_EQ(io.ScreenCell(76, 2), MakeCell('T', 0x1F));
}

TEST_F(CellBufferTest, RunsAreCutAtTheLastCell) {
  // Unlike PutScreenText, a run ignores row ends and stops only after cell (80, 25). Here 80 of
  // the 100 cells are left.
  FillScreenRun(100, 'x', 25, 1, 0x70);
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(BufChar(c, 25), 'x');
  EXPECT_NE(BufChar(1, 1), 'x');  // nothing wrapped round
  FillScreenRun(10, 'y', 26, 1, 7);  // past the last cell: nothing
  // Five cells from column 78 cover 78 to 80 of row 24 and then 1 and 2 of row 25, so column 3
  // keeps its 'x'.
  FillScreenRun(5, 'z', 24, 78, 7);  // on into the next row
  EXPECT_EQ(BufChar(80, 24), 'z');
  EXPECT_EQ(BufChar(2, 25), 'z');
  EXPECT_EQ(BufChar(3, 25), 'x');
}

TEST_F(CellBufferTest, DrawingWhileTheLayerIsStoppedWritesNothing) {
  // Before the start-up or after the shut-down the buffer holds no cells:
  // every primitive and window routine must leave it alone.
  DoneScreenLayer();
  // Asks the vector to give up its spare capacity, so that a stray write would not land unnoticed
  // in memory it still owns.
  ScreenBuffer().shrink_to_fit();
  PutScreenText("abc", 1, 1, 7);
  PutScreenChars("abc", 1, 1);
  PutScreenTextDown("abc", 1, 1, 7);
  PutScreenAttrRun("abc", 1, 1);
  FillScreenRun(5, 'x', 1, 1, 7);
  FillScreenColumnRun(5, 'x', 1, 1, 7);
  FillScreenAttr(5, 1, 1, 7);
  FillScreenRect(1, 1, 80, 25, 'x', 7);
  WriteAt(1, 1, "abc", 7);
  WriteLine("abc");
  ScrollWindowUp();
  InsertWindowLine();
  DeleteWindowLine();
  WriteCentred("abc", 1, 7);
  TSavedRowPtr saved;
  ShowRowMessage(3, "abc", 7, saved);
  RestoreRowMessage(saved, true);
  EXPECT_TRUE(ScreenBuffer().empty());
  InitScreenLayer();
}

TEST_F(CellBufferTest, CharsAndAttrRunsKeepTheOtherHalf) {
  FillScreenRect(1, 1, 10, 2, '.', 0x12);
  PutScreenChars("ab", 1, 9);
  // Each byte of the string is an attribute, not a character: 0x34 goes to column 10, 0x35 to 11
  // and 0x36 to 12. The 'b' already in column 10 must survive.
  PutScreenAttrRun("\x34\x35\x36", 1, 10);
  EXPECT_EQ(BufChar(9, 1), 'a');
  EXPECT_EQ(BufAttr(9, 1), 0x12);
  EXPECT_EQ(BufAttr(10, 1), 0x34);
  EXPECT_EQ(BufChar(10, 1), 'b');
  EXPECT_EQ(BufAttr(11, 1), 0x35);  // attributes go on past the rectangle
  FillScreenAttr(3, 2, 1, 0x40);
  EXPECT_EQ(BufChar(1, 2), '.');
  EXPECT_EQ(BufAttr(3, 2), 0x40);
}

TEST_F(CellBufferTest, DownwardsAndColumnRuns) {
  // Downward text ends at row 25, so 'c' is dropped, whereas the column run further down carries
  // on into the next column.
  PutScreenTextDown("abc", 24, 5, 7);
  EXPECT_EQ(BufChar(5, 24), 'a');
  EXPECT_EQ(BufChar(5, 25), 'b');
  EXPECT_NE(BufChar(5, 1), 'c');
  FillScreenColumnRun(3, '#', 24, 80, 7);  // the last column: only two cells fit
  EXPECT_EQ(BufChar(80, 24), '#');
  EXPECT_EQ(BufChar(80, 25), '#');
  EXPECT_NE(BufChar(1, 1), '#');
  FillScreenColumnRun(3, '*', 25, 1, 7);  // goes on at row 1 of the next column
  EXPECT_EQ(BufChar(1, 25), '*');
  EXPECT_EQ(BufChar(2, 1), '*');
  EXPECT_EQ(BufChar(2, 2), '*');
}

// The lock is a count: two locks need two unlocks before the terminal sees the text, and even an
// explicit Flush sends none of it meanwhile.
TEST_F(CellBufferTest, UpdateLockHoldsTheTerminalBack) {
  LockScreenUpdate();
  LockScreenUpdate();
  PutScreenText("held", 1, 1, 7);
  term.Flush();
  EXPECT_NE(io.ScreenRow(0).substr(0, 4), "held");
  UnlockScreenUpdate();
  EXPECT_NE(io.ScreenRow(0).substr(0, 4), "held");
  UnlockScreenUpdate();
  EXPECT_EQ(io.ScreenRow(0).substr(0, 4), "held");
  UnlockScreenUpdate();  // never below zero
  EXPECT_EQ(ScreenUpdateLockCount(), 0);
}

TEST_F(CellBufferTest, SavedRectangleComesBack) {
  FillScreenRect(5, 5, 14, 8, 'o', 0x17);
  std::vector<TCell> saved;
  ASSERT_TRUE(SaveScreenRect(5, 5, 14, 8, true, saved));
  // Columns 5 to 14 and rows 5 to 8 make 10 x 4 cells. Restoring empties the vector, so one save
  // serves one restore.
  EXPECT_EQ(saved.size(), 40u);
  FillScreenRect(1, 1, 80, 25, ' ', 7);
  RestoreScreenRect(5, 5, 14, 8, true, saved);
  EXPECT_TRUE(saved.empty());
  EXPECT_EQ(BufChar(5, 5), 'o');
  EXPECT_EQ(BufAttr(14, 8), 0x17);
  EXPECT_EQ(BufChar(15, 8), ' ');
  std::vector<TCell> none;
  EXPECT_TRUE(SaveScreenRect(1, 5, 10, 4, true, none));  // y2 < y1: nothing, still true
}

// Corners far off the screen (as a damaged form definition gives them) are
// clipped like any others: nothing overflows, nothing outside the buffer is
// touched, and the work stays within the screen's cells.
TEST_F(CellBufferTest, RectanglesWithCornersFarOffTheScreen) {
  // The first three rectangles are huge. The last three are small, 2 x 2, 6 x 3 and 80 x 2 cells,
  // but lie wholly off the screen, and saving them still succeeds with a full-sized vector.
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {
      {-32768, -32768, 32767, 32767}, {10, 5, 32767, 32767}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX}, {INT_MIN, 1, INT_MIN + 5, 3}, {1, INT_MIN, 80, INT_MIN + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + " " + std::to_string(c.y1) + " " + std::to_string(c.x2) + " " +
                 std::to_string(c.y2));
    FillScreenRect(1, 1, 80, 25, '.', 7);
    // One marker cell shows whether a refused save leaves the caller's vector alone.
    std::vector<TCell> saved{MakeCell('k', 1)};
    // The sizes need 64 bits: from INT_MIN to INT_MAX is 2^32 columns, which overflows an int.
    const std::int64_t w = std::int64_t{c.x2} - c.x1 + 1, h = std::int64_t{c.y2} - c.y1 + 1;
    // Width and height are tested before the product because 2^32 x 2^32 would overflow even 64
    // bits; the short circuit keeps it from being computed.
    if (w > kMaxSavedRectCells || h > kMaxSavedRectCells || w * h > kMaxSavedRectCells) {
      EXPECT_FALSE(SaveScreenRect(c.x1, c.y1, c.x2, c.y2, true, saved));  // no heap block is that large
      EXPECT_EQ(saved.size(), 1u);                                         // left as it was
    } else {
      EXPECT_TRUE(SaveScreenRect(c.x1, c.y1, c.x2, c.y2, true, saved));
      EXPECT_EQ(saved.size(), static_cast<std::size_t>(w * h));
    }
    FillScreenRect(c.x1, c.y1, c.x2, c.y2, 'x', 0x1F);
    ColourScreenRect(c.x1, c.y1, c.x2, c.y2, 0x2F);
    // After a refused save this passes a single cell for a huge rectangle, so the restore must
    // cope with a vector that is too short.
    RestoreScreenRect(c.x1, c.y1, c.x2, c.y2, true, saved);
    EXPECT_EQ(ScreenBuffer().size(), 2000u);
  }
  // From (10, 5) on to the end of the screen, by the last-cell rule.
  FillScreenRect(1, 1, 80, 25, '.', 7);
  // Rows of the rectangle are not cut at column 80. The part of row 5 beyond it runs on into row
  // 6, which is why (1, 6) is filled although it lies left of x1.
  FillScreenRect(10, 5, 32767, 32767, 'x', 0x1F);
  EXPECT_EQ(BufChar(9, 5), '.');
  EXPECT_EQ(BufChar(10, 5), 'x');
  EXPECT_EQ(BufChar(1, 6), 'x');
  EXPECT_EQ(BufChar(80, 25), 'x');
  // A rectangle partly off the screen saves what is on it.
  std::vector<TCell> part;
  ASSERT_TRUE(SaveScreenRect(75, 24, 84, 26, true, part));
  // The vector has room for the whole 10 x 3 rectangle, including the part beyond row 25.
  EXPECT_EQ(part.size(), 30u);
  EXPECT_EQ(CellChar(part[0]), 'x');
  // A window set beyond a byte does not wrap round onto the screen.
  SetWindow(11, 6, 30, 15);
  // Cut to a byte, 257 would become 1 and the window would land in the top left corner. The call
  // is ignored instead and the window set before it stays.
  SetWindow(257, 257, 300, 300);
  EXPECT_EQ(WindowLeft0(), 10);
  EXPECT_EQ(WindowTop0(), 5);
}

TEST_F(CellBufferTest, WindowAreaSaveAndRestore) {
  SetWindow(20, 10, 29, 12);
  FillWindow('w', 0x2F);
  // WindowSaveSize counts bytes, two for each cell: 10 x 3 cells give 60, so half of it is the
  // number of cells.
  std::vector<TCell> area(WindowSaveSize() / 2);
  SaveWindowArea(area);
  FillWindow(' ', 7);
  RestoreWindowArea(area);
  EXPECT_EQ(BufChar(20, 10), 'w');
  EXPECT_EQ(BufChar(29, 12), 'w');
  EXPECT_NE(BufChar(30, 12), 'w');
  EXPECT_EQ(WindowSaveSize(), 60);
}

TEST_F(CellBufferTest, CoordinateConversions) {
  SetWindow(11, 6, 30, 15);
  EXPECT_EQ(WindowToScreenColumn(1), 11);
  EXPECT_EQ(WindowToScreenRow(1), 6);
  // A column left of the window is raised to 1, but there is no upper limit: row 20 gives 20 - 6 +
  // 1 = 15 in a window of only 10 rows.
  EXPECT_EQ(ScreenToWindowColumn(5), 1);
  EXPECT_EQ(ScreenToWindowColumn(15), 5);
  EXPECT_EQ(ScreenToWindowRow(20), 15);
  TWindowRect r;
  GetWindowRect(r);
  EXPECT_EQ(r.X1, 11);
  EXPECT_EQ(r.Y2, 15);
  EXPECT_EQ(WindowWidth(), 20);
  EXPECT_EQ(WindowHeight(), 10);
}

// --- window text output ------------------------------------------------------------------

TEST_F(CellBufferTest, WrappedTextLosesNothing) {
  ClearWindow();
  // From column 70 the 100 characters split into 11 on row 1, 80 on row 2 and 9 on row 3, which
  // leaves the cursor at column 10.
  MoveCursor(70, 1);
  std::string text;
  for (int i = 0; i < 100; ++i) text.push_back(static_cast<char>('A' + i % 26));
  WriteWrapped(text);
  std::string got;
  for (int c = 70; c <= 80; ++c) got.push_back(static_cast<char>(BufChar(c, 1)));
  for (int c = 1; c <= 80; ++c) got.push_back(static_cast<char>(BufChar(c, 2)));
  for (int c = 1; c <= 9; ++c) got.push_back(static_cast<char>(BufChar(c, 3)));
  EXPECT_EQ(got, text);
  EXPECT_EQ(CursorColumn(), 10);
  EXPECT_EQ(CursorRow(), 3);
}

TEST_F(CellBufferTest, TextEndingAtTheRightEdgeMovesToTheNextRow) {
  SetWindow(1, 1, 10, 5);
  MoveCursor(6, 2);
  // The text fills columns 6 to 10 exactly. The cursor wraps at once, not when the next character
  // arrives.
  WriteWrapped("12345");
  EXPECT_EQ(BufChar(10, 2), '5');
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 3);
}

TEST_F(CellBufferTest, WritingPastTheBottomScrollsTheWindow) {
  SetWindow(1, 1, 10, 3);
  ClearWindow();
  WriteLine("one");
  WriteLine("two");
  // WriteLine moves down after its text, so this third line already scrolls "one" out of the
  // window and leaves row 3 free for "four".
  WriteLine("three");
  WriteWrapped("four");
  EXPECT_EQ(BufChar(1, 1), 't');
  EXPECT_EQ(BufChar(3, 1), 'o');  // "two"
  EXPECT_EQ(BufChar(1, 2), 't');
  EXPECT_EQ(BufChar(3, 2), 'r');  // "three"
  EXPECT_EQ(BufChar(1, 3), 'f');
  EXPECT_EQ(BufChar(1, 4), ' ');  // nothing below the window
}

TEST_F(CellBufferTest, ScrollWindowUpNeedsTwoRowsAboveRowTwentyFive) {
  SetWindow(1, 25, 80, 25);
  PutScreenText("last", 25, 1, 7);
  // A window of one row has nowhere to move its line, so the call does nothing and "last" stays.
  ScrollWindowUp();
  EXPECT_EQ(BufChar(1, 25), 'l');
  SetWindow(1, 20, 80, 25);
  ScrollWindowUp();
  EXPECT_EQ(BufChar(1, 24), 'l');
  EXPECT_EQ(BufChar(1, 25), ' ');
  EXPECT_EQ(BufAttr(1, 25), 7);
}

TEST_F(CellBufferTest, InsertAndDeleteWindowLine) {
  SetWindow(1, 1, 10, 4);
  for (int r = 1; r <= 4; ++r) PutScreenText(std::string(1, static_cast<char>('0' + r)), r, 1, 7);
  MoveCursor(5, 2);
  InsertWindowLine();
  EXPECT_EQ(BufChar(1, 2), ' ');
  EXPECT_EQ(BufChar(1, 3), '2');
  EXPECT_EQ(BufChar(1, 4), '3');
  EXPECT_EQ(BufChar(1, 5), ' ');  // the bottom row was lost, nothing below the window
  EXPECT_EQ(CursorColumn(), 1);
  // The cursor is still on row 2, so this removes the row just inserted. The '4' pushed out at the
  // bottom does not come back; row 4 turns blank.
  DeleteWindowLine();
  EXPECT_EQ(BufChar(1, 2), '2');
  EXPECT_EQ(BufChar(1, 3), '3');
  EXPECT_EQ(BufChar(1, 4), ' ');
}

TEST_F(CellBufferTest, CentredAndRightAlignedText) {
  SetWindow(11, 1, 20, 5);
  // The result is the screen column where the text starts: (10 - 4) / 2 = 3 cells into a window
  // that begins at 11 gives 14. Right aligned, two characters end at column 20 and start at 19.
  EXPECT_EQ(WriteCentred("abcd", 2, 7), 14);
  EXPECT_EQ(BufChar(14, 2), 'a');
  EXPECT_EQ(WriteRightAligned("xy", 3, 7), 19);
  EXPECT_EQ(BufChar(20, 3), 'y');
  EXPECT_EQ(WriteCentred("0123456789ABC", 4, 7), 11);  // cut to the width
  EXPECT_EQ(BufChar(20, 4), '9');
  EXPECT_NE(BufChar(21, 4), 'A');
}

TEST_F(CellBufferTest, ShownRoutinesTranslateRawOnesDoNot) {
  ScreenCodePage = '1';
  // WriteAt translates for the display code page and stores 0x93, while PutScreenText stores the
  // CP852 byte 0x8B as it is.
  WriteAt(1, 1, "ő"_852, 7);
  PutScreenText("ő"_852, 2, 1, 7);
  EXPECT_EQ(BufChar(1, 1), 0x93);
  EXPECT_EQ(BufChar(1, 2), 0x8B);
  ScreenCodePage = '2';
  WriteAt(1, 3, "ő"_852, 7);
  EXPECT_EQ(BufChar(1, 3), 0x8B);
}

TEST_F(CellBufferTest, WriteCentredLineKeepsTheOutputState) {
  SetWindow(5, 5, 30, 10);
  MoveCursor(2, 3);
  // The target, row 12, lies outside the window of rows 5 to 10. Window and cursor must be the
  // same afterwards.
  WriteCentredLine(1, 20, 12, "mid", 0x70);
  EXPECT_EQ(WindowLeft0(), 4);
  EXPECT_EQ(CursorColumn(), 2);
  EXPECT_EQ(CursorRow(), 3);
  std::string row;
  ReadRowChars(1, 20, 12, row);
  EXPECT_NE(row.find("mid"), std::string::npos);
}

// --- saved rows -----------------------------------------------------------------------------

TEST_F(CellBufferTest, RowMessageIsCentredAndComesBack) {
  PutScreenText("under", 10, 1, 0x17);
  TSavedRowPtr saved;
  ShowRowMessage(10, "hello", 0x4F, saved);
  ASSERT_TRUE(saved);
  // (80 - 5) / 2 + 1 = 38, so "hello" covers columns 38 to 42.
  EXPECT_EQ(saved->Column, 38);
  EXPECT_EQ(saved->Width, 5);
  EXPECT_EQ(BufChar(38, 10), 'h');
  EXPECT_EQ(BufAttr(42, 10), 0x4F);
  RestoreRowMessage(saved, true);
  EXPECT_FALSE(saved);
  EXPECT_EQ(BufChar(1, 10), 'u');
  EXPECT_EQ(BufAttr(1, 10), 0x17);
  EXPECT_EQ(BufChar(38, 10), ' ');
}

TEST_F(CellBufferTest, RowMessageRowIsClamped) {
  TSavedRowPtr saved;
  ShowRowMessage(0, "a", 7, saved);
  EXPECT_EQ(saved->Row, 1);
  ShowRowMessage(40, "b", 7, saved);
  EXPECT_EQ(saved->Row, 25);
}

TEST_F(CellBufferTest, RowMessageAsWideAsTheScreenStaysOnTheRow) {
  const std::string wide(90, 'W');
  TSavedRowPtr saved;
  ShowRowMessage(5, wide, 7, saved);
  EXPECT_EQ(saved->Column, 1);
  EXPECT_EQ(saved->Width, 80);
  EXPECT_EQ(BufChar(1, 5), 'W');
  EXPECT_EQ(BufChar(80, 5), 'W');
  EXPECT_NE(BufChar(1, 6), 'W');
  // With 79 characters the halved margin rounds down to 0; the column must still be at least 1.
  ShowRowMessage(5, std::string(79, 'x'), 7, saved);
  EXPECT_GE(saved->Column, 1);
}

TEST_F(CellBufferTest, BlankRowSavesFirst) {
  SetTextAttribute(0x1F);
  PutScreenText("row", 7, 1, 7);
  TSavedRowPtr saved;
  // The blank row takes the current text attribute 0x1F, not the 7 the row had. The old cells go
  // into saved first, so they can be restored.
  BlankScreenRow(7, saved, true);
  EXPECT_EQ(BufChar(1, 7), ' ');
  EXPECT_EQ(BufAttr(1, 7), 0x1F);
  RestoreRowMessage(saved, true);
  EXPECT_EQ(BufChar(1, 7), 'r');
}

TEST_F(CellBufferTest, ClearWindowClearsTheConsoleAndTheBuffer) {
  FillScreenRect(1, 1, 80, 25, 'q', 7);
  SetWindow(2, 2, 5, 3);
  SetTextAttribute(0x30);
  ClearWindow();
  EXPECT_EQ(BufChar(2, 2), ' ');
  EXPECT_EQ(BufAttr(5, 3), 0x30);
  EXPECT_EQ(BufChar(6, 3), 'q');
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(io.ScreenCell(1, 1), MakeCell(' ', 0x30));
}

}  // namespace

namespace {

TEST_F(CellBufferTest, MoveScreenCellsOverlapping) {
  PutScreenText("abcdef", 1, 1, 7);
  // The arguments are source offset, target offset and count, from 0. Copying forwards would
  // overwrite 'c' and 'd' before they were read and leave 'b' in column 6; the move back to offset
  // 0 needs the opposite direction.
  MoveScreenCells(0, 2, 4);  // "ab" + "abcd"
  EXPECT_EQ(BufChar(3, 1), 'a');
  EXPECT_EQ(BufChar(6, 1), 'd');
  MoveScreenCells(2, 0, 4);
  EXPECT_EQ(BufChar(1, 1), 'a');
  EXPECT_EQ(BufChar(4, 1), 'd');
  EXPECT_EQ(ScreenUpdateLockCount(), 0);
}

}  // namespace
