#include "recfile/engine_screen.h"

#include <string>
#include <vector>

#include "core/strutil.h"
#include "recfile/engine_ui.h"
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
    if (row > ScreenRows) break;
    PutScreenText(line, row++, 1, 7);
  }
  UpdateScreen(true);
}

}  // namespace

void UseScreenForEngine() {
  EngineUi.ShowMessage = [](const std::vector<std::string>& lines) { AskButtons(JoinLines(lines), ""); };
  EngineUi.AskYesNo = [](const std::vector<std::string>& lines) {
    return AskButtons(JoinLines(lines), "IN") == 1;
  };
  EngineUi.ShowWaitBox = ShowWaitBox;
  EngineUi.HideWaitBox = HideWaitBox;
  EngineUi.PollKey = [] {
    char code = ReadUiKey();
    return code == 0 ? -1 : static_cast<int>(static_cast<unsigned char>(code));
  };
  EngineUi.ShowFatal = ShowFatal;
  EngineUi.WaitKey = [] { WaitKey(); };
  EngineUi.LocateFile = [](const std::string& name) { return LocateFile(name); };
}
