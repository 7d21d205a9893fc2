/*
 * Keeps a one-row button's caption, place and look, and paints it unless it already stands in the
 * wanted look. InitButton comes first, because PlaceButton works out the bounds from the Width it
 * sets, and DrawButton paints at those bounds. State remembers the look last painted;
 * SetButtonDefault puts it back to 0 to force a repaint.
 */
#include "screen/buttons.h"

#include <algorithm>

#include "core/strutil.h"
#include "screen/colours.h"
#include "screen/mouse.h"

void TButton::InitButton(std::string_view caption, char hotKey) {
  Caption.assign(caption.substr(0, 30));
  HotKey = hotKey;
  State = 0;
  IsDefault = false;
  // The length counts the '~' marks too: "~O~K" gets Width 4, so its two visible letters are later
  // centred with a blank on each side, where the default arrows fit.
  Width = static_cast<std::int16_t>(Caption.size());
  Next = nullptr;
}

void TButton::PlaceButton(int col, int row) {
  Col = static_cast<std::int16_t>(col);
  ColEnd = static_cast<std::int16_t>(col + Width - 1);
  Row = static_cast<std::int16_t>(row);
  Row2 = static_cast<std::int16_t>(row);
  SetViewBounds(*this, col, row, col + Width - 1, row);
}

void TButton::SetButtonDefault(bool isDefault) {
  IsDefault = isDefault;
  // The look is read before State is cleared, or a pressed button would come back drawn up.
  const bool pressed = State == 2;
  State = 0;
  DrawButton(pressed);
}

void TButton::DrawButton(bool pressed) {
  const bool draw = State == 0 || (pressed && State == 1) || (!pressed && State == 2);
  State = pressed ? 2 : 1;
  if (!draw) return;
  MouseHidden hidden;
  const std::uint8_t normal = StyleAttr(3), hot = StyleAttr(4), shadow = StyleAttr(5);
  const std::string raw = Caption.substr(0, static_cast<std::size_t>(std::max<int>(0, Width)));
  std::string text, attrs;
  bool isHot = false;
  for (char c : raw) {
    if (c == '~') {
      isHot = !isHot;
      continue;
    }
    text += c;
    attrs += static_cast<char>(IsDefault || isHot ? hot : normal);
  }
  text = CenterText(text, Width);
  if (IsDefault && !text.empty()) {
    if (text.front() == ' ') text.front() = 16;  // the default button's arrows
    if (text.back() == ' ') text.back() = 17;
  }
  attrs = CenterPad(attrs, static_cast<char>(normal), Width);
  // The shadow below and to the right, cut to the clip: a button on a
  // dialog's last row or column never draws over its frame.
  const int lastCol = ClipX2 > 0 ? ClipX2 : ScreenCols, lastRow = ClipY2 > 0 ? ClipY2 : ScreenRows;
  // With X1 10, Width 8 and lastCol 15 the row below gets 5 shadow cells, columns 11 to 15, and
  // the cell at the right, column 18, gets none.
  const int belowWidth = std::min<int>(Width, lastCol - X1);
  const bool below = Y1 + 1 <= lastRow && belowWidth > 0, right = X1 + Width <= lastCol;
  LockScreenUpdate();
  if (!pressed) {
    PutDisplayText(X1, X2, Y1, text);
    PutScreenAttrRun(attrs, Y1, X1);
    if (below) FillScreenRun(belowWidth, 223, Y1 + 1, X1 + 1, shadow);
    if (right) FillScreenRun(1, 220, Y1, X1 + Width, shadow);
  } else {
    PutDisplayText(X1 + 1, X2 + 1, Y1, text);
    PutScreenAttrRun(attrs, Y1, X1 + 1);
    if (below) FillScreenRun(belowWidth, ' ', Y1 + 1, X1 + 1, shadow);
    FillScreenRun(1, ' ', Y1, X1, StyleAttr(6));
  }
  UnlockScreenUpdate();
}
