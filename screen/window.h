// Window objects: the small object hierarchy of the user interface
// (TUiObject -> TView -> TWindow), the window stack, frames, scroll bars, the
// close box, dragging, box shadows, and the window's key reader that turns
// mouse actions on its frame into key codes.
//
// A window saves the screen under it the first time it is drawn; that saved
// area belongs to the window and comes back, with the output state of the
// moment the window was opened, when the window closes (Done, or its
// destructor when Done was not called). Windows close in the reverse order
// of opening; the newest open window is TopWindow, and WaitKey reads its keys
// through TopWindow's GetKey.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/strutil.h"
#include "screen/keys.h"
#include "screen/screen.h"

// The root of the hierarchy. Done is the virtual closing operation; the
// destructor releases what is left.
class TUiObject {
 public:
  TUiObject() = default;  // InitUiObject
  virtual ~TUiObject() = default;
  TUiObject(const TUiObject&) = delete;
  TUiObject& operator=(const TUiObject&) = delete;
  virtual void Done() {}
};

// A rectangle of the screen: 1-based inclusive corners.
class TView : public TUiObject {
 public:
  std::int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool IncludeBorder = false;
};

// Sets the corners and clears IncludeBorder.
void SetViewBounds(TView& view, int x1, int y1, int x2, int y2);
void SetIncludeBorder(TView& view);
// The corners, in the order x1, x2, y1, y2.
void GetViewBounds(const TView& view, int& x1, int& x2, int& y1, int& y2);
// False while the pointer is hidden; with IncludeBorder the border counts as
// inside, without it only cells strictly inside do.
bool MouseInView(const TView& view);
// True when the pointer is hidden or the mouse is outside the rectangle (the
// border counting as inside).
bool MouseOutsideView(const TView& view);
// Pointer shown and the mouse on (X1, Y1).
bool MouseOnTopLeftCorner(const TView& view);

// --- Frames ----------------------------------------------------------------------

// Frame styles: 1 single line, 2 and 3 double line, 4 blanks (no visible
// frame), 5 shade, 6 colons.
inline constexpr int kBlankFrameStyle = 4;

// The eight characters of a style (top-left, bottom-left, top-right,
// bottom-right, top, bottom, left, right); any style other than 2..6 gives
// style 1.
std::string GetFrameChars(int style);
// The first style whose set equals chars; 1 when none does.
int FrameStyleOf(std::string_view chars);
// A frame of FrameCharSet over (x1, y1)..(x2, y2) in frameAttr; a non-empty
// title cut to the inner width, centred on the top row in titleAttr.
void DrawFrame(int x1, int y1, int x2, int y2, std::uint8_t frameAttr, std::uint8_t titleAttr,
               std::string_view title);
// Unless frameChars is the blank set: the frame on the current console
// window's edge (title translated for display). Always: the console window
// shrinks to its interior and the cursor goes to (1, 1).
void DrawWindowFrame(std::string_view title, std::string_view frameChars, std::uint8_t titleAttr,
                     std::uint8_t frameAttr);
// Enlarges the current window by one cell on every side when it touches no
// screen edge.
void ExpandWindowToFrame();
// Enlarges the current window by two columns right and one row down, within
// the screen.
void ExtendWindowForShadow();
// Clears the bright bit of the shadow cells right of and below the box
// (characters kept); nothing when the box reaches column ScreenCols - 1 or
// row ScreenRows - 1. No update request of its own.
void DrawShadow(int x1, int y1, int x2, int y2);
// The same cells with the bright bit set.
void BrightenShadowCells(int x1, int y1, int x2, int y2);

// --- Windows ---------------------------------------------------------------------

class TWindow;
// The newest open window; nullptr when none is open.
inline TWindow* TopWindow = nullptr;

class TWindow : public TView {
 public:
  // InitWindow: pushes the window on the stack and saves the output state;
  // nothing is drawn.
  TWindow(int x1, int y1, int x2, int y2);
  // Closes the window when Done was not called.
  ~TWindow() override;

  TWindow* Previous = nullptr;
  std::uint8_t FrameStyle = 2;
  ShortStringRef Title;  // empty: no title
  std::uint8_t FrameAttr = 0;
  std::uint8_t TitleAttr = 0;
  std::uint8_t TextAttr = 0;
  TOutputState Output;
  bool HScrollOn = false;
  std::int16_t HScrollOffset = 0;
  bool VScrollOn = false;
  std::int16_t VScrollOffset = 0;
  bool Movable = true;
  std::uint8_t CloseBoxState = 1;
  bool OnScrollBar = false;
  char SideChar = 0;
  char BottomChar = 0;

  // Pops the window, puts the saved screen and the output state back.
  // Calling it again does nothing.
  void Done() override;
  virtual void Draw();
  // Moves the window (it keeps its size); a place that would leave the
  // screen is ignored.
  virtual void MoveTo(int newX1, int newY1);
  // The next non-zero key, mouse actions on the frame turned into keys.
  virtual char GetKey();

  bool IsOpen() const { return open_; }
  bool HasSavedScreen() const { return hasSaved_; }

  void SetFrameStyle(int style) { FrameStyle = static_cast<std::uint8_t>(style); }
  void SetFrameAttr(std::uint8_t attr) { FrameAttr = attr; }
  void SetTitleAttr(std::uint8_t attr) { TitleAttr = attr; }
  // TextAttr and the current text attribute.
  void SetWindowTextAttr(std::uint8_t attr);
  void SetWindowTitle(std::string_view title);
  // SetWindowTitle, then the top frame row redrawn with the title and the
  // close box.
  void RetitleWindow(std::string_view title);
  void LockWindowPosition() { Movable = false; }
  void EnableHScrollBar(int offset);
  void EnableVScrollBar(int offset);
  // First call: saves the screen under the window and sets the console
  // window to its interior (the whole rectangle for the blank frame). Every
  // call: fills the console window with blanks in TextAttr.
  void PrepareWindowArea();
  // The scroll thumbs (nothing when the bar is off or pos or count is 0).
  void DrawHScrollBar(int pos, int count);
  void DrawVScrollBar(int pos, int count);
  // "[■]" (state 0) or "[*]" (state 1) at (X1 + 1, Y1), attributes kept;
  // nothing when not forced and already in that state, or for the blank frame.
  void DrawCloseBox(int state, bool force);
  bool MouseOnCloseBox() const;
  // The key code of a mouse position on a scroll bar, 0 when none.
  std::uint8_t ScrollBarHit();
  void MoveCursorToScreenCell(int x, int y);
  // The screen saved under the window is dropped and the window's own image
  // saved in its place, so that closing the window leaves it on the screen.
  void KeepImageOnClose();

 protected:
  std::string TitleText() const { return Title ? *Title : std::string(); }

 private:
  void Close();
  void DrawVTrack();
  void DrawHTrack();

  std::vector<TCell> savedScreen_;
  bool hasSaved_ = false;
  bool open_ = true;
};

// WaitKey's reader while a window is open: TopWindow's GetKey.
char ReadTopWindowKey();
