/*
 * Splits, joins and recapitalises person names held in code page 852. Names come either from an
 * employee record, where the whole text and its family and given parts stand side by side, or as
 * plain text. The table kParts ties the three names of a record to the fields of the name record,
 * and both BuildNameRecord and PersonNameText work through it. Titles are turned from code to text
 * by NameTitleList. Stored parts are preferred, and the whole name is the fallback.
 */
#include "payroll/year2025/personnames.h"

#include "core/codepage.h"
#include "core/strutil.h"
#include "payroll/year2025/codetables.h"
#include "platform/cp852.h"

namespace Year2025 {

namespace {

// The letters of code page 852 by case (a..z / A..Z and the accented ones).
constexpr std::string_view kLowerExtra = "\x81\x82\x8B\x93\x94\x96\xA0\xA1\xA2\xA3\xFB";
constexpr std::string_view kUpperExtra = "\x8A\x8F\x90\x99\x9A\xB5\xD6\xE0\xE9\xEB";

// Works on single bytes: the plain letters by range, the accented ones by a search in the list.
// The result does not depend on the locale.
bool IsLower852(char c) { return (c >= 'a' && c <= 'z') || kLowerExtra.find(c) != std::string_view::npos; }
bool IsUpper852(char c) { return (c >= 'A' && c <= 'Z') || kUpperExtra.find(c) != std::string_view::npos; }
bool IsLetter852(char c) { return IsLower852(c) || IsUpper852(c); }

TCodeList MakeTitleList() {
  const std::string_view titles[][2] = {{"01", "Dr."},      {"02", "Dr. Dr."}, {"03", "Dr. Pr."},  {"04", "Id."},
                                        {"05", "Id. Dr."},  {"06", "Ifj."},    {"07", "Ifj. Dr."}, {"08", "Özv."_852},
                                        {"09", "Özv. Dr."_852}, {"10", "Pr. Dr."}, {"11", "Prof."}};
  TCodeList list;
  // The texts are padded to this same width, so code that shows them must trim them before joining
  // them to a name.
  list.Width = 11;
  for (const auto& t : titles) {
    list.Entries[list.Count].Code = std::string(t[0]);
    list.Entries[list.Count].Text = PadRight(t[1], 11);
    ++list.Count;
  }
  return list;
}

// One name of a person: where its whole text and parts lie in the employee record, and the names
// of the matching fields in the name record.
struct TNameParts {
  TField whole, family, given;
  std::string_view nameField, familyField, givenField;
};

// PersonNameText picks rows by position, so their order matters: 0 is the person's own name, 1 the
// birth name, 2 the mother's name. The birth name uses the parts numbered 3 and the mother's name
// those numbered 2.
constexpr TNameParts kParts[] = {
    {EmployeeLayout.Field("name"), EmployeeLayout.Field("familyName1"), EmployeeLayout.Field("givenName1"), "name",
     "family", "given"},
    {EmployeeLayout.Field("birthName"), EmployeeLayout.Field("familyName3"), EmployeeLayout.Field("givenName3"),
     "secondName", "secondFamily", "secondGiven"},
    {EmployeeLayout.Field("motherName"), EmployeeLayout.Field("familyName2"), EmployeeLayout.Field("givenName2"),
     "thirdName", "thirdFamily", "thirdGiven"},
};

// Family part (trailing blanks removed), a blank and the given part; the
// whole name when the family part is empty.
std::string PartsOrWhole(const TEmployeeRec& Emp, const TNameParts& p) {
  const std::string family = Emp.Text(p.family);
  if (family.empty()) return Emp.Text(p.whole);
  return family + " " + Emp.Text(p.given);
}

}  // namespace

// Filled while the program starts, so initialisers of globals in other source files cannot count
// on its contents.
const TCodeList NameTitleList = MakeTitleList();

// A field is a length byte followed by the text. The length is capped at the field size less one,
// so the read stays inside the field.
std::string TNameRec::Get(std::string_view field) const {
  const TField f = NameRecLayout.Field(field);
  const std::size_t len = std::min<std::size_t>(data()[f.Ofs], f.Len - 1);
  return std::string(reinterpret_cast<const char*>(data()) + f.Ofs + 1, len);
}

// Counterpart of Get: a value longer than the field less its length byte is cut, and the old
// contents are cleared first so that no tail of a longer value remains.
void TNameRec::Put(std::string_view field, std::string_view value) {
  const TField f = NameRecLayout.Field(field);
  const std::size_t len = std::min(value.size(), f.Len - 1);
  std::memset(data() + f.Ofs, 0, f.Len);
  data()[f.Ofs] = static_cast<unsigned char>(len);
  std::memcpy(data() + f.Ofs + 1, value.data(), len);
}

bool IsWellFormedName(std::string_view Name) {
  const std::string t = TrimRight(Name);
  if (t.empty()) return false;
  for (char c : t)
    if (!IsLetter852(c) && c != ' ' && c != '-' && c != '.') return false;
  return true;
}

void BuildNameRecord(TNameRec& Names, const TEmployeeRec& Emp) {
  Names.Fill(0);
  for (const TNameParts& p : kParts) Names.Put(p.nameField, Emp.Raw(p.whole));
  const std::string_view title = Emp.Raw(EmployeeLayout.Field("titleCode"));
  // A text comparison: blanks sort below "00", so blank and "00" codes both leave the title fields
  // at the zeros set above.
  if (title > "00") {
    Names.Put("titleCode", title);
    std::string text;
    CodeListText(text, title, NameTitleList);
    Names.Put("titleText", text);
  }
  for (const TNameParts& p : kParts) {
    const std::string_view family = Emp.Raw(p.family), given = Emp.Raw(p.given);
    // A family part with, say, a digit in it is not well-formed but is still used when a given
    // part stands beside it. Otherwise the split below takes over.
    if (IsWellFormedName(family) || (!TrimRight(family).empty() && !TrimRight(given).empty())) {
      Names.Put(p.familyField, family);
      Names.Put(p.givenField, given);
      continue;
    }
    const std::string whole(Emp.Raw(p.whole));
    if (WordCount(whole) < 1) continue;
    const std::string first = NthWord(whole, 1);
    // The first word is cut off by its length, which relies on the whole name starting in its
    // first column. "Aaa  Bbb Ccc" gives the family part "Aaa" and the given part "Bbb Ccc".
    std::string rest = first.size() < whole.size() ? whole.substr(first.size()) : std::string();
    // When only blanks are left, find gives npos and the minimum erases them all, so a one-word
    // name has an empty given part.
    rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size()));
    Names.Put(p.familyField, first);
    Names.Put(p.givenField, rest);
  }
}

void PersonNameText(std::string& Result, const TEmployeeRec& Emp, std::string_view Which) {
  if (Which == "a") {
    Result = PartsOrWhole(Emp, kParts[2]);
    return;
  }
  if (Which == "sz") {
    Result = PartsOrWhole(Emp, kParts[1]);
    return;
  }
  std::string title;
  const std::string_view code = Emp.Raw(EmployeeLayout.Field("titleCode"));
  if (code > "00") CodeListText(title, code, NameTitleList);
  // The list text is padded to 11, so it is trimmed first: code "01" gives "Dr." and the family
  // part follows at once.
  const std::string head = TrimRight(title) + Emp.Text(kParts[0].family);
  Result = head.empty() ? Emp.Text(kParts[0].whole) : head + " " + Emp.Text(kParts[0].given);
}

void JoinTitledName(std::string& Result, std::string_view Fallback, std::string_view TitleCode,
                    std::string_view Family, std::string_view Given) {
  std::string title;
  if (!TitleCode.empty()) CodeListText(title, TitleCode, NameTitleList);
  const std::string s = TrimRight(title) + TrimRight(Family) + " " + TrimRight(Given);
  // The text holds at least the blank between the two parts, so it is tested for emptiness only
  // after trimming.
  Result = TrimRight(s).empty() ? std::string(Fallback) : s;
}

std::string FamilyNameOf(std::string_view Name) {
  const std::size_t comma = Name.find(',');
  if (comma != std::string_view::npos) return std::string(Name.substr(0, comma));
  return NthWord(Name, 1);
}

std::string GivenNameOf(std::string_view Name) {
  const std::size_t comma = Name.find(',');
  if (comma != std::string_view::npos) return TrimBoth(Name.substr(comma + 1));
  // The rest after the first word: skip leading blanks, then the word.
  std::size_t at = Name.find_first_not_of(' ');
  if (at == std::string_view::npos) return {};
  // A first word in double quotes may contain blanks: in "A B" C, with the quotes around A B, the
  // rest is C. Without a closing quote the word ends at the next blank.
  if (Name[at] == '"') {
    const std::size_t close = Name.find('"', at + 1);
    at = close == std::string_view::npos ? Name.find(' ', at) : close + 1;
  } else {
    at = Name.find(' ', at);
  }
  const std::string rest = at == std::string_view::npos ? std::string() : TrimBoth(Name.substr(at));
  if (!rest.empty()) return rest;
  // Reached only when nothing follows the first word.
  if (UpperCase852(Name.substr(0, 6)) == "MAGZAT") return {};
  return TrimBoth(Name);
}

std::string NameCase(std::string_view Name) {
  std::string t = TrimRight(Name);
  // One lower-case letter anywhere is taken as a sign that the name is already capitalised as
  // wanted.
  if (t != UpperCase852(t)) return t;
  // A letter is lowered when a letter stands before it, so blanks, hyphens and points start a new
  // capital. "ABC-DEF ÉS GHI" becomes "Abc-Def És Ghi" here and "Abc-Def és Ghi" below, which is
  // why the replacement must come second.
  for (std::size_t i = 1; i < t.size(); ++i)
    if (IsLetter852(t[i - 1])) t[i] = LowCase852(t[i]);
  const std::string capitalAnd = std::string(" És "_852), smallAnd = std::string(" és "_852);
  for (std::size_t at = t.find(capitalAnd); at != std::string::npos; at = t.find(capitalAnd, at + smallAnd.size()))
    t.replace(at, capitalAnd.size(), smallAnd);
  return t;
}

}  // namespace Year2025
