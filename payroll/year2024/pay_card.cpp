/*
 * Merges payroll cards into one working card of signed totals. A copy call starts the sum: it
 * takes the whole source, turns its amounts by the reversal flag and resets that flag; add calls
 * then bring in further cards. Both walk the same offset tables, then merge the pay items through
 * a code list built from the target, where a code's place in the list is its slot number.
 */
#include "payroll/year2024/pay_card.h"

#include <cstring>

#include "payroll/year2024/edition.h"
#include "platform/cp852.h"

namespace Year2024 {
namespace {

// The accumulated doubles of a card, as [first, last] offset ranges in steps
// of 8, and the accumulated words.
struct TRange {
  std::size_t First, Last;
};
// Both ends are included, so {176, 464} covers 37 doubles; a field outside these ranges keeps the
// value of the card first copied.
constexpr TRange kDoubles[] = {
    {148, 148}, {176, 464}, {473, 561}, {1691, 1707}, {1754, 1834}, {1874, 1882}, {1906, 1914}, {1940, 1940},
    {1971, 1971},
};
constexpr TRange kWords = {156, 174};
static_assert((464 - 176) / 8 + 1 == 37 && (561 - 473) / 8 + 1 == 12 && (1834 - 1754) / 8 + 1 == 11);

bool Reversed(const TPayCardRec& c) { return GetChar(c.data(), Card::ReversalFlag.Ofs) == 'I'; }

// In copy mode dst already holds the source, so the value is signed in place; adding there would
// double it.
void Accumulate(bool copyMode, bool sign, const unsigned char* src, unsigned char* dst, std::size_t ofs) {
  const double v = ApplyReversalSign(sign, GetDouble(copyMode ? dst : src, ofs));
  PutDouble(dst, ofs, copyMode ? v : GetDouble(dst, ofs) + v);
}

std::size_t ItemOfs(int slot) { return Card::Items.Ofs + Card::ItemLen * static_cast<std::size_t>(slot - 1); }

}  // namespace

std::int16_t ApplyReversalSignWord(bool reversal, std::int16_t n) {
  return reversal && n != 0 ? static_cast<std::int16_t>(-n) : n;
}

void AddOrSubtract(bool subtract, double amount, double& total) { total = subtract ? total - amount : total + amount; }

std::string BuildItemCodeList(const TPayCardRec& card) {
  std::string list;
  for (int k = 1; k <= Card::ItemSlots; ++k) {
    const std::size_t at = ItemOfs(k);
    if (card.Bytes[at] == 0) continue;
    const std::string_view code = RawText(card.data(), TField{at, 3});
    if (code == "000") continue;
    list += std::string(code) + "/";
  }
  return list;
}

// Entries are four characters wide: in "101/205/" code 205 is found at 4, giving slot 4 / 4 + 1 =
// 2.
std::int16_t ItemSlotOfCode(TEdition& ed, std::string_view code, std::string& list) {
  const std::string entry = std::string(code) + "/";
  std::size_t pos = std::string::npos;
  for (std::size_t at = 0; at + entry.size() <= list.size(); at += entry.size())
    if (list.compare(at, entry.size(), entry) == 0) {
      pos = at;
      break;
    }
  if (pos == std::string::npos) {
    if (list.size() / entry.size() >= static_cast<std::size_t>(Card::ItemSlots)) {
      ed.Message("Tömb betelt!"_852);
      return 0;
    }
    pos = list.size();
    list += entry;
  }
  return static_cast<std::int16_t>(pos / entry.size() + 1);
}

void AccumulatePayCard(TEdition& ed, bool copyMode, const TPayCardRec& source, TPayCardRec& target) {
  bool sign;
  if (copyMode) {
    target = source;
    sign = Reversed(target);
    PutChar(target.data(), Card::ReversalFlag.Ofs, 'N');
  } else {
    // Equal flags add and unequal ones subtract: 500 on an 'N' target and 200 on an 'I' source
    // give 300.
    sign = Reversed(source) != Reversed(target);
  }
  const unsigned char* src = source.data();
  unsigned char* dst = target.data();
  for (const TRange& r : kDoubles)
    for (std::size_t ofs = r.First; ofs <= r.Last; ofs += 8) Accumulate(copyMode, sign, src, dst, ofs);
  for (std::size_t ofs = kWords.First; ofs <= kWords.Last; ofs += 2) {
    const std::int16_t v = ApplyReversalSignWord(sign, GetInt16(copyMode ? dst : src, ofs));
    PutInt16(dst, ofs, copyMode ? v : static_cast<std::int16_t>(GetInt16(dst, ofs) + v));
  }

  std::string list = BuildItemCodeList(target);
  for (int k = 1; k <= Card::ItemSlots; ++k) {
    const std::size_t from = ItemOfs(k);
    const std::string_view code = RawText(src, TField{from, 3});
    // Skips unused slots, whether zero-filled or "000".
    if (code <= "000") continue;
    const std::int16_t slot = ItemSlotOfCode(ed, code, list);
    // With all slots taken, a new code's amounts are left out, but the loop goes on for codes
    // already listed.
    if (slot <= 0) continue;
    const std::size_t to = ItemOfs(slot);
    std::memcpy(dst + to, code.data(), 3);
    for (std::size_t d : {3, 11, 19}) {
      if (copyMode) PutDouble(dst, to + d, ApplyReversalSign(sign, GetDouble(dst, to + d)));
      else PutDouble(dst, to + d, GetDouble(dst, to + d) + ApplyReversalSign(sign, GetDouble(src, from + d)));
    }
  }
  const std::size_t count = list.size() / 4;
  PutInt16(dst, Card::ItemCount.Ofs, static_cast<std::int16_t>(count > 40 ? 40 : count));
}

}  // namespace Year2024
