/*
 * Reads amounts out of raw pay-card bytes and adds them up. TCardView turns slot numbers and the
 * edition's offsets into fields, and the one-card sums are built on it alone. The period sums and
 * the month sum walk the index from the first key of an employee, read each card into a local
 * buffer and wrap it in a TCardView. They depend on OpOk and RecordLive, the engine's shared
 * state, so these are tested right after the call that sets them. A walk that meets a fault drops
 * its partial sum and gives nullopt.
 */
#include "payroll/shared/cardsums.h"

#include <array>

#include "core/numtext.h"

namespace Payroll {

// The test for 0 keeps a reversal card from turning an empty amount into negative zero.
double ApplyReversalSign(bool reversal, double amount) { return (reversal && amount != 0) ? -amount : amount; }

// Works on YYMM text: card period "2503" with date "20250210" gives "2502", while "20250410"
// leaves "2503". The length test must come before substr, which would throw on a date shorter than
// two characters.
std::string SelectRulePeriodByDate(std::string_view cardPeriod, std::string_view date) {
  if (date > "00000000" && date.size() >= 6) {
    const std::string_view yymm = date.substr(2, 4);
    if (yymm < cardPeriod) return std::string(yymm);
  }
  return std::string(cardPeriod);
}

// The cap keeps loops over the used slots inside the card's 40 slots, whatever count the file
// holds.
int TCardView::UsedSlots() const {
  const std::int16_t n = GetInt16(c_, t_.ItemCountAt);
  return n < 0 ? 0 : (n > kCardSlots ? kCardSlots : n);
}

// The view points into the card's bytes, so it changes when the buffer is read over. Slot numbers
// are not checked here.
std::string_view TCardView::ItemCode(int i) const {
  return {reinterpret_cast<const char*>(Slot(i)), 3};
}

std::int16_t TCardView::ItemNumber(int i) const { return TextToInt16(ItemCode(i)); }

std::string TCardView::PaymentDate() const { return GetText(c_, TField{t_.PaymentDateAt, 8}); }

std::string TCardView::DateRulePeriod() const {
  return SelectRulePeriodByDate(Text(kCardPeriodB), PaymentDate());
}

double SumCardItemsByCode(const TCardView& card, std::string_view code) {
  double sum = 0;
  for (int i = 1; i <= kCardSlots; ++i)
    if (card.ItemCode(i) == code) sum += card.ItemAmount(i);
  return RoundDecimals(sum, 0);
}

// Codes that hold no number read as 0, so a call with number 0 adds up those slots.
double SumCardItemsByNumber(const TCardView& card, std::int16_t number) {
  double sum = 0;
  for (int i = 1; i <= kCardSlots; ++i)
    if (card.ItemNumber(i) == number) sum += card.ItemAmount(i);
  return card.Signed(sum);
}

double CardExtraAllowanceBase(const TCardView& card) {
  return card.Signed(card.DoubleAt(card.Traits().ExtraAllowanceBaseAt));
}
double CardPensionBases(const TCardView& card) {
  return card.Signed(card.DoubleAt(kCardPensionBaseFirst) + card.DoubleAt(kCardPensionBaseSecond));
}
double CardExtraBaseFirst(const TCardView& card) { return card.Signed(card.DoubleAt(card.Traits().ExtraBaseFirstAt)); }
double CardExtraBaseSecond(const TCardView& card) {
  return card.Signed(card.DoubleAt(card.Traits().ExtraBaseSecondAt));
}
double CardExtraBaseThird(const TCardView& card) { return card.Signed(card.DoubleAt(card.Traits().ExtraBaseThirdAt)); }
double CardExtraBaseFourth(const TCardView& card) {
  return card.Signed(card.DoubleAt(card.Traits().ExtraBaseFourthAt));
}
// DoubleAt gives 0 for offset 0, so a base the edition lacks adds nothing.
double CardExtraBaseTotal(const TCardView& card) {
  const TCardTraits& t = card.Traits();
  return card.Signed(card.DoubleAt(t.ExtraBaseSecondAt) + card.DoubleAt(t.ExtraBaseFirstAt) +
                     card.DoubleAt(t.ExtraBaseFourthAt) + card.DoubleAt(t.ExtraBaseThirdAt));
}

double SumLifeInsuranceItems(const TPayItemTable& items, const TCardView& card) {
  double sum = 0;
  TPayItemRec item;
  for (int i = 1; i <= card.UsedSlots(); ++i)
    if (GetEarningsItem(items, card.ItemCode(i), item) && GetField<std::int16_t>(item.data(), kPayType) == 53)
      sum += card.Signed(card.ItemAmount(i));
  return sum;
}

double SumRoundingItems(const TCardView& card) {
  double sum = 0;
  for (int i = 1; i <= kCardSlots; ++i) {
    const std::int16_t n = card.ItemNumber(i);
    if (n == 827 || n == 860) sum += card.ItemAmount(i);
  }
  return sum;
}

std::optional<double> SumMonthItemsOfCode(const TCardWalk& w, std::string_view yy, int month, std::string_view code) {
  if (month < 1 || month > 12) return 0;
  const std::string_view relNo = RawText(w.Record, TField{w.Traits.RecordRelNoAt, 4});
  const std::string_view relCode = RawText(w.Record, TField{49, 2});
  const std::string search = std::string(RawText(w.Record, kCardEmployeeId)) + std::string(yy.substr(0, 2)) +
                             FormatPicture("@@", month);
  std::string key = search;
  std::int32_t recNo = 0;
  std::array<unsigned char, kCardLen> buf{};
  double sum = 0;
  // The watch starts before the first index call so that a fault in the search itself is also
  // noticed.
  const TEngineFaultWatch faults;
  FindKeyOrNext(w.Index, recNo, key);
  // The index calls move key on, while search stays fixed; the first key without that prefix ends
  // the month's cards.
  while (OpOk && !faults.Moved() && key.compare(0, search.size(), search) == 0) {
    ReadRecord(w.File, recNo, buf.data());
    // Without this test a failed read could add the previous card's bytes again.
    if (faults.Moved()) break;
    const TCardView card(w.Traits, buf.data());
    if (RecordLive && card.Text(kCardRelNo) == relNo && card.Text(kCardRelCode) == relCode)
      for (int i = 1; i <= card.UsedSlots(); ++i)
        if (card.ItemCode(i) == code) sum += card.Signed(card.ItemAmount(i));
    MoveToNextKey(w.Index, recNo, key);
  }
  if (faults.Moved()) return std::nullopt;
  return sum;
}

namespace {

bool PeriodMatches(const TCardView& card, std::string_view period, int kind) {
  switch (kind) {
    case 0: return card.Text(kCardPeriodC) == period;
    case 1: return card.Text(kCardPeriodB) == period;
    case 2: return card.Text(kCardPeriodA) == period;
    default: return false;
  }
}

std::optional<double> SumDoubleOfPeriod(const TCardWalk& w, std::string_view period, int kind, std::size_t ofs) {
  if (kind < 0 || kind > 2) return 0;
  double sum = 0;
  const bool whole = ForEachCardOfRelationship(w, [&](const TCardView& card) {
    if (PeriodMatches(card, period, kind)) sum += card.Signed(card.DoubleAt(ofs));
  });
  if (!whole) return std::nullopt;
  return sum;
}

}  // namespace

std::optional<double> SumCardTotalsOfPeriod(const TCardWalk& w, std::string_view period, int kind) {
  return SumDoubleOfPeriod(w, period, kind, kCardPeriodTotal);
}

std::optional<double> SumCardValuesOfPeriod(const TCardWalk& w, std::string_view period, int index, int kind) {
  // Index 216 ends at 360 + 1728 + 8 = 2096 and fits in 2100; 217 would end at 2104. Testing for
  // less than 1 first keeps a negative index out of the unsigned arithmetic.
  if (index < 1 || kCardPeriodValues + 8 * static_cast<std::size_t>(index) + 8 > kCardLen) return 0;
  return SumDoubleOfPeriod(w, period, kind, kCardPeriodValues + 8 * static_cast<std::size_t>(index));
}

}  // namespace Payroll
