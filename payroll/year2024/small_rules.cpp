#include "payroll/year2024/small_rules.h"

#include <cmath>

#include "core/dataversion.h"
#include "core/numtext.h"
#include "core/recfield.h"
#include "core/strutil.h"
#include "payroll/year2024/edition.h"
#include "platform/files.h"
#include "recfile/datafile.h"
#include "screen/uistart.h"

namespace Year2024 {

void ReadDataVersion(TEdition& ed) { ReadDataVersionFile(ed.DataVersion); }

bool WriteDataVersion(TEdition& ed) { return !ed.ReadOnly && WriteDataVersionFile(DataVersionStamp) == 0; }

std::string PrintDateText() { return FillMask("####.##.##.", TodayDate); }

namespace {
// The last digit with the decimals, with the sign of x.
double LastDigits(double x) { return std::fmod(x, 10.0); }
double Int(double x) { return std::trunc(x); }
}  // namespace

double RoundCash5(double x) {
  const double r = LastDigits(x), a = std::fabs(r);
  const double sign = x >= 0 ? 1 : -1;
  if (a == 0) return Int(x);
  if (a < 2.49) return Int(x - r);
  if (a < 7.49) return Int(x - r + 5 * sign);
  return Int(x - r + 10 * sign);
}

double RoundUpToFive(double x) {
  const double r = LastDigits(x), a = std::fabs(r);
  const double sign = x >= 0 ? 1 : -1;
  if (a == 0 || a == 5) return Int(x);
  if (a < 5) return Int(x - r + 5 * sign);
  return Int(x - r + 10 * sign);
}

void AddPostingToMonthRange(const unsigned char* posting, TMonthAmounts& months, std::int16_t firstMonth,
                            std::int16_t lastMonth) {
  const std::string from(RawText(posting, ExternalPostingLayout.Field("FromPeriod")));
  const std::string to(RawText(posting, ExternalPostingLayout.Field("ToPeriod")));
  if (from.substr(0, 2) > YearDigits || to.substr(0, 2) < YearDigits) return;
  int first = from.substr(0, 2) == YearDigits ? TextToInt16(from.substr(2, 2)) : 1;
  int last = to.substr(0, 2) == YearDigits ? TextToInt16(to.substr(2, 2)) : 12;
  // Month digits outside 01..12 ("00", "13") stay inside the year.
  first = std::max({first, 1, static_cast<int>(firstMonth)});
  last = std::min({last, 12, static_cast<int>(lastMonth)});
  const double amount = GetDouble(posting, ExternalPostingLayout.Field("Amount").Ofs);
  for (int m = first; m <= last; ++m) months[static_cast<std::size_t>(m)] += amount;
}

void LoadExternalPostings(TEdition& ed) {
  for (auto& kind : ed.ExternalPostingTotals) kind.fill(0);
  TDataFile f;
  if (ed.ReadOnly) SetNextOpenMode(OpenModeReadOnly, 0);
  OpenDataFile(f, "kulfelad.dat", ExternalPostingRecLen);
  if (ed.ReadOnly) RestoreNextOpenMode();
  if (!OpOk) return;
  std::array<unsigned char, ExternalPostingRecLen> rec;
  const std::int32_t slots = CountRecordSlots(f);
  for (std::int32_t r = 1; r < slots; ++r) {
    ReadRecord(f, r, rec.data());
    if (!RecordLive) continue;
    const std::int16_t kind = TextToInt16(RawText(rec.data(), ExternalPostingLayout.Field("Kind")));
    const bool loaded = (kind >= 3 && kind <= 16) || kind == 18 || kind == 20;
    if (loaded) AddPostingToMonthRange(rec.data(), ed.ExternalPostingTotals[static_cast<std::size_t>(kind)], 1, 12);
  }
  CloseDataFile(f);
}

}  // namespace Year2024
