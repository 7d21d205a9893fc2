// End-to-end test program of the entry forms: in the folder given as its
// argument it reads the customer definition vevo.pr4 (written there by the
// test), runs its entry form for a new record with the record editor's
// handler, and stores the record on F10. It then shows the stored record's
// fields (text as code page 852 hex) and runs the backup-drive chooser over
// drive A (a removable folder) and C (a folder on disk), shows the drive
// picked, and waits for q.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "browse/backupdrive.h"
#include "browse/formdef.h"
#include "core/codepage.h"
#include "core/console.h"
#include "core/recfield.h"
#include "core/refusals.h"
#include "core/station.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/file_size_signal.h"
#include "recfile/datafile.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/uistart.h"

namespace {

std::string Hex(const unsigned char* bytes, std::size_t n) {
  std::string s;
  char buf[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    s += buf;
  }
  return s;
}

}  // namespace

// The demo itself; main shows a refused settings or XML file as a message.
int RunDemo(int argc, char** argv) {
  if (argc < 2 || chdir(argv[1]) != 0) return 2;
  const std::string folder = argv[1];
  StartConsole();
  StartDisplayCodePage();
  StartStationTag();
  StartUserInterface(std::vector<std::string>(argv, argv + 1));
  StartRecordEngine();
  FillScreenRect(1, 1, 80, 25, ' ', BaseAttr);
  WriteScreenAt(1, 25, "Vevő felvitele"_852, BaseAttr);

  std::vector<std::string> results;
  {
    TFormDefinition def;
    if (!ParseFormDefinition(def, "vevo vevo vevo2", nullptr, nullptr)) {
      results.push_back(std::string("Nincs definíció"_852));
    } else {
      CurrentForm = &def;
      std::vector<unsigned char> buffer(static_cast<std::size_t>(def.TotalSize));
      ClearEntryRecord(def.First, buffer.data());
      std::vector<unsigned char> before = buffer;
      const auto& w = def.ListWindow;
      OpenEntryForm(def.First, def.FormSave, def.Title, w[0], w[1], w[2], w[3], static_cast<std::uint8_t>(def.FrameStyle),
                    BaseAttr);
      char key = 0;
      RunEntryForm(1, def.First, before.data(), buffer.data(), TKeySet{}, TKeySet{}, key, FormEntryHandler);
      CloseEntryWindow(def.FormSave);
      results.push_back(std::string("Kilépés: "_852) + std::to_string(static_cast<unsigned char>(key)));
      if (static_cast<unsigned char>(key) == kc::F10 && StoreFormAsNewRecord(buffer.data(), true)) {
        const unsigned char* r = def.RecordBuffer.data();
        results.push_back("Rekord: " + std::to_string(def.CurRecNo));
        results.push_back("NEV#" + Hex(r, 20));
        results.push_back("KOD#" + Hex(r + 20, 5) + " DATUM#" + Hex(r + 25, 8) + " AKTIV#" + Hex(r + 33, 1));
        results.push_back("OSSZEG=" + std::to_string(GetDouble(r, 34)) + " DB=" + std::to_string(GetInt16(r, 42)));
      }
      CurrentForm = nullptr;
    }
  }
  FillScreenRect(1, 1, 80, 25, ' ', BaseAttr);
  int row = 1;
  for (const auto& line : results) WriteScreenAt(1, row++, line, BaseAttr);

  platform::MapDrive('A', folder + "/a", true);
  platform::MapDrive('C', folder + "/c");
  const char drive = ChooseBackupDrive();
  WriteScreenAt(1, 20, std::string("Meghajtó: "_852) + (drive ? std::string(1, drive) : std::string("#0")), BaseAttr);
  WriteScreenAt(1, 25, "Vége: q"_852, BaseAttr);
  while (WaitKey() != 'q') {
  }
  CloseAllFiles();
  StopUserInterface();
  return 0;
}

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();
  return RunShowingRefusals(argv[0], [&] { return RunDemo(argc, argv); });
}
