/*
 * Bundles the services that list printing needs around the edition object. Output files and keyed
 * list lines are passed on to shared Payroll routines, with the lines gathered in ed.ListLines
 * between CreateListLines and SaveListLines. The name routines work on code page 852 bytes and
 * trim trailing blanks. PickRelationship reads the master and period files through their name
 * indexes, orders the copies with CompareEmployeeRecords and shows each one as RelationshipLine
 * builds it.
 */
#include "payroll/year2024/list_output.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/codepage.h"
#include "core/reclist.h"
#include "core/recfield.h"
#include "core/concat.h"
#include "core/strutil.h"
#include "payroll/shared/outputfiles.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2024/record_walk.h"
#include "recfile/locking.h"
#include "screen/picklist.h"

namespace Year2024 {

namespace {

// Accepts capitals and small letters alike, since ProperCaseName may already have lowered a
// neighbour. The accented letters are listed as code page 852 byte values because the locale's own
// letter test would not know them.
bool IsNameLetter(unsigned char c) {
  static constexpr std::string_view kLetters852 =
      "\x81\x82\x8A\x8B\x8F\x90\x93\x94\x96\x99\x9A\xA0\xA1\xA2\xA3\xB5\xD6\xE0\xE9\xEB\xFB";
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || kLetters852.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

void TempFolder(std::string& path) { path = Payroll::TempFolder(); }

void ConvertTextToPdf(std::string_view textFile, std::string_view pdfFile, std::string_view archive,
                      std::string_view option) {
  Payroll::TextToPdfAndZip(textFile, pdfFile, archive, option);
}

void CreateListLines(TEdition& ed) { Payroll::NewKeyFileList(ed.ListLines); }

void AddListEntry(TEdition& ed, std::string_view key, std::string_view name, std::string_view file) {
  Payroll::AddKeyFileEntry(ed.ListLines, key, name, file);
}

void AddListLine(TEdition& ed, std::string_view text) { Payroll::AddKeyFileLine(ed.ListLines, text); }

int SaveListLines(TEdition& ed, std::string_view fileName, std::string_view header) {
  return Payroll::SaveKeyFileList(ed.ListLines, fileName, header);
}

// With code "01", "Kiss" and "Anna" the result is "Dr.Kiss Anna". A title without names still
// counts as a name, so the default is used only when title, family name and given name are all
// empty. An unknown title code simply gives no title.
void FormatPersonName(std::string& result, std::string_view defaultName, std::string_view titleCode,
                      std::string_view familyName, std::string_view givenName) {
  std::string title;
  for (const TNameTitle& t : NameTitleList)
    if (t.Code == titleCode) title = TrimRight(t.Text);
  const std::string s = TrimRight(title + TrimRight(familyName) + " " + TrimRight(givenName));
  result = s.empty() ? std::string(defaultName) : s;
}

void ProperCaseName(std::string& result, std::string_view text) {
  std::string s = TrimRight(text);
  // A text that differs from its own upper-case form already has small letters, so its spelling is
  // kept.
  if (s != UpperCase852(s)) {
    result = s;
    return;
  }
  // A character is lowered only when a letter stands before it, so "KISS-NAGY ANNA" becomes
  // "Kiss-Nagy Anna": the N follows a hyphen and the A a blank. The first character is never
  // touched.
  for (std::size_t i = s.size(); i-- > 1;)
    if (IsNameLetter(static_cast<unsigned char>(s[i - 1]))) s[i] = LowCase852(s[i]);
  const std::string upperAnd(" És "_852), lowerAnd(" és "_852);
  for (std::size_t at = s.find(upperAnd); at != std::string::npos; at = s.find(upperAnd, at + lowerAnd.size()))
    s.replace(at, upperAnd.size(), lowerAnd);
  result = s;
}

// The accented letters of code page 852 lie above 0x7F, so they sort after all plain letters and
// not in alphabetical order.
int CompareEmployeeRecords(const TEmployeeRec& a, const TEmployeeRec& b) {
  auto key = [](const TEmployeeRec& r) {
    return std::string(RawText(r.data(), Emp::Name)) + std::string(RawText(r.data(), Emp::RelationCode)) +
           std::string(RawText(r.data(), Emp::EntryDate));
  };
  const std::string ka = key(a), kb = key(b);
  const int c = std::memcmp(ka.data(), kb.data(), std::min(ka.size(), kb.size()));
  if (c != 0) return c;
  return ka.size() < kb.size() ? -1 : ka.size() > kb.size() ? 1 : 0;
}

void RelationshipLine(std::string& line, const TEmployeeRec& rec) {
  line = Concat({RawText(rec.data(), Emp::Name), " ", FillMask("#/#", RawText(rec.data(), Emp::RelationCode)), " ",
                 FillMask("####.##.##", RawText(rec.data(), Emp::EntryDate))});
}

// Uses rec as the read buffer of both walks and copies every accepted record from it, so the
// caller's record is overwritten before a choice is made.
bool PickRelationship(TEdition& ed, std::string_view start, int column, int row, TEmployeeRec& rec) {
  SuspendRecordLocking();
  std::vector<TEmployeeRec> records;
  auto gather = [&](TIndexFile& index, TDataFile& data, bool periods) {
    WalkKeyPrefix(index, data, "", rec.data(), [&](std::int32_t, bool live) {
      // Dates compare as text and a blank sorts below '0', so this one test drops both blank and
      // "00000000" entry dates. Returning true keeps the walk going.
      if (!live || RawText(rec.data(), Emp::EntryDate) <= "00000000") return true;
      if (periods && RawText(rec.data(), Emp::PeriodType) == "02") return true;
      records.push_back(rec);
      return true;
    });
  };
  gather(ed.Files.EmployeeNameIndex, ed.Files.EmployeeFile, false);
  gather(ed.Files.PeriodNameIndex, ed.Files.PeriodFile, true);
  // Locking is back on before the list waits for the user.
  ResumeRecordLocking();
  // Masters were gathered first, and the stable sort keeps them ahead of period records with an
  // equal key.
  std::stable_sort(records.begin(), records.end(),
                   [](const TEmployeeRec& a, const TEmployeeRec& b) { return CompareEmployeeRecords(a, b) < 0; });
  const std::string prefix = TrimRight(start);
  std::int32_t initial = 0;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (RawText(records[i].data(), Emp::Name).starts_with(prefix)) {
      // The list opens on the first name beginning with the given text; an empty text or no match
      // leaves it at the top.
      initial = static_cast<std::int32_t>(i);
      break;
    }
  TRECLIST list(static_cast<std::int32_t>(EmployeeRecLen));
  for (const TEmployeeRec& r : records) list.Add(r.data());
  if (list.Count() == 0) {
    // The list service shows its empty message for an empty list.
    TStringList empty;
    PickFromStringList("Jogviszonyok", column, row, 0, empty, 0);
    return false;
  }
  const std::int32_t chosen = PickFromRecordList(
      "Jogviszonyok", column, row, 0, list, static_cast<std::int32_t>(EmployeeRecLen),
      [](std::string& line, const void* p) {
        TEmployeeRec r;
        std::memcpy(r.data(), p, EmployeeRecLen);
        RelationshipLine(line, r);
      },
      initial);
  if (chosen < 0 || chosen >= list.Count()) return false;
  list.GetRecord(chosen, rec.data());
  return true;
}

bool FindStoredBenefit(TEdition& ed, const std::array<unsigned char, BenefitRecLen>& benefit,
                       std::array<unsigned char, BenefitRecLen>& found, std::int32_t& recNo) {
  found.fill(0);
  const char* b = reinterpret_cast<const char*>(benefit.data());
  // Builds the 21-byte key as 11 + 1 + 8 + 1 bytes; byte 45 goes before the date although byte 46
  // comes last.
  std::string key(b + 30, 11);
  key += b[45];
  key.append(b + 63, 8);
  key += b[46];
  return FindBenefitById(ed, key, recNo, found);
}

// Both ends are clipped to the span: with 12 values, 0 to 14 adds all twelve, and 5 to 4 gives 0.
double SumDoubleRange(std::span<const double> values, int from, int to) {
  double sum = 0;
  for (int i = std::max(from, 1); i <= to && i <= static_cast<int>(values.size()); ++i)
    sum += values[static_cast<std::size_t>(i - 1)];
  return sum;
}

double SumCountRange(std::span<const std::int16_t> values, int from, int to) {
  double sum = 0;
  for (int i = std::max(from, 1); i <= to && i <= static_cast<int>(values.size()); ++i)
    sum += values[static_cast<std::size_t>(i - 1)];
  return sum;
}

bool IsListedOccupationCode(std::string_view code) {
  return code == "8421" || code == "7333" || code.substr(0, 2) == "61";
}

}  // namespace Year2024
