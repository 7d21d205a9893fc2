// The 2024 edition of the payroll rules: one object holding all of its state.
//
// Both editions live in one process (the opener writes 2025 data and reads
// 2024 data), so nothing of the 2024 edition is kept in namespace-scope
// variables: the firm record, the wage parameters, the pay-item table, the
// work schedules, the record-file handles, the INI objects and the small
// values below belong to a TEdition made by InitYear2024Rules and ended by
// DoneYear2024Rules.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browse/rectable.h"
#include "payroll/shared/daymaps.h"
#include "payroll/shared/monthcalc.h"
#include "payroll/year2024/data_files.h"
#include "core/inifile.h"
#include "payroll/year2024/layouts.h"
#include "payroll/year2024/pay_items.h"
#include "payroll/year2024/side_layouts.h"
#include "screen/stringlist.h"
#include "payroll/year2024/wage_params.h"

namespace Year2024 {

// The year literals of the edition.
inline constexpr std::string_view YearText = "2024";
inline constexpr std::string_view YearDigits = "24";
inline constexpr std::string_view DataVersionStamp = "V2024.01(2024.12.06)";

struct TEdition {
  TEdition() = default;
  TEdition(const TEdition&) = delete;
  TEdition& operator=(const TEdition&) = delete;

  // Opens last year's files without writing into their folder (see
  // data_files.h), read-only and letting nobody write them meanwhile (open
  // mode 4: the opener has made sure nobody uses them); INI files are then
  // never written either.
  bool ReadOnly = false;
  // Messages (lines separated by '\n') go through ShowNotice (browse/notice.h),
  // as those of the shared code do.
  static void Message(std::string_view text);

  // Firm data sheet.
  TFirmRec FirmData;
  // Wage parameters and the pay-item table.
  TWageParams WageParams;
  TPayItemTable PayItemTable;
  std::string MarkedPayItemCodes;
  std::int16_t PayItemPickMode = 0;
  std::vector<std::string> PayItemList;
  std::int16_t PayItemListMode = 0;
  // Record files and work schedules (slot = schedule digit).
  TFileHandles Files;
  std::array<TWorkScheduleRec, 10> WorkSchedules{};
  // Settings files and values.
  std::unique_ptr<::TIniFile> SettingsIni;  // marvok.bini
  std::unique_ptr<::TIniFile> FirmIni;      // mber.par
  std::int16_t LeaveBaseDays = 0;
  std::string DataVersion;
  // External postings by kind (3..20) and month (1..12).
  std::array<Payroll::TMonthAmounts, 21> ExternalPostingTotals{};
  // Start-up values.
  std::string ProductTitle;
  std::string ListFileName;
  std::int16_t YearWorkingDays = 0;
  std::vector<std::string> SoleTraderPeriods;
  std::vector<std::string> PensionerOwnerPeriods;
  // The general work calendar of 2024 (periods.h): zeros until the periods
  // module's start-up builds it, unchanged afterwards.
  Payroll::TWorkCalendarRec WorkCalendar;
  // The working span list of the sub-relationships (subrel.h): filled by the
  // span builders, read by the pick list and the queries, freed by
  // ReleaseSubRelationshipTable.
  TRecordTable RelationshipSpanTable;

  // --- Code lists, flat-rate data, funds, list output ------------------------------
  // The lists of up to 10 code-table letters loaded by LoadCodeLists
  // (pick_lists.h); a new load replaces them.
  std::string CodeListLetters;
  std::array<std::unique_ptr<TCodeList>, 10> CodeListCache;
  // atal2024.dat / .idx (flat_rate.h).
  TDataFile FlatRateFile;
  TIndexFile FlatRateIndex;
  // ptar.dat / .idx and the settings of ptarmod.par (output_routines.h).
  TDataFile FundFile;
  TIndexFile FundIndex;
  TFundSettingsRec FundSettings;
  // The list text file and its CSV companion while they are open, and the
  // keyed lines between CreateListLines and SaveListLines (list_output.h).
  TTextOut ListFile, CsvFile;
  TStringListPtr ListLines;
};

// Start-up: reads the data version of the current folder, sets the product
// title and list file name, blanks the firm record, clears the pay-item table
// and the work schedules, counts the year's working days and makes the lists.
std::unique_ptr<TEdition> InitYear2024Rules();
// Shut-down: frees the lists and empties the temporary output folder.
void DoneYear2024Rules(TEdition& ed);

}  // namespace Year2024
