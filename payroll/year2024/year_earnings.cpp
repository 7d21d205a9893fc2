/*
 * Condenses an employee's payroll cards into one yearly record of month slots and derives average
 * earnings from two such records. RebuildYearEarnings has BuildYearEarnings sum the cards and then
 * brings the summary file and its index into line with the result. ComputeAverageEarnings later
 * reads the same slot offsets, so the writing and the reading side must change together. Hours are
 * summed as decimals, stored in hours-and-minutes form and turned back before averaging. The
 * remaining functions choose which averages are summed and find the absence around a date.
 */
#include "payroll/year2024/year_earnings.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/recfield.h"
#include "payroll/shared/monthcalc.h"
#include "payroll/year2024/code_rules.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2024/pay_items.h"
#include "payroll/year2024/record_walk.h"
#include "recfile/locking.h"

namespace Year2024 {

namespace {

constexpr std::size_t kCardHoursAt = 176, kCardSecondDayCounterAt = 158;
// The card fields are read by raw offset, so a moved layout stops the build here. The counter used
// is the second 16-bit number of DayCounts, hence the 2.
static_assert(PayCardLayout.Field("CardHours").Ofs == kCardHoursAt &&
              PayCardLayout.Field("DayCounts").Ofs + 2 == kCardSecondDayCounterAt);
constexpr TField kCardWageType = PayCardLayout.Field("WageType");
constexpr TField kCardQuality = PayCardLayout.Field("QualityCode");

// Absence records of kinap.dat: code at 41, from at 43, to at 51.
constexpr TField kAbsCode{41, 2}, kAbsFrom{43, 8}, kAbsTo{51, 8};

bool InList(const std::string& list, std::string_view code) { return list.find(code) != std::string::npos; }

// Adds in place to a number inside the record's bytes, which is why BuildYearEarnings must zero
// the record before the first card.
void AddDouble(TYearEarningsRec& r, int m, std::size_t ofs, double v) {
  const std::size_t at = EarningsMonthOfs(m, ofs);
  PutDouble(r.data(), at, GetDouble(r.data(), at) + v);
}
void AddWord(TYearEarningsRec& r, int m, std::size_t ofs, int v) {
  const std::size_t at = EarningsMonthOfs(m, ofs);
  PutInt16(r.data(), at, static_cast<std::int16_t>(GetInt16(r.data(), at) + v));
}

// ComputeAverageEarnings leaves out a year whose summary is all zero bytes, so its months do not
// count towards the monthly averages either.
bool IsEmptyRecord(const TYearEarningsRec& r) {
  for (unsigned char b : r.Bytes)
    if (b != 0) return false;
  return true;
}

bool CountsAsEmployment(std::string_view rel, std::string_view qual) {
  return IsEmploymentRelation(rel) || IsEkhoEmployment(rel, qual);
}

// Adds one card into the month slot of its PeriodA.
void AddCard(TYearEarningsRec& r, const TPayCardRec& card, const TEarningsCodeLists& lists) {
  const unsigned char* c = card.data();
  const bool reversal = c[Card::ReversalFlag.Ofs] == 'I';
  // A reversal card cancels an earlier one: all of its values count negatively.
  const double sign = reversal ? -1 : 1;
  const int m = TextToInt16(RawText(c, Card::PeriodA).substr(2, 2));
  // The month picks the slot offset, so a card with a month outside 1..12 is dropped before
  // anything is added.
  if (m < 1 || m > 12) return;
  AddDouble(r, m, 8, sign * GetDouble(c, kCardHoursAt));
  const char wageType = static_cast<char>(c[kCardWageType.Ofs]);
  const bool pieceWork = wageType == '2' || wageType == '4';
  double h = 0, x = 0;
  int d = 0;
  for (int i = 1; i <= CardItemCount(card); ++i) {
    // An item is a three-character code followed by three doubles, at 3, 11 and 19. The sign is
    // applied on reading, so the sums below need no separate case for reversals.
    const std::size_t at = Card::Items.Ofs + Card::ItemLen * static_cast<std::size_t>(i - 1);
    const std::string code(reinterpret_cast<const char*>(c) + at, 3);
    const double first = sign * GetDouble(c, at + 3);
    const double qty = sign * GetDouble(c, at + 11);
    const double amount = sign * GetDouble(c, at + 19);
    // List 3 decides whether an item's quantity is added as hours. The amount is added without it.
    const bool in3 = InList(lists[3], code);
    auto in = [&](int k) { return InList(lists[static_cast<std::size_t>(k)], code); };
    if (in(0)) AddDouble(r, m, 0, amount);
    const bool in1 = in(1), in2 = in(2);
    // Piece-work cards keep list 1 and list 2 money apart (20 and 36) and put their hours at 44.
    // Other cards put both lists at 20 and 28. The piece-work base is later 36 divided by 44, so
    // mixing the two would distort it.
    if (pieceWork) {
      if (in1) AddDouble(r, m, 20, amount);
      if (in2) AddDouble(r, m, 36, amount);
      if ((in1 || in2) && in3) AddDouble(r, m, 44, qty);
    } else {
      if (in1 || in2) AddDouble(r, m, 20, amount);
      if ((in1 || in2) && in3) AddDouble(r, m, 28, qty);
    }
    // Hours of the basic items over the whole card, needed after the loop to estimate the length
    // of a working day.
    if ((in1 || in2) && in3) h += qty;
    if (in(5) || in(7)) AddDouble(r, m, 52, amount);
    if (in(7) && in3) AddDouble(r, m, 60, qty);
    if (in(6) || in(8)) AddDouble(r, m, 68, amount);
    if (in(8) && in3) AddDouble(r, m, 76, qty);
    static constexpr struct {
      int list;
      std::size_t amountAt, qtyAt;
    } kPremiums[] = {{9, 84, 92}, {10, 100, 108}, {11, 116, 124}, {12, 132, 140}};
    for (const auto& p : kPremiums) {
      if (!in(p.list)) continue;
      AddDouble(r, m, p.amountAt, amount);
      if (in3) AddDouble(r, m, p.qtyAt, qty);
    }
    if (in(13)) {
      AddDouble(r, m, 148, amount);
      if (in3) {
        AddDouble(r, m, 156, qty);
        x += qty;
      }
      // For list 4 codes the first number is a count of days, unless it equals the quantity.
      // Fractions are cut off, and d remembers that the card gave its days itself.
      if (in(4) && first != qty) {
        const int days = static_cast<int>(std::trunc(first));
        AddWord(r, m, 164, days);
        d += days;
      }
    }
    if (in(14)) AddDouble(r, m, 166, amount);
  }
  const std::int16_t counter = GetInt16(c, kCardSecondDayCounterAt);
  // When list 13 hours came without days, the days are estimated from the card's average day and
  // rounded up. With 160 basic hours, a counter of 20 and 12 such hours, a day is 8 hours and 12 /
  // 8 = 1.5 gives 2 days. The hours already carry the reversal sign, so the division uses absolute
  // values and the sign is put back at the end.
  if (x != 0 && d == 0 && counter > 0) {
    const double perDay = h / counter;
    if (perDay != 0) {
      const int q = static_cast<int>(std::ceil(std::fabs(x) / std::fabs(perDay)));
      AddWord(r, m, 164, reversal ? -q : q);
    }
  }
}

// Works for 2024 only, a leap year: month 2 gives "20240229".
std::string MonthEnd(int m) {
  const std::string start = "2024" + IntToStrZero(m, 2) + "01";
  return start.substr(0, 6) + IntToStrZero(DaysInMonth(start), 2);
}

}  // namespace

std::int16_t AbsenceDaysInRange(TEdition& ed, const TEmployeeRec& rec, std::string_view from, std::string_view to) {
  std::array<unsigned char, AbsenceRecLen> a{};
  int days = 0;
  WalkKeyPrefix(ed.Files.AbsenceIndex, ed.Files.AbsenceFile, RawText(rec.data(), Emp::Id), a.data(),
                [&](std::int32_t, bool live) {
                  if (!live) return true;
                  const int code = TextToInt16(RawText(a.data(), kAbsCode)) & 0xFF;
                  const std::string_view f = RawText(a.data(), kAbsFrom), t = RawText(a.data(), kAbsTo);
                  // Dates are YYYYMMDD text, so comparing them as strings orders them by time.
                  // This cheap test drops records that cannot overlap before the intersection is
                  // worked out.
                  if (f <= to && t >= from && (code < 1 || code > 8)) {
                    std::string x, y;
                    // Both ends count, hence the 1: an absence from 20240130 to 20240203 adds 3
                    // days to February.
                    if (Payroll::IntersectDateRanges(f, t, from, to, x, y)) days += DaysBetween(y, x) + 1;
                  }
                  return true;
                });
  return static_cast<std::int16_t>(days);
}

bool BuildYearEarnings(TEdition& ed, const TEmployeeRec& rec, std::string_view period,
                       const TEarningsCodeLists& lists, TYearEarningsRec& out) {
  const unsigned char* r = rec.data();
  out.Bytes.fill(0);
  // The identifying bytes are filled in before any card is read, because RebuildYearEarnings takes
  // its key from them even when this function returns false and the old record has to be removed.
  std::memcpy(out.data(), r, 11 + 30);
  std::memcpy(out.data() + 41, r + Emp::RelationshipNo.Ofs, 4);
  std::memcpy(out.data() + 45, "2024", 4);
  bool found = false;
  TPayCardRec card;
  const std::string id(RawText(r, Emp::Id));
  WalkKeyPrefix(ed.Files.PayCardIndex, ed.Files.PayCardFile, id, card.data(), [&](std::int32_t, bool live) {
    if (!live) return true;
    const unsigned char* c = card.data();
    const std::string_view periodA = RawText(c, Card::PeriodA);
    if (RawText(c, Card::RelationshipNo) != RawText(r, Emp::RelationshipNo)) return true;
    if (!CountsAsEmployment(RawText(c, Card::RelationCode), RawText(c, kCardQuality))) return true;
    // Periods are YYMM text. For "2405" a card of "2403" counts, while "2406" and "2312" are
    // passed over. Returning true only moves the walk on to the next card.
    if (periodA.substr(0, 2) != period.substr(0, 2) || periodA > period) return true;
    found = true;
    AddCard(out, card, lists);
    return true;
  });
  if (!found) return false;
  const int last = period.size() >= 4 ? TextToInt16(period.substr(2, 2)) : 0;
  const std::string_view entry = RawText(r, Emp::EntryDate), leaving = RawText(r, Emp::LeavingDate);
  for (int m = 1; m <= last && m <= 12; ++m) {
    const std::string start = "2024" + IntToStrZero(m, 2) + "01", end = MonthEnd(m);
    std::string f, t;
    std::int16_t days = 0;
    // Calendar days of the month within the employment: an entry on 20240115 leaves 17 days for
    // January. ComputeAverageEarnings subtracts the absence days stored next to them at 18.
    if (Payroll::IntersectDateRanges(start, end, entry, leaving, f, t)) days = static_cast<std::int16_t>(DaysBetween(t, f) + 1);
    PutInt16(out.data(), EarningsMonthOfs(m, 16), days);
    PutInt16(out.data(), EarningsMonthOfs(m, 18), AbsenceDaysInRange(ed, rec, start, end));
    // The conversion must wait until all cards are added, since hours-and-minutes values cannot be
    // summed as decimals, and it must run once per slot. The quantity at 156 is not in the list,
    // and the averages read it without converting back.
    for (std::size_t ofs : {8, 28, 44, 60, 76, 92, 108, 124, 140}) {
      const std::size_t at = EarningsMonthOfs(m, ofs);
      PutDouble(out.data(), at, RoundDecimals(DecimalToHoursMinutes(GetDouble(out.data(), at)), 2));
    }
  }
  return true;
}

void RebuildYearEarnings(TEdition& ed, const TEmployeeRec& rec, std::string_view period,
                         const TEarningsCodeLists& lists) {
  if (ed.ReadOnly || !ed.Files.YearEarningsFile.IsOpen()) {
    OpOk = false;
    LastIoResult = 5;
    return;
  }
  TYearEarningsRec summary;
  const bool counted = BuildYearEarnings(ed, rec, period, lists, summary);
  TDataFile& data = ed.Files.YearEarningsFile;
  TIndexFile& index = ed.Files.YearEarningsIndex;
  // The key is the first 11 bytes of the summary plus the 4 of the relationship number at 41. Each
  // index call below gets its own copy in k, so nothing a call leaves there reaches the next one.
  std::string key(reinterpret_cast<const char*>(summary.data()), 11);
  key.append(reinterpret_cast<const char*>(summary.data()) + 41, 4);
  std::int32_t rn = 0;
  std::string k = key;
  FindExactKey(index, rn, k);
  // OpOk is a shared status that later file calls may set again, so the outcome of the search is
  // kept.
  const bool present = OpOk;
  if (present && counted) {
    SetRecordLock(data, rn, 0);
    // The key bytes are the same as before, so overwriting the record leaves the index valid.
    WriteRecord(data, rn, summary.data());
  } else if (present) {
    DeleteRecord(data, rn);
    k = key;
    RemoveKey(index, rn, k);
  } else if (counted) {
    rn = 0;
    // The record is stored first because its number goes into the index entry. If it is refused,
    // no key is inserted and the index does not point to a missing record.
    StoreNewRecord(data, rn, summary.data());
    if (rn <= 0) return;  // refused
    k = key;
    InsertKey(index, rn, k);
    FlushDataFile(data);
    FlushIndexFile(index);
  }
}

void AverageEarningsOfEmployee(TEdition& ed, const TEmployeeRec& rec, std::array<double, 6>& components,
                               double& hourlyBase) {
  // Cleared before the relationship is checked, so other kinds of relationship come back with
  // zeros instead of the caller's old values.
  components.fill(0);
  hourlyBase = 0;
  if (!CountsAsEmployment(RawText(rec.data(), Emp::RelationCode), RawText(rec.data(), Emp::QualityCode))) return;
  TYearEarningsRec previous, current;
  ReadYearEarningsPair(ed, rec, previous.Bytes, current.Bytes);
  const std::string period(ed.FirmData.Stored("berido"));
  TAverageEarnings out;
  ComputeAverageEarnings(rec, period, period, period, previous, current, out);
  components = out.Components;
  hourlyBase = out.HourlyBase;
}

void ComputeAverageEarnings(const TEmployeeRec& rec, std::string_view p1, std::string_view p2, std::string_view p3,
                            const TYearEarningsRec& previous, const TYearEarningsRec& current,
                            TAverageEarnings& out) {
  out = TAverageEarnings{};
  const unsigned char* r = rec.data();
  if (!CountsAsEmployment(RawText(r, Emp::RelationCode), RawText(r, Emp::QualityCode))) return;
  if (p1.substr(0, 2) != "24") return;
  auto monthOf = [](std::string_view p) { return p.size() >= 4 ? TextToInt16(p.substr(2, 2)) : 0; };
  const int k = monthOf(p2);
  // Integer division finds the last month of the latest complete quarter. For May, (5 + 11) / 3 *
  // 3 = 15 is March 2024, so the quarter is 13..15 and the year 4..15. For January it gives 12,
  // December 2023.
  int q = ((k + 11) / 3) * 3;
  int q1 = q - 2, y1 = q - 11;
  const bool p3In2024 = p3.substr(0, 2) == "24", p3In2023 = p3.substr(0, 2) == "23";
  // The last month before p3: "2405" gives 16, April 2024, and the six-month window then starts at
  // 11, November 2023.
  const int e = p3In2024 ? 12 + monthOf(p3) - 1 : p3In2023 ? monthOf(p3) - 1 : 0;
  int s = std::max(e - 5, 1);
  int a = 0;
  const std::string_view entry = RawText(r, Emp::EntryDate);
  if (entry.substr(0, 4) == "2023" || entry.substr(0, 4) == "2024") {
    // The six-month window may begin with a partial entry month, but the other two begin with the
    // first full one. An entry on 20240215 limits s to 14 and then moves a on to 15.
    a = TextToInt16(entry.substr(4, 2)) + (entry.substr(0, 4) == "2024" ? 12 : 0);
    s = std::max(s, a);
    if (TextToInt16(entry.substr(6, 2)) > 1) ++a;
  }
  if (a >= 1) {
    // No full month lies before p3, so all three starts become 0 and the function returns below
    // with its zeroed results.
    if (e < a) {
      s = q1 = y1 = 0;
    } else if (a >= q1) {
      q1 = y1 = a;
    } else {
      y1 = ((a - 1) / 3) * 3 + 3;
    }
    // The entry came after the quarter ended, so the window shrinks to one month. With p2 in May
    // and an entry on 20240401, q1 is 16 and q moves from 15 to 16.
    if (q < q1) q = a;
  }
  if (s == 0 && q1 == 0 && y1 == 0) return;

  double t = 0, b24 = 0, h24 = 0, bo = 0, ho = 0;
  double a10 = 0, h10 = 0, a9 = 0, h9 = 0, a12 = 0, h12 = 0, a11 = 0, h11 = 0, a13 = 0, h13 = 0, l14 = 0;
  int months = 0, days13 = 0, sundays = 0;
  double ya = 0, yd = 0, yh = 0, qa = 0, qd = 0, qh = 0;
  const char wageType = static_cast<char>(r[Emp::WageType.Ofs]);
  // Adds one month to each window it falls in. The index runs on across both years, while m is the
  // slot within one record, so index 15 is slot 3 of the 2024 summary.
  auto slot = [&](const TYearEarningsRec& rec2, int index, int m, bool previousYear) {
    const unsigned char* p = rec2.data();
    auto amt = [&](std::size_t ofs) { return GetDouble(p, EarningsMonthOfs(m, ofs)); };
    auto hrs = [&](std::size_t ofs) { return HoursMinutesToDecimal(GetDouble(p, EarningsMonthOfs(m, ofs))); };
    auto word = [&](std::size_t ofs) { return GetInt16(p, EarningsMonthOfs(m, ofs)); };
    if (index >= s) {
      ++months;
      t += hrs(28) + hrs(44);
      b24 += amt(36);
      h24 += hrs(44);
      bo += amt(20);
      ho += hrs(28);
      a10 += amt(100), h10 += hrs(108);
      a9 += amt(84), h9 += hrs(92);
      a12 += amt(132), h12 += hrs(140);
      a11 += amt(116), h11 += hrs(124);
      a13 += amt(148) + (previousYear ? amt(132) : 0);
      days13 += word(164);
      h13 += amt(156);
      sundays += SundaysInMonth((previousYear ? "2023" : "2024") + IntToStrZero(m, 2) + "01");
      l14 += amt(166);
    }
    double monthAmount = amt(0);
    // For wage types 1 and 3 the amounts at 20 and 36 are taken out, so the quarter and year
    // averages cover only the rest of the month's amount.
    if (wageType == '1' || wageType == '3') monthAmount -= amt(20) + amt(36);
    const double monthDays = word(16) - word(18);
    if (y1 <= index && index <= q) {
      ya += monthAmount;
      yd += monthDays;
      yh += hrs(8);
    }
    if (q1 <= index && index <= q) {
      qa += monthAmount;
      qd += monthDays;
      qh += hrs(8);
    }
  };
  // Last year is needed only when a window starts below 13. Testing y1 covers the quarter too, as
  // y1 is never above q1.
  if ((s < 13 || y1 < 13) && !IsEmptyRecord(previous))
    for (int m = 1; m <= 12; ++m) slot(previous, m, m, true);
  if (p3In2024 && !IsEmptyRecord(current))
    for (int index = 13; index <= monthOf(p3) + 11; ++index) slot(current, index, index - 12, false);

  auto& c = out.Components;
  if (t > 0) {
    // A premium counts only when it is regular enough. Classes 0 and 1 need 30 percent of the
    // hours, so 270 of 900, though quality code 171 waives this for class 0. Classes 3 and 4 need
    // an average of 96 hours a month, and class 2 needs days on a third of the Sundays: with 26
    // Sundays, 9 days.
    if (RawText(r, Emp::QualityCode) == "171" || h10 >= 0.3 * t) c[0] = a10 / t;
    if (h9 >= 0.3 * t) c[1] = a9 / t;
    if (months >= 1 && h12 / months >= 96) c[3] = a12 / t;
    if (months >= 1 && h11 / months >= 96) c[4] = a11 / t;
    if (sundays > 0 && days13 >= sundays / 3.0) c[2] = a13 / t;
    c[5] = l14 / t;
    for (double& v : c) v = RoundDecimals(v, 0);
  }
  (void)h13;
  if (b24 > 0) {
    // Without piece-work hours the amount is spread over the other hours instead. HourlyBaseKnown
    // stays false for such a base, so a caller can tell the two apart.
    if (h24 > 0) out.HourlyBase = b24 / h24;
    else if (h24 + ho > 0) out.HourlyBase = b24 / (h24 + ho);
    out.HourlyBase = RoundDecimals(out.HourlyBase, 2);
  }
  out.HourlyBaseKnown = b24 > 0 && h24 > 0;
  if (ho > 0) out.OtherHourlyRate = RoundDecimals(bo / ho, 2);
  // Absences can reduce the days to zero or below, so a daily average needs at least one day left
  // and otherwise stays 0.
  if (qd >= 1) out.QuarterDaily = RoundDecimals(qa / qd, 2);
  if (qh > 0) out.QuarterHourly = RoundDecimals(qa / qh, 2);
  if (yd >= 1) out.YearDaily = RoundDecimals(ya / yd, 2);
  if (yh > 0) out.YearHourly = RoundDecimals(ya / yh, 2);
}

void LumpSumComponentFlags(const TEdition& ed, std::string_view codes, std::array<bool, 7>& flags) {
  flags.fill(false);
  flags[6] = true;
  // Reads whole three-character codes. A shorter rest at the end is ignored, and so is a code with
  // no earnings item.
  for (std::size_t at = 0; at + 3 <= codes.size(); at += 3) {
    TPayItemRec item;
    if (!GetEarningsItem(ed, codes.substr(at, 3), item)) continue;
    const int type = GetInt16(item.data(), Payroll::kPayType.Ofs);
    int flag = -1;
    switch (type) {
      case 59: flag = 0; break;
      case 60: flag = 1; break;
      case 61: flag = 2; break;
      case 62: flag = 3; break;
      case 63: flag = 4; break;
      case 50: flag = 5; break;
      default: break;
    }
    if (flag >= 0) {
      flags[static_cast<std::size_t>(flag)] = true;
      flags[6] = false;
    }
  }
}

double SumIncludedComponents(const std::array<double, 6>& components, const std::array<bool, 7>& flags) {
  // A set flag means that the premium is paid as a lump sum, so its average is left out. With only
  // flag 1 set, components 0, 2, 3 and 4 are added. Flag 5 drops all of these, and component 5
  // counts only when no lump-sum item was found.
  double sum = flags[6] ? components[5] : 0;
  if (!flags[5])
    for (std::size_t k = 0; k < 5; ++k)
      if (!flags[k]) sum += components[k];
  return sum;
}

bool IsMonthAfter(std::string_view a, std::string_view b, std::string_view c) {
  const std::string_view m = a < c ? a : c;
  if (b > m) return false;
  if (b.size() < 8) return false;
  int year = TextToInt16(b.substr(0, 4)), month = TextToInt16(b.substr(4, 2)) + 1;
  if (month > 12) {
    month = 1;
    ++year;
  }
  // The day is kept even if the month lacks it, which works because the dates are compared as
  // text. From 20240131 the limit is "20240231", so 20240229 is too early and 20240301 is late
  // enough.
  const std::string later = IntToStrZero(year, 4) + IntToStrZero(month, 2) + std::string(b.substr(6, 2));
  return m >= later;
}

std::string NextDay(std::string_view date) { return AddDays(date, 1); }

std::int16_t FindAbsenceAround(TEdition& ed, const TEmployeeRec& rec, std::string_view date, std::string& from,
                               std::string& to) {
  std::array<unsigned char, AbsenceRecLen> a{};
  int code = 0, result = 0;
  std::string f, t;
  WalkKeyPrefix(ed.Files.AbsenceIndex, ed.Files.AbsenceFile, RawText(rec.data(), Emp::Id), a.data(),
                [&](std::int32_t, bool live) {
                  if (!live) return true;
                  const int c = TextToInt16(RawText(a.data(), kAbsCode)) & 0xFF;
                  // Codes 1..8 are skipped before the running absence is touched, so such a record
                  // between two others does not break their joining.
                  if (c >= 1 && c <= 8) return true;
                  const std::string rf(RawText(a.data(), kAbsFrom)), rt(RawText(a.data(), kAbsTo));
                  // A record continues the running absence when it has the same code and starts
                  // the day after the last one ended. This relies on the walk delivering adjoining
                  // records one after the other.
                  if (c == code && !t.empty() && AddDays(t, 1) == rf) {
                    t = rt;
                  } else {
                    code = c;
                    f = rf;
                    t = rt;
                  }
                  const bool covers = f <= date && date <= t;
                  bool pass = false;
                  switch (code) {
                    case 11: case 12: case 14: case 25: case 30: case 41: case 69: case 71: case 74:
                      // The month is counted from the start of the joined absence to the date.
                      // With a start on 20240110, 20240209 does not pass and 20240210 does.
                      pass = covers && IsMonthAfter(date, f, t);
                      break;
                    case 21: case 22: case 23: case 24: case 42: case 76:
                      pass = covers;
                      break;
                    default:
                      break;
                  }
                  if (!pass) return true;
                  result = code;
                  from = f;
                  to = t;
                  // Stops at the first absence that passes, so to is the end of the records joined
                  // so far. When none passes, from and to keep the caller's values.
                  return false;
                });
  return static_cast<std::int16_t>(result);
}

}  // namespace Year2024
