/*
 * Fills the hook tables EngineUi and RebuildUi with functions that draw on the text screen, and
 * puts the earlier tables back on release. The wait box and the rebuild's own window both save the
 * cells they cover and the output state, then put them back when they close. What must last
 * between opening and closing is held in single file-level objects, so neither can be nested in
 * itself, and each opening needs its matching close.
 */
#include "recfile/engine_screen.h"

#include <string>
#include <vector>

#include "core/strutil.h"
#include "recfile/engine_ui.h"
#include "recfile/rebuild.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/msgbox.h"
#include "screen/screen.h"
#include "screen/uistart.h"
#include "screen/window.h"

namespace {

// Message box lines are separated by line feeds.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    // The test looks at the text so far, so empty lines at the start vanish: "", "A" gives just
    // "A", while "A", "", "B" keeps its gap.
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

// The cells under the wait box that is showing, and its rectangle. Only one
// wait box shows at a time: the engine removes one before it shows another.
struct TShownBox {
  bool showing = false;
  TEngineBox box;
  std::vector<TCell> saved;
};
TShownBox ShownBox;

void ShowWaitBox(const TEngineBox& box) {
  FlushKeyboard();
  TOutputState state;
  SaveOutputState(state);
  SetWindow(box.Left, box.Top, box.Right, box.Bottom);
  ShownBox.box = box;
  ShownBox.saved.clear();
  // Must come after SetWindow, which picks the area, and before FillWindow, which overwrites it.
  SaveWindowArea(ShownBox.saved);
  ShownBox.showing = true;
  const std::uint8_t attr = InverseAttr(GetTextAttribute());
  FillWindow(' ', attr);
  DrawWindowFrame("", GetFrameChars(2), attr, attr);
  for (const TEngineBoxLine& line : box.Lines) {
    std::string text = line.CentreWidth > 0 ? CenterText(line.Text, line.CentreWidth) : line.Text;
    WriteAt(line.Column, line.Row, text, attr);
  }
  RestoreOutputState(state);
  UpdateScreen();
}

void HideWaitBox() {
  // Without a box there are no saved cells to put back, so a repeated call does nothing.
  if (!ShownBox.showing) return;
  TOutputState state;
  SaveOutputState(state);
  const TEngineBox& box = ShownBox.box;
  SetWindow(box.Left, box.Top, box.Right, box.Bottom);
  RestoreWindowArea(ShownBox.saved);
  RestoreOutputState(state);
  ShownBox.showing = false;
  ShownBox.saved.clear();
  UpdateScreen();
  FlushKeyboard();
}

void ShowFatal(const std::vector<std::string>& lines) {
  SetWindow(1, 1, ScreenCols, ScreenRows);
  FillScreenRect(1, 1, ScreenCols, ScreenRows, ' ', 7);
  int row = 1;
  for (const std::string& line : lines) {
    // Lines that do not fit are dropped: with 25 rows, a 26th line is not shown.
    if (row > ScreenRows) break;
    PutScreenText(line, row++, 1, 7);
  }
  UpdateScreen(true);
}

// The rebuild's progress area: the cells under its own window, the caller's
// output state, and the place of the running count.
struct TProgressArea {
  TOutputState state;
  std::vector<TCell> saved;
  int countColumn = 1;
  int countRow = 1;
};
TProgressArea Progress;

void BeginProgress(bool ownWindow, const std::string& title) {
  if (!ownWindow) {
    // The title goes on the current window's top frame line.
    TWindowRect r;
    GetWindowRect(r);
    // The frame lies one cell outside the window: for columns 11 to 69 starting at row 7, the
    // title is centred over columns 10 to 70 on row 6. A window starting at row 1 has no row above
    // it, so it gets no title.
    if (r.Y1 > 1) WriteCentredLine(r.X1 - 1, r.X2 + 1, r.Y1 - 1, title, GetTextAttribute());
    return;
  }
  SaveOutputState(Progress.state);
  SetWindow(10, 6, 70, 19);
  Progress.saved.clear();
  SaveWindowArea(Progress.saved);
  SetTextAttribute(NormalAttr);
  FillWindow(' ', NormalAttr);
  DrawWindowFrame(title, GetFrameChars(1), NormalAttr, NormalAttr);
  UpdateScreen();
}

void EndProgress(bool ownWindow) {
  if (!ownWindow) return;
  // The saved cells include those under the frame, so the window must cover the frame again before
  // they are restored.
  ExpandWindowToFrame();
  RestoreWindowArea(Progress.saved);
  Progress.saved.clear();
  RestoreOutputState(Progress.state);
  UpdateScreen();
}

// The hooks in force before UseScreenForEngine, for ReleaseScreenFromEngine.
struct TKeptHooks {
  bool kept = false;
  TEngineUi engine;
  TRebuildUi rebuild;
};
TKeptHooks KeptHooks;

}  // namespace

void ReleaseScreenFromEngine() {
  if (!KeptHooks.kept) return;
  EngineUi = std::move(KeptHooks.engine);
  RebuildUi = std::move(KeptHooks.rebuild);
  KeptHooks = {};
}

void UseScreenForEngine() {
  // Only the first call saves the hooks; a second would otherwise keep the screen's own hooks as
  // the earlier ones.
  if (!KeptHooks.kept) {
    KeptHooks.engine = EngineUi;
    KeptHooks.rebuild = RebuildUi;
    KeptHooks.kept = true;
  }
  EngineUi.ShowMessage = [](const std::vector<std::string>& lines) { AskButtons(JoinLines(lines), ""); };
  EngineUi.AskYesNo = [](const std::vector<std::string>& lines) {
    return AskButtons(JoinLines(lines), "IN") == 1;
  };
  EngineUi.ShowWaitBox = ShowWaitBox;
  EngineUi.HideWaitBox = HideWaitBox;
  EngineUi.PollKey = [] {
    char code = ReadUiKey();
    // Going through unsigned char keeps codes above 127 positive: 0xFF becomes 255 and cannot be
    // mistaken for -1, which means no key.
    return code == 0 ? -1 : static_cast<int>(static_cast<unsigned char>(code));
  };
  EngineUi.ShowFatal = ShowFatal;
  EngineUi.WaitKey = [] { WaitKey(); };
  EngineUi.LocateFile = [](const std::string& name) { return LocateFile(name); };

  RebuildUi.Begin = BeginProgress;
  RebuildUi.End = EndProgress;
  RebuildUi.Write = [](const std::string& text) { WriteWrapped(text); };
  RebuildUi.NewLine = [] { NewLine(); };
  // Must run before ShowCount, which returns to this position to rewrite the count in place.
  RebuildUi.MarkCount = [] {
    Progress.countColumn = CursorColumn();
    Progress.countRow = CursorRow();
  };
  RebuildUi.ShowCount = [](const std::string& text) {
    MoveCursor(Progress.countColumn, Progress.countRow);
    WriteWrapped(text);
  };
}
