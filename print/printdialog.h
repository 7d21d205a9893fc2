// The print dialog "Nyomtatás", the printer settings it keeps and the print
// runs it starts.
//
// Settings (settings slot 2, the workstation's file; names code page 852):
//   section "nyomtatás"  key "FONT"             font number 1..4
//                        key "PRINTER"          1-based place in the dialog's
//                                               printer list: the printers,
//                                               then LPT1, LPT2
//   section "nyomtatók"  key "MOD" + printer    1 graphics, 2 raw lines
//                        key "VEZ" + printer    control kind 1..4
//                        key "KOD" + printer    code page 1 "CWI", 2 "852"
// The printer in a key is its name without the default printer's "*"; a
// port is "LPT" + its number.
//
// A print run prepares the station's print file (prepare.h) and hands it to
// PrintTextFile (rawprint.h) through an option string; the print file's name
// is quoted there when it holds a blank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TForm;

// The section and key texts (852).
std::string PrintSettingsSection();    // "nyomtatás"
std::string PrinterSettingsSection();  // "nyomtatók"

// The usable printer settings of slot 2 (loaded by the caller): mode,
// control kind, code page, printer index (-1 when a port or none), port and
// font; the printer's name, or "" when mode 1 is not set and mode 2 lacks a
// control kind or code page.
std::string ReadPrinterSettings(std::int16_t& mode, std::int16_t& control, std::int16_t& codePage,
                                std::int16_t& printer, std::int16_t& port, std::int16_t& font);

// The option strings of the two runs.
std::string GraphicPrintOptions(std::string_view fileName, std::int16_t printer, std::int16_t copies,
                                std::int16_t width, std::int16_t font);
std::string RawPrintOptions(std::string_view fileName, std::int16_t printer, std::int16_t copies, std::int16_t kind,
                            std::int16_t port);
// Print and show "Hiba!" with the error text, else "Nyomtatás vége".
void RunGraphicPrint(std::string_view fileName, std::int16_t printer, std::int16_t copies, std::int16_t width,
                     std::int16_t font);
void RunRawPrint(std::string_view fileName, std::int16_t printer, std::int16_t copies, std::int16_t kind,
                 std::int16_t port);

// Printer names for lists, each `width` characters: "*" before the default
// printer's name, cut to width.
std::vector<std::string> FillPrinterNames(int width);
// The pick list "Nyomtatók" of at most 21 printers at (x, y), 60 wide,
// starting on the default printer: the chosen printer's index, -1 on Esc.
std::int16_t PickPrinter(int x, int y);

// The dialog for a file (852 name): copies preset (below 1: 1), the page
// range asked for or not, the width and pages (0: counted; a file that
// cannot be read is said, and no dialog opens). Esc or 0 copies prints
// nothing and stores nothing. The range fields name pages up to 9999: for a
// list of more pages "ig" is offered at 9999, which then prints to the end,
// and a note under the range gives the count and says so.
void ShowPrintDialog(std::string_view fileName, std::int16_t copies, bool askRange, std::int32_t maxWidth,
                     std::int32_t pages);

// The dialog's event routine and its field switch: graphics mode enables
// the font, raw mode the control kind and code page; choosing a printer
// brings its stored mode, control kind and code page.
void PrintDialogEvent(TForm& form, std::int16_t event, std::string& text, char& key);
void UpdatePrintDialogFields(TForm& form, std::int16_t event);
