/*
 * Runs the yearly payroll file routines against real files in a firm folder. Most tests share the
 * fixture's E: they open a group of files, check OpOk, store records together with their index
 * keys, then look them up and close the group. OpOk carries the result of an open or a key search,
 * and notices collects the messages reported on failure. Some tests delete an index or hold a file
 * from a second process between these steps, to see what the next open does.
 */
#include "payroll/year2025/yearfiles.h"

#include <signal.h>
#include <sys/wait.h>

#include "payroll/year2025/employee.h"
#include "payroll_fixture.h"
#include "platform/cp852.h"
#include "recfile/btree_page.h"

namespace {

using namespace Year2025;

// A blank master or period record with its id and relationship number.
TEmployeeRec Person(const char* id, const char* relNo) {
  TEmployeeRec r;
  r.Fill(' ');
  r.Set("id", id);
  r.Set("relNo", relNo);
  return r;
}

// Fields are set by name and read back by fixed position, so a field that moves in the layout
// fails here.
TEST(EmployeeLayout, FieldsLandAtTheirOffsets) {
  TEmployeeRec r;
  r.Set("relNo", "0002");
  r.Set("periodType", "03");
  r.Set("guaranteedMinimum", "I");
  PutInt16(r.data(), EmployeeLayout.Field("furtherLeaveDays").Ofs, 7);
  PutInt16(r.data(), EmployeeLayout.Field("additionalLeaveDays").Ofs, 9);
  PutDouble(r.data(), EmployeeLayout.Field("carriedLeaveHours").Ofs, 1.5);
  // The period type comes first in the record: "03" at 856, then "0002" at 858.
  EXPECT_EQ(r.Raw({856, 6}), "030002");
  EXPECT_EQ(r.Bytes[1145], 'I');
  // The low byte is stored first, so a small 16-bit number shows in the byte at the field's own
  // offset.
  EXPECT_EQ(r.Bytes[434], 7);
  EXPECT_EQ(r.Bytes[1963], 9);
  EXPECT_EQ(GetDouble(r.data(), 1217), 1.5);
  const TField item2 = ElementField(EmployeeLayout.Field("standingItems"), StandingItemLayout.RecLen, 1,
                                    StandingItemLayout.Field("flag"));
  // Elements count from 0: index 1 is the second item, so 465 + 1 * 20 + 19 = 504.
  EXPECT_EQ(item2.Ofs, 465u + 20 + 19);
}

TEST_F(FirmFolderTest, EmployeeFilesInAnEmptyFolderAreSixEmptyFiles) {
  OpenEmployeeFiles(E);
  ASSERT_TRUE(OpOk);
  CloseEmployeeFiles(E);
  // A new data file is one record long and a new index one page long, the page size following from
  // the key length. The 25 equals type 2 + id 11 + relationship number 4 + entry date 8, the parts
  // of periodKey in RelationshipLookup.
  struct {
    const char* name;
    int len;
  } files[] = {{"Dt.dat", 2100},
               {"Dt.idx", IndexPageLen(11)},
               {"Dtn.idx", IndexPageLen(30)},
               {"idok.dat", 2100},
               {"idok.idx", IndexPageLen(25)},
               {"idokn.idx", IndexPageLen(38)}};
  for (const auto& f : files) {
    ASSERT_TRUE(Exists(f.name)) << f.name;
    EXPECT_EQ(Size(f.name), static_cast<std::uintmax_t>(f.len)) << f.name;
  }
}

TEST_F(FirmFolderTest, MissingIndexBesideRecordsIsRebuiltOrReported) {
  OpenEmployeeFiles(E);
  OpenPayCardFiles(E);
  TEmployeeRec a = Person("00000000001", "0001");
  a.Set("name", "Kiss Anna");
  Store(E.EmployeeFile, a, {{&E.EmployeeIndex, {EmployeeLayout.Field("id")}},
                            {&E.EmployeeNameIndex, {EmployeeLayout.Field("name")}}});
  TPayCardRec card;
  card.Fill('1');
  Store(E.PayCardFile, card, {{&E.PayCardIndex, {{0, 21}}}});
  CloseEmployeeFiles(E);
  ClosePayCardFiles(E);
  // The indexes go while the files are closed, which leaves data files that hold a record but have
  // no index beside them.
  for (const char* name : {"Dt.idx", "Dtn.idx", "karton.idx"}) ASSERT_TRUE(std::filesystem::remove(Path(name))) << name;

  OpenEmployeeFiles(E);  // "Dt.dat" and the opener's "dt.dat" are one file
  ASSERT_TRUE(OpOk);
  EXPECT_TRUE(Exists("Dt.idx") && Exists("Dtn.idx"));
  std::int32_t recNo = 0;
  TEmployeeRec found;
  std::int16_t kind = 0;
  // The search key is the 11-character id followed by the 4-character relationship number.
  EXPECT_TRUE(FindRelationshipRecord(E, true, "000000000010001", recNo, found, kind));
  EXPECT_EQ(found.Get("name"), "Kiss Anna");
  // A partial key is enough: the search stops at the first key not below "Kiss", which is that of
  // "Kiss Anna" in record 1.
  std::string key = "Kiss";
  FindKeyOrNext(E.EmployeeNameIndex, recNo, key);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(recNo, 1);
  CloseEmployeeFiles(E);
  OpenEmployeeMasterFiles(E, "dt");  // the opener's spelling finds the same files
  EXPECT_EQ(CountUsedRecords(E.EmployeeFile), 1);
  // Both spellings present would mean that the opener had made a second, empty file beside the
  // real one.
  EXPECT_FALSE(Exists("dt.dat") && Exists("Dt.dat"));
  CloseEmployeeFiles(E);

  // The pay-card index has no fixed key parts: reported, nothing created.
  OpenPayCardFiles(E);
  EXPECT_FALSE(OpOk);
  EXPECT_FALSE(Exists("karton.idx"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("karton.idx"), std::string::npos);
  ClosePayCardFiles(E);
}

TEST_F(FirmFolderTest, RelationshipLookup) {
  OpenEmployeeFiles(E);
  // The master is relationship "0001" and has one field filled from each of the groups A, B and C
  // checked below. The period records leave these fields blank, so a value found in them was
  // copied from the master.
  TEmployeeRec m = Person("00000000007", "0001");
  m.Set("birthDate", "19800101");
  m.Set("marker", "I");
  m.Set("marriageDate", "20100505");
  PutDouble(m.data(), EmployeeLayout.Field("taxAllowance4a").Ofs, 44.0);
  Store(E.EmployeeFile, m, {{&E.EmployeeIndex, {EmployeeLayout.Field("id")}}});
  const std::vector<TField> periodKey = {EmployeeLayout.Field("periodType"), EmployeeLayout.Field("id"),
                                         EmployeeLayout.Field("relNo"), EmployeeLayout.Field("entryDate")};
  auto period = [&](const char* type, const char* relNo) {
    TPeriodRec p = Person("00000000007", relNo);
    p.Set("periodType", type);
    p.Set("entryDate", "20250101");
    Store(E.PeriodFile, p, {{&E.PeriodIndex, periodKey}});
  };
  period("02", "0002");
  period("03", "0003");
  period("01", "0004");
  // This id has a period record but no master, and the lookup must refuse it although the type
  // "01" is otherwise accepted.
  TPeriodRec onlyPeriod = Person("00000000099", "0001");
  onlyPeriod.Set("periodType", "01");
  Store(E.PeriodFile, onlyPeriod, {{&E.PeriodIndex, periodKey}});

  std::int32_t recNo = 0;
  std::int16_t kind = 0;
  TEmployeeRec rec;
  // Set to false beforehand, so that a lookup that succeeds but leaves its own result in OpOk is
  // noticed.
  OpOk = false;
  EXPECT_TRUE(FindRelationshipRecord(E, true, "000000000070001", recNo, rec, kind));
  EXPECT_EQ(kind, 1);
  EXPECT_FALSE(OpOk);  // given back as it was
  EXPECT_FALSE(FindRelationshipRecord(E, true, "000000000070002", recNo, rec, kind));  // type "02" only
  EXPECT_FALSE(FindRelationshipRecord(E, true, "000000000990001", recNo, rec, kind));  // no master

  ASSERT_TRUE(FindRelationshipRecord(E, true, "000000000070003", recNo, rec, kind));
  // Kind 1 was the master itself; kind 2 is a record from the period file.
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(rec.Get("birthDate"), "19800101");          // A
  EXPECT_EQ(GetDouble(rec.data(), 704), 44.0);           // B
  EXPECT_EQ(rec.Get("marriageDate"), "20100505");       // C
  ASSERT_TRUE(FindRelationshipRecord(E, true, "000000000070004", recNo, rec, kind));
  EXPECT_EQ(rec.Get("birthDate"), "19800101");
  EXPECT_EQ(rec.Raw({704, 8}), "        ");  // a type "01" period gets the A fields only
  EXPECT_EQ(rec.Get("marriageDate"), "");

  EXPECT_TRUE(IsEmployeeMarked(E, "00000000007"));
  EXPECT_FALSE(IsEmployeeMarked(E, "00000000099"));
  CloseEmployeeFiles(E);
}

TEST_F(FirmFolderTest, YearEarningsOfAnEmployeeWithoutRecordsAreZero) {
  OpenYearEarningsFiles(E);
  ASSERT_TRUE(OpOk);
  EXPECT_TRUE(Exists("ker2025.dat") && Exists("ker2024.dat") && Exists("ker2024.idx"));
  TYearEarningsRec r;
  r.Fill(0);
  r.Bytes[0] = '0';
  r.SetText({0, 11}, "00000000005");
  r.SetText({41, 4}, "0001");
  r.Bytes[100] = 77;
  // The key is the id at 0 and the relationship number at 41, the two values ReadYearEarnings has
  // to match from the employee record.
  Store(E.YearEarningsFile, r, {{&E.YearEarningsIndex, {{0, 11}, {41, 4}}}});
  TEmployeeRec emp = Person("00000000005", "0001");
  TYearEarningsRec prev, cur;
  // Filled with ones, so the zeros expected below show that the read clears a record it does not
  // find.
  prev.Fill(1);
  ReadYearEarnings(E, emp, prev, cur);
  EXPECT_EQ(prev, TYearEarningsRec{});
  EXPECT_EQ(cur.Bytes[100], 77);
  // cur still holds the 77 of the first read; an employee without earnings must not inherit it.
  emp.Set("id", "00000000006");
  ReadYearEarnings(E, emp, prev, cur);
  EXPECT_EQ(cur, TYearEarningsRec{});
  CloseYearEarningsFiles(E);
}

// The month is the four digits after "$ho", whatever the folder, the case or the letters that
// follow; a name without that pattern gives an empty month.
TEST(PaymentMonth, OfName) {
  EXPECT_EQ(PaymentMonthOfName("/x/firm/$ho2501.dat"), "2501");
  EXPECT_EQ(PaymentMonthOfName("$HO2503ABCD.DAT"), "2503");
  EXPECT_EQ(PaymentMonthOfName("fiz25.dat"), "");
}

// Leaves a closed payment file with four records: one for 2502, two for 2503 and one for 2504. The
// two for 2503 are identical, so their keys are duplicates and an extract has to pick up both.
class PaymentMonthTest : public FirmFolderTest {
 protected:
  void SetUp() override {
    FirmFolderTest::SetUp();
    E.FirmData.Set("berido", "2503");
    OpenPaymentFiles(E);
    ASSERT_TRUE(OpOk);
    for (const char* month : {"2502", "2503", "2503", "2504"}) {
      TPaymentRec p;
      p.Fill('x');
      p.SetText(PaymentLayout.Field("payMonth"), month);
      const std::vector<TField> key = {PaymentLayout.Field("payMonth"), {0, 15}};
      Store(E.PaymentFile, p, {{&E.PaymentIndex, key}, {&E.PaymentAltIndex, key}});
    }
    ClosePaymentFiles(E);
  }
  std::int32_t LiveCount(TDataFile& f) { return CountUsedRecords(f); }
};

TEST_F(PaymentMonthTest, ExtractHoldsTheMonthOrNothing) {
  for (std::uint8_t mode : {0, 1, 2}) {
    TDataFile f;
    ASSERT_TRUE(OpenPaymentMonthFile(E, mode, f, "$ho2503.dat")) << int(mode);
    EXPECT_EQ(LiveCount(f), 2);
    // The station tag is part of the extract's name on disk, though the caller asks for the plain
    // name.
    const std::string name = "$ho2503" + StationTag + ".dat";
    EXPECT_TRUE(Exists(name));
    // The payment files were closed before the call, so they must be closed again after it.
    EXPECT_FALSE(E.PaymentFilesOpen);
    ClosePaymentMonthFile(f);
    // Closing an extract also deletes it.
    EXPECT_FALSE(Exists(name));
    // No record belongs to 2507, so the answer is false and no empty extract stays behind.
    EXPECT_FALSE(OpenPaymentMonthFile(E, mode, f, "$HO2507.dat"));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(Exists("$ho2507" + StationTag + ".dat"));
  }
  // The plain name of the payment file is simply opened.
  TDataFile plain;
  EXPECT_TRUE(OpenPaymentMonthFile(E, 0, plain, "fiz25.dat"));
  EXPECT_EQ(LiveCount(plain), 4);
  CloseDataFile(plain);
  EXPECT_TRUE(notices.empty());
}

TEST_F(PaymentMonthTest, ExtractWhileAnotherProcessHoldsThePaymentFile) {
  // The child reports on ready that it has the file open, and keeps it open until a byte arrives
  // on stop.
  int ready[2], stop[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(stop), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TDataFile held;
    OpenDataFile(held, "fiz25.dat", 2100);
    char c = OpOk ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    (void)!read(stop[0], &c, 1);
    // Ends the child at once, without running the rest of the test or the fixture's clean-up on
    // the parent's folder.
    _exit(0);
  }
  char c = 0;
  // Waiting for this byte makes sure the file is already held when the extract is made.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  TDataFile f;
  EXPECT_TRUE(OpenPaymentMonthFile(E, 0, f, "$ho2503.dat"));
  EXPECT_EQ(LiveCount(f), 2);
  ClosePaymentMonthFile(f);
  // With the payment files open in this process they are used as they are.
  OpenPaymentFiles(E);
  EXPECT_TRUE(OpenPaymentMonthFile(E, 1, f, "$ho2504.dat"));
  EXPECT_EQ(LiveCount(f), 1);
  // Files that were open before the call stay open after it, unlike in the case above.
  EXPECT_TRUE(E.PaymentFilesOpen);
  ClosePaymentMonthFile(f);
  ClosePaymentFiles(E);
  (void)!write(stop[1], "x", 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(notices.empty());
}

TEST_F(PaymentMonthTest, ExtractThatCannotBeCreatedAnswersFalse) {
  // A folder under the extract's exact name makes creating the file fail. The call must then
  // report once, and leave neither the extract nor the payment files open.
  std::filesystem::create_directory(Path("$ho2503" + StationTag + ".dat"));
  TDataFile f;
  EXPECT_FALSE(OpenPaymentMonthFile(E, 0, f, "$ho2503.dat"));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_FALSE(E.PaymentFilesOpen);
}

TEST_F(FirmFolderTest, WorkSchedulesBySlot) {
  TDataFile m;
  CreateDataFile(m, "mrend25.dat", 300);
  // The first byte chooses the slot: '1' and '9' are digits, 'x' fits no slot, and the second '1'
  // repeats a slot already used.
  for (char d : {'1', '9', 'x', '1'}) {
    TWorkScheduleRec r;
    r.Fill(' ');
    r.Bytes[0] = static_cast<unsigned char>(d);
    r.SetText(WorkScheduleLayout.Field("name"), std::string("nev") + (d == '1' ? "" : "x"));
    std::int32_t n = 0;
    StoreNewRecord(m, n, r.data());
  }
  CloseDataFile(m);
  TWorkScheduleRec out;
  EXPECT_FALSE(GetWorkSchedule(E, "1", out));
  // The year digits of the month choose the file: "2501" reads mrend25.dat.
  LoadWorkSchedules(E, "2501");
  ASSERT_TRUE(GetWorkSchedule(E, "1", out));
  EXPECT_EQ(out.Text(WorkScheduleLayout.Field("name")), "nev");
  EXPECT_EQ(E.WorkSchedules[9].Bytes[0], '9');
  // Slot 9 was loaded, as the line above shows, yet the lookup refuses it; "0", the empty slot "2"
  // and the letter "a" are refused too.
  EXPECT_FALSE(GetWorkSchedule(E, "9", out));
  EXPECT_FALSE(GetWorkSchedule(E, "0", out));
  EXPECT_FALSE(GetWorkSchedule(E, "2", out));
  EXPECT_FALSE(GetWorkSchedule(E, "a", out));
  LoadWorkSchedules(E, "2601");  // no such file: every slot empty
  EXPECT_FALSE(GetWorkSchedule(E, "1", out));
}

TEST_F(FirmFolderTest, BenefitAndTrainingFactorLookups) {
  OpenBenefitFiles(E);
  ASSERT_TRUE(OpOk);
  TBenefitRec b;
  b.Fill(' ');
  b.SetText(BenefitLayout.Field("id"), "00000000003");
  b.SetText(BenefitLayout.Field("date59"), "20250301");
  // Follows the order of the key parts, not of the record: id, byte 55, the date at 59, then byte
  // 58, which makes 11 + 1 + 8 + 1 = 21 characters.
  const std::string key = "00000000003 20250301 ";
  Store(E.BenefitFile, b, {{&E.BenefitIdIndex, {{30, 11}, {55, 1}, {59, 8}, {58, 1}}}});
  std::int32_t recNo = 0;
  TBenefitRec found;
  EXPECT_TRUE(FindBenefitRecord(E, key, recNo, found));
  EXPECT_EQ(found, b);
  EXPECT_FALSE(FindBenefitRecord(E, "00000000004", recNo, found));
  CloseBenefitFiles(E);

  OpenTrainingFactorFile(E);
  ASSERT_TRUE(OpOk);
  TTrainingFactorRec t;
  t.Fill(' ');
  t.SetText(TrainingFactorLayout.Field("key"), "2ABC");
  PutDouble(t.data(), 92, 1.5);
  Store(E.TrainingFactorFile, t, {{&E.TrainingFactorIndex, {{0, 12}}}});
  TTrainingFactorRec tf;
  // A key starting with 4 is answered by the record stored under 2, while one starting with 3
  // finds nothing. The search key is padded to the full 12 characters.
  EXPECT_TRUE(FindTrainingFactorRec(E, "4ABC        ", tf));
  EXPECT_EQ(GetDouble(tf.data(), 92), 1.5);
  EXPECT_FALSE(FindTrainingFactorRec(E, "3ABC        ", tf));
  CloseTrainingFactorFile(E);
}

TEST_F(FirmFolderTest, SideFilesWithTwoIndexesAreMadeAndRebuilt) {
  OpenT1041Files(E);
  ASSERT_TRUE(OpOk);
  TForm1041Rec r;
  r.Fill(' ');
  r.SetText(Form1041Layout.Field("id"), "00000000001");
  r.SetText(Form1041Layout.Field("date78"), "20250115");
  // Stored without any index key, so the search by date below can succeed only if opening rebuilt
  // the index from the data.
  Store(E.Form1041File, r, {});
  CloseT1041Files(E);
  std::filesystem::remove(Path("t1041b.idx"));
  OpenT1041Files(E);
  ASSERT_TRUE(OpOk);
  std::int32_t recNo = 0;
  std::string key = "20250115";
  FindKeyOrNext(E.Form1041DateIndex, recNo, key);
  EXPECT_TRUE(OpOk);
  // The search replaces the partial key with the full one it found: the 8-character date followed
  // by the 11-character id.
  EXPECT_EQ(key.substr(0, 19), "2025011500000000001");
  CloseT1041Files(E);
  // Each opener starts with its files absent and has to create them, indexes included.
  for (auto open : {OpenT1042eFiles, OpenDependantFiles, OpenGarnishmentFiles, OpenAbsenceFiles, OpenTbexFiles}) {
    open(E);
    EXPECT_TRUE(OpOk);
  }
  CloseAllFiles();
  for (const char* name : {"t1042e.dat", "t1042eb.idx", "eltart.idx", "leto.idx", "kinap.idx", "tbex2025.idx"})
    EXPECT_TRUE(Exists(name)) << name;
}

}  // namespace
