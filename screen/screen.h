// The screen layer: an in-memory buffer of character/attribute cells of the
// whole screen, the drawing primitives over it, the wrappers over the console
// text layer (current window, cursor, attribute) and text output inside the
// current window.
//
// Drawing writes into the buffer; an update request brings the console up to
// date: every cell that differs from what the console holds is sent. Text the
// console text layer writes (ConsoleWriteText, ConsoleClearWindow...) lands in
// the buffer as well, so a window that saves and restores the buffer puts
// that text back, and nothing the console was given is ever taken for
// unchanged. Screen coordinates are 1-based (column, row); window-relative
// coordinates are 1-based inside the current window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Screen size; the start-up sets both to the console's 80 x 25.
inline std::int32_t ScreenCols = 80;
inline std::int32_t ScreenRows = 25;

// A cell: low byte the character, high byte the attribute.
using TCell = std::uint16_t;
constexpr TCell MakeCell(std::uint8_t ch, std::uint8_t attr) {
  return static_cast<TCell>(ch | (attr << 8));
}
constexpr std::uint8_t CellChar(TCell c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t CellAttr(TCell c) { return static_cast<std::uint8_t>(c >> 8); }

// --- The platform screen layer -------------------------------------------

// Starts the layer: the buffer takes ScreenCols x ScreenRows cells, filled
// from what the console shows now. DoneScreenLayer drops the buffer.
void InitScreenLayer();
void DoneScreenLayer();
bool ScreenLayerActive();
// The cell buffer (row order, ScreenCols x ScreenRows); empty while stopped.
std::vector<TCell>& ScreenBuffer();
// Brings the console up to date: every cell that differs from what the
// console holds (all cells with force) is written to it and the terminal is
// flushed. Does nothing while the update lock is held.
void UpdateScreen(bool force = false);
// Update lock: while above zero an update request does nothing.
void LockScreenUpdate();
// Takes one off the lock (never below zero) and updates the screen.
void UnlockScreenUpdate();
int ScreenUpdateLockCount();

// --- Cell-buffer primitives (screen coordinates; each ends with an update) --

// Rightwards, cut at the end of the screen row.
void PutScreenText(std::string_view text, int row, int col, std::uint8_t attr);
// Characters only (attributes kept), on into the next rows, cut at the last cell.
void PutScreenChars(std::string_view text, int row, int col);
// Downwards, cut at the bottom row.
void PutScreenTextDown(std::string_view text, int row, int col, std::uint8_t attr);
// The bytes of attrs as attributes (characters kept), cut at the last cell.
void PutScreenAttrRun(std::string_view attrs, int row, int col);
void FillScreenRun(int count, std::uint8_t ch, int row, int col, std::uint8_t attr);
// Downwards; after the bottom row on at row 1 of the next column.
void FillScreenColumnRun(int count, std::uint8_t ch, int row, int col, std::uint8_t attr);
void FillScreenAttr(int count, int row, int col, std::uint8_t attr);
// Rows y1..y2, columns x1..x2, each row as FillScreenRun takes it; nothing
// when y2 < y1. Rows whose run would write nothing are not visited, so any
// corners cost at most the screen's cells.
void FillScreenRect(int x1, int y1, int x2, int y2, std::uint8_t ch, std::uint8_t attr);
void ColourScreenRect(int x1, int y1, int x2, int y2, std::uint8_t attr);

// Copies count cells from cell index src to cell index dst (0-based) with the
// update lock held; no update request.
void MoveScreenCells(int src, int dst, int count);

// The largest rectangle SaveScreenRect saves, in cells (the whole screen is
// 2000): a larger one is refused as a heap block of that size would be.
inline constexpr std::int64_t kMaxSavedRectCells = 32767;

// Copies the rectangle's cells row by row into buffer. With allocate the
// buffer is first sized to the rectangle; false (nothing saved, buffer left
// as it was) when that memory cannot be had or the rectangle has more than
// kMaxSavedRectCells cells. True also when y2 < y1. Cells off the screen are
// left as the buffer holds them.
bool SaveScreenRect(int x1, int y1, int x2, int y2, bool allocate, std::vector<TCell>& buffer);
// Copies the cells back row by row and updates; with free the buffer is
// released afterwards.
void RestoreScreenRect(int x1, int y1, int x2, int y2, bool free, std::vector<TCell>& buffer);

// --- Current window and coordinate conversions ---------------------------

int WindowLeft0();
int WindowTop0();
int WindowRight0();
int WindowBottom0();
int WindowToScreenColumn(int x);
int WindowToScreenRow(int y);
int ScreenToWindowColumn(int x);  // 1 when x <= left0
int ScreenToWindowRow(int y);     // 1 when y <= top0
int CursorScreenColumn();
int CursorScreenRow();
// Four bytes: the 1-based corners x1, y1, x2, y2 of the current window.
struct TWindowRect {
  std::uint8_t X1, Y1, X2, Y2;
};
void GetWindowRect(TWindowRect& r);
void SetWindowRect(const TWindowRect& r);
int WindowWidth();
int WindowHeight();
// WindowHeight x WindowWidth x 2 bytes.
std::uint16_t WindowSaveSize();

// --- Wrappers over the console text layer --------------------------------

// Corners outside 0..255 are ignored (the console takes bytes, and refuses
// a window that does not fit the screen).
void SetWindow(int x1, int y1, int x2, int y2);
void MoveCursor(int x, int y);
int CursorColumn();
int CursorRow();
void ClearToEol();
void BrightText();
void DimText();
void RawShowCursor();
void RawHideCursor();
void RawBlockCursor();
bool IsKeyWaiting();
char WaitConsoleKey();
void StartTone(int hz);
void StopTone();
void WaitMilliseconds(int ms);
std::uint8_t GetTextAttribute();
void SetTextAttribute(std::uint8_t attr);
std::uint16_t GetWindowTopLeft();
std::uint16_t GetWindowBottomRight();
void StoreWindowTopLeft(std::uint16_t w);
void StoreWindowBottomRight(std::uint16_t w);

// --- Window text output --------------------------------------------------

// The console window and the buffer's window cleared in the text attribute;
// cursor to (1, 1).
void ClearWindow();
void FillWindow(std::uint8_t ch, std::uint8_t attr);
// count cells from window-relative (x, y); x 0 counts as column 1 with the
// run one cell shorter, y 0 as row 1.
void FillWindowCells(int x, int y, int count, std::uint8_t ch, std::uint8_t attr);
// Cut to the window's width from x; the cursor does not move.
void WriteAt(int x, int y, std::string_view text, std::uint8_t attr);
// At the cursor in the text attribute, wrapping at the window's right edge
// (scrolling at the bottom row); text ending exactly at the edge leaves the
// cursor at column 1 of the next row.
void WriteWrapped(std::string_view text);
void WriteLine(std::string_view text);
void NewLine();
// Rows 2..n of the window up one row, the bottom row's characters blanked;
// only when the window's bottom row is at least 2 and its top row at most 24.
void ScrollWindowUp();
void InsertWindowLine();
void DeleteWindowLine();
void ClearToWindowEdge();
// Centred on window row y, untranslated; returns the starting screen column.
int WriteCentred(std::string_view text, int y, std::uint8_t attr);
int WriteRightAligned(std::string_view text, int y, std::uint8_t attr);
void WriteDownAt(int x, int y, std::string_view text, std::uint8_t attr);
void WriteScreenAt(int x, int y, std::string_view text, std::uint8_t attr);
void WriteScreenDownAt(int x, int y, std::string_view text, std::uint8_t attr);
// Centred between screen columns x1..x2 of row y (cut to x2 - x1 - 1).
void WriteCentredLine(int x1, int x2, int y, std::string_view text, std::uint8_t attr);
// Translated characters from (x1, y), attributes kept; x2 is not used.
void PutDisplayText(int x1, int x2, int y, std::string_view text);
void PutScreenAttrs(int x1, int x2, int y, std::string_view attrs);
// Columns x1..x2 of screen row y (the row taken as 80 cells wide).
void ReadRowChars(int x1, int x2, int y, std::string& s);
void ReadRowAttrs(int x1, int x2, int y, std::string& s);
// The current window's rectangle into / from a caller-owned buffer.
void SaveWindowArea(std::vector<TCell>& buffer);
void RestoreWindowArea(std::vector<TCell>& buffer);

// --- Saved screen rows ---------------------------------------------------

struct TSavedRow {
  std::uint8_t Column = 1;
  std::uint8_t Row = 1;
  std::uint8_t Width = 0;
  std::string Chars;  // the characters of the whole row
  std::string Attrs;  // their attributes
};
using TSavedRowPtr = std::unique_ptr<TSavedRow>;

// With allocate a new record goes into saved; the whole row is saved.
void SaveScreenRow(int row, TSavedRowPtr& saved, bool allocate);
// Shows text centred in the current window's width on screen row row
// (clamped to the screen), after saving the whole row into a new record.
// The text never starts left of column 1 nor runs past the last column.
void ShowRowMessage(int row, std::string_view text, std::uint8_t attr, TSavedRowPtr& saved);
// Puts the saved row back; with free releases the record.
void RestoreRowMessage(TSavedRowPtr& saved, bool free);
// Blanks the window's width of the row in the text attribute; with save the
// row is saved first.
void BlankScreenRow(int row, TSavedRowPtr& saved, bool save);
