/*
 * Builds the output menu of a finished print file, asks, and turns the chosen caption into
 * viewing, printing, opening the CSV twin or making a PDF. ShowOutputMenu loads settings slot 2,
 * reads the stored printer and passes the caption to RunOutputChoice, which picks the work by
 * comparing texts, so a caption changed in OutputMenuButtons must be changed there too. The duplex
 * flag, document name, titles and prepared file's name are shared through PrintState().
 */
#include "print/outputmenu.h"

#include "browse/notice.h"
#include "core/codepage.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "platform/delete_files.h"
#include "platform/desktop_open.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/private_temp.h"
#include "print/docoutput.h"
#include "print/prepare.h"
#include "print/printdialog.h"
#include "print/printstate.h"
#include "print/viewer.h"
#include "screen/msgbox.h"
#include "screen/screen.h"

namespace {

// Gives an absolute Linux path for an 852 name. When the name does not resolve to a path, plain
// conversion takes over, and a relative result is put under the current folder.
std::string LinuxPathOf(std::string_view name852) {
  std::string path;
  if (platform::ResolveSystemName(name852, path) != 0 || path.empty()) platform::ToLinuxPath(name852, path);
  if (!path.empty() && path[0] != '/') path = platform::CurrentFolderPath() + "/" + path;
  return path;
}

// A dot counts as the start of an extension only after the last separator: "a.b\list" becomes
// "a.b\list.pdf", not "a.pdf".
std::string ChangeExtension(std::string_view name, std::string_view ext) {
  std::string s(name);
  const std::size_t dot = s.find_last_of('.');
  const std::size_t sep = s.find_last_of("\\/");
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) s.resize(dot);
  return s + std::string(ext);
}

// A settings error is swallowed here, so the menu still goes on when the slot cannot be read.
void LoadSlotTwo() {
  try {
    ResLoad(2);
  } catch (const SettingsIoError&) {
  }
}

// Prints the whole list without a dialog. The file is measured first because both roads need its
// width, then PreparePrintFile writes the station's print file, and only if that succeeds is the
// file printed.
void PrintAtOnce(const std::string& working, std::int16_t copies) {
  std::int16_t mode = 0, control = 0, codePage = 0, printer = -1, port = 0, font = 0;
  ReadPrinterSettings(mode, control, codePage, printer, port, font);
  std::int32_t maxWidth = 0, pages = 0, lines = 0;
  CountPrintFile(working, maxWidth, pages, lines);
  // The width travels on as a 16-bit number, so it is capped at 32767 rather than wrapped.
  const auto width = static_cast<std::int16_t>(std::min<std::int32_t>(maxWidth, 32767));
  if (font == 0) font = 1;
  // Mode 1 draws pages: kind 0 asks for no pitch code or indent, and equal code pages mean no
  // conversion.
  if (mode == 1) {
    if (PreparePrintFile(working, 0, width, DisplayCodePage, DisplayCodePage, 0, 0, 0))
      RunGraphicPrint(PrintState().PrintFileName, printer, copies, width, font);
  } else {
    // The raw road gets the pitch and indent of the printer's control kind, and text converted to
    // the printer's code page.
    if (PreparePrintFile(working, control, width, DisplayCodePage, codePage == 1 ? '1' : '2', 0, 0, 0))
      RunRawPrint(PrintState().PrintFileName, printer, copies, control, port);
  }
}

void MakeAndShowPdf(const std::string& working, std::string_view fileName) {
  WriteLine("");
  WriteLine("");
  WriteLine(std::string("Pdf készítés..."_852));
  const std::string pdf = OutputPdfName(fileName);
  // OutputPdfName has already shown its notice when it refuses a name.
  if (pdf.empty()) return;
  // An old PDF of the same name is removed first; if that fails, the user is told and no new one
  // is made.
  if (platform::FileExists(pdf) && platform::DeleteOneFile(pdf) != 0) {
    ShowNotice(std::string("A file-t jelenleg használják (pdf olvasó?)\n"_852) + pdf);
    return;
  }
  TextToPdf(working.empty() ? std::string() : FullPathName(working), pdf, PrintState().OutputTitles, true);
}

}  // namespace

std::string OutputMenuButtons(bool csvTwin) {
  std::string b = std::string("Kép"_852);
  for (std::string_view c : {"1x", "2x", "3x", "Setup"}) b += '\0' + std::string(c);
  if (csvTwin) b += std::string(1, '\0') + "Excel";
  return b + std::string(1, '\0') + "Pdf";
}

std::string OutputMenuText(std::string_view printerName) {
  std::string line = BreakAtBlanks(printerName, 50);
  if (PrintState().DuplexPrint) line += " (duplex)";
  return line + std::string("\n(Képernyőre/Nyomtatás:1-3/Setup-nyomtatóváltás)"_852);
}

std::string CsvTwinName(std::string_view fileName) { return ChangeExtension(FullPathName(fileName), ".csv"); }

std::string OutputPdfName(std::string_view fileName) {
  const std::string& doc = PrintState().ListDocumentName;
  if (!doc.empty()) {
    const std::string base = CleanDocumentName(doc + ".pdf", ".pdf");
    const std::string temp = platform::PrivateTempDir();
    if (base.empty() || temp.empty()) {
      ShowNotice(std::string("Hibás fájlnév!\n"_852) + doc);
      return "";
    }
    return platform::NameFromUtf8(temp) + "/" + base;
  }
  // The list's folder is cut off before the full path is formed, which puts the PDF in the current
  // folder.
  const std::size_t cut = fileName.find_last_of("\\/");
  const std::string name(cut == std::string_view::npos ? fileName : fileName.substr(cut + 1));
  return ChangeExtension(FullPathName(name), ".pdf");
}

void RunOutputChoice(std::string_view fileName, std::string_view button) {
  // Empty when the file does not exist. The viewer and the dialog get the name as given, while
  // printing at once and the PDF get this one.
  const std::string working = platform::FileExists(fileName) ? std::string(fileName) : std::string();
  std::int16_t copies = 0;
  if (button == "1x") copies = 1;
  else if (button == "2x") copies = 2;
  else if (button == "3x") copies = 3;

  if (button == std::string("Kép"_852)) {
    ViewTextFile(fileName);
  } else if (copies > 0 || button == "Setup") {
    LoadSlotTwo();
    std::int16_t mode = 0, control = 0, codePage = 0, printer = -1, port = 0, font = 0;
    const std::string name = ReadPrinterSettings(mode, control, codePage, printer, port, font);
    // Printing at once needs a stored printer name. Without one, "1x" to "3x" open the dialog with
    // their copies already set; "Setup" passes 0.
    if (copies > 0 && !name.empty()) {
      PrintAtOnce(working, copies);
    } else {
      // The slot is released while the dialog runs and loaded again after it, so settings changed
      // there are read anew and the release at the end has a loaded slot.
      ResFree(2);
      ShowPrintDialog(fileName, copies, true, 0, 0);
      LoadSlotTwo();
    }
  } else if (button == "Excel") {
    const std::string csv = CsvTwinName(fileName);
    std::string why;
    if (!platform::OpenWithDesktop(LinuxPathOf(csv), nullptr, &why))
      ShowNotice(std::string("Az excel-t nem tudom elindítani!\nA file az alábbi helyen található:\n"_852) + csv +
                 "\n" + platform::NameFromUtf8(why));
  } else if (button == "Pdf") {
    MakeAndShowPdf(working, fileName);
  }
  ResFree(2);
}

int ShowOutputMenu(std::string_view fileName) {
  const bool csv = platform::FileExists(CsvTwinName(fileName));
  LoadSlotTwo();
  std::int16_t mode = 0, control = 0, codePage = 0, printer = -1, port = 0, font = 0;
  const std::string name = ReadPrinterSettings(mode, control, codePage, printer, port, font);
  const std::string buttons = OutputMenuButtons(csv);
  const std::int16_t chosen = AskButtons(OutputMenuText(name), buttons);
  if (chosen >= 1) {
    // The same string is split again to find the caption, because the numbers shift with the CSV
    // twin: button 6 is "Excel" with it and "Pdf" without it. A choice below 1 does nothing.
    const std::vector<std::string> captions = SplitDialogText(buttons);
    if (static_cast<std::size_t>(chosen) <= captions.size())
      RunOutputChoice(fileName, captions[static_cast<std::size_t>(chosen - 1)]);
  }
  ResFree(2);
  return 0;
}

// The flag is set before the menu is built, so the question text shows it too, and the caller's
// value is put back afterwards.
void ShowOutputMenuDuplex(std::string_view fileName) {
  TPrintModule& s = PrintState();
  const bool old = s.DuplexPrint;
  s.DuplexPrint = true;
  ShowOutputMenu(fileName);
  PrintState().DuplexPrint = old;
}
