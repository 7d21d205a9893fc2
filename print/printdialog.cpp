/*
 * Shows the form in which the user picks printer, mode, font, control kind, code page, page range
 * and copies, then prepares the print file and starts the run through an option string. The
 * choices live in settings slot 2: printer place and font once, but mode, control kind and code
 * page under keys ending in the printer's name. Choosing another printer in the form reads its
 * keys back, and ReadPrinterSettings reads the same keys for its callers. Slot 2 has to be loaded
 * around each read and write, which SlotTwo does here. A printer index or list place means
 * something only against the list as last refreshed.
 */
#include "print/printdialog.h"

#include <algorithm>
#include <cmath>

#include "browse/notice.h"
#include "core/codepage.h"
#include "core/numtext.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "platform/files.h"
#include "print/controlrec.h"
#include "print/graphicprint.h"
#include "print/prepare.h"
#include "print/printers.h"
#include "print/printstate.h"
#include "print/rawprint.h"
#include "screen/forms.h"
#include "screen/keys.h"
#include "screen/options.h"
#include "screen/picklist.h"
#include "screen/stringlist.h"

namespace {

// Serves both as the padding of the names and as the PRINTER field's width. It has to fit the
// single length byte that stands before each item.
constexpr int kPrinterItemWidth = 40;
// The ports follow the printers in the list, so with 3 printers the places 4 and 5 are LPT1 and
// LPT2.
constexpr int kPortCount = 2;
// Group keys of the dialog's items.
enum : int { kKeyPrinter = 1, kKeyMode, kKeyFont, kKeyControl, kKeyCodePage, kKeyFrom, kKeyTo, kKeyCopies, kKeyDuplex };

// Callers take an empty result as "not stored", and the index that ResRead sets is dropped.
// ReadPrinterSettings needs that index for PRINTER and so calls ResRead itself.
std::string SettingValue(std::string_view section, std::string_view key) {
  std::string value;
  std::int32_t index = -1;
  ResRead(value, 2, section, key, index);
  return value;
}

// A name of a list item: trailing blanks and a leading "*" removed.
std::string ItemPrinterName(std::string_view item) {
  // The result becomes the tail of a settings key: "*Laser   " gives "Laser". An item of blanks
  // only is empty after the trim, hence the test before its first character is read.
  std::string name = TrimRight(item);
  if (!name.empty() && name[0] == '*') name.erase(0, 1);
  return name;
}

// A file name as one word of an option string.
std::string OptionWord(std::string_view name) {
  if (name.find(' ') == std::string_view::npos) return std::string(name);
  return "\"" + std::string(name) + "\"";
}

// Slot 2 loaded for a while: freed again only when it was not loaded before.
// A file that could not be made is kept as the lines of its failure.
class SlotTwo {
 public:
  SlotTwo() : wasLoaded_(SettingsStore.slots[2].loaded) {
    // A slot that was loaded already belongs to an outer user, so this object neither loads nor
    // frees it and can be nested.
    if (wasLoaded_) return;
    try {
      ResLoad(2);
    } catch (const SettingsIoError& e) {
      // The exception stops here. ApplyPrinterSettings goes on regardless, while ShowPrintDialog
      // asks Failure() before it writes anything.
      failure_ = SettingsFailureLines(e);
    }
  }
  ~SlotTwo() {
    if (!wasLoaded_) ResFree(2);
  }
  const std::string& Failure() const { return failure_; }

 private:
  bool wasLoaded_;
  std::string failure_;
};

// The largest page the range fields name: they hold four digits.
constexpr std::int32_t kLastNamedPage = 9999;

// A count field's whole number (0 .. 9999: the fields hold four digits).
std::int32_t FieldCount(const TForm& form, std::string_view name) {
  // The value is rounded before it is limited: 2.6 gives 3 and a negative value gives 0. For
  // copies, 0 means that nothing is printed.
  return static_cast<std::int32_t>(std::clamp(std::lround(GetFieldValue(form, name)), 0L, long{kLastNamedPage}));
}

// The note under the range of a list with more pages than the range names:
// the count, and that the last page the fields name stands for the end.
std::vector<std::string> LongListNote(std::int32_t pages) {
  constexpr std::size_t kWidth = 22;  // the dialog's right column
  std::string count = "A lista " + std::to_string(pages) + " lapos;";
  // With 7 digits the long form is 8 + 7 + 7 = 22 characters and just fits. With 8 digits it would
  // be 23, so only the number and " lapos;" are kept.
  if (count.size() > kWidth) count = std::to_string(pages) + " lapos;";
  return {count, std::to_string(kLastNamedPage) + std::string("-ig: a végéig."_852)};
}

// PrintTextFile reports through its text: an empty string is success, anything else is the message
// to show.
void ShowRunResult(const std::string& error) {
  ShowNotice(error.empty() ? std::string("Nyomtatás vége"_852) : "Hiba!\n" + error);
}

// Sets the radio groups from a printer's stored values (those present).
void ApplyPrinterSettings(TForm& form, const std::string& name) {
  // Has to be in place before the first SettingValue, and keeps the slot loaded until all three
  // values are read.
  SlotTwo slot;
  const std::string section = PrinterSettingsSection();
  const std::string mod = SettingValue(section, "MOD" + name);
  const std::string vez = SettingValue(section, "VEZ" + name);
  const std::string kod = SettingValue(section, "KOD" + name);
  // A key that is not stored leaves its radio group as it stands, so a printer without settings
  // keeps the choices shown before it was picked.
  if (!mod.empty()) SetRadioChoice(form, kKeyMode, TextToInt16(mod));
  if (!vez.empty()) SetRadioChoice(form, kKeyControl, TextToInt16(vez));
  if (!kod.empty()) SetRadioChoice(form, kKeyCodePage, TextToInt16(kod));
  // The mode may just have changed, so the enabled fields have to follow it. The event number
  // passed is not used there.
  UpdatePrintDialogFields(form, 1);
}

}  // namespace

std::string PrintSettingsSection() { return std::string("nyomtatás"_852); }
std::string PrinterSettingsSection() { return std::string("nyomtatók"_852); }

std::string ReadPrinterSettings(std::int16_t& mode, std::int16_t& control, std::int16_t& codePage,
                                std::int16_t& printer, std::int16_t& port, std::int16_t& font) {
  // The outputs get their "none" values first, so each is defined on every path. They also keep
  // what was read when the function returns "" for unusable settings.
  font = port = mode = control = codePage = 0;
  printer = -1;
  const std::string section = PrintSettingsSection();
  const std::string f = SettingValue(section, "FONT");
  if (!f.empty()) font = TextToInt16(f);
  std::string name;
  std::string value;
  std::int32_t index = -1;
  ResRead(value, 2, section, "PRINTER", index);
  // The index tells whether the key was found. Without a stored printer, name stays empty, printer
  // stays -1 and port stays 0.
  if (index >= 0) {
    const std::int16_t position = TextToInt16(value);
    // The stored place is read against the list as it is now, not as it was when stored. The
    // refresh also cancels a print job still held in the print state.
    const std::int16_t count = RefreshedPrinterCount();
    // With 3 printers a stored 5 gives port 2 and "LPT2" and leaves printer at -1, while a stored
    // 2 gives printer index 1. A stored 0 gives index -1, for which PrinterName answers with the
    // default printer.
    if (position > count) {
      port = static_cast<std::int16_t>(position - count);
      name = "LPT" + std::to_string(port);
    } else {
      printer = static_cast<std::int16_t>(position - 1);
      name = ItemPrinterName(PrinterName(printer));
    }
  }
  const std::string printers = PrinterSettingsSection();
  mode = TextToInt16(SettingValue(printers, "MOD" + name));
  control = TextToInt16(SettingValue(printers, "VEZ" + name));
  codePage = TextToInt16(SettingValue(printers, "KOD" + name));
  // Graphics mode uses neither control kind nor code page, so it is enough alone. Raw mode can't
  // run without both.
  if (mode == 1 || (mode == 2 && control >= 1 && codePage >= 1)) return name;
  return "";
}

// Builds for example: list.txt /P0 /C2 /H80 /B1 /K"titles", with /2 before /K for duplex. Duplex
// and titles come from the print state, not from parameters, so they must be set before the call.
std::string GraphicPrintOptions(std::string_view fileName, std::int16_t printer, std::int16_t copies,
                                std::int16_t width, std::int16_t font) {
  std::string s = OptionWord(fileName) + " /P" + std::to_string(printer) + " /C" + std::to_string(copies) + " /H" +
                  std::to_string(width) + " /B" + std::to_string(font);
  if (PrintState().DuplexPrint) s += " /2";
  return s + " /K\"" + PrintState().OutputTitles + "\"";
}

// A port above 0 replaces the printer: port 1 gives "list.txt /D1 /C1 /V2", port 0 with printer 3
// gives "list.txt /P3 /C1 /V2". Duplex and titles are not passed on in a raw run.
std::string RawPrintOptions(std::string_view fileName, std::int16_t printer, std::int16_t copies, std::int16_t kind,
                            std::int16_t port) {
  std::string s = OptionWord(fileName);
  s += port > 0 ? " /D" + std::to_string(port) : " /P" + std::to_string(printer);
  return s + " /C" + std::to_string(copies) + " /V" + std::to_string(kind);
}

void RunGraphicPrint(std::string_view fileName, std::int16_t printer, std::int16_t copies, std::int16_t width,
                     std::int16_t font) {
  ShowRunResult(PrintTextFile(GraphicPrintOptions(fileName, printer, copies, width, font)));
}

void RunRawPrint(std::string_view fileName, std::int16_t printer, std::int16_t copies, std::int16_t kind,
                 std::int16_t port) {
  ShowRunResult(PrintTextFile(RawPrintOptions(fileName, printer, copies, kind, port)));
}

std::vector<std::string> FillPrinterNames(int width) {
  // The refresh comes before DefaultPrinter is read because it sets that value anew. It also
  // cancels a print job still held.
  const std::int16_t count = RefreshedPrinterCount();
  const std::int16_t def = PrintState().PrinterList.DefaultPrinter;
  std::vector<std::string> items;
  for (std::int16_t i = 0; i < count; ++i)
    items.push_back(PadRight((i == def ? "*" : "") + PrinterName(i), width));
  return items;
}

std::int16_t PickPrinter(int x, int y) {
  const std::int16_t count = std::min<std::int16_t>(21, RefreshedPrinterCount());
  // This refreshes the list a second time. If it has become shorter since the count was taken,
  // PrinterName gives "" for the missing places.
  const std::int16_t def = RefreshedDefaultPrinter();
  TStringListPtr list;
  CreateStringList(list, false);
  // The others get a blank where the default has its star, so the names line up. Items are added
  // in index order, which lets the chosen line be returned as the printer index.
  for (std::int16_t i = 0; i < count; ++i) list->Add(PadRight((i == def ? "*" : " ") + PrinterName(i), 79));
  const std::int32_t chosen = PickFromStringList(std::string("Nyomtatók"_852), x, y, 60, *list, def);
  return static_cast<std::int16_t>(chosen);
}

void UpdatePrintDialogFields(TForm& form, std::int16_t) {
  // Any mode but 2 counts as graphics, the same split ShowPrintDialog makes when it starts the
  // run.
  const bool raw = GetRadioChoice(form, kKeyMode) == 2;
  EnableFieldsByKey(form, true, kKeyControl, raw);
  EnableFieldsByKey(form, true, kKeyCodePage, raw);
  EnableFieldsByKey(form, true, kKeyFont, !raw);
}

void PrintDialogEvent(TForm& form, std::int16_t event, std::string& text, char&) {
  if (event == -1) {
    // The printer shown at the start brings its stored values as well.
    if (const TFormField* f = FindFieldByName(form, "PRINTER")) ApplyPrinterSettings(form, ItemPrinterName(f->Text));
    // ApplyPrinterSettings does this too, but it is skipped when the form has no PRINTER field.
    UpdatePrintDialogFields(form, event);
    return;
  }
  if (event != 1 || form.CurrentField == nullptr) return;
  const std::string& name = form.CurrentField->Name;
  // Here the name comes from the event's text, whereas at the start it is read from the field
  // itself.
  if (name == "PRINTER") ApplyPrinterSettings(form, ItemPrinterName(text));
  else if (form.CurrentField->Key == kKeyMode) UpdatePrintDialogFields(form, event);
}

void ShowPrintDialog(std::string_view fileName, std::int16_t copies, bool askRange, std::int32_t maxWidth,
                     std::int32_t pages) {
  if (!platform::FileExists(fileName)) {
    ShowNotice(std::string("Nincs nyomtatandó fájl"_852));
    return;
  }
  // The file is counted only when a figure is missing, and a figure the caller did give is kept.
  if (maxWidth == 0 || pages == 0) {
    std::int32_t w = 0, p = 0, lines = 0;
    if (const int io = CountPrintFile(fileName, w, p, lines); io != 0) {
      ShowListReadFailure(fileName, io);
      return;
    }
    if (maxWidth == 0) maxWidth = w;
    if (pages == 0) pages = p;
  }
  if (copies < 1) copies = 1;

  // The printer list: the printers, then the two ports.
  std::vector<std::string> names = FillPrinterNames(kPrinterItemWidth);
  // Taken before the ports are added, as it is the border between printers and ports when the
  // chosen place is read back.
  const auto printerCount = static_cast<std::int16_t>(names.size());
  for (int p = 1; p <= kPortCount; ++p) names.push_back(PadRight("LPT" + std::to_string(p), kPrinterItemWidth));
  std::vector<char> printerItems;
  for (const std::string& n : names) {
    // An item is one length byte followed by its characters, with no terminator. The number of
    // items is passed to the field separately.
    printerItems.push_back(static_cast<char>(n.size()));
    printerItems.insert(printerItems.end(), n.begin(), n.end());
  }
  std::vector<char> fontItems;
  for (std::string_view f : PrintFontNames) {
    fontItems.push_back(static_cast<char>(f.size()));
    fontItems.insert(fontItems.end(), f.begin(), f.end());
  }
  const std::vector<char> copyItems = MakeOptionList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 3);

  std::string label = "File:" + std::string(fileName);
  // 47 is the inner width of the form. A long path is first reduced to the bare file name, and
  // only if that is still too long is it cut.
  if (label.size() > 47) {
    const std::size_t cut = fileName.find_last_of("\\/");
    label = "File:" + std::string(cut == std::string_view::npos ? fileName : fileName.substr(cut + 1));
  }
  if (label.size() > 47) label.resize(47);

  // A list of more pages than the range names offers the last page it
  // names, which prints to the list's end, and says so under the range.
  const bool longList = askRange && pages > kLastNamedPage;

  const TKeySet none;
  std::int16_t font = 1, position = 0, mode = 1, control = 1, codePage = 2, copiesChosen = 0;
  // These stand when no range is asked for, since the range fields are then neither created nor
  // read.
  std::int32_t first = 1, last = pages;
  bool duplex = false;
  char exitKey = 27;
  {
    // The form lives only inside this block, so it is gone before any notice is shown or the run
    // starts. The item buffers are declared outside because the fields get bare pointers into
    // them.
    TForm form(std::string("Nyomtatás"_852), 16, 4, 64, 20, PrintSettingsSection(), PrintDialogEvent);
    // Centres the label: 15 characters start at column (47 - 15) / 2 + 1 = 17. The size is
    // unsigned, so the earlier cut to 47 also keeps the subtraction from wrapping round.
    AddLabel(form, static_cast<int>((47 - label.size()) / 2 + 1), 1, label);
    AddHLine(form, 1, 2, 47);
    AddLabel(form, 2, 3, std::string("Nyomtató"_852));
    // Places in the list count from 1 and DefaultPrinter from 0, hence the + 1.
    AddInputField(form, "PRINTER", kKeyPrinter, 2, 2, 4, 'C', kPrinterItemWidth, "", static_cast<int>(names.size()),
                  printerItems.data(), true, none, "", PrintState().PrinterList.DefaultPrinter + 1);
    AddHLine(form, 1, 5, 47);
    AddVLine(form, 23, 5, 15);
    AddLabel(form, 2, 6, std::string("Nyomtatási mód"_852));
    AddRadioButton(form, "WIN", kKeyMode, 0, 2, 7, "Grafikus", 1);
    AddRadioButton(form, "LPT", kKeyMode, 0, 15, 7, "Sor", 0);
    AddLabel(form, 2, 8, std::string("Betűtipus (font)"_852));
    AddInputField(form, "FONT", kKeyFont, 2, 2, 9, 'C', 15, "", static_cast<int>(PrintFontNames.size()),
                  fontItems.data(), true, none, "", 1);
    AddLabel(form, 2, 11, std::string("Vezérlés"_852));
    for (int k = 0; k < kControlKindCount; ++k)
      AddRadioButton(form, kControlKindKeys[static_cast<std::size_t>(k)], kKeyControl, 0, 2, 12 + k,
                     kControlKindNames[static_cast<std::size_t>(k)], k == 0 ? 1 : 0);
    AddLabel(form, 15, 11, std::string("Kódlap"_852));
    AddRadioButton(form, "CWI", kKeyCodePage, 0, 15, 12, "CWI", 0);
    AddRadioButton(form, "852", kKeyCodePage, 0, 15, 13, "852", 1);
    // Pages and copies are counts: number fields ('S'), so that a typed 2 is
    // 2. A digit field ('N') would pad it on the right to 2000.
    if (askRange) {
      AddLabel(form, 26, 7, std::string("Laptól-ig:"_852));
      AddInputField(form, "LAPTOL", kKeyFrom, 0, 37, 7, 'S', 4, "####", 0, nullptr, false, none, "", 1);
      AddLabel(form, 41, 7, "-");
      AddInputField(form, "LAPIG", kKeyTo, 0, 42, 7, 'S', 4, "####", 0, nullptr, false, none, "",
                    std::min(pages, kLastNamedPage));
      if (longList) {
        const std::vector<std::string> note = LongListNote(pages);
        for (std::size_t i = 0; i < note.size(); ++i) AddLabel(form, 26, 13 + static_cast<int>(i), note[i]);
      }
    }
    AddLabel(form, 26, 9, std::string("Példányszám:"_852));
    // The option list's n-th item is n copies: the field's value is both.
    AddInputField(form, "PLDSZAM", kKeyCopies, 0, 39, 9, 'S', 3, "###", 9, copyItems.data(), false, none, "",
                  copies);
    AddCheckBox(form, "DUPLEX", kKeyDuplex, 0, 26, 11, std::string("Duplex nyomtatás"_852), PrintState().DuplexPrint ? 1 : 0);
    AddHLine(form, 23, 12, 25);
    AddButton(form, 28, 16, "~Esc~-Ki", 27);
    AddButton(form, 40, 16, "~F10~-Ok", static_cast<char>(kc::F10));
    exitKey = RunForm(form);

    // The fields are read before Done and whatever the exit key was. Esc is dealt with further
    // down, before any of the values is stored.
    font = static_cast<std::int16_t>(GetFieldValue(form, "FONT"));
    position = static_cast<std::int16_t>(GetFieldValue(form, "PRINTER"));
    mode = GetRadioChoice(form, kKeyMode);
    control = GetRadioChoice(form, kKeyControl);
    codePage = GetRadioChoice(form, kKeyCodePage);
    duplex = GetFieldValue(form, "DUPLEX") > 0;
    copiesChosen = static_cast<std::int16_t>(FieldCount(form, "PLDSZAM"));
    if (askRange) {
      first = FieldCount(form, "LAPTOL");
      last = FieldCount(form, "LAPIG");
      // With 12345 pages a 9999 becomes 0 and prints to the end, while 500 stays 500. A list of
      // exactly 9999 pages is not a long one and keeps its 9999.
      if (longList && last == kLastNamedPage) last = 0;  // to the end
    }
    form.Done();
  }
  if (font == 0) font = 1;
  std::int16_t printer = static_cast<std::int16_t>(position - 1);
  // With 3 printers, place 5 gives port 2 and place 2 gives port 0.
  std::int16_t port = position > printerCount ? static_cast<std::int16_t>(position - printerCount) : 0;
  if (exitKey == 27 || copiesChosen <= 0) return;
  // Set only after the test for Esc, so a cancelled dialog leaves it alone, and before the run,
  // because GraphicPrintOptions reads it from the state.
  PrintState().DuplexPrint = duplex;
  // Only RawPrintOptions takes a port.
  if (mode != 2) port = 0;

  std::string name;
  // Works from position, not port, which is 0 by now in graphics mode. The settings of a port are
  // thus stored under its LPT name in both modes.
  if (position > printerCount) name = "LPT" + std::to_string(position - printerCount);
  else if (position >= 1) name = ItemPrinterName(PrinterName(printer));
  // The name is empty when the place matches no printer. Nothing is stored then, but the run still
  // goes ahead.
  if (!name.empty()) {
    SlotTwo slot;
    // The run goes on with the choices; when they cannot be remembered the
    // user is told.
    std::string failure = slot.Failure();
    // After a failed load nothing is written, and the load's message is the one shown.
    if (failure.empty()) {
      try {
        ResWrite(2, PrintSettingsSection(), "PRINTER", std::to_string(position));
        ResWrite(2, PrintSettingsSection(), "FONT", std::to_string(font));
        ResWrite(2, PrinterSettingsSection(), "MOD" + name, std::to_string(mode));
        ResWrite(2, PrinterSettingsSection(), "VEZ" + name, std::to_string(control));
        ResWrite(2, PrinterSettingsSection(), "KOD" + name, std::to_string(codePage));
        // Has to come before the end of this block, where slot frees the settings if it loaded
        // them.
        ResSave(2);
      } catch (const SettingsIoError& e) {
        failure = SettingsFailureLines(e);
      }
    }
    if (!failure.empty()) ShowSettingsFailure(failure);
  }

  const std::int16_t range = 1;  // pages first..last (1..all when not asked)
  // The options carry a 16-bit width, so a line of 40000 characters is passed as 32767 instead of
  // turning negative in the cast.
  const auto width = static_cast<std::int16_t>(std::min<std::int32_t>(maxWidth, 32767));
  if (mode != 2) {
    // No run starts when the preparation returns false. The run gets the prepared file's name from
    // the print state, not the caller's file.
    if (PreparePrintFile(fileName, 0, width, DisplayCodePage, DisplayCodePage, range, first, last))
      RunGraphicPrint(PrintState().PrintFileName, printer, copiesChosen, width, font);
  } else {
    // The control kind goes both into the preparation and into the run's /V option. Any code page
    // choice but 1 is passed as '2'.
    if (PreparePrintFile(fileName, control, width, DisplayCodePage, codePage == 1 ? '1' : '2', range, first, last))
      RunRawPrint(PrintState().PrintFileName, printer, copiesChosen, control, port);
  }
}
