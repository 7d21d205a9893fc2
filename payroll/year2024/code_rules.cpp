#include "payroll/year2024/code_rules.h"

#include "payroll/year2024/edition.h"
#include "payroll/year2025/firmcodes.h"

namespace Year2024 {
namespace {

constexpr std::string_view kQuality46 = "46 ";
// Periods compare as texts; everything of 2007 and later is at or above it.
bool From2007(std::string_view period) { return period >= "2007"; }

}  // namespace

bool IsLeaveEligibleRelation(std::string_view rel, std::string_view qual) {
  return Year2025::IsLeaveEligibleRelation(rel, qual) || qual == kQuality46;
}

bool IsTbjLiableRelation(std::string_view rel, std::string_view qual, std::string_view period) {
  if (qual == kQuality46 || !From2007(period)) return false;
  return !MatchCodePattern(rel, RelGroupB) && !MatchCodePattern(qual, "17 91");
}

bool IsQual17Or91NonPensioner(std::string_view rel, std::string_view qual, std::string_view period) {
  if (qual == kQuality46 || !From2007(period)) return false;
  return !IsPensionerRelation(rel) && MatchCodePattern(qual, "17 91");
}

bool IsPre2007RelOutsideGroupB(std::string_view rel, std::string_view qual, std::string_view period) {
  if (qual == kQuality46) return true;
  if (From2007(period) || IsPensionerRelation(rel)) return false;
  return !MatchCodePattern(rel, RelGroupB);
}

bool IsPre2007RelOutsideGroupE(std::string_view rel, std::string_view qual, std::string_view period) {
  if (qual == kQuality46) return true;
  return !From2007(period) && !MatchCodePattern(rel, RelGroupE);
}

bool IsPre2007RelOutsideGroupA(std::string_view rel, std::string_view qual, std::string_view period) {
  if (qual == kQuality46) return true;
  return !From2007(period) && !MatchCodePattern(rel, RelGroupA);
}

bool IsPre2007RelOutsideGroupF(std::string_view rel, std::string_view qual, std::string_view period) {
  if (From2007(period) || MatchCodePattern(rel, RelGroupF)) return false;
  if (MatchCodePattern(qual, "15 35 36 37 17 03 05 06 07")) return false;
  if ((IsMemberRelation(rel) || IsSoleTraderRelation(rel)) && rel.size() >= 2 && rel[1] == '2') return false;
  return true;
}

bool IsKataPeriod(const TEdition& ed, std::string_view period) { return Year2025::IsKataPeriod(ed.FirmData, period); }
bool IsKataOwner(const TEdition& ed, std::string_view rel) { return Year2025::IsKataOwner(ed.FirmData, rel); }
bool IsNonKataOwnerMainRelation(const TEdition& ed, std::string_view rel) {
  return Year2025::IsNonKataOwnerMainRelation(ed.FirmData, rel);
}
bool IsKataOwnerOrRelGroupC(const TEdition& ed, std::string_view rel) {
  return Year2025::IsKataOwnerOrRelGroupC(ed.FirmData, rel);
}

bool IsKataOwnerOrRelGroupCOrPensioner(const TEdition& ed, std::string_view rel, std::string_view period) {
  return IsKataOwnerOrRelGroupC(ed, rel) || (From2007(period) && IsPensionerRelation(rel));
}

bool IsNonKataCoopMemberRelation(const TEdition& ed, std::string_view rel, std::string_view period) {
  if (IsKataOwner(ed, rel) || !MatchCodePattern(rel, "23 33 29")) return false;
  return !(From2007(period) && IsPensionerRelation(rel) && (IsMemberRelation(rel) || IsSoleTraderRelation(rel)));
}

bool IsInsuredNonPensionerRelation(const TEdition& ed, std::string_view rel) {
  return Year2025::IsNonPensionerNonGroupCRelation(ed.FirmData, rel);
}

}  // namespace Year2024
