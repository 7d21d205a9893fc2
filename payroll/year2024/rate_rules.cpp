/*
 * Answers the edition's rate questions from the firm's stored settings, the wage parameters and
 * the record files reached through TEdition. Periods travel as text, "YYMM", and are compared as
 * text, which orders them correctly because each part has two digits. The training amounts form a
 * chain: a record's factor and a category weight multiply a wage parameter into a monthly amount,
 * which is then divided into daily and hourly ones.
 */
#include "payroll/year2024/rate_rules.h"

#include <array>
#include <cmath>

#include "core/numtext.h"
#include "core/recfield.h"
#include "core/strutil.h"
#include "payroll/year2024/code_rules.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2024/pay_card.h"
#include "payroll/year2024/record_walk.h"
#include "platform/file_names.h"
#include "platform/files.h"

namespace Year2024 {

namespace {

// A period shorter than four characters gives an empty month, which sorts before every start month
// in IsKivaPeriod.
std::string_view MonthOfPeriod(std::string_view period) {
  return period.size() >= 4 ? period.substr(2, 2) : std::string_view{};
}

std::string TwoDigits(int n) { return IntToStrZero(n, 2); }

}  // namespace

bool IsKivaPeriod(const TEdition& ed, std::string_view period) {
  const std::string_view from = ed.FirmData.Stored("adoformtol");
  const std::string_view month = MonthOfPeriod(period);
  // With adoformtol "07", period "2405" reads eadoforma and "2407" reads adoforma. A blank
  // adoformtol is not above "00", so adoforma then holds for the whole year.
  const std::string_view regime =
      from > "00" && month < from ? ed.FirmData.Stored("eadoforma") : ed.FirmData.Stored("adoforma");
  return regime == "KIVA";
}

bool AtalMonthRange(const TEdition& ed, std::string& first, std::string& last) {
  first = "9999";
  last = "0000";
  // A start month below 1 counts as January. With 7, adoforma gives "2407" to "2412" and eadoforma
  // "2401" to "2406".
  const int m = std::max<int>(1, TextToInt16(ed.FirmData.Stored("adoformtol")));
  if (ed.FirmData.Get("adoforma") == "ATAL") {
    first = "24" + TwoDigits(m);
    last = "2412";
  } else if (ed.FirmData.Get("eadoforma") == "ATAL") {
    first = "2401";
    last = "24" + TwoDigits(m - 1);
  } else {
    return false;
  }
  // With m = 1 the eadoforma branch yields "2401" to "2400", an empty range that must be reported
  // as no month.
  return first <= last;
}

bool IsAtalPeriod(const TEdition& ed, std::string_view period) {
  std::string first, last;
  return AtalMonthRange(ed, first, last) && first <= period && period <= last;
}

bool IsSzochoLiableRelation(const TEdition& ed, std::string_view rel, std::string_view qual,
                            std::string_view period) {
  if (ed.FirmData.Get("adoforma") == "KATA" && !rel.empty() && (rel[0] == '2' || rel[0] == '3')) return false;
  if (IsKivaPeriod(ed, period)) return false;
  if (MatchCodePattern(rel, RelGroupD) || MatchCodePattern(qual, "120 113 46")) return false;
  // "2007" is July 2020 in YYMM form, not the year 2007.
  return !(period >= "2007" && IsPensionerRelation(rel));
}

double SzochoRateDifference(const TEdition& ed, std::int16_t number, double amount, std::string_view period) {
  // Each percentage is rounded before the subtraction, so the result matches the difference of two
  // separately rounded taxes. For 1010 at 13 and 6.5 percent it is 131 - 66 = 65, while 6.5
  // percent taken directly would round to 66.
  return PercentOf(amount, GetWageParam(ed, par_szochosza, period)) -
         PercentOf(amount, GetWageParam(ed, number, period));
}

// Walks the card index by the employee's id and filters each card on the remaining fields. When no
// card matches, card is left as the caller passed it, so the return value must be checked before
// card is used.
bool SumEmployeeCardsOfPeriod(TEdition& ed, const TEmployeeRec& rec, int kind, std::string_view period,
                              TPayCardRec& card) {
  const unsigned char* r = rec.data();
  const std::string id(RawText(r, Emp::Id));
  // PeriodC, PeriodB, PeriodA stand one after the other from 62 down to 54.
  const TField periodField = kind == 0   ? PayCardLayout.Field("PeriodC")
                             : kind == 1 ? PayCardLayout.Field("PeriodB")
                                         : PayCardLayout.Field("PeriodA");
  bool found = false;
  TPayCardRec c;
  WalkKeyPrefix(ed.Files.PayCardIndex, ed.Files.PayCardFile, id, c.data(), [&](std::int32_t, bool live) {
    if (!live) return true;
    const unsigned char* p = c.data();
    // The walk selects by the beginning of the key, so the id stored in the card is compared as
    // well.
    if (RawText(p, Card::EmployeeId) != id) return true;
    if (RawText(p, Card::RelationshipNo) != RawText(r, Emp::RelationshipNo)) return true;
    if (p[Card::RelationCode.Ofs] != r[Emp::RelationCode.Ofs]) return true;
    if (RawText(p, PayCardLayout.Field("QualityCode")) != RawText(r, Emp::QualityCode)) return true;
    if (RawText(p, periodField) != period) return true;
    // The second argument is true only for the first match, which replaces the old content of
    // card; later matches add to it.
    AccumulatePayCard(ed, !found, c, card);
    found = true;
    return true;
  });
  return found;
}

double SumCardItemsOfCode(std::string_view code, const TPayCardRec& card) {
  double sum = 0;
  for (int i = 0; i < Card::ItemSlots; ++i) {
    // A slot starts with its three-character code and has the summed amount 19 bytes in. A code of
    // any other length equals no slot and gives 0.
    const std::size_t at = Card::Items.Ofs + Card::ItemLen * static_cast<std::size_t>(i);
    if (std::string_view(reinterpret_cast<const char*>(card.data()) + at, 3) == code) sum += GetDouble(card.data(), at + 19);
  }
  return sum;
}

// For a current folder "/x/prog24/firm" the parent "/x/prog24" loses its last two characters and
// the result is "/x/prog23/firm". Trailing slashes are dropped first, since otherwise the firm
// name would come out empty.
std::string PreviousYearFirmFolder() {
  std::string cur = platform::CurrentFolderPath();
  while (cur.size() > 1 && cur.back() == '/') cur.pop_back();
  const std::size_t cut = cur.find_last_of('/');
  const std::string name = cut == std::string::npos ? cur : cur.substr(cut + 1);
  std::string parent = cut == std::string::npos ? std::string() : cur.substr(0, cut);
  parent = parent.size() >= 2 ? parent.substr(0, parent.size() - 2) : std::string();
  return platform::NameFromUtf8(parent + "23/" + name);
}

// --- Training contribution ----------------------------------------------------------

bool UsesPlainTrainingFactor(const TEdition& ed, char category, char flag, std::string_view schedule,
                             std::string_view period) {
  // Only categories '2' and '4' can qualify, and only from "2308". Category '4' then does so at
  // once, while '2' needs an 'I' in the flag or in the work schedule; a schedule that isn't found
  // counts as no.
  if (period < "2308" || (category != '2' && category != '4')) return false;
  if (category == '4') return true;
  if (flag == 'I') return true;
  TWorkScheduleRec w;
  return GetWorkSchedule(ed, schedule, w) && w.data()[27] == 'I';
}

double TrainingFactor(TEdition& ed, char category, std::string_view code, std::string_view code2,
                      std::string_view period) {
  if (category == '5') return 1;
  // Category '4' has no key of its own and reads the records of '2'.
  std::string key(1, category == '4' ? '2' : category);
  key += code;
  key += code2;
  key.resize(12, ' ');  // the index key's length
  std::array<unsigned char, TrainingFactorRecLen> rec{};
  if (!FindTrainingFactorRec(ed, key, rec)) return 0;
  double f = GetDouble(rec.data(), 92);
  const double september = GetDouble(rec.data(), 100);
  if (TextToInt16(MonthOfPeriod(period)) > 8 && september > 0) f = september;
  return f;
}

// Weights the amount by the year of the course. The weights of a course of two to four years add
// up to its length, so the extra in the first year is balanced by the last. A third-year student
// of a three-year course gets 0.8 in category '2', and 0.4 in category '4' in "2305", where base
// is 0.5.
double TrainingCategoryFactor(char category, char flag, std::int16_t courseYears, std::int16_t courseYear,
                              std::string_view period) {
  const double base = category == '4' && period < "2308" ? 0.5 : 1.0;
  switch (category) {
    case '1':
    case '3':
      return 1.0;
    case '5':
      return 0.7;
    case '2':
    case '4':
      break;
    default:
      return 0;
  }
  // This exit precedes the course checks, so these cases get base even without a valid course
  // year.
  if (period >= "2307" && (category == '4' || flag == 'I')) return base;
  // Keeps the index courseYear - 1 inside the four-element tables below; the zeros there cover
  // years beyond the course's length.
  if (courseYear < 1 || courseYear > 4) return 0;
  switch (courseYears) {
    case 1:
      return base;
    case 2: {
      static constexpr double k[] = {1.2, 0.8, 0, 0};
      return k[courseYear - 1] * base;
    }
    case 3: {
      static constexpr double k[] = {1.2, 1.0, 0.8, 0};
      return k[courseYear - 1] * base;
    }
    case 4: {
      static constexpr double k[] = {1.2, 1.0, 1.0, 0.8};
      return k[courseYear - 1] * base;
    }
    default:
      return 0;
  }
}

std::string TrainingLookupCode(char, std::string_view) { return "0000"; }

double MonthlyTrainingAmount(TEdition& ed, char category, char flag, std::string_view code, std::string_view code2,
                             std::int16_t courseYears, std::int16_t courseYear, std::string_view period) {
  // The lookup key carries "0000" in place of code, so code does not influence the amount. A
  // missing record makes f 0, and the amount with it, except in category '5', whose factor is 1
  // without a lookup.
  const double f = TrainingFactor(ed, category, TrainingLookupCode(category, code), code2, period);
  switch (category) {
    case '1':
      return f * GetWageParam(ed, par_szkonktg, period);
    case '2':
    case '4':
    case '5':
      return f * TrainingCategoryFactor(category, flag, courseYears, courseYear, period) *
             GetWageParam(ed, par_szkonktg, period);
    case '3':
      return f * GetWageParam(ed, par_szkalapnorma, period);
    default:
      return 0;
  }
}

double DailyTrainingAmount(TEdition& ed, char category, char flag, std::string_view code, std::string_view code2,
                           std::int16_t courseYears, std::int16_t courseYear, std::string_view period) {
  // Guards the division below.
  if (ed.YearWorkingDays <= 0) return 0;
  return RoundDecimals(
      MonthlyTrainingAmount(ed, category, flag, code, code2, courseYears, courseYear, period) / ed.YearWorkingDays,
      0);
}

// Prices days and hours on eight-hour and seven-hour schedules separately. The hourly rate is
// rounded first and the daily rate is built from it, so it can differ from DailyTrainingAmount:
// 100000 over 250 working days gives 50 an hour and 400 a day at eight hours, but 57 and 399 at
// seven.
double TrainingAmountForTime(TEdition& ed, std::int16_t days8, std::int16_t days7, double hours8, double hours7,
                             double weeklyHours, char category, char flag, std::string_view code,
                             std::string_view code2, std::int16_t courseYears, std::int16_t courseYear,
                             std::string_view period) {
  const double monthly = MonthlyTrainingAmount(ed, category, flag, code, code2, courseYears, courseYear, period);
  double hoursPerDay = 8;
  // Shorter weeks scale only the daily rates. With 30 weekly hours a day counts as 6 hours, so the
  // daily rates of 400 and 399 become 300 and 342.
  if (category == '2' && flag != 'I' && weeklyHours > 0) hoursPerDay = weeklyHours / 5;
  double hourly8 = 0, hourly7 = 0, daily8 = 0, daily7 = 0;
  if (ed.YearWorkingDays > 0) {
    hourly8 = RoundDecimals(monthly / ed.YearWorkingDays / 8, 0);
    hourly7 = RoundDecimals(monthly / ed.YearWorkingDays / 7, 0);
    daily8 = RoundDecimals(hourly8 * 8 * (hoursPerDay / 8), 0);
    daily7 = RoundDecimals(hourly7 * 7 * (hoursPerDay / 7), 0);
  }
  double result = 0;
  if (days8 > 0 || hours8 > 0) result += RoundDecimals(days8 * daily8 + hours8 * hourly8, 0);
  if (days7 > 0 || hours7 > 0) result += RoundDecimals(days7 * daily7 + hours7 * hourly7, 0);
  return result;
}

std::int16_t ValueFromSeptember(std::string_view period, std::int16_t value, std::int16_t septemberValue) {
  // With value 1 and septemberValue 2, "2408" gives 1 and "2409" gives 2.
  return septemberValue > 0 && TextToInt16(MonthOfPeriod(period)) >= 9 ? septemberValue : value;
}

// Works byte by byte, so text must already be in the single-byte code page. Blanks and punctuation
// are dropped, not replaced: "AB-1 c" becomes "AB1c".
std::string KeepNameCharacters(std::string_view text) {
  static constexpr std::string_view kLetters852 =
      "\x81\x82\x8A\x8B\x8F\x90\x93\x94\x96\x99\x9A\xA0\xA1\xA2\xA3\xB5\xD6\xE0\xE9\xEB\xFB";
  std::string out;
  for (char c : text) {
    const bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      kLetters852.find(c) != std::string_view::npos;
    if (keep) out += c;
  }
  return out;
}

}  // namespace Year2024
