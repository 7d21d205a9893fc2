// Output routines of the 2024 edition shared by lists and entry forms: the
// page head of a printed list, the list text file and its CSV companion, a
// file copy, a framed message box, the two built-in code tables (employment
// quality by relationship kind, absence codes) with their lookups and pick
// lists, and the voluntary-fund file ptar with its settings ptarmod.par.
//
// The list files are checked I/O: a failure throws TListIoError, which ends
// the run with the run-time error report.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "payroll/year2024/edition.h"
#include "payroll/year2024/side_layouts.h"
#include "platform/cp852.h"

namespace Year2024 {

class TListIoError : public std::runtime_error {
 public:
  TListIoError(const std::string& what, int io) : std::runtime_error(what), Io(io) {}
  int Io;
};

// 45 rows: the relationship kind digit, the quality code blank-padded to
// three, the 15-character text; the first four characters are the key.
inline constexpr std::array<std::string_view, 45> RelQualityTable = {
    "120 Munkaviszony   "_852, "1113Hallg.m.szerz  "_852, "115 Szöv.tag mvisz."_852, "1120Szakkép.m.szerz"_852,
    "123 Közfoglalk.jogv"_852, "147 Bedolgozó      "_852, "1171Köznevelési jv."_852, "171 Közalkalmazott "_852,
    "172 Közszolgálat   "_852, "191 Egyházi személy"_852, "197 Passzív ellátás"_852, "230 Tag szem.közr. "_852,
    "234 Tag társ.v.mell"_852, "235 Tag mv.mellett "_852, "237 Tag tanulás mel"_852, "253 Tag kieg.tev.  "_852,
    "239 Tag egyváll mel"_852, "217 Szoc.szöv.tag  "_852, "200 Tag osztalék   "_852, "321 Egyváll bizt-tt"_852,
    "322 Egyv.+kev.36ómv"_852, "326 Egyváll+36ó mv."_852, "336 Egyváll tan.mel"_852, "338 Egyváll társv.m"_852,
    "340 Egyv.társv.m+mv"_852, "343 Egyváll kiegtev"_852, "446 Tanuló szerz.-s"_852, "444 Ösztöndíjas    "_852,
    "476 Tiszteletdíjas "_852, "459 Más állam bizt."_852, "482 Máshol fogl.-tt"_852, "400 Egyéb nemönálló"_852,
    "516 Szöv.tag váll.j"_852, "541 Megbízási jogv."_852, "565 Felhaszn.szerz "_852, "575 Vállalk.jellegű"_852,
    "603 Mezőgazd.idénym"_852, "605 Turiszt.idénym."_852, "606 Alkalmi munka  "_852, "607 Film statiszta "_852,
    "720 Tartós külszolg"_852, "820 EKHO-mviszony. "_852, "841 EKHO-megbizásos"_852, "865 EKHO-szerzői jv"_852,
    "875 EKHO-váll.jell."_852,
};

// 32 rows: the two-digit absence code, a blank, the 10-character text.
inline constexpr std::array<std::string_view, 32> AbsenceCodeTable = {
    "01 Fiz.szab. "_852, "02 GYED+mvégz"_852, "03 GYES+mvégz"_852, "04 Öfog+mvégz"_852, "05 Gyképzszün"_852,
    "06 Minjment-1"_852, "07 Minjment-2"_852, "08 Apa m.kedv"_852, "09 Betegszab."_852, "11 Tápp.beteg"_852,
    "12 Ü.b.tpénz "_852, "14 Gy.áp.tp. "_852, "21 CSED      "_852, "22 GYED      "_852, "23 GYES      "_852,
    "24 GYET      "_852, "25 Ápolásidíj"_852, "30 Tartkatona"_852, "41 Őrizetben "_852, "42 Szab.veszt"_852,
    "46 Egy.nemdíj"_852, "51 Tev.szün. "_852, "52 Állateü.sz"_852, "53 Tansz.szün"_852, "69 Fiz.n.gyáp"_852,
    "71 Fiz.n.szab"_852, "73 Igaz.-lan "_852, "74 Fnsz-vészh"_852, "75 Sztrájk   "_852, "76 GYOD      "_852,
    "77 Ö.fog díj "_852, "84 Ker.képt-n"_852,
};

// --- Page heads and list files -------------------------------------------------

// Lines end in CR LF. width := max(width, 78). Page > 1: a line holding the
// page-break code. Then the first 14 characters of the firm's short name and
// today's date ("####.##.##.") right-aligned in width - 15; then the tax
// number as "########-#-##" and, for page > 0, "#####.OLDAL" right-aligned in
// width - 13.
void WritePageHeadWithDate(const TEdition& ed, TTextOut& f, int width, int page);
// The same without the date.
void WritePageHead(const TEdition& ed, TTextOut& f, int width, int page);
// The head lines as text (what the two above write).
std::string PageHeadText(const TEdition& ed, int width, int page, bool withDate);
// Checked writes to an open text file.
void WriteText(TTextOut& f, std::string_view text);
void WriteLine(TTextOut& f, std::string_view text);

// ed.ListFile := ed.ListFileName, created empty; an old CSV companion (the
// same name with ".csv") is deleted.
void OpenListFile(TEdition& ed);
// Writes the page-break code without a line end and closes the file.
void CloseListFile(TEdition& ed);
void OpenCsvFile(TEdition& ed);
void CloseCsvFile(TEdition& ed);
// The list file name with the extension ".csv".
std::string CsvFileName(const TEdition& ed);

// Copies the file over an existing target; true on success.
bool CopyOneFile(std::string_view source, std::string_view target);
// A box (10, 6)-(70, 19) when x1 is 0, blanked, with a double frame and the
// title, in the current text attribute; shadow first when asked.
void ShowFramedMessage(std::string_view title, int x1, int y1, int x2, int y2, bool shadow);

// --- Built-in code tables ----------------------------------------------------------

std::int16_t RelQualityIndex(std::string_view key);
// The menu " Alkalmazás minösége " of the key's relationship kind; the chosen
// row's number in the table, 0 for Esc or a kind without rows (after the
// message "Erre a jogviszonyra" / "nincs kód!").
std::int16_t PickQualityCode(std::string_view key, int x, int y);
bool IsKnownRelationKind(std::string_view rel);
std::string RelQualityText(std::string_view key);
// The kind digit of the relationship code followed by the three-character
// quality code is a key of the table.
bool IsKnownRelationQuality(std::string_view rel, std::string_view qual);
std::int16_t AbsenceCodeIndex(std::string_view code);
std::int16_t PickAbsenceCode(std::string_view code, int x, int y);
// The text from the fourth character; ten blanks for an unknown code.
std::string AbsenceCodeText(std::string_view code);

// --- Voluntary funds --------------------------------------------------------------

// ptar.dat (250) and ptar.idx (4, unique), searched along the program's path;
// a missing pair is created in the current folder (never in read-only mode,
// where it fails with OpOk 0 and I/O result 5).
void OpenFundFile(TEdition& ed);
void CloseFundFile(TEdition& ed);
// The defaults: word 0 = 1, double 2 = 1.0, word 26 = 1, word 62 = 1.
void DefaultFundSettings(TFundSettingsRec& rec);
// Reads ptarmod.par into ed.FundSettings. Only an absent file is created
// with the defaults (not in read-only mode: OpOk 0, I/O result 5, the
// defaults kept in memory); a file that exists but does not open is left as
// it is (OpOk 0 with its I/O result). A short read is a checked I/O error.
void LoadFundSettings(TEdition& ed);
// Replaces ptarmod.par whole with ed.FundSettings (checked I/O); read-only
// mode writes nothing (OpOk 0, I/O result 5).
void SaveFundSettings(TEdition& ed);
bool FindFundRec(TEdition& ed, std::string_view code, TFundRec& rec);

}  // namespace Year2024
