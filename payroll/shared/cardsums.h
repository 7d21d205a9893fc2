// Read-only sums over monthly payroll cards (karton.dat, 2100 bytes each),
// shared by both editions over the edition's card layout (TCardTraits).
//
// A card holds one employee's pay of one month and one relationship: a block
// of amounts and bases, and 40 pay-item slots of 27 bytes (TCardItemRec: code
// text 3, then doubles at +3 first value, +11 second value, +19 amount).
// Fields at the same offset in both editions are named here; the others come
// from the traits. Unless a routine says otherwise, the items of a card are
// slots 1..40; routines over the used slots run 1..ItemCount, and ItemCount
// as read from the file is capped at 40.
//
// "Signed" means: negated by ApplyReversalSign when the card's reversal flag
// is 'I' (a reversal card cancels an earlier one). Nothing here writes a card
// or a file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/recfield.h"
#include "payroll/shared/payitems.h"
#include "recfile/datafile.h"
#include "recfile/engine_faults.h"
#include "recfile/indexfile.h"

namespace Payroll {

inline constexpr std::size_t kCardLen = 2100;
inline constexpr int kCardSlots = 40;
inline constexpr std::size_t kCardItemLen = 27;

// Card fields at the same offset in both editions.
inline constexpr TField kCardEmployeeId{0, 11};
inline constexpr TField kCardRelNo{41, 4};
inline constexpr TField kCardQuality{45, 3};
inline constexpr TField kCardPeriodA{50, 4};  // kind 2
inline constexpr TField kCardPeriodB{54, 4};  // kind 1, the rule period
inline constexpr TField kCardPeriodC{58, 4};  // kind 0
inline constexpr TField kCardRelCode{62, 2};
inline constexpr std::size_t kCardPensionContribution = 240;
inline constexpr std::size_t kCardSocialSecurityContribution = 272;
inline constexpr std::size_t kCardPeriodValues = 360;  // element i at 360 + 8 i, i >= 1
inline constexpr std::size_t kCardPeriodTotal = 448;
inline constexpr std::size_t kCardPensionBaseFirst = 497;
inline constexpr std::size_t kCardPensionBaseSecond = 505;

// The offsets that differ between the editions. An extra base at offset 0 is
// one the edition does not have.
struct TCardTraits {
  std::size_t ItemCountAt;            // 16-bit used-slot count
  std::size_t ItemsAt;                // slot 1
  std::size_t PaymentDateAt;          // "YYYYMMDD"
  std::size_t ReversalAt;             // 'I' = reversal card
  std::size_t ExtraAllowanceBaseAt;   // the last allowance-category base
  std::size_t ExtraBaseFirstAt;
  std::size_t ExtraBaseSecondAt;
  std::size_t ExtraBaseThirdAt;
  std::size_t ExtraBaseFourthAt;
  std::size_t RecordRelNoAt;          // relationship number of an employee / period record
};

// -amount when reversal is set and the amount is not 0; else the amount.
double ApplyReversalSign(bool reversal, double amount);
// The date's YYMM (characters 3..6) when the date is above "00000000" and
// that YYMM is before the card period; else the card period.
std::string SelectRulePeriodByDate(std::string_view cardPeriod, std::string_view date);

// A card's fields read through the edition's traits.
class TCardView {
 public:
  TCardView(const TCardTraits& t, const unsigned char* card) : t_(t), c_(card) {}
  const TCardTraits& Traits() const { return t_; }
  const unsigned char* Bytes() const { return c_; }
  bool Reversal() const { return c_[t_.ReversalAt] == 'I'; }
  double Signed(double x) const { return ApplyReversalSign(Reversal(), x); }
  double DoubleAt(std::size_t ofs) const { return ofs == 0 ? 0.0 : GetDouble(c_, ofs); }
  std::string_view Text(TField f) const { return RawText(c_, f); }
  // ItemCount from the card, within 0..40.
  int UsedSlots() const;
  // Slot i (1..40).
  std::string_view ItemCode(int i) const;
  double ItemValue1(int i) const { return GetDouble(Slot(i), 3); }
  double ItemValue2(int i) const { return GetDouble(Slot(i), 11); }
  double ItemAmount(int i) const { return GetDouble(Slot(i), 19); }
  // TextToInt16 of the slot's code (0 for no number).
  std::int16_t ItemNumber(int i) const;
  std::string PaymentDate() const;
  // SelectRulePeriodByDate of PeriodB and the payment date.
  std::string DateRulePeriod() const;

 private:
  const unsigned char* Slot(int i) const { return c_ + t_.ItemsAt + static_cast<std::size_t>(i - 1) * kCardItemLen; }
  const TCardTraits& t_;
  const unsigned char* c_;
};

// --- Simple sums (one card) --------------------------------------------------

// The amounts of the slots whose code is `code` (three characters), rounded
// to whole units; not signed.
double SumCardItemsByCode(const TCardView& card, std::string_view code);
// Signed sum of the amounts of the slots whose code reads as the number.
double SumCardItemsByNumber(const TCardView& card, std::int16_t number);
double CardExtraAllowanceBase(const TCardView& card);
double CardPensionBases(const TCardView& card);
double CardExtraBaseFirst(const TCardView& card);
double CardExtraBaseSecond(const TCardView& card);
double CardExtraBaseThird(const TCardView& card);
double CardExtraBaseFourth(const TCardView& card);
// Signed sum of every extra base the edition has.
double CardExtraBaseTotal(const TCardView& card);
// Signed amounts of the used slots whose code is an earnings item of type 53.
double SumLifeInsuranceItems(const TPayItemTable& items, const TCardView& card);
// Items 827 and 860, not signed.
double SumRoundingItems(const TCardView& card);

// --- Card walks over karton.dat / karton.idx -----------------------------------
//
// A walk stops at the first fault the record engine reports on the way (a
// damaged index, an index another workstation holds in an exclusive session,
// an I/O error: the engine has shown it) and then gives no sum: nullopt, or
// false from ForEachCardOfRelationship. A sum is only ever that of every card.

// The files of a walk and the employee or relationship record it is for.
struct TCardWalk {
  const TCardTraits& Traits;
  TDataFile& File;
  TIndexFile& Index;
  const unsigned char* Record;  // TEmployeeRec / TPeriodRec
};

// Walk 1: the cards of key id + yy + the month ("@@"), of the record's
// relationship number (+RecordRelNoAt) and relationship code (+49): signed
// amounts of their used slots with the code. A month outside 1..12 gives 0.
std::optional<double> SumMonthItemsOfCode(const TCardWalk& w, std::string_view yy, int month, std::string_view code);
// Walk 2: the cards of the id with the record's relationship number whose
// period of the kind (1 PeriodB, 0 PeriodC, 2 PeriodA) is `period`; other
// kinds count no card. Signed sum of PeriodTotal, or of PeriodValues[index]
// (index 1..216, the elements that lie within the card; others give 0).
std::optional<double> SumCardTotalsOfPeriod(const TCardWalk& w, std::string_view period, int kind);
std::optional<double> SumCardValuesOfPeriod(const TCardWalk& w, std::string_view period, int index, int kind);

// Calls f(card) for every live card of the 11-character id with the record's
// relationship number. False when the walk stopped on an engine fault (the
// engine has reported it): the cards seen so far are not all of them.
template <class F>
bool ForEachCardOfRelationship(const TCardWalk& w, F&& f);

}  // namespace Payroll

// --- template definitions ------------------------------------------------------
namespace Payroll {
template <class F>
bool ForEachCardOfRelationship(const TCardWalk& w, F&& f) {
  const std::string id(RawText(w.Record, kCardEmployeeId));
  const std::string_view relNo = RawText(w.Record, TField{w.Traits.RecordRelNoAt, 4});
  std::string key = id;
  std::int32_t recNo = 0;
  std::array<unsigned char, kCardLen> buf{};
  const TEngineFaultWatch faults;
  FindKeyOrNext(w.Index, recNo, key);
  while (OpOk && !faults.Moved() && key.compare(0, id.size(), id) == 0) {
    ReadRecord(w.File, recNo, buf.data());
    if (faults.Moved()) break;
    if (RecordLive && RawText(buf.data(), kCardRelNo) == relNo) f(TCardView(w.Traits, buf.data()));
    MoveToNextKey(w.Index, recNo, key);
  }
  return !faults.Moved();
}
}  // namespace Payroll
