/*
 * Finds the payment dates or run stamps of a month and offers them for choice. WalkMonth goes
 * through the month's payment records by index and hands one text per matching record to its
 * caller, which keeps the texts sorted and without repeats. ListPayrollRuns returns them as
 * strings. PickPayrollRun packs them into fixed-size records with PutPayrollRun, and GetPayrollRun
 * unpacks them again for the captions and for the chosen entry.
 */
#include "payroll/year2024/payroll_runs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

#include "core/recfield.h"
#include "core/reclist.h"
#include "core/strutil.h"
#include "payroll/year2024/record_walk.h"
#include "platform/cp852.h"
#include "screen/picklist.h"

namespace Year2024 {

namespace {

using Payment::PaymentDateAt;
using Payment::PaymentDateLen;
using Payment::RunStampAt;
using Payment::RunStampLen;

// Calls take(text) for each live payment record of the month (and date).
template <class Take>
void WalkMonth(TEdition& ed, std::string_view month, std::string_view dateFilter, Take&& take) {
  std::array<unsigned char, PaymentRecLen> rec{};
  WalkKeyPrefix(ed.Files.FizelszIndex, ed.Files.PaymentFile, month, rec.data(), [&](std::int32_t, bool live) {
    if (!live) return true;
    const std::string date(reinterpret_cast<const char*>(rec.data()) + PaymentDateAt, PaymentDateLen);
    // The filter decides what the caller gets: without one the payment date of each live record,
    // with one the run stamp of the records paid on that date.
    if (dateFilter.empty()) {
      take(date);
      return true;
    }
    if (date != dateFilter) return true;
    std::string stamp(reinterpret_cast<const char*>(rec.data()) + RunStampAt, RunStampLen);
    // Records whose stamp holds a NUL byte all get the same blank text, so they appear as a single
    // run, sorted before stamps made of digits.
    if (stamp.find('\0') != std::string::npos) stamp.assign(RunStampLen, ' ');
    take(stamp);
    return true;
  });
}

}  // namespace

std::string RunStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char buf[32];
  // Fixed widths with leading zeros make text order follow date and time, which the sorted lists
  // rely on. tm_year counts from 1900 and tm_mon from 0, so 5 March 2024, 14:07:09 becomes
  // "20240305140709".
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  return buf;
}

void ListPayrollRuns(TEdition& ed, std::string_view month, std::string_view dateFilter,
                     std::vector<std::string>& list) {
  list.clear();
  WalkMonth(ed, month, dateFilter, [&](const std::string& text) {
    // The binary search needs a sorted list, and inserting at the place it finds keeps the list
    // sorted. An equal text at that place means a repeat.
    const auto at = std::lower_bound(list.begin(), list.end(), text);
    if (at == list.end() || *at != text) list.insert(at, text);
  });
}

bool HasSeveralRuns(TEdition& ed, std::string_view month, std::string_view dateFilter) {
  std::vector<std::string> list;
  ListPayrollRuns(ed, month, dateFilter, list);
  // With an empty filter this counts payment dates, so two runs paid on one date give false.
  return list.size() > 1;
}

void RunCaption(std::string& line, const TPayrollRunRec& run) {
  // The length alone tells a date from a run stamp; a text of another length gets the run caption.
  // Seq counts from 0, so the first run shows as "  1".
  if (run.Stamp.size() == 8) {
    line = FillMask("####.##.##", run.Stamp) + std::string(20, ' ');
    return;
  }
  line = PadLeft(std::to_string(run.Seq + 1), 3) + std::string(".számfejtés ("_852) + FillMask("####.##.## ##:##", run.Stamp) +
         ")";
}

// Bytes 0 to 3 hold Seq, byte 4 the text length and bytes 5 to 18 the text, cut at 14 characters.
// An 8-character date leaves six zero bytes, and the length byte lets RunCaption recognise it
// after decoding.
void PutPayrollRun(unsigned char* bytes, const TPayrollRunRec& run) {
  std::memset(bytes, 0, PayrollRunLayout.RecLen);
  PutInt32(bytes, 0, run.Seq);
  const std::size_t n = std::min<std::size_t>(run.Stamp.size(), 14);
  bytes[4] = static_cast<unsigned char>(n);
  std::memcpy(bytes + 5, run.Stamp.data(), n);
}

TPayrollRunRec GetPayrollRun(const unsigned char* bytes) {
  TPayrollRunRec run;
  run.Seq = GetInt32(bytes, 0);
  // Limiting the length to 14 keeps the read inside the 19-byte entry whatever the length byte
  // says.
  run.Stamp.assign(reinterpret_cast<const char*>(bytes) + 5, std::min<std::size_t>(bytes[4], 14));
  return run;
}

std::string PayrollRunTitle(std::string_view month, std::string_view dateFilter) {
  std::string title = "[" + FillMask("##-##.hó"_852, month);
  if (!dateFilter.empty()) title += "/" + FillMask("####.##.##", dateFilter);
  return title + "]";
}

void PickPayrollRun(TEdition& ed, std::string_view month, std::string_view dateFilter, int column, int row,
                    std::string& stamp, std::int32_t& index) {
  stamp.clear();
  // Sorted by the text, each text once (a new text goes before the first
  // greater one).
  std::vector<std::string> texts;
  WalkMonth(ed, month, dateFilter, [&](const std::string& text) {
    if (std::find(texts.begin(), texts.end(), text) != texts.end()) return;
    const auto at = std::find_if(texts.begin(), texts.end(), [&](const std::string& t) { return t > text; });
    texts.insert(at, text);
  });
  if (texts.empty()) {
    index = -1;
    return;
  }
  TRECLIST list(static_cast<std::int32_t>(PayrollRunLayout.RecLen));
  std::array<unsigned char, PayrollRunLayout.RecLen> bytes{};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Seq is the position in the sorted texts, so it serves both as the number shown and as the
    // index handed back.
    PutPayrollRun(bytes.data(), {static_cast<std::int32_t>(i), texts[i]});
    list.Add(bytes.data());
  }
  const std::int32_t chosen = PickFromRecordList(
      PayrollRunTitle(month, dateFilter), column, row, 0, list, static_cast<std::int32_t>(PayrollRunLayout.RecLen),
      [](std::string& line, const void* rec) {
        RunCaption(line, GetPayrollRun(static_cast<const unsigned char*>(rec)));
      },
      index);
  // A result outside the list counts as no choice, and stamp stays empty from the clearing on
  // entry.
  if (chosen >= 0 && chosen < list.Count()) {
    list.GetRecord(chosen, bytes.data());
    const TPayrollRunRec run = GetPayrollRun(bytes.data());
    stamp = run.Stamp;
    index = run.Seq;
  }
}

}  // namespace Year2024
