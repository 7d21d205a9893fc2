// End-to-end test program of the screen, key and mouse layers: shows the
// fifteen colour styles and two frames, then reads key codes until 'q' and
// writes every code it reads (mouse codes with the mouse cell) on the screen,
// where the tmux test reads them back.
#include <cstdio>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/console.h"
#include "core/refusals.h"
#include "core/station.h"
#include "platform/cp852.h"
#include "platform/file_size_signal.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/uistart.h"

namespace {

// A frame of 852 box characters: corners top-left, top-right, bottom-left,
// bottom-right, then horizontal and vertical.
void Frame(int x1, int y1, int x2, int y2, const char* chars, std::uint8_t attr) {
  const auto b = [&](int i) { return static_cast<std::uint8_t>(chars[i]); };
  FillScreenRun(1, b(0), y1, x1, attr);
  FillScreenRun(x2 - x1 - 1, b(4), y1, x1 + 1, attr);
  FillScreenRun(1, b(1), y1, x2, attr);
  for (int y = y1 + 1; y < y2; ++y) {
    FillScreenRun(1, b(5), y, x1, attr);
    FillScreenRun(1, b(5), y, x2, attr);
  }
  FillScreenRun(1, b(2), y2, x1, attr);
  FillScreenRun(x2 - x1 - 1, b(4), y2, x1 + 1, attr);
  FillScreenRun(1, b(3), y2, x2, attr);
}

}  // namespace

// The demo itself; main shows a refused settings or XML file as a message.
int RunDemo(int argc, char** argv) {
  StartConsole();
  StartDisplayCodePage();
  StartStationTag();
  std::vector<std::string> args(argv, argv + argc);
  StartUserInterface(args);
  SetConsoleTitleText("Képernyő próba"_852);

  LockScreenUpdate();
  FillScreenRect(1, 1, 80, 25, ' ', BaseAttr);
  WriteScreenAt(1, 1, "Színek és keretek"_852, StyleAttr(2));
  for (int i = 0; i < 15; ++i) {
    char label[16];
    std::snprintf(label, sizeof label, "Style%02d", i);
    WriteScreenAt(2 + (i / 8) * 12, 3 + i % 8, label, StyleAttr(i));
  }
  Frame(30, 3, 50, 8, "\xC9\xBB\xC8\xBC\xCD\xBA", StyleAttr(1));   // double
  WriteScreenAt(33, 5, "Dupla keret"_852, StyleAttr(1));
  Frame(55, 3, 75, 8, "\xDA\xBF\xC0\xD9\xC4\xB3", StyleAttr(6));   // single
  WriteScreenAt(58, 5, "Szimpla keret"_852, StyleAttr(6));
  WriteScreenAt(1, 12, "Nyomjon billentyűt, q: vége"_852, BaseAttr);
  UnlockScreenUpdate();

  std::string history;
  for (;;) {
    const auto code = static_cast<unsigned char>(WaitKey());
    if (code == 'q') break;
    char item[32];
    if (code <= 7 || code == 255)
      std::snprintf(item, sizeof item, "%u@%u,%u", code, MouseX, MouseY);
    else
      std::snprintf(item, sizeof item, "%u", code);
    // A button held down reads as 1 (or 2) on every read: listed once.
    const std::string entry = std::string(item) + " ";
    if (history.size() < entry.size() || history.compare(history.size() - entry.size(), entry.size(), entry) != 0)
      history += entry;
    if (history.size() > 72) history.erase(0, history.size() - 72);
    LockScreenUpdate();
    FillScreenRect(1, 14, 80, 16, ' ', BaseAttr);
    WriteScreenAt(1, 14, "Codes: " + history, BaseAttr);
    WriteScreenAt(1, 16, "Last: " + std::string(item) + ".", BaseAttr);
    UnlockScreenUpdate();
  }
  StopUserInterface();
  return 0;
}

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();
  return RunShowingRefusals(argv[0], [&] { return RunDemo(argc, argv); });
}
