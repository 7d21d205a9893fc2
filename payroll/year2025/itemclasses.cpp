/*
 * Classifies pay-item codes and adds up days, hours and amounts over the item slots of a payroll
 * card, with a few conversions between tax and tax base. The card sums take each slot's code,
 * fetch the matching earnings item from the edition's tables and decide by its type whether the
 * slot counts. Nothing here changes the card or the edition; rates come from the wage parameters
 * and are turned from percentages into fractions.
 */
#include "payroll/year2025/itemclasses.h"

#include <cmath>
#include <cstdio>

#include "core/numtext.h"
#include "core/recfield.h"
#include "payroll/year2025/paycard.h"
#include "payroll/year2025/wagerules.h"
#include "platform/cp852.h"

namespace Year2025 {
namespace {

constexpr std::int32_t kParSocialSecurityRate = 63;  // par_tbjsza
// Ties the index to the parameter's name, so a reordered name table stops the build instead of
// silently yielding another rate.
static_assert(WageParamNames[kParSocialSecurityRate] == "par_tbjsza");

std::int16_t ItemType(const TPayItemRec& item) { return GetInt16(item.data(), Payroll::kPayType.Ofs); }
std::int16_t ItemUnit(const TPayItemRec& item) { return GetInt16(item.data(), Payroll::kPayUnit.Ofs); }

// A slot begins with its 3-byte code, followed by doubles at offsets 3 (days), 11 (hours) and 19
// (amount). The view points into the card's own bytes and must not outlive it.
std::string_view SlotCode(const TPayCardRec& card, int n) {
  return {reinterpret_cast<const char*>(card.data() + CardItemOfs(n)), 3};
}

double HighestTaxRate(const TEdition& E) { return GetWageParamOfMonth(E, kParMaxTaxRate, 1) / 100; }

}  // namespace

bool IsPlainEarningsCode(const TEdition& E, std::string_view code) {
  if (!(code > "000") || code.empty()) return false;
  const char c = code[0];
  // The range is compared as text and excludes both ends: "650" fails, while "700" still passes
  // through its first character.
  if (!(c == '0' || c == '1' || c == '7' || c == '8' || (code > "650" && code < "700"))) return false;
  return TechnicalItemCodes.find(code) == std::string_view::npos &&
         E.MarkedPayItemCodes.find(code) == std::string::npos;
}

bool IsListedEarningsCode(const TEdition& E, std::string_view code) {
  // Marked codes are rejected by IsPlainEarningsCode and let back in here; technical codes stay
  // out unless they are also marked.
  return code > "000" && (IsPlainEarningsCode(E, code) || E.MarkedPayItemCodes.find(code) != std::string::npos);
}

bool FindEarningsItemOfType(const TEdition& E, std::int16_t itemType, TPayItemRec& item) {
  auto walk = [&](int from, int to) {
    for (int code = from; code <= to; ++code) {
      if (!E.PayItemTable.Has(code)) continue;
      char text[8];
      // The lookup takes three-character texts, so 7 must become "007".
      std::snprintf(text, sizeof text, "%03d", code);
      if (GetEarningsItem(E, text, item) && ItemType(item) == itemType) return true;
    }
    return false;
  };
  // The second range is walked only when the first finds nothing, so a type present in both is
  // taken from 1..99.
  return walk(1, 99) || walk(700, 799);
}

std::int16_t CardLeaveCompensationDays(const TEdition& E, const TPayCardRec& card) {
  std::int32_t days = 0;
  const int used = CardItemsInUse(card);
  for (int i = 1; i <= used; ++i) {
    TPayItemRec item;
    // Each slot is cut to whole days before it is added: two slots of 1.5 days give 2, not 3.
    if (GetEarningsItem(E, SlotCode(card, i), item) && ItemType(item) == 34 && ItemUnit(item) == 2)
      days += static_cast<std::int32_t>(std::trunc(GetDouble(card.data(), CardItemOfs(i) + 3)));
  }
  return static_cast<std::int16_t>(days);
}

double CardLeaveHours(const TEdition& E, const TPayCardRec& card) {
  double hours = 0;
  const int used = CardItemsInUse(card);
  for (int i = 1; i <= used; ++i) {
    TPayItemRec item;
    if (!GetEarningsItem(E, SlotCode(card, i), item)) continue;
    const std::int16_t type = ItemType(item);
    if (type == 5 || type == 34)
      hours += ApplyReversalSign(IsReversalCard(card), GetDouble(card.data(), CardItemOfs(i) + 11));
  }
  return RoundDecimals(hours, 2);
}

double CardItemAmountSum(std::string_view code, const TPayCardRec& card) {
  double sum = 0;
  for (int i = 1; i <= kCardItemSlots; ++i)
    if (SlotCode(card, i) == code) sum += GetDouble(card.data(), CardItemOfs(i) + 19);
  return sum;
}

bool IsPublicWorksQuality(std::string_view /*relationshipCode*/, std::string_view qualityCode) {
  return qualityCode == "23 ";
}

double TaxBaseFromTax(const TEdition& E, double tax) {
  if (tax == 0) return 0;
  const double r = HighestTaxRate(E);
  // The reciprocal is rounded before it is multiplied. At a rate of 15 percent, 1 / 0.15 becomes
  // 6.67, so a tax of 1500 gives a base of 10005, and TaxFromBase turns that into 1501; the two
  // functions are not exact inverses.
  return r > 0 ? RoundDecimals(tax * RoundDecimals(1 / r, 2), 0) : 0;
}

double TaxFromBase(const TEdition& E, double base) {
  const double r = HighestTaxRate(E);
  return r > 0 ? RoundDecimals(r * base, 0) : 0;
}

double ContributionRateFraction(const TEdition& E, std::string_view period) {
  return GetWageParam(E, kParSocialSecurityRate, period) / 100;
}

std::string KeepLettersAndDigits(std::string_view text) {
  constexpr std::string_view kLetters = "áéíóöőúüűÁÉÍÓÖŐÚÜŰôľĆ"_852;
  std::string out;
  // Testing one char at a time works because code page 852 stores each letter in a single byte.
  for (char c : text) {
    const bool ascii = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (ascii || kLetters.find(c) != std::string_view::npos) out += c;
  }
  return out;
}

}  // namespace Year2025
