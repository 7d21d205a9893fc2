// End-to-end test program of the e-mail settings form: in the folder given
// as its argument (the program folder with marvok.bini and the firm folder
// with mber.par at once) it runs the 2025 edition's form in a window of rows
// 3 .. 20, then shows how it was left ("Vége: F10" or "Vége: Esc") and waits
// for q.
#include <unistd.h>

#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/console.h"
#include "core/progpath.h"
#include "core/refusals.h"
#include "core/station.h"
#include "payroll/year2025/edition.h"
#include "payroll/year2025/mailsettings.h"
#include "payroll/year2025/settingsini.h"
#include "platform/cp852.h"
#include "platform/file_size_signal.h"
#include "recfile/datafile.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/uistart.h"

// The demo itself; main shows a refused settings or XML file as a message.
int RunDemo(int argc, char** argv) {
  if (argc < 2 || chdir(argv[1]) != 0) return 2;
  StartConsole();
  StartDisplayCodePage();
  StartStationTag();
  StartUserInterface(std::vector<std::string>(argv, argv + 1));
  StartRecordEngine();
  SetProgramDir(argv[1]);
  FillScreenRect(1, 1, 80, 25, ' ', BaseAttr);
  WriteScreenAt(1, 1, "Levelezési beállítások"_852, BaseAttr);
  bool saved = false;
  {
    Year2025::TEdition E;
    Year2025::OpenSettingsIni(E);
    Year2025::OpenFirmIni(E);
    SetWindow(1, 3, 80, 20);
    saved = Year2025::EditEmailSettings(E);
    Year2025::CloseFirmIni(E);
    Year2025::CloseSettingsIni(E);
  }
  SetWindow(1, 1, 80, 25);
  WriteScreenAt(1, 25, saved ? "Vége: F10"_852 : "Vége: Esc"_852, BaseAttr);
  while (WaitKey() != 'q') {
  }
  StopUserInterface();
  return 0;
}

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();
  return RunShowingRefusals(argv[0], [&] { return RunDemo(argc, argv); });
}
