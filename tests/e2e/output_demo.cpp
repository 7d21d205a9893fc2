// End-to-end test program of document output: the output menu over a print
// file given as the one argument, with the print dialog, the viewer and the
// printing roads behind it. The printers are those of the print directory
// named by MRV_PRINT_DIR. Keys on the waiting screen: m the output menu,
// q end. After each menu the bottom row says "Menü vége".
#include <unistd.h>

#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/console.h"
#include "core/refusals.h"
#include "core/station.h"
#include "platform/cp852.h"
#include "platform/file_size_signal.h"
#include "print/outputmenu.h"
#include "print/printers.h"
#include "print/printstate.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/uistart.h"

namespace {

void Status(std::string_view text) {
  FillScreenRect(1, 1, 80, 25, ' ', BaseAttr);
  WriteScreenAt(1, 25, std::string(text) + std::string(" m: menü, q: vége"_852), BaseAttr);
}

}  // namespace

// The demo itself; main shows a refused settings or XML file as a message.
int RunDemo(int argc, char** argv) {
  if (argc < 2) return 2;
  // The list's folder is the firm folder: the post archive goes there.
  std::string file = argv[1];
  const std::size_t cut = file.find_last_of('/');
  if (cut != std::string::npos) {
    if (chdir(file.substr(0, cut).c_str()) != 0) return 2;
    file = file.substr(cut + 1);
  }
  StartConsole();
  StartDisplayCodePage();
  StartStationTag();
  StartUserInterface(std::vector<std::string>(argv, argv + 1));
  StartPrintModule();
  Status("Kimenet."_852);
  for (;;) {
    const auto code = static_cast<unsigned char>(WaitKey());
    if (code == 'q') break;
    if (code != 'm') continue;
    ShowOutputMenu(Utf8ToCp852(file));
    Status("Menü vége."_852);
  }
  StopPrintModule();
  StopUserInterface();
  return 0;
}

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();
  return RunShowingRefusals(argv[0], [&] { return RunDemo(argc, argv); });
}
