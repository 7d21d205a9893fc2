// The mouse pointer's recorded position and visibility, and the text
// cursor's look. A terminal draws no pointer of its own into the cells, so
// showing and hiding it only keeps the flags the drawing routines rely on:
// they remember MouseVisible, hide the pointer, draw, and show it again only
// when it was visible.
#pragma once

#include <cstdint>

// The terminal reports mouse buttons (set by InitMouseState).
inline bool MousePresent = false;
// 1-based screen column and row of the last mouse event.
inline std::uint16_t MouseX = 1;
inline std::uint16_t MouseY = 1;
inline bool MouseVisible = false;

// Text cursor look: 0 hidden, 1 shown, 2 half block.
inline std::uint16_t CursorState = 1;

// True when the mouse layer is started (the terminal reports mouse events).
bool MouseDetected();
// MousePresent := MouseDetected; position (1, 1); ShowMouse.
void InitMouseState();
void ShowMouse();
void HideMouse();
// Moves the pointer to the 1-based cell (x, y) when a mouse is present.
void SetMousePosition(int x, int y);

void ShowCursor();
void HideCursor();
void HalfBlockCursor();
// Gives the cursor the look s (0 hidden, 2 half block, else shown) without
// changing CursorState.
void ApplyCursorState(std::uint16_t s);

// Hides the pointer for a drawing and shows it again when it was visible.
class MouseHidden {
 public:
  MouseHidden() : wasVisible_(MouseVisible) { HideMouse(); }
  ~MouseHidden() {
    if (wasVisible_) ShowMouse();
  }
  MouseHidden(const MouseHidden&) = delete;
  MouseHidden& operator=(const MouseHidden&) = delete;

 private:
  bool wasVisible_;
};
