/*
 * Keeps text windows on a stack and draws their frames, titles, scroll bars and shadows on the
 * character screen. TopWindow heads a chain linked through Previous: the constructor links a
 * window in and Close takes it out. The first Draw saves the cells beneath, Close puts them back,
 * and MoveTo swaps them as the window travels. GetKey turns mouse events on the close box, corner
 * and scroll bars into keys or moves. Frame and view coordinates count from 1, while WindowLeft0
 * and its companions count from 0.
 */
#include "screen/window.h"

#include <algorithm>
#include <array>

#include "platform/cp852.h"
#include "screen/colours.h"
#include "screen/mouse.h"

// --- Views -------------------------------------------------------------------------

void SetViewBounds(TView& view, int x1, int y1, int x2, int y2) {
  view.X1 = static_cast<std::int16_t>(x1);
  view.Y1 = static_cast<std::int16_t>(y1);
  view.X2 = static_cast<std::int16_t>(x2);
  view.Y2 = static_cast<std::int16_t>(y2);
  // The flag is reset here, so SetIncludeBorder has to be called after the bounds are set.
  view.IncludeBorder = false;
}

void SetIncludeBorder(TView& view) { view.IncludeBorder = true; }

// Both x values come before both y values, unlike the x1, y1, x2, y2 order of SetViewBounds.
void GetViewBounds(const TView& view, int& x1, int& x2, int& y1, int& y2) {
  x1 = view.X1;
  x2 = view.X2;
  y1 = view.Y1;
  y2 = view.Y2;
}

bool MouseInView(const TView& view) {
  if (!MouseVisible) return false;
  const int x = MouseX, y = MouseY;
  if (view.IncludeBorder) return view.X1 <= x && x <= view.X2 && view.Y1 <= y && y <= view.Y2;
  return view.X1 < x && x < view.X2 && view.Y1 < y && y < view.Y2;
}

bool MouseOutsideView(const TView& view) {
  // A hidden mouse counts as outside. IncludeBorder plays no part here, so without it a mouse on
  // the border is neither in the view nor outside it.
  if (!MouseVisible) return true;
  const int x = MouseX, y = MouseY;
  return x < view.X1 || x > view.X2 || y < view.Y1 || y > view.Y2;
}

bool MouseOnTopLeftCorner(const TView& view) {
  return MouseVisible && MouseX == view.X1 && MouseY == view.Y1;
}

// --- Frames ------------------------------------------------------------------------

namespace {

// Frame sets in the order top-left, bottom-left, top-right, bottom-right, top,
// bottom, left, right.
const std::array<std::string_view, 6> kFrameSets = {
    "┌└┐┘──││"_852, "╔╚╗╝══║║"_852, "╔╚╗╝══║║"_852, "        ", "░░░░░░░░"_852, "::::::::",
};

constexpr char kUpArrow = 30, kDownArrow = 31, kLeftArrow = 17, kRightArrow = 16;
constexpr char kThumb = static_cast<char>(254);

bool IsBlankSet(std::string_view chars) { return chars == kFrameSets[kBlankFrameStyle - 1]; }

std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

// Inner width of a frame from x1 to x2.
int InnerWidth(int x1, int x2) { return x2 <= x1 ? 0 : x2 - x1 - 1; }

// The top row of a frame: corners, line, and a title centred on it.
void DrawTopRow(int x1, int y1, int x2, std::string_view chars, std::uint8_t frameAttr,
                std::uint8_t titleAttr, std::string_view title) {
  const int w = InnerWidth(x1, x2);
  PutScreenText(chars.substr(0, 1), y1, x1, frameAttr);
  if (w > 0) FillScreenRun(w, Byte(chars[4]), y1, x1 + 1, frameAttr);
  PutScreenText(chars.substr(2, 1), y1, x2, frameAttr);
  if (!title.empty()) {
    title = title.substr(0, std::min<std::size_t>(title.size(), static_cast<std::size_t>(w)));
    // From column 1 to 20 the inner width is 18; a title of 6 starts at 1 + 6 + 1 = 8 and leaves
    // six line cells on both sides.
    PutScreenText(title, y1, x1 + (w - static_cast<int>(title.size())) / 2 + 1, titleAttr);
  }
}

void ChangeShadowCells(int x1, int y1, int x2, int y2, bool bright) {
  // Room for two columns and a row is needed, or no cell is changed: on 80 x 25, x2 may be at most
  // 78 and y2 at most 23.
  if (x2 >= ScreenCols - 1 || y2 >= ScreenRows - 1) return;
  auto& buf = ScreenBuffer();
  auto touch = [&](int col, int row) {
    const long i = static_cast<long>(row - 1) * 80 + col - 1;  // rows of 80 cells
    if (col < 1 || row < 1 || i < 0 || i >= static_cast<long>(buf.size())) return;
    TCell& c = buf[static_cast<std::size_t>(i)];
    // The bit of value 8 is the bright foreground: 0x1F becomes 0x17 in shadow, and the character
    // stays.
    const std::uint8_t a = bright ? (CellAttr(c) | 8) : (CellAttr(c) & 0xF7);
    c = MakeCell(CellChar(c), a);
  };
  // The two right-hand columns reach one row below the window and so cover the corner; the bottom
  // row starts two columns in, which gives the shadow its offset.
  for (int row = y1 + 1; row <= y2 + 1; ++row) {
    touch(x2 + 1, row);
    touch(x2 + 2, row);
  }
  for (int col = x1 + 2; col <= x2; ++col) touch(col, y2 + 1);
}

}  // namespace

std::string GetFrameChars(int style) {
  if (style < 2 || style > 6) style = 1;
  return std::string(kFrameSets[static_cast<std::size_t>(style - 1)]);
}

int FrameStyleOf(std::string_view chars) {
  // Styles 2 and 3 have the same characters, so that set is reported as 2; an unknown set gives 1.
  for (std::size_t i = 0; i < kFrameSets.size(); ++i)
    if (kFrameSets[i] == chars) return static_cast<int>(i) + 1;
  return 1;
}

void DrawFrame(int x1, int y1, int x2, int y2, std::uint8_t frameAttr, std::uint8_t titleAttr,
               std::string_view title) {
  std::string chars(8, ' ');
  for (std::size_t i = 0; i < 8; ++i) chars[i] = static_cast<char>(FrameCharSet[i]);
  LockScreenUpdate();
  DrawTopRow(x1, y1, x2, chars, frameAttr, titleAttr, title);
  const int w = InnerWidth(x1, x2);
  PutScreenText(chars.substr(1, 1), y2, x1, frameAttr);
  if (w > 0) FillScreenRun(w, Byte(chars[5]), y2, x1 + 1, frameAttr);
  PutScreenText(chars.substr(3, 1), y2, x2, frameAttr);
  const int h = y2 - y1 - 1;
  if (h > 0) {
    PutScreenTextDown(std::string(static_cast<std::size_t>(h), chars[6]), y1 + 1, x1, frameAttr);
    PutScreenTextDown(std::string(static_cast<std::size_t>(h), chars[7]), y1 + 1, x2, frameAttr);
  }
  UnlockScreenUpdate();
}

void DrawWindowFrame(std::string_view title, std::string_view frameChars, std::uint8_t titleAttr,
                     std::uint8_t frameAttr) {
  const int x1 = WindowLeft0() + 1, y1 = WindowTop0() + 1;
  const int x2 = WindowRight0() + 1, y2 = WindowBottom0() + 1;
  // A blank or too short set draws nothing and leaves FrameCharSet alone, yet the window still
  // shrinks by one cell on all four sides below.
  if (frameChars.size() >= 8 && !IsBlankSet(frameChars.substr(0, 8))) {
    for (std::size_t i = 0; i < 8; ++i) FrameCharSet[i] = Byte(frameChars[i]);
    DrawFrame(x1, y1, x2, y2, frameAttr, titleAttr, ToDisplayCodePage(title));
  }
  SetWindow(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  MoveCursor(1, 1);
}

void ExpandWindowToFrame() {
  // A 0-based left edge used as a 1-based one lies a column further out. A window of columns 5 to
  // 20 has l = 4 and r = 19 and becomes 4 to 21.
  const int l = WindowLeft0(), t = WindowTop0(), r = WindowRight0(), b = WindowBottom0();
  if (l >= 1 && t >= 1 && r + 1 < ScreenCols && b + 1 < ScreenRows) SetWindow(l, t, r + 2, b + 2);
}

void ExtendWindowForShadow() {
  SetWindow(WindowLeft0() + 1, WindowTop0() + 1, std::min(WindowRight0() + 3, ScreenCols),
            std::min(WindowBottom0() + 2, ScreenRows));
}

void DrawShadow(int x1, int y1, int x2, int y2) { ChangeShadowCells(x1, y1, x2, y2, false); }
void BrightenShadowCells(int x1, int y1, int x2, int y2) { ChangeShadowCells(x1, y1, x2, y2, true); }

// --- Windows -----------------------------------------------------------------------

char ReadTopWindowKey() { return TopWindow != nullptr ? TopWindow->GetKey() : ReadUiKey(); }

TWindow::TWindow(int x1, int y1, int x2, int y2) {
  Previous = TopWindow;
  TopWindow = this;
  TopWindowGetKey = ReadTopWindowKey;
  SaveOutputState(Output);
  SetViewBounds(*this, x1, y1, x2, y2);
  FrameStyle = 2;
  FrameAttr = StyleAttr(1);
  TitleAttr = StyleAttr(2);
  TextAttr = GetTextAttribute();
  const std::string style2 = GetFrameChars(2);
  SideChar = style2[6];
  BottomChar = style2[5];
}

TWindow::~TWindow() { Close(); }

void TWindow::Done() { Close(); }

void TWindow::Close() {
  // Done and the destructor may both get here; open_ lets the first call do the work and makes
  // later ones return at once.
  if (!open_) return;
  open_ = false;
  // Off the stack; a window closed out of order is unlinked where it stands.
  if (TopWindow == this) {
    TopWindow = Previous;
  } else {
    for (TWindow* w = TopWindow; w != nullptr; w = w->Previous) {
      if (w->Previous == this) {
        w->Previous = Previous;
        break;
      }
    }
  }
  if (TopWindow == nullptr) TopWindowGetKey = nullptr;
  HideMouse();
  DisposeShortString(Title);
  if (hasSaved_) {
    RestoreScreenRect(X1, Y1, X2, Y2, true, savedScreen_);
    hasSaved_ = false;
  }
  RestoreOutputState(Output);
}

void TWindow::SetWindowTextAttr(std::uint8_t attr) {
  TextAttr = attr;
  SetTextAttribute(attr);
}

void TWindow::SetWindowTitle(std::string_view title) {
  DisposeShortString(Title);
  Title = NewShortString(title);
}

void TWindow::RetitleWindow(std::string_view title) {
  SetWindowTitle(title);
  const std::string chars = GetFrameChars(FrameStyle);
  DrawTopRow(X1, Y1, X2, chars, FrameAttr, TitleAttr, TitleText());
  DrawCloseBox(0, true);
}

void TWindow::EnableHScrollBar(int offset) {
  HScrollOn = true;
  HScrollOffset = static_cast<std::int16_t>(offset);
}

void TWindow::EnableVScrollBar(int offset) {
  VScrollOn = true;
  VScrollOffset = static_cast<std::int16_t>(offset);
}

void TWindow::PrepareWindowArea() {
  MouseHidden hidden;
  // Once the cells beneath are saved they must not be saved again here, or the window's own image
  // would take their place.
  if (!hasSaved_) {
    hasSaved_ = SaveScreenRect(X1, Y1, X2, Y2, true, savedScreen_);
    if (IsBlankSet(GetFrameChars(FrameStyle))) SetWindow(X1, Y1, X2, Y2);
    else SetWindow(X1 + 1, Y1 + 1, X2 - 1, Y2 - 1);
  }
  FillWindow(' ', TextAttr);
}

void TWindow::DrawVTrack() {
  // Covers the cells between the arrows, which sit at Y1 + VScrollOffset and Y2 - 1. With Y1 = 1,
  // Y2 = 20 and offset 1 that is rows 3 to 18, n = 16.
  const int n = Y2 - 2 - (Y1 + VScrollOffset + 1) + 1;
  if (n > 0)
    PutScreenTextDown(std::string(static_cast<std::size_t>(n), SideChar), Y1 + VScrollOffset + 1, X2,
                      FrameAttr);
}

void TWindow::DrawHTrack() {
  const int n = X2 - 3 - (X1 + HScrollOffset + 1) + 1;
  if (n > 0) FillScreenRun(n, Byte(BottomChar), Y2, X1 + HScrollOffset + 1, FrameAttr);
}

void TWindow::Draw() {
  const bool wasVisible = MouseVisible;
  HideMouse();
  LockScreenUpdate();
  if (!hasSaved_) PrepareWindowArea();
  // DrawWindowFrame takes its corners from the current window, so this must be the full rectangle;
  // afterwards the window is the inside of the frame. With a blank frame it stays full.
  SetWindow(X1, Y1, X2, Y2);
  FillWindow(' ', GetTextAttribute());
  const std::string chars = GetFrameChars(FrameStyle);
  if (!IsBlankSet(chars)) {
    DrawWindowFrame(TitleText(), chars, TitleAttr, FrameAttr);
    if (VScrollOn) {
      PutScreenText(std::string(1, kUpArrow), Y1 + VScrollOffset, X2, FrameAttr);
      PutScreenText(std::string(1, kDownArrow), Y2 - 1, X2, FrameAttr);
      DrawVTrack();
    }
    if (HScrollOn) {
      PutScreenText(std::string(1, kLeftArrow), Y2, X1 + HScrollOffset, FrameAttr);
      PutScreenText(std::string(1, kRightArrow), Y2, X2 - 2, FrameAttr);
      DrawHTrack();
    }
  }
  DrawCloseBox(0, true);
  UnlockScreenUpdate();
  if (wasVisible) ShowMouse();
}

void TWindow::DrawVScrollBar(int pos, int count) {
  if (!VScrollOn || pos <= 0 || count <= 0) return;
  pos = std::min(pos, count);
  MouseHidden hidden;
  const int len = Y2 - Y1 - 2 - VScrollOffset;
  DrawVTrack();
  // Using pos - 1 keeps the fraction below 1 and the thumb on the track. With rows 3 to 18, len is
  // 16: item 1 of 10 lands on row 3, item 10 on 3 + 14 = 17.
  const int row = Y1 + VScrollOffset + 1 + static_cast<int>(static_cast<double>(pos - 1) / count * len);
  PutScreenText(std::string(1, kThumb), row, X2, FrameAttr);
}

void TWindow::DrawHScrollBar(int pos, int count) {
  if (!HScrollOn || pos <= 0 || count <= 0) return;
  pos = std::min(pos, count);
  MouseHidden hidden;
  const int len = X2 - X1 - 3 - HScrollOffset;
  DrawHTrack();
  const int col = X1 + HScrollOffset + 1 + static_cast<int>(static_cast<double>(pos) / count * len);
  PutScreenText(std::string(1, kThumb), Y2, col, FrameAttr);
}

void TWindow::DrawCloseBox(int state, bool force) {
  if (!force && state == CloseBoxState) return;
  if (FrameStyle == kBlankFrameStyle) return;
  CloseBoxState = static_cast<std::uint8_t>(state);
  if (state == 0) PutScreenChars("[■]"_852, Y1, X1 + 1);
  else if (state == 1) PutScreenChars("[*]", Y1, X1 + 1);
}

bool TWindow::MouseOnCloseBox() const {
  return MouseVisible && MouseY == Y1 && X1 < MouseX && MouseX < X1 + 4;
}

std::uint8_t TWindow::ScrollBarHit() {
  std::uint8_t code = 0;
  const int mx = MouseX, my = MouseY;
  if (HScrollOn && my == Y2) {
    const int left = X1 + HScrollOffset, right = X2 - 2;
    // Track clicks page by the half they fall in, not by the thumb. With X1 = 1, X2 = 40 and
    // offset 1 the middle is 3 + 17 = 20, so 3 to 19 give Ctrl+Left and 20 to 37 Ctrl+Right.
    const int middle = X1 + HScrollOffset + 1 + (X2 - X1 - 3 - HScrollOffset) / 2;
    if (mx == left) code = kc::Left;
    else if (mx == right) code = kc::Right;
    else if (left < mx && mx < right) code = mx < middle ? kc::CtrlLeft : kc::CtrlRight;
  } else if (VScrollOn && mx == X2) {
    const int up = Y1 + VScrollOffset, down = Y2 - 1;
    const int middle = Y1 + VScrollOffset + 1 + (Y2 - Y1 - 2 - VScrollOffset) / 2;
    if (my == up) code = kc::Up;
    else if (my == down) code = kc::Down;
    else if (up < my && my < down) code = my < middle ? kc::PgUp : kc::PgDn;
  }
  OnScrollBar = code != 0;
  if (code != 0 && code != LastScrollCode) {
    RepeatDelayPending = true;
    LastScrollCode = code;
  }
  return code;
}

void TWindow::KeepImageOnClose() {
  if (!hasSaved_) return;
  // Overwrites the saved background with what the screen shows now, so Close puts that back and
  // the window's image remains.
  hasSaved_ = SaveScreenRect(X1, Y1, X2, Y2, true, savedScreen_);
}

void TWindow::MoveCursorToScreenCell(int x, int y) { MoveCursor(ScreenToWindowColumn(x), ScreenToWindowRow(y)); }

char TWindow::GetKey() {
  bool dragging = false, onCloseBox = false;
  std::uint8_t key = 0;
  do {
    OnScrollBar = false;
    key = static_cast<std::uint8_t>(ReadUiKey());
    // A release that is swallowed here (on the close box) is followed by a
    // read that takes "no new event" at once: waiting for input there would
    // hold the answer back until the user did something else.
    const bool released = key == 7;
    if (onCloseBox) {
      // After a press on the close box, an event with the mouse on it shows the star. Once a read
      // brings no event, the answer is Escape if the mouse is still there; otherwise the press is
      // dropped.
      DrawCloseBox(key != 0 && MouseOnCloseBox() ? 1 : 0, false);
      if (key == 0) {
        if (MouseOnCloseBox()) key = 27;
        else onCloseBox = false;
      }
    }
    if (key == 1 || key == 5 || key == 7) {
      if (!MouseHeld) {  // a new press
        dragging = false;
        RepeatDelayPending = true;
        if (MouseOnCloseBox()) {
          onCloseBox = true;
          key = 0;
        } else if (MouseOnTopLeftCorner(*this) && key != 7) {
          dragging = Movable;
          key = 0;
        } else if (MouseInView(*this)) {
          MoveCursorToScreenCell(MouseX, MouseY);
        } else if (key == 5) {
          key = ScrollBarHit();
          RepeatDelayPending = true;
        }
      } else if (dragging) {
        if (MouseMoved) {
          MoveTo(MouseX, MouseY);
          // MoveTo may refuse the place; the pointer then returns to the unmoved corner.
          SetMousePosition(X1, Y1);
        }
        key = 0;
      } else if (onCloseBox) {
        key = 0;
      } else if (const std::uint8_t hit = ScrollBarHit(); hit != 0) {
        if (key == 5) {
          key = hit;
          RepeatDelayPending = true;
        } else {
          key = MouseRepeatWait() ? hit : 0;
        }
      }
    }
    if (key == 0 && !released) WaitUiInput();
  } while (key == 0);
  return static_cast<char>(key);
}

void TWindow::MoveTo(int newX1, int newY1) {
  // Width and height are kept. If either corner would leave the screen the move is dropped, not
  // trimmed.
  const int newX2 = X2 + newX1 - X1, newY2 = Y2 + newY1 - Y1;
  auto outside = [](int v, int limit) { return v < 1 || v > limit; };
  if (outside(newX1, ScreenCols) || outside(newY1, ScreenRows) || outside(newX2, ScreenCols) ||
      outside(newY2, ScreenRows))
    return;
  // A window whose screen could not be saved stays where it is.
  if (!hasSaved_) return;
  TOutputState state;
  SaveOutputState(state);
  HideMouse();
  LockScreenUpdate();
  std::vector<TCell> image;
  const bool haveImage = SaveScreenRect(X1, Y1, X2, Y2, true, image);
  RestoreScreenRect(X1, Y1, X2, Y2, true, savedScreen_);
  X1 = static_cast<std::int16_t>(newX1);
  Y1 = static_cast<std::int16_t>(newY1);
  X2 = static_cast<std::int16_t>(newX2);
  Y2 = static_cast<std::int16_t>(newY2);
  // This must follow the return of the old background and precede the drawing of the image; where
  // old and new place overlap, the window's own cells would otherwise be saved as background.
  hasSaved_ = SaveScreenRect(X1, Y1, X2, Y2, true, savedScreen_);
  if (haveImage) RestoreScreenRect(X1, Y1, X2, Y2, true, image);
  UnlockScreenUpdate();
  if (IsBlankSet(GetFrameChars(FrameStyle))) SetWindow(X1, Y1, X2, Y2);
  else SetWindow(X1 + 1, Y1 + 1, X2 - 1, Y2 - 1);
  RestoreMouseState(state);
  // MoveCursor counts from the window's corner, so after SetWindow the same column and row lie at
  // the same place within the moved window.
  MoveCursor(state.CursorColumn, state.CursorRow);
}
