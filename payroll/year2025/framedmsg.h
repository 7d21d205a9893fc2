// The framed message window of the payroll programs: a rectangle of the
// screen made the console window, with a double-line frame and a title, into
// which the caller then writes lines.
#pragma once

#include <string_view>

namespace Year2025 {

// With shadow set, first dims the two columns right of the rectangle and the
// row below it (their bright bit cleared). Then makes x1..x2, y1..y2 (screen
// columns and rows, 1-based) the console window, fills it with blanks in the
// current text attribute and draws the double-line frame with the title on its
// top line; the window shrinks to the frame's interior, cursor at (1, 1), so
// later output goes inside the frame. x1 = 0 gives the rectangle 10, 6, 70,
// 19. `unused` is kept for the callers' argument lists and has no effect.
void ShowFramedMessage(std::string_view title, int x1, int y1, int x2, int y2, int unused, bool shadow);

}  // namespace Year2025
