/*
 * Passes cell access on to the current terminal, looked up anew on each call; with none, writes
 * and flushes do nothing.
 */
#include "screen/console_cells.h"

#include "platform/terminal/terminal.h"

std::uint16_t ConsoleCellAt(int col, int row) {
  platform::Terminal* t = platform::CurrentTerminal();
  // A position off the model reads as a blank with attribute 7, so callers need no bounds check.
  if (t == nullptr || col < 0 || row < 0 || col >= platform::kConsoleCols || row >= platform::kConsoleRows)
    return platform::MakeCell(' ', 7);
  return t->CellAt(col, row);
}

void ConsolePutCell(int col, int row, std::uint16_t cell) {
  if (platform::Terminal* t = platform::CurrentTerminal()) t->SetCell(col, row, cell);
}

void ConsoleFlushCells() {
  if (platform::Terminal* t = platform::CurrentTerminal()) t->Flush();
}

int ConsoleCellColumns() { return platform::kConsoleCols; }
int ConsoleCellRows() { return platform::kConsoleRows; }
