// Record layouts of the 2024 edition's side files: the yearly earnings
// summary (ker<yyyy>.dat), the flat-rate amounts (atal2024.dat), the
// voluntary funds (ptar.dat) with their settings (ptarmod.par), and the
// in-memory entries of the payroll-run pick list and the code lists.
#pragma once

#include <array>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/recbytes.h"
#include "core/reclayout.h"
#include "payroll/year2024/layouts.h"

namespace Year2024 {

// --- Yearly earnings summary, 2500 bytes ---------------------------------------
// id 11, name 30, relationship number 4, year "2024", then twelve month
// slots of 174 bytes from 49; the rest zero.
inline constexpr auto EarningsMonthLayout = LayoutFromWidths(174, {
    {"Earnings", 8},        // amounts of list 0
    {"Hours", 8},           // the cards' hours, hours.minutes
    {"EmployedDays", 2},    // word: days within the employment
    {"AbsenceDays", 2},     // word
    {"TimeWageAmount", 8},  // lists 1 and 2 (wage types 2/4: list 1)
    {"TimeWageHours", 8},   {"PieceAmount", 8},   {"PieceHours", 8},
    {"List57Amount", 8},    {"List7Hours", 8},    {"List68Amount", 8},  {"List8Hours", 8},
    {"List9Amount", 8},     {"List9Hours", 8},    {"List10Amount", 8},  {"List10Hours", 8},
    {"List11Amount", 8},    {"List11Hours", 8},   {"List12Amount", 8},  {"List12Hours", 8},
    {"List13Amount", 8},    {"List13Hours", 8},   // decimal hours
    {"List13Days", 2},      // word
    {"List14Amount", 8},
});
static_assert(EarningsMonthLayout.Valid() && EarningsMonthLayout.Field("List13Days").Ofs == 164 &&
              EarningsMonthLayout.Field("List14Amount").Ofs == 166 && EarningsMonthLayout.Field("List10Amount").Ofs == 100);
inline constexpr auto YearEarningsLayout = LayoutFromWidths(2500, {
    {"EmployeeId", 11}, {"EmployeeName", 30}, {"RelationshipNo", 4}, {"Year", 4},
    {"Months", 12 * 174}, {"rest", 2500 - 49 - 12 * 174},
});
static_assert(YearEarningsLayout.Valid() && YearEarningsLayout.RecLen == YearEarningsRecLen);
static_assert(YearEarningsLayout.Field("Months").Ofs == 49 && EarningsMonthLayout.RecLen == 174);
struct TYearEarningsRec : TRecordBytes<YearEarningsRecLen> {};
// The offset of field `ofs` of month m (1..12).
constexpr std::size_t EarningsMonthOfs(int m, std::size_t ofs) {
  return 49 + 174 * static_cast<std::size_t>(m - 1) + ofs;
}

// --- Flat-rate amounts (atal2024.dat), 111 bytes --------------------------------
inline constexpr auto FlatRateLayout = LayoutFromWidths(111, {
    {"EmployeeId", 11}, {"RelationshipNo", 4}, {"Amounts", 96},
});
static_assert(FlatRateLayout.Valid() && FlatRateLayout.RecLen == 111 && FlatRateLayout.Field("Amounts").Ofs == 15);
struct TFlatRateRec : TRecordBytes<111> {};
constexpr std::size_t FlatRateAmountOfs(int m) { return 15 + 8 * static_cast<std::size_t>(m - 1); }

// --- Voluntary funds (ptar.dat 250 bytes, key the fund code, 4) ------------------
inline constexpr auto FundLayout = LayoutFromWidths(250, {{"Code", 4}, {"rest", 245}, {"lock", 1}});
static_assert(FundLayout.Valid() && FundLayout.RecLen == 250);
struct TFundRec : TRecordBytes<250> {};
// ptarmod.par: one 120-byte record; defaults word 0 = 1, double 2 = 1.0,
// word 26 = 1, word 62 = 1, all else 0.
inline constexpr auto FundSettingsLayout = LayoutFromWidths(120, {
    {"Word0", 2}, {"Factor", 8}, {"bytes10", 16}, {"Word26", 2}, {"bytes28", 34}, {"Word62", 2}, {"bytes64", 56},
});
static_assert(FundSettingsLayout.Valid() && FundSettingsLayout.Field("Word26").Ofs == 26 &&
              FundSettingsLayout.Field("Word62").Ofs == 62);
struct TFundSettingsRec : TRecordBytes<120> {};

// --- Payroll-run list entry, 19 bytes -------------------------------------------
// Sequence number (32-bit), then a length-prefixed text of 14: a payment
// date (8) or a run stamp "yyyymmddhhnnss" (14).
inline constexpr auto PayrollRunLayout = LayoutFromWidths(19, {{"Seq", 4}, {"Stamp", 15}});
static_assert(PayrollRunLayout.Valid() && PayrollRunLayout.RecLen == 19);
struct TPayrollRunRec {
  std::int32_t Seq = 0;
  std::string Stamp;
};

// --- Payment records (fiz<YY>.dat): the fields the run list reads ----------------
namespace Payment {
inline constexpr std::size_t PaymentDateAt = 1744, PaymentDateLen = 8;
inline constexpr std::size_t RunStampAt = 1957, RunStampLen = 14;
static_assert(RunStampAt + RunStampLen < PaymentRecLen && PaymentDateAt + PaymentDateLen < RunStampAt);
}  // namespace Payment

// --- Code lists -------------------------------------------------------------------
struct TCodeListEntry {
  std::string Code;  // at most 4 characters
  std::string Text;  // at most 80
};
struct TCodeList {
  std::uint8_t Count = 0;
  std::uint8_t Width = 0;
  std::array<TCodeListEntry, 25> Entries{};
};

// --- A text file written by the list routines ------------------------------------
// Closed (without a check) when the owner ends.
struct TTextOut {
  TTextOut() = default;
  TTextOut(const TTextOut&) = delete;
  TTextOut& operator=(const TTextOut&) = delete;
  ~TTextOut() {
    if (File) std::fclose(File);
  }
  std::string Name;  // a system name (852)
  std::FILE* File = nullptr;
};

}  // namespace Year2024
