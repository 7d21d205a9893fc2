/*
 * Runs a modal message dialog and turns its answer into a button number. AskButtons splits its two
 * strings into lines and captions, derives a hot key from each non-empty caption, and fills a
 * TMessageDialog that it runs, reads and closes. Execute must call LayoutDialog before drawing,
 * because wrapping and dropping settle LineCount and ButtonCount, which bound the later loops. The
 * buttons are owned by a vector and also chained through Next, and ButtonAt walks that chain.
 */
#include "screen/msgbox.h"

#include <algorithm>

#include "core/codepage.h"
#include "platform/cp852.h"
#include "screen/colours.h"
#include "screen/mouse.h"

namespace {

// A plain char may be signed, so codes from 128 up could compare as negative numbers.
std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

}  // namespace

bool IsLetterOrDigit852(char c) {
  const std::uint8_t b = Byte(c);
  if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
  switch (b) {
    case 0x81: case 0x82: case 0x8B: case 0x93: case 0x94: case 0x96: case 0xA0: case 0xA1:
    case 0xA2: case 0xA3: case 0xFB: case 0x8A: case 0x8F: case 0x90: case 0x99: case 0x9A:
    case 0xB5: case 0xD6: case 0xE0: case 0xE9: case 0xEB:
      return true;
    default:
      return false;
  }
}

namespace {

// Codes that must not count as a typed key when a plain message accepts whatever is pressed.
bool IsMouseCode(std::uint8_t k) { return (k >= 1 && k <= 7) || k == 255; }

}  // namespace

std::vector<std::string> SplitDialogText(std::string_view s) {
  std::vector<std::string> pieces;
  do {
    // The search for #0 covers all that is left, so an earlier #10 stays inside the piece:
    // "a\nb\0c\nd" gives "a\nb", "c" and "d".
    std::size_t pos = s.find('\0');
    if (pos == std::string_view::npos) pos = s.find('\n');
    if (pos != std::string_view::npos) {
      pieces.emplace_back(s.substr(0, pos));
      s.remove_prefix(pos + 1);
    } else {
      pieces.emplace_back(s);
      s = {};
    }
  } while (!s.empty());
  return pieces;
}

TMessageDialog::TMessageDialog() : TWindow(1, 1, 80, 25) {
  SetWindowTextAttr(StyleAttr(6));
  FrameAttr = StyleAttr(6);
}

void TMessageDialog::Done() {
  TWindow::Done();
  Lines.clear();
  Buttons = nullptr;
  ownedButtons_.clear();
}

void TMessageDialog::AddDialogLine(std::string_view text) {
  Lines.emplace_back(text.substr(0, 255));
  ++LineCount;
}

void TMessageDialog::AddDialogButton(std::string_view caption, char hotKey) {
  // The heap object keeps its address when ownedButtons_ grows, so Buttons and the Next pointers
  // stay valid.
  auto b = std::make_unique<TButton>();
  b->InitButton(caption.substr(0, 30), hotKey);
  if (!ownedButtons_.empty()) ownedButtons_.back()->Next = b.get();
  else Buttons = b.get();
  ownedButtons_.push_back(std::move(b));
  ++ButtonCount;
}

TButton* TMessageDialog::ButtonAt(int n) const {
  TButton* b = Buttons;
  for (int i = 1; b != nullptr && i < n; ++i) b = b->Next;
  return b;
}

std::vector<std::string> WrapDialogLine(std::string_view line, std::size_t width) {
  std::vector<std::string> pieces;
  // With width 0 the loop below could cut nothing off and would not end.
  if (width == 0) width = 1;
  while (line.size() > width) {
    std::string_view piece;
    // The search starts at index width, one past the last character that fits, so a blank right
    // after a full piece counts: "hello world" at width 5 gives "hello" and "world".
    if (const std::size_t blank = line.rfind(' ', width); blank != std::string_view::npos) {
      piece = line.substr(0, blank);
      while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
      // When nothing but blanks precedes the break, the piece is empty and the line stays uncut
      // for the branch below, which takes at least one character, so the loop still advances.
      if (!piece.empty()) {
        line.remove_prefix(blank);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      }
    }
    if (piece.empty()) {
      // No blank to break at: after the last folder separator that fits,
      // else wherever the width ends.
      const std::size_t sep = line.find_last_of("/\\", width - 1);
      const std::size_t cut = sep == std::string_view::npos ? width : sep + 1;
      piece = line.substr(0, cut);
      line.remove_prefix(cut);
    }
    pieces.emplace_back(piece);
  }
  // An empty line gives one empty piece, which keeps blank rows in a message; a rest used up by
  // dropped blanks adds none.
  if (!line.empty() || pieces.empty()) pieces.emplace_back(line);
  return pieces;
}

void TMessageDialog::LayoutDialog() {
  // A line wider than the screen allows goes onto more lines, so that no end
  // of a message is lost.
  const auto widest = static_cast<std::size_t>(std::max(1, ScreenCols - 2));
  std::vector<std::string> lines;
  // LineCount has to count wrapped pieces from here on, so shown records how many pieces came from
  // the first LineCount lines.
  std::size_t shown = 0;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    for (std::string& piece : WrapDialogLine(Lines[i], widest)) lines.push_back(std::move(piece));
    if (static_cast<int>(i) < LineCount) shown = lines.size();
  }
  Lines = std::move(lines);
  LineCount = static_cast<std::int16_t>(std::min<std::size_t>(shown, 255));
  int a = 0, m = 0;
  // a is the widest caption, and a button takes a + 3 columns. On 80 columns with a = 30, three
  // buttons need 99 of the 78 columns available, so the count drops to two, needing 66.
  for (const auto& b : ownedButtons_) a = std::max(a, static_cast<int>(b->Caption.size()));
  for (int i = 0; i < LineCount && i < static_cast<int>(Lines.size()); ++i)
    m = std::max(m, static_cast<int>(Lines[static_cast<std::size_t>(i)].size()));
  while (ButtonCount > 0 && ButtonCount * (a + 3) > ScreenCols - 2) --ButtonCount;
  const int c = ButtonCount * (a + 3);
  m = std::min(m, ScreenCols - 2);
  const int w = std::max(m, c);
  int h = LineCount + 6;
  // On 25 rows, 22 lines would need 28, so LineCount drops to 19 and h becomes 25.
  if (h > ScreenRows) {
    LineCount = static_cast<std::int16_t>(LineCount - (h - ScreenRows));
    h = LineCount + 6;
  }
  // On an 80 by 25 screen, one line and w = 20 give rows 10 to 16 and columns 30 to 51. Two
  // buttons with a = 4 make c = 14, so they stand at columns 35 and 42.
  const int y1 = (ScreenRows - h) / 2 + 1;
  const int x1 = (ScreenCols - w) / 2;
  SetViewBounds(*this, x1, y1, x1 + w + 1, y1 + h - 1);
  const int b = x1 + (w - c) / 2 + 2;
  ButtonsLeft = static_cast<std::int16_t>(b - x1);
  int col = b;
  for (int i = 1; i <= ButtonCount; ++i) {
    TButton* btn = ButtonAt(i);
    btn->Width = static_cast<std::int16_t>(a);
    btn->PlaceButton(col, Y2 - 2);
    col += a + 3;
  }
}

void TMessageDialog::PlaceDialogButtons() {
  int col = X1 + ButtonsLeft;
  for (int i = 1; i <= ButtonCount; ++i) {
    TButton* btn = ButtonAt(i);
    btn->PlaceButton(col, Y2 - 2);
    col += btn->Width + 3;
  }
}

char TMessageDialog::Execute() {
  TOutputState state;
  SaveOutputState(state);
  HideCursor();
  if (ButtonCount == 0) {
    PlainMessage = true;
    AddDialogButton("Tovább"_852, 0);
  }
  LayoutDialog();
  LockScreenUpdate();
  Draw();
  for (int i = 1; i <= ButtonCount; ++i) ButtonAt(i)->DrawButton(false);
  for (int i = 1; i <= LineCount; ++i)
    WriteCentredLine(X1, X2, Y1 + i + 1, Lines[static_cast<std::size_t>(i - 1)], StyleAttr(6));
  UnlockScreenUpdate();

  std::uint8_t key = 0;
  bool found = false;
  do {
    Chosen = 0;
    key = Byte(UpCase852(GetKey()));
    // Placed again from X1 and Y2 as they now stand, so the hit tests below agree with the
    // window's present position.
    PlaceDialogButtons();
    found = false;
    for (int i = 1; i <= ButtonCount && !found; ++i) {
      TButton* btn = ButtonAt(i);
      if (key == 1 || key == 5) {
        if (MouseHeld || MouseOutsideView(*btn)) continue;
        // Pressed while the mouse stays on it; answered when let go there.
        do {
          // The last pass before ReadUiKey returns 0 decides: on the button it is chosen, off it
          // found is false and key is 0.
          const bool on = !MouseOutsideView(*btn);
          btn->DrawButton(on);
          found = on;
          key = on ? Byte(btn->HotKey) : 0;
          Chosen = static_cast<std::int16_t>(on ? i : 0);
        } while (ReadUiKey() != 0);
      } else if (key == Byte(btn->HotKey) || (PlainMessage && !IsMouseCode(key))) {
        found = true;
        Chosen = static_cast<std::int16_t>(i);
      }
    }
  } while (!found && key != 13 && key != 27);
  // Enter answers 1 whichever hot key matched. Esc keeps its number when a button has #27 as hot
  // key; a plain message accepts Esc as a match too, so it needs the extra test to give 0.
  if (key == 13) Chosen = 1;
  if (key == 27 && (PlainMessage || !found)) Chosen = 0;
  RestoreOutputState(state);
  return static_cast<char>(key);
}

std::int16_t AskButtons(std::string_view text, std::string_view buttons) {
  // The length is given because a length taken from the C string would stop at the #0: 4 + 1 + 3 =
  // 8.
  static constexpr std::string_view kYesNo{"Igen\0Nem", 8};
  static constexpr std::string_view kNoYes{"Nem\0Igen", 8};
  if (buttons == "IN") buttons = kYesNo;
  else if (buttons == "NI") buttons = kNoYes;
  TMessageDialog dialog;
  for (const std::string& line : SplitDialogText(text)) dialog.AddDialogLine(line);
  for (std::string caption : SplitDialogText(buttons)) {
    // An empty buttons string splits into one empty caption. Skipping it leaves the dialog without
    // buttons, and Execute then adds the plain one.
    if (caption.empty()) continue;
    char hot = 0;
    // For example, #27 followed by "Nem" gives hot key 27 and caption "Nem"; "Ne~m~" keeps its
    // caption and gets 'M'; "Igen" becomes "~I~gen" with 'I'.
    if (!IsLetterOrDigit852(caption[0]) && caption[0] != '~') {
      hot = caption[0];
      caption.erase(0, 1);
    } else if (const auto tilde = caption.find('~'); tilde != std::string::npos) {
      hot = tilde + 1 < caption.size() ? UpCase852(caption[tilde + 1]) : 0;
    } else {
      hot = UpCase852(caption[0]);
      caption = "~" + caption.substr(0, 1) + "~" + caption.substr(1);
    }
    dialog.AddDialogButton(caption, hot);
  }
  dialog.Execute();
  const std::int16_t chosen = dialog.Chosen;
  dialog.Done();
  return chosen;
}
