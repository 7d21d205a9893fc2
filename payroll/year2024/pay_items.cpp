/*
 * Fills the edition's pay item table from the item files, the built-in tables and the wage
 * parameters, and answers questions about single items. Built-in rows state only what differs from
 * a fresh draft; one helper turns each into a full record and stores it. The lookups hand over to
 * the shared Payroll functions with the edition's table, so they find something only after the
 * load functions have run. The type and group pick lists are separate constants built once at
 * program start, the group list from the type list.
 */
#include "payroll/year2024/pay_items.h"

#include <cstring>

#include "core/numtext.h"
#include "core/strutil.h"
#include "payroll/year2024/edition.h"
#include "platform/cp852.h"
#include "payroll/year2024/wage_params.h"
#include "recfile/datafile.h"

namespace Year2024 {

using namespace Payroll;

namespace {

// A built-in earnings item: the fields that differ from a fresh draft.
struct TBuiltinItem {
  // Rows are written by position, so the field order here is part of the data. Inserting or moving
  // a field would silently shift numbers in the tables below.
  std::int16_t Code;
  std::string_view Title;
  char PaidOut;
  std::string_view Flags;  // flag numbers 1..16, blank-separated
  // The defaults let a plain row stop after its flags: 800 gets group 8, type 0 and category 3
  // this way.
  std::int16_t Group = 8, Type = 0, Unit = 0, BaseKind = 0;
  double Percent = 0;
  // KindWord is stored in the record field kPayFurther.
  std::int16_t KindWord = 0, Category = 3;
  // Code of the counterpart item, "000" for none. The built-in pairs point at each other: 809 with
  // 811, and 821 with 823.
  std::string_view Linked = "000";
  // Set for items that are added only when the caller asks for the full set. Being the last field,
  // it forces a row to spell out the defaults before it.
  bool FullOnly = false;
};

// The two sets differ only in flag 1, which kLeaveAll adds.
constexpr std::string_view kLeave = "2 5 6 7 8 11", kLeaveAll = "1 2 5 6 7 8 11";

// Row 828 reads: group 7, type 54, unit 2, base kind 3, percent 70, kind word 3, category 1, with
// no linked code and present in every load. A changed group or type should also exist in the group
// list at the end, where 828 is matched by "0754".
const TBuiltinItem kEarnings[] = {
    {800, "SZJA+"_852, 'I', ""},
    {801, "Nyjár+"_852, 'I', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {802, "Áthidaló elöleg"_852, 'I', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {805, "Szdij+"_852, 'I', ""},
    {806, "Forrásadó+"_852, 'I', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {807, "TB.járulék+"_852, 'I', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {808, "Pénzb.egb.jár+"_852, 'I', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {809, "Önyp.hjár NETTÓ"_852, 'N', "", 8, 70, 0, 0, 0, 0, 3, "811"},
    {810, "Önk.nyp.tagdij+"_852, 'I', ""},
    {811, "Önyp.hjár BTTÓ"_852, 'I', "2 6", 7, 71, 0, 0, 0, 0, 10, "809"},
    {814, "Mv.tbjalapkieg"_852, 'N', "2", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {815, "Min.tbjalapkieg"_852, 'N', "2", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {816, "Min.nyjalapkieg"_852, 'N', "3", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {817, "Min.egjalapkieg"_852, 'N', "4", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {818, "Min.szocho.kieg"_852, 'N', "6", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {819, "Munkaerő-p.jár+"_852, 'I', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {821, "Öegp.hjár NETTÓ"_852, 'N', "", 8, 70, 0, 0, 0, 0, 3, "823"},
    {822, "Önk.egp.tagdij+"_852, 'I', ""},
    {823, "Öegp.hjár BTTÓ"_852, 'I', "2 6", 7, 71, 0, 0, 0, 0, 10, "821"},
    {825, "Levont SZOCHO"_852, 'I', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {826, "Céget terh.tbj"_852, 'N', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {827, "Kerekítés"_852, 'I', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {828, "Beteg-f.ünnep"_852, 'I', "2 6 7 8 11", 7, 54, 2, 3, 70, 3, 1},
    {829, "EKHO15%+"_852, 'I', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {831, "EKHOnyugdijas+"_852, 'I', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {832, "EKHOnembizt9.5+"_852, 'I', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {833, "Szakkép.havibér"_852, 'I', "1 2 11", 12, 1, 2, 0, 0, 1},
    {834, "Szakkép.szabads"_852, 'I', "1 2 11", 12, 5, 2, 0, 0, 1},
    {835, "Szakkép.betszab"_852, 'I', "2 11", 12, 9, 2, 3, 0, 1},
    {836, "Szakk.szab.megv"_852, 'I', "2 11", 12, 34, 2, 0, 0, 1},
    {837, "Termb.egb.jár+"_852, 'I', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {838, "EV.am.átalány"_852, 'N', "", 4, 79, 0, 0, 0, 0, 3, "000", true},
    {839, "EV.aköt.átalány"_852, 'N', "", 4, 80, 0, 0, 0, 0, 1, "000", true},
    {840, "EVátal.szocalap"_852, 'N', "6", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {841, "Fix.eü.szolgjár"_852, 'N', ""},
    {842, "EVátal.TBJ.alap"_852, 'N', "2", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {843, "Szakkép.órabér"_852, 'I', "1 2 11", 12, 1, 1, 0, 0, 1},
    {846, "Fix.eüszolgjNFA"_852, 'N', ""},
    {847, "E.fogl fixteher"_852, 'N', ""},
    {848, "Szakképz.kedv"_852, 'N', "", 8, 0, 2},
    {849, "Szakvizsga kedv"_852, 'N', ""},
    {851, "Táppénz betegs."_852, 'I', "7", 11, 0, 3, 0, 0, 0, 1},
    {852, "Tápp.karantén"_852, 'I', "7", 11, 0, 3, 0, 0, 0, 1},
    {853, "Tápp.ÜB-ig"_852, 'I', "7", 11, 0, 3, 0, 0, 0, 1},
    {854, "Tápp.gyerekáp."_852, 'I', "7", 11, 0, 3, 0, 0, 0, 1},
    {855, "Tápp.ÜB"_852, 'I', "7", 11, 0, 3, 0, 0, 0, 1},
    {857, "GYED"_852, 'I', "3 7", 11, 0, 3, 0, 0, 0, 1},
    {860, "TBkerekítés"_852, 'I', "", 11},
    {861, "Passzív GYED"_852, 'I', "3 7", 11, 0, 3, 0, 0, 0, 1},
    {863, "Passzív ÜB"_852, 'I', "7", 11, 0, 3, 0, 0, 0, 1},
    {867, "CSED"_852, 'I', "7", 11, 0, 3, 0, 0, 0, 1},
    {868, "CSED-passzív"_852, 'I', "7", 11, 0, 3, 0, 0, 0, 1},
    {870, "Öfog.díj"_852, 'I', "7", 11, 0, 3, 0, 0, 0, 1},
    {871, "Öfogd-passzív"_852, 'I', "7", 11, 0, 3, 0, 0, 0, 1},
    {876, "Áth.Fiz.táv."_852, 'I', kLeaveAll, 3, 0, 1, 0, 0, 3, 1},
    {877, "Áth.Fiz.szab"_852, 'I', kLeaveAll, 3, 5, 2, 0, 0, 3, 1},
    {878, "Áth.Fizünnep"_852, 'I', kLeaveAll, 3, 6, 2, 0, 0, 3, 1},
    {879, "Áth.Bet.szab"_852, 'I', "2 6 7 8 11", 7, 9, 2, 3, 0, 3, 1},
    {891, "CS.TEGJ.KEDV"_852, 'N', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {892, "CS.PEGJ.KEDV"_852, 'N', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {893, "CS.NYJÁR.KEDV"_852, 'N', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
    {894, "CS.TBJÁR.KEDV"_852, 'N', "", 8, 0, 0, 0, 0, 0, 3, "000", true},
};

// Stored after the allowance items 601..606.
const TBuiltinItem kLeaveItems[] = {
    {651, "Apa.szab.100%"_852, 'I', kLeave, 7, 11, 2, 0, 0, 3, 1},
    {652, "Áth.apaszab100%"_852, 'I', kLeave, 7, 11, 2, 0, 0, 3, 1},
    {653, "Apa.szab.40%"_852, 'I', kLeave, 7, 81, 2, 3, 0, 3, 1},
    {654, "Áth.apa.szab40%"_852, 'I', kLeave, 7, 81, 2, 3, 0, 3, 1},
    {655, "Szülői szab."_852, 'I', kLeaveAll, 3, 82, 2, 3, 0, 3, 1},
    {656, "Áth.szülői szab"_852, 'I', kLeaveAll, 3, 82, 2, 3, 0, 3, 1},
};

// Deductions need no flags, group or type here, as their shared add function takes only the code
// and the title.
struct TBuiltinDeduction {
  std::int16_t Code;
  std::string_view Title;
  bool FullOnly;
};
// Each code here begins with 9, which is why the loader tests for that one digit before going
// through the table.
const TBuiltinDeduction kDeductions[] = {
    {900, "SZJA-"_852, false},          {901, "Nyjár-"_852, true},          {902, "Korábbi kifiz-"_852, true},
    {905, "Szdij-"_852, false},         {906, "Forrásadó-"_852, true},      {907, "TB.járulék-"_852, true},
    {908, "Pénzb.egb.jár-"_852, true},  {910, "Önk.nyp.tagdij-"_852, false}, {919, "Munkaerő-p.jár-"_852, true},
    {922, "Önk.egp.tagdij-"_852, false}, {925, "Levont SZOCHO-"_852, true}, {929, "EKHO15%-"_852, true},
    {931, "EKHOnyugdíjas-"_852, true},  {932, "EKHOnbizt9.5%-"_852, true},  {937, "Termb.egb.jár-"_852, true},
    {938, "Utalandó ak.jut"_852, true},
};

// Starts from a reset draft, so that fields the row does not describe hold the draft's values and
// not leftovers of the stack. Code, paid-out mark, flags and title are not put into the draft here
// but passed on to the shared add function.
void AddBuiltin(TEdition& ed, const TBuiltinItem& b) {
  TPayItemRec r;
  ResetPayItemDraft(r);
  std::uint16_t flags = 0;
  // Words are counted from 1 and the first empty one ends the loop, so an empty flag string leaves
  // the mask 0.
  for (int k = 1; !NthWord(b.Flags, k).empty(); ++k) {
    const std::int16_t n = TextToInt16(NthWord(b.Flags, k));
    // Flag n sets bit n - 1: "2 6" gives 2 + 32 = 34. The range test keeps the shift within the
    // 16-bit mask.
    if (n >= 1 && n <= 16) flags = static_cast<std::uint16_t>(flags | (1u << (n - 1)));
  }
  PutInt16(r.data(), kPayGroup.Ofs, b.Group);
  PutInt16(r.data(), kPayType.Ofs, b.Type);
  PutInt16(r.data(), kPayUnit.Ofs, b.Unit);
  PutInt16(r.data(), kPayBase.Ofs, b.BaseKind);
  PutDouble(r.data(), kPayPercent.Ofs, b.Percent);
  PutInt16(r.data(), kPayFurther.Ofs, b.KindWord);
  PutInt16(r.data(), kPayCategory.Ofs, b.Category);
  PutText(r.data(), kPayLinked, b.Linked);
  AddBuiltinPayItem(ed.PayItemTable, r, b.Code, b.PaidOut, flags, b.Title);
}

// The shared file readers, opening read-only for a read-only edition.
template <typename Fn>
void ReadPayItemFile(const TEdition& ed, Fn read) {
  // The open mode is set just before the reader runs and put back right after it, so that later
  // opens elsewhere are not affected. A normal edition leaves the mode untouched.
  if (ed.ReadOnly) SetNextOpenMode(OpenModeReadOnlyDenyWrite, 0);
  read();
  if (ed.ReadOnly) RestoreNextOpenMode();
}

std::int16_t WordAt(const TPayItemRec& item, TField f) { return GetInt16(item.data(), f.Ofs); }

}  // namespace

// The marked codes are emptied first because the file reader fills them again; without this, marks
// of an earlier load would remain. The table itself is not emptied here, which is the job of
// FreePayItemTable.
void LoadEarningsItems(TEdition& ed, std::string_view period, bool full) {
  ed.MarkedPayItemCodes.clear();
  ReadPayItemFile(ed, [&] { LoadEarningsFile(ed.PayItemTable, ed.MarkedPayItemCodes); });
  for (const TBuiltinItem& b : kEarnings)
    if (full || !b.FullOnly) AddBuiltin(ed, b);
  // When the parameters cannot be loaded, only the 60x items are missing; the leave items below
  // are still added. Neither group depends on `full`.
  if (LoadWageParams(ed, "mrv", period)) {
    // Rows are used from index 1, and both the stored count and the fixed limit bound the loop, so
    // a larger count in the parameters cannot create codes beyond the allowance range.
    for (int i = 1; i <= ed.WageParams.RowCount && i <= kTaxAllowanceRows; ++i) {
      const std::string title = TrimRight(ed.WageParams.Rows[static_cast<std::size_t>(i)].Title);
      // A blank title skips the row without closing the gap: if row 3 is blank, 603 is absent and
      // row 4 still becomes 604.
      if (title.empty()) continue;
      // The item only views the title, which is enough because the local string lives until
      // AddBuiltin has returned.
      AddBuiltin(ed, TBuiltinItem{static_cast<std::int16_t>(600 + i), title, 'N', ""});
    }
  }
  for (const TBuiltinItem& b : kLeaveItems) AddBuiltin(ed, b);
}

// Here the built-in items go in before the file, the reverse of the earnings. Without '9' among
// the digits no built-in deduction is added, but the file is still read for the digits given.
void LoadDeductionItems(TEdition& ed, std::string_view firstDigits, bool full) {
  if (firstDigits.find('9') != std::string_view::npos)
    for (const TBuiltinDeduction& d : kDeductions)
      if (full || !d.FullOnly) AddBuiltinDeductionItem(ed.PayItemTable, d.Code, d.Title);
  ReadPayItemFile(ed, [&] { LoadDeductionFile(ed.PayItemTable, firstDigits); });
}

// The marked codes are left as they are; the next earnings load empties them.
void FreePayItemTable(TEdition& ed) {
  ed.PayItemTable.Clear();
  ed.PayItemList.clear();
}

// Passes the raw bytes of the record, while the typed lookups below pass the record itself. The
// Payroll:: prefix picks the shared function over this edition's wrapper of the same name.
bool GetPayItem(const TEdition& ed, std::string_view code, TPayItemRec& item) {
  return Payroll::GetPayItem(ed.PayItemTable, code, item.Bytes);
}
bool GetEarningsItem(const TEdition& ed, std::string_view code, TPayItemRec& item) {
  return Payroll::GetEarningsItem(ed.PayItemTable, code, item);
}
bool GetDeductionItem(const TEdition& ed, std::string_view code, TDeductionItemRec& item) {
  return Payroll::GetDeductionItem(ed.PayItemTable, code, item);
}
bool IsNetBenefitItem(const TEdition& ed, std::string_view code, TPayItemRec& item) {
  return Payroll::IsNetBenefitItem(ed.PayItemTable, code, item);
}
bool IsTaxableBenefitItem(const TEdition& ed, std::string_view code, TPayItemRec& item) {
  return Payroll::IsTaxableBenefitItem(ed.PayItemTable, code, item);
}
// The pick mode is narrowed to an unsigned byte for the shared filter, so only values 0 to 255
// come through unchanged.
bool PayItemPickFilter(const TEdition& ed, int code) {
  return Payroll::PayItemPickFilter(static_cast<std::uint8_t>(ed.PayItemPickMode), code);
}

// Compares one byte of the type field, which is enough for the two-digit type numbers used in the
// lists below.
bool IsOvertimeItem(const TPayItemRec& item) {
  const unsigned char t = item.data()[kPayType.Ofs];
  return t == 2 || t == 3 || t == 4 || t == 29 || t == 30;
}
bool IsServiceChargeItem(const TPayItemRec& item) { return WordAt(item, kPayType) == 7; }
char PayItemFlag12(const TPayItemRec& item) { return static_cast<char>(item.data()[PayFlagOfs(12)]); }
// Both conditions are needed: built-in 851 has group 11 and category 1 and passes, while 860 is
// also in group 11 but keeps the default category 3 and fails.
bool IsGroup11CategoryItem(const TPayItemRec& item) {
  const unsigned char c = item.data()[kPayCategory.Ofs];
  return WordAt(item, kPayGroup) == 11 && (c == 1 || c == 2);
}

const std::vector<std::string_view> PayItemTypeList = {
    "01Havibér"_852, "024Túlmunka"_852, "03Eü.önként.túlm."_852, "04Túlóra pótlék"_852, "05Fiz.szab"_852,
    "06Fiz.ünnep"_852, "07Felszolg.díj"_852, "0813.havi bér"_852, "09Betegszab."_852, "10Végkiel."_852,
    "11Apa szab.100%"_852, "12Osztalék"_852, "13Korlátos jutt."_852, "14Külf.kik,külsz."_852,
    "15Szakiskolás"_852, "16Nappali ff.fokú"_852, "17Osztalékelőleg"_852, "18Ingatlanbérbead"_852,
    "19Árfolyamnyer"_852, "20Életjáradék"_852, "21Versenybíró"_852, "22Biz.nélk.elsz-ó"_852,
    "23El.év osztel."_852, "24Túlvett o.el."_852, "25Oel-ből oszt."_852, "29Pihenőn túlpót."_852,
    "30Pihenőn alapbér"_852, "31Számla nettó"_852, "33Egy.önálló tev."_852, "34Szab.megvált"_852,
    "35Jubileumi jutal"_852, "36Ért.papír kölcs"_852, "37Ingatlan árver."_852, "38Vagyoni jog árv"_852,
    "39Ingó árverés"_852, "40Tan.szerz.díj"_852, "41Műszakpótlék"_852, "42Éjszakai pótlék"_852,
    "43Vasárnapi pótl."_852, "44Ünnepnapi pótl."_852, "45Ügyelet"_852, "46Készenlét"_852, "47Állásidő"_852,
    "48Díjazott pihenő"_852, "49Teljesítm.bér"_852, "50Távd.pótátalány"_852, "51Fiz.távollét"_852,
    "52Órabér"_852, "53Nem kock.életb."_852, "54F.ünnep-beteg"_852, "56SZÉP kártya"_852, "57SZÉP kártya+"_852,
    "58Eseti közn.pótl"_852, "59Műszakp.átalány"_852, "60Éjsz.p.átalány"_852, "61Vas.p.átalány"_852,
    "62Ügyel.p.átalány"_852, "63Készenl.átalány"_852, "64Külf.osztalék"_852, "65Váll-ból kivont"_852,
    "66Felmentés"_852, "67Hallgatási díj"_852, "68Jutalék"_852, "70Nettó juttatás"_852, "71Adóköt.juttaás"_852,
    "72Keret túlóra"_852, "73Vál.kvizsg.díja"_852, "74EU képv.díja"_852, "75Önkorm.képv.díj"_852,
    "76Ezévi Oe->oszt"_852, "77Belf.EGTosztal."_852, "78Külf.EGTosztal."_852, "79Egyv.am.átalány"_852,
    "80Egyv.ak.átalány"_852, "81Apa szab.40%"_852, "82Szülői szab."_852, "83Mozgóbér"_852,
};

namespace {
// Each group's types in order; a title of its own where it differs from the
// type list ("" = the type list's title).
struct TGroupType {
  std::string_view Type, Title;
};
// A group with no types is allowed and still gets its closing "00" row.
struct TGroupDef {
  std::string_view Group;
  std::vector<TGroupType> Types;
};

// Each row is the group number, the type number and the title, so the first four characters
// identify the pair. A type may stand in several groups under different titles: 05 keeps its
// listed title in group 03 but is "Szakkép.szabads" in group 12.
std::vector<std::string_view> BuildGroupList() {
  static const std::vector<TGroupDef> groups = {
      {"01", {{"01", ""}, {"02", "Túlmunka"_852}, {"30", ""}, {"03", ""}, {"49", ""}, {"47", "Állásidő mh-en"_852},
              {"52", ""}, {"68", ""}, {"83", ""}}},
      {"02", {{"04", "Túlóra"_852}, {"29", "Pihenőn túlóra"_852}, {"41", ""}, {"42", ""}, {"43", ""}, {"44", ""},
              {"45", "Ügyeleti pótlék"_852}, {"46", "Készenléti pótl"_852}, {"58", ""}, {"50", "Pótlék átalány"_852},
              {"59", ""}, {"60", ""}, {"61", ""}, {"62", ""}, {"63", ""}, {"72", ""}}},
      {"03", {{"05", ""}, {"06", ""}, {"34", "Szab.megváltás"_852}, {"47", ""}, {"48", ""}, {"51", ""}, {"82", ""},
              {"66", "1Felmentés"_852}}},
      {"04", {{"07", ""}, {"21", ""}, {"33", "Egy.önálló tev"_852}, {"67", ""}, {"73", ""}, {"74", ""}, {"75", ""},
              {"79", ""}, {"80", ""}}},
      {"05", {}},
      {"06", {{"08", ""}, {"35", ""}}},
      {"07", {{"09", ""}, {"10", ""}, {"11", ""}, {"81", ""}, {"54", ""}}},
      {"08", {{"18", ""}, {"33", ""}, {"12", ""}, {"17", ""}, {"19", ""}, {"20", ""}, {"23", ""}, {"24", ""},
              {"25", ""}, {"76", ""}, {"31", ""}, {"36", ""}, {"37", ""}, {"38", ""}, {"39", ""}, {"64", ""},
              {"65", ""}, {"70", ""}, {"77", ""}, {"78", ""}}},
      {"09", {{"13", ""}, {"53", ""}, {"56", ""}, {"57", ""}, {"71", "Adóköt.juttatás"_852}}},
      {"10", {{"14", ""}, {"22", ""}}},
      {"11", {}},
      {"12", {{"15", ""}, {"16", ""}, {"40", ""}, {"01", "Szakkép.alapbér"_852}, {"05", "Szakkép.szabads"_852},
              {"09", "Szakkép.bszab"_852}, {"34", "Szakk.szab.megv"_852}}},
  };
  // Static because the returned views point into these strings and must stay valid after the
  // function ends. A second call would clear them and leave the views of the first one dangling.
  static std::vector<std::string> storage;
  storage.clear();
  for (const TGroupDef& g : groups) {
    for (const TGroupType& t : g.Types) {
      std::string_view title = t.Title;
      // An empty title is looked up by number: group 01 with type 30 becomes "0130Pihenőn
      // alapbér". A type absent from the list would end up with no title at all.
      if (title.empty())
        for (std::string_view entry : PayItemTypeList)
          if (entry.substr(0, 2) == t.Type) title = entry.substr(2);
      // The stored type list writes some numbers with a digit of the title
      // after them ("024Túlmunka"); the group list keeps the title as given.
      storage.push_back(std::string(g.Group) + std::string(t.Type) + std::string(title));
    }
    // Type 00 closes each group and matches built-in items whose type is 0; for groups 05 and 11
    // it is the only row.
    storage.push_back(std::string(g.Group) + "00" + std::string("Egyéb"_852));
  }
  // The views are taken only now, when storage has stopped growing. Taken inside the loop, they
  // could be invalidated when the vector moves its strings to a larger block.
  return {storage.begin(), storage.end()};
}
}  // namespace

const std::vector<std::string_view> PayItemGroupList = BuildGroupList();

}  // namespace Year2024
