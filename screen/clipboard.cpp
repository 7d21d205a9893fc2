/*
 * Holds the program's own clipboard text, copies the current window's cells to and from a buffer,
 * and asks whether another holder has a file. PutClipboardText also passes the text to the
 * terminal, while reading and clearing touch only the copy kept here. A saved area must be
 * restored under a window of the same size.
 */
#include "screen/clipboard.h"

#include "core/codepage.h"
#include "core/console.h"
#include "platform/file_names.h"
#include "platform/filelock.h"
#include "screen/console_cells.h"
#include "screen/screen.h"
#include "screen/terminal_link.h"

namespace {

std::string clipboardAnsi;  // the clipboard's text, code page 1250

}  // namespace

void GetClipboardText(std::string& text) {
  text.clear();
  if (clipboardAnsi.empty()) return;
  // The stored text is cut to 255 bytes before it is converted; the kept copy stays whole.
  text = AnsiToOemStr(std::string_view(clipboardAnsi).substr(0, 255));
}

bool PutClipboardText(std::string_view text) {
  clipboardAnsi = OemToAnsiStr(text);
  TerminalSetClipboard(text);
  return true;
}

void ClearClipboard() { clipboardAnsi.clear(); }

void SaveConsoleArea(std::vector<TConsoleCell>& buffer, bool allocate) {
  if (allocate) buffer.assign(static_cast<std::size_t>(ScreenCols * ScreenRows), 0);
  const int w = WindowWidth(), h = WindowHeight();
  if (buffer.size() < static_cast<std::size_t>(w * h)) buffer.resize(static_cast<std::size_t>(w * h));
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      const std::uint16_t cell = ConsoleCellAt(WindowLeft0() + c, WindowTop0() + r);
      // Cells are packed by window width: at width 10, row 2 and column 3 go to index 23. The
      // character takes the low half and the attribute starts at bit 16.
      buffer[static_cast<std::size_t>(r * w + c)] =
          static_cast<TConsoleCell>(CellChar(cell)) | (static_cast<TConsoleCell>(CellAttr(cell)) << 16);
    }
  }
}

void RestoreConsoleArea(std::vector<TConsoleCell>& buffer, bool free) {
  const int w = WindowWidth(), h = WindowHeight();
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      const auto i = static_cast<std::size_t>(r * w + c);
      if (i >= buffer.size()) break;
      const TConsoleCell cell = buffer[i];
      const TCell put = MakeCell(static_cast<std::uint8_t>(cell & 0xFF), static_cast<std::uint8_t>(cell >> 16));
      ConsolePutCell(WindowLeft0() + c, WindowTop0() + r, put);
      // The screen buffer keeps what the console shows (screen.h).
      const auto at = static_cast<std::size_t>((WindowTop0() + r) * ScreenCols + WindowLeft0() + c);
      if (at < ScreenBuffer().size()) ScreenBuffer()[at] = put;
    }
  }
  ConsoleFlushCells();
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  if (free) std::vector<TConsoleCell>().swap(buffer);
}

bool FileInUse(std::string_view name852) {
  std::string path;
  // A name that cannot be resolved counts as not in use.
  if (platform::ResolveSystemName(name852, path) != 0) return false;
  return platform::FileHeldByOtherPath(path);
}
