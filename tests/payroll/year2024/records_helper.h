// Small builders for the 2024 edition's tests: pay items put into the
// table, payroll cards with items, master records, and records stored with
// their keys.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/recfield.h"
#include "platform/cp852.h"
#include "payroll/shared/payitems.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/layouts.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"

namespace Year2024Helpers {

using namespace Year2024;

// The defaults describe an item of group 1 and category 1 with the rest at zero, so a test names
// only the properties its rule looks at.
struct TItemProps {
  int Group = 1, Type = 0, Unit = 0, Further = 0, Category = 1;
  bool Flag5 = false;
};

inline void PutItem(TEdition& ed, int code, const TItemProps& p, std::string_view title = "Tétel") {
  Payroll::TPayItemRec item{};
  std::string c = std::to_string(code);
  // The table's codes have three characters, so 55 becomes "055". The count is unsigned, so code
  // must not have more than three digits.
  c.insert(0, 3 - c.size(), '0');
  PutText(item.data(), Payroll::kPayCode, c);
  PutText(item.data(), Payroll::kPayTitle, title);
  PutInt16(item.data(), Payroll::kPayGroup.Ofs, static_cast<std::int16_t>(p.Group));
  PutInt16(item.data(), Payroll::kPayType.Ofs, static_cast<std::int16_t>(p.Type));
  PutInt16(item.data(), Payroll::kPayUnit.Ofs, static_cast<std::int16_t>(p.Unit));
  PutInt16(item.data(), Payroll::kPayFurther.Ofs, static_cast<std::int16_t>(p.Further));
  PutInt16(item.data(), Payroll::kPayCategory.Ofs, static_cast<std::int16_t>(p.Category));
  item.data()[Payroll::PayFlagOfs(5)] = p.Flag5 ? 1 : 0;
  // The item is stored under its number while its bytes carry the code as text, so the two agree
  // only because both come from code.
  ed.PayItemTable.Put(code, item.Bytes);
}

// The three numbers go into the item as doubles right after its three-character code, at offsets
// 3, 11 and 19.
struct TCardItem {
  std::string_view Code;
  double First = 0, Quantity = 0, Amount = 0;
};

// Builds a card that looks stored: text fields padded with blanks, number fields zero. The one
// period given goes into all three period fields, so a test that needs them to differ must change
// the card afterwards.
inline TPayCardRec MakeCard(std::string_view id, std::string_view relNo, std::string_view periodA, std::string_view rel,
                            std::string_view qual, char reversal, std::initializer_list<TCardItem> items) {
  TPayCardRec c{};
  c.Fill(' ');
  PutText(c.data(), Card::EmployeeId, id);
  PutText(c.data(), Card::RelationshipNo, relNo);
  PutText(c.data(), Card::PeriodA, periodA);
  PutText(c.data(), PayCardLayout.Field("PeriodB"), periodA);
  PutText(c.data(), PayCardLayout.Field("PeriodC"), periodA);
  PutText(c.data(), Card::RelationCode, rel);
  PutText(c.data(), PayCardLayout.Field("QualityCode"), qual);
  c.data()[Card::ReversalFlag.Ofs] = static_cast<unsigned char>(reversal);
  // The blanks have to go from the number areas, because eight blank bytes read as a double are
  // not zero. Without this, unused item slots would bring stray values into the sums.
  std::fill_n(c.data() + Card::Items.Ofs, Card::Items.Len, 0);
  std::fill_n(c.data() + PayCardLayout.Field("CardHours").Ofs, 8, 0);
  std::fill_n(c.data() + PayCardLayout.Field("DayCounts").Ofs, 20, 0);
  int slot = 0;
  for (const TCardItem& it : items) {
    // Items fill the slots from the first one on without gaps, and slot ends as their number,
    // stored in ItemCount below. The list must fit into the card's item area.
    const std::size_t at = Card::Items.Ofs + Card::ItemLen * static_cast<std::size_t>(slot++);
    PutText(c.data(), TField{at, 3}, it.Code);
    PutDouble(c.data(), at + 3, it.First);
    PutDouble(c.data(), at + 11, it.Quantity);
    PutDouble(c.data(), at + 19, it.Amount);
  }
  PutInt16(c.data(), Card::ItemCount.Ofs, static_cast<std::int16_t>(slot));
  c.data()[4] = c.data()[4] == 0 ? '0' : c.data()[4];
  return c;
}

// Builds a master record with blanks in every field not set here. The relationship number is
// "0001", which matches cards made with that number, and a leaving date of zeros means still
// employed.
inline TEmployeeRec MakeEmployee(std::string_view id, std::string_view name, std::string_view rel,
                                 std::string_view qual, std::string_view entry, std::string_view leaving = "00000000") {
  TEmployeeRec r{};
  r.Fill(' ');
  PutText(r.data(), Emp::Id, id);
  PutText(r.data(), Emp::Name, name);
  PutText(r.data(), Emp::RelationCode, rel);
  PutText(r.data(), Emp::QualityCode, qual);
  PutText(r.data(), Emp::EntryDate, entry);
  PutText(r.data(), Emp::LeavingDate, leaving);
  PutText(r.data(), Emp::PeriodType, "00");
  PutText(r.data(), Emp::RelationshipNo, "0001");
  r.data()[EmployeeRecLen - 1] = 0;
  return r;
}

// Stores rec in data and its key (the concatenated fields) in index.
inline std::int32_t StoreKeyed(TDataFile& data, TIndexFile& index, const unsigned char* rec,
                               std::initializer_list<TField> keyFields) {
  std::int32_t rn = 0;
  // The data record goes first, because storing it gives the record number that the index entry
  // must point to.
  StoreNewRecord(data, rn, rec);
  std::string key;
  // The fields are taken raw, with their padding, so each part of the key keeps its width and the
  // order of the index follows the order of the fields.
  for (const TField& f : keyFields) key += std::string(RawText(rec, f));
  InsertKey(index, rn, key);
  return rn;
}

// The key runs from employee to period, relationship number and relationship code, so one
// employee's cards of a period lie together. Cards that differ only in other fields get the same
// key.
inline void StoreCard(TEdition& ed, const TPayCardRec& c) {
  StoreKeyed(ed.Files.PayCardFile, ed.Files.PayCardIndex, c.data(),
             {Card::EmployeeId, Card::PeriodA, Card::RelationshipNo, Card::RelationCode});
}

// Puts the value into the yearly slot and into all the monthly ones, so a rule gets the same
// figure whether it asks for the year or for a month. A test that needs a change during the year
// has to set the months itself.
inline void SetParam(TEdition& ed, int number, double value) {
  ed.WageParams.Year = "2024";
  ed.WageParams.Yearly[static_cast<std::size_t>(number)] = value;
  ed.WageParams.Monthly[static_cast<std::size_t>(number)].fill(value);
}

}  // namespace Year2024Helpers
