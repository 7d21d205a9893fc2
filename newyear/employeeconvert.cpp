/*
 * Turns last year's employee and period records into the new year's layout. ConvertEmployeeFile
 * and ConvertPeriodFile set up the job, drop records by dates, keys or type, and have
 * ConvertEmployeeRecord build the rest from within the rule they give ConvertRecordFile. That
 * method lays down the map's copies and fills, then empty defaults, then the adjustments that
 * depend on both years. The earnings items must stay loaded while records are converted. Periods
 * are looked up in the new master, so the master has to be converted first.
 */
#include "newyear/employeeconvert.h"

#include <cstring>
#include <string>

#include "core/recfield.h"
#include "newyear/convertframe.h"
#include "newyear/employeemap.h"
#include "newyear/ioerror.h"
#include "newyear/yearcrossing.h"
#include "payroll/year2025/annualleave.h"
#include "payroll/year2025/codematch.h"
#include "payroll/year2025/employee.h"
#include "payroll/year2025/wagerules.h"
#include "payroll/year2025/yearfiles.h"
#include "platform/cp852.h"
#include "platform/files.h"
#include "recfile/engine_status.h"
#include "recfile/rebuild.h"

namespace NewYear {

namespace {

using Year2025::TEdition;

std::string Text(const unsigned char* rec, std::size_t ofs, std::size_t len) {
  return std::string(reinterpret_cast<const char*>(rec) + ofs, len);
}
void PutRaw(unsigned char* rec, std::size_t ofs, std::string_view s) { std::memcpy(rec + ofs, s.data(), s.size()); }
void Blanks(unsigned char* rec, std::size_t ofs, std::size_t len) { std::memset(rec + ofs, ' ', len); }
// Dates are yyyymmdd text, so comparing the text compares the dates. A blank sorts below '0', so a
// blank date and one of zeros both count as not set.
bool DateSet(std::string_view d) { return d > "00000000"; }

constexpr std::string_view kNewYearStart = "20250101";
constexpr std::string_view kCountries =
    "AT BE BG CY CZ DK EE FI FR GR NL HR IE PL LV LT LU HU MT DE IT PT RO ES SE SK SI IS LI NO CH UA RS";

// Fills the range of a row with its pattern.
void FillRow(unsigned char* rec, const TMapRow& r) {
  // The pattern repeats and may be cut off at the end: Len 5 with the fill "ab" gives "ababa".
  // Fill must not be empty, since its size is the divisor.
  for (std::size_t i = 0; i < r.Len; ++i) rec[r.NewOfs + i] = static_cast<unsigned char>(r.Fill[i % r.Fill.size()]);
}

// Entries of `count` slots of `len` bytes: a blank date of 8, then a 0 word,
// then (when flagAt > 0) 'N' at flagAt; the rest zero.
void EmptyDatedEntries(unsigned char* rec, std::size_t ofs, int count, std::size_t len, std::size_t flagAt) {
  for (int k = 0; k < count; ++k) {
    unsigned char* e = rec + ofs + len * static_cast<std::size_t>(k);
    std::memset(e, 0, len);
    std::memset(e, ' ', 8);
    if (flagAt > 0) e[flagAt] = 'N';
  }
}

// Keeps the periods with a code above "000" whose end is open or not before the new year, moved to
// the front in their old order: an end of 20241231 drops out, 20250101 stays. Kept slots are
// copied aside first, because source and target are the same bytes of the record. Freed slots
// become "000" and 16 blanks.
void CompactAllowancePeriods(unsigned char* rec) {
  constexpr std::size_t kAt = 362, kLen = 19;
  std::string kept[3];
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const unsigned char* p = rec + kAt + kLen * static_cast<std::size_t>(i);
    const std::string code = Text(p, 0, 3), to = Text(p, 11, 8);
    if (code > "000" && (to <= "00000000" || to >= kNewYearStart)) kept[n++] = Text(p, 0, kLen);
  }
  for (int i = 0; i < 3; ++i) {
    unsigned char* p = rec + kAt + kLen * static_cast<std::size_t>(i);
    if (i < n) {
      PutRaw(p, 0, kept[i]);
    } else {
      PutRaw(p, 0, "000");
      Blanks(p, 3, 16);
    }
  }
}

// Expects the dates at 1146 and 1154 already copied by the map. The range zeroed first, 656..751,
// also holds the amounts written later at 672 and 720, so this has to run before those steps.
void RollTaxAllowances(const TEdition& E, const unsigned char* old, unsigned char* rec) {
  std::memset(rec + 656, 0, 96);
  // Pair 1: its second amount is 0; an allowance that ended before the new
  // year is cleared with its dates; one that ran in 2024 takes the new
  // monthly amount of row 1.
  const std::string to = Text(rec, 1154, 8);
  if (DateSet(to) && to < kNewYearStart) {
    Blanks(rec, 1146, 8);
    Blanks(rec, 1154, 8);
  } else if (GetDouble(old, 680) > 0) {
    PutDouble(rec, 656, E.WageParams.Rows[1].FirstAmount);
  }
}

// Carries a block over only when days of it are left. With total 5 and counts 1, 1 and 1, block A
// has 2 left: it gets the flag, used counts 2 and 1, and total 5. With total 3 nothing is left,
// and the block stays 'N' with zeros. The zeroing comes first because the sums at the end read
// both blocks, carried or not.
void RollLeaveBlocks(const unsigned char* old, unsigned char* rec) {
  // 2024: flag, three used-day counts per block; totals after both blocks.
  struct Block {
    std::size_t Flag, C1, C2, C3, Total;
    std::size_t NewFlag, NewUsed12, NewUsed3, NewTotal;
    bool BOnly;  // block B's remainder leaves its middle count out
  };
  constexpr Block kBlocks[] = {{2006, 2007, 2009, 2011, 2020, 1965, 1968, 1970, 1979, false},
                               {2013, 2014, 2016, 2018, 2022, 1972, 1975, 1977, 1981, true}};
  std::memset(rec + 1965, 0, 18);
  for (const Block& b : kBlocks) {
    rec[b.NewFlag] = 'N';
    if (old[b.Flag] != 'I') continue;
    const int c1 = GetInt16(old, b.C1), c2 = GetInt16(old, b.C2), c3 = GetInt16(old, b.C3);
    const int total = GetInt16(old, b.Total);
    const int rest = b.BOnly ? total - c3 - c1 : total - c1 - c2 - c3;
    if (rest <= 0) continue;
    rec[b.NewFlag] = old[b.Flag];
    PutInt16(rec, b.NewUsed12, static_cast<std::int16_t>(c1 + c2));
    PutInt16(rec, b.NewUsed3, static_cast<std::int16_t>(c3));
    PutInt16(rec, b.NewTotal, static_cast<std::int16_t>(total));
  }
  PutInt16(rec, 444, static_cast<std::int16_t>(GetInt16(rec, 1979) + GetInt16(rec, 1981)));
  int used = 0;
  // Nothing above writes 1966 and 1973, so they add 0.
  for (std::size_t at : {1966, 1968, 1970, 1973, 1975, 1977}) used += GetInt16(rec, at);
  PutInt16(rec, 446, static_cast<std::int16_t>(used));
}

// The flag at 1771 comes from the map. It stays 'I' only if one of last year's five entries has a
// nonzero first byte and is itself marked 'I'. Then one entry, starting 20250101 with the number
// 1, goes into the first slot; the other four stay as EmptyDatedEntries left them.
void RollDatedEntries(const unsigned char* old, unsigned char* rec) {
  if (rec[1771] != 'I') return;
  bool any = false;
  for (int k = 0; k < 5; ++k) {
    const unsigned char* e = old + 1755 + 11 * static_cast<std::size_t>(k);
    if (e[0] != 0 && e[10] == 'I') any = true;
  }
  if (!any) {
    rec[1771] = 'N';
    return;
  }
  PutRaw(rec, 1714, kNewYearStart);
  PutInt16(rec, 1722, 1);
  rec[1724] = 'I';
  PutInt16(rec, 1769, GetInt16(old, 1810));
}

// The old offsets lie 24 above the new ones, for example 1282 and 1258. This overwrites blanks and
// zeros set earlier, so it has to run after the defaults and after RollTaxAllowances, which clears
// 672.
void RollFirstMarriage(const unsigned char* old, unsigned char* rec) {
  if (rec[1984] != 'I') return;
  PutRaw(rec, 1238, kNewYearStart);
  PutInt16(rec, 1246, 1);
  std::memcpy(rec + 1258, old + 1282, 40);
  std::memcpy(rec + 1298, old + 1322, 10);
  std::memcpy(rec + 1308, old + 1332, 8);
  std::memcpy(rec + 1226, old + 1250, 8);
  PutDouble(rec, 672, GetDouble(old, 696));
}

// The list holds two letters and a blank per entry, so steps of 3 compare whole codes and not a
// pair that straddles two entries.
bool InCountryList(std::string_view code) {
  if (code.size() != 2) return false;
  for (std::size_t at = 0; at + 2 <= kCountries.size(); at += 3)
    if (kCountries.substr(at, 2) == code) return true;
  return false;
}

// Resets a slot to "000", zeros and 'N' when the loaded earnings items lack its code. A slot whose
// code is blank or "000" is left alone.
void ClearUnknownStandingItems(const TEdition& E, unsigned char* rec) {
  for (int i = 0; i < 5; ++i) {
    unsigned char* s = rec + 465 + 20 * static_cast<std::size_t>(i);
    const std::string code = Text(s, 0, 3);
    Year2025::TPayItemRec item;
    if (code > "000" && !Year2025::GetEarningsItem(E, code, item)) {
      PutRaw(s, 0, "000");
      std::memset(s + 3, 0, 16);
      s[19] = 'N';
    }
  }
}

// Leaves the days as mapped for a blank entry date or a leaving date before 2025. Words 4 and 5 go
// into the calculation from 434 and 1963; only words 0..3 are written back, to 426..432. The total
// at 436 adds 424, 1963 and the five words at 426..434: 2 + 0 + 20 + 3 gives 25 when the remaining
// words are 0.
void NewYearLeave(const TEdition& E, unsigned char* rec) {
  const std::string entry = Text(rec, 257, 8), leaving = Text(rec, 265, 8);
  if (entry < "00000000") return;
  if (DateSet(leaving) && leaving.substr(0, 4) < "2025") return;
  // A negative value would lower the total below, so it counts as 0.
  if (GetInt16(rec, 424) < 0) PutInt16(rec, 424, 0);
  Year2025::TLeaveEntitlementRec leave;
  leave.Words[4] = GetInt16(rec, 434);
  leave.Words[5] = GetInt16(rec, 1963);
  Year2025::AnnualLeaveEntitlement(E, Text(rec, 132, 8), Text(rec, 49, 2), Text(rec, 51, 3),
                                   static_cast<char>(rec[1180]), static_cast<char>(rec[1983]), entry, leaving,
                                   GetInt16(rec, 420), GetInt16(rec, 422), leave);
  for (int w = 0; w < 4; ++w) PutInt16(rec, 426 + 2 * static_cast<std::size_t>(w), leave.Words[w]);
  int total = GetInt16(rec, 424) + GetInt16(rec, 1963);
  for (std::size_t at = 426; at <= 434; at += 2) total += GetInt16(rec, at);
  PutInt16(rec, 436, static_cast<std::int16_t>(total));
  PutInt16(rec, 440, Year2025::ProRataFifteenDays(Text(rec, 49, 2), Text(rec, 51, 3), entry));
}

// --- Last year's indexes -------------------------------------------------------

// Opens dir/base.idx read-only (mode 4). True when open; false with `error` empty when
// it is missing and its data file holds no record (its test then answers
// no); false with `error` set when it is missing beside data or cannot be
// opened.
bool OpenOldIndex(TIndexFile& ix, std::string_view dir, std::string_view base, std::int16_t keyLength,
                  std::string& error) {
  const std::string name = InFolder(dir, std::string(base) + ".idx");
  const TEngineFaultWatch faults;
  SetNextOpenMode(OpenModeReadOnlyDenyWrite, 0);
  OpenIndexFile(ix, name, keyLength, 1);
  const bool ok = OpOk;
  const std::int16_t io = LastIoResult;
  RestoreNextOpenMode();
  if (ok) return true;
  if (faults.Moved()) {  // damage the engine reported, naming the file
    error = EngineFaultText();
    return false;
  }
  if (io != 2) {
    error = std::string("A régi index nem nyitható meg: "_852) + name + IoReason(io);
    return false;
  }
  TDataFile data;
  OpenOldFile(data, InFolder(dir, std::string(base) + ".dat"), 2100);
  if (!OpOk) {
    if (LastIoResult == 2) return false;
    error = std::string("A régi állomány nem nyitható meg: "_852) + InFolder(dir, std::string(base) + ".dat");
    return false;
  }
  // With no live record there was nothing to index, so the missing index is no error.
  const int live = CountUsedRecords(data);
  CloseDataFile(data);
  if (live > 0) error = std::string("Hiányzik a régi index az adatai mellől: "_852) + name;
  return false;
}

// Holds last year's two indexes while the employee conversion runs; the destructor closes only
// those that were opened. A flag left false makes its test answer no.
struct TOldIndexes {
  TIndexFile PayCards, Periods;
  bool PayCardsOpen = false, PeriodsOpen = false;
  ~TOldIndexes() {
    if (PayCardsOpen) CloseIndexFile(PayCards);
    if (PeriodsOpen) CloseIndexFile(Periods);
  }

  bool HasPayCards(const std::string& id) {
    if (!PayCardsOpen) return false;
    std::int32_t no = 0;
    std::string key = id;
    FindKeyOrNext(PayCards, no, key);
    // A damaged index is no answer: the employee is kept rather than lost,
    // and the conversion's walk stops on the fault the engine reported.
    if (PayCards.LastFault == TIndexFault::kDamaged) return true;
    // The search may land on the next higher key, so a hit counts only if it begins with the whole
    // id.
    return OpOk && key.compare(0, id.size(), id) == 0;
  }

  bool HasCurrentOccasionalPeriod(const std::string& id) {
    if (!PeriodsOpen) return false;
    const std::string p = "04" + id;
    std::int32_t no = 0;
    // The 25-byte key is "04", the 11-byte id, 4 more bytes and a date. The search starts at "A"
    // after the id, above any digits there, and walks back. An older date does not end the walk,
    // because the 4 bytes ahead of the date sort first; leaving the prefix does.
    std::string key = p + "A";
    FindKeyOrNext(Periods, no, key);
    if (Periods.LastFault == TIndexFault::kDamaged) return true;  // as above
    if (!OpOk) RewindIndex(Periods);
    for (;;) {
      MoveToPrevKey(Periods, no, key);
      if (Periods.LastFault == TIndexFault::kDamaged) return true;
      if (!OpOk || key.compare(0, p.size(), p) != 0) return false;
      if (key.size() >= 8 && key.substr(key.size() - 8) >= kNewYearStart) return true;
    }
  }
};

const std::string kLeftBefore = std::string("2025 előtt kilépett"_852);
const std::string kNoEntry = std::string("nincs belépés, karton, alkalmi időszak"_852);
const std::string kNotInMaster = std::string("nincs az új törzsben"_852);
const std::string kPeriodType = std::string("időszak típusa nem 1-4"_852);

// The earnings items of "2512" for the conversion. Loading them reads the
// year's parameter file again, found along the program's path; the
// parameters the driver loaded from the new installation folder are kept.
void LoadConversionItems(TEdition& E) {
  const Year2025::TWageParams params = E.WageParams;
  Year2025::LoadEarningsItems(E, "2512", true);
  E.WageParams = params;
}

// Runs a rebuild request in the current folder; false when it failed.
bool Rebuild(const TRebuildSpec& request) {
  RebuildIndex(false, request);
  return OpOk;
}

}  // namespace

// rec must have room for kEmployeeRecLen bytes, and E needs its wage parameters and earnings items
// loaded. The order matters: the defaults overwrite what the map left in the computed ranges, and
// the rolling steps then write over the defaults.
void ConvertEmployeeRecord(const TEdition& E, const unsigned char* old, unsigned char* rec) {
  std::memset(rec, 0, Year2025::kEmployeeRecLen);
  for (const TMapRow& r : EmployeeMap) {
    switch (r.Kind) {
      case TMapKind::kCopy: std::memcpy(rec + r.NewOfs, old + r.From, r.Len); break;
      case TMapKind::kFill: FillRow(rec, r); break;
      case TMapKind::kZero:
      case TMapKind::kComputed: break;
    }
  }
  // The computed rows' defaults.
  Blanks(rec, 1198, 8);
  Blanks(rec, 1226, 8);
  EmptyDatedEntries(rec, 1238, 2, 10, 0);
  Blanks(rec, 1258, 40);
  std::memset(rec + 1298, '0', 10);
  Blanks(rec, 1308, 8);
  EmptyDatedEntries(rec, 1316, 5, 21, 10);
  EmptyDatedEntries(rec, 1714, 5, 11, 10);
  EmptyDatedEntries(rec, 1772, 5, 19, 10);
  EmptyDatedEntries(rec, 1867, 5, 18, 0);
  // Copies a rule adjusts.
  if (rec[54] != '2' && rec[54] != '4') rec[448] = ' ';
  // With 12 at 1192 and 5 at 1194, 1196 becomes 6. If 1192 is not the larger, 1196 stays as the
  // map left it; with 1194 at 0 or less the date at 1198 stays blank.
  const std::int16_t n1192 = GetInt16(rec, 1192), n1194 = GetInt16(rec, 1194);
  if (n1194 > 0) {
    if (n1192 > n1194) PutInt16(rec, 1196, static_cast<std::int16_t>(n1194 + 1));
    std::memcpy(rec + 1198, old + 1222, 8);
  }

  CompactAllowancePeriods(rec);
  RollTaxAllowances(E, old, rec);
  RollLeaveBlocks(old, rec);
  RollDatedEntries(old, rec);
  RollFirstMarriage(old, rec);
  // Offset 720 lies in the range RollTaxAllowances zeroes, so a record that fails one of these
  // tests keeps 0 there.
  if (IsUnder25(Text(rec, 132, 8), "2501") && DateSet(Text(rec, 257, 8)) && InCountryList(Text(rec, 318, 2)) &&
      !Year2025::IsEfoEkhoOrForeignRelation(Text(rec, 49, 2))) {
    PutDouble(rec, 720, E.WageParams.Rows[5].FirstAmount);
  }
  ClearUnknownStandingItems(E, rec);
  NewYearLeave(E, rec);
}

TFileResult ConvertEmployeeFile(TEdition& E, std::string_view oldDir, std::string_view newDir) {
  TFileResult r;
  r.File = "dt.dat";
  TOldIndexes ix;
  std::string error;
  ix.PayCardsOpen = OpenOldIndex(ix.PayCards, oldDir, "karton", 21, error);
  if (error.empty()) ix.PeriodsOpen = OpenOldIndex(ix.Periods, oldDir, "idok", 25, error);
  if (!error.empty()) {
    r.Fail(error);
    return r;
  }

  LoadConversionItems(E);
  TConvertJob job;
  job.OldFile = InFolder(oldDir, "dt.dat");
  job.NewFile = InFolder(newDir, "dt.dat");
  job.RecLen = 2100;
  job.Caption = std::string("Törzs......"_852);
  // The request names dt without a folder, so newDir has to be the current folder.
  job.RebuildSpec = RebuildRequest("dt", "dt", 2100, true, "1 11");
  r = ConvertRecordFile(job, [&](const unsigned char* old, unsigned char* rec, std::string& rule) {
    const std::string entry = Text(old, 257, 8), leaving = Text(old, 265, 8), id = Text(old, 0, 11);
    if (DateSet(leaving) && leaving.substr(0, 4) < "2025") {
      rule = kLeftBefore;
      return false;
    }
    // The indexes are searched only for records without an entry date; one pay card or one current
    // occasional period is enough to keep the record.
    if (!DateSet(entry) && !ix.HasPayCards(id) && !ix.HasCurrentOccasionalPeriod(id)) {
      rule = kNoEntry;
      return false;
    }
    ConvertEmployeeRecord(E, old, rec);
    return true;
  });
  Year2025::FreePayItemTable(E);
  if (r.Missing) {
    SayLine(std::string("Törzs nincs!"_852));
    return r;
  }
  // The dt index was rebuilt inside ConvertRecordFile; this adds a second one, dtn, over the same
  // new file.
  if (!r.Failed && !Rebuild(RebuildRequest("dt", "dtn", 2100, true, "12 30")))
    r.Fail(std::string("Az index nem építhető fel: dtn.idx"_852));
  return r;
}

TFileResult ConvertPeriodFile(TEdition& E, std::string_view oldDir, std::string_view newDir) {
  // The new idok.dat is made anew: the handles the driver holds on it are
  // closed first (the engine will not replace a file that is open) and opened
  // again on the new file and its rebuilt indexes.
  Year2025::ClosePeriodFiles(E);
  LoadConversionItems(E);
  TConvertJob job;
  job.OldFile = InFolder(oldDir, "idok.dat");
  job.NewFile = InFolder(newDir, "idok.dat");
  job.RecLen = 2100;
  job.Caption = std::string("Jogviszony idők..."_852);
  // The widths 2, 11, 4 and 8 add up to 25, the key length with which last year's idok.idx is
  // opened.
  job.RebuildSpec = RebuildRequest("idok", "idok", 2100, true, "857 2 1 11 859 4 258 8");
  TFileResult r = ConvertRecordFile(job, [&](const unsigned char* old, unsigned char* rec, std::string& rule) {
    std::int32_t no = 0;
    Year2025::TEmployeeRec master;
    std::int16_t kind = 0;
    if (!Year2025::FindRelationshipRecord(E, false, Text(old, 0, 11) + Text(old, 882, 4), no, master, kind)) {
      rule = kNotInMaster;
      return false;
    }
    const std::string leaving = Text(old, 265, 8);
    if (DateSet(leaving) && leaving.substr(0, 4) < "2025") {
      rule = kLeftBefore;
      return false;
    }
    const std::string type = Text(old, 880, 2);
    // "03" and "3 " both give 3. " 3" and letters give 0 and are dropped below, as is "13".
    const int t = (type[0] >= '0' && type[0] <= '9' && type[1] >= '0' && type[1] <= '9')
                      ? (type[0] - '0') * 10 + (type[1] - '0')
                      : (type[0] >= '0' && type[0] <= '9' && type[1] == ' ' ? type[0] - '0' : 0);
    if (t < 1 || t > 4) {
      rule = kPeriodType;
      return false;
    }
    ConvertEmployeeRecord(E, old, rec);
    return true;
  });
  Year2025::FreePayItemTable(E);
  if (!r.Failed && !r.Missing && !Rebuild(RebuildRequest("idok", "idokn", 2100, true, "12 30 258 8"))) {
    r.Fail(std::string("Az index nem építhető fel: idokn.idx"_852));
  }
  // Runs after a failed conversion too, because the handles were closed at the start. A failed
  // reopen is reported only when no earlier error stands.
  Year2025::OpenPeriodFiles(E);
  if (!OpOk && !r.Failed) r.Fail(std::string("Az új év időszak-állományai nem nyithatók meg"_852));
  r.File = "idok.dat";
  return r;
}

}  // namespace NewYear
