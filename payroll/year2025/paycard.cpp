/*
 * Adds payroll cards together directly in their record bytes. SumPayCardsOfMonth scans one
 * employee's index keys and hands each matching card to AccumulatePayCard, the first as a copy and
 * the rest as additions. The accumulator treats the plain doubles, then the 16-bit counts, then
 * the pay items, and stores the new item count last. Reversal cards keep their amounts with their
 * own sign on file, so the sign is decided once per call and applied to each accumulated value.
 */
#include "payroll/year2025/paycard.h"

#include <cstring>
#include <vector>

#include "browse/notice.h"
#include "core/recfield.h"
#include "platform/cp852.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"

namespace Year2025 {
namespace {

std::string_view SlotCode(const unsigned char* card, int n) {
  return {reinterpret_cast<const char*>(card + CardItemOfs(n)), 3};
}

// A slot CardItemCodeList lists.
bool ListedSlot(const unsigned char* card, int n) {
  const std::string_view code = SlotCode(card, n);
  // A code of three blanks passes here, while SourceItemUsed turns it down because a blank sorts
  // below '0'.
  return code[0] != '\0' && code != "000";
}

// The code read as text up to its first NUL is above "000".
bool SourceItemUsed(std::string_view code) {
  const std::size_t nul = code.find('\0');
  return code.substr(0, nul) > "000";
}

// Moves the listed slots of the card to slots 1..n in their order and clears
// the slots after them; returns n.
int PackItems(unsigned char* card) {
  // n never runs ahead of k, so a slot is read before it can be overwritten: with slots 1, 3 and 4
  // listed, 3 moves to 2 and 4 to 3.
  int n = 0;
  for (int k = 1; k <= kCardItemSlots; ++k) {
    if (!ListedSlot(card, k)) continue;
    ++n;
    if (n != k) std::memcpy(card + CardItemOfs(n), card + CardItemOfs(k), CardItemLayout.RecLen);
  }
  for (int k = n + 1; k <= kCardItemSlots; ++k) std::memset(card + CardItemOfs(k), 0, CardItemLayout.RecLen);
  return n;
}

constexpr std::size_t kItemValues[] = {3, 11, 19};  // days, hours, amount

}  // namespace

int CardItemsInUse(const TPayCardRec& card) {
  const std::int16_t n = GetInt16(card.data(), kCardItemCountAt);
  return n < 0 ? 0 : (n > kCardItemSlots ? kCardItemSlots : n);
}

std::int16_t ApplyReversalSignToCount(bool reversal, std::int16_t count) {
  if (!reversal || count == 0) return count;
  // Unsigned negation cut to 16 bits: 5 becomes 65531, read back as -5.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(0u - static_cast<std::uint16_t>(count)));
}

void AddSignedAmount(bool subtract, double amount, double& total) { total = subtract ? total - amount : total + amount; }

std::string CardItemCodeList(const TPayCardRec& card) {
  std::string list;
  for (int k = 1; k <= kCardItemSlots; ++k)
    if (ListedSlot(card.data(), k)) {
      list += SlotCode(card.data(), k);
      list += '/';
    }
  return list;
}

void AccumulatePayCard(bool copy, const TPayCardRec& source, TPayCardRec& target) {
  bool negate;
  if (copy) {
    target = source;
    // Must be read before the next line sets the flag to 'N', or a reversal card would be copied
    // with its sign unchanged.
    negate = IsReversalCard(target);
    PutChar(target.data(), kCardReversalAt, 'N');
  } else {
    // Two reversal cards add up like two ordinary ones, since both hold unturned signs; a mixed
    // pair subtracts.
    negate = IsReversalCard(source) != IsReversalCard(target);
  }
  const unsigned char* src = source.data();
  unsigned char* dst = target.data();

  for (std::size_t ofs : kCardAccumulatedDoubles) {
    if (copy) PutDouble(dst, ofs, ApplyReversalSign(negate, GetDouble(dst, ofs)));
    else PutDouble(dst, ofs, GetDouble(dst, ofs) + ApplyReversalSign(negate, GetDouble(src, ofs)));
  }
  for (std::size_t ofs : kCardAccumulatedCounts) {
    if (copy) {
      PutInt16(dst, ofs, ApplyReversalSignToCount(negate, GetInt16(dst, ofs)));
    } else {
      // The sum wraps in 16 bits: 10 plus -3 is 10 + 65533 = 65543, stored as 7.
      const std::uint16_t sum = static_cast<std::uint16_t>(
          GetUInt16(dst, ofs) + static_cast<std::uint16_t>(ApplyReversalSignToCount(negate, GetInt16(src, ofs))));
      PutUInt16(dst, ofs, sum);
    }
  }

  // The target's codes by slot, packed.
  int count = PackItems(dst);
  if (copy) {
    // The target is the source's copy: each item is its own, negated in place.
    for (int k = 1; k <= count; ++k) {
      if (!SourceItemUsed(SlotCode(dst, k))) continue;
      for (std::size_t v : kItemValues) {
        const std::size_t at = CardItemOfs(k) + v;
        PutDouble(dst, at, ApplyReversalSign(negate, GetDouble(dst, at)));
      }
    }
  } else {
    for (int i = 1; i <= kCardItemSlots; ++i) {
      const std::string_view code = SlotCode(src, i);
      if (!SourceItemUsed(code)) continue;
      // A code that stands twice in the source finds its first entry again and is summed there.
      int k = 1;
      while (k <= count && SlotCode(dst, k) != code) ++k;
      if (k > count) {
        if (count == kCardItemSlots) {
          ShowNotice("Tömb betelt!"_852);
          // Later source items may still match a code the target holds, so the loop goes on.
          continue;
        }
        k = ++count;
        std::memset(dst + CardItemOfs(k), 0, CardItemLayout.RecLen);
        std::memcpy(dst + CardItemOfs(k), code.data(), 3);
      }
      for (std::size_t v : kItemValues) {
        const std::size_t at = CardItemOfs(k) + v;
        PutDouble(dst, at, GetDouble(dst, at) + ApplyReversalSign(negate, GetDouble(src, CardItemOfs(i) + v)));
      }
    }
  }
  PutInt16(dst, kCardItemCountAt, static_cast<std::int16_t>(count));
}

bool SumPayCardsOfMonth(TEdition& E, const TEmployeeRec& employee, std::int16_t mode, std::string_view period,
                        TPayCardRec& total) {
  TField monthField;
  switch (mode) {
    case 2: monthField = PayCardLayout.Field("month"); break;
    case 1: monthField = PayCardLayout.Field("periodB"); break;
    case 0: monthField = PayCardLayout.Field("periodC"); break;
    default: return false;
  }
  const std::string id(employee.Raw(EmployeeLayout.Field("id")));
  const std::string_view relNo = employee.Raw(EmployeeLayout.Field("relNo"));
  const std::string_view qual = employee.Raw(EmployeeLayout.Field("qualCode"));
  const char kind = employee.data()[EmployeeLayout.Field("relCode").Ofs];

  bool any = false;
  TPayCardRec card;
  std::string key = id;
  std::int32_t recNo = 0;
  FindKeyOrNext(E.PayCardIndex, recNo, key);
  // The id opens each key, so the first key with another prefix ends the employee's cards.
  while (OpOk && key.compare(0, id.size(), id) == 0) {
    ReadRecord(E.PayCardFile, recNo, card.data());
    // Only the first byte of relCode is compared; the insurance digit may differ.
    if (RecordLive && card.Raw(kCardIdField) == id && card.Raw(kCardRelNoField) == relNo &&
        card.Raw(kCardQualField) == qual && static_cast<char>(card.data()[kCardRelCodeField.Ofs]) == kind &&
        card.Raw(monthField) == period) {
      // The first match replaces whatever total held; 100 followed by a reversal card of 30 leaves
      // 70.
      AccumulatePayCard(!any, card, total);
      any = true;
    }
    MoveToNextKey(E.PayCardIndex, recNo, key);
  }
  return any;
}

}  // namespace Year2025
