/*
 * Tests how payment records are gathered into the payroll runs of a month. With a payment date
 * given, payments are grouped by run stamp; without one, the entries are the payment dates.
 * Payments go into a real data file and index in a temporary firm folder, and the lists are then
 * built from those files. The last test needs no files and checks the texts and the stamp format.
 */
#include "payroll/year2025/payrollruns.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "payroll/year2025/yearfiles.h"
#include "payroll_fixture.h"
#include "platform/cp852.h"

namespace {

using namespace Year2025;

class PayrollRunTest : public FirmFolderTest {
 protected:
  void SetUp() override {
    // The base class has to come first: it makes the firm folder current and starts the record
    // engine, which the payment files need.
    FirmFolderTest::SetUp();
    E.FirmData.Fill(' ');
    E.FirmData.Set("berido", "2501");
    OpenPaymentFiles(E);
    ASSERT_TRUE(OpOk);
  }
  void TearDown() override {
    // The files are closed before the base class stops the engine and deletes the folder.
    ClosePaymentFiles(E);
    FirmFolderTest::TearDown();
  }
  void Payment(const std::string& month, const std::string& date, const std::string& stamp, bool live = true) {
    TPaymentRec rec;
    rec.Fill(' ');
    rec.SetText(PaymentLayout.Field("payMonth"), month);
    rec.SetText(PaymentLayout.Field("date1696"), date);
    // The stamp area is zeroed after the blank fill, so a short or empty stamp ends in zero bytes,
    // not blanks. The copy is capped at 14 bytes to stay inside the field.
    std::memset(rec.data() + PaymentLayout.Field("runStamp").Ofs, 0, 14);
    std::memcpy(rec.data() + PaymentLayout.Field("runStamp").Ofs, stamp.data(), std::min<std::size_t>(stamp.size(), 14));
    std::int32_t recNo = 0;
    StoreNewRecord(E.PaymentFile, recNo, rec.data());
    // The record number keeps keys of the same month distinct; record 3 of January gives "2501ID3"
    // and 12 blanks.
    std::string key = month + "ID" + std::to_string(recNo);
    key.resize(19, ' ');
    InsertKey(E.PaymentIndex, recNo, key);
    // Only the record is deleted here and its key stays in the index, so the listing has to notice
    // the deletion itself.
    if (!live) DeleteRecord(E.PaymentFile, recNo);
  }
  std::vector<std::string> Lines(const TRECLIST& list) {
    std::vector<std::string> lines;
    TPayrollRunRec run;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      list.GetRecord(i, run.data());
      std::string line;
      FormatRunLine(line, run);
      lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(PayrollRunTest, RunsOfAMonthByStampAndByDate) {
  Payment("2501", "20250131", "20250201100000");
  Payment("2501", "20250131", "20250123140512");
  Payment("2501", "20250131", "20250123140512");
  Payment("2501", "20250131", "20250123140512");
  Payment("2501", "20250215", "20250215090000");  // paid on another date
  Payment("2502", "20250228", "20250228080000");  // another month
  Payment("2501", "20250131", "20250301000000", false);  // deleted

  // An entry takes 19 bytes: 4 for the number, a length byte and 14 characters of stamp.
  TRECLIST runs(19);
  BuildRunList(E, "2501", "20250131", runs);
  // Three payments share one stamp and make one run. Runs are numbered in stamp order, so the run
  // of 23 January comes first although it was stored later.
  EXPECT_EQ(Lines(runs), (std::vector<std::string>{std::string("  1.számfejtés (2025.01.23 14:05)"_852),
                                                   std::string("  2.számfejtés (2025.02.01 10:00)"_852)}));
  EXPECT_TRUE(HasSeveralRuns(E, "2501", "20250131"));

  // Without a date the entries are the month's payment dates.
  BuildRunList(E, "2501", "", runs);
  EXPECT_EQ(Lines(runs), (std::vector<std::string>{"2025.01.31" + std::string(20, ' '),
                                                   "2025.02.15" + std::string(20, ' ')}));
  TStringListPtr values;
  CollectRuns(E, "2501", "", values);
  EXPECT_EQ(values->Lines(), (std::vector<std::string>{"20250131", "20250215"}));

  // A month without payments: no entries, nothing shown.
  EXPECT_FALSE(HasSeveralRuns(E, "2503", ""));
  // Both values start out wrong, to show that the call overwrites them even when there is nothing
  // to pick.
  std::string stamp = "x";
  std::int32_t index = 3;
  PickPayrollRun(E, "2503", "", 1, 1, stamp, index);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(stamp, "");
}

TEST_F(PayrollRunTest, AStampWithoutTextCountsAsBlanks) {
  Payment("2501", "20250131", "");
  TStringListPtr values;
  CollectRuns(E, "2501", "20250131", values);
  EXPECT_EQ(values->Lines(), (std::vector<std::string>{std::string(14, ' ')}));
  EXPECT_FALSE(HasSeveralRuns(E, "2501", "20250131"));
}

TEST(PayrollRunTextTest, TitleStampAndEntryLayout) {
  EXPECT_EQ(RunListTitle("2501", ""), std::string("[25-01.hó]"_852));
  EXPECT_EQ(RunListTitle("2501", "20250131"), std::string("[25-01.hó/2025.01.31]"_852));
  TPayrollRunRec run;
  // The stored number counts from 0, so 11 is shown as 12. The seconds of the stamp are not shown.
  run.SetNumber(11);
  run.SetStamp("20251231235959");
  EXPECT_EQ(run.Bytes[4], 14);
  EXPECT_EQ(run.Stamp(), "20251231235959");
  std::string line;
  FormatRunLine(line, run);
  EXPECT_EQ(line, std::string(" 12.számfejtés (2025.12.31 23:59)"_852));

  // Run stamps are local time, 14 digits.
  const char* tz = std::getenv("TZ");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::string keep = tz ? tz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(RunStampOf(1737641112), "20250123140512");
  EXPECT_EQ(NewRunStamp().size(), 14u);
  // An unset TZ differs from an empty one, so it is removed again if it was not there before.
  if (tz) setenv("TZ", keep.c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace
