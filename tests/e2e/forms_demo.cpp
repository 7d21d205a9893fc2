// End-to-end test program of the dialog forms: one form with two check
// boxes, a radio group, a text ('C'), a date ('D'), a digits ('N'), a signed
// number ('S') and an option field, and the buttons F10 and Esc; every
// editable item keeps its value in settings slot 2 (section "proba").
// After the run it shows the exit key and every item's value or raw text as
// code page 852 hex, then waits for q.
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
#include "screen/forms.h"
#include "screen/keys.h"
#include "screen/options.h"
#include "screen/screen.h"
#include "screen/uistart.h"

namespace {

std::string Hex(std::string_view bytes) {
  std::string s;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    s += buf;
  }
  return s;
}

}  // namespace

// The demo itself; main shows a refused settings or XML file as a message.
int RunDemo(int argc, char** argv) {
  StartConsole();
  StartDisplayCodePage();
  StartStationTag();
  StartUserInterface(std::vector<std::string>(argv, argv + argc));
  FillScreenRect(1, 1, 80, 25, ' ', BaseAttr);
  WriteScreenAt(1, 25, "Űrlap fut."_852, BaseAttr);

  const std::vector<char> fruit = MakeOptionList({"alma", "körte"_852, "szilva", "barack"}, 8);
  const TKeySet none;
  char exitKey = 0;
  std::vector<std::string> results;
  {
    TForm form("Próbaűrlap"_852, 3, 2, 78, 21, "proba");
    AddCheckBox(form, "elso", 1, 2, 3, 2, "Első doboz"_852, 0);
    AddCheckBox(form, "masodik", 2, 2, 3, 3, "Második doboz"_852, 0);
    AddLabel(form, 3, 5, "Választás:"_852);
    AddRadioButton(form, "r1", 3, 2, 3, 6, "Egyik", 1);
    AddRadioButton(form, "r2", 3, 2, 3, 7, "Másik"_852, 0);
    AddRadioButton(form, "r3", 3, 2, 3, 8, "Harmadik", 0);
    AddVLine(form, 24, 1, 10);
    AddHLine(form, 1, 10, 74);
    AddLabel(form, 26, 2, "Szöveg:"_852);
    AddInputField(form, "szoveg", 4, 2, 40, 2, 'C', 24, "", 0, nullptr, false, none, "", 0);
    AddLabel(form, 26, 3, "Dátum:"_852);
    AddInputField(form, "datum", 5, 2, 40, 3, 'D', 8, "####.##.##", 0, nullptr, false, none, "20250101", 0);
    AddLabel(form, 26, 4, "Szám:"_852);
    AddInputField(form, "szam", 6, 2, 40, 4, 'N', 6, "", 0, nullptr, false, none, "123", 0);
    AddLabel(form, 26, 5, "Összeg:"_852);
    AddInputField(form, "osszeg", 7, 2, 40, 5, 'S', 0, "-######", 0, nullptr, false, none, "", 0);
    AddLabel(form, 26, 6, "Gyümölcs:"_852);
    AddInputField(form, "gyumolcs", 8, 2, 40, 6, 'C', 8, "", 4, fruit.data(), false, none, "", 1);
    AddButton(form, 20, 16, " Rendben ", static_cast<char>(kc::F10));
    AddButton(form, 40, 16, " Mégse "_852, 27);
    exitKey = RunForm(form);
    for (const char* name : {"elso", "masodik", "r1", "r2", "r3", "gyumolcs"})
      results.push_back(std::string(name) + "=" + std::to_string(static_cast<int>(GetFieldValue(form, name))));
    for (const char* name : {"szoveg", "datum", "szam", "osszeg", "gyumolcs"})
      results.push_back(std::string(name) + "#" + Hex(GetFieldText(form, name)));
    form.Done();
  }

  FillScreenRect(1, 1, 80, 25, ' ', BaseAttr);
  WriteScreenAt(1, 1, std::string("Kilépés: "_852) + std::to_string(static_cast<unsigned char>(exitKey)) + ".", BaseAttr);
  int row = 2;
  for (const auto& line : results) WriteScreenAt(1, row++, line, BaseAttr);
  WriteScreenAt(1, 25, "Vége: q"_852, BaseAttr);
  while (WaitKey() != 'q') {
  }
  StopUserInterface();
  return 0;
}

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();
  return RunShowingRefusals(argv[0], [&] { return RunDemo(argc, argv); });
}
