/*
 * Answers questions about relationship codes that also depend on the firm's tax regime, and builds
 * two code lists for display. Most tests hand E.FirmData to the Payroll function of the same name;
 * the others combine those answers with the code tests that need no firm data. Nothing here
 * changes the edition.
 */
#include "payroll/year2025/firmcodes.h"

#include <initializer_list>

#include "core/strutil.h"
#include "platform/cp852.h"

namespace Year2025 {
namespace {

// Count serves as the write position and ends as the number of entries. Texts are padded to the
// list's width, so "EFO" is stored with seven blanks after it.
TCodeList MakeCodeList(std::initializer_list<TCodeListEntry> entries) {
  TCodeList list;
  list.Width = 10;
  for (const TCodeListEntry& e : entries) list.Entries[list.Count++] = {e.Code, PadRight(e.Text, 10)};
  return list;
}

}  // namespace

// MakeCodeList is not constexpr, so both lists are filled during static initialization; a static
// initializer in another source file must not rely on them.
const TCodeList RelKindList = MakeCodeList({{"1", "M.viszony "},
                                            {"2", "Tagi jogv."},
                                            {"3", std::string("Egyéniváll"_852)},
                                            {"4", std::string("Egy.nemön."_852)},
                                            {"5", std::string("Önálló tev"_852)},
                                            {"6", "EFO"},
                                            {"7", std::string("Külszolgmv"_852)},
                                            {"8", "EKHO"}});

const TCodeList InsuranceStatusList = MakeCodeList({{"1", std::string("Főjogvisz."_852)},
                                                    {"2", std::string("Másh.36ómv"_852)},
                                                    {"3", std::string("Nyugdíjas"_852)},
                                                    {"4", "Nem biz-tt"},
                                                    {"5", std::string("Másod bizt"_852)},
                                                    {"6", std::string("Nyug-másod"_852)},
                                                    {"7", std::string("Ker.pótl.j"_852)},
                                                    {"8", std::string("Külfnembiz"_852)},
                                                    {"9", std::string("Szoc.szövt"_852)}});

// Not a recursion: the header's using declarations bring the Payroll overloads into this
// namespace, and an argument of FirmData's type selects those.
bool IsKataPeriod(const TEdition& E, std::string_view period) { return IsKataPeriod(E.FirmData, period); }

bool IsKataOwner(const TEdition& E, std::string_view rel) { return IsKataOwner(E.FirmData, rel); }

bool IsKataOwnerOrRelGroupC(const TEdition& E, std::string_view rel) { return IsKataOwnerOrRelGroupC(E.FirmData, rel); }

bool IsKataOwnerOrRelGroupCOrPensioner(const TEdition& E, std::string_view rel, std::string_view) {
  return IsKataOwnerOrRelGroupC(E, rel) || IsPensionerRelation(rel);
}

bool IsNonKataOwnerMainRelation(const TEdition& E, std::string_view rel) {
  return IsNonKataOwnerMainRelation(E.FirmData, rel);
}

bool IsNonKataCoopMemberRelation(const TEdition& E, std::string_view rel, std::string_view) {
  // A pensioner code is not refused as such; it must also be a member's or a sole trader's code to
  // fail here.
  return !IsKataOwner(E, rel) && MatchCodePattern(rel, "23 33 29") &&
         !(IsPensionerRelation(rel) && (IsMemberRelation(rel) || IsSoleTraderRelation(rel)));
}

bool IsSzochoLiableRelation(const TEdition& E, std::string_view rel, std::string_view qual, std::string_view period) {
  // The owner test takes no period, so its answer is the same for every month, while the KIVA test
  // below asks for the regime of the given month.
  if (IsKataOwner(E, rel)) return false;
  if (TaxRegimeOfMonth(E.FirmData, period) == "KIVA") return false;
  // One hit is enough for false, whether it comes from the relationship code or from the quality
  // code.
  return !MatchCodePattern(rel, RelGroupD) && !MatchCodePattern(qual, "120 113") && !IsPensionerRelation(rel);
}

bool IsNonPensionerNonGroupCRelation(const TEdition& E, std::string_view rel) {
  return IsNonPensionerNonGroupCRelation(E.FirmData, rel);
}

}  // namespace Year2025
