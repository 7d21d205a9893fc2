// Buttons: one-row captions with a hot letter, a shadow, a pressed look and
// a default look, the answers of message dialogs and the buttons of forms.
//
// In a caption the characters between a pair of '~' marks are hot letters:
// shown in the hot attribute, the marks themselves not shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/window.h"

class TButton : public TView {
 public:
  TButton() = default;  // InitUiObject

  char HotKey = 0;
  std::string Caption;  // at most 30 characters, may hold '~' marks
  std::int16_t Width = 0;
  TButton* Next = nullptr;
  std::uint8_t State = 0;  // 0 not drawn yet, 1 drawn up, 2 drawn pressed
  bool IsDefault = false;
  std::int16_t Col = 0, ColEnd = 0, Row = 0, Row2 = 0;
  // The last column and row the button's shadow may cover (a dialog's
  // interior); 0: the screen's.
  std::int16_t ClipX2 = 0, ClipY2 = 0;

  // Caption (cut to 30), hot key, not drawn, not default, Width the
  // caption's length, no next button.
  void InitButton(std::string_view caption, char hotKey);
  // The placed position and the view bounds (col, row)..(col + Width - 1, row).
  void PlaceButton(int col, int row);
  // IsDefault := isDefault, and the button is drawn again in its look.
  void SetButtonDefault(bool isDefault);
  // Draws the button up or pressed, unless it is already drawn that way.
  void DrawButton(bool pressed);
};
