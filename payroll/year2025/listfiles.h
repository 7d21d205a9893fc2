// List files and page heads.
//
// The payroll lists are plain text files that the output part of the product
// prints, shows, converts or mails: "berlst" + StationTag + ".txt"
// (TEdition::ListFileName, set at start-up) in the folder current when it is
// opened, and a CSV twin with the extension ".csv". Lines end with CR LF;
// text is code page 852 as held. A page starts with a two-line head:
//
//   [ESC ESC '1'                          only on pages after the first]
//   vall (15, as stored)  <date right-aligned in w - 15>       (long form)
//   adoszam as ########-#-##  <"    3.OLDAL" right-aligned in w - 13>
//
// w is the caller's width, at least 78; the date is TodayDate as
// "YYYY.MM.DD."; the page text appears for pages above 0. A text longer than
// its field is written whole. FirmData must have been read.
//
// Every write failure ends the program (listfile_out.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/year2025/edition.h"

namespace Year2025 {

// The page-break mark of list and print files.
inline constexpr std::string_view PageBreakCode = "\x1b\x1b" "1";

// TodayDate as "YYYY.MM.DD." (eleven characters).
std::string PrintDateText();
void WritePageHead(TEdition& E, TListOutFile& F, std::int16_t Width, std::int16_t Page, std::string_view Title);
// The same without the date: line 1 is the firm's short name alone.
void WriteShortPageHead(TEdition& E, TListOutFile& F, std::int16_t Width, std::int16_t Page);

// The CSV twin's name: ListFileName with its extension replaced by ".csv".
std::string CsvFileName(const TEdition& E);
// Creates (or empties) ListFileName in the current folder and deletes the
// CSV file of the same base name there (a missing one is no error).
void OpenListFile(TEdition& E);
// Writes PageBreakCode (no line end) and closes the list file.
void CloseListFile(TEdition& E);
void OpenCsvFile(TEdition& E);
void CloseCsvFile(TEdition& E);

}  // namespace Year2025
