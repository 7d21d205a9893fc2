/*
 * Turns codes into texts and lets the user choose codes, employees, benefits, periods and work
 * schedules on the screen. Code lists are either fixed here or read from the code file by
 * WalkLetter, and LoadCodeLists keeps some of them in the edition for CodeTextByLetter. The record
 * pickers describe their rows in a TIndexRows, let RunRecordList return a record number, and then
 * read that record again. SelectCodeFile must run before CurrentCodeFile and CurrentCodeIndex are
 * used, as they belong to the letter last selected. OpOk and RecordLive are shared too and tell of
 * the latest file operation, so they are tested directly after it.
 */
#include "payroll/year2024/pick_lists.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "core/codepage.h"
#include "core/console.h"
#include "core/numtext.h"
#include "core/recfield.h"
#include "core/strutil.h"
#include "payroll/shared/indexrows.h"
#include "payroll/year2024/data_files.h"
#include "platform/cp852.h"
#include "recfile/engine_status.h"
#include "recfile/indexfile.h"
#include "recfile/locking.h"
#include "screen/choice.h"
#include "screen/colours.h"
#include "screen/fieldedit.h"
#include "screen/keys.h"
#include "screen/picklist.h"
#include "screen/screen.h"

namespace Year2024 {

namespace {

// Width is what CodeListTextOrBlank uses for an unknown code. The entries are stored without a
// check on room, so a fixed list must fit the Entries array.
TCodeList MakeList(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
  TCodeList l;
  l.Width = 10;
  for (const auto& [code, text] : entries) l.Entries[l.Count++] = {std::string(code), std::string(text)};
  return l;
}

// Pads as well as cuts, so the result has exactly n characters: "ABC" with n = 5 becomes "ABC" and
// two blanks. The columns of the pick rows rely on this.
std::string Cut(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, std::min(n, s.size())));
  r.resize(n, ' ');
  return r;
}

// Offsets and lengths in the benefit record, counted from 0: the date takes bytes 59 to 66,
// directly after the relationship byte at 58.
constexpr TField kBenefitName{0, 30}, kBenefitDate{59, 8};
constexpr std::size_t kBenefitKindAt = 55, kBenefitRelAt = 58;

using Payroll::RunRecordList;
using Payroll::TIndexRows;


// Keeps the window on a 25-line screen: row 10 gives 21, row 14 gives 25, and rows below that stay
// at 25.
int ListBottom(int row) { return row > 14 ? 25 : row + 11; }


// The digits of entry and leaving dates laid into the mask.
std::string DatesInMask(std::string_view digits, std::string_view mask) { return FillMask(mask, digits); }

// The name is left at its full field width, so that an entry date appended to it begins at a fixed
// place.
std::string NameKey(const unsigned char* p) { return std::string(RawText(p, Emp::Name)); }

// The menu without hot keys in the swapped colours of the current attribute;
// the chosen row (1-based), 0 for Esc.
int RunChoice(const std::vector<std::string>& items, int x, int y, std::string_view title, int start) {
  if (items.empty()) return 0;
  const std::uint8_t attr = GetTextAttribute();
  // Goes in as the row to start on and comes back as the chosen row, hence a variable and not the
  // parameter itself.
  std::int16_t current = static_cast<std::int16_t>(start);
  const char key = RunChoiceMenu(static_cast<int>(items.size()), x, y, false, title, attr & 0x0F, attr >> 4, items,
                                 MakeKeySet("\x1b"), current, true);
  return key == '\x1b' ? 0 : current;
}

// Two zero bytes stand before the text, which is cut to 38 characters, so an item is at most 40
// bytes long.
std::string ChoiceItem(std::string_view text) { return std::string(2, '\0') + std::string(text.substr(0, 38)); }

// Calls add(code, text) for the letter's entries in key order until it
// returns false.
template <class Add>
void WalkLetter(TEdition& ed, char letter, Add&& add) {
  std::string name;
  std::int16_t codeLength = 0, textLength = 0;
  // Supplies the code and text lengths defined for this letter; the views handed to add are cut to
  // them.
  ReadCodeTableDef(ed, name, letter, codeLength, textLength);
  SelectCodeFile(ed, letter);
  // Leaves before locking is suspended, so nothing has to be resumed on this path.
  if (!ed.Files.CurrentCodeIndex || !ed.Files.CurrentCodeIndex->DataFile.IsOpen()) return;
  SuspendRecordLocking();
  std::string key(1, letter);
  std::int32_t rn = 0;
  // The bare letter sorts before its longer keys, so the search lands on the letter's first entry,
  // or on a later letter if it has none, which ends the loop at once.
  FindKeyOrNext(*ed.Files.CurrentCodeIndex, rn, key);
  TCodeRec rec;
  while (OpOk && !key.empty() && key[0] == letter) {
    ReadRecord(*ed.Files.CurrentCodeFile, rn, rec.data());
    // A record that is not live is passed over, and the walk goes on with the next key.
    if (RecordLive) {
      const std::string_view code = rec.Raw(CodeRecLayout.Field("Code"));
      const std::string_view text = rec.Raw(CodeRecLayout.Field("Text"));
      // The clamps keep a negative length from turning into a huge size. Both views point into
      // rec, which the next read overwrites, so add must copy what it keeps.
      if (!add(code.substr(0, static_cast<std::size_t>(std::clamp<int>(codeLength, 0, 8))),
               text.substr(0, static_cast<std::size_t>(std::clamp<int>(textLength, 0, 70)))))
        break;
    }
    MoveToNextKey(*ed.Files.CurrentCodeIndex, rn, key);
  }
  // The end of the letter, a failed step and a stop asked for by add all come through here, which
  // keeps suspend and resume paired.
  ResumeRecordLocking();
}

}  // namespace

// The order counts: CodeListIndex returns the position, so "U" gives 3. BenefitPickRow takes its
// texts from this list.
const TCodeList BenefitKindList =
    MakeList({{"B", "Beteg,stb"}, {"X", "TpénzÜB-ig"_852}, {"U", "Üzemi bal."_852}, {"G", "Gyáp"_852},
              {"C", "CSED"}, {"D", "GYED"}, {"O", "Ö.fog.díj"_852}});
const TCodeList RelKindList =
    MakeList({{"1", "M.viszony"}, {"2", "Tagi jogv."}, {"3", "Egyéniváll"_852}, {"4", "Egy.nemön."_852},
              {"5", "Önálló tev"_852}, {"6", "EFO"}, {"7", "Külszolgmv"_852}, {"8", "EKHO"}});
const TCodeList InsuranceStatusList =
    MakeList({{"1", "Főjogvisz."_852}, {"2", "Másh.36ómv"_852}, {"3", "Nyugdíjas"_852}, {"4", "Nem biz-tt"},
              {"5", "Másod bizt"_852}, {"6", "Nyug-másod"_852}, {"7", "Ker.pótl.j"_852}, {"8", "Külfnembiz"_852},
              {"9", "Szoc.szövt"_852}});

// --- Code lists -----------------------------------------------------------------

std::int16_t CodeListIndex(std::string_view code, const TCodeList& list) {
  // Codes must match in full, padding included, so "1" does not find "1 ". The position counts
  // from 1, which leaves 0 free for not found.
  for (std::size_t i = 0; i < list.Count && i < list.Entries.size(); ++i)
    if (list.Entries[i].Code == code) return static_cast<std::int16_t>(i + 1);
  return 0;
}

void CodeListText(std::string& result, std::string_view code, const TCodeList& list) {
  // The search is finished before result is written, so code may be a view of result itself.
  const std::int16_t i = CodeListIndex(code, list);
  result = i > 0 ? list.Entries[static_cast<std::size_t>(i - 1)].Text : std::string();
}

void CodeListTextOrBlank(std::string& result, std::string_view code, const TCodeList& list) {
  const std::int16_t i = CodeListIndex(code, list);
  // The blanks are used just for a code that is not found; a text that is found is not padded to
  // Width.
  result = i > 0 ? list.Entries[static_cast<std::size_t>(i - 1)].Text : std::string(list.Width, ' ');
}

void BuildCodeList(TEdition& ed, char letter, TCodeList& list) {
  // Done before the walk, so a code file that is not open gives an empty list and not the previous
  // one.
  list.Count = 0;
  WalkLetter(ed, letter, [&](std::string_view code, std::string_view text) {
    if (list.Count >= list.Entries.size()) return false;
    list.Entries[list.Count++] = {std::string(code.substr(0, 4)), std::string(text.substr(0, 80))};
    // Ends the walk as soon as the last slot is filled, without reading another record.
    return list.Count < list.Entries.size();
  });
}

void AddCodeKindToStrings(TEdition& ed, char letter, TStringList& list) {
  WalkLetter(ed, letter, [&](std::string_view code, std::string_view text) {
    // Appends to what the list already holds; PickPayrollGroupFromList relies on this to keep its
    // two fixed entries.
    AddNameValue(list, code, text);
    return true;
  });
}

void LoadCodeLists(TEdition& ed, std::string_view letters) {
  ed.CodeListLetters = std::string(letters.substr(0, 10));
  // All slots are emptied, since the new letters may be fewer than the old ones. After that slot i
  // belongs to character i of CodeListLetters, which is how CodeTextByLetter finds its list.
  for (auto& slot : ed.CodeListCache) slot.reset();
  for (std::size_t i = 0; i < ed.CodeListLetters.size(); ++i) {
    ed.CodeListCache[i] = std::make_unique<TCodeList>();
    BuildCodeList(ed, ed.CodeListLetters[i], *ed.CodeListCache[i]);
  }
}

void CodeTextByLetter(TEdition& ed, std::string& result, std::string_view letterAndCode, int width) {
  const std::string blanks(static_cast<std::size_t>(std::max(width, 0)), ' ');
  // The blanks are the answer for each early return below. As result is overwritten before
  // letterAndCode is read, the latter must not be a view of result.
  result = blanks;
  if (letterAndCode.empty()) return;
  const std::size_t slot = ed.CodeListLetters.find(letterAndCode[0]);
  std::string text;
  if (slot != std::string::npos && ed.CodeListCache[slot]) {
    const TCodeList& list = *ed.CodeListCache[slot];
    const std::int16_t i = CodeListIndex(letterAndCode.substr(1), list);
    // For a letter held in the cache the list decides alone: an unknown code is not looked up in
    // the file. Cached codes are cut to 4 characters, so a longer one is not found here.
    if (i == 0) return;
    text = list.Entries[static_cast<std::size_t>(i - 1)].Text;
  } else {
    TCodeRec rec;
    if (!FindCodeRec(ed, letterAndCode, rec)) return;
    text = std::string(rec.Raw(CodeRecLayout.Field("Text")));
  }
  result = Cut(text, static_cast<std::size_t>(std::max(width, 0)));
}

std::int16_t PickFromCodeList(std::string_view startCode, const TCodeList& list, int column, int row,
                              std::string_view title) {
  std::vector<std::string> items;
  for (std::size_t i = 0; i < list.Count; ++i)
    items.push_back(
        std::string(2, '\0') + (list.Entries[i].Code + " " + list.Entries[i].Text).substr(0, 38));
  // The result counts from 1 like CodeListIndex, and 0 means Esc or an empty list. A start code
  // that is not in the list passes 0 as the starting row.
  return static_cast<std::int16_t>(RunChoice(items, column, row, title, CodeListIndex(startCode, list)));
}

// --- Browsing lists ---------------------------------------------------------------

bool PeriodCoversPickMonth(std::string_view entryDate, std::string_view leavingDate, std::string_view month) {
  if (month.empty()) return true;
  // Dates are compared as text, year and month first. An entry on "20240315" does not cover
  // "202402", since "202403" is greater.
  if (entryDate.substr(0, 6) > month) return false;
  // A leaving date of zeros or blanks is not greater than "00000000" and counts as open, so the
  // period covers the later months too. The month of leaving itself is still covered.
  return !(leavingDate > "00000000") || leavingDate.substr(0, 6) >= month;
}

std::string EmployeePickRow(const TEmployeeRec& rec, bool withQuality) {
  const unsigned char* p = rec.data();
  const std::string rel(RawText(p, Emp::RelationCode)), birth(RawText(p, Emp::BirthDate));
  // The birth date contributes the two digits after the century and the relation code is split by
  // a slash: "19800412" and "12" show as "80 1/2".
  std::string row = Cut(RawText(p, Emp::Name), 25) + " " + Cut(std::string_view(birth).substr(2), 2) + " " +
                    rel.substr(0, 1) + "/" + rel.substr(1, 1);
  if (withQuality) row += "-" + std::string(RawText(p, Emp::QualityCode));
  // Both dates go into the mask as one run of 16 digits, matching its 16 places; a blank date must
  // therefore keep its full width.
  return row + DatesInMask(std::string(RawText(p, Emp::EntryDate)) + std::string(RawText(p, Emp::LeavingDate)),
                           " ####.##.##-####.##.##");
}

std::string BenefitPickRow(const std::array<unsigned char, BenefitRecLen>& rec) {
  const unsigned char* p = rec.data();
  std::string kind;
  // A kind that is not in the list leaves the text empty, and the row is shown without it.
  CodeListText(kind, std::string(1, static_cast<char>(p[kBenefitKindAt])), BenefitKindList);
  return Cut(RawText(p, kBenefitName), 25) + " " + kind + " " + FillMask("####.##.##", RawText(p, kBenefitDate)) +
         " jv:" + std::string(1, static_cast<char>(p[kBenefitRelAt]));
}

bool PickEmployee(TEdition& ed, std::string_view start, int column, int row, int source, std::int32_t& recNo,
                  TEmployeeRec& rec) {
  // Source 1 is the employee file, 2 the period file; the data file, the index and the own key
  // below must be chosen alike.
  if (source != 1 && source != 2) return false;
  TIndexRows rows;
  rows.Data = source == 1 ? &ed.Files.EmployeeFile : &ed.Files.PeriodFile;
  rows.Index = source == 1 ? &ed.Files.EmployeeNameIndex : &ed.Files.PeriodNameIndex;
  rows.First = UpperCase852(start);
  // No key is refused, so the start text just sets where the list opens and the user can scroll
  // through the whole index.
  rows.InRange = [](const std::string&) { return true; };
  rows.Row = [](const unsigned char* p) {
    TEmployeeRec r;
    std::copy_n(p, EmployeeRecLen, r.Bytes.begin());
    return EmployeePickRow(r, false);
  };
  // Naming std::function on one branch gives both branches a common type. For periods the entry
  // date is added, because one person can have several periods under the same name.
  rows.OwnKey = source == 1 ? std::function<std::string(const unsigned char*)>(NameKey)
                            : [](const unsigned char* p) { return NameKey(p) + std::string(RawText(p, Emp::EntryDate)); };
  const std::int32_t chosen =
      RunRecordList(rows, column, row, column + 57, ListBottom(row), " D o l g o z ó k "_852);
  // On Esc recNo and rec are left as they were. After a choice both are written, even if the
  // result is then false because the record is no longer live.
  if (chosen == 0) return false;
  recNo = chosen;
  ReadRecord(*rows.Data, recNo, rec.data());
  return RecordLive;
}

bool PickBenefit(TEdition& ed, std::string_view start, int column, int row, std::int32_t& recNo,
                 std::array<unsigned char, BenefitRecLen>& rec) {
  TIndexRows rows;
  rows.Data = &ed.Files.BenefitFile;
  rows.Index = &ed.Files.BenefitNameIndex;
  rows.First = UpperCase852(start);
  rows.InRange = [](const std::string&) { return true; };
  rows.Row = [](const unsigned char* p) {
    std::array<unsigned char, BenefitRecLen> r{};
    std::copy_n(p, BenefitRecLen, r.begin());
    return BenefitPickRow(r);
  };
  // Name and date together tell apart several benefits of one person.
  rows.OwnKey = [](const unsigned char* p) {
    return std::string(RawText(p, kBenefitName)) + std::string(RawText(p, kBenefitDate));
  };
  const std::int32_t chosen = RunRecordList(rows, column, row, column + 53, ListBottom(row), " Ellátások "_852);
  if (chosen == 0) return false;
  recNo = chosen;
  ReadRecord(ed.Files.BenefitFile, recNo, rec.data());
  return RecordLive;
}

bool PickOtherRelationship(TEdition& ed, std::string_view filter, int column, int row, std::string_view employeeId,
                           std::int32_t& recNo, TEmployeeRec& rec) {
  // The filter is a name prefix with an optional month: "kov/2403" gives the prefix "KOV" and the
  // month "202403". Without a slash the whole filter is the prefix and periods of all months are
  // accepted.
  const std::size_t slash = filter.find('/');
  const std::string prefix = UpperCase852(filter.substr(0, slash));
  std::string month = slash == std::string_view::npos ? std::string() : TrimBoth(filter.substr(slash + 1));
  if (month.size() == 4) month = "20" + month;
  const std::string id(employeeId);
  TIndexRows rows;
  rows.Data = &ed.Files.PeriodFile;
  rows.Index = &ed.Files.PeriodNameIndex;
  rows.First = prefix;
  // Limits the list to names that begin with the prefix; an empty prefix admits each key.
  rows.InRange = [prefix](const std::string& key) { return key.compare(0, prefix.size(), prefix) == 0; };
  // The id and month are captured as copies, so the callback does not depend on the caller's
  // views. An id shorter than the stored field does not match, as the lengths must agree too.
  rows.Accept = [id, month](const unsigned char* p) {
    return RawText(p, Emp::Id) == std::string_view(id).substr(0, std::min<std::size_t>(id.size(), 11)) &&
           PeriodCoversPickMonth(RawText(p, Emp::EntryDate), RawText(p, Emp::LeavingDate), month);
  };
  rows.Row = [](const unsigned char* p) {
    TEmployeeRec r;
    std::copy_n(p, EmployeeRecLen, r.Bytes.begin());
    return EmployeePickRow(r, true);
  };
  rows.OwnKey = [](const unsigned char* p) { return NameKey(p) + std::string(RawText(p, Emp::EntryDate)); };
  const std::int32_t chosen =
      RunRecordList(rows, column, row, column + 59, ListBottom(row), " EGYÉB JOGVISZONYOK "_852);
  if (chosen == 0) return false;
  TEmployeeRec period;
  ReadRecord(ed.Files.PeriodFile, chosen, period.data());
  if (!RecordLive) return false;
  // The chosen row just supplies the person's id and relationship number. The lookup with this key
  // fills recNo and rec, so they come from FindRelationshipRecord and not from the list.
  const std::string key = std::string(RawText(period.data(), Emp::Id)) + std::string(RawText(period.data(), Emp::RelationshipNo));
  std::int16_t kind = 0;
  return FindRelationshipRecord(ed, true, key, recNo, rec, kind);
}

bool PickCodeRec(TEdition& ed, std::string_view letterAndPrefix, int column, int row, std::string_view title,
                 TCodeRec& rec) {
  if (letterAndPrefix.empty()) return false;
  const char letter = letterAndPrefix[0];
  SelectCodeFile(ed, letter);
  TIndexRows rows;
  rows.Data = ed.Files.CurrentCodeFile;
  rows.Index = ed.Files.CurrentCodeIndex;
  if (!rows.Index || !rows.Index->DataFile.IsOpen()) return false;
  const std::string start = Cut(UpperCase852(letterAndPrefix), 9);
  {
    // A trial search on a copy, because the search changes its key. If the letter has no entry at
    // or after the wanted code, the list opens at the letter's beginning instead of in the next
    // letter's entries.
    std::string key = start;
    std::int32_t r = 0;
    FindKeyOrNext(*rows.Index, r, key);
    rows.First = OpOk && !key.empty() && key[0] == letter ? start : std::string(1, letter) + std::string(6, ' ');
  }
  // Other letters can share the same index, so the list must end where the first character
  // changes.
  rows.InRange = [letter](const std::string& key) { return !key.empty() && key[0] == letter; };
  rows.Row = [](const unsigned char* p) {
    return Cut(RawText(p, CodeRecLayout.Field("Code")), 6) + "  " + Cut(RawText(p, CodeRecLayout.Field("Text")), 20);
  };
  rows.OwnKey = [](const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p), CodeKeyLen); };
  int x1 = column, x2 = column + 30;
  // The list of letter C takes columns 5 to 75, whatever column the caller asked for.
  if (letter == 'C') {
    x1 = 5;
    x2 = 75;
  }
  const std::int32_t chosen = RunRecordList(rows, x1, row, x2, row + 12, title);
  if (chosen == 0) return false;
  ReadRecord(*rows.Data, chosen, rec.data());
  return RecordLive;
}

// --- Menus ------------------------------------------------------------------------

bool PickWorkSchedule(TEdition& ed, std::string_view start, int column, int row, TWorkScheduleRec& schedule) {
  std::vector<std::string> items;
  std::vector<int> numbers;
  // Slots 1 to 9 are offered, so the number fits in one digit; slot 0 is not shown.
  for (int n = 1; n <= 9; ++n) {
    const TWorkScheduleRec& s = ed.WorkSchedules[static_cast<std::size_t>(n)];
    // A zero first byte marks an unused slot. As such slots are skipped, numbers maps menu rows
    // back to slots: with 1, 3 and 4 in use, row 2 is slot 3 and the start text "4" opens on row
    // 3.
    if (s.data()[0] == 0) continue;
    items.push_back(ChoiceItem(std::string(1, static_cast<char>('0' + n)) + " " +
                               Cut(s.Raw(WorkScheduleLayout.Field("Name")), 10)));
    numbers.push_back(n);
  }
  if (items.empty()) return false;
  int current = 1;
  if (!start.empty() && start[0] >= '1' && start[0] <= '9') {
    const auto it = std::find(numbers.begin(), numbers.end(), start[0] - '0');
    if (it != numbers.end()) current = static_cast<int>(it - numbers.begin()) + 1;
  }
  const int chosen = RunChoice(items, column, row, "Munkarend", current);
  if (chosen == 0) return false;
  schedule = ed.WorkSchedules[static_cast<std::size_t>(numbers[static_cast<std::size_t>(chosen - 1)])];
  return true;
}

std::int16_t PickPayrollGroup(TEdition& ed, int column, int row) {
  TCodeList groups;
  BuildCodeList(ed, 'G', groups);
  // At most 20 groups are shown, and the two fixed rows follow directly. With n = 3, row 4 returns
  // -1 for everyone, row 5 returns -2 for one by one, and rows 1 to 3 return the group's code as a
  // number; Esc returns 999.
  const int n = std::min<int>(groups.Count, 20);
  std::vector<std::string> items;
  for (int i = 0; i < n; ++i) items.push_back(ChoiceItem(groups.Entries[static_cast<std::size_t>(i)].Text));
  items.push_back(ChoiceItem("Mindenki  "));
  items.push_back(ChoiceItem("Egyenként "_852));
  const int chosen = RunChoice(items, column, row, "Számf.csoport"_852, 1);
  if (chosen == 0) return 999;
  if (chosen == n + 1) return -1;
  if (chosen == n + 2) return -2;
  return TextToInt16(TrimBoth(groups.Entries[static_cast<std::size_t>(chosen - 1)].Code));
}

std::int16_t PickPayrollGroupFromList(TEdition& ed, int column, int row) {
  TStringList list;
  AddNameValue(list, " *", "Mindenki  ");
  AddNameValue(list, " 1", "Egyenként "_852);
  AddCodeKindToStrings(ed, 'G', list);
  // Centres the list on row: 8 entries around row 12 start at row 8. Row 2 is the highest start
  // allowed.
  const int y = std::max(row - list.Count() / 2, 2);
  const std::int32_t chosen = PickFromStringList("Számf.csoport"_852, column, y, 15, list, 0);
  if (chosen < 0 || chosen >= list.Count()) return 999;
  const std::string name = GetNamePart(list.Get(chosen));
  // The choice is told by its name and not by its position, with the same results as
  // PickPayrollGroup: -1, -2, the group number, or 999 when nothing was chosen.
  if (name == " *") return -1;
  if (name == " 1") return -2;
  return TextToInt16(TrimBoth(name));
}

bool AskEmployeeByName(TEdition& ed, TEmployeeRec& rec, std::int32_t& recNo) {
  const std::string rule(45, '=');
  ConsoleWriteLine(rule);
  ConsoleWriteLine("N  É  V  (név eleje) ?"_852);
  // The field takes the row under the prompt; the rows scroll together.
  ConsoleWriteLine("");
  ConsoleWriteLine(rule);
  // After four written lines the cursor stands below the closing rule, so two rows up is the empty
  // line. It is worked out after the writing because the screen may have scrolled.
  const int row = CursorRow() - 2;
  constexpr int kWidth = 30;
  const TKeySet exitKeys = MakeKeySet("\r\x1b");
  std::string text;
  char key = 0;
  SuspendRecordLocking();
  for (;;) {
    EditField(text, 'C', kWidth, 0, false, "", 1, row, exitKeys, key);
    if (key == '\x1b') break;
    // The list opens six rows below the field, but no lower than row 10, which puts its bottom at
    // row 21.
    if (PickEmployee(ed, TrimRight(text), 3, std::min(row + 6, 10), 1, recNo, rec)) {
      text = Cut(RawText(rec.data(), Emp::Name), kWidth);
      MoveCursor(1, row);
      ConsoleWriteText(text);
      key = '\r';
      break;
    }
    // Nothing was chosen or the record was not live: the field is emptied and the question is
    // asked again. Esc in the field itself is the way out.
    text = std::string(kWidth, ' ');
  }
  ResumeRecordLocking();
  if (key != '\r') return false;
  // The picker read the record while locking was suspended; it is read again now that locking has
  // been resumed, and this copy is what the caller gets.
  ReadRecord(ed.Files.EmployeeFile, recNo, rec.data());
  return RecordLive;
}

// --- Screen helpers ----------------------------------------------------------------

void WriteHotKeyLine(int column, int row, std::string_view text) {
  TOutputState saved;
  // Saved and restored around the writing, so the caller's output state is the same afterwards.
  SaveOutputState(saved);
  const std::uint8_t base = GetTextAttribute();
  std::uint8_t attr = base;
  int x = column;
  for (char c : text) {
    // Neither '&' nor ':' takes up a column. A colon changes the attribute for the text after it,
    // so ":F1: Help" sets off just the "F1".
    if (c == '&') continue;
    if (c == ':') {
      attr = InverseAttr(attr);
      continue;
    }
    if (x > 80) break;
    WriteScreenAt(x++, row, std::string_view(&c, 1), attr);
  }
  // Clears the rest of the line up to column 80: at x = 78 it writes 3 blanks. A closing '&'
  // prevents this and leaves what stands to the right.
  if ((text.empty() || text.back() != '&') && x <= 80)
    WriteScreenAt(x, row, std::string(static_cast<std::size_t>(81 - x), ' '), base);
  RestoreOutputState(saved);
}

void ShowProgressBar(std::string_view caption, int total, int done, int row) {
  const std::uint8_t attr = GetTextAttribute();
  const int len = static_cast<int>(caption.size());
  // Shows the caption alone and also keeps the divisions below from a zero total.
  if (total == 0) {
    WriteAt(1, row, caption, attr);
    MoveCursor(len, row);
    return;
  }
  if (row < 1 || row > WindowHeight()) return;
  // The 7 columns are the two side bars, four digits and the percent sign. A caption of 13 in an
  // 80-column window leaves 60 for the bar.
  const int width = std::max(0, WindowWidth() - len - 7);
  // With 25 of 100 done and a width of 60 this gives 15. The product is formed in long long, as
  // done times width could overflow an int.
  int filled = done >= total ? width : static_cast<int>(static_cast<long long>(done) * width / total);
  filled = std::clamp(filled, 0, width);
  const std::string side("│"_852);
  std::string line = std::string(caption) + side + std::string(static_cast<std::size_t>(width), '>') + side +
                     FormatPicture("####", static_cast<long double>(done) / total * 100) + "%";
  if (line.size() > 80) line.resize(80);
  // The head is the caption with its left side bar, so the bar's first cell is column len + 2. The
  // done part is written inverted, the remainder in the plain attribute.
  const std::size_t head = std::min<std::size_t>(line.size(), static_cast<std::size_t>(len + 1));
  WriteAt(1, row, line.substr(0, head), attr);
  if (head < line.size()) {
    WriteAt(len + 2, row, line.substr(head, static_cast<std::size_t>(filled)), InverseAttr(attr));
    if (head + static_cast<std::size_t>(filled) < line.size())
      WriteAt(len + 2 + filled, row, line.substr(head + static_cast<std::size_t>(filled)), attr);
  }
  // At the end the number of items is written over the beginning of the bar.
  if (done >= total) WriteAt(len + 2, row, FormatPicture("######", done) + " db", InverseAttr(attr));
  // Leaves the cursor on the last filled cell, or on the left side bar while nothing is filled.
  MoveCursor(len + filled + 1, row);
}

void DotFill(std::string& result, std::string_view text, int width) {
  result = std::string(text);
  // Blanks at the end of the text become dots too, so with width 8 the text "Nev" plus two blanks
  // gives "Nev.....". Blanks between words stay, and a text longer than width is not cut.
  for (std::size_t i = result.size(); i-- > 0 && result[i] == ' ';) result[i] = '.';
  if (static_cast<int>(result.size()) < width) result.append(static_cast<std::size_t>(width) - result.size(), '.');
}

}  // namespace Year2024
