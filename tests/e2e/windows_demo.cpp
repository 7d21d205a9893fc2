// End-to-end test program of the windows and the message box: a background
// of text lines, and on each key a message box whose answer is written on the
// bottom row, where the tmux test reads it back.
//   a  plain message ("Tovább")     b  "IN"     c  "NI"
//   d  four buttons                  q  end
//   p  a progress line through the console text layer on row 12, then a
//      plain message over it
//   w  work that reads no keys: a step count on row 25 every 20 ms until
//      the file named by WINDOWS_DEMO_STOP exists (without it, 100 steps)
#include <unistd.h>

#include <cstdlib>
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
#include "screen/msgbox.h"
#include "screen/screen.h"
#include "screen/uistart.h"

namespace {

void Background() {
  LockScreenUpdate();
  FillScreenRect(1, 1, 80, 25, ' ', BaseAttr);
  for (int row = 1; row <= 24; ++row) {
    std::string line;
    while (line.size() < 80) line += std::string("Háttér-"_852) + std::to_string(row) + " ";
    WriteScreenAt(1, row, line.substr(0, 80), BaseAttr);
  }
  UnlockScreenUpdate();
}

// Busy work as a long conversion does it: drawing, never reading a key.
void Work() {
  const char* stop = std::getenv("WINDOWS_DEMO_STOP");
  for (int step = 1; stop != nullptr ? access(stop, F_OK) != 0 : step <= 100; ++step) {
    std::string line = "Munka: " + std::to_string(step) + std::string(". lépés"_852);
    line.resize(80, ' ');
    WriteScreenAt(1, 25, line, BaseAttr);
    ConsoleWait(20);
  }
}

void Answer(const std::string& text) {
  FillScreenRect(1, 25, 80, 25, ' ', BaseAttr);
  WriteScreenAt(1, 25, text + std::string(" a/b/c/d, q: vége"_852), BaseAttr);
}

}  // namespace

// The demo itself; main shows a refused settings or XML file as a message.
int RunDemo(int argc, char** argv) {
  StartConsole();
  StartDisplayCodePage();
  StartStationTag();
  std::vector<std::string> args(argv, argv + argc);
  StartUserInterface(args);
  Background();
  Answer(std::string("Kész."_852));
  for (;;) {
    const auto code = static_cast<unsigned char>(WaitKey());
    if (code == 'q') break;
    int answer = -1;
    if (code >= 'a' && code <= 'd') Answer("Nyitva.");
    switch (code) {
      case 'a': answer = AskButtons("Egy gombos üzenet"_852, ""); break;
      case 'b': answer = AskButtons("Tovább? (I/N): "_852, "IN"); break;
      case 'c': answer = AskButtons("Első sor\nMásodik sor"_852, "NI"); break;
      case 'd': answer = AskButtons("Mit tegyek?"_852, "Mentés\0Elvetés\0~K~ilépés\0Súgó"_852); break;
      case 'w':
        Work();
        answer = 0;
        break;
      case 'p':
        ConsoleMoveCursor(1, 12);
        ConsoleWriteText("Haladás: 3. cég átírása"_852);
        answer = AskButtons("Kész!"_852, "");
        break;
      default: continue;
    }
    Answer("Result: " + std::to_string(answer) + ".");
  }
  StopUserInterface();
  return 0;
}

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();
  return RunShowingRefusals(argv[0], [&] { return RunDemo(argc, argv); });
}
