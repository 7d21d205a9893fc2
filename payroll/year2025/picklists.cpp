/*
 * Lets the user choose a record, a code or a menu row, and writes two kinds of screen line. The
 * record pickers describe an index walk in a TIndexRows: where to start, which keys are in range,
 * which records to accept and how a row looks. RunRecordList shows it and returns a record number,
 * 0 for no choice, and the picker then reads that record. The menus build text rows and translate
 * the 1-based answer back into a slot or code. Search texts and filters are kept in the edition
 * object, so a new pick replaces those of the last one.
 */
#include "payroll/year2025/picklists.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/console.h"
#include "core/numtext.h"
#include "core/strutil.h"
#include "payroll/shared/indexrows.h"
#include "payroll/year2025/codetables.h"
#include "payroll/year2025/employee.h"
#include "platform/cp852.h"
#include "recfile/engine_status.h"
#include "recfile/indexfile.h"
#include "recfile/locking.h"
#include "screen/choice.h"
#include "screen/fieldedit.h"
#include "screen/keys.h"
#include "screen/picklist.h"
#include "screen/screen.h"

namespace Year2025 {

// The texts are ten characters wide, the same as the blanks PickBenefit shows for an unknown code,
// so the columns after them stay aligned.
const std::array<TBenefitKind, 7> BenefitKindList = {{{'B', "Beteg,stb "},
                                                      {'X', "TpénzÜB-ig"_852},
                                                      {'U', "Üzemi bal."_852},
                                                      {'G', "Gyáp      "_852},
                                                      {'C', "CSED      "},
                                                      {'D', "GYED      "},
                                                      {'O', "Ö.fog.díj "_852}}};

namespace {

using Payroll::RunRecordList;
using Payroll::TIndexRows;


// Keeps the lower edge at or above screen row 25: from row 14 the list takes 11 rows and ends at
// 25, from row 20 it takes 5 and also ends at 25.
int ListHeight(int row) { return row > 14 ? 25 - row : 11; }


// The result has exactly n characters: longer text is cut, shorter text is filled with blanks.
std::string Cut(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, std::min(n, s.size())));
  r.resize(n, ' ');
  return r;
}

// Digits of a date text with separators after the given positions; the
// leading zeros of the whole figure blank.
std::string DateDigits(std::string_view digits, std::string_view mask) {
  std::string out;
  std::size_t d = 0;
  bool leading = true;
  for (char m : mask) {
    if (m != '#') {
      out += leading ? ' ' : m;
      continue;
    }
    // Missing digits and other characters count as '0'. They show as blanks while no digit above
    // zero has come, and as zeros after that.
    char c = d < digits.size() ? digits[d] : '0';
    ++d;
    if (c < '0' || c > '9') c = '0';
    if (leading && c == '0') {
      out += ' ';
      continue;
    }
    leading = false;
    out += c;
  }
  return out;
}

// Builds a row straight from the record bytes. The birth year shows its last two digits, 19840512
// as "84", and the relationship code "12" shows as "1/2". Without the quality code the row is 54
// characters long.
std::string EmployeeRow(const unsigned char* p, bool withQuality) {
  auto f = [p](const char* name) { return std::string(RawText(p, EmployeeLayout.Field(name))); };
  const std::string rel = f("relCode"), birth = f("birthDate");
  std::string row = Cut(f("name"), 25) + " " + Cut(birth.substr(std::min<std::size_t>(2, birth.size())), 2) + " " +
                    rel.substr(0, 1) + "/" + rel.substr(1, 1);
  if (withQuality) row += "-" + f("qualCode");
  // Both dates go through one mask, so an unset leaving date shows as 0000.00.00 behind a set
  // entry date, while two unset dates leave the whole stretch blank.
  return row + " " + DateDigits(f("entryDate") + f("leavingDate"), "####.##.##-####.##.##");
}

std::string NameKey(const unsigned char* p) { return std::string(RawText(p, EmployeeLayout.Field("name"))); }

std::int16_t CodeNumber(std::string_view code) { return TextToInt16(TrimBoth(code)); }

}  // namespace

// Month is "YYYYMM", and an empty one lets every period through. For "202503" a period from
// 20250310 to 20250401 matches, and one that starts in 202504 does not. A blank or zero leaving
// date counts as still open.
bool PeriodMatchesPickFilter(std::string_view EntryDate, std::string_view LeavingDate, std::string_view Month) {
  if (Month.empty()) return true;
  if (EntryDate.substr(0, 6) > Month) return false;
  return !(LeavingDate > "00000000") || LeavingDate.substr(0, 6) >= Month;
}

// Compares only as many characters as the prefix has. A name shorter than the prefix cannot match:
// "AB" against "ABC" gives -1.
int ComparePrefix(std::string_view Name, std::string_view Prefix) {
  const std::string_view head = Name.substr(0, std::min(Name.size(), Prefix.size()));
  if (head == Prefix) return 0;
  return head < Prefix ? -1 : 1;
}

// Kind 1 picks from the master records, kind 2 from the period records, both in name order; other
// kinds are refused before anything is changed. RecNo may already be set when the result is false,
// so use it only after true.
bool PickEmployee(TEdition& E, std::string_view Start, int Column, int Row, int Kind, std::int32_t& RecNo,
                  TEmployeeRec& Rec) {
  if (Kind != 1 && Kind != 2) return false;
  TIndexRows rows;
  rows.Data = Kind == 1 ? &E.EmployeeFile : &E.PeriodFile;
  rows.Index = Kind == 1 ? &E.EmployeeNameIndex : &E.PeriodNameIndex;
  E.PickDataFile = rows.Data;
  E.PickIndex = rows.Index;
  E.PickKey = UpperCase852(Start);
  rows.First = E.PickKey;
  // No key is out of range: the typed text only sets where the list opens, and the user can scroll
  // away from it.
  rows.InRange = [](const std::string&) { return true; };
  rows.Row = [](const unsigned char* p) { return EmployeeRow(p, false); };
  // Master rows are identified by the name alone, period rows by name and entry date. The cast
  // gives both arms of the conditional one type.
  rows.OwnKey = Kind == 1 ? std::function<std::string(const unsigned char*)>(NameKey)
                          : [](const unsigned char* p) {
                              return NameKey(p) + std::string(RawText(p, EmployeeLayout.Field("entryDate")));
                            };
  const std::int32_t chosen =
      RunRecordList(rows, Column, Row, Column + 57, Row + ListHeight(Row), " D o l g o z ó k "_852);
  if (chosen == 0) return false;
  RecNo = chosen;
  // The list returns just a record number, so the record is read here, and RecordLive tells
  // whether it is still in use.
  ReadRecord(*rows.Data, RecNo, Rec.data());
  return RecordLive;
}

bool PickBenefit(TEdition& E, std::string_view Start, int Column, int Row, std::int32_t& RecNo, TBenefitRec& Rec) {
  TIndexRows rows;
  rows.Data = &E.BenefitFile;
  rows.Index = &E.BenefitNameIndex;
  E.PickKey = UpperCase852(Start);
  rows.First = E.PickKey;
  rows.InRange = [](const std::string&) { return true; };
  rows.Row = [](const unsigned char* p) {
    const char kind = static_cast<char>(p[BenefitLayout.Field("kind").Ofs]);
    // Stays blank when the kind byte is not in BenefitKindList.
    std::string kindText(10, ' ');
    for (const TBenefitKind& k : BenefitKindList)
      if (k.Code == kind) kindText = std::string(k.Text);
    return Cut(RawText(p, BenefitLayout.Field("name")), 25) + " " + kindText + " " +
           DateDigits(RawText(p, BenefitLayout.Field("date43")), "####.##.##") + " jv:" +
           std::string(RawText(p, BenefitLayout.Field("relChar")));
  };
  // The row's own key uses the field date59, while the date shown in the row is date43; the two
  // must not be exchanged.
  rows.OwnKey = [](const unsigned char* p) {
    return std::string(RawText(p, BenefitLayout.Field("name"))) + std::string(RawText(p, BenefitLayout.Field("date59")));
  };
  const std::int32_t chosen = RunRecordList(rows, Column, Row, Column + 53, Row + ListHeight(Row), " Ellátások "_852);
  if (chosen == 0) return false;
  RecNo = chosen;
  ReadRecord(E.BenefitFile, RecNo, Rec.data());
  return RecordLive;
}

// Start is a name prefix, optionally followed by '/' and a month: "abc/2503" searches for "ABC"
// and keeps the periods that touch 202503. The row chosen only supplies the id and relationship
// number; RecNo and Rec are filled by FindRelationshipRecord.
bool PickOtherRelationship(TEdition& E, std::string_view Start, int Column, int Row, std::string_view EmployeeId,
                           std::int32_t& RecNo, TEmployeeRec& Rec) {
  const std::size_t slash = Start.find('/');
  E.PickKey = UpperCase852(Start.substr(0, slash));
  std::string month(slash == std::string_view::npos ? std::string_view() : Start.substr(slash + 1));
  month = TrimBoth(month);
  // Four digits get the century in front; a text of another length is used as it stands, and an
  // empty one switches the month filter off.
  if (month.size() == 4) month = "20" + month;
  E.PickMonthFilter = month;
  E.PickIdFilter = std::string(EmployeeId);
  TIndexRows rows;
  rows.Data = &E.PeriodFile;
  rows.Index = &E.PeriodNameIndex;
  rows.First = E.PickKey;
  const std::string prefix = E.PickKey;
  // The range test covers the name prefix, which the index order keeps together. Id and month are
  // scattered among those keys, so Accept tests them record by record.
  rows.InRange = [prefix](const std::string& key) { return ComparePrefix(key, prefix) == 0; };
  rows.Accept = [&E](const unsigned char* p) {
    const std::string_view id = RawText(p, EmployeeLayout.Field("id"));
    // Only the first 11 characters of the id take part in the comparison.
    return id.substr(0, 11) == std::string_view(E.PickIdFilter).substr(0, std::min<std::size_t>(11, E.PickIdFilter.size())) &&
           PeriodMatchesPickFilter(RawText(p, EmployeeLayout.Field("entryDate")),
                                   RawText(p, EmployeeLayout.Field("leavingDate")), E.PickMonthFilter);
  };
  rows.Row = [](const unsigned char* p) { return EmployeeRow(p, true); };
  rows.OwnKey = [](const unsigned char* p) {
    return NameKey(p) + std::string(RawText(p, EmployeeLayout.Field("entryDate")));
  };
  const std::int32_t chosen =
      RunRecordList(rows, Column, Row, Column + 59, Row + ListHeight(Row), " EGYÉB JOGVISZONYOK "_852);
  if (chosen == 0) return false;
  TEmployeeRec period;
  ReadRecord(E.PeriodFile, chosen, period.data());
  if (!RecordLive) return false;
  // Id and relationship number together form the search key; the kind found by the lookup is not
  // passed on.
  const std::string key = std::string(period.Raw(EmployeeLayout.Field("id"))) +
                          std::string(period.Raw(EmployeeLayout.Field("relNo")));
  std::int16_t kind = 0;
  return FindRelationshipRecord(E, true, key, RecNo, Rec, kind);
}

bool PickEmployeeByName(TEdition& E, TEmployeeRec& Rec, std::int32_t& RecNo) {
  const std::string rule = "-" + std::string(45, '=');
  const std::string_view prompt = "N  É  V  (név eleje) ?"_852;
  ConsoleWriteLine(rule);
  ConsoleWriteLine(prompt);
  ConsoleWriteLine("");
  ConsoleWriteLine(rule);
  // The rows scroll together, so the prompt stays three rows above.
  const int row = CursorRow() - 3;
  // The prompt is in code page 852, one byte for a character, so its size is also its width on the
  // screen.
  const int column = static_cast<int>(prompt.size()) + 2;
  constexpr int kWidth = 30;
  const TKeySet exitKeys = MakeKeySet("\r\x1b");
  std::string text;
  char key = 0;
  // Repeats until Esc or a successful pick. When the list is left without a choice, the typed text
  // is cleared and the prompt waits again.
  for (;;) {
    EditField(text, 'C', kWidth, 0, false, "", column, row, exitKeys, key);
    if (key == '\x1b') break;
    // The list opens six rows below the prompt but no lower than row 10, where ListHeight still
    // gives it its full 11 rows.
    if (PickEmployee(E, TrimRight(text), 3, std::min(row + 6, 10), 1, RecNo, Rec)) {
      text = Cut(Rec.Get("name"), kWidth);
      text.resize(kWidth, ' ');
      MoveCursor(column, row);
      ConsoleWriteText(text);
      key = '\r';
      break;
    }
    text.clear();
  }
  if (key != '\r') return false;
  ReadRecord(E.EmployeeFile, RecNo, Rec.data());
  return RecordLive;
}

// The first character of KindAndStart is the code kind, the rest the start of the code; an empty
// text is refused because there would be no kind. The list stays within the one kind.
bool PickCodeRec(TEdition& E, std::string_view KindAndStart, int Column, int Row, std::string_view Title,
                 TCodeRec& Rec) {
  if (KindAndStart.empty()) return false;
  const char kind = KindAndStart[0];
  // Must come before the rows are set up, since they take the file and index that are current in
  // the edition object.
  SelectCodeFile(E, kind);
  E.PickKey = Cut(UpperCase852(KindAndStart), 9);
  TIndexRows rows;
  rows.Data = E.CurrentCodeFile;
  rows.Index = E.CurrentCodeIndex;
  // Nothing at or after the typed prefix within the kind: the kind's start.
  {
    std::string key = E.PickKey;
    std::int32_t r = 0;
    FindKeyOrNext(*rows.Index, r, key);
    // The probe shows whether a key of this kind follows the typed text. With a text beyond the
    // last code of kind 'C' the next key belongs to another kind or there is none, and the list
    // opens at 'C' followed by six blanks.
    rows.First = (OpOk && !key.empty() && key[0] == kind) ? E.PickKey : std::string(1, kind) + std::string(6, ' ');
  }
  rows.InRange = [kind](const std::string& key) { return !key.empty() && key[0] == kind; };
  rows.Row = [](const unsigned char* p) {
    return Cut(RawText(p, CodeLayout.Field("code")), 6) + "  " + Cut(RawText(p, CodeLayout.Field("text")), 20);
  };
  rows.OwnKey = [](const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p), 9); };
  int x1 = Column, x2 = Column + 30;
  // Codes of this kind get a wide box with fixed edges; Column is ignored for them.
  if (kind == 'C') {
    x1 = 5;
    x2 = 75;
  }
  const std::int32_t chosen = RunRecordList(rows, x1, Row, x2, Row + 12, Title);
  if (chosen == 0) return false;
  ReadRecord(*rows.Data, chosen, Rec.data());
  return RecordLive;
}

// --- Choice menus --------------------------------------------------------------

namespace {

// Rows of RunChoiceMenu without hot keys.
std::string ChoiceRow(std::string_view text) { return std::string(2, '\0') + Cut(text, std::min<std::size_t>(text.size(), 38)); }

// The chosen row (1-based), 0 for Esc.
int RunChoice(const std::vector<std::string>& rows, int x, int y, std::string_view title, int start) {
  if (rows.empty()) return 0;
  // Both input and output: the menu opens on this row and leaves the chosen one in it.
  std::int16_t current = static_cast<std::int16_t>(start);
  const char key = RunChoiceMenu(static_cast<int>(rows.size()), x, y, false, title, 0, 0, rows,
                                 MakeKeySet(std::string(1, '\x1b')), current, true);
  return key == '\x1b' ? 0 : current;
}

}  // namespace

// Offers the schedules in use among the slots 1 to 9. Rec receives a copy of the chosen one and
// stays unchanged when the result is false.
bool PickWorkSchedule(TEdition& E, std::string_view StartDigit, int Column, int Row, TWorkScheduleRec& Rec) {
  std::vector<std::string> rows;
  std::vector<int> slots;
  for (int d = 1; d <= 9; ++d) {
    const TWorkScheduleRec& s = E.WorkSchedules[d];
    // A zero first byte marks an empty slot, which gets no row.
    if (s.data()[0] == 0) continue;
    rows.push_back(ChoiceRow(std::string(1, static_cast<char>('0' + d)) + " " +
                             Cut(s.Raw(WorkScheduleLayout.Field("name")), 10)));
    slots.push_back(d);
  }
  if (rows.empty()) return false;
  int start = 1;
  if (!StartDigit.empty() && StartDigit[0] >= '1' && StartDigit[0] <= '9') {
    // Row numbers and slot digits differ once a slot is empty, so slots keeps the digit of each
    // row. With slots 1 and 3 in use, StartDigit "3" opens on row 2, and choosing row 2 leads back
    // to slot 3.
    auto it = std::find(slots.begin(), slots.end(), StartDigit[0] - '0');
    if (it != slots.end()) start = static_cast<int>(it - slots.begin()) + 1;
  }
  const int chosen = RunChoice(rows, Column, Row, "Munkarend", start);
  if (chosen == 0) return false;
  Rec = E.WorkSchedules[slots[chosen - 1]];
  return true;
}

// Returns the 1-based position in the list, not the code, and 0 for Esc. A start code that gives
// no position of 1 or more opens the menu on the first row.
std::int16_t PickFromCodeList(std::string_view StartCode, const TCodeList& List, int Column, int Row,
                              std::string_view Title) {
  std::vector<std::string> rows;
  for (int i = 0; i < List.Count; ++i)
    rows.push_back(ChoiceRow((List.Entries[i].Code + " " + List.Entries[i].Text).substr(0, 40)));
  const int start = std::max<int>(1, CodeListIndex(StartCode, List));
  return static_cast<std::int16_t>(RunChoice(rows, Column, Row, Title, start));
}

// Returns the number of the chosen group, -1 for everybody, -2 for one by one and 999 for Esc.
// PickPayGroupFromList uses the same results, so callers can treat both alike.
std::int16_t PickPayGroup(TEdition& E, int Column, int Row) {
  TCodeList groups;
  BuildCodeList(E, 'G', groups);
  const int n = std::min<int>(groups.Count, 20);
  std::vector<std::string> rows;
  for (int i = 0; i < n; ++i) rows.push_back(ChoiceRow(groups.Entries[i].Text));
  rows.push_back(ChoiceRow("Mindenki  "));
  rows.push_back(ChoiceRow("Egyenként "_852));
  const int chosen = RunChoice(rows, Column, Row, "Számf.csoport"_852, 1);
  if (chosen == 0) return 999;
  // The two fixed rows follow the n groups: with three groups, row 4 is everybody and row 5 is one
  // by one, while row 2 is entry 1 of the list.
  if (chosen == n + 1) return -1;
  if (chosen == n + 2) return -2;
  return CodeNumber(groups.Entries[chosen - 1].Code);
}

std::int16_t PickPayGroupFromList(TEdition& E, int Column, int Row) {
  TStringList list;
  // The two fixed entries go in first because the answers 0 and 1 are recognised by position
  // below; the groups must come after them.
  AddNameValue(list, " *", "Mindenki  ");
  AddNameValue(list, " 1", "Egyenként "_852);
  AddCodeKindToStrings(E, 'G', list);
  // Centres the list on Row without going above row 2: ten entries around row 12 start at row 7.
  const int y = std::max(Row - list.Count() / 2, 2);
  const std::int32_t chosen = PickFromStringList("", Column, y, 15, list, 0);
  if (chosen < 0) return 999;
  if (chosen == 0) return -1;
  if (chosen == 1) return -2;
  return CodeNumber(GetNamePart(list.Get(chosen)));
}

// --- Screen routines --------------------------------------------------------------

namespace {

constexpr std::string_view kBarSide = "│"_852;

// Swaps the two halves of the attribute byte, text colour and background: 0x07 becomes 0x70.
// Applying it twice gives the old value back.
std::uint8_t Inverse(std::uint8_t a) { return static_cast<std::uint8_t>(((a & 0x0F) << 4) | ((a >> 4) & 0x0F)); }

}  // namespace

// Draws message, bar and percentage on one row in the current attribute, the finished part in
// inverse. A Total of 0 shows the message alone, which also keeps the divisions below from
// dividing by zero.
void ShowProgressBar(std::string_view Message, int Total, int Done, int Row) {
  const std::uint8_t attr = GetTextAttribute();
  if (Total == 0) {
    WriteAt(1, Row, Message, attr);
    MoveCursor(static_cast<int>(Message.size()) + 1, Row);
    return;
  }
  if (Row < 1 || Row > WindowHeight()) return;
  const int len = static_cast<int>(Message.size());
  // The 7 columns set aside are the two bar sides, four places for the percentage and the percent
  // sign. A window of 80 and a message of 13 leave 60 for the bar.
  const int w = std::max(0, WindowWidth() - len - 7);
  int filled = w;
  // The product is formed in long long so that large counts do not overflow. With 60 columns, 25
  // of 100 done fills 15.
  if (Done < Total) filled = static_cast<int>(static_cast<long long>(Done) * w / Total);
  filled = std::clamp(filled, 0, w);
  const std::string bar(kBarSide);
  const std::string line = std::string(Message) + bar + std::string(static_cast<std::size_t>(w), '>') + bar +
                           FormatPicture("####", static_cast<long double>(Done) / Total * 100) + "%";
  // The line is written in three pieces, because only the middle one is inverse. Columns count
  // from 1 and string positions from 0, so the text at position len + 1 belongs in column len + 2.
  WriteAt(1, Row, line.substr(0, static_cast<std::size_t>(len + 1)), attr);
  WriteAt(len + 2, Row, line.substr(static_cast<std::size_t>(len + 1), static_cast<std::size_t>(filled)),
          Inverse(attr));
  WriteAt(len + 2 + filled, Row, line.substr(static_cast<std::size_t>(len + 1 + filled)), attr);
  // Written last, over the start of the full bar: the finished count replaces part of the bar
  // characters.
  if (Done >= Total) WriteAt(len + 2, Row, FormatPicture("######", Done) + " db", Inverse(attr));
  MoveCursor(len + 2 + filled, Row);
}

// A ':' switches between normal and inverse and a '&' is dropped; neither takes up a column.
// "ab:cd:" at column 5 shows ab normal in 5 and 6 and cd inverse in 7 and 8. Output stops after
// column 80.
void WriteMarkedText(int Column, int Row, std::string_view Text) {
  TOutputState saved;
  SaveOutputState(saved);
  const std::uint8_t base = GetTextAttribute();
  std::uint8_t attr = base;
  int x = Column;
  for (char c : Text) {
    if (c == ':') {
      attr = attr == base ? Inverse(base) : base;
      continue;
    }
    if (c == '&') continue;
    if (x > 80) break;
    WriteScreenAt(x++, Row, std::string_view(&c, 1), attr);
  }
  // The rest of the row up to column 80 is blanked in the base attribute, which removes a longer
  // earlier text. A '&' at the very end of Text prevents this, and an empty Text clears from
  // Column on.
  if ((Text.empty() || Text.back() != '&') && x <= 80)
    WriteScreenAt(x, Row, std::string(static_cast<std::size_t>(81 - x), ' '), base);
  RestoreOutputState(saved);
}

}  // namespace Year2025
