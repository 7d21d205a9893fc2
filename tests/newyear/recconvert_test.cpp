// Each record-file and code-file converter's own keep and drop rules: one
// table of cases per converter, written into last year's folder by the
// record engine, converted, and the new file read back. Presence in the new
// year is looked up in new employee files with one employee (relationship
// 0001 in the master, 0002 in a period record).
#include <gtest/gtest.h>

#include <map>

#include "core/progpath.h"
#include "core/recfield.h"
#include "firm_fixture.h"
#include "newyear/codeconvert.h"
#include "newyear/recconvert.h"
#include "payroll/year2025/yearfiles.h"
#include "platform/cp852.h"

namespace {

const std::string kId = "10000000001";      // in the new year
const std::string kGone = "10000000009";    // not in the new year
// The rule texts are compared byte for byte with those the converter reports, so the _852 literal
// gives the accented letters in code page 852 rather than in the source file's encoding.
const std::string kNotThere = std::string("nincs az új évben"_852);

// One case: the old record's distinguishing field, whether it reaches the new
// file, and the rule that drops it otherwise.
struct TOutcome {
  // Written into the old record and read back from the new one as its identity. It must fit the
  // tag field, 30 bytes in most tests, because the text read back is compared whole.
  std::string Tag;
  bool Kept;
  // Empty when the record is kept; Expect looks at it only for dropped cases.
  std::string Rule;
};

// A test writes its cases with WriteOld, runs one converter from old_ to new_ and passes the
// result to Expect, which reads the new file back through ReadNew. Converters that look up
// employees take E, so OpenNewEmployees has to run before them.
class ConverterTest : public TwoYearsTest {
 protected:
  // New employee files in the new folder: kId's master (relationship 0001)
  // and a period record of its relationship 0002.
  void OpenNewEmployees() {
    Year2025::OpenEmployeeFiles(E);
    ASSERT_TRUE(OpOk);
    TRecordBytes<2100> master = Person(kId);
    master.SetText({858, 4}, "0001");
    master.SetText({257, 8}, "20200101");
    master.Bytes[1771] = 'I';
    std::int32_t no = 0;
    // StoreNewRecord returns the number of the new record in no, and the index entry needs that
    // number, so the record is stored before its key is inserted.
    StoreNewRecord(E.EmployeeFile, no, master.data());
    std::string k = kId;
    InsertKey(E.EmployeeIndex, no, k);
    // The copy keeps the master's id and its 20200101 date; only the two fields below change.
    // Relationship 0002 therefore exists in the period file alone, and a case using it passes only
    // if the converter searches there too.
    TRecordBytes<2100> period = master;
    period.SetText({856, 2}, "03");
    period.SetText({858, 4}, "0002");
    StoreNewRecord(E.PeriodFile, no, period.data());
    // The key repeats the record's own fields: "03" from offset 856, the id, the relationship
    // number from 858 and the date from 257. Changing one of them means changing both places.
    k = "03" + kId + "0002" + "20200101";
    InsertKey(E.PeriodIndex, no, k);
  }
  template <std::size_t N>
  static TRecordBytes<N> Blank() {
    TRecordBytes<N> r;
    r.Fill(' ');
    return r;
  }
  // The old file with the records given; the record at `deleted` (0-based)
  // is deleted after it is written.
  template <std::size_t N>
  void WriteOld(const std::string& name, const std::vector<TRecordBytes<N>>& recs, int deleted = -1) {
    // All records are written first and one is deleted afterwards, so the file really holds a
    // deleted slot between live ones.
    WriteFile(old_, name, recs);
    if (deleted < 0) return;
    TDataFile f;
    OpenDataFile(f, old_ + "/" + name, static_cast<std::int16_t>(N));
    ASSERT_TRUE(OpOk);
    // Record numbers start at 1 while `deleted` counts from 0, so deleted = 1 removes record 2.
    DeleteRecord(f, deleted + 1);
    CloseDataFile(f);
  }
  template <std::size_t N>
  std::vector<TRecordBytes<N>> ReadNew(const std::string& name) {
    std::vector<TRecordBytes<N>> out;
    TDataFile f;
    OpenDataFile(f, new_ + "/" + name, static_cast<std::int16_t>(N));
    // A file that does not open gives an empty list, which Expect then reports as missing tags
    // when some were due.
    if (!OpOk) return out;
    // Slot 0 holds no data record and is included in the count: three records give four slots,
    // read as 1 to 3.
    for (std::int32_t n = 1; n < CountRecordSlots(f); ++n) {
      TRecordBytes<N> r;
      ReadRecord(f, n, r.data());
      // ReadRecord sets RecordLive for the record just read, so it is tested before the next read.
      if (RecordLive) out.push_back(r);
    }
    CloseDataFile(f);
    return out;
  }
  // The kept tags (read from `tag` of the new records) and the drop counts
  // by rule against the cases.
  template <std::size_t N>
  void Expect(const NewYear::TFileResult& r, const std::string& file, TField tag, const std::vector<TOutcome>& cases) {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with its next
    // statement.
    ASSERT_FALSE(r.Failed) << r.Error;
    std::vector<std::string> kept, wantKept;
    std::map<std::string, int> dropped, wantDropped;
    // Tags are collected in file order and compared as a list, so the converter must also keep the
    // order of the old file.
    for (const auto& rec : ReadNew<N>(file)) kept.push_back(rec.Text(tag));
    for (const auto& c : cases) {
      if (c.Kept) wantKept.push_back(c.Tag);
      else ++wantDropped[c.Rule];
    }
    // Entries with the same rule are added up before comparing. A rule reported with a count of 0
    // would still differ from the expected map, which holds only rules that dropped something.
    for (const auto& [rule, n] : r.Dropped) dropped[rule] += n;
    EXPECT_EQ(kept, wantKept) << file;
    EXPECT_EQ(dropped, wantDropped) << file;
    EXPECT_EQ(r.Kept, static_cast<int>(wantKept.size())) << file;
  }
};

// An end date of 20230101 is kept and 20221231 is dropped, so the limit is inclusive. "00000000"
// sorts below the limit but means no end yet, and is kept. Of the ten cases three stay; the drops
// are one for the date, three for the listed codes, one for the unknown code and two for the
// missing relationship or employee.
TEST_F(ConverterTest, AbsencesByRelationshipEndAndCode) {
  OpenNewEmployees();
  struct Case {
    std::string id, relNo, to, code;
    TOutcome out;
  } cases[] = {
      {kId, "0001", "20230101", "09", {"ended on the limit", true, ""}},
      {kId, "0001", "20221231", "09", {"ended the day before", false, std::string("2023 előtt véget ért"_852)}},
      {kId, "0001", "00000000", "11", {"still running", true, ""}},
      {kId, "0002", "20250301", "21", {"a period's relationship", true, ""}},
      {kId, "0001", "20250101", "04", {"code 4", false, std::string("kód 1, 4-8"_852)}},
      {kId, "0001", "20250101", "08", {"code 8", false, std::string("kód 1, 4-8"_852)}},
      {kId, "0001", "20250101", "01", {"code 1", false, std::string("kód 1, 4-8"_852)}},
      {kId, "0001", "20250101", "10", {"no such code", false, std::string("ismeretlen kód"_852)}},
      {kId, "0003", "20250101", "09", {"relationship gone", false, kNotThere}},
      {kGone, "0001", "20250101", "09", {"employee gone", false, kNotThere}},
  };
  std::vector<TRecordBytes<100>> recs;
  std::vector<TOutcome> outcomes;
  for (const Case& c : cases) {
    auto r = Blank<100>();
    r.SetText({0, 11}, c.id);
    r.SetText({11, 30}, c.out.Tag);
    r.SetText({41, 2}, c.code);
    // The same start for every case, well before the limit, so the end date alone decides.
    r.SetText({43, 8}, "20220101");
    r.SetText({51, 8}, c.to);
    r.SetText({72, 4}, c.relNo);
    recs.push_back(r);
    outcomes.push_back(c.out);
  }
  WriteOld("kinap.dat", recs);
  Expect<100>(NewYear::ConvertAbsenceFile(E, old_, new_), "kinap.dat", {11, 30}, outcomes);
  // The converter has to build the index as well as the data file.
  EXPECT_TRUE(std::filesystem::exists(new_ + "/kinap.idx"));
}

// A record stays if it is flagged 'I' or if amount left plus amount due is above 0. A05 shows that
// the sum counts and not either amount alone: -100 + 50 = -50, dropped although 50 is due. A06
// would pass both tests and is dropped for its employee.
TEST_F(ConverterTest, GarnishmentsOfPresentEmployeesStillRunning) {
  OpenNewEmployees();
  struct Case {
    std::string id;
    char running;
    double left, due;
    TOutcome out;
  } cases[] = {
      {kId, 'N', 0, 0, {"A01 ended", false, std::string("lejárt"_852)}},
      {kId, 'I', 0, 0, {"A02 flagged", true, ""}},
      {kId, 'N', 100, 0, {"A03 amount left", true, ""}},
      {kId, 'N', 0, 50, {"A04 amount due", true, ""}},
      {kId, 'N', -100, 50, {"A05 sum below 0", false, std::string("lejárt"_852)}},
      {kGone, 'I', 100, 0, {"A06 employee gone", false, kNotThere}},
  };
  std::vector<TRecordBytes<300>> recs;
  std::vector<TOutcome> outcomes;
  for (const Case& c : cases) {
    auto r = Blank<300>();
    r.SetText({0, 11}, c.id);
    r.SetText({11, 30}, c.out.Tag);
    r.SetText({41, 3}, c.out.Tag.substr(0, 3));
    PutDouble(r.data(), 169, c.left);
    PutDouble(r.data(), 177, c.due);
    // The two doubles take 8 bytes each, at 169 and 177, so the flag follows directly at 185.
    r.Bytes[185] = static_cast<unsigned char>(c.running);
    PutDouble(r.data(), 187, 12345);  // January's deduction: not carried over
    recs.push_back(r);
    outcomes.push_back(c.out);
  }
  WriteOld("leto.dat", recs);
  Expect<300>(NewYear::ConvertGarnishmentFile(E, old_, new_), "leto.dat", {11, 30}, outcomes);
  for (const auto& r : ReadNew<300>("leto.dat")) EXPECT_EQ(GetDouble(r.data(), 187), 0);
}

TEST_F(ConverterTest, NotesAndDependantsOfPresentEmployees) {
  OpenNewEmployees();
  std::vector<TRecordBytes<160>> notes;
  for (const std::string& id : {kId, kGone}) {
    auto r = Blank<160>();
    r.SetText({0, 2}, "01");
    r.SetText({2, 11}, id);
    r.SetText({13, 30}, "note of " + id);
    notes.push_back(r);
  }
  WriteOld("megj.dat", notes);
  Expect<160>(NewYear::ConvertNoteFile(E, old_, new_), "megj.dat", {13, 30},
              {{"note of " + kId, true, ""}, {"note of " + kGone, false, kNotThere}});
  EXPECT_EQ(ReadNew<160>("megj.dat").at(0).Bytes, notes[0].Bytes);  // the whole record

  std::vector<TRecordBytes<350>> deps;
  // The missing employee comes first here, so the kept record moves from slot 2 of the old file to
  // the front of the new one.
  for (const std::string& id : {kGone, kId}) {
    auto r = Blank<350>();
    r.SetText({0, 11}, id);
    r.SetText({11, 30}, "Old Name");
    r.SetText({41, 2}, "01");
    r.SetText({43, 40}, "child of " + id);
    // Slots 1 and 3 flagged with a date: the new master's flag takes the last.
    r.SetText({237, 9}, "I20240301");
    // A slot is 9 bytes, a flag and an eight-digit date, so the third starts at 237 + 2 x 9 = 255.
    // The second, at 246, stays blank.
    r.SetText({255, 9}, "I20240601");
    deps.push_back(r);
  }
  WriteOld("eltart.dat", deps);
  Expect<350>(NewYear::ConvertDependantFile(E, old_, new_), "eltart.dat", {43, 40},
              {{"child of " + kGone, false, kNotThere}, {"child of " + kId, true, ""}});
  const auto kept = ReadNew<350>("eltart.dat").at(0);
  EXPECT_EQ(kept.Text({11, 30}), "Teszt Elek");  // the name of the new master
  // The earlier slot is reset to 'N' with a blank date, while the last one keeps 'I' and its date
  // moves from 20240601 to the first day of the new year.
  EXPECT_EQ(kept.Raw({237, 9}), "N        ");
  EXPECT_EQ(kept.Raw({255, 9}), "I20250101");
}

// These converters take no employee files, so OpenNewEmployees is not called. The date field
// doubles as the tag, and each limit works only downwards: dates after 2025 are kept as well.
TEST_F(ConverterTest, PostingsFundsAndFormsByTheirOwnDates) {
  std::vector<TRecordBytes<50>> postings;
  for (const char* end : {"2412", "2501", "2612"}) {
    auto r = Blank<50>();
    r.SetText({0, 2}, "01");
    r.SetText({2, 4}, "2401");
    // Year and month in four digits: 2412 is December 2024, one month short of the limit 2501.
    r.SetText({6, 4}, end);
    postings.push_back(r);
  }
  WriteOld("kulfelad.dat", postings);
  Expect<50>(NewYear::ConvertExternalPostingFile(old_, new_), "kulfelad.dat", {6, 4},
             {{"2412", false, std::string("2501 előtt véget ért"_852)}, {"2501", true, ""}, {"2612", true, ""}});

  std::vector<TRecordBytes<120>> forms;
  for (const char* date : {"20241231", "20250101", "20260315"}) {
    auto r = Blank<120>();
    r.SetText({58, 10}, "1234567890");
    r.SetText({81, 8}, date);
    forms.push_back(r);
  }
  WriteOld("t1042e.dat", forms);
  Expect<120>(NewYear::ConvertForm1042eFile(old_, new_), "t1042e.dat", {81, 8},
              {{"20241231", false, std::string("2025 előtti"_852)}, {"20250101", true, ""}, {"20260315", true, ""}});

  // Every live fund; byte 90 and bytes 209.. are not carried over.
  std::vector<TRecordBytes<250>> funds;
  for (const char* code : {"0001", "0002", "0003"}) {
    auto r = Blank<250>();
    r.SetText({0, 4}, code);
    r.SetText({4, 30}, std::string("fund ") + code);
    r.Bytes[90] = 'X';
    r.SetText({209, 10}, "old values");
    funds.push_back(r);
  }
  // The second fund, 0002, is deleted. It is missing from the cases below, so it must count
  // neither as kept nor as dropped.
  WriteOld("ptar.dat", funds, 1);
  Expect<250>(NewYear::ConvertFundFile(old_, new_, "ptar"), "ptar.dat", {0, 4},
              {{"0001", true, ""}, {"0003", true, ""}});
  for (const auto& r : ReadNew<250>("ptar.dat")) {
    // The cleared bytes become binary zeros, not the blanks used elsewhere in the record.
    EXPECT_EQ(r.Bytes[90], 0);
    EXPECT_EQ(r.Bytes[209], 0);
  }
}

// Only 'I' in the closed flag drops a benefit; 'N' and a blank both count as open. Relationship
// 0003 is in neither the master nor the period file.
TEST_F(ConverterTest, BenefitsAndRegistrationsOfPresentRelationships) {
  OpenNewEmployees();
  struct Case {
    std::string id, relNo;
    char closed;
    TOutcome out;
  } benefits[] = {
      {kId, "0001", 'N', {"open", true, ""}},
      {kId, "0002", ' ', {"a period's relationship", true, ""}},
      {kId, "0001", 'I', {"closed", false, std::string("lezárt"_852)}},
      {kId, "0003", 'N', {"relationship gone", false, kNotThere}},
  };
  std::vector<TRecordBytes<1200>> recs;
  std::vector<TOutcome> outcomes;
  int day = 0;
  for (const Case& c : benefits) {
    auto r = Blank<1200>();
    r.SetText({0, 30}, c.out.Tag);
    r.SetText({30, 11}, c.id);
    r.SetText({51, 4}, c.relNo);
    r.SetText({59, 8}, "2024010" + std::to_string(++day));  // the id index is unique by id and date
    r.Bytes[187] = static_cast<unsigned char>(c.closed);
    recs.push_back(r);
    outcomes.push_back(c.out);
  }
  WriteOld("tapind.dat", recs);
  Expect<1200>(NewYear::ConvertBenefitFile(E, old_, new_), "tapind.dat", {0, 30}, outcomes);

  std::vector<TRecordBytes<100>> forms;
  // The pair {kGone, "0001"} uses a relationship number that exists for kId, so it is dropped only
  // if the lookup goes by id and number together.
  for (const auto& [id, relNo] : std::vector<std::pair<std::string, std::string>>{
           {kId, "0002"}, {kId, "0004"}, {kGone, "0001"}, {kId, "0001"}}) {
    auto r = Blank<100>();
    r.SetText({0, 30}, id + "/" + relNo);
    r.SetText({30, 11}, id);
    r.SetText({41, 4}, relNo);
    r.SetText({50, 8}, "20240101");
    r.SetText({78, 8}, "20240201");
    forms.push_back(r);
  }
  WriteOld("t1041.dat", forms);
  Expect<100>(NewYear::ConvertForm1041File(E, old_, new_), "t1041.dat", {0, 30},
              {{kId + "/0002", true, ""},
               {kId + "/0004", false, kNotThere},
               {kGone + "/0001", false, kNotThere},
               {kId + "/0001", true, ""}});
}

TEST_F(ConverterTest, WorkSchedulesTakeTheNewCalendar) {
  std::vector<TRecordBytes<300>> recs;
  for (char flag : {'N', 'I'}) {
    auto r = Blank<300>();
    r.Bytes[0] = flag == 'N' ? '1' : '2';
    r.SetText({1, 10}, std::string("rend ") + flag);
    PutDouble(r.data(), 19, 7.30);  // seven and a half hours a day
    r.Bytes[27] = static_cast<unsigned char>(flag);
    recs.push_back(r);
  }
  // The year is part of the file name: mrend24.dat is read and mrend25.dat is written.
  WriteOld("mrend24.dat", recs);
  const NewYear::TFileResult res = NewYear::ConvertWorkScheduleFile(old_, new_);
  ASSERT_FALSE(res.Failed) << res.Error;
  const auto out = ReadNew<300>("mrend25.dat");
  ASSERT_EQ(out.size(), 2u);
  for (const auto& r : out) {
    SCOPED_TRACE(r.Text({1, 10}));
    // The old record left offset 11 blank, so this value comes from the conversion.
    EXPECT_EQ(GetDouble(r.data(), 11), 174.0);
    // Four digits per day, month then day: 0517, 1018 and 1213 are 17 May, 18 October and 13
    // December.
    EXPECT_EQ(r.Raw({148, 12}), "051710181213");  // working Saturdays
    EXPECT_EQ(r.Raw({196, 12}), "050210241224");  // transferred rest days
    // May 2025: 22 weekdays, one working Saturday, one rest day; December:
    // the Saturday and the rest day cancel out.
    EXPECT_EQ(GetField<std::int16_t>(r.data(), {28 + 10 * 4, 2}), 22);
    EXPECT_EQ(GetDouble(r.data(), 28 + 10 * 4 + 2), 165.00);  // 22 x 7.5 hours
    EXPECT_EQ(GetField<std::int16_t>(r.data(), {28 + 10 * 11, 2}), 23);
  }
  // The list holds twelve four-digit days in 48 bytes and begins with 1 January and 18 April.
  // Unused places are '0' characters, as the next check shows.
  EXPECT_EQ(out[0].Raw({244, 8}), "01010418");
  EXPECT_EQ(out[1].Raw({244, 48}), std::string(48, '0'));  // flag 'I': no public holidays
}

TEST_F(ConverterTest, CodeRecordsLoseTheirLastByte) {
  std::vector<TRecordBytes<80>> recs;
  for (const char* key : {"A00000001", "B00000002"}) {
    TRecordBytes<80> r;
    r.Fill('x');
    r.SetText({0, 9}, key);
    // Differs from both the fill and the expected blank, so an unchanged last byte would show.
    r.Bytes[79] = 'Z';
    recs.push_back(r);
  }
  WriteOld("kod.dat", recs);
  const NewYear::TFileResult res = NewYear::ConvertCodeFile(old_, new_);
  ASSERT_FALSE(res.Failed) << res.Error;
  const auto out = ReadNew<80>("kod.dat");
  ASSERT_EQ(out.size(), 2u);
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(std::string(out[i].Raw({0, 79})), std::string(recs[i].Raw({0, 79})));
    EXPECT_EQ(out[i].Bytes[79], ' ');
  }
  EXPECT_TRUE(std::filesystem::exists(new_ + "/kod.idx"));
}

TEST_F(ConverterTest, FoxRecordsOfTheFixedListOrANewPayItem) {
  WriteWageParams();
  // The new firm's pay items: 123 only.
  auto item = Blank<80>();
  item.SetText({0, 3}, "123");
  // The pay item must be in the new folder, with its index on the three-character code, before the
  // conversion looks codes up there.
  WriteFile(new_, "jarkod.dat", std::vector<TRecordBytes<80>>{item},
            {{"jarkod.idx", 3, [](const unsigned char* r) { return std::string(reinterpret_cast<const char*>(r), 3); }}});
  std::vector<TRecordBytes<50>> recs;
  // 951 and 989 are kept without a pay item, 123 because the new firm has it. 950 and 124 have
  // neither ground, and 950 lies right beside an accepted code.
  for (const char* code : {"951", "123", "124", "989", "950"}) {
    auto r = Blank<50>();
    r.SetText({0, 3}, code);
    r.SetText({3, 1}, "1");
    recs.push_back(r);
  }
  WriteOld("fox.dat", recs);
  // Points the program folder away first, so that the check after the conversion proves the
  // converter itself set it.
  SetProgramDir(root_ + "/elsewhere");
  Expect<50>(NewYear::ConvertFoxFile(E, old_, new_), "fox.dat", {0, 3},
             {{"951", true, ""},
              {"123", true, ""},
              {"124", false, std::string("nincs ilyen jogcím"_852)},
              {"989", true, ""},
              {"950", false, std::string("nincs ilyen jogcím"_852)}});
  EXPECT_EQ(ProgramDir, root_ + "/MRV25");  // the new installation from here on
  EXPECT_TRUE(std::filesystem::exists(new_ + "/fox.idx"));
}

}  // namespace
