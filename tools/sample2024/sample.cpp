// The generator of the 2024 sample installation (see sample.h).
//
// Each firm holds two kinds of employees: the fixed cases, one for every keep
// and drop rule of the new-year opener (CEG1 carries them all, the other
// firms a few), and ordinary employees drawn from the seed, each with twelve
// pay cards of 2024. Figures are plausible for a small firm: monthly wages
// between the 2024 minimum wage and about 1.5 million forints, identifiers
// valid by their check digits, dates of the 2024 calendar.
#include "tools/sample2024/sample.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/datetext.h"
#include "core/inifile.h"
#include "core/reclayout.h"
#include "payroll/shared/firm_sheet.h"
#include "payroll/shared/firmrec.h"
#include "payroll/shared/idcheck.h"
#include "payroll/shared/monthcalc.h"
#include "payroll/shared/payitems.h"
#include "payroll/year2024/layouts.h"
#include "payroll/year2025/side_recs.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/registry.h"
#include "platform/spawn.h"
#include "recfile/datafile.h"
#include "recfile/engine_ui.h"
#include "recfile/rebuild.h"

namespace Sample2024 {
namespace {

namespace fs = std::filesystem;
using namespace Year2024;

// The 2024 absence, dependant and garnishment records are laid out as those
// of 2025 (the converters copy them field for field).
using Year2025::AbsenceLayout;
using Year2025::DependantLayout;
using Year2025::GarnishmentLayout;
static_assert(AbsenceLayout.RecLen == AbsenceRecLen && DependantLayout.RecLen == DependantRecLen &&
              GarnishmentLayout.RecLen == GarnishmentRecLen);

// The leave block of the master (offset 444, 28 bytes): carried days at 448,
// the five entitlement words at 450..458, days used at 462.
inline constexpr auto LeaveBlockLayout = LayoutFromWidths(28, {
    {"w444", 2}, {"w446", 2}, {"CarriedDays", 2}, {"BaseDays", 2}, {"AgeDays", 2}, {"ChildDays", 2},
    {"YoungDays", 2}, {"OtherDays", 2}, {"w460", 2}, {"UsedDays", 2}, {"-", 8},
});
static_assert(LeaveBlockLayout.Valid());
inline constexpr TField LeaveWords = EmployeeLayout.Field("LeaveWords");
static_assert(LeaveWords.Ofs == 444 && LeaveWords.Len == LeaveBlockLayout.RecLen);
static_assert(LeaveWords.Ofs + LeaveBlockLayout.Field("CarriedDays").Ofs == 448);
static_assert(LeaveWords.Ofs + LeaveBlockLayout.Field("UsedDays").Ofs == 462);
TField LeaveField(std::string_view name) {
  const TField f = LeaveBlockLayout.Field(name);
  return {LeaveWords.Ofs + f.Ofs, f.Len};
}

// A pay item on a card: code, then the hours as first and second value and the
// money amount as the third.
inline constexpr auto CardItemLayout =
    LayoutFromWidths(27, {{"Code", 3}, {"First", 8}, {"Quantity", 8}, {"Amount", 8}});
static_assert(CardItemLayout.Valid() && CardItemLayout.RecLen == Card::ItemLen);
// The card sums read the hours as the second value and the money as the
// third.
static_assert(CardItemLayout.Field("Quantity").Ofs == 11 && CardItemLayout.Field("Amount").Ofs == 19);

// The voluntary-fund file (ptar.dat, 250 bytes): code, name, the rest carried.
inline constexpr auto FundLayout =
    LayoutFromWidths(250, {{"code", 4}, {"name", 30}, {"text34", 30}, {"-", 185}, {"lock", 1}});
static_assert(FundLayout.Valid());
struct TFundRec : TRecordBytes<FundLayout.RecLen> {};
// The yearly earnings summary (ker2024.dat, 2500 bytes): its key fields; the
// sums stay zero.
inline constexpr auto YearEarningsLayout =
    LayoutFromWidths(2500, {{"id", 11}, {"name", 30}, {"relNo", 4}, {"-", 2454}, {"lock", 1}});
static_assert(YearEarningsLayout.Valid() && YearEarningsLayout.RecLen == YearEarningsRecLen);
struct TYearEarningsRec : TRecordBytes<YearEarningsLayout.RecLen> {};

// Identifiers the period records and the pay cards name.
inline constexpr TField EmpTaj = EmployeeLayout.Field("text292");
inline constexpr TField EmpEntry = Emp::EntryDate;
inline constexpr std::string_view MasterRel = "0001";

// --- Deterministic numbers ------------------------------------------------------

class TRng {
 public:
  explicit TRng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2024) {}
  std::uint64_t Next() {  // splitmix64: the same numbers on every platform
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }

 private:
  std::uint64_t s_;
};

std::string Digits(std::uint64_t v, int width) {
  std::string s(static_cast<std::size_t>(width), '0');
  for (int i = width - 1; i >= 0; --i, v /= 10) s[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
  return s;
}

std::string DateText(int y, int m, int d) { return Digits(y, 4) + Digits(m, 2) + Digits(d, 2); }

// A tax id for the birth date: '8', the days since 1867-01-01, a serial and
// the check digit (a serial whose remainder is 10 is passed over).
std::string MakeTaxId(std::string_view birth, TRng& rng) {
  const std::string days = Digits(static_cast<std::uint64_t>(DaysBetween(birth, "18670101")), 5);
  for (int serial = rng.Range(0, 997);; serial = (serial + 1) % 1000) {
    std::string id = "8" + days + Digits(static_cast<std::uint64_t>(serial), 3);
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += (id[static_cast<std::size_t>(i)] - '0') * (i + 1);
    if (sum % 11 == 10) continue;
    id += static_cast<char>('0' + sum % 11);
    return id;
  }
}

// A social security number (TAJ): eight digits and the check digit.
std::string MakeTaj(TRng& rng) {
  std::string s = Digits(static_cast<std::uint64_t>(rng.Range(10000000, 99999999)), 8);
  int sum = 0;
  for (int i = 0; i < 8; ++i) sum += (s[static_cast<std::size_t>(i)] - '0') * (i % 2 == 0 ? 3 : 7);
  return s + static_cast<char>('0' + sum % 10);
}

// A tax number: seven digits, the check digit, the VAT code and the county.
std::string MakeTaxNumber(TRng& rng) {
  static constexpr int kWeights[] = {9, 7, 3, 1, 9, 7, 3};
  std::string s = Digits(static_cast<std::uint64_t>(rng.Range(1000000, 9999999)), 7);
  int sum = 0;
  for (int i = 0; i < 7; ++i) sum += (s[static_cast<std::size_t>(i)] - '0') * kWeights[i];
  return s + static_cast<char>('0' + (10 - sum % 10) % 10) + "2" + Digits(static_cast<std::uint64_t>(rng.Range(2, 20)), 2);
}

// Names that between them carry every accented letter of Hungarian, small
// and capital.
inline constexpr std::array<std::string_view, 18> kFamilyNames = {
    "Kovács"_852, "Szabó"_852, "Tóth"_852,   "Németh"_852, "Fülöp"_852,   "Győri"_852,
    "Bíró"_852,   "Szűcs"_852, "Ábrahám"_852, "Éles"_852,  "Íjgyártó"_852, "Ónodi"_852,
    "Ördög"_852,  "Ősz"_852,   "Újvári"_852, "Ürögi"_852,  "Űrös"_852,    "Lőrincz"_852,
};
inline constexpr std::array<std::string_view, 16> kGivenNames = {
    "Júlia"_852, "Réka"_852,  "Zsófia"_852, "Gergő"_852, "Bálint"_852, "Dávid"_852, "Tünde"_852, "Ünige"_852,
    "Csenge"_852, "Kinga"_852, "Ödön"_852,  "Ágnes"_852, "Éva"_852,    "Örs"_852,   "Íris"_852,  "Ottó"_852,
};

// --- Record files through the engine --------------------------------------------
//
// The generator's paths are Linux paths (UTF-8); the engine takes the
// system's names (code page 852), so every name crosses over here.

// One data file written exclusively; records are appended, some deleted.
class TFileWriter {
 public:
  TFileWriter(const std::string& name, std::size_t recLen) : name_(name), recLen_(recLen) {
    SetNextOpenMode(OpenModeExclusive, 0);
    CreateDataFile(file_, platform::NameFromUtf8(name), static_cast<std::int16_t>(recLen));
    RestoreNextOpenMode();
    if (!OpOk) throw std::runtime_error("Nem hozható létre: " + name);
  }
  ~TFileWriter() { CloseDataFile(file_); }
  template <std::size_t N>
  std::int32_t Add(const TRecordBytes<N>& rec) {
    static_assert(N <= MaxRecordLen);
    if (N != recLen_) throw std::logic_error("record length of " + name_);
    std::int32_t no = 0;
    StoreNewRecord(file_, no, rec.data());
    if (!OpOk) throw std::runtime_error("Írási hiba: " + name_);
    return no;
  }
  // A record that is stored and deleted again: a hole in the file that every
  // reader has to pass over.
  template <std::size_t N>
  void AddDeleted(const TRecordBytes<N>& rec) {
    DeleteRecord(file_, Add(rec));
  }

 private:
  TDataFile file_;
  std::string name_;
  std::size_t recLen_;
};

// Rebuilds index `index` of data file `data` in folder (names without
// extension) from the key parts ("Kp Kh [Kp Kh]...").
void Rebuild(const std::string& folder, std::string_view data, std::string_view index, int recLen, bool dup,
             std::string_view keyParts) {
  const TRebuildSpec request = RebuildRequest(platform::NameFromUtf8(folder + "/" + std::string(data)),
                                              platform::NameFromUtf8(folder + "/" + std::string(index)), recLen,
                                              dup, keyParts);
  RebuildIndex(false, request);
  if (!OpOk) throw std::runtime_error("Index nem készült: " + folder + "/" + std::string(index));
}

// --- Plain files ------------------------------------------------------------------

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("Írási hiba: " + path.string());
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Nem található: " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines joined with CR LF, as the system's text files are.
std::string CrLf(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) s.append(l).append("\r\n");
  return s;
}

// --- People -------------------------------------------------------------------------

struct TPerson {
  std::string Id, Taj, Family, Given, Birth, Entry = "00000000", Leaving = "00000000";
  std::string Relation = "10", Quality = "110", RelNo = std::string(MasterRel);
  double Wage = 0;
  double WeeklyHours = 40;
  char Schedule = '1';
  bool LeaveInHours = false;
  std::string MarriageDate = "00000000";
  bool FirstMarriage = false;
  std::int16_t CarriedDays = 0, UsedDays = 0, BaseDays = 20, AgeDays = 0, ChildDays = 0, YoungDays = 0;
  double CarriedHours = 0;
};

TPerson NewPerson(TRng& rng, int birthYearLo, int birthYearHi) {
  TPerson p;
  p.Birth = DateText(rng.Range(birthYearLo, birthYearHi), rng.Range(1, 12), rng.Range(1, 28));
  p.Id = MakeTaxId(p.Birth, rng);
  p.Taj = MakeTaj(rng);
  p.Family = std::string(kFamilyNames[static_cast<std::size_t>(rng.Range(0, kFamilyNames.size() - 1))]);
  p.Given = std::string(kGivenNames[static_cast<std::size_t>(rng.Range(0, kGivenNames.size() - 1))]);
  p.Entry = DateText(rng.Range(2005, 2023), rng.Range(1, 12), 1);
  p.Wage = 266800 + 1000.0 * rng.Range(0, 1233);
  return p;
}

TEmployeeRec EmployeeRecord(const TPerson& p) {
  TEmployeeRec r;
  r.Fill(' ');
  const std::string name = p.Family + " " + p.Given;
  r.SetText(Emp::Id, p.Id);
  r.SetText(Emp::Name, name);
  r.SetText(EmployeeLayout.Field("OrgUnitCode"), "0001");
  r.SetText(EmployeeLayout.Field("JobCode"), "0002");
  r.SetText(Emp::RelationCode, p.Relation);
  r.SetText(Emp::QualityCode, p.Quality);
  r.SetText(Emp::WageType, "H");
  PutField<double>(r.data(), EmployeeLayout.Field("amount55"), p.Wage);
  PutField<double>(r.data(), EmployeeLayout.Field("amount63"), 0.0);
  PutField<double>(r.data(), EmployeeLayout.Field("WeeklyHours"), p.WeeklyHours);
  PutChar(r.data(), EmployeeLayout.Field("WorkScheduleNo").Ofs, p.Schedule);
  r.SetText(Emp::BirthName, name);
  r.SetText(Emp::MotherName, std::string(kFamilyNames[(p.Id[9] - '0') % kFamilyNames.size()]) + " " +
                                  std::string(kGivenNames[(p.Id[8] - '0') % kGivenNames.size()]));
  r.SetText(Emp::BirthDate, p.Birth);
  r.SetText(EmpTaj, p.Taj);
  r.SetText(EmployeeLayout.Field("CountryCode"), "HU");
  r.SetText(EmpEntry, p.Entry);
  r.SetText(Emp::LeavingDate, p.Leaving);
  PutChar(r.data(), EmployeeLayout.Field("LeaveInHours").Ofs, p.LeaveInHours ? 'I' : 'N');
  FillField(r.data(), LeaveWords, 0);
  PutField<std::int16_t>(r.data(), LeaveField("CarriedDays"), p.CarriedDays);
  PutField<std::int16_t>(r.data(), LeaveField("BaseDays"), p.BaseDays);
  PutField<std::int16_t>(r.data(), LeaveField("AgeDays"), p.AgeDays);
  PutField<std::int16_t>(r.data(), LeaveField("ChildDays"), p.ChildDays);
  PutField<std::int16_t>(r.data(), LeaveField("YoungDays"), p.YoungDays);
  PutField<std::int16_t>(r.data(), LeaveField("UsedDays"), p.UsedDays);
  PutField<double>(r.data(), EmployeeLayout.Field("CarriedLeaveHours"), p.CarriedHours);
  PutField<std::int16_t>(r.data(), EmployeeLayout.Field("ExtraLeaveDays"), 0);
  // Doubles and words that a fresh record holds as zero.
  for (std::string_view f : {"TaxAllowance1", "TaxAllowance1b", "TaxAllowance2", "TaxAllowance2b", "TaxAllowance3",
                             "TaxAllowance3b", "TaxAllowance4", "TaxAllowance4b", "TaxAllowance5", "TaxAllowance5b",
                             "TaxAllowance6", "TaxAllowance6b", "double868", "double1161", "double1230"})
    PutField<double>(r.data(), EmployeeLayout.Field(f), 0.0);
  r.SetText(Emp::PeriodType, "01");
  r.SetText(Emp::RelationshipNo, p.RelNo);
  r.SetText(Emp::OwnFamily, p.Family);
  r.SetText(Emp::OwnGiven, p.Given);
  r.SetText(Emp::BirthFamily, p.Family);
  r.SetText(Emp::BirthGiven, p.Given);
  r.SetText(EmployeeLayout.Field("MarriageDate"), p.MarriageDate);
  PutChar(r.data(), EmployeeLayout.Field("FirstMarriageFlag").Ofs, p.FirstMarriage ? 'I' : 'N');
  PutChar(r.data(), EmployeeLayout.Field("GuaranteedMinimumFlag").Ofs, 'N');
  PutChar(r.data(), Emp::FlaggedOfs, 'N');
  PutChar(r.data(), EmployeeLayout.Field("lock").Ofs, 0);
  return r;
}

// A pay card of month "24MM"; a leave item carries its hours.
TPayCardRec PayCard(const TPerson& p, int month, double leaveHours, bool reversal) {
  TPayCardRec c;
  c.Fill(0);
  c.SetText(Card::EmployeeId, p.Id);
  c.SetText(PayCardLayout.Field("text11"), p.Family + " " + p.Given);
  c.SetText(Card::RelationshipNo, p.RelNo);
  c.SetText(PayCardLayout.Field("QualityCode"), p.Quality);
  c.SetText(Card::PeriodA, "24" + Digits(static_cast<std::uint64_t>(month), 2));
  c.SetText(PayCardLayout.Field("PeriodB"), "24" + Digits(static_cast<std::uint64_t>(month), 2));
  c.SetText(PayCardLayout.Field("PeriodC"), "24" + Digits(static_cast<std::uint64_t>(month), 2));
  c.SetText(Card::RelationCode, p.Relation);
  c.SetText(PayCardLayout.Field("WageType"), "H");
  const double sign = reversal ? -1 : 1;
  std::int16_t items = 0;
  auto addItem = [&](std::string_view code, double amount, double quantity) {
    const std::size_t ofs = Card::Items.Ofs + Card::ItemLen * static_cast<std::size_t>(items++);
    unsigned char* slot = c.data() + ofs;
    PutText(slot, CardItemLayout.Field("Code"), code);
    PutField<double>(slot, CardItemLayout.Field("First"), quantity);
    PutField<double>(slot, CardItemLayout.Field("Quantity"), quantity);
    PutField<double>(slot, CardItemLayout.Field("Amount"), amount);
  };
  const double hourly = p.Wage / 174.0;
  addItem("001", sign * (p.Wage - hourly * leaveHours), sign * (174.0 - leaveHours));
  if (leaveHours > 0) addItem("010", sign * hourly * leaveHours, leaveHours);
  PutField<std::int16_t>(c.data(), Card::ItemCount, items);
  PutField<double>(c.data(), PayCardLayout.Field("CardHours"), 174.0);
  PutField<double>(c.data(), PayCardLayout.Field("PensionContribution"), sign * p.Wage * 0.10);
  PutField<double>(c.data(), PayCardLayout.Field("SocialSecurityContribution"), sign * p.Wage * 0.185);
  c.SetText(Card::PaymentDate, DateText(month == 12 ? 2025 : 2024, month == 12 ? 1 : month + 1, 10));
  PutChar(c.data(), Card::ReversalFlag.Ofs, reversal ? 'I' : 'N');
  PutChar(c.data(), PayCardLayout.Field("EkhoExemptFlag").Ofs, 'N');
  PutChar(c.data(), PayCardLayout.Field("TrainingFlag").Ofs, 'N');
  return c;
}

TEmployeeRec PeriodRecord(const TPerson& p, std::string_view type, std::string_view relNo, std::string_view from,
                          std::string_view to) {
  TPerson q = p;
  q.RelNo = std::string(relNo);
  q.Entry = std::string(from);
  q.Leaving = std::string(to);
  TEmployeeRec r = EmployeeRecord(q);
  r.SetText(Emp::PeriodType, type);
  return r;
}

Year2025::TAbsenceRec Absence(const TPerson& p, std::string_view code, std::string_view from, std::string_view to) {
  Year2025::TAbsenceRec a;
  a.Fill(' ');
  a.SetText(AbsenceLayout.Field("id"), p.Id);
  a.SetText(AbsenceLayout.Field("name"), p.Family + " " + p.Given);
  a.SetText(AbsenceLayout.Field("code"), code);
  a.SetText(AbsenceLayout.Field("from"), from);
  a.SetText(AbsenceLayout.Field("to"), to);
  a.SetText(AbsenceLayout.Field("relNo"), p.RelNo);
  PutField<std::int16_t>(a.data(), AbsenceLayout.Field("word77"), 0);
  PutChar(a.data(), AbsenceLayout.Field("lock").Ofs, 0);
  return a;
}

Year2025::TGarnishmentRec Garnishment(const TPerson& p, std::string_view order, bool running, double remaining) {
  Year2025::TGarnishmentRec g;
  g.Fill(' ');
  g.SetText(GarnishmentLayout.Field("id"), p.Id);
  g.SetText(GarnishmentLayout.Field("name"), p.Family + " " + p.Given);
  g.SetText(GarnishmentLayout.Field("orderCode"), order);
  g.SetText(GarnishmentLayout.Field("text44"), "Végrehajtó Iroda"_852);
  for (std::string_view f : {"double143", "double153", "double161", "double169", "double177"})
    PutField<double>(g.data(), GarnishmentLayout.Field(f), 0.0);
  PutField<double>(g.data(), GarnishmentLayout.Field("double169"), remaining);
  PutField<std::int16_t>(g.data(), GarnishmentLayout.Field("word151"), 0);
  PutChar(g.data(), GarnishmentLayout.Field("char185").Ofs, running ? 'I' : 'N');
  FillField(g.data(), GarnishmentLayout.Field("monthly"), 0);
  PutChar(g.data(), GarnishmentLayout.Field("lock").Ofs, 0);
  return g;
}

Year2025::TDependantRec Dependant(const TPerson& p, int number, std::string_view given, std::string_view birth) {
  Year2025::TDependantRec d;
  d.Fill(' ');
  d.SetText(DependantLayout.Field("id"), p.Id);
  d.SetText(DependantLayout.Field("name"), p.Family + " " + p.Given);
  d.SetText(DependantLayout.Field("depNo"), Digits(static_cast<std::uint64_t>(number), 2));
  d.SetText(DependantLayout.Field("depName"), p.Family + " " + std::string(given));
  PutField<std::int16_t>(d.data(), DependantLayout.Field("word83"), 1);
  d.SetText(DependantLayout.Field("date85"), birth);
  PutChar(d.data(), DependantLayout.Field("lock").Ofs, 0);
  return d;
}

// --- Code files -----------------------------------------------------------------------

TCodeRec CodeRec(char letter, std::string_view code, std::string_view text) {
  TCodeRec r;
  r.Fill(' ');
  PutChar(r.data(), CodeRecLayout.Field("ListLetter").Ofs, letter);
  r.SetText(CodeRecLayout.Field("Code"), code);
  r.SetText(CodeRecLayout.Field("Text"), text);
  return r;
}
// A definition record: a blank, the letter, blanks, the definition text.
TCodeRec CodeDef(char letter, std::string_view def) {
  return CodeRec(' ', std::string(1, letter), def);
}

struct TPayItemBytes : TRecordBytes<Payroll::kPayItemLen> {};
struct TDeductionBytes : TRecordBytes<Payroll::kDeductionItemLen> {};
struct TPostingBytes : TRecordBytes<Payroll::kExternalPostingLen> {};

TPayItemBytes PayItem(std::string_view code, std::string_view title, std::int16_t type) {
  using namespace Payroll;
  TPayItemBytes r;
  r.Fill(' ');
  r.SetText(kPayCode, code);
  r.SetText(kPayTitle, title);
  PutField<std::int16_t>(r.data(), kPayGroup, 1);
  PutField<std::int16_t>(r.data(), kPayType, type);
  PutField<std::int16_t>(r.data(), kPayUnit, 1);
  PutField<std::int16_t>(r.data(), kPayBase, 0);
  PutField<double>(r.data(), kPayPercent, 100.0);
  PutField<std::int16_t>(r.data(), kPayFurther, 0);
  r.SetText(kPayPaidOut, "I");
  PutField<std::int16_t>(r.data(), kPayCategory, 0);
  r.SetText(kPayListMark, "I");
  FillField(r.data(), kPayFlags, 0);
  r.SetText(kPayLinked, "000");
  FillField(r.data(), PayItemLayout.Field("res3"), 0);
  return r;
}

TDeductionBytes Deduction(std::string_view code, std::string_view title) {
  TDeductionBytes r;
  r.Fill(' ');
  r.SetText(Payroll::DeductionItemLayout.Field("kod"), code);
  r.SetText(Payroll::DeductionItemLayout.Field("nev"), title);
  PutField<std::int16_t>(r.data(), Payroll::kDeductionWord, 1);
  return r;
}

// Earnings items: basic wage, leave (type 5), an item of type 57 that the
// opener drops, and overtime.
void WritePayItems(const std::string& folder) {
  {
    TFileWriter f(folder + "/jarkod.dat", Payroll::kPayItemLen);
    f.Add(PayItem("001", "Alapbér"_852, 1));
    f.Add(PayItem("010", "Szabadság"_852, 5));
    f.AddDeleted(PayItem("011", "Törölt jogcím"_852, 1));
    f.Add(PayItem("020", "Túlóra"_852, 2));
    f.Add(PayItem("057", "Megszűnő jogcím"_852, 57));
  }
  {
    TFileWriter f(folder + "/levkod.dat", Payroll::kDeductionItemLen);
    f.Add(Deduction("301", "Letiltás"_852));
    f.AddDeleted(Deduction("302", "Törölt levonás"_852));
    f.Add(Deduction("310", "Szakszervezet"_852));
  }
  Rebuild(folder, "jarkod", "jarkod", 80, false, "1 3");
  Rebuild(folder, "levkod", "levkod", 40, false, "1 3");
}

// --- One firm ----------------------------------------------------------------------------

struct TFirmPlan {
  std::string Folder, Name;
  bool AllCases = false;  // the fixed cases of every rule
  int Ordinary = 0;
  bool ParamFile = true;  // adlap.lpar (a firm without one gets none in the new year)
};

struct TFirmFiles {
  explicit TFirmFiles(const std::string& d)
      : Dt(d + "/dt.dat", EmployeeRecLen), Idok(d + "/idok.dat", EmployeeRecLen),
        Kinap(d + "/kinap.dat", AbsenceRecLen), Karton(d + "/karton.dat", PayCardRecLen),
        Eltart(d + "/eltart.dat", DependantRecLen), Leto(d + "/leto.dat", GarnishmentRecLen),
        Kulfelad(d + "/kulfelad.dat", Payroll::kExternalPostingLen), Ker(d + "/ker2024.dat", YearEarningsRecLen),
        Tapind(d + "/tapind.dat", BenefitRecLen), T1041(d + "/t1041.dat", Form1041RecLen),
        T1042e(d + "/t1042e.dat", Form1042eRecLen) {}
  TFileWriter Dt, Idok, Kinap, Karton, Eltart, Leto, Kulfelad, Ker, Tapind, T1041, T1042e;
};

TYearEarningsRec YearEarnings(const TPerson& p) {
  TYearEarningsRec r;
  r.Fill(0);
  r.SetText(YearEarningsLayout.Field("id"), p.Id);
  r.SetText(YearEarningsLayout.Field("name"), p.Family + " " + p.Given);
  r.SetText(YearEarningsLayout.Field("relNo"), p.RelNo);
  return r;
}

Year2025::TBenefitRec Benefit(const TPerson& p, std::string_view code, bool closed) {
  using Year2025::BenefitLayout;
  Year2025::TBenefitRec r;
  r.Fill(' ');
  r.SetText(BenefitLayout.Field("name"), p.Family + " " + p.Given);
  r.SetText(BenefitLayout.Field("id"), p.Id);
  r.SetText(BenefitLayout.Field("code"), code);
  r.SetText(BenefitLayout.Field("date43"), "20240101");
  r.SetText(BenefitLayout.Field("relNo"), p.RelNo);
  r.SetText(BenefitLayout.Field("date59"), "20240101");
  r.SetText(BenefitLayout.Field("closed"), closed ? "I" : "N");
  FillField(r.data(), BenefitLayout.Field("block228"), 0);
  PutChar(r.data(), BenefitLayout.Field("lock").Ofs, 0);
  return r;
}

// A record of blanks with the text fields given and a clear lock byte.
template <typename Rec, typename Layout>
Rec TextRecord(const Layout& layout, std::initializer_list<std::pair<std::string_view, std::string_view>> texts) {
  Rec r;
  r.Fill(' ');
  for (const auto& [name, value] : texts) r.SetText(layout.Field(name), value);
  PutChar(r.data(), layout.Field("lock").Ofs, 0);
  return r;
}

Year2025::TForm1041Rec Form1041(const TPerson& p, std::string_view date) {
  return TextRecord<Year2025::TForm1041Rec>(
      Year2025::Form1041Layout, {{"name", p.Family + " " + p.Given}, {"id", p.Id}, {"relNo", p.RelNo},
                                 {"code", "1101"}, {"char49", "B"}, {"date50", date}, {"date58", "00000000"},
                                 {"date78", date}});
}

Year2025::TForm1042eRec Form1042e(const TPerson& p, std::string_view date) {
  return TextRecord<Year2025::TForm1042eRec>(
      Year2025::Form1042eLayout, {{"name", p.Family + " " + p.Given}, {"date50", p.Birth}, {"text58", p.Id},
                                  {"text68", p.Taj}, {"char78", "B"}, {"code", "01"}, {"date81", date},
                                  {"date89", date}, {"date97", date}});
}

TFundRec Fund(std::string_view code, std::string_view name) {
  return TextRecord<TFundRec>(FundLayout, {{"code", code}, {"name", name}});
}

void WriteFunds(const std::string& folder) {
  {
    TFileWriter f(folder + "/ptar.dat", FundLayout.RecLen);
    f.Add(Fund("0001", "Országos Nyugdíjpénztár"_852));
    f.AddDeleted(Fund("0002", "Megszűnt Pénztár"_852));
    f.Add(Fund("0003", "Egészségpénztár"_852));
  }
  Rebuild(folder, "ptar", "ptar", 250, false, "1 4");
}

void AddCards(TFirmFiles& f, const TPerson& p, TRng& rng, bool withReversal) {
  for (int m = 1; m <= 12; ++m) {
    const double leave = (m == 7 || m == 8) ? 8.0 * rng.Range(0, 5) : 0.0;
    f.Karton.Add(PayCard(p, m, leave, false));
  }
  if (withReversal) {
    f.Karton.Add(PayCard(p, 8, 16.0, true));  // the August card reversed
    f.Karton.Add(PayCard(p, 8, 24.0, false));  // and issued again
  }
}

TPostingBytes Posting(std::string_view kind, std::string_view from, std::string_view to, double amount) {
  TPostingBytes r;
  r.Fill(' ');
  r.SetText(Payroll::kPostingKind, kind);
  r.SetText(Payroll::kPostingFrom, from);
  r.SetText(Payroll::kPostingTo, to);
  PutField<double>(r.data(), Payroll::kPostingAmount, amount);
  PutChar(r.data(), Payroll::ExternalPostingLayout.Field("lock").Ofs, 0);
  return r;
}

// The leave balance over changes of weekly hours. A generator of its own, so
// that the employees drawn after the fixed cases stay the same.
void AddWeeklyHoursCases(TFirmFiles& f) {
  TRng rng(2031);
  auto person = [&](std::string_view family, std::string_view given) {
    TPerson p = NewPerson(rng, 1970, 1990);
    p.Family = std::string(family);
    p.Given = std::string(given);
    return p;
  };
  // 40 weekly hours until 30 June 2024, then 20.30 (twenty and a half hours,
  // stored as hours.minutes); leave kept in hours, two days carried, a
  // reversal card.
  TPerson half = person("Halász"_852, "Péter"_852);
  half.Entry = "20190301";
  half.WeeklyHours = 20.30;
  half.LeaveInHours = true;
  half.Schedule = '2';
  half.CarriedDays = 2;
  f.Dt.Add(EmployeeRecord(half));
  TPerson full = half;
  full.WeeklyHours = 40;
  f.Idok.Add(PeriodRecord(full, "02", MasterRel, "20190301", "20240630"));
  AddCards(f, half, rng, true);
  // Thirteen changes of weekly hours within 2024: 40 until 2023, then
  // thirteen history spans alternating 20 and 30 hours, 40 again from 2025.
  TPerson changes = person("Váradi"_852, "Írisz"_852);
  changes.Entry = "20150101";
  f.Dt.Add(EmployeeRecord(changes));
  const char* bounds[] = {"20240101", "20240201", "20240301", "20240401", "20240501", "20240601", "20240701",
                          "20240801", "20240901", "20241001", "20241101", "20241201", "20241216", "20250101"};
  for (int k = 0; k < 13; ++k) {
    TPerson part = changes;
    part.WeeklyHours = k % 2 ? 30 : 20;
    f.Idok.Add(PeriodRecord(part, "02", MasterRel, bounds[k], AddDays(bounds[k + 1], -1)));
  }
  AddCards(f, changes, rng, false);
}

// The fixed cases: one employee for each rule of the opener (see the table
// in the sample's test).
void AddFixedCases(TFirmFiles& f, TRng& rng) {
  auto person = [&](std::string_view family, std::string_view given, int birthLo, int birthHi) {
    TPerson p = NewPerson(rng, birthLo, birthHi);
    p.Family = std::string(family);
    p.Given = std::string(given);
    return p;
  };
  // Active all year, leave kept in hours, hours carried from 2023, a reversal card.
  TPerson hours = person("Ábrahám"_852, "Éva"_852, 1975, 1980);
  hours.LeaveInHours = true;
  hours.CarriedHours = 16.0;
  hours.AgeDays = 5;
  f.Dt.Add(EmployeeRecord(hours));
  f.Ker.Add(YearEarnings(hours));
  AddCards(f, hours, rng, true);
  f.Kinap.Add(Absence(hours, "01", "20240805", "20240809"));
  f.Kinap.Add(Absence(hours, "04", "20240101", "20240131"));  // code 04: dropped
  f.Kinap.Add(Absence(hours, "09", "20240311", "20240315"));  // code 09: kept
  f.Kinap.Add(Absence(hours, "11", "20221201", "20221231"));  // ended 2022-12-31: dropped
  f.Kinap.Add(Absence(hours, "11", "20221215", "20230101"));  // ended 2023-01-01: kept
  f.Kinap.AddDeleted(Absence(hours, "11", "20240401", "20240405"));
  f.Leto.Add(Garnishment(hours, "001", true, 0));      // running: kept
  f.Leto.Add(Garnishment(hours, "002", false, 0));     // finished: dropped
  f.Leto.Add(Garnishment(hours, "003", false, 85000));  // amount left: kept
  f.Leto.AddDeleted(Garnishment(hours, "004", true, 0));
  f.Eltart.Add(Dependant(hours, 1, "Ödön"_852, "20150612"));
  f.Tapind.Add(Benefit(hours, "11", false));  // open: kept
  f.Tapind.Add(Benefit(hours, "12", true));   // closed: dropped
  f.Tapind.AddDeleted(Benefit(hours, "13", false));
  f.T1041.Add(Form1041(hours, "20240102"));
  f.T1041.AddDeleted(Form1041(hours, "20240103"));
  f.T1042e.Add(Form1042e(hours, "20240301"));  // 2024: dropped
  f.T1042e.Add(Form1042e(hours, "20250102"));  // 2025: kept
  f.T1042e.AddDeleted(Form1042e(hours, "20250103"));
  f.Eltart.AddDeleted(Dependant(hours, 2, "Ünige"_852, "20180101"));
  // Left in 2024: dropped, with its period and dependant.
  TPerson left2024 = person("Győri"_852, "Tímea"_852, 1985, 1990);
  left2024.Leaving = "20240630";
  f.Dt.Add(EmployeeRecord(left2024));
  AddCards(f, left2024, rng, false);
  f.Idok.Add(PeriodRecord(left2024, "01", "0001", left2024.Entry, "20240630"));
  f.Eltart.Add(Dependant(left2024, 1, "Réka"_852, "20120303"));
  // Left in 2022: dropped.
  TPerson left2022 = person("Ősz"_852, "Örs"_852, 1960, 1965);
  left2022.Entry = "20100301";
  left2022.Leaving = "20221130";
  f.Dt.Add(EmployeeRecord(left2022));
  // Leaves in January 2025: kept.
  TPerson leaves2025 = person("Újvári"_852, "Ágnes"_852, 1964, 1964);
  leaves2025.Leaving = "20250131";
  f.Dt.Add(EmployeeRecord(leaves2025));
  AddCards(f, leaves2025, rng, false);
  // No entry date but pay cards: kept.
  TPerson cardsOnly = person("Ürögi"_852, "Júlia"_852, 1990, 1995);
  cardsOnly.Entry = "00000000";
  cardsOnly.Relation = "40";
  f.Dt.Add(EmployeeRecord(cardsOnly));
  f.Karton.Add(PayCard(cardsOnly, 5, 0, false));
  // No entry date, an occasional period from 2025 on: kept.
  TPerson occasional = person("Űrös"_852, "Ottó"_852, 1970, 1975);
  occasional.Entry = "00000000";
  occasional.Relation = "41";
  f.Dt.Add(EmployeeRecord(occasional));
  f.Idok.Add(PeriodRecord(occasional, "04", "0002", "20240610", "20240612"));  // past: not enough
  f.Idok.Add(PeriodRecord(occasional, "04", "0003", "20250110", "20250112"));
  // No entry date, nothing in 2025: dropped.
  TPerson nothing = person("Íjgyártó"_852, "Dávid"_852, 1980, 1985);
  nothing.Entry = "00000000";
  nothing.Relation = "41";
  f.Dt.Add(EmployeeRecord(nothing));
  f.Idok.Add(PeriodRecord(nothing, "04", "0002", "20240301", "20240302"));
  // First marriage in 2024.
  TPerson married = person("Ónodi"_852, "Zsófia"_852, 1994, 1996);
  married.MarriageDate = "20240615";
  married.FirstMarriage = true;
  f.Dt.Add(EmployeeRecord(married));
  AddCards(f, married, rng, false);
  // Under 25 all of 2025, with a second period of another type and a closed one.
  TPerson young = person("Ördög"_852, "Réka"_852, 2003, 2004);
  young.Entry = "20230901";
  young.Wage = 266800;
  young.YoungDays = 5;
  f.Dt.Add(EmployeeRecord(young));
  AddCards(f, young, rng, false);
  f.Idok.Add(PeriodRecord(young, "01", "0001", "20230901", "00000000"));
  f.Idok.Add(PeriodRecord(young, "03", "0002", "20240101", "00000000"));
  f.Idok.Add(PeriodRecord(young, "02", "0003", "20240101", "20240331"));  // ended in 2024: dropped
  f.Idok.AddDeleted(PeriodRecord(young, "01", "0004", "20240101", "00000000"));
  // A child-care chain: maternity, then the two child-care allowances, the
  // last one open-ended.
  TPerson mother = person("Szűcs"_852, "Tünde"_852, 1990, 1993);
  mother.ChildDays = 2;
  f.Dt.Add(EmployeeRecord(mother));
  AddCards(f, mother, rng, false);
  f.Kinap.Add(Absence(mother, "21", "20230301", "20230815"));
  f.Kinap.Add(Absence(mother, "22", "20230816", "20241231"));
  f.Kinap.Add(Absence(mother, "23", "20250101", "00000000"));
  f.Eltart.Add(Dependant(mother, 1, "Kinga"_852, "20230301"));
  // A deleted master record.
  f.Dt.AddDeleted(EmployeeRecord(person("Éles"_852, "Lőrinc"_852, 1980, 1990)));
  // External postings: one ended in 2024 (dropped), one running on (kept).
  f.Kulfelad.Add(Posting("03", "2401", "2412", 15000));
  f.Kulfelad.Add(Posting("04", "2401", "2512", 20000));
  f.Kulfelad.AddDeleted(Posting("05", "2401", "2512", 1000));
  AddWeeklyHoursCases(f);
}

void WriteFirmSheet(const std::string& folder, const TFirmPlan& plan, TRng& rng) {
  TFirmRec firm;
  firm.Fill(' ');
  firm.Set("vall", plan.Folder);
  firm.Set("berido", "2412");
  firm.Set("tbido", "2412");
  firm.Set("teljnev", plan.Name);
  firm.Set("adoszam", MakeTaxNumber(rng));
  firm.Set("tbszam", "12345678");
  firm.Set("cegforma", "KFT");
  firm.Set("adoforma", "TAO");
  firm.Set("adoformtol", "01");
  firm.Set("eadoforma", "KIVA");
  firm.Set("teaor", "6920");
  firm.Set("teaornev", "Könyvelés"_852);
  firm.Set("airsz", "1111");
  firm.Set("ahely", "Budapest");
  firm.Set("autca", "Bartók Béla"_852);
  firm.Set("ajelleg", "út"_852);
  firm.Set("ahsz", "12");
  firm.Set("aorszag", "Magyarország"_852);
  firm.Set("cim", "1111 Budapest, Bartók Béla út 12."_852);
  firm.Set("veszes", "I");
  TIniFile ini;
  ini.Load(folder + "/mber.par", true);
  if (!ini.WriteAll(Payroll::FirmSheetChanges(firm))) throw std::runtime_error("mber.par");
}

void WriteWorkSchedules(const std::string& folder) {
  TFileWriter f(folder + "/mrend24.dat", WorkScheduleRecLen);
  auto schedule = [](char digit, std::string_view name, double daily, char noHolidays) {
    TWorkScheduleRec r;
    r.Fill(0);
    PutChar(r.data(), 0, digit);
    r.SetText(WorkScheduleLayout.Field("Name"), name);
    PutField<double>(r.data(), WorkScheduleLayout.Field("MonthlyNorm"), 174.0);
    PutField<double>(r.data(), WorkScheduleLayout.Field("DailyHours"), daily);
    PutChar(r.data(), WorkScheduleLayout.Field("NoHolidays").Ofs, noHolidays);
    for (std::string_view list : {"WorkingSaturdays", "TransferredRestDays", "PublicHolidays"})
      FillField(r.data(), WorkScheduleLayout.Field(list), '0');
    return r;
  };
  f.Add(schedule('1', "Általános"_852, 8.0, 'N'));
  f.Add(schedule('2', "Órabéres"_852, 8.0, 'I'));  // leave kept in hours
  f.AddDeleted(schedule('3', "Régi"_852, 6.0, 'N'));
}

void WriteFirm(const std::string& install, const TFirmPlan& plan, TRng& rng) {
  const std::string d = install + "/" + plan.Folder;
  fs::create_directories(d);
  WriteFirmSheet(d, plan, rng);
  {
    TFirmFiles f(d);
    if (plan.AllCases) AddFixedCases(f, rng);
    // The master index is unique by id: a drawn id already in the firm is
    // drawn again (only large samples meet one).
    std::set<std::string> ids;
    for (int i = 0; i < plan.Ordinary; ++i) {
      TPerson p = NewPerson(rng, 1960, 2003);
      while (!ids.insert(p.Id).second) p = NewPerson(rng, 1960, 2003);
      if (i % 7 == 3) {
        p.LeaveInHours = true;
        p.Schedule = '2';
      }
      p.CarriedDays = static_cast<std::int16_t>(rng.Range(0, 6));
      p.UsedDays = static_cast<std::int16_t>(rng.Range(5, 20));
      f.Dt.Add(EmployeeRecord(p));
      f.Ker.Add(YearEarnings(p));
      AddCards(f, p, rng, i % 5 == 0);
      if (i % 4 == 1) f.Kinap.Add(Absence(p, "11", "20240212", "20240216"));
      if (i % 6 == 2) f.Eltart.Add(Dependant(p, 1, "Ágnes"_852, "20160909"));
    }
    // Every file has a hole, also in a firm without the fixed cases.
    TPerson gone = NewPerson(rng, 1970, 1980);
    f.Dt.AddDeleted(EmployeeRecord(gone));
    f.Idok.AddDeleted(PeriodRecord(gone, "01", "0001", gone.Entry, "00000000"));
    f.Kinap.AddDeleted(Absence(gone, "01", "20240102", "20240103"));
    f.Karton.AddDeleted(PayCard(gone, 1, 0, false));
    f.Eltart.AddDeleted(Dependant(gone, 1, "Éva"_852, "20100101"));
    f.Leto.AddDeleted(Garnishment(gone, "001", true, 0));
    f.Kulfelad.AddDeleted(Posting("03", "2401", "2412", 1));
    f.Ker.AddDeleted(YearEarnings(gone));
    f.Tapind.AddDeleted(Benefit(gone, "11", false));
    f.T1041.AddDeleted(Form1041(gone, "20240101"));
    f.T1042e.AddDeleted(Form1042e(gone, "20240101"));
  }
  WriteFunds(d);
  WriteWorkSchedules(d);
  {
    TFileWriter kod(d + "/kod.dat", CodeRecLen);
    kod.Add(CodeDef('A', "Szervezet;4;20;N"));
    kod.Add(CodeDef('B', "Munkakör/beosztás;4;20;N"_852));
    kod.Add(CodeDef('G', "Számf.csop;2;10;N"_852));
    kod.Add(CodeDef('H', "Kifiz.hely;2;15;N"));
    kod.Add(CodeDef('M', "Munkaszám;6;20;C"_852));
    kod.Add(CodeRec('A', "0001", "Központ"_852));
    kod.Add(CodeRec('B', "0002", "Könyvelő"_852));
    kod.AddDeleted(CodeRec('B', "0003", "Törölt munkakör"_852));
  }
  WritePayItems(d);
  if (plan.ParamFile) {
    WriteBytes(d + "/adlap.lpar", CrLf({"Adatlap paraméterek 2024"_852, "*                      EGYPAR",
                                        " ELSZAM Elszámolás módja  *1"_852, " NYOMT  Nyomtató          *L"_852}));
  }
  WriteBytes(d + "/jelszo.par", CrLf({"[jelszo]", "ellenorzes=N"_852}));
  if (plan.AllCases) {
    // Parameter files of the old year, which the new year's firm does not keep.
    for (const char* f : {"bszamf01.par", "szakfelad.par", "bekiceg.par", "cst.par"})
      WriteBytes(d + "/" + f, CrLf({"[regi]", "ev=2024"}));
  }
  // Rebuild every index of the firm folder.
  struct TIndexPlan {
    std::string_view Data, Index;
    int RecLen;
    bool Dup;
    std::string_view KeyParts;
  };
  for (const TIndexPlan& x : std::initializer_list<TIndexPlan>{
           {"dt", "dt", 2100, true, "1 11"}, {"dt", "dtn", 2100, true, "12 30"},
           {"idok", "idok", 2100, true, "881 2 1 11 883 4 258 8"}, {"idok", "idokn", 2100, true, "12 30 258 8"},
           {"kinap", "kinap", 100, true, "1 11 44 8"}, {"karton", "karton", 2100, true, "1 11 51 4 42 4 63 2"},
           {"eltart", "eltart", 350, false, "1 11 42 2"}, {"leto", "leto", 300, false, "1 11 42 3"},
           {"kulfelad", "kulfelad", 50, true, "1 2"}, {"mrend24", "mrend24", 300, false, "1 1"},
           {"kod", "kod", 80, false, "1 9"}, {"ker2024", "ker2024", 2500, false, "1 11 42 4"},
           // The keys the writers of these files use (the converters name them).
           {"tapind", "tapind", 1200, true, "1 30 44 8"}, {"tapind", "tapindk", 1200, false, "31 11 42 2 44 8"},
           {"t1041", "t1041", 100, false, "31 11 42 4 50 1 51 8"},
           {"t1041", "t1041b", 100, false, "79 8 31 11 42 4 50 1 51 8"},
           {"t1042e", "t1042e", 120, false, "59 10 82 8 80 2 79 1"},
           {"t1042e", "t1042eb", 120, false, "98 8 59 10 82 8 80 2 79 1"}})
    Rebuild(d, x.Data, x.Index, x.RecLen, x.Dup, x.KeyParts);
}

// --- The installation and the medium ------------------------------------------------

void WriteInstallation(const std::string& install, const TOptions& o) {
  fs::create_directories(install + "/mentes");
  WriteBytes(install + "/mentes/olvass.txt", CrLf({"Mentés mappa, nem cég."_852}));
  WriteBytes(install + "/marvok.exe", "MRV24 program placeholder\n");
  WriteBytes(install + "/fo.bat", CrLf({"marvok.exe"}));
  WriteBytes(install + "/mrv24.xml", ReadBytes(o.Mrv24Xml));
  WriteBytes(install + "/marvok.bini",
             CrLf({"[marvok]", "ev=2024", "nyomtato=LPT1", "[levelezes]", "felado=berszamfejtes@example.hu"}));
  WriteBytes(install + "/adlap.lpar", CrLf({"Adatlap paraméterek 2024"_852, "*                      EGYPAR",
                                            " ELSZAM Elszámolás módja  *1"_852}));
  // Menus: the year heading, a title, and a "CD" line into each firm.
  std::string firmMenu = CrLf({"( 2024 )", "!Cégek"_852});
  for (int i = 1; i <= o.Firms; ++i)
    firmMenu += CrLf({"CD \\MRV24\\CEG" + std::to_string(i) + " #fo.men", "CD\\MRV24\\CEG" + std::to_string(i)});
  WriteBytes(install + "/fofo00.men", firmMenu);
  WriteBytes(install + "/fofo01.men", CrLf({"( 2024 )", "!Bérszámfejtés"_852, "CD \"\\MRV24\\CEG1\" #FO.MEN"}));
  WriteBytes(install + "/fofo03.men", CrLf({"( 2024 )", "!Listák"_852}));
  {
    TFileWriter kozkod(install + "/kozkod.dat", CodeRecLen);
    for (auto [letter, def] : std::initializer_list<std::pair<char, std::string_view>>{
             {'C', "FEOR;4;70;N"}, {'D', "Ország;3;25;N"_852}, {'E', "Irányítószám;4;20;N"_852},
             {'F', "Korkedvezményes munkakörök;5;30;N"_852}, {'I', "Adónemek;3;25;N"_852},
             {'J', "T1041 jogviszonyok;4;20;N"}, {'K', "Stat.beosztás kódok;2;30;N"_852},
             {'O', "Ország;2;50;C"_852}})
      kozkod.Add(CodeDef(letter, def));
    kozkod.Add(CodeRec('E', "1111", "Budapest"));
  }
  Rebuild(install, "kozkod", "kozkod", 80, false, "1 9");
  WritePayItems(install);
  WriteFunds(install);
}

// Runs zip (found along $PATH) with an argument vector in folder.
void RunZip(const std::string& folder, const std::vector<std::string>& args) {
  const std::string zip = platform::FindProgram("zip", platform::SystemPathFolders());
  if (zip.empty()) throw std::runtime_error("A zip program nem található.");
  const fs::path here = fs::current_path();
  fs::current_path(folder);
  const int rc = platform::SpawnAndWait(zip, args);
  fs::current_path(here);
  if (rc != 0) throw std::runtime_error("zip hiba: " + std::to_string(rc));
}

// Fixed times, so that the archives are the same bytes on every run.
void FixTime(const std::string& path) {
  const struct timespec t[2] = {{1735689600, 0}, {1735689600, 0}};  // 2025-01-01
  utimensat(AT_FDCWD, path.c_str(), t, 0);
}

void WriteMedium(const std::string& medium, const TOptions& o) {
  const std::string work = medium + "/munka";
  fs::create_directories(work);
  WriteBytes(work + "/marvok.exe", "MRV25 program placeholder\n");
  WriteBytes(work + "/fo.bat", CrLf({"marvok.exe"}));
  WriteBytes(work + "/mrv25.xml", ReadBytes(o.Mrv25Xml));
  WriteBytes(work + "/adlap.lpar", CrLf({"Adatlap paraméterek 2025"_852, "*                      EGYPAR",
                                         " ELSZAM Elszámolás módja  *0"_852, " UJPAR  Új paraméter       *N"_852}));
  for (const char* f : {"marvok.exe", "fo.bat", "mrv25.xml", "adlap.lpar"}) FixTime(work + "/" + f);
  // -X: no owner or extra time fields; -D: no folder entries; -q quiet.
  // The program archive carries the year's wage parameters into the new
  // installation folder, where the conversion of every firm loads them.
  RunZip(work, {"-q", "-X", "-D", "exe.zip", "marvok.exe", "fo.bat", "mrv25.xml"});
  FixTime(work + "/exe.zip");
  RunZip(work, {"-q", "-X", "-D", "ujlemez.zip", "exe.zip", "mrv25.xml", "adlap.lpar"});
  // Two parts joined by binary concatenation make ujlemez.zip again.
  const std::string whole = ReadBytes(work + "/ujlemez.zip");
  const std::size_t half = whole.size() / 2;
  WriteBytes(medium + "/ujlemez12.zip", std::string_view(whole).substr(0, half));
  WriteBytes(medium + "/ujlemez22.zip", std::string_view(whole).substr(half));
  fs::remove_all(work);
}

void WriteRegistry(const std::string& install) {
  platform::Registry reg;
  if (!reg.OpenKey("\\Software\\Marvok\\2024\\", true)) throw std::runtime_error("registry");
  reg.WriteString("SetupPath", install);
  reg.CloseKey();
}

}  // namespace

std::string MakeSample(const std::string& folder, const TOptions& o) {
  std::error_code ec;
  if (o.Firms < 1 || o.Firms > 9 || o.Employees < 0) return "Hibás paraméter.";
  if (fs::exists(folder, ec) && !fs::is_empty(folder, ec)) return folder + ": a mappa nem üres.";
  fs::create_directories(folder, ec);
  if (ec) return folder + ": " + ec.message();
  const std::string root = fs::canonical(folder).string();
  const std::string install = root + "/MRV24";
  try {
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    fs::create_directories(root + "/config");
    RebuildUi.Write = [](const std::string&) {};
    RebuildUi.NewLine = [] {};
    StartRecordEngine();
    TRng rng(o.Seed);
    fs::create_directories(install);
    WriteInstallation(install, o);
    for (int i = 1; i <= o.Firms; ++i) {
      TFirmPlan plan;
      plan.Folder = "CEG" + std::to_string(i);
      plan.Name = std::string(i == 1 ? "Ábécé Könyvelő Kft."_852 : i == 2 ? "Űrhajó Szerviz Bt."_852
                                                                          : "Öböl Étterem Kft."_852);
      plan.AllCases = i == 1;
      plan.ParamFile = i != 3;
      plan.Ordinary = o.Employees / o.Firms + (i <= o.Employees % o.Firms ? 1 : 0);
      WriteFirm(install, plan, rng);
    }
    StopRecordEngine();
    WriteMedium(root + "/lemez", o);
    WriteRegistry(install);
  } catch (const std::exception& e) {
    StopRecordEngine();
    return e.what();
  }
  return "";
}

}  // namespace Sample2024
