// The record files of a firm's 2024 folder, opened in pairs through the record
// engine, and the file-level helpers built on them.
//
// Files (current folder unless noted; "dup" = equal keys allowed):
//   Dt.dat 2100        Dt.idx 11 dup (id), Dtn.idx 30 dup (name)
//   idok.dat 2100      idok.idx 25 dup (type 2, id 11, relationship 4, from 8),
//                      idokn.idx 38 dup (name 30, from 8)
//   kinap.dat 100      kinap.idx 19 dup (id 11, from date 8)
//   leto.dat 300       leto.idx 14
//   karton.dat 2100    karton.idx 21 dup (id 11, PeriodA 4, relationship 4,
//                      relationship code 2)
//   eltart.dat 350     eltart.idx 13 (id 11, dependant number 2)
//   fiz<YY>.dat 2100   fizelsz<YY>.idx 19 dup, fizbev<YY>.idx 19 dup
//   tapind.dat 1200    tapind.idx 38 dup, tapindk.idx 21
//   tbex2024.dat 250   tbex2024.idx 36 dup
//   t1041.dat 100      t1041.idx 24, t1041b.idx 32
//   t1042e.dat 120     t1042e.idx 21, t1042eb.idx 29
//   szakszor.dat 150   szakszor.idx 12 (both searched along the program's path)
//   ker2024.dat, ker2023.dat 2500 with ker<YYYY>.idx 15 (id 11, relationship 4)
//   kod.dat 80         kod.idx 9 (first 9 bytes); kozkod.dat/.idx the same,
//                      searched, created in the program folder
//
// Two ways of opening, chosen by TEdition::ReadOnly:
//  - normal: a missing data file is created; a missing index beside an
//    existing data file is rebuilt from the data (never created empty); any
//    other failure is the engine's (a question, then the end of the program);
//  - read-only (last year's folder, read by the opener): files are opened
//    OpenModeReadOnly and nothing is created or written in the folder. A
//    missing data file reads as empty (an empty stand-in in the private
//    temporary folder); a missing index beside its data is rebuilt from a copy
//    of the data in the private temporary folder and opened there. When that
//    cannot be done (no private folder can be made, the copy or the rebuild
//    fails, an index whose key only its writers know), the open fails: the
//    file and why are shown and noted as a fault of the record engine
//    (engine_faults.h), so the file is never read as empty.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "payroll/year2024/layouts.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"

namespace Year2024 {

struct TEdition;

// The handles of the edition, valid between an open and its close.
struct TFileHandles {
  TDataFile EmployeeFile;
  TIndexFile EmployeeIndex, EmployeeNameIndex;
  TDataFile PeriodFile;
  TIndexFile PeriodIndex, PeriodNameIndex;
  TDataFile AbsenceFile;
  TIndexFile AbsenceIndex;
  TDataFile GarnishmentFile;
  TIndexFile GarnishmentIndex;
  TDataFile PayCardFile;
  TIndexFile PayCardIndex;
  TDataFile DependantFile;
  TIndexFile DependantIndex;
  TDataFile PaymentFile;
  TIndexFile FizelszIndex, FizbevIndex;
  TDataFile BenefitFile;
  TIndexFile BenefitNameIndex, BenefitIdIndex;
  TDataFile TbexFile;
  TIndexFile TbexIndex;
  TDataFile Form1041File;
  TIndexFile Form1041Index, Form1041DateIndex;
  TDataFile Form1042eFile;
  TIndexFile Form1042eIndex, Form1042eDateIndex;
  TDataFile TrainingFactorFile;
  TIndexFile TrainingFactorIndex;
  TDataFile YearEarningsFile, PrevYearEarningsFile;
  TIndexFile YearEarningsIndex, PrevYearEarningsIndex;
  TDataFile FirmCodeFile, CommonCodeFile;
  TIndexFile FirmCodeIndex, CommonCodeIndex;
  // The code file of the last letter given to SelectCodeFile.
  TDataFile* CurrentCodeFile = nullptr;
  TIndexFile* CurrentCodeIndex = nullptr;
};

// One index of a file: its name, key length, duplicates, and the key parts
// of its rebuild specification ("" when the key is set by the programs that
// write the file and cannot be rebuilt here).
struct TIndexDef {
  std::string_view Name;  // with ".idx"
  std::int16_t KeyLength;
  bool Duplicates;
  std::string_view KeyParts;
};

struct TFileSetOptions {
  // Look the data file up along the program's path (LocateFile).
  bool Search = false;
  // Where a missing data file is created (a system name; "" the current folder).
  std::string_view CreateFolder = "";
  // Set when the data file was created empty by this open.
  bool* Created = nullptr;
};

// Opens a data file and its indexes the edition's way (see above); an index
// is opened only when everything before it opened. False when any failed.
bool OpenFileSet(TEdition& ed, std::string_view dataName, std::int16_t recLen, TDataFile& data,
                 std::initializer_list<std::pair<TIndexFile*, TIndexDef>> indexes,
                 const TFileSetOptions& options = {});

// The Dt files, then the period files when those opened; OpOk false when any
// failed.
void OpenEmployeeFiles(TEdition& ed);
void CloseEmployeeFiles(TEdition& ed);
void OpenPeriodFiles(TEdition& ed);
void ClosePeriodFiles(TEdition& ed);
// base + ".dat" (2100), base + ".idx" (11, dup), base + "n.idx" (30, dup).
void OpenFileWithNameIndex(TEdition& ed, std::string_view base, TDataFile& data, TIndexFile& index,
                           TIndexFile& nameIndex);
void OpenAbsenceFiles(TEdition& ed);
void CloseAbsenceFiles(TEdition& ed);
void OpenGarnishmentFiles(TEdition& ed);
void CloseGarnishmentFiles(TEdition& ed);
void OpenPayCardFiles(TEdition& ed);
void ClosePayCardFiles(TEdition& ed);
void OpenDependantFiles(TEdition& ed);
void CloseDependantFiles(TEdition& ed);
void OpenPaymentFiles(TEdition& ed);  // fiz<YY> of the sheet's payroll period
void ClosePaymentFiles(TEdition& ed);
void OpenBenefitFiles(TEdition& ed);
void CloseBenefitFiles(TEdition& ed);
void OpenTbexFiles(TEdition& ed);
void CloseTbexFiles(TEdition& ed);
void OpenT1041Files(TEdition& ed);
void CloseT1041Files(TEdition& ed);
void OpenT1042eFiles(TEdition& ed);
void CloseT1042eFiles(TEdition& ed);
void OpenTrainingFactorFile(TEdition& ed);
void CloseTrainingFactorFile(TEdition& ed);
void OpenYearEarningsFiles(TEdition& ed);  // ker2024 and ker2023
void CloseYearEarningsFiles(TEdition& ed);

// Closes a data file or an index when it is open.
void CloseIfOpen(TDataFile& f);
void CloseIfOpen(TIndexFile& f);

// key = employee id (11) + relationship number (4). The master when the
// period flag is off or the number is the master's own (kind 1); otherwise the
// first period record of type "01", "03" or "04" with the master's person
// data copied in (kind 2). OpOk is kept as it was.
bool FindRelationshipRecord(TEdition& ed, bool periodFlag, std::string_view key, std::int32_t& recNo,
                            TEmployeeRec& rec, std::int16_t& kind);
// Copies the person data of the master into a period record.
void CopyPersonDataToPeriod(const TEmployeeRec& master, TPeriodRec& rec);
// The master of the id carries 'I' at offset 876.
bool IsFlaggedEmployee(TEdition& ed, std::string_view id);
// Exact search in tapindk.idx and read; true when found and live.
bool FindBenefitById(TEdition& ed, std::string_view key, std::int32_t& recNo,
                     std::array<unsigned char, BenefitRecLen>& rec);
// key's first character '4' is searched as '2'.
bool FindTrainingFactorRec(TEdition& ed, std::string_view key,
                           std::array<unsigned char, TrainingFactorRecLen>& rec);
// The 2023 and 2024 earnings summaries of the master's relationship; a
// summary not found comes back as zero bytes.
void ReadYearEarningsPair(TEdition& ed, const TEmployeeRec& master,
                          std::array<unsigned char, YearEarningsRecLen>& previous,
                          std::array<unsigned char, YearEarningsRecLen>& current);

// --- Code tables --------------------------------------------------------------

void OpenCommonCodeFile(TEdition& ed);
void CloseCommonCodeFile(TEdition& ed);
void OpenCodeFiles(TEdition& ed);  // kod, then kozkod
void CloseCodeFiles(TEdition& ed);
// Letters C D E F I J K O live in kozkod, the others in kod.
void SelectCodeFile(TEdition& ed, char letter);
// letterAndCode padded to 9 and searched exactly.
bool FindCodeRec(TEdition& ed, std::string_view letterAndCode, TCodeRec& rec);
void ReadCodeTableDef(TEdition& ed, std::string& name, char letter, std::int16_t& codeLength,
                      std::int16_t& textLength);
bool CodeKindHasEntries(TEdition& ed, char letter);

// --- Work schedules ------------------------------------------------------------

// Reads mrend<YY>.dat (not created when missing) into ed.WorkSchedules.
void LoadWorkSchedules(TEdition& ed, std::string_view period);
void CloseWorkSchedules(TEdition& ed);
// Slot n (1..8) when it is filled.
bool GetWorkSchedule(const TEdition& ed, std::string_view number, TWorkScheduleRec& rec);

// --- Month extracts of the payment file -----------------------------------------

// The four characters after the first "$HO" of the upper-cased name, "".
std::string ExtractMonthOfName(std::string_view name);
// A name without a month: the file is opened. With a month: the payments of
// that month are copied into "$ho" + month + station tag + ".dat" (mode 0 by
// fizelsz, 1 by fizbev, 2 by PeriodA of every record); true when it holds
// records (it stays open), else it is erased. Read-only mode makes the
// extract in the private temporary folder.
bool OpenMonthExtract(TEdition& ed, int mode, TDataFile& file, std::string_view name);
// Closes it; a "$HO" file is erased.
void CloseMonthExtract(TDataFile& file);

}  // namespace Year2024
