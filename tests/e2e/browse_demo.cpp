// End-to-end test program of the file browser: on the key 'o' the browser
// opens (window 15,5 to 65,20, every kind of entry) from the path given as
// the first argument (UTF-8); the chosen path, or "-" after Esc, is written
// on the bottom row as "Eredmény: ..." for the tmux test to read. 'q' ends.
#include <string>
#include <vector>

#include "browse/filebrowser.h"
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

void Bottom(std::string_view text852) {
  FillScreenRect(1, 25, 80, 25, ' ', BaseAttr);
  WriteScreenAt(1, 25, text852.substr(0, 80), BaseAttr);
}

}  // namespace

// The demo itself; main shows a refused settings or XML file as a message.
int RunDemo(int argc, char** argv) {
  StartConsole();
  StartDisplayCodePage();
  StartStationTag();
  std::vector<std::string> args(argv, argv + argc);
  StartUserInterface(args);
  std::string start = argc > 1 ? Utf8ToCp852(argv[1]) : std::string();
  FillScreenRect(1, 1, 80, 25, ' ', BaseAttr);
  Bottom("Kész. o: tallózás, q: vége"_852);
  for (;;) {
    const auto code = static_cast<unsigned char>(WaitKey());
    if (code == 'q') break;
    if (code != 'o') continue;
    Bottom("Nyitva.");
    std::string path = start;
    bool chosen = ChooseFile(path, false, 63, "", "", 15, 5, 65, 20);
    Bottom(std::string("Eredmény: "_852) + (chosen ? path : std::string("-")) + " |");
  }
  StopUserInterface();
  return 0;
}

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();
  return RunShowingRefusals(argv[0], [&] { return RunDemo(argc, argv); });
}
