/*
 * Takes a person's names from the employee record and delivers them whole or in parts.
 * BuildNameRecord copies the full names, decodes the title and has TakePair fill each family and
 * given name, from the stored fields or by splitting the full name. NameBySelector builds such a
 * record afresh on each call and joins the parts it is asked for. FamilyNameOf and GivenNamesOf
 * work on a bare name text and do not use the record.
 */
#include "payroll/year2024/person_texts.h"

#include "core/strutil.h"
#include "platform/cp852.h"

namespace Year2024 {
namespace {

// The position is the code: entry i - 1 belongs to title code i, so "06" gives "Ifj.". A new title
// must go at the end, and the upper limit 11 in BuildNameRecord must grow with it.
constexpr std::string_view kTitles[] = {
    "Dr.", "Dr. Dr.", "Dr. Pr.", "Id.", "Id. Dr.", "Ifj.", "Ifj. Dr.", "Özv."_852, "Özv. Dr."_852, "Pr. Dr.",
    "Prof.",
};

// The stored pair when it is usable, else the pair split from the name.
void TakePair(const TEmployeeRec& rec, TField familyField, TField givenField, const std::string& name,
              std::string& family, std::string& given) {
  const std::string f = GetText(rec.data(), familyField), g = GetText(rec.data(), givenField);
  // A family name of proper letters is enough by itself, even with an empty given name. One with
  // other characters is still taken if both parts are filled.
  if (IsNameText(f) || (!TrimBoth(f).empty() && !TrimBoth(g).empty())) {
    family = f;
    given = g;
    return;
  }
  // Both parts then stay empty, as BuildNameRecord has cleared them beforehand.
  if (name.empty()) return;
  family = NthWord(name, 1);
  // Just the first 25 characters are split. "Kovacs Anna Maria" gives the family name "Kovacs"
  // and, once the blank is skipped, the given names "Anna Maria".
  std::string rest = name.substr(0, 25);
  rest = rest.size() > family.size() ? rest.substr(family.size()) : std::string();
  std::size_t lead = rest.find_first_not_of(' ');
  given = lead == std::string::npos ? std::string() : rest.substr(lead);
}

}  // namespace

bool IsNameText(std::string_view text) {
  const std::string t = TrimRight(text);
  if (t.empty()) return false;
  // Bytes of code page 852, so the text must already be in that encoding; a UTF-8 name with
  // accents would be judged by its separate bytes.
  constexpr std::string_view kLetters852 =
      "\x81\x82\x8A\x8B\x8F\x90\x93\x94\x96\x99\x9A\xA0\xA1\xA2\xA3\xB5\xD6\xE0\xE9\xEB\xFB";
  for (char c : t) {
    const bool ok = c == ' ' || c == '-' || c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    kLetters852.find(c) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

void BuildNameRecord(const TEmployeeRec& rec, TNameRec& n) {
  n = TNameRec{};
  n.FullName = GetText(rec.data(), Emp::Name);
  n.BirthName = GetText(rec.data(), Emp::BirthName);
  n.MotherName = GetText(rec.data(), Emp::MotherName);
  const std::string_view title = RawText(rec.data(), Emp::TitleCode);
  // Compared as text: blanks sort before "0", so a blank code leaves both title fields empty, as
  // "00" does.
  if (title > "00") {
    n.TitleCode = std::string(title);
    const int i = (title[0] - '0') * 10 + (title[1] - '0');
    // A code such as "12" or "A1" keeps its TitleCode but gets no text; the range test is what
    // keeps the index inside kTitles.
    if (title[0] >= '0' && title[0] <= '9' && title[1] >= '0' && title[1] <= '9' && i >= 1 && i <= 11)
      n.TitleText = std::string(kTitles[i - 1]);
  }
  TakePair(rec, Emp::OwnFamily, Emp::OwnGiven, n.FullName, n.OwnFamily, n.OwnGiven);
  TakePair(rec, Emp::BirthFamily, Emp::BirthGiven, n.BirthName, n.BirthFamily, n.BirthGiven);
  TakePair(rec, Emp::MotherFamily, Emp::MotherGiven, n.MotherName, n.MotherFamily, n.MotherGiven);
}

std::string NameBySelector(const TEmployeeRec& rec, std::string_view selector) {
  TNameRec n;
  BuildNameRecord(rec, n);
  auto pair = [](const std::string& family, const std::string& given, const std::string& whole) {
    // A blank family part means the pair is unusable, and the undivided name is returned instead.
    return TrimRight(family).empty() ? whole : TrimRight(family) + " " + TrimRight(given);
  };
  if (selector == "a") return pair(n.MotherFamily, n.MotherGiven, n.MotherName);
  if (selector == "sz") return pair(n.BirthFamily, n.BirthGiven, n.BirthName);
  std::string r = TrimBoth(n.TitleText) + TrimBoth(n.OwnFamily);
  const std::string given = TrimRight(n.OwnGiven);
  // Without a given name the full name is returned as stored, and the title is left out.
  return given.empty() ? n.FullName : r + " " + given;
}

std::string FamilyNameOf(std::string_view name) {
  const std::size_t comma = name.find(',');
  // The comma wins over the blank: "Kis Kovacs, Anna" gives "Kis Kovacs", while without a comma
  // just the first word is taken.
  return comma != std::string_view::npos ? std::string(name.substr(0, comma)) : NthWord(name, 1);
}

std::string GivenNamesOf(std::string_view name) {
  const std::size_t comma = name.find(',');
  if (comma != std::string_view::npos) return TrimBoth(name.substr(comma + 1));
  const std::string first = NthWord(name, 1);
  std::string_view trimmed = name;
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
  // Leading blanks were removed so that the length of the first word is counted from where that
  // word begins; the minimum keeps substr within the text.
  std::string rest = TrimBoth(trimmed.substr(std::min(first.size(), trimmed.size())));
  if (!rest.empty()) return rest;
  // Reached when the name is a single word. It is then returned as the given name too, unless its
  // first six letters are MAGZAT in either case, which gives an empty text.
  std::string head(name.substr(0, 6));
  for (char& c : head)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return head == "MAGZAT" ? std::string() : TrimBoth(name);
}

}  // namespace Year2024
