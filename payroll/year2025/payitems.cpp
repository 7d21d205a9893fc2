/*
 * Fills the pay-item table with the items the program itself supplies, taken from constant rows
 * and from the titles in the wage parameters. Earnings and leave rows go through AddEarnings,
 * which writes a row into a fresh draft record before adding it; tax allowances use an otherwise
 * untouched draft, and deductions pass only a code and a title. The full argument decides whether
 * rows marked kFull are added. The texts of the item types are built separately, once, at program
 * start.
 */
#include "payroll/year2025/payitems.h"

#include <algorithm>
#include <cstring>
#include "core/numtext.h"
#include "core/recfield.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "recfile/datafile.h"
#include "recfile/engine_status.h"

namespace Year2025 {
namespace {

// Flag n sets bit n - 1, so F({2, 6}) gives 2 + 32 = 34. Flags must lie in 1..16: 0 would shift by
// a negative count, and 17 would be lost in the cast to 16 bits.
constexpr std::uint16_t F(std::initializer_list<int> flags) {
  std::uint16_t bits = 0;
  for (int n : flags) bits = static_cast<std::uint16_t>(bits | (1u << (n - 1)));
  return bits;
}

// One earnings row. The rows below are filled by position, so a member that is moved or inserted
// shifts the meaning of all of them. Row 828 reads as group 7, type 54, unit 2, base 3, percent
// 70, further 3, category 1, link "000" and flags 2 + 32 + 64 + 128 + 1024 = 1250.
struct TBuiltinEarnings {
  int Code;
  std::string_view Title;
  char PaidOut;
  bool FullOnly;
  // Type takes the number that opens a text of the type list, such as 54 for "54F.ünnep-beteg";
  // rows with type 0 have no text there.
  std::uint16_t Group, Type, Unit, Base;
  double Percent;
  std::uint16_t Further, Category;
  // The code of the item's counterpart, or "000". The links run both ways: 809 names 811 and 811
  // names 809, as do 821 and 823, so a changed code needs both rows changed.
  std::string_view Linked;
  std::uint16_t Flags;
};

// Values for the FullOnly column; kAlways is false because such a row is not held back for the
// full set.
constexpr bool kAlways = false, kFull = true;

// The tests of the pick list depend on these numbers: types 70 and 71 make 809, 811, 821 and 823
// pass IsGroup9OrNetItem, and 860 shares group 11 with the benefit rows but fails
// IsGroup11Category1Or2 because its category is 3.
constexpr TBuiltinEarnings kBuiltinEarnings[] = {
    {800, "SZJA+"_852, 'I', kAlways, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {801, "Nyjár+"_852, 'I', kFull, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {802, "Áthidaló elöleg"_852, 'I', kFull, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {805, "Szdij+"_852, 'I', kAlways, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {806, "Forrásadó+"_852, 'I', kFull, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {807, "TB.járulék+"_852, 'I', kFull, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {809, "Önyp.hjár NETTÓ"_852, 'N', kAlways, 8, 70, 0, 0, 0, 0, 3, "811", 0},
    {810, "Önk.nyp.tagdij+"_852, 'I', kAlways, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {811, "Önyp.hjár BTTÓ"_852, 'I', kAlways, 7, 71, 0, 0, 0, 0, 10, "809", F({2, 6})},
    {814, "Mv.tbjalapkieg"_852, 'N', kFull, 8, 0, 0, 0, 0, 0, 3, "000", F({2})},
    {815, "Min.tbjalapkieg"_852, 'N', kFull, 8, 0, 0, 0, 0, 0, 3, "000", F({2})},
    {818, "Min.szocho.kieg"_852, 'N', kFull, 8, 0, 0, 0, 0, 0, 3, "000", F({6})},
    {821, "Öegp.hjár NETTÓ"_852, 'N', kAlways, 8, 70, 0, 0, 0, 0, 3, "823", 0},
    {822, "Önk.egp.tagdij+"_852, 'I', kAlways, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {823, "Öegp.hjár BTTÓ"_852, 'I', kAlways, 7, 71, 0, 0, 0, 0, 10, "821", F({2, 6})},
    {825, "Levont SZOCHO"_852, 'I', kFull, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {826, "Céget terh.tbj"_852, 'N', kFull, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {827, "Kerekítés"_852, 'I', kFull, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {828, "Beteg-f.ünnep"_852, 'I', kAlways, 7, 54, 2, 3, 70, 3, 1, "000", F({2, 6, 7, 8, 11})},
    {829, "EKHO15%+"_852, 'I', kFull, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {831, "EKHOnyugdijas+"_852, 'I', kFull, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {832, "EKHOnembizt9.5+"_852, 'I', kFull, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {833, "Szakkép.havibér"_852, 'I', kAlways, 12, 1, 2, 0, 0, 1, 3, "000", F({1, 2, 11})},
    {834, "Szakkép.szabads"_852, 'I', kAlways, 12, 5, 2, 0, 0, 1, 3, "000", F({1, 2, 11})},
    {835, "Szakkép.betszab"_852, 'I', kAlways, 12, 9, 2, 3, 70, 1, 3, "000", F({2, 11})},
    {836, "Szakk.szab.megv"_852, 'I', kAlways, 12, 34, 2, 0, 0, 1, 3, "000", F({2, 11})},
    {838, "EV.am.átalány"_852, 'N', kFull, 4, 79, 0, 0, 0, 0, 3, "000", 0},
    {839, "EV.aköt.átalány"_852, 'N', kFull, 4, 80, 0, 0, 0, 0, 1, "000", 0},
    {840, "EVátal.szocalap"_852, 'N', kFull, 8, 0, 0, 0, 0, 0, 3, "000", F({6})},
    {841, "Fix.eü.szolgjár"_852, 'N', kAlways, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {842, "EVátal.TBJ.alap"_852, 'N', kFull, 8, 0, 0, 0, 0, 0, 3, "000", F({2})},
    {843, "Szakkép.órabér"_852, 'I', kAlways, 12, 1, 1, 0, 0, 1, 3, "000", F({1, 2, 11})},
    {846, "Fix.eüszolgjNFA"_852, 'N', kAlways, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {847, "E.fogl fixteher"_852, 'N', kAlways, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {848, "Szakképz.kedv"_852, 'N', kAlways, 8, 0, 2, 0, 0, 0, 3, "000", 0},
    {849, "Szakvizsga kedv"_852, 'N', kAlways, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {851, "Táppénz betegs."_852, 'I', kAlways, 11, 0, 3, 0, 0, 0, 1, "000", F({7})},
    {852, "Tápp.karantén"_852, 'I', kAlways, 11, 0, 3, 0, 0, 0, 1, "000", F({7})},
    {853, "Tápp.ÜB-ig"_852, 'I', kAlways, 11, 0, 3, 0, 0, 0, 1, "000", F({7})},
    {854, "Tápp.gyerekáp."_852, 'I', kAlways, 11, 0, 3, 0, 0, 0, 1, "000", F({7})},
    {855, "Tápp.ÜB"_852, 'I', kAlways, 11, 0, 3, 0, 0, 0, 1, "000", F({7})},
    {857, "GYED"_852, 'I', kAlways, 11, 0, 3, 0, 0, 0, 1, "000", F({3, 7})},
    {860, "TBkerekítés"_852, 'I', kAlways, 11, 0, 0, 0, 0, 0, 3, "000", 0},
    {861, "Passzív GYED"_852, 'I', kAlways, 11, 0, 3, 0, 0, 0, 1, "000", F({3, 7})},
    {863, "Passzív ÜB"_852, 'I', kAlways, 11, 0, 3, 0, 0, 0, 1, "000", F({7})},
    {867, "CSED"_852, 'I', kAlways, 11, 0, 3, 0, 0, 0, 1, "000", F({7})},
    {868, "CSED-passzív"_852, 'I', kAlways, 11, 0, 3, 0, 0, 0, 1, "000", F({7})},
    {870, "Öfog.díj"_852, 'I', kAlways, 11, 0, 3, 0, 0, 0, 1, "000", F({7})},
    {871, "Öfogd-passzív"_852, 'I', kAlways, 11, 0, 3, 0, 0, 0, 1, "000", F({7})},
    {876, "Áth.Fiz.táv."_852, 'I', kAlways, 3, 0, 1, 0, 0, 3, 1, "000", F({1, 2, 5, 6, 7, 8, 11})},
    {877, "Áth.Fiz.szab"_852, 'I', kAlways, 3, 5, 2, 0, 0, 3, 1, "000", F({1, 2, 5, 6, 7, 8, 11})},
    {878, "Áth.Fizünnep"_852, 'I', kAlways, 3, 6, 2, 0, 0, 3, 1, "000", F({1, 2, 5, 6, 7, 8, 11})},
    {879, "Áth.Bet.szab"_852, 'I', kAlways, 7, 9, 2, 3, 70, 3, 1, "000", F({2, 6, 7, 8, 11})},
    {893, "CS.NYJÁR.KEDV"_852, 'N', kFull, 8, 0, 0, 0, 0, 0, 3, "000", 0},
    {894, "CS.TBJÁR.KEDV"_852, 'N', kFull, 8, 0, 0, 0, 0, 0, 3, "000", 0},
};

// Added after the wage parameters, always.
constexpr TBuiltinEarnings kBuiltinLeaveItems[] = {
    {651, "Apa.szab.100%  "_852, 'I', kAlways, 7, 11, 2, 0, 0, 3, 1, "000", F({2, 5, 6, 7, 8, 11})},
    {652, "Áth.apaszab100%"_852, 'I', kAlways, 7, 11, 2, 0, 0, 3, 1, "000", F({2, 5, 6, 7, 8, 11})},
    {653, "Apa.szab.40%   "_852, 'I', kAlways, 7, 81, 2, 3, 40, 3, 1, "000", F({2, 5, 6, 7, 8, 11})},
    {654, "Áth.apa.szab40%"_852, 'I', kAlways, 7, 81, 2, 3, 40, 3, 1, "000", F({2, 5, 6, 7, 8, 11})},
    {655, "Szülői szab.   "_852, 'I', kAlways, 3, 82, 2, 3, 10, 3, 1, "000", F({1, 2, 5, 6, 7, 8, 11})},
    {656, "Áth.szülői szab"_852, 'I', kAlways, 3, 82, 2, 3, 10, 3, 1, "000", F({1, 2, 5, 6, 7, 8, 11})},
};

struct TBuiltinDeduction {
  int Code;
  std::string_view Title;
  bool FullOnly;
};

// Many codes lie 100 above an earnings row, such as 900 "SZJA-" over 800 "SZJA+". Such a pair
// carries the same FullOnly value, so one value of full loads both or neither.
constexpr TBuiltinDeduction kBuiltinDeductions[] = {
    {900, "SZJA-"_852, kAlways},          {901, "Nyjár-"_852, kFull},
    {902, "Korábbi kifiz-"_852, kFull},   {905, "Szdij-"_852, kAlways},
    {906, "Forrásadó-"_852, kFull},       {907, "TB.járulék-"_852, kFull},
    {910, "Önk.nyp.tagdij-"_852, kAlways}, {922, "Önk.egp.tagdij-"_852, kAlways},
    {925, "Levont SZOCHO-"_852, kFull},   {929, "EKHO15%-"_852, kFull},
    {931, "EKHOnyugdíjas-"_852, kFull},   {932, "EKHOnbizt9.5%-"_852, kFull},
    {938, "Utalandó ak.jut"_852, kFull},
};

// The reset has to come before the Put calls, or it would undo them. Code, paid-out mark, flags
// and title are not put into the draft here; they go to AddBuiltinPayItem as arguments.
void AddEarnings(TPayItemTable& table, const TBuiltinEarnings& b) {
  TPayItemRec item;
  ResetPayItemDraft(item);
  unsigned char* r = item.data();
  PutUInt16(r, Payroll::kPayGroup.Ofs, b.Group);
  PutUInt16(r, Payroll::kPayType.Ofs, b.Type);
  PutUInt16(r, Payroll::kPayUnit.Ofs, b.Unit);
  PutUInt16(r, Payroll::kPayBase.Ofs, b.Base);
  PutDouble(r, Payroll::kPayPercent.Ofs, b.Percent);
  PutUInt16(r, Payroll::kPayFurther.Ofs, b.Further);
  PutUInt16(r, Payroll::kPayCategory.Ofs, b.Category);
  PutText(r, Payroll::kPayLinked, b.Linked);
  AddBuiltinPayItem(table, item, b.Code, b.PaidOut, b.Flags, b.Title);
}

// Only the first two characters of a text are its number: "0813.havi bér" is type 08. The numbers
// have gaps (26 to 28, 32 and 69), so an index is not a type number: index 24 holds 25, but index
// 25 holds 29.
std::array<std::string, 78> MakeTypeList() {
  constexpr std::string_view kTypes[78] = {
      "01Havibér"_852, "024Túlmunka"_852, "03Eü.önként.túlm."_852, "04Túlóra pótlék"_852, "05Fiz.szab"_852,
      "06Fiz.ünnep"_852, "07Felszolg.díj"_852, "0813.havi bér"_852, "09Betegszab."_852, "10Végkiel."_852,
      "11Apa szab.100%"_852, "12Osztalék"_852, "13Korlátos jutt."_852, "14Külf.kik,külsz."_852,
      "15Szakiskolás"_852, "16Nappali ff.fokú"_852, "17Osztalékelőleg"_852, "18Ingatlanbérbead"_852,
      "19Árfolyamnyer"_852, "20Életjáradék"_852, "21Versenybíró"_852, "22Biz.nélk.elsz-ó"_852,
      "23El.év osztel."_852, "24Túlvett o.el."_852, "25Oel-ből oszt."_852, "29Pihenőn túlpót."_852,
      "30Pihenőn alapbér"_852, "31Számla nettó"_852, "33Egy.önálló tev."_852, "34Szab.megvált"_852,
      "35Jubileumi jutal"_852, "36Ért.papír kölcs"_852, "37Ingatlan árver."_852, "38Vagyoni jog árv"_852,
      "39Ingó árverés"_852, "40*Tan.szerz.díj"_852, "41Műszakpótlék"_852, "42Éjszakai pótlék"_852,
      "43Vasárnapi pótl."_852, "44Ünnepnapi pótl."_852, "45Ügyelet"_852, "46Készenlét"_852,
      "47Állásidő"_852, "48Díjazott pihenő"_852, "49Teljesítm.bér"_852, "50Távd.pótátalány"_852,
      "51Fiz.távollét"_852, "52Órabér"_852, "53Nem kock.életb."_852, "54F.ünnep-beteg"_852,
      "55SZÉP aktív"_852, "56SZÉP kártya"_852, "57Lakás támogatás"_852, "58Eseti közn.pótl"_852,
      "59Műszakp.átalány"_852, "60Éjsz.p.átalány"_852, "61Vas.p.átalány"_852, "62Ügyel.p.átalány"_852,
      "63Készenl.átalány"_852, "64Külf.osztalék"_852, "65Váll-ból kivont"_852, "66Felmentés"_852,
      "67Hallgatási díj"_852, "68Jutalék"_852, "70Nettó juttatás"_852, "71Adóköt.juttaás"_852,
      "72Keret túlóra"_852, "73Vál.kvizsg.díja"_852, "74EU képv.díja"_852, "75Önkorm.képv.díj"_852,
      "76Ezévi Oe->oszt"_852, "77Belf.EGTosztal."_852, "78Külf.EGTosztal."_852, "79Egyv.am.átalány"_852,
      "80Egyv.ak.átalány"_852, "81Apa szab.40%"_852, "82Szülői szab."_852, "83Mozgóbér"_852,
  };
  std::array<std::string, 78> list;
  for (std::size_t i = 0; i < list.size(); ++i) list[i] = PadRight(kTypes[i], 17);
  return list;
}

}  // namespace

// Filled during static initialization, so an initializer in another source file must not count on
// it being ready.
const std::array<std::string, 78> PayItemTypeList = MakeTypeList();

void AddBuiltinEarningsItems(TPayItemTable& table, bool full) {
  for (const TBuiltinEarnings& b : kBuiltinEarnings)
    if (full || !b.FullOnly) AddEarnings(table, b);
}

// Row numbers start at 1 and fix the code: row 3 becomes 603. kTaxAllowanceRows has to stay below
// 51, as row 51 would take 651, the first leave item's code.
void AddTaxAllowanceItems(TPayItemTable& table, const TWageParams& params) {
  for (int row = 1; row <= Payroll::kTaxAllowanceRows; ++row) {
    const std::string& title = params.Rows[static_cast<std::size_t>(row)].Title;
    // A blank title leaves its code unused and does not renumber the rows after it.
    if (TrimRight(title).empty()) continue;
    TPayItemRec item;
    ResetPayItemDraft(item);
    AddBuiltinPayItem(table, item, 600 + row, 'N', 0, title);
  }
}

// The rows form three pairs alike in all but code and title; 653 and 654 both have type 81 and
// percent 40.
void AddBuiltinLeaveItems(TPayItemTable& table) {
  for (const TBuiltinEarnings& b : kBuiltinLeaveItems) AddEarnings(table, b);
}

void AddBuiltinDeductionItems(TPayItemTable& table, bool full) {
  for (const TBuiltinDeduction& b : kBuiltinDeductions)
    if (full || !b.FullOnly) AddBuiltinDeductionItem(table, b.Code, b.Title);
}

}  // namespace Year2025
