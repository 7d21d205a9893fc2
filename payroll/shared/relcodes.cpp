/*
 * Answers yes/no questions about relationship and quality codes, without state. Many tests hand a
 * fixed pattern list to MatchCodePattern, and the combined ones call the simpler ones, so a change
 * to a basic test also moves the results of its callers. The headcount tests work differently:
 * DefaultQualCode may first replace the quality code, then a key joined from kind and quality is
 * searched for in a fixed text.
 */
#include "payroll/shared/relcodes.h"

#include "core/numtext.h"
#include "core/strutil.h"

namespace Payroll {
namespace {

bool Kind(std::string_view rel, char k) { return !rel.empty() && rel[0] == k; }

// Three characters: a shorter code padded with blanks.
std::string Qual3(std::string_view qual) { return PadRight(qual.substr(0, 3), 3); }

// "21" with "00" gets the default quality "30 " and so the key "230 ", which kHeadcount holds and
// kBasicHeadcount does not.
bool InHeadcountList(std::string_view rel, std::string_view qual, std::string_view list) {
  std::string key(rel.substr(0, 1));
  key += Qual3(DefaultQualCode(rel, qual));
  return list.find(key) != std::string_view::npos;
}

// Each longer list begins with the whole text of the shorter one, so a key found in the basic list
// is found in the other two as well. The blanks between codes matter, because a two-character
// quality puts a blank at the end of the key.
constexpr std::string_view kBasicHeadcount = "115 120 123 171 172 173 190 720 820 417 217 1171";
constexpr std::string_view kHeadcount =
    "115 120 123 171 172 173 190 720 820 417 217 1171 147 230 253 444 603 605";
constexpr std::string_view kExtendedHeadcount =
    "115 120 123 171 172 173 190 720 820 417 217 1171 147 230 253 444 603 605 234 235 237 239 253 321 322 326 "
    "336 338 340 343 476";

}  // namespace

bool IsMemberRelation(std::string_view rel) { return MatchCodePattern(rel, "2*"); }
bool IsSoleTraderRelation(std::string_view rel) { return MatchCodePattern(rel, "3*"); }
bool IsPensionerRelation(std::string_view rel) { return MatchCodePattern(rel, "*3 *6"); }
bool IsEfoRelation(std::string_view rel) { return MatchCodePattern(rel, "6*"); }
bool IsEkhoRelation(std::string_view rel) { return MatchCodePattern(rel, "8*"); }
bool IsForeignServiceRelation(std::string_view rel) { return MatchCodePattern(rel, "7*"); }
bool IsIndependentWorkRelation(std::string_view rel) { return MatchCodePattern(rel, "5*"); }
bool IsEmploymentRelation(std::string_view rel) { return MatchCodePattern(rel, "1* 7*"); }
bool IsOwnerPensionerRelation(std::string_view rel) { return MatchCodePattern(rel, "23 26 33 36"); }
bool IsEfoEkhoOrForeignRelation(std::string_view rel) { return MatchCodePattern(rel, "6* 8* 7*"); }
bool IsKind12Or29Relation(std::string_view rel) { return MatchCodePattern(rel, "1* 2* 29"); }
bool IsRelGroupG(std::string_view rel) { return MatchCodePattern(rel, RelGroupG); }
bool IsRelGroupH(std::string_view rel) { return MatchCodePattern(rel, RelGroupH); }
bool IsKindOutside4568(std::string_view rel, std::string_view) { return !MatchCodePattern(rel, "5* 6* 4* 8*"); }
// The length is tested first, so an empty or one-character code gives false and is not read past
// its end.
bool IsIncomeReplacementRelation(std::string_view rel) { return rel.size() >= 2 && rel[1] == '7'; }

bool IsEkhoQualityCode(std::string_view qual) {
  return MatchCodePattern(qual, "15 20 23 71 72 73 03 05 06 07 113 120 171");
}

bool IsListedFeorCode(std::string_view code) {
  return std::string_view("1101 1102 1103 1104 1105 1109 1112 1131 1140 1142 1150").find(code) !=
         std::string_view::npos;
}

bool IsEfoWork(std::string_view rel, std::string_view qual) {
  return Kind(rel, '6') && MatchCodePattern(qual, "03 05 06 07");
}
bool IsEfoWorkRelation(std::string_view rel, std::string_view qual) { return IsEfoWork(rel, qual); }
// The seasonal, casual and film extra tests divide the four qualities of IsEfoWork among them: 03
// and 05, 06, and 07. A quality added there belongs to none of the three until its list is
// extended too.
bool IsEfoSeasonalWork(std::string_view rel, std::string_view qual) {
  return IsEfoWork(rel, qual) && MatchCodePattern(qual, "03 05");
}
bool IsEfoCasualWork(std::string_view rel, std::string_view qual) {
  return IsEfoWork(rel, qual) && MatchCodePattern(qual, "06");
}
bool IsEfoFilmExtraWork(std::string_view rel, std::string_view qual) {
  return IsEfoWork(rel, qual) && MatchCodePattern(qual, "07");
}
bool IsEkhoEmployment(std::string_view rel, std::string_view qual) {
  return IsEkhoRelation(rel) && IsEkhoQualityCode(qual);
}
// Kind 7 passes through IsEmploymentRelation whatever its quality, as kind 1 does, while kinds 8
// and 6 also need a quality from their lists.
bool IsLeaveEligibleRelation(std::string_view rel, std::string_view qual) {
  return IsEmploymentRelation(rel) || IsEkhoEmployment(rel, qual) || IsEfoWorkRelation(rel, qual);
}
bool IsEmploymentContract11Or12(std::string_view rel, std::string_view qual) {
  return MatchCodePattern(rel, "11 12") && MatchCodePattern(qual, "20 15");
}

std::string DefaultQualCode(std::string_view rel, std::string_view qual) {
  const std::string q = Qual3(qual);
  switch (TextToInt16(rel)) {
    case 21:
      if (q == "00 ") return "30 ";
      break;
    case 23:
    case 26:
      if (q == "30 " || q == "00 ") return "53 ";
      break;
    case 31:
      if (q == "00 ") return "21 ";
      break;
    case 32:
      if (q == "00 ") return "26 ";
      break;
    case 33:
    case 36:
    case 93:
    case 96:
      return "43 ";
    default:
      break;
  }
  // Handed back as passed, without padding: "23" with "20" gives "20", whereas a replaced code has
  // three characters. InHeadcountList therefore pads the result again before it builds its key.
  return std::string(qual);
}

bool IsHeadcountRelation(std::string_view rel, std::string_view qual) {
  return InHeadcountList(rel, qual, kHeadcount);
}
bool IsBasicHeadcountRelation(std::string_view rel, std::string_view qual) {
  return InHeadcountList(rel, qual, kBasicHeadcount);
}
bool IsExtendedHeadcountRelation(std::string_view rel, std::string_view qual) {
  return InHeadcountList(rel, qual, kExtendedHeadcount);
}

bool IsCardContributionWaived(std::string_view, std::string_view, unsigned) { return false; }
bool IsSpecialPeriod(std::string_view) { return false; }
bool IsPeriodFrom2206To2312(std::string_view period) { return period >= "2206" && period <= "2312"; }

}  // namespace Payroll
