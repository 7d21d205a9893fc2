// The message box: the one way the system shows a message or asks a
// question. A centred dialog with lines of text and a row of buttons,
// answered by a hot letter, Enter, Esc or a mouse click.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/buttons.h"
#include "screen/window.h"

// A window with text lines and buttons. The layout breaks a line wider than
// the screen onto more lines (WrapDialogLine); lines and buttons that still
// do not fit the screen are dropped from the end (they stay in the lists and
// are released with the dialog).
class TMessageDialog : public TWindow {
 public:
  // TWindow (1, 1, 80, 25) until the layout sets the real place; text and
  // frame in the message style, which also becomes the text attribute.
  TMessageDialog();
  // The window closed (screen and output state back), lines and buttons
  // released.
  void Done() override;

  bool PlainMessage = false;
  std::int16_t ButtonCount = 0;
  std::int16_t LineCount = 0;
  std::int16_t ButtonsLeft = 0;
  TButton* Buttons = nullptr;  // chained through Next
  std::vector<std::string> Lines;
  std::int16_t Chosen = 0;

  void AddDialogLine(std::string_view text);
  // A button with the caption (cut to 30) and hot key at the end of the list.
  void AddDialogButton(std::string_view caption, char hotKey);
  // Sizes and centres the dialog and places the buttons.
  void LayoutDialog();
  // The buttons on row Y2 - 2 from column X1 + ButtonsLeft.
  void PlaceDialogButtons();
  // Runs the dialog: Chosen is the 1-based number of the chosen button, 0 for
  // none; the result is the last key.
  char Execute();

 private:
  TButton* ButtonAt(int n) const;  // 1-based
  std::vector<std::unique_ptr<TButton>> ownedButtons_;
};

// A dialog line broken into pieces of at most `width` characters: at the
// last blank that fits (the blanks around the break dropped), else after the
// last '/' or '\' that fits (a path keeps its separators), else at the width.
std::vector<std::string> WrapDialogLine(std::string_view line, std::size_t width);

// Digits, ASCII letters and the Hungarian letters of code pages 852 and 437:
// the characters that can be hot letters of captions and start a filter.
bool IsLetterOrDigit852(char c);

// The pieces of a dialog text or button string: at each step the part before
// the first #0 of what is left, else before its first #10. An empty text is
// one empty piece; a separator at the very end adds none.
std::vector<std::string> SplitDialogText(std::string_view s);

// The message box. Text holds the lines and buttons the captions, both
// separated by #0 or #10 (at each step the first #0 of what is left, else its
// first #10). Buttons "" gives the single button "Tovább", "IN" the buttons
// "Igen" and "Nem", "NI" the buttons "Nem" and "Igen". A caption whose first
// character is no letter or digit has that character as its hot key (#27: a
// button answered by Esc); a caption marked with '~' has the letter after the
// first '~'; any other caption its first letter, upper-cased. The result is
// the 1-based number of the chosen button; Enter answers 1; Esc and the close
// box answer 0.
std::int16_t AskButtons(std::string_view text, std::string_view buttons);
