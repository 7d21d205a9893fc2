/*
 * The period queries here unpack a 2025 master record into the slot-and-date structure of the
 * shared allowance code and pass it on together with AllowanceRules; the decisions are made there.
 * The unpacking is repeated on each call, so a change to the record is seen by the next query.
 * PensionKindCode hands over single fields instead, and IsQualityTableEntry searches its table
 * itself. ResetEmployeeDefaults goes the other way and writes into the record, partly through
 * field names and partly through raw offsets.
 */
#include "payroll/year2025/allowanceperiods.h"

#include <cstring>

#include "core/recfield.h"
#include "payroll/year2025/fixedcodes.h"

namespace Year2025 {
namespace {

// Returns an owned copy of the field's bytes, so the text does not depend on the record's buffer
// afterwards.
std::string RawOf(const TEmployeeRec& e, std::string_view name) {
  return std::string(e.Raw(EmployeeLayout.Field(name)));
}

}  // namespace

Payroll::TAllowanceEmployee AllowanceEmployeeOf(const TEmployeeRec& employee) {
  Payroll::TAllowanceEmployee emp;
  const TField block = EmployeeLayout.Field("allowancePeriods");
  // The number of slots comes from the shared structure and not from the record layout, so the
  // record's block must hold at least that many.
  for (std::size_t i = 0; i < emp.Slots.size(); ++i) {
    // A field's place is the start of the block, plus the index times the length of one slot, plus
    // the field's offset inside the slot. With the slots at 362, 381 and 400 the step is 19 bytes:
    // code 3, from 8, to 8.
    const auto field = [&](std::string_view name) {
      return std::string(RawText(employee.data(), ElementField(block, AllowancePeriodLayout.RecLen, i,
                                                               AllowancePeriodLayout.Field(name))));
    };
    emp.Slots[i] = {field("code"), field("from"), field("to")};
  }
  emp.RelationCode = RawOf(employee, "relCode");
  emp.EntryDate = RawOf(employee, "entryDate");
  emp.LeavingDate = RawOf(employee, "leavingDate");
  return emp;
}

bool IsOpenEndedAllowance(std::string_view code) { return Payroll::IsOpenEndedAllowanceKind(code); }
bool ValidAllowancePeriod(std::string_view code, std::string_view from, std::string_view to) {
  return Payroll::IsValidAllowanceSlot(code, from, to);
}
std::string AllowancePeriodEnd(std::string_view code, std::string_view to) {
  return Payroll::AllowanceEndOfMonth(AllowanceRules, code, to);
}
bool CollectAllowancePeriods(std::string_view code, const TEmployeeRec& employee, std::int16_t& count,
                             std::string& fromList, std::string& toList) {
  return Payroll::CollectAllowancePeriods(AllowanceRules, code, AllowanceEmployeeOf(employee), count, fromList,
                                          toList);
}
bool AllowanceSinglePeriod(std::string_view code, const TEmployeeRec& employee, std::string& from,
                           std::string& to) {
  return Payroll::SingleAllowancePeriod(AllowanceRules, code, AllowanceEmployeeOf(employee), from, to);
}
bool AllowancePeriodInMonth(std::string_view code, std::string_view period, const TEmployeeRec& employee,
                            std::string& from, std::string& to) {
  return Payroll::AllowancePeriodInMonth(AllowanceRules, code, period, AllowanceEmployeeOf(employee), from, to);
}
bool IsAllowanceMonth(std::string_view code, std::string_view period, const TEmployeeRec& employee) {
  return Payroll::IsAllowanceMonth(AllowanceRules, code, period, AllowanceEmployeeOf(employee));
}
bool AllowanceEndsInMonth(std::string_view group, std::string_view period, const TEmployeeRec& employee) {
  return Payroll::AllowanceReachesMonthEnd(AllowanceRules, group, period, AllowanceEmployeeOf(employee));
}
// The group argument is output only: its former content is overwritten and plays no part in the
// choice.
void AllowanceGroupAtMonthEnd(std::string& group, const TEmployeeRec& employee, std::string_view period) {
  group = Payroll::AllowanceCodeOfMonth(AllowanceRules, AllowanceEmployeeOf(employee), period);
}

void SelectRulePeriod(std::string& result, std::string_view cardPeriod, std::string_view otherPeriod) {
  result = Payroll::SelectRulePeriod(cardPeriod, otherPeriod);
}
void SelectRulePeriodByDate(std::string& result, std::string_view cardPeriod, std::string_view otherPeriod,
                            std::string_view relationshipCode, std::string_view qualityCode, std::string_view date) {
  result = Payroll::SelectRulePeriodByDate(AllowanceRules, cardPeriod, otherPeriod, relationshipCode, qualityCode,
                                           date);
}
// The four texts are passed as copies, but the pension flag as the single byte at its offset,
// because the shared function takes a char there.
void PensionKindCode(std::string& result, const TEmployeeRec& employee) {
  result = Payroll::PensionKindCode(RawOf(employee, "pensionKind"), RawOf(employee, "relCode"),
                                    RawOf(employee, "entryDate"), RawOf(employee, "pensionDate"),
                                    static_cast<char>(employee.data()[EmployeeLayout.Field("pensionFlag").Ofs]));
}

// The key is four characters long: "1" from relationship "10" and "23 " from quality "23" give
// "123 ". Without the padding a two-digit quality code could not equal the first four characters
// of an entry; a longer code is cut to three.
bool IsQualityTableEntry(std::string_view relationshipCode, std::string_view qualityCode) {
  // The first character is read below, so an empty relationship code has to leave here.
  if (relationshipCode.empty()) return false;
  std::string q(qualityCode.substr(0, 3));
  q.resize(3, ' ');
  const std::string key = std::string(1, relationshipCode[0]) + q;
  for (std::string_view entry : RelQualityTable)
    if (entry.substr(0, 4) == key) return true;
  return false;
}

// Works in place on the record's bytes. The entry date is not among the fields set by name, and it
// decides at the end whether the standing items are reset too.
void ResetEmployeeDefaults(TEmployeeRec& employee) {
  unsigned char* r = employee.data();
  auto text = [&](std::string_view name, std::string_view v) { PutText(r, EmployeeLayout.Field(name), v); };
  auto zero = [&](std::string_view name) { FillField(r, EmployeeLayout.Field(name), 0); };
  // These two work on byte ranges and not on named fields, so one call can run over several
  // neighbouring fields. The given length must match the layout, as nothing checks it.
  auto zeroAt = [&](std::size_t ofs, std::size_t len) { std::memset(r + ofs, 0, len); };
  auto blankAt = [&](std::size_t ofs, std::size_t len) { std::memset(r + ofs, ' ', len); };

  text("codeB", "0000");
  zero("amount55");
  zero("amount63");
  zero("word233");
  text("text235", "0");
  text("text236", "0000");
  text("text240", "00000");
  text("text245", "");
  text("text255", "00");
  text("text273", "00");
  text("date320", "");
  text("date328", "");
  // Both membership entries get the same values; the second begins one MembershipLayout.RecLen
  // after the first.
  for (std::size_t g = 0; g < 2; ++g) {
    const std::size_t at = EmployeeLayout.Field("memberships").Ofs + g * MembershipLayout.RecLen;
    auto put = [&](std::string_view name, std::string_view v) {
      // Offsets in MembershipLayout count from the start of an entry, so they are moved by the
      // entry's position in the employee record before writing.
      const TField f = MembershipLayout.Field(name);
      PutText(r, TField{at + f.Ofs, f.Len}, v);
    };
    put("flag", "N");
    put("fund", "0000");
    put("text", "");
    // Clears sixteen bytes from double1 on, room for two doubles; all bits zero reads back as 0.0.
    zeroAt(at + MembershipLayout.Field("double1").Ofs, 16);
    put("text10", "");
    put("text4", "0000");
  }
  // One run of 96 bytes starting at taxAllowance1a. It relies on the fields to be cleared lying
  // next to each other, so moving one of them in the layout would leave it unset and clear
  // something else.
  zeroAt(EmployeeLayout.Field("taxAllowance1a").Ofs, 6 * 16);
  zero("reserved752");
  text("text832", "0");
  text("text833", "00");
  text("text835", "0");
  text("date836", "");
  zero("double844");
  text("marker", "N");
  text("flag853", "N");
  zero("word854");
  text("date864", "");
  zero("double1137");
  text("taxAllowanceFrom", "");
  text("taxAllowanceTo", "");
  text("flag1162", "N");
  zero("double1163");
  zero("double1171");
  text("text1179", "0");
  text("leaveCategory", "0");
  text("text1181", "0000");
  text("text1185", "");
  zero("count1192");
  zero("count1194");
  zero("next1196");
  text("date1198", "");
  text("flag1216", "N");
  zero("carriedLeaveHours");
  text("text1225", "0");
  text("marriageDate", "");
  text("text1234", "0000");
  text("text1471", "0000000000");
  for (const char* d : {"date1545", "date1553", "date1561", "date1569", "date1577"}) text(d, "");
  zero("additionalLeaveDays");
  text("leaveBlockAFlag", "N");
  for (const char* w : {"leaveBlockA", "leaveBlockAUsed1", "leaveBlockAUsed2"}) zero(w);
  text("leaveBlockBFlag", "N");
  for (const char* w : {"leaveBlockB", "leaveBlockBUsed1", "leaveBlockBUsed2", "leaveBlockATotal", "leaveBlockBTotal"})
    zero(w);
  text("leaveFlag", "N");

  // Compared as text: eight blanks sort below "00000000", so a blank date and a zero date both
  // count as not set.
  if (employee.Raw(EmployeeLayout.Field("entryDate")) > "00000000") {
    for (std::size_t i = 0; i < kStandingItemCount; ++i) {
      const std::size_t at = EmployeeLayout.Field("standingItems").Ofs + i * StandingItemLayout.RecLen;
      // An item is addressed by fixed positions: code in bytes 0-2, sixteen zero bytes in 3-18,
      // flag in byte 19. These numbers must follow any change of StandingItemLayout.
      std::memcpy(r + at, "000", 3);
      zeroAt(at + 3, 16);
      r[at + 19] = 'N';
    }
    text("flag419", "N");
    blankAt(EmployeeLayout.Field("char448").Ofs, 1);
    zero("double449");
    zero("double457");
    zero("double1206");
  }
}

}  // namespace Year2025
