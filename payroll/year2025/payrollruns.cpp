/*
 * Walks the payment index for one month and turns the payment records it meets into a list of
 * distinct payment dates or run stamps, which the user can then pick from. WalkMonth is the single
 * reader of the payment files; CollectRuns and BuildRunList hand it a callback and differ only in
 * how they store the values. PickPayrollRun builds the record list, shows it with FormatRunLine as
 * the row writer, and gives back the stamp and position of the choice. Nothing is kept between
 * calls apart from the global status flags OpOk and RecordLive, which the record engine's calls
 * leave behind.
 */
#include "payroll/year2025/payrollruns.h"

#include <cstring>
#include <ctime>
#include <functional>

#include "core/numtext.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"
#include "screen/picklist.h"

namespace Year2025 {

namespace {

constexpr TField kPayMonth = PaymentLayout.Field("payMonth");
constexpr TField kPayDate = PaymentLayout.Field("date1696");
constexpr TField kRunStamp = PaymentLayout.Field("runStamp");

// The stamp field up to its first NUL.
std::string StampOf(const TPaymentRec& rec) {
  // Without a NUL, find gives npos, and the minimum turns that into the full field length.
  const std::string_view raw = rec.Raw(kRunStamp);
  return std::string(raw.substr(0, std::min(raw.find('\0'), raw.size())));
}

// Calls take(value) for each taken record of the month.
void WalkMonth(TEdition& E, std::string_view Month, std::string_view Date,
               const std::function<void(const std::string&)>& take) {
  // The key serves as search text first and then holds the key found. The loop compares its first
  // four characters with Month, so Month must have exactly four characters or nothing is taken.
  std::string key(Month);
  std::int32_t recNo = 0;
  FindKeyOrNext(E.PaymentIndex, recNo, key);
  TPaymentRec rec;
  while (OpOk && key.substr(0, 4) == Month) {
    ReadRecord(E.PaymentFile, recNo, rec.data());
    // A record that is not live is passed over, but the walk still moves on to the next key.
    if (RecordLive) {
      if (Date.empty()) {
        take(std::string(rec.Raw(kPayDate)));
      } else if (rec.Raw(kPayDate) == Date) {
        take(StampOf(rec));
      }
    }
    MoveToNextKey(E.PaymentIndex, recNo, key);
  }
}

}  // namespace

std::string TPayrollRunRec::Stamp() const {
  // Byte 4 holds the text length and the text starts at byte 5. The cap of 14 keeps a larger
  // length byte from reading beyond the text.
  const std::size_t len = std::min<std::size_t>(data()[4], 14);
  return std::string(reinterpret_cast<const char*>(data()) + 5, len);
}

void TPayrollRunRec::SetStamp(std::string_view s) {
  const std::size_t len = std::min<std::size_t>(s.size(), 14);
  // Length and text are cleared together, so a short value leaves no old characters behind it: an
  // 8-character date is followed by six zero bytes. Bytes 0 to 3 are not touched.
  std::memset(data() + 4, 0, 15);
  data()[4] = static_cast<unsigned char>(len);
  std::memcpy(data() + 5, s.data(), len);
}

std::string RunStampOf(std::int64_t epochSeconds) {
  const std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  // Fixed widths with leading zeros make text order follow the clock; 31 January 2025, 09:05:07
  // becomes "20250131090507".
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string NewRunStamp() { return RunStampOf(static_cast<std::int64_t>(std::time(nullptr))); }

// The list is created here and belongs to the caller, who must hand it to ReleaseStringList as
// HasSeveralRuns does.
void CollectRuns(TEdition& E, std::string_view Month, std::string_view Date, TStringListPtr& List) {
  NewSortedStringList(List);
  WalkMonth(E, Month, Date, [&](const std::string& v) {
    const std::string value = v.empty() ? std::string(14, ' ') : v;
    if (List->IndexOf(value) < 0) List->Add(value);
  });
}

bool HasSeveralRuns(TEdition& E, std::string_view Month, std::string_view Date) {
  TStringListPtr list;
  CollectRuns(E, Month, Date, list);
  const bool several = list->Count() > 1;
  ReleaseStringList(list);
  return several;
}

void BuildRunList(TEdition& E, std::string_view Month, std::string_view Date, TRECLIST& List) {
  List.Clear();
  WalkMonth(E, Month, Date, [&](const std::string& v) {
    TPayrollRunRec run;
    std::int32_t at = 0;
    // Looks for the first entry greater than the value and inserts before it. An equal entry ends
    // the callback for this value only; the walk goes on.
    for (; at < List.Count(); ++at) {
      List.GetRecord(at, run.data());
      const std::string s = run.Stamp();
      if (s == v) return;  // there already
      if (s > v) break;
    }
    TPayrollRunRec entry;
    entry.SetStamp(v);
    if (at < List.Count()) {
      List.InsertRecord(at, entry.data());
    } else {
      List.Add(entry.data());
    }
  });
  TPayrollRunRec run;
  // Numbers are given once the list is complete, because each insertion shifts the entries after
  // it.
  for (std::int32_t i = 0; i < List.Count(); ++i) {
    List.GetRecord(i, run.data());
    run.SetNumber(i);
    List.PutRecord(i, run.data());
  }
}

std::string RunListTitle(std::string_view Month, std::string_view Date) {
  std::string title = "[" + FillMask("##-##.hó"_852, Month);
  if (!Date.empty()) title += "/" + FillMask("####.##.##", Date);
  return title + "]";
}

void PickPayrollRun(TEdition& E, std::string_view Month, std::string_view Date, int X, int Y, std::string& Stamp,
                    std::int32_t& Index) {
  Stamp.clear();
  TRECLIST list(static_cast<std::int32_t>(TPayrollRunRec::Size));
  BuildRunList(E, Month, Date, list);
  // Leaves before any screen output; Index -1 tells the caller that there was nothing to choose
  // from, unlike Esc, which keeps Index.
  if (list.Count() == 0) {
    Index = -1;
    return;
  }
  const std::int32_t chosen = PickFromRecordList(
      RunListTitle(Month, Date), X, Y, 0, list, static_cast<std::int32_t>(TPayrollRunRec::Size),
      [](std::string& line, const void* rec) {
        TPayrollRunRec run;
        std::memcpy(run.data(), rec, run.size());
        FormatRunLine(line, run);
      },
      Index);
  if (chosen < 0) return;
  TPayrollRunRec run;
  list.GetRecord(chosen, run.data());
  Stamp = run.Stamp();
  Index = chosen;
}

void FormatRunLine(std::string& Line, const TPayrollRunRec& Run) {
  const std::string stamp = Run.Stamp();
  // The length alone tells the two kinds of entry apart: 8 characters are a payment date. The mask
  // for a run has places for twelve digits, up to the minutes.
  if (stamp.size() == 8) {
    Line = FillMask("####.##.##", stamp) + std::string(20, ' ');
    return;
  }
  Line = FormatPicture("###", Run.Number() + 1) + std::string(".számfejtés ("_852) + FillMask("####.##.## ##:##", stamp) + ")";
}

}  // namespace Year2025
