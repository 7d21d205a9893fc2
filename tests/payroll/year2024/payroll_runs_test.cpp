/*
 * Tests how payroll runs are found from stored payments and how they are captioned. The fixture
 * opens the payment files, and Pay adds a record together with its index key. ListPayrollRuns then
 * gives the payment dates of a month or, when a date is passed, the run stamps of that day. The
 * caption tests work on plain values and need no files.
 */
#include "payroll/year2024/payroll_runs.h"

#include <cstring>

#include "fixture.h"
#include "payroll/year2024/data_files.h"
#include "records_helper.h"

namespace {

using namespace Year2024;
using namespace Year2024Helpers;

class PayrollRuns2024Test : public Year2024Test {
 protected:
  void SetUp() override {
    Year2024Test::SetUp();
    ed->FirmData.Set("berido", "2405");
    OpenPaymentFiles(*ed);
    // Stops the test early if the index didn't open, since Pay writes to it as well as to the
    // payment file.
    ASSERT_TRUE(ed->Files.FizelszIndex.DataFile.IsOpen());
  }
  void TearDown() override {
    ClosePaymentFiles(*ed);
    Year2024Test::TearDown();
  }
  // Date and stamp must be exactly 8 and 14 characters, or the replaces would change the record
  // length. The key is the record's first 19 bytes, beginning with month and id, so it is cut only
  // after they are filled in.
  void Pay(std::string_view month, std::string_view id, std::string_view date, std::string_view stamp) {
    std::string rec(PaymentRecLen, ' ');
    rec.replace(0, 4, month);
    rec.replace(4, id.size(), id);
    rec.replace(Payment::PaymentDateAt, 8, date);
    rec.replace(Payment::RunStampAt, 14, stamp);
    rec.back() = 0;
    std::int32_t rn = 0;
    StoreNewRecord(ed->Files.PaymentFile, rn, rec.data());
    std::string key = rec.substr(0, 19);
    InsertKey(ed->Files.FizelszIndex, rn, key);
  }
};

TEST_F(PayrollRuns2024Test, DatesAndRunsOfAMonth) {
  std::vector<std::string> list;
  ListPayrollRuns(*ed, "2405", "", list);
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(HasSeveralRuns(*ed, "2405", ""));
  std::string stamp = "x";
  std::int32_t index = 3;
  PickPayrollRun(*ed, "2405", "", 1, 1, stamp, index);  // nothing to show
  // The stale values "x" and 3 are overwritten, so a caller can recognise that nothing was picked
  // by index -1.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(stamp, "");

  Pay("2405", "00000000001", "20240510", "20240510143512");
  Pay("2405", "00000000002", "20240510", "20240510143512");  // the same run
  Pay("2405", "00000000003", "20240510", "20240510090000");  // an earlier run that day
  Pay("2405", "00000000004", "20240605", "20240605080000");
  Pay("2406", "00000000001", "20240705", "20240705080000");
  // The length 14 keeps the zero bytes in the string. Such an incomplete stamp is listed below as
  // 14 blanks.
  Pay("2405", "00000000005", "20240510", std::string("2024\0\0\0\0\0\0\0\0\0\0", 14));
  ListPayrollRuns(*ed, "2405", "", list);
  EXPECT_EQ(list, (std::vector<std::string>{"20240510", "20240605"}));
  ListPayrollRuns(*ed, "2405", "20240510", list);
  // Four payments of that day give three entries: two share a stamp, and the results are in
  // ascending order with the blank one first.
  EXPECT_EQ(list, (std::vector<std::string>{std::string(14, ' '), "20240510090000", "20240510143512"}));
  EXPECT_TRUE(HasSeveralRuns(*ed, "2405", "20240510"));
  EXPECT_FALSE(HasSeveralRuns(*ed, "2405", "20240605"));
  EXPECT_FALSE(HasSeveralRuns(*ed, "2406", ""));
}

TEST(PayrollRunCaption2024Test, DatesAndRunsAreShownAsTheirMasks) {
  std::string line;
  RunCaption(line, {1, "20240510143512"});
  // Seq counts from 0 but is shown from 1, so 1 prints as "2."; the seconds of the stamp are left
  // out.
  EXPECT_EQ(line, std::string("  2.számfejtés (2024.05.10 14:35)"_852));
  RunCaption(line, {0, "20240510"});
  // A bare date has no run number or time and is padded with 20 blanks.
  EXPECT_EQ(line, "2024.05.10" + std::string(20, ' '));
  unsigned char bytes[19];
  PutPayrollRun(bytes, {7, "20240510143512"});
  const TPayrollRunRec back = GetPayrollRun(bytes);
  EXPECT_EQ(back.Seq, 7);
  EXPECT_EQ(back.Stamp, "20240510143512");
  EXPECT_EQ(PayrollRunTitle("2405", ""), std::string("[24-05.hó]"_852));
  EXPECT_EQ(PayrollRunTitle("2405", "20240510"), std::string("[24-05.hó/2024.05.10]"_852));
  const std::string stamp = RunStamp();
  // A new stamp has the same 14-digit form as the ones stored with payments, which lets it sort
  // and print alongside them.
  ASSERT_EQ(stamp.size(), 14u);
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos);
}

}  // namespace
