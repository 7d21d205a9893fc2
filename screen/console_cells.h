// The screen layer's link to the console: reading and writing single cells
// of the terminal's console model, and flushing it to the terminal.
#pragma once

#include <cstdint>

// The console's cell at 0-based (col, row): character low byte, attribute high.
std::uint16_t ConsoleCellAt(int col, int row);
void ConsolePutCell(int col, int row, std::uint16_t cell);
// Sends what changed on the console model to the terminal.
void ConsoleFlushCells();
// The console model's size.
int ConsoleCellColumns();
int ConsoleCellRows();
