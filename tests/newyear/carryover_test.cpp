// Last year's remaining leave carried into the new employee master, read
// from last year's firm folder without writing there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/recfield.h"
#include "firm_fixture.h"
#include "newyear/carryover.h"
#include "newyear/yearcrossing.h"
#include "payroll/year2025/periodcalc.h"
#include "payroll/year2025/yearfiles.h"
#include "platform/cp852.h"
#include "tests/print/file_size_limit.h"

namespace {

using Rec = TRecordBytes<2100>;

std::string Id(const unsigned char* r) { return std::string(reinterpret_cast<const char*>(r), 11); }
std::string Name(const unsigned char* r) { return std::string(reinterpret_cast<const char*>(r) + 11, 30); }
std::string CardKey(const unsigned char* r) {
  const char* c = reinterpret_cast<const char*>(r);
  return std::string(c, 11) + std::string(c + 50, 4) + std::string(c + 41, 4) + std::string(c + 62, 2);
}

TEST(RemainingLeave, DaysAndHoursLeft) {
  struct Case {
    const char* name;
    std::int16_t carried, due, used;
    double hours, taken;
    bool mode, flag;
    std::int16_t days;
    double hm;
  } cases[] = {
      {"all left, days only", 0, 20, 0, 160, 0, false, false, 20, 0},
      {"all left in hours", 0, 20, 0, 160, 0, true, true, 20, 160},
      {"more taken than due", 2, 20, 25, 160, 0, false, false, 0, 0},
      {"hours flag and no hours left", 0, 20, 5, 160, 160, true, true, 0, 0},
      {"hours by the schedule only keep the days", 0, 20, 5, 160, 160, true, false, 15, 0},
      {"half an hour left is 0.30", 0, 1, 0, 8, 7.5, true, true, 1, 0.30},
  };
  for (const auto& c : cases) {
    const NewYear::TRemainingLeave l =
        NewYear::RemainingLeave(c.carried, c.due, c.used, c.hours, c.taken, c.mode, c.flag);
    EXPECT_EQ(l.Days, c.days) << c.name;
    EXPECT_NEAR(l.HoursHm, c.hm, 1e-9) << c.name;
  }
}

class CarryOverTest : public TwoYearsTest {
 protected:
  // A 2024 master employed all year at 40 hours with 20 base days.
  static Rec Old(const std::string& id) {
    Rec r = Person(id);
    r.SetText({49, 2}, "11");
    r.SetText({51, 3}, "20 ");
    Date(r, 257, "20200101");
    Date(r, 265, "00000000");
    r.SetText({880, 2}, "01");
    r.SetText({882, 4}, "0001");
    r.SetText({1238, 2}, "00");
    r.Bytes[79] = '0';
    PutDouble(r.data(), 71, 40.0);
    r.Bytes[443] = 'N';
    std::memset(r.data() + 444, 0, 28);
    PutInt16(r.data(), 450, 20);
    PutDouble(r.data(), 1241, 0.0);
    PutInt16(r.data(), 2004, 0);
    for (std::size_t i = 0; i < 3; ++i) r.SetText({386 + 19 * i, 3}, "000");
    return r;
  }
  // A 2024 card of the relationship with leave hours on item 651.
  static Rec Card(const std::string& id, double hours, bool reversal) {
    Rec c;
    c.Fill(0);
    c.SetText({0, 11}, id);
    c.SetText({41, 4}, "0001");
    c.SetText({50, 4}, "2406");
    c.SetText({62, 2}, "11");
    c.SetText({572, 3}, "651");
    PutDouble(c.data(), 572 + 11, hours);
    PutInt16(c.data(), 570, 1);
    c.Bytes[1731] = reversal ? 'I' : 'N';
    return c;
  }
  // The new master: entitlement words of the new year set, nothing carried.
  static Rec New(const std::string& id) {
    Rec r = Person(id);
    r.SetText({49, 2}, "11");
    r.SetText({858, 4}, "0001");
    std::memset(r.data() + 420, 0, 28);
    PutInt16(r.data(), 426, 20);
    PutInt16(r.data(), 428, 5);
    PutDouble(r.data(), 1217, 0.0);
    PutInt16(r.data(), 1963, 1);
    return r;
  }
  void Write(const std::vector<Rec>& old, const std::vector<Rec>& cards, const std::vector<Rec>& now) {
    WriteFile(old_, "dt.dat", old, {{"Dt.idx", 11, Id}, {"Dtn.idx", 30, Name}});
    WriteFile(old_, "karton.dat", cards, {{"karton.idx", 21, CardKey}});
    WriteFile(new_, "dt.dat", now, {{"dt.idx", 11, Id}, {"dtn.idx", 30, Name}});
  }
  std::map<std::string, Rec> Run() {
    Year2025::OpenEmployeeFiles(E);
    EXPECT_TRUE(OpOk);
    result = NewYear::CarryOverRemainingLeave(E, old_, new_);
    Year2025::CloseEmployeeFiles(E);
    std::map<std::string, Rec> byId;
    for (const Rec& r : ReadAll("dt.dat")) byId[r.Text({0, 11})] = r;
    return byId;
  }
  NewYear::TFileResult result;
};

TEST_F(CarryOverTest, LeftLeaveGoesIntoTheNewMaster) {
  Rec days = Old("10000000001");
  Rec hours = Old("10000000002");
  hours.Bytes[443] = 'I';
  Rec overused = Old("10000000003");
  PutInt16(overused.data(), 462, 25);
  Rec spent = Old("10000000004");
  spent.Bytes[443] = 'I';
  PutInt16(spent.data(), 462, 5);
  Rec reversed = Old("10000000005");
  reversed.Bytes[443] = 'I';
  Rec contractor = Old("10000000006");
  contractor.SetText({49, 2}, "51");
  Rec gone = Old("10000000007");
  Write({days, hours, overused, spent, reversed, contractor, gone},
        {Card("10000000004", 160, false), Card("10000000005", 16, false), Card("10000000005", 8, true)},
        {New("10000000001"), New("10000000002"), New("10000000003"), New("10000000004"), New("10000000005"),
         New("10000000006")});
  const auto before = Snapshot(root_ + "/MRV24");
  const auto recs = Run();
  ASSERT_FALSE(result.Failed) << result.Error;
  EXPECT_EQ(result.Kept, 5);
  EXPECT_EQ(result.DroppedCount(), 2);  // the contractor and the one who left
  EXPECT_NE(screen.find("Maradék szabadság..."_852), std::string::npos);

  auto days424 = [&](const char* id) { return GetInt16(recs.at(id).data(), 424); };
  auto hours1217 = [&](const char* id) { return GetDouble(recs.at(id).data(), 1217); };
  EXPECT_EQ(days424("10000000001"), 20);
  EXPECT_EQ(hours1217("10000000001"), 0.0);
  EXPECT_EQ(days424("10000000002"), 20);
  EXPECT_NEAR(hours1217("10000000002"), 160.0, 1e-9);
  EXPECT_EQ(days424("10000000003"), 0);
  EXPECT_EQ(days424("10000000004"), 0);  // days left, but no hours
  EXPECT_NEAR(hours1217("10000000005"), 152.0, 1e-9);  // 16 taken, 8 given back
  EXPECT_EQ(days424("10000000006"), 0);
  // The total counts the carried days with the new year's words.
  EXPECT_EQ(GetInt16(recs.at("10000000001").data(), 436), 20 + 20 + 5 + 1);
  EXPECT_EQ(std::filesystem::current_path(), new_);
  EXPECT_EQ(Snapshot(root_ + "/MRV24"), before);
}

TEST_F(CarryOverTest, ScheduleKeptInHoursGivesHours) {
  TRecordBytes<300> s;
  s.Fill(0);
  s.Bytes[0] = '1';
  s.SetText({1, 10}, "Orankent");
  s.Bytes[27] = 'I';
  WriteFile(old_, "mrend24.dat", std::vector<TRecordBytes<300>>{s});
  Rec r = Old("10000000001");
  r.Bytes[79] = '1';
  Write({r}, {}, {New("10000000001")});
  const auto recs = Run();
  EXPECT_NEAR(GetDouble(recs.at("10000000001").data(), 1217), 160.0, 1e-9);
  EXPECT_EQ(GetInt16(recs.at("10000000001").data(), 424), 20);
}

// Last year's master without its index, which the read-only edition cannot
// rebuild: no private temporary folder can be made (a home its group may
// write, no runtime folder, the system's temporary folder missing), or the
// copy of the data is cut short (a file-size limit, as a full disk does).
// The carry-over fails naming the index and why, and nothing is written
// into the new master: no leave is carried as 0.
TEST_F(CarryOverTest, AnIndexThatCannotBeRebuiltFailsAndWritesNothing) {
  struct Case {
    const char* name;
    std::function<void()> run;
    std::vector<std::string> why;
  } cases[] = {
      {"no temporary folder",
       [&] {
         const auto env = NoTemporaryFolder();
         Run();
       },
       {std::string("Nem készíthető ideiglenes mappa, a kipróbált helyek:"_852), root_ + "/missing/mrv-XXXXXX"}},
      {"the copy cut short",
       [&] {
         const FileSizeLimit limit(3000);  // last year's dt.dat holds 2 x 2100 bytes
         Run();
       },
       {"dt.dat (101: "}},
  };
  for (const Case& c : cases) {
    Write({Old("10000000001")}, {}, {New("10000000001")});
    WriteFile(old_, "idok.dat", std::vector<Rec>{}, {{"idok.idx", 25, Id}, {"idokn.idx", 38, Name}});
    WriteFile(old_, "kinap.dat", std::vector<TRecordBytes<100>>{}, {{"kinap.idx", 19, Id}});
    std::filesystem::remove(old_ + "/Dt.idx");
    const auto before = Snapshot(root_ + "/MRV24");
    const auto master = ReadAll("dt.dat");
    ASSERT_NO_THROW(c.run()) << c.name;
    EXPECT_TRUE(result.Failed) << c.name;
    EXPECT_NE(result.Error.find(old_ + "/Dt.idx"), std::string::npos) << c.name << ": " << result.Error;
    for (const std::string& why : c.why)
      EXPECT_NE(result.Error.find(why), std::string::npos) << c.name << ": " << why << "\n" << result.Error;
    EXPECT_EQ(result.Kept, 0) << c.name;
    EXPECT_EQ(ReadAll("dt.dat"), master) << c.name;
    EXPECT_EQ(Snapshot(root_ + "/MRV24"), before) << c.name;
    EXPECT_EQ(std::filesystem::current_path(), new_) << c.name;
    for (const std::string& folder : {old_, new_}) {
      std::filesystem::remove_all(folder);
      std::filesystem::create_directories(folder);
    }
    std::filesystem::current_path(new_);
  }
}

TEST_F(CarryOverTest, NoMasterLastYearDoesNothing) {
  WriteFile(new_, "dt.dat", std::vector<Rec>{New("10000000001")}, {{"dt.idx", 11, Id}, {"dtn.idx", 30, Name}});
  Run();
  EXPECT_TRUE(result.Missing);
  EXPECT_EQ(screen, "");
}

}  // namespace

namespace {

std::string PeriodKey(const unsigned char* r) {
  const char* c = reinterpret_cast<const char*>(r);
  return std::string(c + 880, 2) + std::string(c, 11) + std::string(c + 882, 4) + std::string(c + 257, 8);
}

// Thirteen changes of weekly hours within 2024: every run counts, none is cut
// off by a fixed list length.
TEST_F(CarryOverTest, ThirteenRunsOfWeeklyHours) {
  Rec master = Old("10000000001");
  master.Bytes[443] = 'I';
  const char* bounds[] = {"20240101", "20240201", "20240301", "20240401", "20240501", "20240601", "20240701",
                          "20240801", "20240901", "20241001", "20241101", "20241201", "20241216", "20250101"};
  std::vector<Rec> history;
  double expected = 0, shared = 0;
  for (int k = 0; k < 13; ++k) {
    const double hours = k % 2 ? 30 : 20;
    const std::string to = AddDays(bounds[k + 1], -1);
    Rec h = Old("10000000001");
    h.SetText({880, 2}, "02");
    Date(h, 257, bounds[k]);
    Date(h, 265, to);
    PutDouble(h.data(), 71, hours);
    history.push_back(h);
    // Each run's share of the 20 days (the last takes the rounding rest) at
    // its hours per day.
    double d = RoundDecimals(20.0 * (DaysBetween(to, bounds[k]) + 1) / 366, 2);
    shared += d;
    if (k == 12) d += 20 - shared;
    expected += RoundDecimals(d * hours / 5, 2);
  }
  WriteFile(old_, "idok.dat", history, {{"idok.idx", 25, PeriodKey}, {"idokn.idx", 38, Name}});
  Write({master}, {}, {New("10000000001")});
  const auto recs = Run();
  ASSERT_FALSE(result.Failed) << result.Error;
  EXPECT_GT(expected, 80);  // at least 4 hours for each of the 20 days
  EXPECT_NEAR(GetDouble(recs.at("10000000001").data(), 1217),
              RoundDecimals(Year2025::DecimalToHoursMinutes(expected), 2), 1e-9);
}

}  // namespace
