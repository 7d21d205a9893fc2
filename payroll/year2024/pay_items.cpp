#include "payroll/year2024/pay_items.h"

#include <cstring>

#include "core/numtext.h"
#include "core/strutil.h"
#include "payroll/year2024/edition.h"
#include "platform/cp852.h"
#include "recfile/datafile.h"

namespace Year2024 {
namespace {

constexpr TField kCode = PayItemLayout.Field("Code");
constexpr TField kTitle = PayItemLayout.Field("Title");
constexpr TField kGroup = PayItemLayout.Field("Group");
constexpr TField kType = PayItemLayout.Field("Type");
constexpr TField kUnit = PayItemLayout.Field("Unit");
constexpr TField kBaseKind = PayItemLayout.Field("BaseKind");
constexpr TField kPercent = PayItemLayout.Field("Percent");
constexpr TField kKindWord = PayItemLayout.Field("KindWord");
constexpr TField kPaidOut = PayItemLayout.Field("PaidOut");
constexpr TField kCategory = PayItemLayout.Field("Category");
constexpr TField kListMark = PayItemLayout.Field("ListMark");
constexpr TField kFlags = PayItemLayout.Field("Flags");
constexpr TField kLinked = PayItemLayout.Field("LinkedCode");

// A built-in earnings item: the fields that differ from a fresh draft.
struct TBuiltinItem {
  std::int16_t Code;
  std::string_view Title;
  char PaidOut;
  std::string_view Flags;  // flag numbers 1..16, blank-separated
  std::int16_t Group = 8, Type = 0, Unit = 0, BaseKind = 0;
  double Percent = 0;
  std::int16_t KindWord = 0, Category = 3;
  std::string_view Linked = "000";
  bool FullOnly = false;
};

constexpr std::string_view kLeave = "2 5 6 7 8 11", kLeaveAll = "1 2 5 6 7 8 11";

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

struct TBuiltinDeduction {
  std::int16_t Code;
  std::string_view Title;
  bool FullOnly;
};
const TBuiltinDeduction kDeductions[] = {
    {900, "SZJA-"_852, false},          {901, "Nyjár-"_852, true},          {902, "Korábbi kifiz-"_852, true},
    {905, "Szdij-"_852, false},         {906, "Forrásadó-"_852, true},      {907, "TB.járulék-"_852, true},
    {908, "Pénzb.egb.jár-"_852, true},  {910, "Önk.nyp.tagdij-"_852, false}, {919, "Munkaerő-p.jár-"_852, true},
    {922, "Önk.egp.tagdij-"_852, false}, {925, "Levont SZOCHO-"_852, true}, {929, "EKHO15%-"_852, true},
    {931, "EKHOnyugdíjas-"_852, true},  {932, "EKHOnbizt9.5%-"_852, true},  {937, "Termb.egb.jár-"_852, true},
    {938, "Utalandó ak.jut"_852, true},
};

// A fresh 80-byte item with the defaults of a built-in item.
TPayItemRec ResetPayItemDraft() {
  TPayItemRec r{};
  PutText(r.data(), kTitle, "");
  PutInt16(r.data(), kGroup.Ofs, 8);
  PutChar(r.data(), kPaidOut.Ofs, 'I');
  PutInt16(r.data(), kCategory.Ofs, 3);
  PutChar(r.data(), kListMark.Ofs, 'N');
  PutText(r.data(), kLinked, "000");
  return r;
}

std::string Code3(int code) {
  std::string s = std::to_string(code);
  return std::string(3 - std::min<std::size_t>(3, s.size()), '0') + s;
}

void AddBuiltinPayItem(TEdition& ed, const TBuiltinItem& b) {
  TPayItemRec r = ResetPayItemDraft();
  PutText(r.data(), kCode, Code3(b.Code));
  PutText(r.data(), kTitle, b.Title);
  PutChar(r.data(), kPaidOut.Ofs, b.PaidOut);
  for (int k = 1; !NthWord(b.Flags, k).empty(); ++k) {
    const std::int16_t n = TextToInt16(NthWord(b.Flags, k));
    if (n >= 1 && n <= 16) r[kFlags.Ofs + static_cast<std::size_t>(n) - 1] = 1;
  }
  PutInt16(r.data(), kGroup.Ofs, b.Group);
  PutInt16(r.data(), kType.Ofs, b.Type);
  PutInt16(r.data(), kUnit.Ofs, b.Unit);
  PutInt16(r.data(), kBaseKind.Ofs, b.BaseKind);
  PutDouble(r.data(), kPercent.Ofs, b.Percent);
  PutInt16(r.data(), kKindWord.Ofs, b.KindWord);
  PutInt16(r.data(), kCategory.Ofs, b.Category);
  PutText(r.data(), kLinked, b.Linked);
  ed.PayItemTable.Put(b.Code, r.data(), r.size());
}

void AddBuiltinDeductionItem(TEdition& ed, std::int16_t code, std::string_view title) {
  std::array<unsigned char, DeductionItemRecLen> r{};
  PutText(r.data(), kCode, Code3(code));
  PutText(r.data(), kTitle, title);
  ed.PayItemTable.Put(code, r.data(), r.size());
}

// Reads every live record of a pay-item file (not created when missing).
template <typename Fn>
void ForEachFileItem(TEdition& ed, std::string_view name, std::size_t recLen, Fn fn) {
  TDataFile f;
  if (ed.ReadOnly) SetNextOpenMode(OpenModeReadOnly, 0);
  OpenDataFile(f, std::string(name), static_cast<std::int16_t>(recLen));
  if (ed.ReadOnly) RestoreNextOpenMode();
  if (!OpOk) return;
  std::vector<unsigned char> rec(recLen);
  const std::int32_t slots = CountRecordSlots(f);
  for (std::int32_t r = 1; r < slots; ++r) {
    ReadRecord(f, r, rec.data());
    if (RecordLive) fn(rec);
  }
  CloseDataFile(f);
}

std::int16_t WordAt(const TPayItemRec& item, TField f) { return GetInt16(item.data(), f.Ofs); }

}  // namespace

int TPayItemTable::SlotOf(std::string_view code) {
  const std::int16_t n = TextToInt16(code);
  return n >= 0 && n < PayItemSlots ? n : -1;
}

void TPayItemTable::Put(int slot, const unsigned char* bytes, std::size_t len) {
  if (slot < 0 || slot >= PayItemSlots) return;
  slots_[static_cast<std::size_t>(slot)].assign(bytes, bytes + len);
}

void TPayItemTable::Clear() {
  for (auto& s : slots_) {
    s.clear();
    s.shrink_to_fit();
  }
}

int TPayItemTable::Count() const {
  int n = 0;
  for (const auto& s : slots_) n += s.empty() ? 0 : 1;
  return n;
}

void LoadEarningsItems(TEdition& ed, std::string_view period, bool full) {
  ed.MarkedPayItemCodes.clear();
  ForEachFileItem(ed, "jarkod.dat", PayItemRecLen, [&](const std::vector<unsigned char>& rec) {
    const int slot = TPayItemTable::SlotOf(RawText(rec.data(), kCode));
    if (slot < 0) return;
    ed.PayItemTable.Put(slot, rec.data(), rec.size());
    if (GetChar(rec.data(), kListMark.Ofs) == 'I') {
      ed.MarkedPayItemCodes += std::string(RawText(rec.data(), kCode)) + " ";
      if (ed.MarkedPayItemCodes.size() > 255) ed.MarkedPayItemCodes.resize(255);
    }
  });
  for (const TBuiltinItem& b : kEarnings)
    if (full || !b.FullOnly) AddBuiltinPayItem(ed, b);
  if (LoadWageParams(ed, "mrv", period)) {
    for (int i = 1; i <= ed.WageParams.AllowanceRowCount && i <= TaxAllowanceRows; ++i) {
      const std::string title = TrimRight(ed.WageParams.AllowanceRows[static_cast<std::size_t>(i)].Title);
      if (title.empty()) continue;
      AddBuiltinPayItem(ed, TBuiltinItem{static_cast<std::int16_t>(600 + i), title, 'N', ""});
    }
  }
  for (const TBuiltinItem& b : kLeaveItems) AddBuiltinPayItem(ed, b);
}

void LoadDeductionItems(TEdition& ed, std::string_view firstDigits, bool full) {
  if (firstDigits.find('9') != std::string_view::npos)
    for (const TBuiltinDeduction& d : kDeductions)
      if (full || !d.FullOnly) AddBuiltinDeductionItem(ed, d.Code, d.Title);
  ForEachFileItem(ed, "levkod.dat", DeductionItemRecLen, [&](const std::vector<unsigned char>& rec) {
    if (firstDigits.find(static_cast<char>(rec[0])) == std::string_view::npos) return;
    const int slot = TPayItemTable::SlotOf(RawText(rec.data(), kCode));
    if (slot >= 0) ed.PayItemTable.Put(slot, rec.data(), rec.size());
  });
}

void FreePayItemTable(TEdition& ed) {
  ed.PayItemTable.Clear();
  ed.PayItemList.clear();
}

bool IsEarningsCode(std::string_view code) {
  return !code.empty() && std::string_view("01678").find(code[0]) != std::string_view::npos;
}

bool GetPayItem(const TEdition& ed, std::string_view code, TPayItemRec& item) {
  const int slot = TPayItemTable::SlotOf(code);
  if (!ed.PayItemTable.Has(slot)) return false;
  const auto& stored = ed.PayItemTable.Item(slot);
  const std::size_t want = IsEarningsCode(code) ? PayItemRecLen : DeductionItemRecLen;
  std::memcpy(item.data(), stored.data(), std::min(want, stored.size()));
  return true;
}

bool GetEarningsItem(const TEdition& ed, std::string_view code, TPayItemRec& item) {
  return IsEarningsCode(code) && GetPayItem(ed, code, item);
}

bool GetDeductionItem(const TEdition& ed, std::string_view code, TPayItemRec& item) {
  return !IsEarningsCode(code) && GetPayItem(ed, code, item);
}

bool IsTaxAllowanceItemCode(std::string_view code) {
  return !code.empty() && code[0] == '6' && TextToInt16(code.substr(1, 2)) <= 6;
}

bool IsNetBenefitItem(const TEdition& ed, std::string_view code, TPayItemRec& item) {
  return GetEarningsItem(ed, code, item) && WordAt(item, kType) == 70;
}
bool IsTaxableBenefitItem(const TEdition& ed, std::string_view code, TPayItemRec& item) {
  return GetEarningsItem(ed, code, item) && WordAt(item, kType) == 71;
}

bool IsPayItemCategory8Or12(const TPayItemRec& item) {
  const unsigned char low = item[kCategory.Ofs];
  return low == 8 || low == 12;
}

bool PayItemPickFilter(const TEdition& ed, int code) {
  if (ed.PayItemPickMode == 0) return true;
  switch (code / 100) {
    case 0: case 6: case 7: case 8: return ed.PayItemPickMode == 1;
    case 2: case 3: case 4: case 5: case 9: return ed.PayItemPickMode == 2;
    default: return false;
  }
}

bool IsOvertimeItem(const TPayItemRec& item) {
  const unsigned char t = item[kType.Ofs];
  return t == 2 || t == 3 || t == 4 || t == 29 || t == 30;
}
bool IsServiceChargeItem(const TPayItemRec& item) { return WordAt(item, kType) == 7; }
char PayItemFlag12(const TPayItemRec& item) { return static_cast<char>(item[kFlags.Ofs + 11]); }
bool IsGroup11CategoryItem(const TPayItemRec& item) {
  const unsigned char c = item[kCategory.Ofs];
  return WordAt(item, kGroup) == 11 && (c == 1 || c == 2);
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
struct TGroupDef {
  std::string_view Group;
  std::vector<TGroupType> Types;
};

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
  static std::vector<std::string> storage;
  storage.clear();
  for (const TGroupDef& g : groups) {
    for (const TGroupType& t : g.Types) {
      std::string_view title = t.Title;
      if (title.empty())
        for (std::string_view entry : PayItemTypeList)
          if (entry.substr(0, 2) == t.Type) title = entry.substr(2);
      // The stored type list writes some numbers with a digit of the title
      // after them ("024Túlmunka"); the group list keeps the title as given.
      storage.push_back(std::string(g.Group) + std::string(t.Type) + std::string(title));
    }
    storage.push_back(std::string(g.Group) + "00" + std::string("Egyéb"_852));
  }
  return {storage.begin(), storage.end()};
}
}  // namespace

const std::vector<std::string_view> PayItemGroupList = BuildGroupList();

}  // namespace Year2024
