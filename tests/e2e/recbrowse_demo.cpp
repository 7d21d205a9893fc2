// End-to-end test program of the generic record browser: in the folder given
// as its first argument it reads the customer definition vevo.pr4 (written
// there by the test) and runs the browse loop over its records. With "seed"
// as the second argument it first stores a few customers through the record
// editor. When the loop ends it shows the number of records and waits for q.
#include <unistd.h>

#include <string>
#include <vector>

#include "browse/formdef.h"
#include "browse/recbrowse.h"
#include "core/codepage.h"
#include "core/console.h"
#include "core/refusals.h"
#include "core/station.h"
#include "platform/cp852.h"
#include "platform/file_size_signal.h"
#include "recfile/datafile.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/uistart.h"

namespace {

void Seed(TFormDefinition& def) {
  struct Customer {
    std::string_view name;
    const char* kod;
  };
  const Customer customers[] = {{"KOVÁCS ÉVA"_852, "00101"},
                                {"NAGY ÁBEL"_852, "00102"},
                                {"SZABÓ ÖDÖN"_852, "00103"},
                                {"KOVÁCS ŰRSULA"_852, "00104"}};
  std::vector<unsigned char> form(static_cast<std::size_t>(def.TotalSize));
  for (const Customer& c : customers) {
    ClearEntryRecord(def.First, form.data());
    StoreEditText(*FindEntryField(def.First, "NEV"), c.name, form.data());
    StoreEditText(*FindEntryField(def.First, "KOD"), c.kod, form.data());
    StoreFormAsNewRecord(form.data(), true);
  }
  // The list starts at the top.
  def.CurRecNo = 0;
  def.LastKey.clear();
}

}  // namespace

// The demo itself; main shows a refused settings or XML file as a message.
int RunDemo(int argc, char** argv) {
  if (argc < 2 || chdir(argv[1]) != 0) return 2;
  const bool seed = argc > 2 && std::string(argv[2]) == "seed";
  StartConsole();
  StartDisplayCodePage();
  StartStationTag();
  StartUserInterface(std::vector<std::string>(argv, argv + 1));
  StartRecordEngine();
  FillScreenRect(1, 1, 80, 25, ' ', BaseAttr);
  WriteScreenAt(1, 25, "Vevők"_852, BaseAttr);
  std::string result;
  {
    TFormDefinition def;
    if (!ParseFormDefinition(def, "vevo vevo vevo2", nullptr, nullptr)) {
      result = std::string("Nincs definíció"_852);
    } else {
      CurrentForm = &def;
      if (seed) Seed(def);
      ActivateFormDefinition(def);
      BrowseRecords();
      DeactivateFormDefinition();
      result = "Rekordok: " + std::to_string(CountUsedRecords(def.DataFile));
      CurrentForm = nullptr;
    }
  }
  FillScreenRect(1, 1, 80, 25, ' ', BaseAttr);
  WriteScreenAt(1, 1, result, BaseAttr);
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
