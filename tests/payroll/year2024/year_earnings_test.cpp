/*
 * Follows monthly pay cards into the stored yearly earnings summary for 2024 and on to the
 * averages computed from it. The fixture defines pay items, derives the code lists from them and
 * stores cards and absences in a firm folder. RebuildYearEarnings condenses these into one record,
 * which the tests read back by byte offset or hand to ComputeAverageEarnings. Files have to be
 * open before anything is stored or rebuilt, and they are closed before the folder is compared on
 * disk. The absence searches use the same absence file, while the last tests call date and flag
 * rules without a folder.
 */
#include "payroll/year2024/year_earnings.h"

#include "fixture.h"
#include "payroll/year2024/data_files.h"
#include "records_helper.h"

namespace {

using namespace Year2024;
using namespace Year2024Helpers;

constexpr std::string_view kId = "00000000001";

class YearEarnings2024Test : public Year2024Test {
 protected:
  void SetUp() override {
    Year2024Test::SetUp();
    PutItem(*ed, 101, {.Group = 1, .Type = 1, .Unit = 1, .Flag5 = true});  // monthly wage, hours
    PutItem(*ed, 110, {.Group = 1, .Type = 43, .Unit = 2});                // Sunday premium, days
    PutItem(*ed, 111, {.Group = 1, .Type = 41, .Unit = 1});                // shift premium
    PutItem(*ed, 112, {.Group = 1, .Type = 45, .Unit = 1});                // on-call
    // The lists are built from the item table, so the PutItem calls above have to come first.
    BuildEarningsCodeLists(*ed, lists);
    // Entry on 15 May makes May a partial month with 31 - 15 + 1 = 17 days employed, and that
    // limits where the averaging windows can start.
    emp = MakeEmployee(kId, "Kiss Anna", "11", "20 ", "20240515");
    PutText(emp.data(), Emp::WageType, "2");
  }
  void OpenAll() {
    OpenPayCardFiles(*ed);
    OpenAbsenceFiles(*ed);
    OpenYearEarningsFiles(*ed);
  }
  void CloseAll() {
    ClosePayCardFiles(*ed);
    CloseAbsenceFiles(*ed);
    CloseYearEarningsFiles(*ed);
  }
  void Absence(std::string_view id, std::string_view code, std::string_view from, std::string_view to) {
    std::string r(AbsenceRecLen, ' ');
    r.replace(0, id.size(), id);
    // The code sits at 41, the first day at 43 and the last day at 51. The index key is the id
    // followed by the first day, so it has to match these positions.
    r.replace(41, 2, code);
    r.replace(43, 8, from);
    r.replace(51, 8, to);
    StoreKeyed(ed->Files.AbsenceFile, ed->Files.AbsenceIndex, reinterpret_cast<const unsigned char*>(r.data()),
               {TField{0, 11}, TField{43, 8}});
  }
  // The period is YYMM. An item lists its code, days, hours and amount in that order, and reversal
  // 'I' makes the rebuild subtract the card where 'N' adds it.
  void Card(std::string_view period, char reversal, double hours, std::initializer_list<TCardItem> items) {
    TPayCardRec c = MakeCard(kId, "0001", period, "11", "20 ", reversal, items);
    PutDouble(c.data(), 176, hours);
    StoreCard(*ed, c);
  }
  // May to August 2024, a reversal in August.
  void MakeFolder() {
    // The files stay open on return so that a test can rebuild at once; the test itself calls
    // CloseAll.
    OpenAll();
    Card("2405", 'N', 80, {{"101", 0, 80, 200000}});
    Card("2406", 'N', 160, {{"101", 0, 160, 400000}, {"111", 0, 200, 30000}, {"112", 0, 400, 40000}});
    Card("2407", 'N', 168, {{"101", 0, 168, 336000}});
    Card("2408", 'N', 176, {{"101", 0, 176, 352000}, {"110", 9, 40, 5000}});
    Card("2408", 'I', 8, {{"101", 0, 8, 16000}, {"110", 2, 16, 2000}});
    Card("2312", 'N', 100, {{"101", 0, 100, 1}});  // last year's card: not counted
    Absence(kId, "11", "20240710", "20240711");
    Absence(kId, "01", "20240801", "20240802");  // codes 1..8 do not count
  }
  // Here m is the calendar month 1 to 12 and ofs a byte offset inside that month's block. D reads
  // 8-byte amounts and hours, W 2-byte day counts; mixing them up would read neighbouring fields.
  double D(const TYearEarningsRec& r, int m, std::size_t ofs) { return GetDouble(r.data(), EarningsMonthOfs(m, ofs)); }
  int W(const TYearEarningsRec& r, int m, std::size_t ofs) { return GetInt16(r.data(), EarningsMonthOfs(m, ofs)); }
  bool Stored(TYearEarningsRec& r) {
    TYearEarningsRec prev;
    ReadYearEarningsPair(*ed, emp, prev.Bytes, r.Bytes);
    // The year text tells whether a record was found: after the summary has been removed, the same
    // read yields no "2024" here.
    return RawText(r.data(), YearEarningsLayout.Field("Year")) == "2024";
  }

  TEarningsCodeLists lists;
  TEmployeeRec emp;
};

TEST_F(YearEarnings2024Test, RebuiltSummaryHoldsTheMonthsOfTheCards) {
  MakeFolder();
  RebuildYearEarnings(*ed, emp, "2408", lists);
  TYearEarningsRec r;
  ASSERT_TRUE(Stored(r));
  EXPECT_EQ(RawText(r.data(), YearEarningsLayout.Field("EmployeeName")), RawText(emp.data(), Emp::Name));
  // Index 0 is May. August nets out its reversal: 352000 - 16000 = 336000, and 176 - 8 = 168
  // hours. June stays at 400000, so its shift and on-call amounts do not enter the earnings.
  const double earnings[] = {200000, 400000, 336000, 336000};
  const double hours[] = {80, 160, 168, 168};
  const int days[] = {17, 30, 31, 31};
  // July counts both days of the code 11 absence; August stays 0 because its absence has code 01.
  const int absent[] = {0, 0, 2, 0};
  for (int m = 5; m <= 8; ++m) {
    EXPECT_EQ(D(r, m, 0), earnings[m - 5]) << m;
    EXPECT_EQ(D(r, m, 8), hours[m - 5]) << m;
    EXPECT_EQ(D(r, m, 20), earnings[m - 5]) << m;
    EXPECT_EQ(D(r, m, 28), hours[m - 5]) << m;
    EXPECT_EQ(W(r, m, 16), days[m - 5]) << m;
    EXPECT_EQ(W(r, m, 18), absent[m - 5]) << m;
  }
  // April lies before the entry date, so it has no days employed.
  EXPECT_EQ(W(r, 4, 16), 0);
  EXPECT_EQ(D(r, 6, 100), 30000);
  EXPECT_EQ(D(r, 6, 108), 200);
  EXPECT_EQ(D(r, 6, 132), 40000);
  // The reversal card's Sunday-premium items are subtracted: days too.
  EXPECT_EQ(D(r, 8, 148), 3000);
  // Hours 40 - 16 = 24 and, below, days 9 - 2 = 7.
  EXPECT_EQ(D(r, 8, 156), 24);
  EXPECT_EQ(W(r, 8, 164), 7);
  CloseAll();
}

TEST_F(YearEarnings2024Test, AveragesOfAnEntryInMay) {
  MakeFolder();
  RebuildYearEarnings(*ed, emp, "2408", lists);
  TYearEarningsRec previous, current;
  ReadYearEarningsPair(*ed, emp, previous.Bytes, current.Bytes);
  TAverageEarnings out;
  // September 2024 is month 21 on a scale that begins in January 2023, so the six months before it
  // are 15 to 20, and the May entry cuts them to 17 to 20.
  ComputeAverageEarnings(emp, "2409", "2409", "2409", previous, current, out);
  // Six-month window from May (index 17): four months, 576 hours.
  EXPECT_EQ(out.Components[0], 52);  // 30000 / 576, shift hours above 30 %
  EXPECT_EQ(out.Components[1], 0);
  EXPECT_EQ(out.Components[2], 5);   // 3000 / 576: 7 premium days of 17 Sundays
  EXPECT_EQ(out.Components[3], 69);  // 400 on-call hours over 4 months
  EXPECT_EQ(out.Components[4], 0);
  // Wages of 200000 + 400000 + 336000 + 336000 = 1272000 over 576 hours.
  EXPECT_DOUBLE_EQ(out.OtherHourlyRate, 2208.33);
  // Quarter and year windows start at June (May is not whole): June alone.
  EXPECT_DOUBLE_EQ(out.QuarterDaily, 13333.33);
  // June's 400000 over 160 hours; the daily figure divides the same amount by June's 30 days.
  EXPECT_DOUBLE_EQ(out.QuarterHourly, 2500);
  EXPECT_DOUBLE_EQ(out.YearDaily, 13333.33);
  EXPECT_DOUBLE_EQ(out.YearHourly, 2500);
  EXPECT_FALSE(out.HourlyBaseKnown);

  // Not an employment: nothing.
  TEmployeeRec member = emp;
  PutText(member.data(), Emp::RelationCode, "21");
  // The result still holds the figures of the first call, so a zero shows that it is cleared and
  // not merely left alone.
  ComputeAverageEarnings(member, "2409", "2409", "2409", previous, current, out);
  EXPECT_EQ(out.QuarterDaily, 0);
  // A payroll period of another year: nothing.
  ComputeAverageEarnings(emp, "2509", "2409", "2409", previous, current, out);
  EXPECT_EQ(out.YearHourly, 0);
  CloseAll();
}

TEST_F(YearEarnings2024Test, SummaryGoesWithTheCardsAndNeverWithoutThem) {
  OpenAll();
  RebuildYearEarnings(*ed, emp, "2408", lists);
  EXPECT_EQ(CountUsedRecords(ed->Files.YearEarningsFile), 0);  // no card, no record
  Card("2405", 'N', 80, {{"101", 0, 80, 200000}});
  RebuildYearEarnings(*ed, emp, "2408", lists);
  EXPECT_EQ(CountUsedRecords(ed->Files.YearEarningsFile), 1);
  RebuildYearEarnings(*ed, emp, "2408", lists);
  EXPECT_EQ(CountUsedRecords(ed->Files.YearEarningsFile), 1);  // overwritten
  // A damaged item count reads the card's 40 slots and no further.
  TPayCardRec damaged = MakeCard(kId, "0001", "2406", "11", "20 ", 'N', {{"101", 0, 10, 100}});
  // The count is overwritten after MakeCard has set a valid one and before the card is stored, so
  // the rebuild meets the bad value in the file.
  PutInt16(damaged.data(), Card::ItemCount.Ofs, 32000);
  StoreCard(*ed, damaged);
  RebuildYearEarnings(*ed, emp, "2408", lists);
  TYearEarningsRec withDamaged;
  ASSERT_TRUE(Stored(withDamaged));
  // The single real item still counts once, and the unused slots add nothing.
  EXPECT_EQ(D(withDamaged, 6, 0), 100);
  // Cards later than the period do not count: the record is removed.
  RebuildYearEarnings(*ed, emp, "2404", lists);
  EXPECT_EQ(CountUsedRecords(ed->Files.YearEarningsFile), 0);
  TYearEarningsRec r;
  EXPECT_FALSE(Stored(r));
  CloseAll();
}

TEST_F(YearEarnings2024Test, ReadOnlyFolderIsNeverWritten) {
  MakeFolder();
  RebuildYearEarnings(*ed, emp, "2408", lists);
  // Closing first gives a snapshot of files that are no longer in use.
  CloseAll();
  const auto before = Snapshot(firm_);
  ed->ReadOnly = true;
  OpenAll();
  // Period 2407 would drop the August card and so change the record, which means a write that
  // slipped through would show in the final snapshot.
  RebuildYearEarnings(*ed, emp, "2407", lists);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(LastIoResult, 5);
  std::array<double, 6> components{};
  double base = 0;
  ed->FirmData.Set("berido", "2409");
  AverageEarningsOfEmployee(*ed, emp, components, base);
  // Reading still works: 40000 / 576 gives 69 from the record that was rebuilt through August.
  EXPECT_EQ(components[3], 69);
  CloseAll();
  EXPECT_EQ(Snapshot(firm_), before);
}

TEST_F(YearEarnings2024Test, AbsencesAroundADate) {
  OpenAll();
  const std::string id = "00000000002";
  TEmployeeRec other = MakeEmployee(id, "Nagy Béla"_852, "11", "20 ", "20200101");
  Absence(id, "11", "20240601", "20240615");
  Absence(id, "11", "20240616", "20240731");  // joined with the one before
  Absence(id, "21", "20240901", "20241031");
  Absence(id, "03", "20241101", "20241130");  // codes 1..8 are skipped
  std::string from, to;
  EXPECT_EQ(FindAbsenceAround(*ed, other, "20240620", from, to), 0);  // not yet a month
  // The joined absence began on 1 June, so a full month has passed by 1 July; on 20 June it had
  // not. The dates returned span both records, not just the one containing the date.
  EXPECT_EQ(FindAbsenceAround(*ed, other, "20240701", from, to), 11);
  EXPECT_EQ(from + "-" + to, "20240601-20240731");
  // Code 21 is found on its very first day, without the month that code 11 needs.
  EXPECT_EQ(FindAbsenceAround(*ed, other, "20240901", from, to), 21);  // at once
  EXPECT_EQ(FindAbsenceAround(*ed, other, "20241115", from, to), 0);
  // The second record starts in June, but only its July days inside the range are counted.
  EXPECT_EQ(AbsenceDaysInRange(*ed, other, "20240701", "20240731"), 31);
  EXPECT_EQ(AbsenceDaysInRange(*ed, other, "20241101", "20241130"), 0);
  CloseAll();
}

TEST(YearEarningsRules2024Test, MonthAfterAndComponents) {
  // The same day of the next month already qualifies; one day less, as in the next check, does
  // not.
  EXPECT_TRUE(IsMonthAfter("20240715", "20240615", "20241231"));
  EXPECT_FALSE(IsMonthAfter("20240714", "20240615", "20241231"));
  EXPECT_FALSE(IsMonthAfter("20240715", "20240615", "20240701"));  // the earlier of a and c
  EXPECT_TRUE(IsMonthAfter("20250110", "20241210", "20250131"));   // December to January
  EXPECT_FALSE(IsMonthAfter("20240101", "20240601", "20241231"));
  EXPECT_EQ(NextDay("20241231"), "20250101");
  // Powers of two make each sum reveal which components went into it.
  const std::array<double, 6> c = {1, 2, 4, 8, 16, 32};
  std::array<bool, 7> flags{};
  flags[6] = true;
  // Flag 6 alone includes all six: 1 + 2 + 4 + 8 + 16 + 32 = 63.
  EXPECT_EQ(SumIncludedComponents(c, flags), 63);
  flags = {true, false, false, false, false, false, false};
  // Flag 0 drops the first component, and without flag 6 the last one is dropped as well: 63 - 1 -
  // 32 = 30.
  EXPECT_EQ(SumIncludedComponents(c, flags), 30);
  flags[5] = true;
  // Flag 5 overrides the rest and leaves nothing to add.
  EXPECT_EQ(SumIncludedComponents(c, flags), 0);
}

TEST(YearEarningsRules2024Test, LumpSumFlagsByItemType) {
  TEdition ed;
  PutItem(ed, 159, {.Type = 59});
  PutItem(ed, 150, {.Type = 50});
  PutItem(ed, 101, {.Type = 1});
  std::array<bool, 7> flags{};
  // Type 1 is no lump-sum type, so the last flag is set to say that none was found.
  LumpSumComponentFlags(ed, "101", flags);
  EXPECT_EQ(flags, (std::array<bool, 7>{false, false, false, false, false, false, true}));
  // The codes are packed three characters each, without separators. Types 59 and 50 set their own
  // flags, and the last flag from the previous call is cleared.
  LumpSumComponentFlags(ed, "101159150", flags);
  EXPECT_EQ(flags, (std::array<bool, 7>{true, false, false, false, false, true, false}));
}

}  // namespace
