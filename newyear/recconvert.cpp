/*
 * Turns last year's record files into the new year's. Each converter describes a job (names,
 * record length, caption, index) and passes a callback that gets the old and the new record: it
 * returns true to keep the record, or sets a rule text and returns false to drop it. Files whose
 * index is listed or rebuilt go through ConvertRecordFile; the benefit and form files are first
 * opened by the 2025 edition, filled through ConvertIntoOpenFiles and then closed. Presence tests
 * read the employee files of the edition passed in, which must already be open.
 */
#include "newyear/recconvert.h"

#include <chrono>
#include <cstring>
#include <span>

#include "core/numtext.h"
#include "core/recfield.h"
#include "newyear/convertframe.h"
#include "newyear/ioerror.h"
#include "payroll/year2025/employee.h"
#include "payroll/year2025/fixedcodes.h"
#include "payroll/year2025/periodcalc.h"
#include "payroll/year2025/side_recs.h"
#include "payroll/year2025/yearfiles.h"
#include "platform/cp852.h"

namespace NewYear {

namespace {

using Year2025::TEdition;
using Year2025::TEmployeeRec;

// One text for all presence tests, because TFileResult::Drop groups records by the exact rule
// text.
const std::string kNotPresent = std::string("nincs az új évben"_852);

std::string Text(const unsigned char* rec, std::size_t ofs, std::size_t len) {
  return std::string(reinterpret_cast<const char*>(rec) + ofs, len);
}

// The ranges are copied into a vector that the returned function owns, because the initializer
// list's own storage ends with the caller's expression. The key is the parts joined in the order
// given: {0, 11} and {43, 8} make a 19-byte key.
TRecordKey KeyParts(std::initializer_list<TByteRange> parts) {
  std::vector<TByteRange> p(parts);
  return [p](const unsigned char* rec) {
    std::string k;
    for (const auto& r : p) k += Text(rec, r.Ofs, r.Len);
    return k;
  };
}

TConvertJob Job(std::string_view oldDir, std::string_view newDir, std::string_view oldName,
                std::string_view newName, std::int16_t recLen, std::string caption) {
  TConvertJob j;
  j.OldFile = InFolder(oldDir, oldName);
  j.NewFile = InFolder(newDir, newName);
  j.RecLen = recLen;
  j.Caption = std::move(caption);
  return j;
}

// Whether the employee (key: id) or relationship (id + number) is in the new
// year's employee files; the master record found in `found`.
bool Present(TEdition& E, bool periods, const std::string& key, TEmployeeRec* found = nullptr) {
  std::int32_t recNo = 0;
  TEmployeeRec rec;
  std::int16_t kind = 0;
  const bool ok = Year2025::FindRelationshipRecord(E, periods, key, recNo, rec, kind);
  // The record is handed out on success alone, so a caller may read it only after a true result.
  if (ok && found) *found = rec;
  return ok;
}

// Days of month m (1..12) of a year, and the weekday of its first day, 0 =
// Monday .. 6 = Sunday.
int DaysInMonth(int year, int m) {
  return static_cast<int>(static_cast<unsigned>(
      std::chrono::year_month_day_last(std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(m)) /
                                       std::chrono::last)
          .day()));
}
int FirstWeekday(int year, int m) {
  const std::chrono::weekday wd{std::chrono::sys_days(std::chrono::year(year) /
                                                      std::chrono::month(static_cast<unsigned>(m)) / 1)};
  // c_encoding counts from Sunday = 0; adding 6 modulo 7 turns Monday's 1 into 0 and Sunday's 0
  // into 6.
  return static_cast<int>((wd.c_encoding() + 6) % 7);
}

constexpr std::string_view kWorkingSaturdays[] = {"0517", "1018", "1213"};
constexpr std::string_view kRestDays[] = {"0502", "1024", "1224"};
constexpr std::string_view kHolidays[] = {"0101", "0418", "0421", "0501", "0609", "0820", "1023", "1225", "1226"};
constexpr std::string_view kHolidays2026[] = {"0101", "0403", "0406", "0501", "0525", "0820", "1023", "1225"};

// Writes all 12 four-byte slots, 48 bytes in total, and fills those past the end of the list with
// "0000"; a thirteenth day would not be written.
void PutDayList(unsigned char* rec, std::size_t ofs, std::span<const std::string_view> days, bool empty) {
  for (std::size_t i = 0; i < 12; ++i) {
    const std::string_view d = (!empty && i < days.size()) ? days[i] : std::string_view("0000");
    std::memcpy(rec + ofs + 4 * i, d.data(), 4);
  }
}

}  // namespace

// Public holidays are not deducted here; they go into the record as a list of their own. May 2025
// starts on a Thursday and has 22 days from Monday to Friday; working Saturday 0517 adds one and
// rest day 0502 takes one off, giving 22 again.
int ScheduleWorkdays(const TScheduleYear& y, int month) {
  int count = 0, wd = FirstWeekday(y.Year, month);
  for (int d = 0; d < DaysInMonth(y.Year, month); ++d, wd = (wd + 1) % 7) count += wd < 5;
  const std::string mm = FormatPicture("@@", month);
  for (auto s : y.WorkingSaturdays) count += s.substr(0, 2) == mm;
  for (auto s : y.RestDays) count -= s.substr(0, 2) == mm;
  return count;
}

int ScheduleWorkdays2025(int month) { return ScheduleWorkdays(kSchedule2025, month); }

const TScheduleYear kSchedule2025{2025, kWorkingSaturdays, kRestDays, kHolidays};
const TScheduleYear kSchedule2026{2026, kWorkingSaturdays, kRestDays, kHolidays2026};

TFileResult ConvertWorkScheduleFileFor(const TScheduleYear& y, const std::string& oldFile, const std::string& newFile,
                                       const TRebuildSpec& rebuildSpec) {
  TConvertJob j;
  j.OldFile = oldFile;
  j.NewFile = newFile;
  j.RecLen = 300;
  j.Caption = "Munkarend..";
  j.RebuildSpec = rebuildSpec;
  return ConvertRecordFile(j, [&y](const unsigned char* old, unsigned char* rec, std::string&) {
    CopyRanges(old, rec, {{0, 1}, {1, 10}, {19, 8}, {27, 1}});
    PutDouble(rec, 11, 174.0);
    // Such a schedule gets twelve "0000" holiday slots, while its workday counts stay the same.
    const bool noHolidays = old[27] == 'I';
    PutDayList(rec, 148, y.WorkingSaturdays, false);
    PutDayList(rec, 196, y.RestDays, false);
    PutDayList(rec, 244, y.Holidays, noHolidays);
    // The daily time is turned into decimal hours before multiplying and back afterwards, so that
    // minutes carry into hours at sixty.
    const double daily = Year2025::HoursMinutesToDecimal(GetDouble(old, 19));
    for (int m = 1; m <= 12; ++m) {
      const int days = ScheduleWorkdays(y, m);
      // Twelve 10-byte month entries, a 2-byte count and an 8-byte time each, fill offsets 28 to
      // 147 and end where the first day list starts at 148.
      PutInt16(rec, 28 + 10 * (m - 1), static_cast<std::int16_t>(days));
      PutDouble(rec, 30 + 10 * (m - 1), RoundDecimals(Year2025::DecimalToHoursMinutes(daily * days), 2));
    }
    return true;
  });
}

TFileResult ConvertWorkScheduleFile(std::string_view oldDir, std::string_view newDir) {
  // Kept without an extension, as the rebuild request takes it; the data file adds ".dat".
  const std::string name = InFolder(newDir, "mrend25");
  return ConvertWorkScheduleFileFor(kSchedule2025, InFolder(oldDir, "mrend24.dat"), name + ".dat",
                                    RebuildRequest(name, name, 300, false, "1 1"));
}

TFileResult ConvertDependantFile(TEdition& E, std::string_view oldDir, std::string_view newDir) {
  TConvertJob j = Job(oldDir, newDir, "eltart.dat", "eltart.dat", 350, "Eltartottak...");
  // Key positions in the request count from 1: "1 11 42 2" is the 11-byte id at offset 0 and the
  // 2-byte number at offset 41.
  j.RebuildSpec = RebuildRequest(InFolder(newDir, "eltart"), InFolder(newDir, "eltart"), 350, false, "1 11 42 2");
  return ConvertRecordFile(j, [&E](const unsigned char* old, unsigned char* rec, std::string& rule) {
    TEmployeeRec master;
    if (!Present(E, false, Text(old, 0, 11), &master)) {
      rule = kNotPresent;
      return false;
    }
    std::memcpy(rec, master.data(), 41);  // id and name from the new master
    CopyRanges(old, rec, {{41, 2}, {43, 40}, {83, 2}, {85, 8}, {93, 30}, {123, 10}, {133, 9}, {142, 40}});
    // The three tables start empty: five entries each of 11 bytes from 182, 9 bytes from 237 and 9
    // bytes from 282. Blanks and 'N' are written out because untouched bytes would be zero.
    for (int k = 0; k < 5; ++k) {
      unsigned char* s = rec + 182 + 11 * k;
      s[0] = ' ';
      PutInt16(s, 1, 0);
      std::memset(s + 3, ' ', 8);
      unsigned char* t = rec + 237 + 9 * k;
      t[0] = 'N';
      std::memset(t + 1, ' ', 8);
      unsigned char* u = rec + 282 + 9 * k;
      std::memset(u, ' ', 9);
    }
    // Only the highest-numbered old entry marked 'I' with a date is carried over, into the same
    // slot but dated 20250101. If entries 1 and 3 qualify, slot 3 is set and slot 1 keeps its 'N'.
    if (master.data()[1771] == 'I') {
      int last = 0;
      for (int k = 1; k <= 5; ++k) {
        const unsigned char* s = old + 237 + 9 * (k - 1);
        if (s[0] == 'I' && Text(s, 1, 8) != std::string(8, ' ')) last = k;
      }
      if (last > 0) {
        unsigned char* t = rec + 237 + 9 * (last - 1);
        t[0] = 'I';
        std::memcpy(t + 1, "20250101", 8);
      }
    }
    return true;
  });
}

// The first failing test names the rule, so an old absence with an unknown code counts under the
// date rule. The rule text is left alone when the absence is kept.
bool AbsenceKeptByRule(std::string_view toDate, std::string_view code, std::string& rule) {
  // An open to date (blank or "00000000") is an absence that still runs: it
  // is kept; only an absence that ended before the limit is dropped.
  const bool open = toDate <= "00000000";
  // "20221231" is dropped and "20230101" stays; YYYYMMDD texts sort in date order.
  if (!open && toDate < "20230101") {
    rule = std::string("2023 előtt véget ért"_852);
    return false;
  }
  // The copy gives atoi a terminated string, which a string_view does not promise. Text that is
  // not a number gives 0, passes the next test and is left to the table lookup.
  const int c = std::atoi(std::string(code).c_str());
  if (c == 1 || (c >= 4 && c <= 8)) {
    rule = std::string("kód 1, 4-8"_852);
    return false;
  }
  if (Year2025::AbsenceCodeIndex(code) <= 0) {
    rule = std::string("ismeretlen kód"_852);
    return false;
  }
  return true;
}

TFileResult ConvertAbsenceFile(TEdition& E, std::string_view oldDir, std::string_view newDir) {
  TConvertJob j = Job(oldDir, newDir, "kinap.dat", "kinap.dat", 100, std::string("Kieső......"_852));
  // The key holds no relationship number, so two relationships of one employee can produce the
  // same key; the index therefore has to accept duplicates (true).
  j.Indexes.push_back({InFolder(newDir, "kinap.idx"), 19, true, KeyParts({{0, 11}, {43, 8}})});
  return ConvertRecordFile(j, [&E](const unsigned char* old, unsigned char* rec, std::string& rule) {
    if (!Present(E, true, Text(old, 0, 11) + Text(old, 72, 4))) {
      rule = kNotPresent;
      return false;
    }
    if (!AbsenceKeptByRule(Text(old, 51, 8), Text(old, 41, 2), rule)) return false;
    CopyRanges(old, rec, {{0, 11}, {11, 30}, {41, 2}, {43, 8}, {51, 8}, {59, 4}, {63, 9}, {72, 4}, {76, 1}, {77, 2}});
    return true;
  });
}

TFileResult ConvertGarnishmentFile(TEdition& E, std::string_view oldDir, std::string_view newDir) {
  TConvertJob j = Job(oldDir, newDir, "leto.dat", "leto.dat", 300, std::string("Letiltás..."_852));
  j.Indexes.push_back({InFolder(newDir, "leto.idx"), 14, false, KeyParts({{0, 11}, {41, 3}})});
  return ConvertRecordFile(j, [&E](const unsigned char* old, unsigned char* rec, std::string& rule) {
    if (!Present(E, false, Text(old, 0, 11))) {
      rule = kNotPresent;
      return false;
    }
    // Without the 'I' mark the two amounts decide by their sum: 0 and 500 keep the record, 0 and 0
    // drop it.
    if (old[185] != 'I' && GetDouble(old, 169) + GetDouble(old, 177) <= 0) {
      rule = std::string("lejárt"_852);
      return false;
    }
    // Bytes 187 to 282 are not carried over and stay zero in the new record.
    CopyRanges(old, rec, {{0, 11}, {11, 30}, {41, 3}, {44, 25}, {69, 24}, {93, 25}, {118, 25}, {143, 42},
                          {185, 1}, {186, 1}, {283, 2}, {285, 1}, {286, 2}});
    return true;
  });
}

TFileResult ConvertNoteFile(TEdition& E, std::string_view oldDir, std::string_view newDir) {
  TConvertJob j = Job(oldDir, newDir, "megj.dat", "megj.dat", 160, std::string("Megjegyzések..."_852));
  // The employee id stands at offset 2 in this file, not 0, both in the key and in the presence
  // test.
  j.Indexes.push_back({InFolder(newDir, "megj.idx"), 21, true, KeyParts({{0, 2}, {2, 11}, {43, 8}})});
  return ConvertRecordFile(j, [&E](const unsigned char* old, unsigned char* rec, std::string& rule) {
    if (!Present(E, false, Text(old, 2, 11))) {
      rule = kNotPresent;
      return false;
    }
    std::memcpy(rec, old, 160);
    return true;
  });
}

TFileResult ConvertExternalPostingFile(std::string_view oldDir, std::string_view newDir) {
  TConvertJob j = Job(oldDir, newDir, "kulfelad.dat", "kulfelad.dat", 50, std::string("Külső feladások..."_852));
  j.RebuildSpec = RebuildRequest(InFolder(newDir, "kulfelad"), InFolder(newDir, "kulfelad"), 50, true, "1 2");
  return ConvertRecordFile(j, [](const unsigned char* old, unsigned char* rec, std::string& rule) {
    // The four bytes compare as YYMM: "2412" is dropped and "2501" is kept.
    if (Text(old, 6, 4) < "2501") {
      rule = std::string("2501 előtt véget ért"_852);
      return false;
    }
    std::memcpy(rec, old, 50);
    return true;
  });
}

TFileResult ConvertFundFile(std::string_view oldDir, std::string_view newDir, std::string_view name) {
  const std::string base(name);
  TConvertJob j = Job(oldDir, newDir, base + ".dat", base + ".dat", 250, std::string("Pénztárak..."_852));
  j.Indexes.push_back({InFolder(newDir, base + ".idx"), 4, false, KeyParts({{0, 4}})});
  return ConvertRecordFile(j, [](const unsigned char* old, unsigned char* rec, std::string&) {
    // Byte 90 and the bytes from 209 on are left out.
    CopyRanges(old, rec, {{0, 4}, {4, 30}, {34, 30}, {64, 24}, {88, 2}, {91, 9}, {100, 25}, {125, 25}, {150, 20},
                          {170, 8}, {178, 5}, {183, 5}, {188, 5}, {193, 5}, {198, 11}});
    return true;
  });
}

TFileResult ConvertBenefitFile(TEdition& E, std::string_view oldDir, std::string_view newDir) {
  TConvertJob j = Job(oldDir, newDir, "tapind.dat", "tapind.dat", 1200, std::string("Ellátások..."_852));
  j.CaptionFirst = true;
  Year2025::OpenBenefitFiles(E);
  if (!OpOk) {
    TFileResult r;
    r.File = "tapind.dat";
    // The reason is taken from LastIoResult before CloseBenefitFiles does file work of its own.
    // Closing after a failed open releases whatever part of the set did open.
    r.Fail(std::string("Az új év ellátás-állományai nem nyithatók meg: "_852) + InFolder(newDir, "tapind.dat") +
           IoReason(LastIoResult));
    Year2025::CloseBenefitFiles(E);
    return r;
  }
  // Both indexes cover the same data file, with keys of 38 bytes (30 + 8) and 21 bytes (11 + 1 + 8
  // + 1). The target points into E, so these files must stay open until the conversion returns.
  TOpenTarget target{&E.BenefitFile,
                     {{&E.BenefitNameIndex, KeyParts({{0, 30}, {59, 8}})},
                      {&E.BenefitIdIndex, KeyParts({{30, 11}, {55, 1}, {59, 8}, {58, 1}})}}};
  TFileResult r = ConvertIntoOpenFiles(j, target, [&E](const unsigned char* old, unsigned char* rec, std::string& rule) {
    if (old[187] == 'I') {
      rule = std::string("lezárt"_852);
      return false;
    }
    if (!Present(E, true, Text(old, 30, 11) + Text(old, 51, 4))) {
      rule = kNotPresent;
      return false;
    }
    // Bytes 105 to 109, 1108 to 1109 and those from 1195 on are not carried over.
    CopyRanges(old, rec, {{0, 30},   {30, 11},  {41, 2},    {43, 8},    {51, 4},   {55, 1},   {56, 1},
                          {57, 1},   {58, 1},   {59, 8},    {67, 8},    {75, 8},   {83, 2},   {85, 20},
                          {110, 9},  {119, 8},  {127, 8},   {135, 8},   {143, 8},  {151, 2},  {153, 8},
                          {161, 2},  {163, 8},  {171, 8},   {179, 8},   {187, 1},  {188, 2},  {190, 3},
                          {193, 1},  {194, 4},  {198, 6},   {204, 8},   {212, 8},  {220, 8},  {228, 864},
                          {1092, 8}, {1100, 8}, {1110, 8},  {1118, 8},  {1126, 2}, {1128, 2}, {1130, 8},
                          {1138, 20}, {1158, 8}, {1166, 20}, {1186, 9}});
    return true;
  });
  Year2025::CloseBenefitFiles(E);
  return r;
}

TFileResult ConvertForm1041File(TEdition& E, std::string_view oldDir, std::string_view newDir) {
  TConvertJob j = Job(oldDir, newDir, "t1041.dat", "t1041.dat", 100, "T1041...");
  j.CaptionFirst = true;
  Year2025::OpenT1041Files(E);
  if (!OpOk) {
    TFileResult r;
    r.File = "t1041.dat";
    r.Fail(std::string("Az új év T1041-állományai nem nyithatók meg"_852));
    Year2025::CloseT1041Files(E);
    return r;
  }
  // One key function serves both indexes. The date index puts the 8 bytes at 78 in front, making
  // 32 bytes instead of 24, so it sorts by date first and by the main key within a date.
  const TRecordKey key = KeyParts({{30, 11}, {41, 4}, {49, 1}, {50, 8}});
  TOpenTarget target{&E.Form1041File,
                     {{&E.Form1041Index, key},
                      {&E.Form1041DateIndex, [key](const unsigned char* rec) { return Text(rec, 78, 8) + key(rec); }}}};
  TFileResult r = ConvertIntoOpenFiles(j, target, [&E](const unsigned char* old, unsigned char* rec, std::string& rule) {
    if (!Present(E, true, Text(old, 30, 11) + Text(old, 41, 4))) {
      rule = kNotPresent;
      return false;
    }
    CopyRanges(old, rec, {{0, 30}, {30, 11}, {41, 4}, {45, 4}, {49, 1}, {50, 8}, {58, 8}, {66, 4}, {70, 4},
                          {74, 2}, {76, 2}, {78, 8}, {86, 1}, {87, 1}});
    return true;
  });
  Year2025::CloseT1041Files(E);
  return r;
}

TFileResult ConvertForm1042eFile(std::string_view oldDir, std::string_view newDir) {
  // The new form files are opened here on handles of their own: the rule
  // needs no employee lookup.
  Year2025::TEdition local;
  TConvertJob j = Job(oldDir, newDir, "t1042e.dat", "t1042e.dat", 120, "T1042E...");
  j.CaptionFirst = true;
  Year2025::OpenT1042eFiles(local);
  if (!OpOk) {
    TFileResult r;
    r.File = "t1042e.dat";
    r.Fail(std::string("Az új év T1042E-állományai nem nyithatók meg"_852));
    Year2025::CloseT1042eFiles(local);
    return r;
  }
  // Built like the T1041 keys: 21 bytes for the main index, 29 with the 8 bytes at 97 in front for
  // the date index.
  const TRecordKey key = KeyParts({{58, 10}, {81, 8}, {79, 2}, {78, 1}});
  TOpenTarget target{&local.Form1042eFile,
                     {{&local.Form1042eIndex, key},
                      {&local.Form1042eDateIndex, [key](const unsigned char* rec) { return Text(rec, 97, 8) + key(rec); }}}};
  TFileResult r = ConvertIntoOpenFiles(j, target, [](const unsigned char* old, unsigned char* rec, std::string& rule) {
    // Only the year part is compared: a date of 20241231 drops the record, 20250101 keeps it.
    if (Text(old, 81, 4) < "2025") {
      rule = std::string("2025 előtti"_852);
      return false;
    }
    CopyRanges(old, rec, {{0, 50}, {50, 8}, {58, 10}, {68, 9}, {77, 1}, {78, 1}, {79, 2}, {81, 8}, {89, 8}, {97, 8}});
    return true;
  });
  // The edition object ends with this function, so its files are closed before each return.
  Year2025::CloseT1042eFiles(local);
  return r;
}

}  // namespace NewYear
