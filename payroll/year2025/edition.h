// The 2025 payroll edition object: all state of the edition in one place.
//
// The edition's routines take the object by reference (Year2025::TEdition&
// E); nothing of the edition lives in namespace-scope variables. The object is
// made by the program's start-up and lives for the whole run; it is neither
// copied nor moved (the record engine registers its handles by address).
//
// What the object holds, by the unit that owns its meaning:
//   - the record-file handles of a firm's year files (yearfiles.h) and of the
//     code tables (codetables.h), and whether this process holds the payment
//     files open;
//   - FirmData, the firm data sheet of mber.par (firmsheet.h), and
//     LeaveBaseDays read with it;
//   - DataVersion, the first line of program.ver (dataversion.h);
//   - SettingsIni and FirmIni, the open INI objects of marvok.bini and
//     mber.par (settingsini.h), each present only between a successful open
//     and its close;
//   - WorkSchedules, the ten work-schedule slots (yearfiles.h).
// Further units of the edition add their state below the marked line.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/inifile.h"
#include "payroll/shared/firmrec.h"
#include "browse/rectable.h"
#include "payroll/shared/daymaps.h"
#include "payroll/year2025/employee_rec.h"
#include "payroll/year2025/service_recs.h"
#include "payroll/year2025/listfile_out.h"
#include "payroll/year2025/monthcalc.h"
#include "payroll/year2025/payitems.h"
#include "payroll/year2025/side_recs.h"
#include "payroll/year2025/wageparams.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"
#include "screen/stringlist.h"

namespace Year2025 {

// The edition's year literals.
inline constexpr std::string_view kYearText = "2025";
inline constexpr std::string_view kYearShort = "25";
inline constexpr std::string_view kPrevYearText = "2024";

using Payroll::FirmRecLayout;
using Payroll::TFirmRec;

// One entry of an in-memory code list: code (at most 4 characters) and text
// (at most 80).
struct TCodeListEntry {
  std::string Code;
  std::string Text;
};
inline constexpr std::size_t kCodeListMax = 25;
// A counted list of up to 25 entries of one code-table kind, with the width
// in which a missing entry is shown as blanks (0 unless set by the caller).
struct TCodeList {
  std::uint8_t Count = 0;
  std::uint8_t Width = 0;
  std::array<TCodeListEntry, kCodeListMax> Entries{};
};

class TEdition {
 public:
  // FirmData blank, WorkSchedules empty, DataVersion empty, no INI object.
  TEdition();
  TEdition(const TEdition&) = delete;
  TEdition& operator=(const TEdition&) = delete;
  ~TEdition();

  // --- Year files of the firm folder --------------------------------------
  TDataFile EmployeeFile;           // Dt.dat
  TIndexFile EmployeeIndex;         // Dt.idx
  TIndexFile EmployeeNameIndex;     // Dtn.idx
  TDataFile PeriodFile;             // idok.dat
  TIndexFile PeriodIndex;           // idok.idx
  TIndexFile PeriodNameIndex;       // idokn.idx
  TDataFile PayCardFile;            // karton.dat
  TIndexFile PayCardIndex;          // karton.idx
  TDataFile AbsenceFile;            // kinap.dat
  TIndexFile AbsenceIndex;          // kinap.idx
  TDataFile GarnishmentFile;        // leto.dat
  TIndexFile GarnishmentIndex;      // leto.idx
  TDataFile DependantFile;          // eltart.dat
  TIndexFile DependantIndex;        // eltart.idx
  TDataFile YearEarningsFile;       // ker2025.dat
  TIndexFile YearEarningsIndex;     // ker2025.idx
  TDataFile PrevYearEarningsFile;   // ker2024.dat
  TIndexFile PrevYearEarningsIndex; // ker2024.idx
  TDataFile PaymentFile;            // fiz<YY>.dat
  TIndexFile PaymentIndex;          // fizelsz<YY>.idx
  TIndexFile PaymentAltIndex;       // fizbev<YY>.idx
  TDataFile Form1041File;           // t1041.dat
  TIndexFile Form1041Index;         // t1041.idx
  TIndexFile Form1041DateIndex;     // t1041b.idx
  TDataFile Form1042eFile;          // t1042e.dat
  TIndexFile Form1042eIndex;        // t1042e.idx
  TIndexFile Form1042eDateIndex;    // t1042eb.idx
  TDataFile BenefitFile;            // tapind.dat
  TIndexFile BenefitNameIndex;      // tapind.idx
  TIndexFile BenefitIdIndex;        // tapindk.idx
  TDataFile TbexFile;               // tbex2025.dat
  TIndexFile TbexIndex;             // tbex2025.idx
  TDataFile TrainingFactorFile;     // szakszor.dat
  TIndexFile TrainingFactorIndex;   // szakszor.idx
  // Whether this process opened the payment files (OpenPaymentFiles until
  // ClosePaymentFiles).
  bool PaymentFilesOpen = false;

  // The ten work-schedule slots, by schedule digit; a slot whose first byte
  // is 0 is empty.
  std::array<TWorkScheduleRec, 10> WorkSchedules{};

  // --- Code tables ----------------------------------------------------------
  TDataFile FirmCodeFile;           // kod.dat of the firm folder
  TIndexFile FirmCodeIndex;         // kod.idx
  TDataFile CommonCodeFile;         // kozkod.dat of the program folder
  TIndexFile CommonCodeIndex;       // kozkod.idx
  // The pair of the kind selected last (SelectCodeFile).
  TDataFile* CurrentCodeFile = &FirmCodeFile;
  TIndexFile* CurrentCodeIndex = &FirmCodeIndex;
  // Lists preloaded by LoadCodeLists: the kinds (at most 10) and their lists.
  std::string LoadedCodeKinds;
  std::vector<TCodeList> CodeListSlots;

  // --- Firm data sheet, settings and data version ------------------------------
  TFirmRec FirmData;
  // Base annual-leave days of quality "171", read with the data sheet.
  std::int16_t LeaveBaseDays = 0;
  // The first line of the program.ver last read.
  std::string DataVersion;
  std::unique_ptr<TIniFile> SettingsIni;  // marvok.bini
  std::unique_ptr<TIniFile> FirmIni;      // mber.par

  // ---------------------------------------------------------------------------
  // State of the further units of the edition (wage parameters, pay-item
  // table, ...) follows.

  // --- Wage parameters and pay items (wagerules.h) ----------------------------
  // The year's wage parameters, replaced whole by each LoadWageParams.
  TWageParams WageParams;
  // The pay items by code, filled by LoadEarningsItems / LoadDeductionItems.
  TPayItemTable PayItemTable;
  // The codes of the jarkod.dat items with list mark 'I', each with a blank.
  std::string MarkedPayItemCodes;
  // 0 all items, 1 earnings only, 2 deductions only (PayItemPickFilter).
  std::uint8_t PayItemPickMode = 0;
  // The external postings of kulfelad.dat by kind (LoadExternalPostings).
  TExternalPostingMonths ExternalPostingMonths;

  // --- Start-up state, pick lists and key lists (startup.h, picklists.h,
  //     tempfolder.h) ------------------------------------------------------------
  // The product's name, "Marvok"; the mail subject uses it.
  std::string ProductTitle;
  // The list output text file, "berlst" + StationTag + ".txt".
  std::string ListFileName;
  // The working days of the year (252 for 2025).
  std::int16_t WorkingDaysCount = 0;
  // The pay-item pick list's lines (code=title) and the PayItemPickMode they
  // were filled for; the two lists of the flat-rate data routines. Made by
  // InitYear2025Rules, freed by DoneYear2025Rules.
  TStringListPtr PayItemList;
  std::uint8_t PayItemListMode = 0;
  TStringListPtr FlatRateListA;
  TStringListPtr FlatRateListB;
  // The key lines naming attached files, from NewKeyFileList until
  // SaveKeyFileList.
  TStringListPtr KeyFileList;
  // The running record pick list: its start key or typed prefix, the
  // employee id and month "YYYYMM" a relationship list is limited to, and the
  // file pair of the running employee list.
  std::string PickKey;
  std::string PickIdFilter;
  std::string PickMonthFilter;
  TDataFile* PickDataFile = nullptr;
  TIndexFile* PickIndex = nullptr;

  // --- Periods (daymaps.h, subrel.h) -------------------------------------------
  // The year's general work calendar: zeros until the start-up's
  // BuildWorkCalendar, unchanged afterwards.
  Payroll::TWorkCalendarRec WorkCalendar;
  // The program folder at start-up (PayCardSumsInit); the previous-year
  // access derives the previous installation from it.
  std::string StartupProgramDir;
  // The working span list of the sub-relationships (subrel.h): filled by the
  // span builders, read by the pick list and the queries, freed by
  // ReleaseSubRelationshipTable.
  TRecordTable RelationshipSpanTable;

  // --- List output, funds and flat-rate data (listfiles.h, funds.h,
  //     flatrate.h) -----------------------------------------------------------------
  // The list text file and its CSV twin, open between their open and close.
  TListOutFile ListFile;
  TListOutFile CsvFile;
  TDataFile FundFile;               // ptar.dat
  TIndexFile FundIndex;             // ptar.idx
  // The settings record of ptarmod.par (LoadFundSettings, SaveFundSettings).
  TFundSettingsRec FundSettings;
  TDataFile FlatRateFile;           // atal2025.dat
  TIndexFile FlatRateIndex;         // atal2025.idx
};

}  // namespace Year2025
