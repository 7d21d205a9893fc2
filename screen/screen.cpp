/*
 * Draws into one in-memory buffer of cells and sends the console the cells in which the two
 * differ. The primitives clip a run to the buffer, write it and ask for an update; UpdateScreen
 * ignores the request while the lock count is above zero, so work in several steps holds the lock
 * and shows its result at once. Text written by the console layer comes the other way, through the
 * watcher. The window functions turn window-relative positions into screen positions, using the
 * console's packed corner words, and then call the primitives. InitScreenLayer has to come first:
 * without it the buffer is empty and clipping leaves nothing to write.
 */
#include "screen/screen.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/console.h"
#include "screen/colours.h"
#include "screen/console_cells.h"
#include "screen/keys.h"
#include "screen/mouse.h"

namespace {

// What the system draws. What the console shows is kept once, by the
// console (its cell model): an update sends the cells that differ from it,
// and text the console text layer writes is copied in here as it is written
// (WatchConsoleCell), so the buffer never puts back cells the console has
// since been given.
std::vector<TCell> videoBuf;
// True between InitScreenLayer and DoneScreenLayer; UpdateScreen sends nothing outside that span.
bool active = false;
// A count, not a flag, so that locked functions can call each other: only the outermost unlock
// brings the console up to date.
int updateLock = 0;

int CellCount() { return static_cast<int>(videoBuf.size()); }

// Cell positions are computed in 64 bits, so that no coordinate a caller
// passes (a window corner read from a file, say) overflows.
using TIndex = std::int64_t;

// Index of the 1-based (row, col); negative when it lies before the first cell.
TIndex CellIndex(TIndex row, TIndex col) { return (row - 1) * ScreenCols + col - 1; }

TCell& Cell(TIndex i) { return videoBuf[static_cast<std::size_t>(i)]; }

// Number of cells of a run from index i kept by the "last cell of the screen"
// rule; none for a run that starts outside the buffer.
int ClipToScreen(TIndex i, TIndex n) {
  // A run starting before the first cell is dropped whole, not shortened. With 2000 cells, index
  // 1990 and n 20 give 10.
  if (i < 0 || i >= CellCount() || n <= 0) return 0;
  return static_cast<int>(std::min<TIndex>(n, CellCount() - i));
}

// Number of cells kept by the "end of the screen row" rule (none while the
// buffer holds no cells: the layer is stopped).
int ClipToRow(int row, int col, TIndex n) {
  if (row < 1 || row > ScreenRows || col < 1 || col > ScreenCols || n <= 0) return 0;
  // With 80 columns, column 75 and n 10 give 6 cells, columns 75 to 80. ClipToScreen then reduces
  // the result to 0 when the buffer is empty.
  return ClipToScreen(CellIndex(row, col), std::min<TIndex>(n, ScreenCols - col + 1));
}

// Whether the cell of index i is in the buffer.
bool InBuffer(TIndex i) { return i >= 0 && i < CellCount(); }

// a div b rounded down, for b > 0.
TIndex FloorDiv(TIndex a, TIndex b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); }

// Calls run(index, count) for the rows y1..y2 of a rectangle, each row a run
// of x2 - x1 + 1 cells from column x1, as FillScreenRun takes it. Only rows
// whose run starts inside the buffer are visited (the others write nothing),
// and when a row is at least as wide as the screen the runs of neighbouring
// rows meet, so they are handed over as one: a rectangle far larger than the
// screen costs no more than the screen.
template <typename Run>
void ForRectangleRuns(int x1, int y1, int x2, int y2, Run run) {
  // Widened before the subtraction, as x2 - x1 can exceed an int.
  const TIndex w = TIndex{x2} - x1 + 1;
  if (w <= 0 || ScreenCols <= 0 || CellCount() == 0) return;
  // Row y starts at (y - 1) * ScreenCols + x1 - 1: at or after the first cell
  // from the first row on, before the last cell up to the last row.
  const TIndex first = std::max<TIndex>(y1, 1 - FloorDiv(TIndex{x1} - 1, ScreenCols));
  // With 2000 cells, 80 columns, x1 = 1 and y2 = 30, this is floor(1999 / 80) + 1 = 25. The plain
  // division would round towards zero and pick a wrong row for corners left of the screen, hence
  // FloorDiv.
  const TIndex last = std::min<TIndex>(y2, FloorDiv(CellCount() - TIndex{x1}, ScreenCols) + 1);
  if (first > last) return;
  if (w >= ScreenCols) {
    // From the first row's start to the last row's end: columns 1 to 80 of rows 1 to 25 give 1920
    // - 0 + 80 = 2000 cells. The count may reach past the buffer, so run has to clip it.
    run(CellIndex(first, x1), CellIndex(last, x1) - CellIndex(first, x1) + w);
    return;
  }
  for (TIndex y = first; y <= last; ++y) run(CellIndex(y, x1), w);
}

std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

// Changes only the buffer and asks for no update, since the console already has this cell. The
// column is tested by itself because one past the row's end would give the index of a cell in the
// next row.
void WatchConsoleCell(int col0, int row0, std::uint16_t cell) {
  if (col0 < 0 || row0 < 0 || col0 >= ScreenCols || row0 >= ScreenRows) return;
  const int i = row0 * ScreenCols + col0;
  if (InBuffer(i)) Cell(i) = cell;
}

}  // namespace

// --- platform screen layer -------------------------------------------------

void InitScreenLayer() {
  // ScreenCols and ScreenRows fix the buffer's size here. UpdateScreen computes its indexes from
  // them, so both must keep their values while the layer is active.
  const auto n = static_cast<std::size_t>(ScreenCols * ScreenRows);
  // Cells beyond the console's own size keep this blank in attribute 7.
  videoBuf.assign(n, MakeCell(' ', 7));
  const int cc = ConsoleCellColumns(), cr = ConsoleCellRows();
  for (int r = 0; r < ScreenRows && r < cr; ++r)
    for (int c = 0; c < ScreenCols && c < cc; ++c)
      videoBuf[static_cast<std::size_t>(r * ScreenCols + c)] = ConsoleCellAt(c, r);
  updateLock = 0;
  active = true;
  // Registered last, when the buffer already has its full size and the console's present contents.
  SetConsoleCellWatcher(WatchConsoleCell);
}

void DoneScreenLayer() {
  // Unhooked before the buffer is emptied, so that later console text is no longer copied into it.
  SetConsoleCellWatcher(nullptr);
  active = false;
  videoBuf.clear();
  updateLock = 0;
}

bool ScreenLayerActive() { return active; }

// Gives direct access to the cells. A change made through the reference reaches the console at the
// next update, and starting or stopping the layer invalidates pointers to its elements.
std::vector<TCell>& ScreenBuffer() { return videoBuf; }

// Compares the buffer with the console cell by cell over the area both have. No list of changed
// cells is kept, so it makes no difference which function altered the buffer or how often.
void UpdateScreen(bool force) {
  if (!active || updateLock > 0) return;
  const int cc = ConsoleCellColumns(), cr = ConsoleCellRows();
  bool any = false;
  for (int r = 0; r < ScreenRows && r < cr; ++r) {
    for (int c = 0; c < ScreenCols && c < cc; ++c) {
      const auto i = static_cast<std::size_t>(r * ScreenCols + c);
      if (force || videoBuf[i] != ConsoleCellAt(c, r)) {
        ConsolePutCell(c, r, videoBuf[i]);
        any = true;
      }
    }
  }
  // A pass that found no difference costs no flush.
  if (any || force) ConsoleFlushCells();
}

void LockScreenUpdate() { ++updateLock; }

void UnlockScreenUpdate() {
  // An unlock without a matching lock leaves the count at zero and still updates. In nested use,
  // going from 2 to 1, the UpdateScreen below returns at once.
  if (updateLock > 0) --updateLock;
  MouseHidden hidden;
  UpdateScreen();
}

int ScreenUpdateLockCount() { return updateLock; }

// --- cell-buffer primitives -------------------------------------------------

void PutScreenText(std::string_view text, int row, int col, std::uint8_t attr) {
  // A start outside the screen gives n = 0, so the index computed next is not used. Text starting
  // left of column 1 is therefore dropped whole, not cut on its left.
  const int n = ClipToRow(row, col, static_cast<int>(text.size()));
  const TIndex i = CellIndex(row, col);
  for (int k = 0; k < n; ++k) Cell(i + k) = MakeCell(Byte(text[static_cast<std::size_t>(k)]), attr);
  UpdateScreen();
}

void PutScreenChars(std::string_view text, int row, int col) {
  const TIndex i = CellIndex(row, col);
  // Clipped at the end of the buffer only, so long text continues in the next row, unlike in
  // PutScreenText.
  const int n = ClipToScreen(i, static_cast<int>(text.size()));
  for (int k = 0; k < n; ++k)
    Cell(i + k) = MakeCell(Byte(text[static_cast<std::size_t>(k)]), CellAttr(Cell(i + k)));
  UpdateScreen();
}

void PutScreenTextDown(std::string_view text, int row, int col, std::uint8_t attr) {
  // The column must be tested here: InBuffer alone would accept column 81 as the first cell of the
  // next row.
  if (col >= 1 && col <= ScreenCols && row >= 1) {
    // With 25 rows, text of 10 characters from row 23 keeps 3. A row below the screen makes n zero
    // or negative and the loop does not run.
    const int n = std::min(static_cast<int>(text.size()), ScreenRows - row + 1);
    for (int k = 0; k < n && InBuffer(CellIndex(row + k, col)); ++k)
      Cell(CellIndex(row + k, col)) = MakeCell(Byte(text[static_cast<std::size_t>(k)]), attr);
  }
  UpdateScreen();
}

void PutScreenAttrRun(std::string_view attrs, int row, int col) {
  const TIndex i = CellIndex(row, col);
  const int n = ClipToScreen(i, static_cast<int>(attrs.size()));
  for (int k = 0; k < n; ++k)
    Cell(i + k) = MakeCell(CellChar(Cell(i + k)), Byte(attrs[static_cast<std::size_t>(k)]));
  UpdateScreen();
}

void FillScreenRun(int count, std::uint8_t ch, int row, int col, std::uint8_t attr) {
  const TIndex i = CellIndex(row, col);
  // A zero or negative count writes nothing. A count past the end of the row continues in the next
  // one.
  const int n = ClipToScreen(i, count);
  for (int k = 0; k < n; ++k) Cell(i + k) = MakeCell(ch, attr);
  UpdateScreen();
}

void FillScreenColumnRun(int count, std::uint8_t ch, int row, int col, std::uint8_t attr) {
  if (row >= 1 && col >= 1 && row <= ScreenRows && col <= ScreenCols) {
    // Cells left in column order from the start to the bottom right corner. For row 24, column 80
    // of an 80 x 25 screen: 2000 - 23 - 79 * 25 = 2.
    const int n = std::min(count, ScreenCols * ScreenRows - (row - 1) - (col - 1) * ScreenRows);
    int r = row, c = col;
    for (int k = 0; k < n && InBuffer(CellIndex(r, c)); ++k) {
      Cell(CellIndex(r, c)) = MakeCell(ch, attr);
      if (++r > ScreenRows) {
        r = 1;
        ++c;
      }
    }
  }
  UpdateScreen();
}

void FillScreenAttr(int count, int row, int col, std::uint8_t attr) {
  const TIndex i = CellIndex(row, col);
  const int n = ClipToScreen(i, count);
  for (int k = 0; k < n; ++k) Cell(i + k) = MakeCell(CellChar(Cell(i + k)), attr);
  UpdateScreen();
}

void FillScreenRect(int x1, int y1, int x2, int y2, std::uint8_t ch, std::uint8_t attr) {
  // The lambda clips again because a run handed over may extend past the last cell. The update
  // waits until the whole rectangle is in the buffer.
  ForRectangleRuns(x1, y1, x2, y2, [&](TIndex i, TIndex count) {
    const int n = ClipToScreen(i, count);
    for (int k = 0; k < n; ++k) Cell(i + k) = MakeCell(ch, attr);
  });
  UpdateScreen();
}

void ColourScreenRect(int x1, int y1, int x2, int y2, std::uint8_t attr) {
  MouseHidden hidden;
  ForRectangleRuns(x1, y1, x2, y2, [&](TIndex i, TIndex count) {
    const int n = ClipToScreen(i, count);
    for (int k = 0; k < n; ++k) Cell(i + k) = MakeCell(CellChar(Cell(i + k)), attr);
  });
  UpdateScreen();
}

void MoveScreenCells(int src, int dst, int count) {
  LockScreenUpdate();
  // Both ranges have to lie in the buffer, so the shorter clip decides. Moving 1920 cells from 80
  // to 0 shifts rows 2 to 25 of an 80 x 25 screen up by one.
  const int n = std::min(ClipToScreen(src, count), ClipToScreen(dst, count));
  // Overlapping ranges are copied as if through a temporary.
  if (n > 0) std::memmove(&videoBuf[static_cast<std::size_t>(dst)], &videoBuf[static_cast<std::size_t>(src)],
                          static_cast<std::size_t>(n) * sizeof(TCell));
  // Taken off by hand because UnlockScreenUpdate would also update; the moved cells appear at the
  // next update request.
  if (updateLock > 0) --updateLock;
}

bool SaveScreenRect(int x1, int y1, int x2, int y2, bool allocate, std::vector<TCell>& buffer) {
  const TIndex w = TIndex{x2} - x1 + 1, h = TIndex{y2} - y1 + 1;
  // Testing each side first keeps the product below within 32767 * 32767.
  if (w > kMaxSavedRectCells || h > kMaxSavedRectCells) return false;  // (the product could overflow)
  const TIndex cells = w > 0 && h > 0 ? w * h : 0;
  if (cells > kMaxSavedRectCells) return false;
  if (allocate) {
    try {
      // Built apart and swapped in, so a failed allocation leaves the caller's buffer unchanged.
      std::vector<TCell> fresh(static_cast<std::size_t>(cells));
      buffer.swap(fresh);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  if (cells == 0) return true;
  // Without allocate a buffer that is too short grows and a longer one keeps its size, so one
  // buffer can serve again and again.
  if (buffer.size() < static_cast<std::size_t>(cells)) buffer.resize(static_cast<std::size_t>(cells));
  for (TIndex y = y1; y <= y2; ++y) {
    const TIndex i = CellIndex(y, x1);
    const int n = ClipToScreen(i, w);
    // Rows are laid out by the full width, even where clipping copies fewer cells.
    // RestoreScreenRect computes the same offsets, so both calls need the same width, though the
    // position may differ.
    const auto at = static_cast<std::size_t>((y - y1) * w);
    for (int k = 0; k < n; ++k) buffer[at + static_cast<std::size_t>(k)] = Cell(i + k);
  }
  return true;
}

void RestoreScreenRect(int x1, int y1, int x2, int y2, bool free, std::vector<TCell>& buffer) {
  const TIndex w = TIndex{x2} - x1 + 1;
  if (w > 0) {
    // Bounded by the buffer: a row it does not hold ends the copy.
    for (TIndex y = y1; y <= y2; ++y) {
      const auto at = static_cast<std::size_t>((y - y1) * w);
      if (static_cast<TIndex>(buffer.size()) - static_cast<TIndex>(at) < w) break;
      const TIndex i = CellIndex(y, x1);
      const int n = ClipToScreen(i, w);
      for (int k = 0; k < n; ++k) Cell(i + k) = buffer[at + static_cast<std::size_t>(k)];
    }
  }
  UpdateScreen();
  // Swapping with an empty vector releases the memory; clear() would keep the capacity.
  if (free) std::vector<TCell>().swap(buffer);
}

// --- current window -----------------------------------------------------------

int WindowLeft0() { return WindowTopLeft & 0xFF; }
// The corner words hold the 0-based row in the high byte and the 0-based column in the low byte:
// 0x0A05 is row 10, column 5.
int WindowTop0() { return WindowTopLeft >> 8; }
int WindowRight0() { return WindowBottomRight & 0xFF; }
int WindowBottom0() { return WindowBottomRight >> 8; }
int WindowToScreenColumn(int x) { return x + WindowLeft0(); }
int WindowToScreenRow(int y) { return y + WindowTop0(); }
// With a left edge of 10, screen column 11 becomes 1 and column 10 or less also gives 1. Nothing
// is limited on the right.
int ScreenToWindowColumn(int x) { return x <= WindowLeft0() ? 1 : x - WindowLeft0(); }
int ScreenToWindowRow(int y) { return y <= WindowTop0() ? 1 : y - WindowTop0(); }
// A 0-based edge plus a 1-based cursor position is already a 1-based screen column, so no
// correction is added.
int CursorScreenColumn() { return WindowLeft0() + CursorColumn(); }
int CursorScreenRow() { return WindowTop0() + CursorRow(); }

void GetWindowRect(TWindowRect& r) {
  // The corner words count from 0 and the rectangle from 1, which is the form SetWindowRect passes
  // on to SetWindow.
  r.X1 = static_cast<std::uint8_t>(WindowLeft0() + 1);
  r.Y1 = static_cast<std::uint8_t>(WindowTop0() + 1);
  r.X2 = static_cast<std::uint8_t>(WindowRight0() + 1);
  r.Y2 = static_cast<std::uint8_t>(WindowBottom0() + 1);
}

void SetWindowRect(const TWindowRect& r) { SetWindow(r.X1, r.Y1, r.X2, r.Y2); }

int WindowWidth() { return WindowRight0() - WindowLeft0() + 1; }
int WindowHeight() { return WindowBottom0() - WindowTop0() + 1; }
std::uint16_t WindowSaveSize() {
  return static_cast<std::uint16_t>(WindowHeight() * WindowWidth() * 2);
}

// --- wrappers over the console text layer ----------------------------------

void SetWindow(int x1, int y1, int x2, int y2) {
  // The console takes byte corners; a value beyond a byte must not wrap
  // round to a corner on the screen.
  for (int v : {x1, y1, x2, y2})
    if (v < 0 || v > 255) return;
  ConsoleSetWindow(static_cast<std::uint8_t>(x1), static_cast<std::uint8_t>(y1),
                   static_cast<std::uint8_t>(x2), static_cast<std::uint8_t>(y2));
}
void MoveCursor(int x, int y) {
  // Ignored rather than cut to a byte, which would turn column 300 into 44.
  if (x < 0 || y < 0 || x > 255 || y > 255) return;
  ConsoleMoveCursor(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
}
int CursorColumn() { return ConsoleCursorColumn(); }
int CursorRow() { return ConsoleCursorRow(); }
void ClearToEol() { ConsoleClearToLineEnd(); }
void BrightText() { ConsoleBrightText(); }
void DimText() { ConsoleDimText(); }
void RawShowCursor() { ConsoleShowCursor(); }
void RawHideCursor() { ConsoleHideCursor(); }
void RawBlockCursor() { ConsoleBlockCursor(); }
bool IsKeyWaiting() { return ConsoleIsKeyWaiting(); }
char WaitConsoleKey() { return ConsoleWaitKey(); }
void StartTone(int hz) { ConsoleStartTone(hz); }
void StopTone() { ConsoleStopTone(); }
void WaitMilliseconds(int ms) { ConsoleWait(static_cast<std::uint16_t>(ms)); }
std::uint8_t GetTextAttribute() { return CurrentTextAttribute; }
void SetTextAttribute(std::uint8_t attr) { CurrentTextAttribute = attr; }
std::uint16_t GetWindowTopLeft() { return WindowTopLeft; }
std::uint16_t GetWindowBottomRight() { return WindowBottomRight; }
// Stores the packed 0-based word as it is, without the range test of SetWindow, so it should be a
// value in the form GetWindowTopLeft returns.
void StoreWindowTopLeft(std::uint16_t w) { WindowTopLeft = w; }
void StoreWindowBottomRight(std::uint16_t w) { WindowBottomRight = w; }

// --- window text output -------------------------------------------------------

void ClearWindow() {
  ConsoleClearWindow();
  // FillScreenRun asks for an update after each row; the lock joins them into one.
  LockScreenUpdate();
  for (int y = WindowTop0() + 1; y <= WindowBottom0() + 1; ++y)
    FillScreenRun(WindowWidth(), ' ', y, WindowLeft0() + 1, CurrentTextAttribute);
  UnlockScreenUpdate();
  MoveCursor(1, 1);
}

void FillWindow(std::uint8_t ch, std::uint8_t attr) {
  MouseHidden hidden;
  FillScreenRect(WindowLeft0() + 1, WindowTop0() + 1, WindowRight0() + 1, WindowBottom0() + 1, ch,
                 attr);
}

void FillWindowCells(int x, int y, int count, std::uint8_t ch, std::uint8_t attr) {
  MouseHidden hidden;
  if (x == 0) {
    x = 1;
    --count;
  }
  if (y == 0) y = 1;
  // x = 0 with count 10 arrives here as column 1 with 9 cells. The run is not cut at the window's
  // right edge and can go on into the next screen row.
  FillScreenRun(count, ch, WindowToScreenRow(y), WindowToScreenColumn(x), attr);
}

void WriteAt(int x, int y, std::string_view text, std::uint8_t attr) {
  MouseHidden hidden;
  // In a window 40 wide, x = 35 keeps 6 characters. Without the lower limit of 0, a negative value
  // would become a huge unsigned number in the min below and keep the whole text.
  const int keep = std::max(0, WindowWidth() - x + 1);
  const std::string shown = ToDisplayCodePage(text.substr(0, std::min<std::size_t>(text.size(), keep)));
  PutScreenText(shown, WindowToScreenRow(y), WindowToScreenColumn(x), attr);
}

void WriteWrapped(std::string_view text) {
  MouseHidden hidden;
  const std::string shown = ToDisplayCodePage(text);
  std::string_view rest = shown;
  for (;;) {
    const int col = CursorColumn();
    const int width = WindowWidth();
    // At width 80 and column 78, two characters take the other branch and leave the cursor at
    // column 80. Three make 81 > 80: they fill the row and the cursor goes to the next one.
    if (col + static_cast<int>(rest.size()) > width) {
      // A cursor beyond the right edge gives 0: nothing is written on this row, and the text goes
      // on after NewLine.
      const auto fits = static_cast<std::size_t>(std::max(0, width - col + 1));
      PutScreenText(rest.substr(0, fits), CursorScreenRow(), CursorScreenColumn(), CurrentTextAttribute);
      rest.remove_prefix(std::min(fits, rest.size()));
      NewLine();
      if (rest.empty()) return;
    } else {
      PutScreenText(rest, CursorScreenRow(), CursorScreenColumn(), CurrentTextAttribute);
      MoveCursor(col + static_cast<int>(rest.size()), CursorRow());
      return;
    }
  }
}

void WriteLine(std::string_view text) {
  // Text that exactly fills the row has already moved the cursor down in here, so the NewLine that
  // follows adds an empty row.
  WriteWrapped(text);
  NewLine();
}

void NewLine() {
  // On the last row the contents move up instead of the cursor moving down.
  if (CursorRow() >= WindowHeight()) {
    ScrollWindowUp();
    MoveCursor(1, WindowHeight());
  } else {
    MoveCursor(1, CursorRow() + 1);
  }
}

void ScrollWindowUp() {
  const int top = WindowTop0() + 1, bottom = WindowBottom0() + 1;
  if (bottom < 2 || top > 24) return;
  const int left = WindowLeft0() + 1, right = WindowRight0() + 1;
  LockScreenUpdate();
  std::vector<TCell> rows;
  // For a window on rows 3 to 10, rows 4 to 10 are saved and put back on 3 to 9. The copy in
  // between lets the two areas overlap. A one-row window saves nothing and is only blanked.
  if (SaveScreenRect(left, top + 1, right, bottom, true, rows))
    RestoreScreenRect(left, top, right, bottom - 1, true, rows);
  for (int c = left; c <= right; ++c) {
    const TIndex i = CellIndex(bottom, c);
    if (InBuffer(i)) Cell(i) = MakeCell(' ', CellAttr(Cell(i)));
  }
  UnlockScreenUpdate();
  MoveCursor(1, CursorRow());
}

void InsertWindowLine() {
  const int left = WindowLeft0() + 1, right = WindowRight0() + 1, bottom = WindowBottom0() + 1;
  const int row = CursorScreenRow();
  LockScreenUpdate();
  // Rows from the cursor down to the last but one move down a row and the old bottom row is lost.
  // On the bottom row there is nothing to move, only to blank.
  if (row < bottom) {
    std::vector<TCell> rows;
    if (SaveScreenRect(left, row, right, bottom - 1, true, rows))
      RestoreScreenRect(left, row + 1, right, bottom, true, rows);
  }
  // The new row takes the current text attribute, whereas DeleteWindowLine blanks the bottom row
  // in the colours it already has.
  FillScreenRun(right - left + 1, ' ', row, left, CurrentTextAttribute);
  UnlockScreenUpdate();
  MoveCursor(1, CursorRow());
}

void DeleteWindowLine() {
  const int left = WindowLeft0() + 1, right = WindowRight0() + 1, bottom = WindowBottom0() + 1;
  const int row = CursorScreenRow();
  LockScreenUpdate();
  // The rows below the cursor move up over the cursor's row; on the bottom row only the blanking
  // is left to do.
  if (row < bottom) {
    std::vector<TCell> rows;
    if (SaveScreenRect(left, row + 1, right, bottom, true, rows))
      RestoreScreenRect(left, row, right, bottom - 1, true, rows);
  }
  for (int c = left; c <= right; ++c) {
    const TIndex i = CellIndex(bottom, c);
    if (ClipToScreen(i, 1)) Cell(i) = MakeCell(' ', CellAttr(Cell(i)));
  }
  UnlockScreenUpdate();
  MoveCursor(1, CursorRow());
}

void ClearToWindowEdge() {
  const int row = CursorScreenRow();
  // Only characters are blanked, the colours stay, and the cursor does not move.
  for (int c = CursorScreenColumn(); c <= WindowRight0() + 1; ++c) {
    const TIndex i = CellIndex(row, c);
    if (ClipToScreen(i, 1)) Cell(i) = MakeCell(' ', CellAttr(Cell(i)));
  }
  UpdateScreen();
}

int WriteCentred(std::string_view text, int y, std::uint8_t attr) {
  const int width = WindowWidth();
  text = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(0, width))));
  // An odd leftover cell goes to the right: 11 characters in a width of 40 start at window column
  // 15, with 14 blanks before them and 15 after.
  const int col = WindowLeft0() + (width - static_cast<int>(text.size())) / 2 + 1;
  PutScreenText(text, WindowToScreenRow(y), col, attr);
  return col;
}

int WriteRightAligned(std::string_view text, int y, std::uint8_t attr) {
  const int width = WindowWidth();
  text = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(0, width))));
  // With the right edge at 79 (0-based), 5 characters start at 79 + 1 - 5 + 1 = 76 and end in
  // column 80.
  const int col = WindowRight0() + 1 - static_cast<int>(text.size()) + 1;
  PutScreenText(text, WindowToScreenRow(y), col, attr);
  return col;
}

void WriteDownAt(int x, int y, std::string_view text, std::uint8_t attr) {
  MouseHidden hidden;
  const int keep = std::max(0, WindowHeight() - y + 1);
  const std::string shown = ToDisplayCodePage(text.substr(0, std::min<std::size_t>(text.size(), keep)));
  PutScreenTextDown(shown, WindowToScreenRow(y), WindowToScreenColumn(x), attr);
}

void WriteScreenAt(int x, int y, std::string_view text, std::uint8_t attr) {
  MouseHidden hidden;
  const int keep = std::max(0, ScreenCols - x + 1);
  PutScreenText(ToDisplayCodePage(text.substr(0, std::min<std::size_t>(text.size(), keep))), y, x, attr);
}

void WriteScreenDownAt(int x, int y, std::string_view text, std::uint8_t attr) {
  MouseHidden hidden;
  const int keep = std::max(0, ScreenRows - y + 1);
  PutScreenTextDown(ToDisplayCodePage(text.substr(0, std::min<std::size_t>(text.size(), keep))), y, x,
                    attr);
}

void WriteCentredLine(int x1, int x2, int y, std::string_view text, std::uint8_t attr) {
  TOutputState saved;
  SaveOutputState(saved);
  // Making row y the whole window lets WriteCentred do the work with its window row 1. This
  // replaces the caller's window, hence the state saved before and restored after.
  SetWindow(x1, y, x2, y);
  // Leaves at least one free column on each side: columns 10 to 30 keep 19 characters, which then
  // occupy 11 to 29.
  const auto keep = static_cast<std::size_t>(std::max(0, x2 - x1 - 1));
  const std::string shown = ToDisplayCodePage(text.substr(0, std::min(text.size(), keep)));
  {
    MouseHidden hidden;
    WriteCentred(shown, 1, attr);
  }
  RestoreOutputState(saved);
}

void PutDisplayText(int x1, int /*x2*/, int y, std::string_view text) {
  PutScreenChars(ToDisplayCodePage(text), y, x1);
}

void PutScreenAttrs(int x1, int /*x2*/, int y, std::string_view attrs) {
  MouseHidden hidden;
  PutScreenAttrRun(attrs, y, x1);
}

namespace {

// Columns x1..x2 of row y with the row taken as 80 cells wide.
template <typename Pick>
void ReadRow(int x1, int x2, int y, std::string& s, Pick pick) {
  s.clear();
  for (int x = x1; x <= x2; ++x) {
    const int i = (y - 1) * 80 + x - 1;
    // A position outside the buffer adds a blank, so s has one byte for every column from x1 to
    // x2.
    s.push_back(ClipToScreen(i, 1) ? static_cast<char>(pick(Cell(i))) : ' ');
  }
}

}  // namespace

void ReadRowChars(int x1, int x2, int y, std::string& s) { ReadRow(x1, x2, y, s, CellChar); }

void ReadRowAttrs(int x1, int x2, int y, std::string& s) {
  MouseHidden hidden;
  ReadRow(x1, x2, y, s, CellAttr);
}

void SaveWindowArea(std::vector<TCell>& buffer) {
  MouseHidden hidden;
  // Passes allocate as false, so the caller's buffer is reused and grows only when it is too
  // short.
  SaveScreenRect(WindowLeft0() + 1, WindowTop0() + 1, WindowRight0() + 1, WindowBottom0() + 1, false,
                 buffer);
}

void RestoreWindowArea(std::vector<TCell>& buffer) {
  MouseHidden hidden;
  RestoreScreenRect(WindowLeft0() + 1, WindowTop0() + 1, WindowRight0() + 1, WindowBottom0() + 1,
                    false, buffer);
}

// --- saved screen rows ------------------------------------------------------------

namespace {

// The inner max keeps the upper bound from falling below 1, as std::clamp requires.
int ClampRow(int row) { return std::clamp(row, 1, std::max(1, ScreenRows)); }

void SaveWholeRow(int row, TSavedRow& saved) {
  saved.Chars.clear();
  saved.Attrs.clear();
  for (int c = 1; c <= ScreenCols; ++c) {
    const TIndex i = CellIndex(row, c);
    // Cells outside the buffer are stored as blanks in attribute 7, so both strings are ScreenCols
    // long.
    const TCell cell = ClipToScreen(i, 1) ? Cell(i) : MakeCell(' ', 7);
    saved.Chars.push_back(static_cast<char>(CellChar(cell)));
    saved.Attrs.push_back(static_cast<char>(CellAttr(cell)));
  }
}

}  // namespace

void SaveScreenRow(int row, TSavedRowPtr& saved, bool allocate) {
  // Without allocate an existing record is overwritten; a null pointer gets a new record either
  // way.
  if (allocate || !saved) saved = std::make_unique<TSavedRow>();
  saved->Column = 1;
  saved->Row = static_cast<std::uint8_t>(row);
  saved->Width = static_cast<std::uint8_t>(ScreenCols);
  SaveWholeRow(row, *saved);
}

void ShowRowMessage(int row, std::string_view text, std::uint8_t attr, TSavedRowPtr& saved) {
  row = ClampRow(row);
  const int len = std::min(static_cast<int>(text.size()), ScreenCols);
  // In a full 80-column window, 11 characters start at 0 + (79 - 11) / 2 + 1 = 35.
  int col = WindowLeft0() + (WindowRight0() - WindowLeft0() - len) / 2 + 1;
  if (col < 1) col = 1;
  // Text wider than a narrow window can reach past the screen. With edges 60 and 79 and 40
  // characters, the start of 51 would end past column 80, so it becomes 40.
  if (col + len > ScreenCols) col = ScreenCols - len;
  // A text as wide as the screen would start at column 0: keep it on the row.
  if (col < 1) col = 1;
  saved = std::make_unique<TSavedRow>();
  saved->Column = static_cast<std::uint8_t>(col);
  saved->Row = static_cast<std::uint8_t>(row);
  saved->Width = static_cast<std::uint8_t>(len);
  // Has to precede the drawing below, since RestoreRowMessage writes back what is stored here.
  SaveWholeRow(row, *saved);
  if (!text.empty()) {
    const std::string_view part = text.substr(0, static_cast<std::size_t>(len));
    // Characters and colours are written in two passes; the lock keeps the text from appearing in
    // the old colours in between.
    LockScreenUpdate();
    PutDisplayText(col, col + len - 1, row, part);
    FillScreenAttr(len, row, col, attr);
    UnlockScreenUpdate();
  }
}

void RestoreRowMessage(TSavedRowPtr& saved, bool free) {
  if (!saved) return;
  {
    MouseHidden hidden;
    LockScreenUpdate();
    // Starts at column 1, not at saved->Column, because the record holds the whole row.
    PutDisplayText(1, ScreenCols, saved->Row, saved->Chars);
    PutScreenAttrRun(saved->Attrs, saved->Row, 1);
    UnlockScreenUpdate();
  }
  // Without free the record stays with the caller and can be put back again.
  if (free) saved.reset();
}

void BlankScreenRow(int row, TSavedRowPtr& saved, bool save) {
  row = ClampRow(row);
  if (save) SaveScreenRow(row, saved, true);
  // Only the window's columns are blanked, although the saved record covers the whole row.
  FillScreenRun(WindowWidth(), ' ', row, WindowLeft0() + 1, CurrentTextAttribute);
}
