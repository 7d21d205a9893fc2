/*
 * Handles the data version file and the print date, and spreads external postings over the months
 * of the year. LoadExternalPostings reads the live records of kulfelad.dat and hands each accepted
 * one to AddPostingToMonthRange, which adds its amount to the totals of its kind.
 */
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

void AddPostingToMonthRange(const unsigned char* posting, TMonthAmounts& months, std::int16_t firstMonth,
                            std::int16_t lastMonth) {
  const std::string from(RawText(posting, Payroll::kPostingFrom));
  const std::string to(RawText(posting, Payroll::kPostingTo));
  // Periods are "YYMM" text, so the two year digits compare in order. For year "24", "2311" to
  // "2403" gives months 1 to 3, and "2405" to "2502" gives 5 to 12.
  if (from.substr(0, 2) > YearDigits || to.substr(0, 2) < YearDigits) return;
  int first = from.substr(0, 2) == YearDigits ? TextToInt16(from.substr(2, 2)) : 1;
  int last = to.substr(0, 2) == YearDigits ? TextToInt16(to.substr(2, 2)) : 12;
  // Month digits outside 01..12 ("00", "13") stay inside the year.
  first = std::max({first, 1, static_cast<int>(firstMonth)});
  last = std::min({last, 12, static_cast<int>(lastMonth)});
  const double amount = GetDouble(posting, Payroll::kPostingAmount.Ofs);
  // The full amount goes to each covered month, not a share of it; when first is above last
  // nothing is added.
  for (int m = first; m <= last; ++m) months[static_cast<std::size_t>(m - 1)] += amount;
}

void LoadExternalPostings(TEdition& ed) {
  // Cleared before the open, so a failed open leaves zeros and a second load does not add to the
  // first.
  for (auto& kind : ed.ExternalPostingTotals) kind.fill(0);
  TDataFile f;
  if (ed.ReadOnly) SetNextOpenMode(OpenModeReadOnly, 0);
  OpenDataFile(f, "kulfelad.dat", Payroll::kExternalPostingLen);
  // Restored before OpOk is tested, so the early return cannot leave later opens in read-only
  // mode.
  if (ed.ReadOnly) RestoreNextOpenMode();
  if (!OpOk) return;
  Payroll::TExternalPostingRec rec;
  const std::int32_t slots = CountRecordSlots(f);
  for (std::int32_t r = 1; r < slots; ++r) {
    ReadRecord(f, r, rec.data());
    if (!RecordLive) continue;
    const std::int16_t kind = TextToInt16(RawText(rec.data(), Payroll::kPostingKind));
    // The kind is also the array index, so this test must come before ExternalPostingTotals is
    // indexed.
    const bool loaded = (kind >= 3 && kind <= 16) || kind == 18 || kind == 20;
    if (loaded) AddPostingToMonthRange(rec.data(), ed.ExternalPostingTotals[static_cast<std::size_t>(kind)], 1, 12);
  }
  CloseDataFile(f);
}

}  // namespace Year2024
