// The code tables kod (the firm's lists, in the firm folder) and kozkod (the
// lists common to all firms, in the program folder): one record file of
// TCodeRec (side_recs.h) each, holding several lists told apart by a kind
// letter, each list with a header record naming it.
//
// Index: the first 9 bytes, unique; header records start with a blank, so
// they sort before all entries, and the entries of a kind stand together in
// code order. The kinds C D E F I J K O live in kozkod, every other letter in
// kod. Headers ("name;code length;text length;N or C"):
//   kod:    A "Szervezet;4;20;N"           B "Munkakör/beosztás;4;20;N"
//           G "Számf.csop;2;10;N"          H "Kifiz.hely;2;15;N"
//           M "Munkaszám;6;20;C"
//   kozkod: C "FEOR;4;70;N"                D "Ország;3;25;N"
//           E "Irányítószám;4;20;N"        F "Korkedvezményes munkakörök;5;30;N"
//           I "Adónemek;3;25;N"            J "T1041 jogviszonyok;4;20;N"
//           K "Stat.beosztás kódok;2;30;N" O "Ország;2;50;C"
//
// Opening: a missing data file is created with its index and its headers; a
// missing index beside an existing data file is rebuilt from it ("kod kod 80
// 0 1 9"); any other failure is reported and nothing is created (OpOk = 0).
#pragma once

#include <string>
#include <string_view>

#include "payroll/year2025/edition.h"
#include "screen/stringlist.h"

namespace Year2025 {

// kod.dat / kod.idx of the current folder, then OpenCommonCodeFile.
void OpenCodeFiles(TEdition& E);
// kozkod.dat found by the record engine's search (as given, current folder,
// program folder, search path) with kozkod.idx beside it; a missing one is
// made in the program folder.
void OpenCommonCodeFile(TEdition& E);
void CloseCodeFiles(TEdition& E);
void CloseCommonCodeFile(TEdition& E);

// Whether a kind letter's list lives in kozkod.
bool IsCommonCodeKind(char Kind);
// CurrentCodeFile / CurrentCodeIndex := the pair of the kind's file.
void SelectCodeFile(TEdition& E, char Kind);

// The header of a kind: Name, code length and text length ('' and 0 when
// missing). Read with record locking suspended.
void ReadCodeTableDef(TEdition& E, std::string& Name, char Kind, std::int16_t& CodeLength,
                      std::int16_t& TextLength);
// Whether the kind has an entry.
bool CodeKindHasEntries(TEdition& E, char Kind);
// Exact lookup of KindAndCode padded with blanks to 9; true when a live
// record was found (record locking suspended).
bool FindCodeRec(TEdition& E, const std::string& KindAndCode, TCodeRec& Rec);

// The first 25 entries of a kind, code cut to the header's code length (and
// to 4), text to its text length. Width stays 0.
void BuildCodeList(TEdition& E, char Kind, TCodeList& List);
// Every entry of a kind as a line code + "=" + text.
void AddCodeKindToStrings(TEdition& E, char Kind, TStringList& List);
// The 1-based place of the first entry whose code equals Code; 0 when none.
std::int16_t CodeListIndex(std::string_view Code, const TCodeList& List);
// The entry's text, '' when none.
void CodeListText(std::string& Result, std::string_view Code, const TCodeList& List);
// The entry's text, or List.Width blanks when none.
void CodeListTextOrBlank(std::string& Result, std::string_view Code, const TCodeList& List);
// Keeps the first 10 letters of Kinds and builds a list for each.
void LoadCodeLists(TEdition& E, std::string_view Kinds);
// The text of a code cut or padded to Width: from the preloaded list of its
// kind when there is one, else from the code file; Width blanks when absent.
void CodeText(TEdition& E, std::string& Result, const std::string& KindAndCode, std::int16_t Width);

}  // namespace Year2025
