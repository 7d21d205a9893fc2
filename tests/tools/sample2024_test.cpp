// The generated 2024 installation: opened read-only through the 2024 edition
// it holds a record of every class the new-year opener's keep and drop rules
// look at, and one seed always gives the same bytes.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "payroll/shared/idcheck.h"
#include "core/datetext.h"
#include "core/numtext.h"
#include "core/progpath.h"
#include "payroll/year2024/annual_leave.h"
#include "payroll/year2024/pay_items.h"
#include "payroll/year2024/periods.h"
#include "payroll/year2024/settings_files.h"
#include "payroll/year2024/sub_relationships.h"
#include "payroll/year2025/side_recs.h"
#include "platform/cp852.h"
#include "platform/spawn.h"
#include "tests/payroll/year2024/fixture.h"

namespace {

using namespace Year2024;
namespace fs = std::filesystem;

// The target folder goes in front of the options, so the program sees for example "<folder> --seed
// 7". The result is whatever SpawnAndWait returns; the tests take 0 as success and anything else
// as a refusal.
int RunSample(const std::string& folder, std::vector<std::string> extra = {}) {
  extra.insert(extra.begin(), folder);
  return platform::SpawnAndWait(SAMPLE2024_PROGRAM, extra);
}

// Relative path -> bytes of every file under folder.
std::map<std::string, std::string> Tree(const std::string& folder) {
  // Keys are relative to folder, so trees under two different roots can compare equal, and the
  // map's ordering makes the comparison independent of the order in which the file system lists
  // entries. Folders themselves get no entry: an empty one that appears or disappears does not
  // change the result.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) {
      // Binary mode keeps the bytes as stored, without any newline translation, which a
      // byte-for-byte comparison needs.
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      out[fs::relative(e.path(), folder).string()] = s.str();
    }
  return out;
}

// Reads a file slot by slot, without an index, and returns the records in slot order; several
// tests compare concatenated fields and so rely on that order. Slot 0 is not a record, so
// numbering starts at 1 and ends at CountRecordSlots - 1. A zero in byte 4 marks a slot to skip.
// The file must already be open, and Rec must be the type whose size matches its records.
template <typename Rec>
std::vector<Rec> LiveRecords(TDataFile& f) {
  std::vector<Rec> out;
  for (std::int32_t no = 1; no < CountRecordSlots(f); ++no) {
    Rec r;
    ReadRecord(f, no, r.data());
    if (r.Bytes[4] != 0) out.push_back(r);
  }
  return out;
}

// The slot count includes slot 0, hence the - 1: with 10 slots at most 9 records can be in use,
// and 8 used means one deleted slot.
bool HasHole(TDataFile& f) { return CountUsedRecords(f) < CountRecordSlots(f) - 1; }

// The first key of the index at or after prefix begins with it.
bool HasKeyWithPrefix(TIndexFile& index, const std::string& prefix) {
  // The search overwrites key with the key it found, so it works on a copy and the result is
  // compared with the untouched prefix. A search that runs past the last key of the prefix lands
  // on another employee's key, which the comparison rejects; OpOk covers the case where the search
  // finds nothing.
  std::string key = prefix;
  std::int32_t no = 0;
  FindKeyOrNext(index, no, key);
  return OpOk && key.compare(0, prefix.size(), prefix) == 0;
}

// Each test generates its own sample under root_ before it starts, so a test may delete or rebuild
// the folder without touching another. A failed generation is a fatal failure in SetUp, and
// googletest then skips the test body. The edition is switched to read-only before a test opens
// any file.
class Sample2024Test : public Year2024Test {
 protected:
  void SetUp() override {
    Year2024Test::SetUp();
    sample_ = root_ + "/sample";
    ASSERT_EQ(RunSample(sample_), 0);
    ed->ReadOnly = true;
  }
  // Enters a firm folder of the sample and reads its sheet.
  void EnterFirm(const std::string& firm) {
    // This changes the working folder of the whole process, and the Open calls name no folder, so
    // a test enters the firm before it opens files. The ASSERT below ends only this method: the
    // calling test goes on after a failure.
    fs::current_path(sample_ + "/MRV24/" + firm);
    ASSERT_TRUE(ReadFirmDataSheet(*ed));
  }
  std::vector<TEmployeeRec> Masters() { return LiveRecords<TEmployeeRec>(ed->Files.EmployeeFile); }
  // Returns the first live record with both names. The stored names are code page 852, so callers
  // pass _852 literals. When nobody matches, the test is marked failed and an empty record comes
  // back, so the checks after it still run and may fail as well.
  TEmployeeRec Master(std::string_view family, std::string_view given) {
    for (const TEmployeeRec& r : Masters())
      if (r.Text(Emp::OwnFamily) == family && r.Text(Emp::OwnGiven) == given) return r;
    ADD_FAILURE() << "no master record";
    return {};
  }
  std::string sample_;
};

TEST_F(Sample2024Test, HoldsEveryRecordClassTheOpenerRulesNeed) {
  EnterFirm("CEG1");
  EXPECT_EQ(ed->FirmData.Get("berido"), "2412");
  OpenEmployeeFiles(*ed);
  OpenAbsenceFiles(*ed);
  OpenPayCardFiles(*ed);
  OpenGarnishmentFiles(*ed);
  OpenDependantFiles(*ed);
  ASSERT_TRUE(OpOk);
  auto& F = ed->Files;
  auto id = [](const TEmployeeRec& r) { return r.Text(Emp::Id); };
  // Pay card keys begin with the employee's id, so one search by prefix tells whether the employee
  // has a card, without reading the card file.
  auto hasCards = [&](const TEmployeeRec& r) { return HasKeyWithPrefix(F.PayCardIndex, id(r)); };
  // An occasional period ("04") of the employee starting in 2025.
  auto occasional2025 = [&](const TEmployeeRec& r) {
    // Dates are eight digits with the year first, so comparing them as text orders them in time:
    // "20250301" is above "20250101", and the empty date "00000000" is below both.
    for (const TEmployeeRec& p : LiveRecords<TEmployeeRec>(F.PeriodFile))
      if (p.Text(Emp::Id) == id(r) && p.Text(Emp::PeriodType) == "04" && p.Text(Emp::EntryDate) >= "20250101")
        return true;
    return false;
  };
  struct Case {
    const char* rule;
    std::string_view family, given;
    std::function<bool(const TEmployeeRec&)> holds;
  };
  // Each row ties one named employee to the property a rule depends on. The lambdas that capture
  // by reference read the other files while the loop below runs, so those files have to stay open
  // until it ends.
  const std::vector<Case> cases = {
      {"left in 2024: dropped", "Győri"_852, "Tímea"_852,
       [](const TEmployeeRec& r) { return r.Text(Emp::LeavingDate).substr(0, 4) == "2024"; }},
      {"left before 2024: dropped", "Ősz"_852, "Örs"_852,
       [](const TEmployeeRec& r) { return r.Text(Emp::LeavingDate) < "20240101"; }},
      {"leaves in 2025: kept", "Újvári"_852, "Ágnes"_852,
       [](const TEmployeeRec& r) { return r.Text(Emp::LeavingDate).substr(0, 4) == "2025"; }},
      {"no entry date, pay cards: kept", "Ürögi"_852, "Júlia"_852,
       [&](const TEmployeeRec& r) { return r.Text(Emp::EntryDate) == "00000000" && hasCards(r); }},
      {"no entry date, occasional period in 2025: kept", "Űrös"_852, "Ottó"_852,
       [&](const TEmployeeRec& r) {
         // The three rows without an entry date exclude each other: pay cards, no cards but an
         // occasional period in 2025, and neither. Testing for the missing cards here makes sure
         // that the period alone is what keeps this employee.
         return r.Text(Emp::EntryDate) == "00000000" && !hasCards(r) && occasional2025(r);
       }},
      {"no entry date, nothing: dropped", "Íjgyártó"_852, "Dávid"_852,
       [&](const TEmployeeRec& r) {
         return r.Text(Emp::EntryDate) == "00000000" && !hasCards(r) && !occasional2025(r);
       }},
      {"leave kept in hours, hours carried", "Ábrahám"_852, "Éva"_852,
       [](const TEmployeeRec& r) {
         return r.Text(EmployeeLayout.Field("LeaveInHours")) == "I" &&
                GetField<double>(r.data(), EmployeeLayout.Field("CarriedLeaveHours")) > 0;
       }},
      {"reversal card", "Ábrahám"_852, "Éva"_852,
       [&](const TEmployeeRec& r) {
         for (const TPayCardRec& c : LiveRecords<TPayCardRec>(F.PayCardFile))
           if (c.Text(Card::EmployeeId) == id(r) && c.Text(Card::ReversalFlag) == "I") return true;
         return false;
       }},
      {"first marriage", "Ónodi"_852, "Zsófia"_852,
       [](const TEmployeeRec& r) {
         return r.Text(EmployeeLayout.Field("FirstMarriageFlag")) == "I" &&
                r.Text(EmployeeLayout.Field("MarriageDate")).substr(0, 4) == "2024";
       }},
      {"under 25", "Ördög"_852, "Réka"_852,
       [](const TEmployeeRec& r) { return r.Text(Emp::BirthDate) > "20000101"; }},
      {"child-care chain ending open", "Szűcs"_852, "Tünde"_852,
       [&](const TEmployeeRec& r) {
         // Each absence adds its two-digit code, its eight-digit end date and a semicolon. The
         // expected text therefore reads as code 21 until 2023-08-15, 22 until 2024-12-31 and 23
         // with no end. One comparison checks the values, the slot order and that the employee has
         // no other absence.
         std::string codes;
         for (const auto& a : LiveRecords<Year2025::TAbsenceRec>(F.AbsenceFile))
           if (GetText(a.data(), Year2025::AbsenceLayout.Field("id")) == id(r))
             codes += GetText(a.data(), Year2025::AbsenceLayout.Field("code")) +
                      GetText(a.data(), Year2025::AbsenceLayout.Field("to")) + ";";
         return codes == "2120230815;2220241231;2300000000;";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const TEmployeeRec r = Master(c.family, c.given);
    EXPECT_TRUE(c.holds(r));
    // Identifiers valid by their check digits.
    EXPECT_TRUE(Payroll::IsValidTaxId(id(r))) << id(r);
    EXPECT_TRUE(Payroll::TaxIdMatchesBirthDate(id(r), r.Text(Emp::BirthDate)));
    EXPECT_TRUE(Payroll::IsValidSocialSecurityNumber(r.Text(EmployeeLayout.Field("text292"))));
  }
  EXPECT_TRUE(Payroll::IsValidTaxNumber(ed->FirmData.Get("adoszam")));

  // Absences by code and end, garnishments by state, as the converters test them.
  std::vector<std::string> absences;
  for (const auto& a : LiveRecords<Year2025::TAbsenceRec>(F.AbsenceFile))
    absences.push_back(GetText(a.data(), Year2025::AbsenceLayout.Field("code")) + "-" +
                       GetText(a.data(), Year2025::AbsenceLayout.Field("to")));
  // One absence of each kind is enough, and others may be present. The two ends of code 11 are
  // neighbouring days, 2022-12-31 and 2023-01-01, so they fall on either side of a year limit.
  for (const char* a : {"04-20240131", "09-20240315", "11-20221231", "11-20230101", "23-00000000"})
    EXPECT_NE(std::find(absences.begin(), absences.end(), a), absences.end()) << a;
  // Every garnishment goes into exactly one counter. The flag decides first, whatever the amount;
  // without it, an amount above zero counts as amountLeft and the rest as finished.
  int running = 0, finished = 0, amountLeft = 0;
  for (const auto& g : LiveRecords<Year2025::TGarnishmentRec>(F.GarnishmentFile)) {
    const bool flag = g.Bytes[Year2025::GarnishmentLayout.Field("char185").Ofs] == 'I';
    const double left = GetField<double>(g.data(), Year2025::GarnishmentLayout.Field("double169"));
    (flag ? running : left > 0 ? amountLeft : finished)++;
  }
  EXPECT_GT(running, 0);
  EXPECT_GT(finished, 0);
  EXPECT_GT(amountLeft, 0);

  // A deleted record in every file.
  for (TDataFile* f : {&F.EmployeeFile, &F.PeriodFile, &F.AbsenceFile, &F.PayCardFile, &F.GarnishmentFile,
                       &F.DependantFile})
    EXPECT_TRUE(HasHole(*f)) << f->Path;

  // Every accented letter of Hungarian, small and capital, in the names.
  std::string names;
  for (const TEmployeeRec& r : Masters()) names += r.Text(Emp::Name);
  // In code page 852 each of these letters is a single byte, so a match can't begin in the middle
  // of another letter. A failure prints the byte's number, because the byte itself would not be
  // readable on a UTF-8 terminal.
  for (std::string_view letter : {"á"_852, "é"_852, "í"_852, "ó"_852, "ö"_852, "ő"_852, "ú"_852, "ü"_852,
                                  "ű"_852, "Á"_852, "É"_852, "Í"_852, "Ó"_852, "Ö"_852, "Ő"_852, "Ú"_852,
                                  "Ü"_852, "Ű"_852})
    EXPECT_NE(names.find(letter), std::string::npos) << static_cast<int>(static_cast<unsigned char>(letter[0]));
  CloseEmployeeFiles(*ed);
  CloseAbsenceFiles(*ed);
  ClosePayCardFiles(*ed);
  CloseGarnishmentFiles(*ed);
  CloseDependantFiles(*ed);
}

// What the carry-over of remaining leave reads for two employees whose
// weekly hours change in 2024: days and hours left, and the hours taken with
// the reversal cards subtracted.
TEST_F(Sample2024Test, LeaveBalanceOverChangesOfWeeklyHours) {
  EnterFirm("CEG1");
  // Taken before any file is opened and compared after all are closed, so a write made while
  // opening, reading or closing shows up.
  const auto before = Tree(sample_);
  OpenEmployeeFiles(*ed);
  OpenAbsenceFiles(*ed);
  OpenPayCardFiles(*ed);
  SetProgramDir(sample_ + "/MRV24/");
  LoadEarningsItems(*ed, "2412", true);
  // Adds up the hours of item "010" over the employee's cards, reversal cards counting negative: 8
  // hours on a card and 8 on its reversal give 0. The reversal flag is only ever set, not cleared,
  // so the caller has to start it at false.
  auto hoursTaken = [&](const TEmployeeRec& r, bool& reversal) {
    double sum = 0;
    for (const TPayCardRec& c : LiveRecords<TPayCardRec>(ed->Files.PayCardFile)) {
      if (c.Text(Card::EmployeeId) != r.Text(Emp::Id)) continue;
      const bool rev = c.Text(Card::ReversalFlag) == "I";
      reversal = reversal || rev;
      EXPECT_GT(std::abs(SumCardItemsByCode("001", c)), 0);  // the wage is the items' amount
      for (int i = 0; i < Card::ItemSlots; ++i) {
        // Slots lie one after another, ItemLen bytes each, from Items.Ofs. Within a slot the code
        // is the first 3 bytes and the hours are a double at offset 11.
        const unsigned char* slot = c.data() + Card::Items.Ofs + Card::ItemLen * static_cast<std::size_t>(i);
        if (RawText(slot, TField{0, 3}) == "010") sum += (rev ? -1 : 1) * GetDouble(slot, 11);
      }
    }
    return sum;
  };

  // 40 hours until June, 20.30 (20.5 hours) from July; 20 days, 2 carried.
  const TEmployeeRec half = Master("Halász"_852, "Péter"_852);
  TLeaveBalanceRec r;
  AnnualLeaveBalance(*ed, half, r);
  bool reversal = false;
  const double taken = hoursTaken(half, reversal);
  EXPECT_TRUE(reversal);
  EXPECT_EQ(r.LeaveDays, 22);
  EXPECT_EQ(r.LeaveDaysLeft, 22);
  // 9.95 days at 8 hours plus the 2 carried days, then 10.05 days at 4.1 hours.
  EXPECT_NEAR(r.LeaveHours, 79.60 + 16 + 41.21, 1e-9);
  EXPECT_NEAR(r.LeaveHoursTaken, taken, 1e-9);
  EXPECT_NEAR(r.LeaveHoursLeft, 79.60 + 16 + 41.21 - taken, 1e-9);

  // Thirteen changes of hours in 2024, none lost.
  const TEmployeeRec changes = Master("Váradi"_852, "Írisz"_852);
  TRecordTable list;
  BuildSubRelationships(*ed, changes.Raw(Emp::Id), list);  // the 11 characters, blank included
  EXPECT_EQ(list.Count, 15);  // until 2023, the thirteen of 2024, from 2025
  std::vector<std::pair<int, double>> segments;  // days, hours a day
  // Spans are numbered from 1, so 2 to 14 are the thirteen of 2024, without the first and the
  // last. Their values are copied out before the table is released.
  for (std::int16_t i = 2; i <= 14; ++i) {
    const TSubRelationshipRec s = Payroll::GetSpan(list, i);
    // The later date comes first, and + 1 counts both end days: the 1st to the 31st is 30 + 1 = 31
    // days. Weekly hours are spread over five days, so 40 gives 8.
    segments.push_back({DaysBetween(s.ToDate.View(), s.FromDate.View()) + 1, s.WeeklyHours / 5});
  }
  ReleaseRecordTable(list);
  double expected = 0, sum = 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    // Each span gets its share of the 20 days rounded to two decimals, 31 days giving 20 * 31 /
    // 366 = 1.69. The last span also takes what rounding lost or added, so the shares make exactly
    // 20: if they sum to 19.98, it gets 0.02 more. Hours are rounded span by span, since rounding
    // only the total could differ by some hundredths.
    double d = RoundDecimals(20.0 * segments[i].first / 366, 2);
    sum += d;
    if (i + 1 == segments.size()) d += 20 - sum;
    expected += RoundDecimals(d * segments[i].second, 2);
  }
  AnnualLeaveBalance(*ed, changes, r);
  EXPECT_NEAR(r.LeaveHours, expected, 1e-9);
  reversal = false;
  EXPECT_NEAR(r.LeaveHoursTaken, hoursTaken(changes, reversal), 1e-9);

  CloseEmployeeFiles(*ed);
  CloseAbsenceFiles(*ed);
  ClosePayCardFiles(*ed);
  EXPECT_EQ(Tree(sample_), before);  // read only
}

// The side files of every firm open read-only with their indexes, each with a
// hole, and the first firm's hold both sides of their converters' rules.
TEST_F(Sample2024Test, SideFilesOfEveryFirm) {
  for (const char* firm : {"CEG1", "CEG2", "CEG3"}) {
    SCOPED_TRACE(firm);
    EnterFirm(firm);
    OpenBenefitFiles(*ed);
    OpenT1041Files(*ed);
    OpenT1042eFiles(*ed);
    OpenYearEarningsFiles(*ed);
    ASSERT_TRUE(OpOk);
    auto& F = ed->Files;
    for (TDataFile* f : {&F.BenefitFile, &F.Form1041File, &F.Form1042eFile, &F.YearEarningsFile})
      EXPECT_TRUE(HasHole(*f)) << f->Path;
    if (std::string_view(firm) == "CEG1") {
      // Joining the fields in slot order checks number, values and order at once: "NI" is an open
      // record followed by a closed one, and "20242025" is one record of each year.
      std::string closed, years;
      for (const auto& b : LiveRecords<Year2025::TBenefitRec>(F.BenefitFile))
        closed += b.Text(Year2025::BenefitLayout.Field("closed"));
      for (const auto& t : LiveRecords<Year2025::TForm1042eRec>(F.Form1042eFile))
        years += t.Text(Year2025::Form1042eLayout.Field("date81")).substr(0, 4);
      EXPECT_EQ(closed, "NI");
      EXPECT_EQ(years, "20242025");
      EXPECT_EQ(LiveRecords<Year2025::TForm1041Rec>(F.Form1041File).size(), 1u);
    }
    CloseBenefitFiles(*ed);
    CloseT1041Files(*ed);
    CloseT1042eFiles(*ed);
    CloseYearEarningsFiles(*ed);
  }
}

TEST_F(Sample2024Test, InstallationMediumAndRegistry) {
  const std::string install = sample_ + "/MRV24";
  for (const char* f : {"marvok.exe", "marvok.bini", "mrv24.xml", "fofo00.men", "fofo01.men", "fofo03.men",
                        "adlap.lpar", "jarkod.dat", "jarkod.idx", "levkod.dat", "kozkod.dat", "CEG2/mber.par",
                        "CEG3/dt.idx"})
    EXPECT_TRUE(fs::exists(install + "/" + f)) << f;
  EXPECT_FALSE(fs::exists(install + "/fofo02.men"));
  EXPECT_TRUE(fs::is_directory(install + "/mentes"));
  EXPECT_FALSE(fs::exists(install + "/mentes/mber.par"));
  // The two parts joined are one archive that unzip lists.
  const std::string joined = root_ + "/ujlemez.zip";
  // The parts are joined as plain bytes, first part first; the order matters, as an archive's
  // directory stands at its end.
  WriteFile(joined, ReadFile(sample_ + "/lemez/ujlemez12.zip") + ReadFile(sample_ + "/lemez/ujlemez22.zip"));
  const std::string unzip = platform::FindProgram("unzip", platform::SystemPathFolders());
  // A machine without unzip fails the test here instead of passing it without the check.
  ASSERT_FALSE(unzip.empty());
  // With -t unzip unpacks every member in memory and compares its checksum, so damaged contents
  // fail too, not just a damaged list; -q keeps the output short.
  EXPECT_EQ(platform::SpawnAndWait(unzip, {"-tq", joined}), 0);
  EXPECT_NE(ReadFile(sample_ + "/config/mrv/registry").find("SetupPath=" + install), std::string::npos);
}

TEST_F(Sample2024Test, OneSeedOneTreeAndANonEmptyFolderIsRefused) {
  const auto first = Tree(sample_);
  // The refused run must also leave the existing files untouched, which the next comparison shows.
  EXPECT_NE(RunSample(sample_), 0);  // not empty
  EXPECT_EQ(Tree(sample_), first);
  // The folder has to go first, since the generator refuses one that holds anything. The repeated
  // run gives no seed, just like the one in SetUp, so both use the default.
  fs::remove_all(sample_);
  ASSERT_EQ(RunSample(sample_), 0);
  EXPECT_EQ(Tree(sample_), first);
  fs::remove_all(sample_);
  ASSERT_EQ(RunSample(sample_, {"--seed", "7"}), 0);
  // One data file that differs is enough to show that the seed reaches the generated records. A
  // file missing from either tree makes at() throw, which fails the test.
  EXPECT_NE(Tree(sample_).at("MRV24/CEG2/dt.dat"), first.at("MRV24/CEG2/dt.dat"));
}

// A folder whose path holds blanks and accented letters gets the same
// installation as any other, and the registry names it as it is.
TEST_F(Sample2024Test, AFolderWithBlanksAndAccentsGetsTheSameInstallation) {
  // The path stays UTF-8, without _852, because it goes to the file system and not into a record.
  // Neither of its two levels is created here, so the generator has to make the parent folder too.
  const std::string other = root_ + "/Bér 2024/Kovács Bt 2";
  ASSERT_EQ(RunSample(other), 0);
  // Only MRV24 and lemez are compared: the registry under config holds the installation's own path
  // and so differs between the two folders.
  EXPECT_EQ(Tree(other + "/MRV24"), Tree(sample_ + "/MRV24"));
  EXPECT_EQ(Tree(other + "/lemez"), Tree(sample_ + "/lemez"));
  // The newline in the searched text ends the entry, so a path that was cut at a blank, quoted or
  // converted to another code page would not match.
  EXPECT_NE(ReadFile(other + "/config/mrv/registry").find("SetupPath=" + other + "/MRV24\n"), std::string::npos);
}

}  // namespace
