/*
 * Draws a cleared, framed and titled window on the console, with an optional shadow outside its
 * edges.
 */
#include "payroll/year2025/framedmsg.h"

#include "screen/screen.h"
#include "screen/window.h"

namespace Year2025 {

void ShowFramedMessage(std::string_view title, int x1, int y1, int x2, int y2, int, bool shadow) {
  // Only x1 is tested: when it is 0, the other three coordinates passed in are replaced as well.
  if (x1 == 0) {
    x1 = 10;
    y1 = 6;
    x2 = 70;
    y2 = 19;
  }
  if (shadow) DrawShadow(x1, y1, x2, y2);
  SetWindow(x1, y1, x2, y2);
  const std::uint8_t attr = GetTextAttribute();
  ClearWindow();
  DrawWindowFrame(title, GetFrameChars(2), attr, attr);
  UpdateScreen();
}

}  // namespace Year2025
