// The version-gated upgrade steps, the family-allowance recalculation and
// the switch into last year's firm folder.
#include <gtest/gtest.h>

#include <cstring>

#include "core/progpath.h"
#include "core/recfield.h"
#include "firm_fixture.h"
#include "newyear/ioerror.h"
#include "newyear/previousyear.h"
#include "payroll/shared/payitems.h"
#include "newyear/upgrade.h"
#include "newyear/yearcrossing.h"
#include "payroll/year2025/firmsheet.h"
#include "payroll/year2025/yearfiles.h"
#include "payroll/year2025/wagerules.h"
#include "platform/cp852.h"

namespace {

using Rec = TRecordBytes<2100>;
using Dep = TRecordBytes<350>;

std::string Id(const unsigned char* r) { return std::string(reinterpret_cast<const char*>(r), 11); }
std::string Name(const unsigned char* r) { return std::string(reinterpret_cast<const char*>(r) + 11, 30); }
// The key of eltart.idx: the employee's id and the dependant's number.
std::string DepKey(const unsigned char* r) { return Id(r) + std::string(reinterpret_cast<const char*>(r) + 41, 2); }

// Blanks fill the record first, so the five status codes have to be zeroed by hand: two blanks
// read as a number would be 0x2020, 8224. The slots lie 11 bytes apart from 182, each with its
// code at +1 and its date at +3.
Dep Dependant(const std::string& id, const std::string& no, std::int16_t count = 1) {
  Dep d;
  d.Fill(' ');
  d.SetText({0, 11}, id);
  d.SetText({41, 2}, no);
  PutInt16(d.data(), 83, count);
  for (int k = 0; k < 5; ++k) PutInt16(d.data(), 182 + 11 * k + 1, 0);
  d.Bytes[349] = 0;
  return d;
}
// k counts from 1: slot 2 has its code at 182 + 11 + 1 = 194 and its date at 196.
void Status(Dep& d, int k, std::int16_t code, const std::string& date) {
  PutInt16(d.data(), 182 + 11 * (k - 1) + 1, code);
  d.SetText({182 + 11 * static_cast<std::size_t>(k - 1) + 3, 8}, date);
}
// A family-allowance slot of a 2025 master.
void Slot(Rec& r, int i, std::int16_t month, std::int16_t n, double amount) {
  // A slot takes 21 bytes: date 8, month 2, flag 1, beneficiaries 2, amount 8. Slot 2 thus starts
  // at 1337, and five slots fill the 105 bytes that the tests zero from 1316.
  const std::size_t at = 1316 + 21 * static_cast<std::size_t>(i - 1);
  r.SetText({at, 8}, "20250101");
  PutInt16(r.data(), at + 8, month);
  r.Bytes[at + 10] = 'N';
  PutInt16(r.data(), at + 11, n);
  PutDouble(r.data(), at + 13, amount);
}
double Amount(const Rec& r, int i) { return GetDouble(r.data(), 1316 + 21 * static_cast<std::size_t>(i - 1) + 13); }

// Code 1 is counted in A and code 2 in B, with January at index 0. The first status counts for the
// whole of its month, but a change within a month waits for the next one, so no month here counts
// the child under both codes. A date before the year holds from January, and a month outside 1 to
// 12 only raises the skipped count.
TEST(FamilyStatus, MonthsFromWhichAStatusHolds) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int16_t, std::string>> slots;
    std::array<int, 12> a, b;
    int skipped;
  } cases[] = {
      {"code 1 from mid-March counts from March", {{1, "20250315"}},
       {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}, 0},
      {"1 to 2 mid-June takes effect from July", {{1, "20250315"}, {2, "20250615"}},
       {0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}, 0},
      {"1 to 2 on 1 June takes effect from June", {{1, "20250315"}, {2, "20250601"}},
       {0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}, 0},
      {"a slot of 2024 holds from January", {{1, "20241115"}},
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}, 0},
      {"a slot of 2026 does not apply", {{1, "20260101"}}, {}, {}, 0},
      {"months 0 and 13 are skipped", {{1, "20250001"}, {1, "20251301"}}, {}, {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Dep d = Dependant("10000000001", "01");
    for (std::size_t k = 0; k < c.slots.size(); ++k) Status(d, static_cast<int>(k + 1), c.slots[k].first, c.slots[k].second);
    NewYear::TFamilyCounts counts;
    int skipped = 0;
    NewYear::CountDependantStatus(d.data(), counts, &skipped);
    for (int m = 0; m < 12; ++m) {
      EXPECT_EQ(counts.A[m], c.a[m]) << "A month " << m + 1;
      EXPECT_EQ(counts.B[m], c.b[m]) << "B month " << m + 1;
    }
    EXPECT_EQ(skipped, c.skipped);
  }
}

// The counts add up over calls, one call for each dependant. The first record stands for 3
// children, by the number at offset 83; code 5 then goes into both C and E.
TEST(FamilyStatus, CountOfADependantAddsToA) {
  Dep d = Dependant("10000000001", "01", 3);
  Status(d, 1, 1, "20250101");
  NewYear::TFamilyCounts counts;
  NewYear::CountDependantStatus(d.data(), counts);
  EXPECT_EQ(counts.A[0], 3);
  Dep e = Dependant("10000000001", "02");
  Status(e, 1, 5, "20250101");
  NewYear::CountDependantStatus(e.data(), counts);
  EXPECT_EQ(counts.C[0], 1);
  EXPECT_EQ(counts.E[0], 1);
}

class UpgradeTest : public TwoYearsTest {
 protected:
  void SetUp() override {
    TwoYearsTest::SetUp();
    WriteWageParams();
    Put(new_ + "/mber.par", "[mber]\r\nberido=2501\r\n");
    Year2025::ReadFirmDataSheet(E, E.FirmData);
    ASSERT_TRUE(Year2025::LoadWageParams(E, root_ + "/MRV25/mrv", "2501"));
  }
  // A 2025 master married in the new year (first date entry number 1) whose
  // marriage date is not known yet; and last year's record that knows it.
  void WriteFirm(const std::string& version) {
    Rec now = Person("10000000001");
    PutInt16(now.data(), 1246, 1);
    std::memset(now.data() + 1316, 0, 105);
    WriteFile(new_, "dt.dat", std::vector<Rec>{now}, {{"dt.idx", 11, Id}, {"dtn.idx", 30, Name}});
    // A period file whose index misses its record: a rebuild shows.
    Rec period = Person("10000000001");
    period.SetText({856, 2}, "01");
    WriteFile(new_, "idok.dat", std::vector<Rec>{period});
    // The indexes are built for the empty idokx.dat but under the names that belong to idok.dat,
    // so neither knows the record just written.
    WriteFile(new_, "idokx.dat", std::vector<Rec>{}, {{"idok.idx", 25, Id}, {"idokn.idx", 38, Name}});
    Rec last = Person("10000000001");
    // Last year's layout has the marriage date at 1250; the upgrade has to bring it to 1226 in the
    // new master.
    last.SetText({1250, 8}, "20230610");
    WriteFile(old_, "dt.dat", std::vector<Rec>{last}, {{"Dt.idx", 11, Id}, {"Dtn.idx", 30, Name}});
    Put(new_ + "/program.ver", version + "\r\n");
  }
  std::string Version() const {
    std::ifstream in(new_ + "/program.ver", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(UpgradeTest, GatesByDataVersion) {
  struct Case {
    const char* version;
    bool reindexed, marriage;
  } cases[] = {
      {"V2025.01(2025.01.01", true, true},
      {"V2025.01(2025.01.14)", false, true},
      {"V2025.01(2025.01.23)", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    WriteFirm(c.version);
    const auto staleIndex = Snapshot(new_).at(new_ + "/idok.idx").Bytes;
    const auto before = Snapshot(root_ + "/MRV24");
    const NewYear::TFileResult r = NewYear::UpgradeCompanyDataQuietly(E, old_);
    ASSERT_FALSE(r.Failed) << r.Error;
    EXPECT_EQ(Snapshot(new_).at(new_ + "/idok.idx").Bytes != staleIndex, c.reindexed);
    const auto recs = ReadAll("dt.dat");
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].Raw({1226, 8}), c.marriage ? "20230610" : "        ");
    EXPECT_EQ(Version(), "V2025.01(2025.01.23)\r\n");
    // The upgrade goes into last year's folder to read it, and must come back and leave that year
    // unchanged.
    EXPECT_EQ(std::filesystem::current_path(), new_);
    EXPECT_EQ(Snapshot(root_ + "/MRV24"), before);
  }
}

// The version is already the newest, so only the template in csere can set off the merge. The
// contents x and y are no real sheets: the test looks for the progress line, not for the outcome.
TEST_F(UpgradeTest, ReplacementTemplateIsMergedWhateverTheVersion) {
  WriteFirm("V2025.01(2025.01.23)");
  std::filesystem::create_directories(root_ + "/MRV25/csere");
  Put(new_ + "/adlap.lpar", "x");
  Put(root_ + "/MRV25/csere/adlap.lpar", "y");
  NewYear::UpgradeCompanyDataQuietly(E, old_);
  EXPECT_NE(screen.find("Adatlap konvertálás..."_852), std::string::npos) << screen;
}

TEST_F(UpgradeTest, UnreachableLastYearFailsTheFirmAndKeepsTheVersion) {
  WriteFirm("V2025.01(2025.01.14)");
  const NewYear::TFileResult r = NewYear::UpgradeCompanyDataQuietly(E, root_ + "/MRV24/NINCS");
  EXPECT_TRUE(r.Failed);
  // The old version must stay in program.ver: the steps are chosen by it, so a newer one would
  // keep the marriage date from being fetched on the next run.
  EXPECT_EQ(Version(), "V2025.01(2025.01.14)\r\n");
}

// Last year's Dt.idx missing and no private temporary folder to rebuild it
// in: the step fails naming the index and why, the marriage date is not
// taken as unknown, and the data version stays.
TEST_F(UpgradeTest, ALastYearIndexThatCannotBeRebuiltFailsAndKeepsTheVersion) {
  WriteFirm("V2025.01(2025.01.14)");
  // An empty period file with its indexes in place, so that the missing Dt.idx is the one thing
  // left to rebuild.
  WriteFile(old_, "idok.dat", std::vector<Rec>{}, {{"idok.idx", 25, Id}, {"idokn.idx", 38, Name}});
  std::filesystem::remove(old_ + "/Dt.idx");
  NewYear::TFileResult r;
  {
    const auto env = NoTemporaryFolder();
    r = NewYear::UpgradeCompanyDataQuietly(E, old_);
  }
  ASSERT_TRUE(r.Failed);
  EXPECT_NE(r.Error.find(old_ + "/Dt.idx"), std::string::npos) << r.Error;
  EXPECT_NE(r.Error.find("Nem készíthető ideiglenes mappa"_852), std::string::npos) << r.Error;
  EXPECT_EQ(ReadAll("dt.dat").at(0).Raw({1226, 8}), "        ");
  EXPECT_EQ(Version(), "V2025.01(2025.01.14)\r\n");
}

TEST_F(UpgradeTest, AFailedPeriodReindexIsNamedAsTheIndexNotTheVersion) {
  // The oldest of the versions, since the later ones skip the period reindex that has to fail
  // here.
  WriteFirm("V2025.01(2025.01.01");
  // The new index cannot take its name: a folder stands there.
  std::filesystem::remove(new_ + "/idok.idx");
  std::filesystem::create_directory(new_ + "/idok.idx");
  const NewYear::TFileResult r = NewYear::UpgradeCompanyDataQuietly(E, old_);
  ASSERT_TRUE(r.Failed);
  EXPECT_EQ(r.File, "idok.idx");
  // The file with its folder, and the system's reason.
  EXPECT_NE(r.Error.find("/CEG/idok.idx"), std::string::npos) << r.Error;
  EXPECT_NE(r.Error.find("Is a directory"), std::string::npos) << r.Error;
  EXPECT_EQ(Version(), "V2025.01(2025.01.01\r\n");
}

// The rate depends on the number of beneficiaries: 1 * 10000 for one, 2 * 20000 = 40000 for two.
// Status 4 counts as a child and adds 5000, which makes 45000. A slot with more beneficiaries than
// children gets 0 and ends the run, so the 555 in the slot after it stays. A slot whose month is
// outside 1 to 12 keeps its amount.
TEST_F(UpgradeTest, FamilyAllowanceRecalculated) {
  struct Case {
    const char* name;
    std::vector<Dep> deps;
    std::vector<std::tuple<std::int16_t, std::int16_t, double>> slots;  // month, beneficiaries, amount
    std::vector<double> amounts;
    bool changed;
  };
  Dep one = Dependant("10000000001", "01");
  Status(one, 1, 1, "20250101");
  Dep two = Dependant("10000000001", "02");
  Status(two, 1, 1, "20250101");
  Dep disabled = Dependant("10000000001", "03");
  Status(disabled, 1, 4, "20250101");
  const Case cases[] = {
      {"two children, two beneficiaries: twice the amount for two", {one, two}, {{1, 2, 0}}, {40000}, true},
      {"one child, one beneficiary", {one}, {{1, 1, 10000}}, {10000}, false},
      {"a disabled child adds the supplement", {one, disabled}, {{1, 2, 0}}, {2 * 20000 + 5000}, true},
      {"two beneficiaries with one child stops there", {one}, {{2, 2, 777}, {2, 1, 555}}, {0, 555}, false},
      {"months 0 and 13 change nothing", {one}, {{13, 1, 123}, {2, 1, 10000}}, {123, 10000}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(new_, "eltart.dat", c.deps, {{"eltart.idx", 13, DepKey}});
    Year2025::OpenDependantFiles(E);
    ASSERT_TRUE(OpOk);
    Rec rec = Person("10000000001");
    // Zeroed so that the slots a case does not fill have month 0, which the recalculation passes
    // over.
    std::memset(rec.data() + 1316, 0, 105);
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
      auto [m, n, amount] = c.slots[i];
      Slot(rec, static_cast<int>(i + 1), m, n, amount);
    }
    int skipped = 0;
    EXPECT_EQ(NewYear::RecalcFamilyAllowance(E, rec.data(), &skipped), c.changed);
    for (std::size_t i = 0; i < c.amounts.size(); ++i) EXPECT_EQ(Amount(rec, static_cast<int>(i + 1)), c.amounts[i]) << i;
    Year2025::CloseDependantFiles(E);
  }
}

TEST_F(TwoYearsTest, PreviousYearFromAnywhere) {
  // Started from a medium: the program folder says nothing of last year.
  SetProgramDir("/media/cdrom");
  {
    NewYear::TPreviousYear prev(old_);
    ASSERT_TRUE(prev.Enter());
    EXPECT_EQ(std::filesystem::current_path(), old_);
    EXPECT_EQ(ProgramDir, root_ + "/MRV24");
    // Changed on the way to show that Leave puts back what was there before Enter, not what it
    // finds.
    SetProgramDir("/elsewhere");
    prev.Leave();
    EXPECT_EQ(std::filesystem::current_path(), new_);
    EXPECT_EQ(ProgramDir, "/media/cdrom");
  }
  NewYear::TPreviousYear missing(root_ + "/MRV24/NINCS");
  // A failed Enter must change neither the current folder nor ProgramDir.
  EXPECT_FALSE(missing.Enter());
  EXPECT_EQ(std::filesystem::current_path(), new_);
  EXPECT_EQ(ProgramDir, "/media/cdrom");
}

// The error names the folder as every name of the run, in code page 852.
TEST_F(TwoYearsTest, FailedReturnFromLastYearIsAnUnhandledIoError) {
  const std::string gone = root_ + "/t\xc3\xb6r\xc3\xb6lt";  // "törölt"
  std::filesystem::create_directories(gone);
  // Leave returns to the folder in which Enter was called, so the run has to stand in the one that
  // will be deleted.
  std::filesystem::current_path(gone);
  NewYear::TPreviousYear prev(old_);
  ASSERT_TRUE(prev.Enter());
  std::filesystem::remove(gone);
  try {
    // The folder to return to is gone, so the change of folder fails. In code page 852 the letter
    // ö is the single byte 0x94, where UTF-8 has two bytes.
    prev.Leave();
    ADD_FAILURE() << "no error";
  } catch (const NewYear::TUnhandledIoError& e) {
    EXPECT_TRUE(std::string(e.what()).ends_with("/t\x94r\x94lt")) << e.what();
  }
  std::filesystem::current_path(new_);
}

TEST_F(TwoYearsTest, PreviousYearFilesOpenOnceAndReadOnly) {
  Rec last = Person("10000000001");
  WriteFile(old_, "dt.dat", std::vector<Rec>{last}, {{"Dt.idx", 11, Id}, {"Dtn.idx", 30, Name}});
  const auto before = Snapshot(root_ + "/MRV24");
  NewYear::TPreviousYear prev(old_);
  ASSERT_TRUE(prev.Enter());
  prev.OpenFiles();
  ASSERT_TRUE(prev.FilesOpen());
  EXPECT_TRUE(prev.Edition().Files.EmployeeFile.IsOpen());
  prev.OpenFiles();  // a second call opens nothing more
  prev.CloseFiles();
  EXPECT_FALSE(prev.Edition().Files.EmployeeFile.IsOpen());
  prev.Leave();
  EXPECT_EQ(Snapshot(root_ + "/MRV24"), before);
}

}  // namespace

namespace {

// The input has zeros for its monthly figures, so those read back from mrend26.dat were worked out
// by the upgrade. The months start at offset 28 with 10 bytes each: a two-byte workday count and
// an eight-byte total of hours.
TEST_F(TwoYearsTest, WorkScheduleUpgradeMakesNextYearsFile) {
  TRecordBytes<300> s;
  s.Fill(0);
  s.Bytes[0] = '1';
  s.SetText({1, 10}, "Alap");
  PutDouble(s.data(), 19, 8.0);
  s.Bytes[27] = 'N';
  WriteFile(new_, "mrend25.dat", std::vector<TRecordBytes<300>>{s});

  // Data already of 2025 needs no step, so no file for 2026 may appear; the 2024 version below
  // opens the gate.
  E.DataVersion = "V2025.01(2025.01.23)";
  EXPECT_FALSE(NewYear::UpgradeWorkScheduleFile(E).Failed);
  EXPECT_FALSE(std::filesystem::exists(new_ + "/mrend26.dat"));

  E.DataVersion = "V2024.01(2024.09.30)";
  const NewYear::TFileResult r = NewYear::UpgradeWorkScheduleFile(E);
  ASSERT_FALSE(r.Failed) << r.Error;
  TDataFile f;
  OpenDataFile(f, "mrend26.dat", 300);
  ASSERT_TRUE(OpOk);
  TRecordBytes<300> n;
  ReadRecord(f, 1, n.data());
  CloseDataFile(f);
  // January 2026 has 22 weekdays (2025: 23); December 23 with its working
  // Saturday and less its rest day.
  EXPECT_EQ(GetInt16(n.data(), 28), 22);
  // 22 workdays times the 8.0 hours stored at offset 19.
  EXPECT_DOUBLE_EQ(GetDouble(n.data(), 30), 176.0);
  // December lies 11 entries of 10 bytes after January, hence 110.
  EXPECT_EQ(GetInt16(n.data(), 28 + 110), 23);
  // New Year's Day, then Good Friday and Easter Monday of 2026, 3 and 6 April, each as month and
  // day.
  EXPECT_EQ(n.Raw({244, 12}), "010104030406");
  EXPECT_EQ(n.Raw({148, 4}), "0517");
  EXPECT_TRUE(std::filesystem::exists(new_ + "/mrend26.idx"));
}

}  // namespace

namespace {

// Last year's firm: a master employed all year (relationship 0001), two
// type "03" periods (0002, 0003), cards with one basic-wage item each.
class ContributionBaseTest : public TwoYearsTest {
 protected:
  static Rec Old(const std::string& type, const std::string& relNo, const std::string& entry) {
    Rec r = Person("10000000001");
    r.SetText({49, 2}, "11");
    r.SetText({51, 3}, "20 ");
    Date(r, 257, entry);
    Date(r, 265, "00000000");
    r.SetText({880, 2}, type);
    r.SetText({882, 4}, relNo);
    r.SetText({1238, 2}, "00");
    PutDouble(r.data(), 71, 40.0);
    for (std::size_t i = 0; i < 3; ++i) r.SetText({386 + 19 * i, 3}, "000");
    return r;
  }
  // The period is year and month with two digits each, written at both 50 and 54; 2401 also gives
  // the date 20240110. The amount lies 19 bytes into the item that begins at 572.
  static Rec Card(const std::string& relNo, const std::string& period, double amount) {
    Rec c;
    c.Fill(0);
    c.SetText({0, 11}, "10000000001");
    c.SetText({41, 4}, relNo);
    c.SetText({45, 3}, "20 ");
    c.SetText({50, 4}, period);
    c.SetText({54, 4}, period);
    c.SetText({62, 2}, "11");
    c.SetText({1723, 8}, "20" + period + "10");
    c.SetText({572, 3}, "001");
    PutDouble(c.data(), 572 + 19, amount);  // the item's amount
    PutInt16(c.data(), 570, 1);
    c.Bytes[1731] = 'N';
    return c;
  }
  // Type 2, id 11, relationship 4 and entry date 8 make the 25 bytes of idok.idx. With the type in
  // front, an employee's "03" periods stand together, 0002 ahead of 0003.
  static std::string PeriodKey(const unsigned char* r) {
    const char* c = reinterpret_cast<const char*>(r);
    return std::string(c + 880, 2) + std::string(c, 11) + std::string(c + 882, 4) + std::string(c + 257, 8);
  }
  // Id 11, month 4, relationship 4 and type 2 make the 21 bytes of karton.idx. An employee's cards
  // are therefore in order of month, with the relationships mixed.
  static std::string CardKey(const unsigned char* r) {
    const char* c = reinterpret_cast<const char*>(r);
    return std::string(c, 11) + std::string(c + 50, 4) + std::string(c + 41, 4) + std::string(c + 62, 2);
  }
  void SetUp() override {
    TwoYearsTest::SetUp();
    Put(old_ + "/mber.par", "[mber]\r\nberido=2412\r\n");
    Put(old_ + "/jarkod.dat", "");
    WriteFile(old_, "dt.dat", std::vector<Rec>{Old("01", "0001", "20200101")}, {{"Dt.idx", 11, Id}, {"Dtn.idx", 30, Name}});
    WriteFile(old_, "idok.dat",
              std::vector<Rec>{Old("03", "0002", "20240301"), Old("03", "0003", "20240801")},
              {{"idok.idx", 25, PeriodKey}, {"idokn.idx", 38, Name}});
    WriteFile(old_, "karton.dat",
              std::vector<Rec>{Card("0001", "2401", 1000), Card("0001", "2406", 2000), Card("0001", "2407", 4000),
                               Card("0002", "2403", 500), Card("0003", "2409", 800), Card("0009", "2402", 99)},
              {{"karton.idx", 21, CardKey}});
  }
  // Runs the sum with the basic-wage item counted as a contribution base
  // (flag 2) while last year's files are open.
  void Run(NewYear::TPreviousYear& prev, char kind, std::int16_t from, std::int16_t to, double& total,
           double& months) {
    // The files stay open after Leave, so the item can be put into the table from this year's
    // folder. They must be opened before the sum: a second OpenFiles opens nothing more, and the
    // item put here stays in place.
    ASSERT_TRUE(prev.Enter());
    prev.OpenFiles();
    prev.Leave();
    Payroll::TPayItemRec item;
    item.Fill(0);
    item.SetText(Payroll::kPayCode, "001");
    item.Bytes[Payroll::PayFlagOfs(2)] = 1;
    prev.Edition().PayItemTable.Put(1, item.Bytes);
    prev.ContributionBase("10000000001", "0001", kind, "20200101", "", "2024", from, to, total, months);
  }
};

TEST_F(ContributionBaseTest, MonthsOfTheRelationshipAndItsFirstPeriod) {
  const auto before = Snapshot(root_ + "/MRV24");
  NewYear::TPreviousYear prev(old_);
  double total = 0, months = 0;
  Run(prev, '1', 1, 12, total, months);
  // The relationship's own cards and those of the first "03" period; not the
  // second period's, not another relationship's.
  EXPECT_EQ(total, 1000 + 2000 + 4000 + 500);
  // Four months have a card that counts: 01, 03, 06 and 07.
  EXPECT_NEAR(months, 4, 1e-9);
  Run(prev, '1', 2, 6, total, months);
  EXPECT_EQ(total, 2000 + 500);
  EXPECT_NEAR(months, 2, 1e-9);
  // Another relationship kind: only the period's cards.
  Run(prev, '5', 1, 12, total, months);
  EXPECT_EQ(total, 500);
  // The sum closes the files itself, which is why each Run opens them and puts the item again.
  EXPECT_FALSE(prev.FilesOpen());
  EXPECT_EQ(std::filesystem::current_path(), new_);

  NewYear::TPreviousYear missing(root_ + "/MRV24/NINCS");
  missing.ContributionBase("10000000001", "0001", '1', "20200101", "", "2024", 1, 12, total, months);
  // The total still held 500 from the run before; an unreachable year must set both results to 0
  // and not leave old sums behind.
  EXPECT_EQ(total, 0);
  EXPECT_EQ(months, 0);
  EXPECT_EQ(Snapshot(root_ + "/MRV24"), before);
}

}  // namespace
