// The 2025 employee master record TEmployeeRec of Dt.dat, and its twin
// TPeriodRec of idok.dat (one further employment relationship of an employee,
// same layout).
//
// 2100 bytes, offsets 0-based, every byte named (EmployeeLayout below). Text
// fields are blank-padded code page 852 without a length byte; dates are
// "YYYYMMDD" with "00000000" or blanks for none; doubles are 8-byte IEEE at
// any offset; words are 16-bit little-endian. Byte 4 (inside the id) is
// non-zero in a live record and byte 2099 is the record engine's lock byte.
//
// Blocks written "x3 of 19" are arrays whose element layouts follow below
// (allowance periods, standing pay items, membership groups). The copy
// classes A, B and C tell what CopyPersonDataToPeriod carries from a master
// into a period record (PersonFieldsA/B/C).
#pragma once

#include <array>

#include "payroll/shared/annualleave.h"
#include "core/recbytes.h"
#include "core/reclayout.h"

namespace Year2025 {

inline constexpr std::size_t kEmployeeRecLen = 2100;

inline constexpr auto EmployeeLayout = LayoutFromOffsets(kEmployeeRecLen, {
    {"id", 0, 11},                  // key of Dt.idx
    {"name", 11, 30},               // key of Dtn.idx
    {"codeA", 41, 4},               // firm code table kind 'A' (organisation unit)
    {"codeB", 45, 4},               // kind 'B' (job); "0000" when unset
    {"relCode", 49, 2},             // relationship kind digit + insurance status digit
    {"qualCode", 51, 3},            // employment-quality code
    {"wageType", 54, 1},
    {"amount55", 55, 8},            // double
    {"amount63", 63, 8},            // double
    {"weeklyHours", 71, 8},         // double, hours.minutes
    {"workSchedule", 79, 3},        // work-schedule code; its first character is the schedule digit
    {"birthName", 82, 25},          // A
    {"motherName", 107, 25},        // A
    {"birthDate", 132, 8},          // A
    {"person140", 140, 20},         // A
    {"pensionFlag", 160, 1},        // A
    {"pensionDate", 161, 8},        // A
    {"person169", 169, 4},          // A
    {"person173", 173, 20},         // A
    {"person193", 193, 20},         // A
    {"person213", 213, 6},          // A
    {"person219", 219, 10},         // A
    {"person229", 229, 4},          // A
    {"word233", 233, 2},
    {"text235", 235, 1},            // '0' when unset
    {"text236", 236, 4},            // "0000" when unset
    {"text240", 240, 5},            // "00000" when unset
    {"text245", 245, 6},
    {"text251", 251, 2},
    {"text253", 253, 2},
    {"text255", 255, 2},            // "00" when unset
    {"entryDate", 257, 8},          // start of the relationship
    {"leavingDate", 265, 8},        // "00000000" or blanks: still employed
    {"text273", 273, 2},            // "00" when unset
    {"text275", 275, 2},
    {"person277", 277, 2},          // A
    {"person279", 279, 9},          // A
    {"person288", 288, 10},         // A
    {"person298", 298, 20},         // A
    {"countryCode", 318, 2},        // A
    {"date320", 320, 8},
    {"date328", 328, 8},
    {"person336", 336, 25},         // A
    {"char361", 361, 1},
    {"allowancePeriods", 362, 57},  // 3 x TAllowancePeriodRec (19)
    {"flag419", 419, 1},
    {"childrenCount", 420, 2},      // children for the leave entitlement, not disabled
    {"disabledChildrenCount", 422, 2},
    {"carriedLeaveDays", 424, 2},   // leave days carried from the previous year
    {"leaveBaseDays", 426, 2},      // leave entitlement word 1
    {"leaveAgeExtra", 428, 2},      // word 2
    {"leaveChildrenExtra", 430, 2}, // word 3
    {"leaveYouthExtra", 432, 2},    // word 4
    {"furtherLeaveDays", 434, 2},   // word 5
    {"totalLeaveDays", 436, 2},
    {"usedLeaveDays", 438, 2},
    {"sickLeaveDays", 440, 2},      // the fifteen-day yearly allowance prorated
    {"usedSickLeaveDays", 442, 2},
    {"leaveBlockTotals", 444, 2},
    {"leaveBlockUsed", 446, 2},
    {"char448", 448, 1},
    {"double449", 449, 8},
    {"double457", 457, 8},
    {"standingItems", 465, 100},    // 5 x TStandingItemRec (20)
    {"person565", 565, 1},          // A
    {"text566", 566, 4},
    {"memberships", 570, 86},       // 2 x membership group (43)
    {"taxAllowance1a", 656, 8},     // C; six pairs of doubles, one per TTaxAllowanceRow
    {"taxAllowance1b", 664, 8},
    {"taxAllowance2a", 672, 8},     // C
    {"taxAllowance2b", 680, 8},
    {"taxAllowance3a", 688, 8},     // C
    {"taxAllowance3b", 696, 8},
    {"taxAllowance4a", 704, 8},     // B
    {"taxAllowance4b", 712, 8},
    {"taxAllowance5a", 720, 8},     // B
    {"taxAllowance5b", 728, 8},
    {"taxAllowance6a", 736, 8},     // B
    {"taxAllowance6b", 744, 8},
    {"reserved752", 752, 80},       // zero when unset
    {"text832", 832, 1},            // '0' when unset
    {"text833", 833, 2},            // "00" when unset
    {"text835", 835, 1},            // '0' when unset
    {"date836", 836, 8},
    {"double844", 844, 8},
    {"marker", 852, 1},             // 'I'/'N' (IsEmployeeMarked); 'N' when unset
    {"flag853", 853, 1},
    {"word854", 854, 2},
    {"periodType", 856, 2},         // "01".."04" in idok.dat; key part of idok.idx
    {"relNo", 858, 4},              // relationship number
    {"word862", 862, 2},
    {"date864", 864, 8},
    {"titleCode", 872, 2},          // A
    {"familyName1", 874, 25},       // A
    {"givenName1", 899, 25},        // A
    {"familyName2", 924, 25},       // A
    {"givenName2", 949, 25},        // A
    {"familyName3", 974, 25},       // A
    {"givenName3", 999, 25},        // A
    {"person1024", 1024, 11},       // A
    {"person1035", 1035, 40},       // A
    {"person1075", 1075, 11},       // A
    {"person1086", 1086, 40},       // A
    {"person1126", 1126, 11},       // A
    {"double1137", 1137, 8},
    {"guaranteedMinimum", 1145, 1}, // 'I' = yes
    {"taxAllowanceFrom", 1146, 8},  // C; from date of the first tax allowance
    {"taxAllowanceTo", 1154, 8},    // C
    {"flag1162", 1162, 1},          // C
    {"double1163", 1163, 8},        // C
    {"double1171", 1171, 8},
    {"text1179", 1179, 1},          // '0' when unset
    {"leaveCategory", 1180, 1},     // '0' when unset
    {"text1181", 1181, 4},          // "0000" when unset
    {"text1185", 1185, 7},
    {"count1192", 1192, 2},
    {"count1194", 1194, 2},
    {"next1196", 1196, 2},
    {"date1198", 1198, 8},
    {"double1206", 1206, 8},
    {"pensionKind", 1214, 2},       // PensionKindList code
    {"flag1216", 1216, 1},          // C
    {"carriedLeaveHours", 1217, 8}, // double, hours.minutes
    {"text1225", 1225, 1},          // '0' when unset
    {"marriageDate", 1226, 8},      // C
    {"text1234", 1234, 4},          // "0000" when unset
    {"dateEntries1238", 1238, 20},  // C
    {"text1258", 1258, 40},         // C
    {"text1298", 1298, 10},         // C
    {"date1308", 1308, 8},          // C
    {"familyAllowance", 1316, 105}, // C
    {"text1421", 1421, 40},         // C
    {"text1461", 1461, 10},         // C
    {"text1471", 1471, 10},         // "0000000000" when unset
    {"person1481", 1481, 20},       // A
    {"person1501", 1501, 20},       // A
    {"person1521", 1521, 6},        // A
    {"person1527", 1527, 10},       // A
    {"word1537", 1537, 2},
    {"words1539", 1539, 6},
    {"date1545", 1545, 8},
    {"date1553", 1553, 8},
    {"date1561", 1561, 8},
    {"date1569", 1569, 8},
    {"date1577", 1577, 8},
    {"person1585", 1585, 20},       // A
    {"person1605", 1605, 24},       // A
    {"person1629", 1629, 21},       // A
    {"text1650", 1650, 24},
    {"person1674", 1674, 40},       // A
    {"declaration1714", 1714, 58},  // B; its last byte (1771) flags the dated entries
    {"declaration1772", 1772, 95},  // B
    {"declaration1867", 1867, 92},  // B
    {"person1959", 1959, 2},        // A
    {"word1961", 1961, 2},
    {"additionalLeaveDays", 1963, 2}, // leave entitlement word 6
    {"leaveBlockAFlag", 1965, 1},
    {"leaveBlockA", 1966, 2},
    {"leaveBlockAUsed1", 1968, 2},
    {"leaveBlockAUsed2", 1970, 2},
    {"leaveBlockBFlag", 1972, 1},
    {"leaveBlockB", 1973, 2},
    {"leaveBlockBUsed1", 1975, 2},
    {"leaveBlockBUsed2", 1977, 2},
    {"leaveBlockATotal", 1979, 2},
    {"leaveBlockBTotal", 1981, 2},
    {"leaveFlag", 1983, 1},
    {"firstMarriage", 1984, 1},     // C
    {"rest", 1985, 114},
    {"lock", 2099, 1},              // the record engine's lock byte
});
static_assert(EmployeeLayout.Valid());

// Fields that others name by a part of a field of the layout.
inline constexpr TField kWorkScheduleDigit{79, 1};
inline constexpr TField kDatedEntriesFlag{1771, 1};

static_assert(EmployeeLayout.Field("relCode").Ofs == 49 && EmployeeLayout.Field("qualCode").Ofs == 51);
static_assert(EmployeeLayout.Field("entryDate").Ofs == 257 && EmployeeLayout.Field("leavingDate").Ofs == 265);
static_assert(EmployeeLayout.Field("allowancePeriods").Ofs == 362);
static_assert(EmployeeLayout.Field("leaveBaseDays").Ofs == 426 && EmployeeLayout.Field("furtherLeaveDays").Ofs == 434);
static_assert(EmployeeLayout.Field("totalLeaveDays").Ofs == 436);
static_assert(EmployeeLayout.Field("standingItems").Ofs == 465);
static_assert(EmployeeLayout.Field("marker").Ofs == 852 && EmployeeLayout.Field("periodType").Ofs == 856);
static_assert(EmployeeLayout.Field("relNo").Ofs == 858);
static_assert(EmployeeLayout.Field("guaranteedMinimum").Ofs == 1145);
static_assert(EmployeeLayout.Field("pensionKind").Ofs == 1214);
static_assert(EmployeeLayout.Field("carriedLeaveHours").Ofs == 1217);
static_assert(EmployeeLayout.Field("additionalLeaveDays").Ofs == 1963);
static_assert(EmployeeLayout.Field("declaration1714").End() == kDatedEntriesFlag.End());

// One social-contribution-tax allowance period, 19 bytes: code ("000" = none),
// from date, to date.
inline constexpr auto AllowancePeriodLayout = LayoutFromWidths(19, {{"code", 3}, {"from", 8}, {"to", 8}});
static_assert(AllowancePeriodLayout.Valid());
inline constexpr std::size_t kAllowancePeriodCount = 3;
static_assert(kAllowancePeriodCount * AllowancePeriodLayout.RecLen == EmployeeLayout.Field("allowancePeriods").Len);

// One standing pay item, 20 bytes: pay-item code ("000" = none), two doubles, flag.
inline constexpr auto StandingItemLayout =
    LayoutFromWidths(20, {{"code", 3}, {"value1", 8}, {"value2", 8}, {"flag", 1}});
static_assert(StandingItemLayout.Valid());
inline constexpr std::size_t kStandingItemCount = 5;
static_assert(kStandingItemCount * StandingItemLayout.RecLen == EmployeeLayout.Field("standingItems").Len);

// One membership group, 43 bytes.
inline constexpr auto MembershipLayout = LayoutFromWidths(
    43, {{"flag", 1}, {"fund", 4}, {"text", 8}, {"double1", 8}, {"double2", 8}, {"text10", 10}, {"text4", 4}});
static_assert(MembershipLayout.Valid());
static_assert(2 * MembershipLayout.RecLen == EmployeeLayout.Field("memberships").Len);

struct TAllowancePeriodRec : TRecordBytes<AllowancePeriodLayout.RecLen> {};
struct TStandingItemRec : TRecordBytes<StandingItemLayout.RecLen> {};

// The six-word leave entitlement (base, age extra, children extra, youth
// extra, further days, sixth word). In the master record words 1 to 5 stand
// at 426..434 and the sixth at 1963 (additionalLeaveDays).
using Payroll::TLeaveEntitlementRec;  // payroll/shared/annualleave.h

// The field of element i (0-based) of an array block of the record.
constexpr TField ElementField(TField block, std::size_t elementLen, std::size_t i, TField inElement) {
  return {block.Ofs + i * elementLen + inElement.Ofs, inElement.Len};
}

struct TEmployeeRec : TRecordBytes<kEmployeeRecLen> {
  std::string Get(std::string_view name) const { return Text(EmployeeLayout.Field(name)); }
  void Set(std::string_view name, std::string_view v) { SetText(EmployeeLayout.Field(name), v); }
};
// A period record of idok.dat: the same layout.
using TPeriodRec = TEmployeeRec;

// Person data copied from a master into a period record: A always, B for
// period types other than "01", C for period type "03" only. Text fields are
// written blank-padded; Raw fields (doubles and byte blocks) bit for bit.
struct TCopyField {
  TField Field;
  bool Raw = false;
};

inline constexpr TCopyField PersonFieldsA[] = {
    {EmployeeLayout.Field("birthName")},   {EmployeeLayout.Field("motherName")},
    {EmployeeLayout.Field("birthDate")},   {EmployeeLayout.Field("person140")},
    {EmployeeLayout.Field("pensionFlag")}, {EmployeeLayout.Field("pensionDate")},
    {EmployeeLayout.Field("person169")},   {EmployeeLayout.Field("person173")},
    {EmployeeLayout.Field("person193")},   {EmployeeLayout.Field("person213")},
    {EmployeeLayout.Field("person219")},   {EmployeeLayout.Field("person229")},
    {EmployeeLayout.Field("person277")},   {EmployeeLayout.Field("person279")},
    {EmployeeLayout.Field("person288")},   {EmployeeLayout.Field("person298")},
    {EmployeeLayout.Field("countryCode")}, {EmployeeLayout.Field("person336")},
    {EmployeeLayout.Field("person565")},   {EmployeeLayout.Field("titleCode")},
    {EmployeeLayout.Field("familyName1")}, {EmployeeLayout.Field("givenName1")},
    {EmployeeLayout.Field("familyName2")}, {EmployeeLayout.Field("givenName2")},
    {EmployeeLayout.Field("familyName3")}, {EmployeeLayout.Field("givenName3")},
    {EmployeeLayout.Field("person1024")},  {EmployeeLayout.Field("person1035")},
    {EmployeeLayout.Field("person1075")},  {EmployeeLayout.Field("person1086")},
    {EmployeeLayout.Field("person1126")},  {EmployeeLayout.Field("person1481")},
    {EmployeeLayout.Field("person1501")},  {EmployeeLayout.Field("person1521")},
    {EmployeeLayout.Field("person1527")},  {EmployeeLayout.Field("person1585")},
    {EmployeeLayout.Field("person1605")},  {EmployeeLayout.Field("person1629")},
    {EmployeeLayout.Field("person1674")},  {EmployeeLayout.Field("person1959")},
};

inline constexpr TCopyField PersonFieldsB[] = {
    {EmployeeLayout.Field("taxAllowance4a"), true},  {EmployeeLayout.Field("taxAllowance5a"), true},
    {EmployeeLayout.Field("taxAllowance6a"), true},  {EmployeeLayout.Field("declaration1714"), true},
    {EmployeeLayout.Field("declaration1772"), true}, {EmployeeLayout.Field("declaration1867"), true},
};

inline constexpr TCopyField PersonFieldsC[] = {
    {EmployeeLayout.Field("taxAllowance1a"), true},  {EmployeeLayout.Field("taxAllowance2a"), true},
    {EmployeeLayout.Field("taxAllowance3a"), true},  {EmployeeLayout.Field("taxAllowanceFrom")},
    {EmployeeLayout.Field("taxAllowanceTo")},        {EmployeeLayout.Field("flag1162")},
    {EmployeeLayout.Field("double1163"), true},      {EmployeeLayout.Field("flag1216")},
    {EmployeeLayout.Field("marriageDate")},          {EmployeeLayout.Field("dateEntries1238"), true},
    {EmployeeLayout.Field("text1258")},              {EmployeeLayout.Field("text1298")},
    {EmployeeLayout.Field("date1308")},              {EmployeeLayout.Field("familyAllowance"), true},
    {EmployeeLayout.Field("text1421")},              {EmployeeLayout.Field("text1461")},
    {EmployeeLayout.Field("firstMarriage")},
};

}  // namespace Year2025
