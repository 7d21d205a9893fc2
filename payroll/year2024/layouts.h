// Record layouts of the 2024 edition.
//
// Each layout is one table of named fields in byte order covering every byte
// of the record (core/reclayout.h); fields without a meaning of their own in
// this edition carry a name after their offset so that the conversion to the
// next year can still address them. Record-file layouts end with the record
// engine's lock byte. All of them are checked at compile time.
//
// Common rules of the 2100-byte records: texts are blank-padded code page 852
// bytes without a length byte, dates "YYYYMMDD" ("00000000" or blanks = none),
// periods "YYMM", amounts 8-byte IEEE doubles, counts 16-bit signed words,
// flags 'I' (yes) / 'N' (no); byte 4 is non-zero in a live record.
#pragma once

#include <array>
#include <cstddef>

#include "core/recbytes.h"
#include "core/reclayout.h"
#include "payroll/shared/firmrec.h"

namespace Year2024 {

// --- Firm data sheet (section "mber" of mber.par), in memory only ---------------

// The 38 keys of the sheet in their order, each a blank-padded text: the
// record both editions share.
using Payroll::TFirmRec;
inline constexpr auto FirmLayout = Payroll::FirmRecLayout;
static_assert(FirmLayout.RecLen == 614);

// --- Employee master (dt.dat) and employment period (idok.dat), 2100 bytes ------

inline constexpr auto EmployeeLayout = LayoutFromWidths(2100, {
    {"EmployeeId", 11},      {"EmployeeName", 30},  {"OrgUnitCode", 4},     {"JobCode", 4},
    {"RelationCode", 2},     {"QualityCode", 3},    {"WageType", 1},        {"amount55", 8},
    {"amount63", 8},         {"WeeklyHours", 8},    {"WorkScheduleNo", 1},  {"text80", 2},
    {"BirthName", 25},       {"MotherName", 25},    {"BirthDate", 8},       {"text140", 20},
    {"PensionFlag", 1},      {"PensionDate", 8},    {"text169", 4},         {"text173", 20},
    {"text193", 20},         {"text213", 6},        {"text219", 10},        {"text229", 4},
    {"word233", 2},          {"char235", 1},        {"text236", 4},         {"text240", 5},
    {"text245", 6},          {"text251", 2},        {"text253", 2},         {"text255", 2},
    {"EntryDate", 8},        {"LeavingDate", 8},    {"text273", 2},         {"text275", 2},
    {"text277", 2},          {"bytes279", 13},      {"text292", 9},         {"text301", 10},
    {"text311", 20},         {"CountryCode", 2},    {"date333", 8},         {"date341", 8},
    {"text349", 25},         {"bytes374", 11},      {"char385", 1},         {"AllowancePeriod1", 19},
    {"AllowancePeriod2", 19}, {"AllowancePeriod3", 19}, {"LeaveInHours", 1}, {"LeaveWords", 28},
    {"char472", 1},          {"doubles473", 16},    {"StandingItems", 100}, {"char589", 1},
    {"text590", 4},          {"Membership1", 43},   {"Membership2", 43},
    // Six tax-allowance pairs of doubles (the monthly amounts of the rows).
    {"TaxAllowance1", 8},    {"TaxAllowance1b", 8}, {"TaxAllowance2", 8},   {"TaxAllowance2b", 8},
    {"TaxAllowance3", 8},    {"TaxAllowance3b", 8}, {"TaxAllowance4", 8},   {"TaxAllowance4b", 8},
    {"TaxAllowance5", 8},    {"TaxAllowance5b", 8}, {"TaxAllowance6", 8},   {"TaxAllowance6b", 8},
    {"bytes776", 80},        {"text856", 4},        {"date860", 8},         {"double868", 8},
    {"flag876", 1},          {"flag877", 1},        {"word878", 2},         {"PeriodType", 2},
    {"RelationshipNo", 4},   {"word886", 2},        {"date888", 8},         {"TitleCode", 2},
    {"OwnFamilyName", 25},   {"OwnGivenNames", 25}, {"MotherFamilyName", 25}, {"MotherGivenNames", 25},
    {"BirthFamilyName", 25}, {"BirthGivenNames", 25}, {"text1048", 11},     {"text1059", 40},
    {"text1099", 11},        {"text1110", 40},      {"text1150", 11},       {"double1161", 8},
    {"GuaranteedMinimumFlag", 1}, {"date1170", 8},  {"date1178", 8},        {"flag1186", 1},
    {"doubles1187", 16},     {"char1203", 1},       {"LeaveCategory", 1},   {"text1205", 4},
    {"text1209", 7},         {"word1216", 2},       {"word1218", 2},        {"word1220", 2},
    {"date1222", 8},         {"double1230", 8},     {"PensionKind", 2},     {"flag1240", 1},
    {"CarriedLeaveHours", 8}, {"char1249", 1},      {"MarriageDate", 8},    {"text1258", 4},
    {"date1262", 8},         {"word1270", 2},       {"date1272", 8},        {"word1280", 2},
    {"text1282", 40},        {"text1322", 10},      {"SpouseBirthDate", 8}, {"AllowanceChanges3", 95},
    {"text1435", 40},        {"text1475", 10},      {"text1485", 4},        {"text1489", 4},
    {"text1493", 2},         {"text1495", 20},      {"text1515", 20},       {"text1535", 6},
    {"text1541", 10},        {"word1551", 2},       {"text1553", 6},        {"dates1559", 40},
    {"text1599", 20},        {"text1619", 24},      {"text1643", 21},       {"bytes1664", 51},
    {"text1715", 40},        {"MonthFlagList", 55}, {"word1810", 2},        {"flag1812", 1},
    {"AllowanceChanges5", 95}, {"AllowanceChanges6", 90}, {"word1998", 2},  {"word2000", 2},
    {"word2002", 2},         {"ExtraLeaveDays", 2}, {"LeaveBlockA", 1},     {"leaveA2007", 2},
    {"leaveA2009", 2},       {"leaveA2011", 2},     {"LeaveBlockB", 1},     {"leaveB2014", 2},
    {"leaveB2016", 2},       {"leaveB2018", 2},     {"LeaveTotalA", 2},     {"LeaveTotalB", 2},
    {"flag2024", 1},         {"FirstMarriageFlag", 1}, {"rest2026", 73},    {"lock", 1},
});
static_assert(EmployeeLayout.Valid());
inline constexpr std::size_t EmployeeRecLen = EmployeeLayout.RecLen;
struct TEmployeeRec : TRecordBytes<EmployeeRecLen> {};
// A period record is laid out as a master record.
using TPeriodRec = TEmployeeRec;

namespace Emp {
inline constexpr TField Id = EmployeeLayout.Field("EmployeeId");
inline constexpr TField Name = EmployeeLayout.Field("EmployeeName");
inline constexpr TField RelationCode = EmployeeLayout.Field("RelationCode");
inline constexpr TField QualityCode = EmployeeLayout.Field("QualityCode");
inline constexpr TField WageType = EmployeeLayout.Field("WageType");
inline constexpr TField BirthName = EmployeeLayout.Field("BirthName");
inline constexpr TField MotherName = EmployeeLayout.Field("MotherName");
inline constexpr TField BirthDate = EmployeeLayout.Field("BirthDate");
inline constexpr TField EntryDate = EmployeeLayout.Field("EntryDate");
inline constexpr TField LeavingDate = EmployeeLayout.Field("LeavingDate");
inline constexpr TField StandingItems = EmployeeLayout.Field("StandingItems");
inline constexpr TField PeriodType = EmployeeLayout.Field("PeriodType");
inline constexpr TField RelationshipNo = EmployeeLayout.Field("RelationshipNo");
inline constexpr TField TitleCode = EmployeeLayout.Field("TitleCode");
inline constexpr TField OwnFamily = EmployeeLayout.Field("OwnFamilyName");
inline constexpr TField OwnGiven = EmployeeLayout.Field("OwnGivenNames");
inline constexpr TField MotherFamily = EmployeeLayout.Field("MotherFamilyName");
inline constexpr TField MotherGiven = EmployeeLayout.Field("MotherGivenNames");
inline constexpr TField BirthFamily = EmployeeLayout.Field("BirthFamilyName");
inline constexpr TField BirthGiven = EmployeeLayout.Field("BirthGivenNames");
inline constexpr TField PensionKind = EmployeeLayout.Field("PensionKind");
static_assert(Id.Ofs == 0 && Name.Ofs == 11 && EntryDate.Ofs == 257 && LeavingDate.Ofs == 265);
static_assert(PeriodType.Ofs == 880 && RelationshipNo.Ofs == 882 && TitleCode.Ofs == 896);
static_assert(PensionKind.Ofs == 1238 && StandingItems.Ofs == 489);
// The flag IsFlaggedEmployee tests.
inline constexpr std::size_t FlaggedOfs = 876;
static_assert(EmployeeLayout.Field("flag876").Ofs == FlaggedOfs);
// Embedded records.
inline constexpr std::size_t AllowancePeriodLen = 19;  // code 3, from 8, to 8
inline constexpr std::size_t StandingItemLen = 20;     // code 3, double, double, flag
inline constexpr std::size_t MembershipLen = 43;
static_assert(EmployeeLayout.Field("AllowancePeriod1").Len == AllowancePeriodLen);
static_assert(EmployeeLayout.Field("Membership1").Len == MembershipLen);
static_assert(StandingItems.Len == 5 * StandingItemLen);
inline constexpr TField TaxAllowancePairs{EmployeeLayout.Field("TaxAllowance1").Ofs, 96};
static_assert(TaxAllowancePairs.Ofs == 680 && EmployeeLayout.Field("bytes776").Ofs == TaxAllowancePairs.End());
}  // namespace Emp

// --- Payroll card (karton.dat), 2100 bytes ---------------------------------------

inline constexpr auto PayCardLayout = LayoutFromWidths(2100, {
    {"EmployeeId", 11},      {"text11", 30},        {"RelationshipNo", 4},  {"QualityCode", 3},
    {"bytes48", 2},          {"PeriodA", 4},        {"PeriodB", 4},         {"PeriodC", 4},
    {"RelationCode", 2},     {"flag64", 1},         {"date65", 8},          {"bytes73", 30},
    {"WageType", 1},         {"bytes104", 44},      {"double148", 8},       {"DayCounts", 20},
    {"CardHours", 8},        {"doubles184", 56},    {"PensionContribution", 8},
    {"InKindHealthContribution", 8}, {"CashHealthContribution", 8}, {"LabourMarketAmount", 8},
    {"SocialSecurityContribution", 8}, {"doubles280", 24}, {"EkhoAmounts", 24},
    {"DeductedSocialTax", 8}, {"doubles336", 24},   {"PeriodValues", 56},   {"doubles416", 32},
    {"PeriodTotal", 8},      {"doubles456", 16},    {"byte472", 1},         {"SocialTaxBase", 8},
    {"doubles481", 16},      {"PensionBases", 16},  {"doubles513", 16},     {"LabourMarketBase", 8},
    {"ExtraBaseSecond", 8},  {"ExtraBaseFirst", 8}, {"ExtraBasesThirdFourth", 16},
    {"byte569", 1},          {"ItemCount", 2},      {"Items", 1080},        {"bytes1652", 39},
    {"EkhoBases", 24},       {"bytes1715", 8},      {"PaymentDate", 8},     {"ReversalFlag", 1},
    {"bytes1732", 4},        {"CardWeeklyHours", 8}, {"bytes1744", 8},       {"AllowanceCode", 2},  {"StoredSocialTax", 8}, {"AllowanceBases1to10", 80},
    {"bytes1842", 32},       {"AllowanceBases11and12", 16}, {"bytes1890", 16}, {"doubles1906", 16},
    {"byte1922", 1},         {"EkhoExemptFlag", 1}, {"bytes1924", 16},      {"AllowanceBase13", 8},
    {"bytes1948", 23},       {"double1971", 8},     {"TrainingFlag", 1},    {"MinimumBaseMode", 2},
    {"bytes1982", 117},      {"lock", 1},
});
static_assert(PayCardLayout.Valid());
inline constexpr std::size_t PayCardRecLen = PayCardLayout.RecLen;
struct TPayCardRec : TRecordBytes<PayCardRecLen> {};

namespace Card {
inline constexpr TField EmployeeId = PayCardLayout.Field("EmployeeId");
inline constexpr TField RelationshipNo = PayCardLayout.Field("RelationshipNo");
inline constexpr TField PeriodA = PayCardLayout.Field("PeriodA");
inline constexpr TField RelationCode = PayCardLayout.Field("RelationCode");
inline constexpr TField ItemCount = PayCardLayout.Field("ItemCount");
inline constexpr TField Items = PayCardLayout.Field("Items");
inline constexpr TField ReversalFlag = PayCardLayout.Field("ReversalFlag");
inline constexpr TField PaymentDate = PayCardLayout.Field("PaymentDate");
// A pay item on a card: code text 3, then three doubles (+3, +11, +19).
inline constexpr std::size_t ItemLen = 27;
inline constexpr int ItemSlots = 40;
static_assert(Items.Len == ItemLen * ItemSlots && Items.Ofs == 572 && ItemCount.Ofs == 570);
static_assert(ReversalFlag.Ofs == 1731 && PaymentDate.Ofs == 1723);
static_assert(PayCardLayout.Field("AllowanceBases1to10").Ofs == 1762);
static_assert(PayCardLayout.Field("EkhoBases").Ofs == 1691);
}  // namespace Card

// --- Code tables (kod.dat, kozkod.dat), 80 bytes ----------------------------------

inline constexpr auto CodeRecLayout = LayoutFromWidths(80, {
    {"ListLetter", 1}, {"Code", 8}, {"Text", 70}, {"lock", 1},
});
static_assert(CodeRecLayout.Valid());
inline constexpr std::size_t CodeRecLen = CodeRecLayout.RecLen;
inline constexpr std::size_t CodeKeyLen = 9;  // list letter and code
struct TCodeRec : TRecordBytes<CodeRecLen> {};

// --- Work schedules (mrend<YY>.dat), 300 bytes -------------------------------------

inline constexpr auto WorkScheduleLayout = LayoutFromWidths(300, {
    {"ScheduleDigit", 1}, {"Name", 10},  {"MonthlyNorm", 8}, {"DailyHours", 8}, {"NoHolidays", 1},
    {"Months", 120},      {"WorkingSaturdays", 48}, {"TransferredRestDays", 48},
    {"PublicHolidays", 48}, {"-", 7},    {"lock", 1},
});
static_assert(WorkScheduleLayout.Valid());
inline constexpr std::size_t WorkScheduleRecLen = WorkScheduleLayout.RecLen;
struct TWorkScheduleRec : TRecordBytes<WorkScheduleRecLen> {};
static_assert(WorkScheduleLayout.Field("Months").Ofs == 28 && WorkScheduleLayout.Field("WorkingSaturdays").Ofs == 148);
static_assert(WorkScheduleLayout.Field("TransferredRestDays").Ofs == 196 &&
              WorkScheduleLayout.Field("PublicHolidays").Ofs == 244);

// Pay items (jarkod.dat, levkod.dat) and external postings (kulfelad.dat):
// the layouts both editions share, payroll/shared/payitems.h and
// payroll/shared/monthcalc.h.

// --- Record lengths of the other files of the edition ------------------------------

inline constexpr std::size_t AbsenceRecLen = 100;
inline constexpr std::size_t GarnishmentRecLen = 300;
inline constexpr std::size_t DependantRecLen = 350;
inline constexpr std::size_t PaymentRecLen = 2100;
inline constexpr std::size_t BenefitRecLen = 1200;
inline constexpr std::size_t TbexRecLen = 250;
inline constexpr std::size_t Form1041RecLen = 100;
inline constexpr std::size_t Form1042eRecLen = 120;
inline constexpr std::size_t TrainingFactorRecLen = 150;
inline constexpr std::size_t YearEarningsRecLen = 2500;

}  // namespace Year2024
