// The byte map of an employee master (or period) record from the 2024 layout
// into the 2025 layout: for every byte range of the 2100-byte 2025 record,
// where its content comes from.
//
// Each row covers [NewOfs, NewOfs + Len) of the new record, in byte order,
// and says one of:
//   kCopy      the bytes of the 2024 record at [From, From + Len), unchanged
//              (text fields are fixed blank-padded fields of equal width on
//              both sides; doubles and words are copied bit for bit);
//   kZero      zero bytes (a 0 word, a 0.0 double, or reserved space);
//   kFill      the row's Fill text repeated over the range ("0000", 'N',
//              blanks, ten '0' characters);
//   kComputed  set by a rule of the conversion (employeeconvert.cpp); when
//              the rule may take bytes of the 2024 record, From names them
//              (kNoSource otherwise).
// Rows marked Post are copied (or filled) first and then adjusted by a rule.
//
// The table is checked at compile time: rows are contiguous from 0, widths
// add up to 2100, every 2024 range read lies inside the 2024 record, no two
// rows read the same 2024 byte, and the fields both editions' layout tables
// name agree with the rows (2025 856 <- 2024 880, 858 <- 882, ...).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "payroll/year2024/layouts.h"
#include "payroll/year2025/employee_rec.h"

namespace NewYear {

enum class TMapKind { kCopy, kZero, kFill, kComputed };

inline constexpr std::size_t kNoSource = static_cast<std::size_t>(-1);

struct TMapRow {
  std::size_t NewOfs;
  std::size_t Len;
  TMapKind Kind;
  std::size_t From = kNoSource;  // 2024 offset (kCopy; kComputed when it reads one)
  std::string_view Fill = {};    // kFill: the pattern repeated over the range
  bool Post = false;             // a rule adjusts the row after the copy or fill
};

namespace map_detail {
constexpr TMapRow Copy(std::size_t ofs, std::size_t len, std::size_t from) { return {ofs, len, TMapKind::kCopy, from}; }
constexpr TMapRow CopyPost(std::size_t ofs, std::size_t len, std::size_t from) {
  return {ofs, len, TMapKind::kCopy, from, {}, true};
}
constexpr TMapRow Zero(std::size_t ofs, std::size_t len) { return {ofs, len, TMapKind::kZero}; }
constexpr TMapRow Fill(std::size_t ofs, std::size_t len, std::string_view fill) {
  return {ofs, len, TMapKind::kFill, kNoSource, fill};
}
constexpr TMapRow Computed(std::size_t ofs, std::size_t len, std::size_t from = kNoSource) {
  return {ofs, len, TMapKind::kComputed, from};
}
}  // namespace map_detail

// The rows, in byte order of the 2025 record. Comments name the 2024 bytes
// that no row reads (they do not enter the new year).
inline constexpr auto EmployeeMap = [] {
  using namespace map_detail;
  return std::to_array<TMapRow>({
      Copy(0, 11, 0),          // employee id
      Copy(11, 30, 11),        // name
      Copy(41, 4, 41),         // code of code list A
      Copy(45, 4, 45),         // code of code list B
      Copy(49, 2, 49),         // relationship code
      Copy(51, 3, 51),         // employment-quality code
      Copy(54, 1, 54),         // wage type
      Copy(55, 8, 55),         // amount
      Copy(63, 8, 63),         // amount
      Copy(71, 8, 71),         // weekly hours
      Copy(79, 1, 79),         // work-schedule code
      Copy(80, 2, 80),
      Copy(82, 25, 82),        // birth name
      Copy(107, 25, 107),      // mother's name
      Copy(132, 8, 132),       // birth date
      Copy(140, 20, 140),
      Copy(160, 1, 160),
      Copy(161, 8, 161),
      Copy(169, 64, 169),      // six text fields 169..232
      Copy(233, 2, 233),
      Copy(235, 22, 235),      // seven text fields 235..256
      Copy(257, 8, 257),       // entry date
      Copy(265, 8, 265),       // leaving date
      Copy(273, 6, 273),
      Copy(279, 39, 292),      // 2024 279..291 dropped
      Copy(318, 2, 331),       // country code
      Copy(320, 41, 333),      // 2024 374..384 dropped
      Copy(361, 1, 385),
      CopyPost(362, 57, 386),  // three allowance periods, compacted
      Copy(419, 1, 443),
      Zero(420, 4),            // children for the leave entitlement; 2024 444..471 dropped
      Zero(424, 2),            // leave days carried (set by the carry-over)
      Computed(426, 8),        // entitlement words 1-4
      Zero(434, 2),            // further leave days
      Computed(436, 2),        // total leave days
      Zero(438, 2),
      Computed(440, 2),        // fifteen days prorated
      Zero(442, 2),
      Computed(444, 2),        // sum of the leave-block totals
      Computed(446, 2),        // sum of the leave-block used days
      CopyPost(448, 1, 472),   // blank unless the wage type is '2' or '4'
      Copy(449, 16, 473),
      CopyPost(465, 100, 489), // five standing items
      Copy(565, 1, 589),
      Copy(566, 4, 590),
      Copy(570, 86, 594),      // two membership groups
      Computed(656, 96, 680),  // six tax-allowance pairs; 2024 704..859 dropped
      Zero(752, 80),
      Fill(832, 4, "0000"),
      Copy(836, 8, 860),
      Copy(844, 8, 868),
      Fill(852, 1, "N"),
      Fill(853, 1, "N"),
      Zero(854, 2),            // 2024 876..879 dropped
      Copy(856, 2, 880),       // period type
      Copy(858, 4, 882),       // relationship number
      Copy(862, 2, 886),
      Copy(864, 8, 888),
      Copy(872, 2, 896),       // title code
      Copy(874, 150, 898),     // three pairs of family and given names
      Copy(1024, 113, 1048),
      Zero(1137, 8),           // 2024 1161..1168 dropped
      Copy(1145, 1, 1169),
      CopyPost(1146, 8, 1170), // first tax allowance from date
      CopyPost(1154, 8, 1178), // first tax allowance to date
      Fill(1162, 1, "N"),      // 2024 1186..1202 dropped
      Zero(1163, 16),
      Copy(1179, 1, 1203),
      Copy(1180, 1, 1204),     // leave category
      Copy(1181, 4, 1205),
      Copy(1185, 7, 1209),
      Copy(1192, 2, 1216),
      Copy(1194, 2, 1220),     // 2024 1218..1219 dropped
      Computed(1196, 2),       // next number
      Computed(1198, 8, 1222),
      Zero(1206, 8),           // 2024 1230..1237 dropped
      Copy(1214, 2, 1238),     // pension kind code
      Fill(1216, 1, "N"),
      Zero(1217, 8),           // leave hours carried; 2024 1240..1248 dropped
      Copy(1225, 1, 1249),
      Computed(1226, 8, 1250), // marriage date (first marriage)
      Copy(1234, 4, 1258),
      Computed(1238, 20),      // two date entries
      Computed(1258, 40, 1282),
      Computed(1298, 10, 1322),
      Computed(1308, 8, 1332),
      Computed(1316, 105),     // five family-allowance slots; 2024 1340..1484 dropped
      Fill(1421, 40, " "),
      Fill(1461, 10, "0"),
      Copy(1471, 4, 1485),
      Copy(1475, 4, 1489),
      Copy(1479, 2, 1493),
      Copy(1481, 56, 1495),
      Copy(1537, 2, 1551),
      Zero(1539, 6),           // 2024 1553..1558 dropped
      Copy(1545, 40, 1559),    // five dates
      Copy(1585, 65, 1599),
      Fill(1650, 24, " "),     // 2024 1664..1714 dropped
      Copy(1674, 40, 1715),
      Computed(1714, 55),      // five dated entries
      Computed(1769, 2, 1810),
      CopyPost(1771, 1, 1812), // flag of the dated entries
      Computed(1772, 95),
      Computed(1867, 90),
      Zero(1957, 2),
      Copy(1959, 2, 2000),
      Zero(1961, 2),
      Zero(1963, 2),           // sixth leave-entitlement word
      Computed(1965, 18),      // leave blocks A and B with their totals
      Copy(1983, 1, 2024),     // leave yes/no flag
      Copy(1984, 1, 2025),     // first-marriage flag
      Zero(1985, 115),         // 2024 2026..2099 dropped
  });
}();

namespace map_detail {
constexpr bool Contiguous() {
  std::size_t at = 0;
  for (const TMapRow& r : EmployeeMap) {
    if (r.NewOfs != at || r.Len == 0) return false;
    at += r.Len;
  }
  return true;
}
constexpr std::size_t WidthSum() {
  std::size_t n = 0;
  for (const TMapRow& r : EmployeeMap) n += r.Len;
  return n;
}
constexpr bool SourcesInside() {
  for (const TMapRow& r : EmployeeMap) {
    if (r.Kind == TMapKind::kCopy && r.From == kNoSource) return false;
    if (r.From != kNoSource && r.From + r.Len > Year2024::EmployeeRecLen) return false;
    if (r.NewOfs + r.Len > Year2025::kEmployeeRecLen) return false;
    if (r.Kind == TMapKind::kFill && r.Fill.empty()) return false;
  }
  return true;
}
constexpr bool SourcesDisjoint() {
  for (std::size_t i = 0; i < EmployeeMap.size(); ++i) {
    const TMapRow& a = EmployeeMap[i];
    if (a.From == kNoSource) continue;
    for (std::size_t j = i + 1; j < EmployeeMap.size(); ++j) {
      const TMapRow& b = EmployeeMap[j];
      if (b.From == kNoSource) continue;
      if (a.From < b.From + b.Len && b.From < a.From + a.Len) return false;
    }
  }
  return true;
}
// The row that holds the new field whole, copying it from the old field whole
// at the same relative place.
constexpr bool FieldsMatch(TField newField, TField oldField) {
  for (const TMapRow& r : EmployeeMap) {
    if (newField.Ofs < r.NewOfs || newField.End() > r.NewOfs + r.Len) continue;
    return r.Kind == TMapKind::kCopy && newField.Len == oldField.Len &&
           r.From + (newField.Ofs - r.NewOfs) == oldField.Ofs;
  }
  return false;
}
}  // namespace map_detail

static_assert(map_detail::Contiguous());
static_assert(map_detail::WidthSum() == Year2025::kEmployeeRecLen);
static_assert(Year2024::EmployeeRecLen == Year2025::kEmployeeRecLen);
static_assert(map_detail::SourcesInside());
static_assert(map_detail::SourcesDisjoint());

// Named fields of both layout tables that the map carries.
namespace map_detail {
constexpr TField New(std::string_view n) { return Year2025::EmployeeLayout.Field(n); }
constexpr TField Old(std::string_view n) { return Year2024::EmployeeLayout.Field(n); }
}  // namespace map_detail
static_assert(map_detail::FieldsMatch(map_detail::New("id"), map_detail::Old("EmployeeId")));
static_assert(map_detail::FieldsMatch(map_detail::New("name"), map_detail::Old("EmployeeName")));
static_assert(map_detail::FieldsMatch(map_detail::New("relCode"), map_detail::Old("RelationCode")));
static_assert(map_detail::FieldsMatch(map_detail::New("qualCode"), map_detail::Old("QualityCode")));
static_assert(map_detail::FieldsMatch(map_detail::New("wageType"), map_detail::Old("WageType")));
static_assert(map_detail::FieldsMatch(map_detail::New("birthDate"), map_detail::Old("BirthDate")));
static_assert(map_detail::FieldsMatch(map_detail::New("entryDate"), map_detail::Old("EntryDate")));
static_assert(map_detail::FieldsMatch(map_detail::New("leavingDate"), map_detail::Old("LeavingDate")));
static_assert(map_detail::FieldsMatch(map_detail::New("countryCode"), map_detail::Old("CountryCode")));
static_assert(map_detail::FieldsMatch(map_detail::New("periodType"), map_detail::Old("PeriodType")));
static_assert(map_detail::FieldsMatch(map_detail::New("relNo"), map_detail::Old("RelationshipNo")));
static_assert(map_detail::FieldsMatch(map_detail::New("titleCode"), map_detail::Old("TitleCode")));
static_assert(map_detail::FieldsMatch(map_detail::New("familyName1"), map_detail::Old("OwnFamilyName")));
static_assert(map_detail::FieldsMatch(map_detail::New("givenName3"), map_detail::Old("BirthGivenNames")));
static_assert(map_detail::FieldsMatch(map_detail::New("guaranteedMinimum"), map_detail::Old("GuaranteedMinimumFlag")));
static_assert(map_detail::FieldsMatch(map_detail::New("leaveCategory"), map_detail::Old("LeaveCategory")));
static_assert(map_detail::FieldsMatch(map_detail::New("pensionKind"), map_detail::Old("PensionKind")));
static_assert(map_detail::FieldsMatch(map_detail::New("standingItems"), map_detail::Old("StandingItems")));
static_assert(map_detail::FieldsMatch(map_detail::New("leaveFlag"), map_detail::Old("flag2024")));
static_assert(map_detail::FieldsMatch(map_detail::New("firstMarriage"), map_detail::Old("FirstMarriageFlag")));
static_assert(map_detail::FieldsMatch(map_detail::New("weeklyHours"), map_detail::Old("WeeklyHours")));

}  // namespace NewYear
