// The text-file viewer: a print file shown in a full-screen window, scrolled,
// searched, a block of lines marked, printed, added to the post archive or
// mailed.
//
// The file is never loaded whole: one pass records the offset of every line
// (a line ends at LF, a CR before it belongs to the line end, so CR LF and
// LF-only files both work and a line may be of any length), and lines are
// read at their offsets as the window needs them, shown cut to 255
// characters.
//
// TViewerModel holds the viewer's state and its rules; ViewTextFile draws it
// and feeds it keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

class TViewerModel {
 public:
  // Indexes a file (852 name). The I/O result: 0 on success.
  int Open(std::string_view name852, int rows);
  // Opens the file again at the same name (after another program had it).
  int Reopen();
  void Close();

  // Line `index` (0-based), at most 255 characters, cut before its line
  // end; "" outside the file or when it cannot be read.
  std::string GetViewerLine(std::int32_t index) const;

  // Cursor steps: each answers whether the cursor moved.
  bool SetLine(std::int32_t index);
  bool LineBack();
  bool LineForward();
  bool FirstLine();
  bool LastLine();

  // The keys' rules (see ViewTextFile).
  void Up();
  void Down();
  void PageUp();
  void PageDown();
  void Home();
  // The cursor on the last line, the window filled from above.
  void End();
  void Left();
  void Right();
  void TabRight();
  void TabLeft();
  // Enter: starts, moves or removes the block.
  void MarkBlock();
  // A double click on a line: the block's start and end alternately,
  // exchanged when the end would come before the start.
  void ClickBlock(std::int32_t line1);
  // The cursor to window row `row` (1-based) when a line is there.
  void CursorToRow(int row);
  // Searches SearchText from the line after the cursor (letters compared
  // upper-cased). True on a hit: the cursor on that line in the middle row,
  // ColumnOffset so that the hit's end shows in `width` columns. False: no
  // hit (SearchText emptied, ColumnOffset 1).
  bool SearchNext(int width);
  // Whether a whole block is marked (start and end set, end not before start).
  bool HasBlock() const { return BlockStart > 0 && BlockEnd > 0 && BlockEnd >= BlockStart; }
  // Writes the block's lines, CR LF each, to a file (852 name). The I/O
  // result.
  int WriteBlock(std::string_view name852) const;

  std::int32_t CurrentLine = 0;  // 0-based, the cursor's line
  std::int32_t LineCount = 0;
  std::int32_t TopLine = 1;      // 1-based, the first row's line
  std::int16_t ViewCursorRow = 1;
  std::int16_t ColumnOffset = 1; // 1 .. 255
  std::int32_t BlockStart = 0, BlockEnd = 0;  // 1-based, 0 = not set
  std::string SearchText;
  int Rows = 1;
  bool RulerOn = false;
  bool NextClickEnds = false;    // the next double click sets the block's end

 private:
  std::string name_;
  platform::UniqueFd fd_;
  std::vector<std::int64_t> offsets_;  // the start of each line, then the file's size
};

// The column ruler: "├", "┼" with the numbers of every tenth column ending
// in their column, "┤"; 255 characters (852).
std::string ViewerRuler();
// Text padded with c to width (cut when longer).
std::string PadWith(std::string_view text, char c, int width);
// The lower frame's position text: the line number right-aligned in 5 with
// its blanks as '═', ':', the column padded with '═' to 3 (852).
std::string ViewerPositionText(std::int32_t line1, std::int16_t column);

// The viewer on a print file (852 name).
void ViewTextFile(std::string_view fileName);
