// The output menu: what an application does with a finished print file.
//
// One message box offers: view it on screen ("Kép"), print one to three
// copies at once with the remembered printer settings ("1x" "2x" "3x"), the
// print dialog ("Setup"), the list's CSV twin in the spreadsheet program
// ("Excel", only when the twin exists) and a PDF ("Pdf"). The CSV twin and
// the PDF are opened with the desktop's opener.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The buttons of the box (852), '#0'-separated: "Kép", "1x", "2x", "3x",
// "Setup", "Excel" when there is a CSV twin, "Pdf".
std::string OutputMenuButtons(bool csvTwin);

// The box's question text: the printer line (the stored printer's name, cut
// into lines of 50 at blanks, " (duplex)" after it when duplex is on), a
// line break and the key list.
std::string OutputMenuText(std::string_view printerName);

// The file's CSV twin: its full path with the extension ".csv".
std::string CsvTwinName(std::string_view fileName);

// Shows the menu for a print file (852 name) and does what is chosen. 0.
int ShowOutputMenu(std::string_view fileName);
// The same with two-sided printing for this one menu.
void ShowOutputMenuDuplex(std::string_view fileName);

// One choice of the menu, by the caption of its button (852); the menu's
// own work without the box, for callers that know the answer.
void RunOutputChoice(std::string_view fileName, std::string_view button);

// The PDF the "Pdf" choice makes: the temporary folder + the cleaned
// ListDocumentName + ".pdf" when the application named the document, else
// the file's own name with ".pdf" in the current folder. "" when the name
// is refused.
std::string OutputPdfName(std::string_view fileName);
