// The employee master and period file into the 2025 layout: the byte map
// against the layout as written out by hand, the year-rollover rules, who
// enters the new year, and last year's folder left untouched.
#include <gtest/gtest.h>

#include <cstring>

#include "core/concat.h"
#include "core/recfield.h"
#include "firm_fixture.h"
#include "newyear/employeeconvert.h"
#include "newyear/yearcrossing.h"
#include "payroll/year2025/employee.h"
#include "payroll/year2025/wagerules.h"
#include "payroll/year2025/yearfiles.h"
#include "platform/cp852.h"

namespace {

using Rec = TRecordBytes<2100>;

// Holds what the conversion of one record needs: the wage parameters and the pay item table for
// the 2025 rules. The tests hand it old records in memory, so no employee file has to exist for
// them.
class EmployeeConvertTest : public TwoYearsTest {
 protected:
  void SetUp() override {
    TwoYearsTest::SetUp();
    WriteWageParams();
    Year2025::LoadEarningsItems(E, "2512", true);
    // The tax pair case in YearRolloverRules expects this 10000 in the new record. If the
    // parameters were not loaded, the setup stops here instead of letting that case fail with a
    // puzzling amount.
    ASSERT_EQ(E.WageParams.Rows[1].FirstAmount, 10000);
  }
  void TearDown() override {
    // Releases the table loaded in SetUp while the base fixture still stands, so it goes before
    // the base TearDown.
    Year2025::FreePayItemTable(E);
    TwoYearsTest::TearDown();
  }
  Rec Convert(const Rec& old) {
    Rec out;
    NewYear::ConvertEmployeeRecord(E, old.data(), out.data());
    return out;
  }
  // An employee in 2024 with an entry date and nothing else set.
  static Rec Employee(const std::string& id = "11111111111") {
    // The neutral record each rollover case starts from: flags off, counts and amounts zero, code
    // slots "000". A case then sets just the bytes it is about, and anything unexpected in the
    // result comes from those bytes.
    Rec r = Person(id);
    Date(r, 257, "20200101");
    Date(r, 265, "00000000");
    Date(r, 132, "19800101");
    r.SetText({49, 2}, "11");
    r.SetText({51, 3}, "11 ");
    r.SetText({880, 2}, "01");
    r.SetText({882, 4}, "0001");
    std::memset(r.data() + 444, 0, 28);
    // Flags of the two leave blocks. Block A has its three counts at 2007 to 2011 and its
    // entitlement at 2020; block B has them at 2014 to 2018 and 2022. All are cleared below.
    for (std::size_t ofs : {2006, 2013}) r.Bytes[ofs] = 'N';
    std::memset(r.data() + 2007, 0, 6);
    std::memset(r.data() + 2014, 0, 6);
    std::memset(r.data() + 2020, 0, 4);
    // Three allowance slots of 19 bytes: a 3-character code, then start and end dates of 8 each.
    // Code "000" marks a free slot.
    for (std::size_t i = 0; i < 3; ++i) r.SetText({386 + 19 * i, 3}, "000");
    // Five standing items of 20 bytes, with the code at 489, an amount at 492 and a flag at 508,
    // repeated every 20 bytes.
    for (std::size_t i = 0; i < 5; ++i) {
      r.SetText({489 + 20 * i, 3}, "000");
      std::memset(r.data() + 492 + 20 * i, 0, 16);
    }
    std::memset(r.data() + 680, 0, 96);
    return r;
  }
};

// Gives the values 0 to 250 and repeats after 251 offsets, so 6 and 257 both hold 6. A region read
// from the wrong place shows up unless it is off by a multiple of 251.
std::uint8_t Pattern(std::size_t ofs) { return static_cast<std::uint8_t>(ofs % 251); }

// Every copied region of the new record, written out from the conversion
// table of the layout change: new offset, width, old offset.
struct CopyRow {
  // The new offset comes first and the old one last: {279, 39, 292} means that 39 bytes at 292 of
  // the old record land at 279. All three are plain numbers, so a swapped pair would still
  // compile.
  std::size_t New, Len, Old;
};
// Offsets agree up to 279. After that the new ones are lower, by 13 from 279, by 24 from 361 (26
// at 1194), by 14 from 1471 and by 41 from 1674. Some rows, such as 362 and 1146, also have
// rollover rules of their own; the pattern bytes are expected to pass through those unchanged.
constexpr CopyRow kCopies[] = {
    {0, 11, 0},       {11, 30, 11},     {41, 4, 41},      {45, 4, 45},      {49, 2, 49},      {51, 3, 51},
    {54, 1, 54},      {55, 8, 55},      {63, 8, 63},      {71, 8, 71},      {79, 1, 79},      {80, 2, 80},
    {82, 25, 82},     {107, 25, 107},   {132, 8, 132},    {140, 20, 140},   {160, 1, 160},    {161, 8, 161},
    {169, 64, 169},   {233, 2, 233},    {235, 22, 235},   {257, 8, 257},    {265, 8, 265},    {273, 6, 273},
    {279, 39, 292},   {318, 2, 331},    {320, 41, 333},   {361, 1, 385},    {362, 57, 386},   {419, 1, 443},
    {449, 16, 473},   {565, 1, 589},    {566, 4, 590},    {570, 86, 594},   {836, 8, 860},    {844, 8, 868},
    {856, 2, 880},    {858, 4, 882},    {862, 2, 886},    {864, 8, 888},    {872, 2, 896},    {874, 150, 898},
    {1024, 113, 1048}, {1145, 1, 1169}, {1146, 8, 1170},  {1154, 8, 1178},  {1179, 1, 1203},  {1180, 1, 1204},
    {1181, 4, 1205},  {1185, 7, 1209},  {1192, 2, 1216},  {1194, 2, 1220},  {1214, 2, 1238},  {1225, 1, 1249},
    {1234, 4, 1258},  {1471, 4, 1485},  {1475, 4, 1489},  {1479, 2, 1493},  {1481, 56, 1495}, {1537, 2, 1551},
    {1545, 40, 1559}, {1585, 65, 1599}, {1674, 40, 1715}, {1771, 1, 1812},  {1959, 2, 2000},  {1983, 1, 2024},
    {1984, 1, 2025},
};

TEST_F(EmployeeConvertTest, EachRegionComesFromItsOldBytes) {
  // A distinct byte per neighbouring offset: a region read one byte off
  // shows at its first or last byte.
  Rec old;
  for (std::size_t i = 0; i < 2100; ++i) old.Bytes[i] = Pattern(i);
  const Rec rec = Convert(old);
  for (const CopyRow& c : kCopies) {
    EXPECT_EQ(rec.Bytes[c.New], Pattern(c.Old)) << "first byte of " << c.New;
    EXPECT_EQ(rec.Bytes[c.New + c.Len - 1], Pattern(c.Old + c.Len - 1)) << "last byte of " << c.New;
  }
  // Fixed contents.
  EXPECT_EQ(rec.Raw({832, 4}), "0000");
  for (std::size_t ofs : {852, 853, 1162, 1216}) EXPECT_EQ(rec.Bytes[ofs], 'N') << ofs;
  EXPECT_EQ(rec.Raw({1421, 40}), std::string(40, ' '));
  EXPECT_EQ(rec.Raw({1461, 10}), std::string(10, '0'));
  EXPECT_EQ(rec.Raw({1650, 24}), std::string(24, ' '));
  // Byte 2025 of the pattern is 17 and not 'I', so there is no first marriage to carry and these
  // ten digits are zeros. The first marriage case below expects the old number in the same place.
  EXPECT_EQ(rec.Raw({1298, 10}), std::string(10, '0'));
  // The wage type at old offset 54 holds the pattern value 54, which is the character '6', so the
  // character at old 472 is not taken over.
  EXPECT_EQ(rec.Bytes[448], ' ');  // wage type is neither '2' nor '4'
  // Zeroed regions, and the blank dates of the slots.
  for (auto [ofs, len] : std::initializer_list<std::pair<std::size_t, std::size_t>>{
           {420, 4}, {424, 2}, {434, 2}, {438, 2}, {442, 2}, {752, 80}, {854, 2}, {1137, 8}, {1163, 16},
           {1206, 8}, {1217, 8}, {1539, 6}, {1957, 2}, {1961, 2}, {1963, 2}, {1985, 115}}) {
    // The words at 424 and 1217 are the carried leave in days and hours. They stay zero here
    // because CarryOverRemainingLeave enters them later, into the finished master.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data()) + ofs, len), std::string(len, '\0')) << ofs;
  }
  // Three lists of five slots, 21, 19 and 18 bytes wide. Each ends where the next tested region
  // starts: 1316 + 5 x 21 = 1421, 1772 + 5 x 19 = 1867 and 1867 + 5 x 18 = 1957. A changed slot
  // width would break these sums.
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(rec.Raw({1316 + 21 * static_cast<std::size_t>(k), 8}), "        ");
    EXPECT_EQ(rec.Bytes[1316 + 21 * k + 10], 'N');
    EXPECT_EQ(rec.Raw({1772 + 19 * static_cast<std::size_t>(k), 8}), "        ");
    EXPECT_EQ(rec.Raw({1867 + 18 * static_cast<std::size_t>(k), 8}), "        ");
  }
  // The record is whole: the lock byte is free.
  EXPECT_EQ(rec.Bytes[2099], 0);
}

TEST_F(EmployeeConvertTest, YearRolloverRules) {
  // Offsets in set belong to the 2024 layout, those in check to the 2025 layout. The same field
  // therefore has two numbers, for example 2013 and 1972 for the flag of leave block B.
  struct Case {
    const char* name;
    std::function<void(Rec&)> set;
    std::function<void(const Rec&)> check;
  };
  const Case cases[] = {
      {"leave block B carried",
       [](Rec& r) {
         // The two earlier counts are merged: 3 + 5 = 8 at 1975, while the 4 keeps a word of its
         // own. The sum at 446 is 8 + 4 = 12 and is not capped at the entitlement of 10.
         r.Bytes[2013] = 'I';
         PutInt16(r.data(), 2022, 10);
         PutInt16(r.data(), 2014, 3);
         PutInt16(r.data(), 2016, 5);
         PutInt16(r.data(), 2018, 4);
       },
       [](const Rec& n) {
         EXPECT_EQ(n.Bytes[1972], 'I');
         EXPECT_EQ(GetInt16(n.data(), 1975), 8);
         EXPECT_EQ(GetInt16(n.data(), 1977), 4);
         EXPECT_EQ(GetInt16(n.data(), 1981), 10);
         EXPECT_EQ(GetInt16(n.data(), 444), 10);
         EXPECT_EQ(GetInt16(n.data(), 446), 12);
         EXPECT_EQ(n.Bytes[1965], 'N');
       }},
      {"leave block A used up is not carried",
       [](Rec& r) {
         // The counts 2 + 2 + 1 reach the entitlement of 5, so nothing is left to carry: the flag
         // turns to 'N' and the entitlement is zeroed with it.
         r.Bytes[2006] = 'I';
         PutInt16(r.data(), 2020, 5);
         PutInt16(r.data(), 2007, 2);
         PutInt16(r.data(), 2009, 2);
         PutInt16(r.data(), 2011, 1);
       },
       [](const Rec& n) {
         EXPECT_EQ(n.Bytes[1965], 'N');
         EXPECT_EQ(GetInt16(n.data(), 1979), 0);
         EXPECT_EQ(GetInt16(n.data(), 1968), 0);
         EXPECT_EQ(GetInt16(n.data(), 444), 0);
       }},
      {"allowance periods ended in 2024 are removed",
       [](Rec& r) {
         // The first slot ended on the last day of 2024 and goes. The other two, one with a blank
         // end and one ending in January 2025, each move up a slot, and the freed last slot gets
         // code "000" and blank dates.
         r.SetText({386, 19}, "1012024010120241231");
         r.SetText({405, 19}, "10220240101        ");
         r.SetText({424, 19}, "1032024060120250131");
       },
       [](const Rec& n) {
         EXPECT_EQ(n.Raw({362, 19}), "10220240101        ");
         EXPECT_EQ(n.Raw({381, 19}), "1032024060120250131");
         EXPECT_EQ(n.Raw({400, 19}), "000                ");
       }},
      {"allowance period open with zeros is kept",
       [](Rec& r) { r.SetText({405, 19}, "1042024010100000000"); },
       [](const Rec& n) { EXPECT_EQ(n.Raw({362, 19}), "1042024010100000000"); }},
      {"standing items: unknown code cleared, known kept",
       [](Rec& r) {
         // Unlike the allowances, standing items keep their places. Code 777 is cleared where it
         // stands, with its amount and flag, and 800 stays in the second slot, old 509 and new
         // 485.
         r.SetText({489, 3}, "777");
         PutDouble(r.data(), 492, 12.5);
         r.Bytes[508] = 'I';
         r.SetText({509, 3}, "800");
         PutDouble(r.data(), 512, 7.0);
       },
       [](const Rec& n) {
         EXPECT_EQ(n.Raw({465, 3}), "000");
         EXPECT_EQ(GetDouble(n.data(), 468), 0.0);
         EXPECT_EQ(n.Bytes[484], 'N');
         EXPECT_EQ(n.Raw({485, 3}), "800");
         EXPECT_EQ(GetDouble(n.data(), 488), 7.0);
       }},
      {"tax pair 1 running into the new year takes the new amount",
       [](Rec& r) {
         // The end date of zeros leaves the pair open. The old 1000 is not carried: the new amount
         // is the FirstAmount checked in SetUp, and the two other amounts of the pair become 0,
         // while the start date stays.
         PutDouble(r.data(), 680, 1000);
         PutDouble(r.data(), 688, 99);
         PutDouble(r.data(), 736, 5);
         Date(r, 1170, "20240101");
         Date(r, 1178, "00000000");
       },
       [](const Rec& n) {
         EXPECT_EQ(GetDouble(n.data(), 656), 10000);
         EXPECT_EQ(GetDouble(n.data(), 664), 0);
         EXPECT_EQ(GetDouble(n.data(), 712), 0);
         EXPECT_EQ(n.Raw({1146, 8}), "20240101");
       }},
      {"tax pair 1 ended in 2024 is cleared with its dates",
       [](Rec& r) {
         PutDouble(r.data(), 680, 1000);
         Date(r, 1170, "20240101");
         Date(r, 1178, "20241130");
       },
       [](const Rec& n) {
         EXPECT_EQ(GetDouble(n.data(), 656), 0);
         EXPECT_EQ(n.Raw({1146, 8}), "        ");
         EXPECT_EQ(n.Raw({1154, 8}), "        ");
       }},
      {"first marriage",
       [](Rec& r) {
         // The marriage date itself moves unchanged to 1226, but the new year's first entry starts
         // on 20250101 with number 1 and an open end, whatever day of 2024 the marriage was.
         r.Bytes[2025] = 'I';
         Date(r, 1250, "20240510");
         r.SetText({1282, 40}, "Feleseg Neve");
         r.SetText({1322, 10}, "1234567890");
         Date(r, 1332, "19900202");
         PutDouble(r.data(), 696, 5000);
       },
       [](const Rec& n) {
         EXPECT_EQ(n.Raw({1226, 8}), "20240510");
         EXPECT_EQ(n.Raw({1238, 8}), "20250101");
         EXPECT_EQ(GetInt16(n.data(), 1246), 1);
         EXPECT_EQ(n.Raw({1248, 8}), "        ");
         EXPECT_EQ(n.Text({1258, 40}), "Feleseg Neve");
         EXPECT_EQ(n.Raw({1298, 10}), "1234567890");
         EXPECT_EQ(n.Raw({1308, 8}), "19900202");
         EXPECT_EQ(GetDouble(n.data(), 672), 5000);
       }},
      {"no first marriage: marriage data blank",
       [](Rec& r) { Date(r, 1250, "20240510"); },
       [](const Rec& n) {
         EXPECT_EQ(n.Raw({1226, 8}), "        ");
         EXPECT_EQ(GetInt16(n.data(), 1246), 0);
         EXPECT_EQ(GetDouble(n.data(), 672), 0);
       }},
      {"under 25 in a listed country",
       [](Rec& r) {
         // Born in June 2001, the employee is 23 in January 2025. The next two cases keep this
         // birth date and change one thing each, the relationship code or the country, to show
         // that either one alone removes the amount.
         Date(r, 132, "20010615");
         r.SetText({331, 2}, "HU");
       },
       [](const Rec& n) { EXPECT_EQ(GetDouble(n.data(), 720), 50000); }},
      {"under 25 in an EKHO relationship",
       [](Rec& r) {
         Date(r, 132, "20010615");
         r.SetText({331, 2}, "HU");
         r.SetText({49, 2}, "81");
       },
       [](const Rec& n) { EXPECT_EQ(GetDouble(n.data(), 720), 0); }},
      {"under 25 outside the country list",
       [](Rec& r) {
         Date(r, 132, "20010615");
         r.SetText({331, 2}, "US");
       },
       [](const Rec& n) { EXPECT_EQ(GetDouble(n.data(), 720), 0); }},
      {"25 in January 2025",
       [](Rec& r) {
         Date(r, 132, "19991215");
         r.SetText({331, 2}, "HU");
       },
       [](const Rec& n) { EXPECT_EQ(GetDouble(n.data(), 720), 0); }},
      {"dated entries carried with their flag",
       [](Rec& r) {
         // Five old entries of 11 bytes start at 1755: a date, a 2-byte number and a flag. The
         // flagged one is the second, at 1766 with its flag at 1776. It becomes the first new
         // entry, dated 20250101 and numbered 1.
         r.Bytes[1812] = 'I';
         std::memset(r.data() + 1755, 0, 55);
         Date(r, 1766, "20240301");
         r.Bytes[1776] = 'I';
         PutInt16(r.data(), 1810, 3);
       },
       [](const Rec& n) {
         EXPECT_EQ(n.Raw({1714, 8}), "20250101");
         EXPECT_EQ(GetInt16(n.data(), 1722), 1);
         EXPECT_EQ(n.Bytes[1724], 'I');
         EXPECT_EQ(GetInt16(n.data(), 1769), 3);
         EXPECT_EQ(n.Bytes[1771], 'I');
       }},
      {"dated entries flag without a flagged entry",
       [](Rec& r) {
         r.Bytes[1812] = 'I';
         std::memset(r.data() + 1755, 0, 55);
         // The count of 3 has no flagged entry behind it, so the flag and the count are both
         // dropped rather than carried without a date.
         PutInt16(r.data(), 1810, 3);
       },
       [](const Rec& n) {
         EXPECT_EQ(n.Bytes[1771], 'N');
         EXPECT_EQ(n.Raw({1714, 8}), "        ");
         EXPECT_EQ(GetInt16(n.data(), 1769), 0);
       }},
      {"wage type 2 keeps the character at 448",
       [](Rec& r) {
         r.Bytes[54] = '2';
         r.Bytes[472] = 'X';
       },
       [](const Rec& n) { EXPECT_EQ(n.Bytes[448], 'X'); }},
      {"next number after the counts",
       [](Rec& r) {
         PutInt16(r.data(), 1216, 5);
         PutInt16(r.data(), 1220, 2);
         Date(r, 1222, "20240301");
       },
       [](const Rec& n) {
         EXPECT_EQ(GetInt16(n.data(), 1196), 3);
         EXPECT_EQ(n.Raw({1198, 8}), "20240301");
       }},
      {"leave of the new year",
       [](Rec&) {},
       [](const Rec& n) {
         EXPECT_GT(GetInt16(n.data(), 426), 0);
         int sum = 0;
         // The total at 436 is more than the six words before it, since the word at 1963 counts
         // too. The carry-over test has the same sum with numbers: 20 carried + 20 + 5 + 1. Code
         // that changes one of these words must renew the total.
         for (std::size_t at = 424; at <= 434; at += 2) sum += GetInt16(n.data(), at);
         EXPECT_EQ(GetInt16(n.data(), 436), sum + GetInt16(n.data(), 1963));
         EXPECT_EQ(GetInt16(n.data(), 440), 15);
       }},
      {"no leave without an entry date",
       [](Rec& r) { r.SetText({257, 8}, ""); },
       [](const Rec& n) {
         for (std::size_t at = 426; at <= 440; at += 2) EXPECT_EQ(GetInt16(n.data(), at), 0) << at;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rec old = Employee();
    c.set(old);
    c.check(Convert(old));
  }
}

TEST(Under25, AgeInTheMonth) {
  // The age is the difference of the years, less one up to and including the birth month, and it
  // must lie from 0 to 24. Born 20000101, period 2501: 25 - 1 = 24, under. Born 19991231: 26 - 1 =
  // 25, not under. Born in the period's own month: 0 - 1 = -1, not under. A blank birth date gives
  // false.
  struct Case {
    const char* birth;
    const char* period;
    bool under;
  } cases[] = {
      {"20000101", "2501", true},   // the birth month still counts as before the birthday
      {"20000201", "2501", true},
      {"19991231", "2501", false},  // 25 since December
      {"19990201", "2502", false},  // 26 from February
      {"19990101", "2501", false},
      {"20250101", "2501", false},  // age -1
      {"20240101", "2501", true},   // age 0
      {"        ", "2501", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NewYear::IsUnder25(c.birth, c.period), c.under) << c.birth;
}

// Adds a small firm of last year on disk, so that the choice of who enters the new year is tested
// through the real files and their indexes.
class EmployeeFileTest : public EmployeeConvertTest {
 protected:
  // The key is the number plus fixed text for period 2412, relationship 0001 and type 11, which
  // makes the 21 characters karton.idx is built with. The record itself holds no card fields, so
  // the year of the card is told by the index key.
  static std::string CardKey(const unsigned char* r) {
    return Concat({std::string_view(reinterpret_cast<const char*>(r), 11), "2412000111"});
  }
  // Type, employee number, relationship number and start date: 2 + 11 + 4 + 8 = 25 characters, the
  // key length given for idok.idx.
  static std::string PeriodKey(const unsigned char* r) {
    const char* c = reinterpret_cast<const char*>(r);
    return std::string(c + 880, 2) + std::string(c, 11) + std::string(c + 882, 4) + std::string(c + 257, 8);
  }
  void WriteOldFirm() {
    std::vector<Rec> dt;
    auto add = [&](const std::string& id, const std::string& entry, const std::string& leaving) {
      Rec r = Employee(id);
      r.SetText({257, 8}, entry);
      r.SetText({265, 8}, leaving);
      dt.push_back(r);
    };
    add("10000000001", "20200101", "20241231");  // left before the new year
    add("10000000002", "20200101", "20250101");  // leaves on the first day: kept
    add("10000000003", "20200101", "        ");  // still employed
    add("10000000004", "        ", "        ");  // nothing at all
    add("10000000005", "        ", "        ");  // an occasional period from 2025
    add("10000000006", "        ", "        ");  // pay cards in 2024
    add("10000000007", "        ", "        ");  // an occasional period that ended in 2024
    // No index is named for the master, and the conversion is still expected to succeed. The cards
    // and periods do get theirs, because the conversion fails without them.
    WriteFile(old_, "dt.dat", dt);
    Rec card = Person("10000000006");
    WriteFile(old_, "karton.dat", std::vector<Rec>{card}, {{"karton.idx", 21, CardKey}});
    std::vector<Rec> idok;
    auto period = [&](const std::string& id, const std::string& type, const std::string& start,
                      const std::string& leaving) {
      Rec p = Employee(id);
      p.SetText({880, 2}, type);
      // Differs from the 0001 in the masters, so that a later search for 0002 can be answered from
      // the period file alone.
      p.SetText({882, 4}, "0002");
      p.SetText({257, 8}, start);
      p.SetText({265, 8}, leaving);
      idok.push_back(p);
    };
    period("10000000005", "04", "20250101", "        ");
    period("10000000007", "04", "20241101", "20241130");
    period("10000000003", "01", "20230101", "        ");  // kept
    period("10000000003", "05", "20230101", "        ");  // type outside 1..4
    period("10000000003", "03", "20220101", "20231231");  // ended before the new year
    period("10000000001", "01", "20220101", "        ");  // employee not in the new master
    WriteFile(old_, "idok.dat", idok, {{"idok.idx", 25, PeriodKey}});
  }
  static std::vector<std::string> Ids(const std::vector<Rec>& recs) {
    std::vector<std::string> ids;
    for (const auto& r : recs) ids.push_back(r.Text({0, 11}));
    return ids;
  }
};

TEST_F(EmployeeFileTest, KeepsWhoEntersTheNewYearAndLeavesLastYearAlone) {
  WriteOldFirm();
  const auto before = Snapshot(root_ + "/MRV24");
  const NewYear::TFileResult r = NewYear::ConvertEmployeeFile(E, old_, new_);
  ASSERT_FALSE(r.Failed) << r.Error;
  // Kept are 2 and 3 by their dates, 5 by its period from 2025 and 6 by its pay card. Dropped are
  // 1, who left on the last day of 2024, 4, who has nothing, and 7, whose period ended in
  // November.
  EXPECT_EQ(r.Kept, 4);
  EXPECT_EQ(r.DroppedCount(), 3);
  EXPECT_EQ(Ids(ReadAll("dt.dat")),
            (std::vector<std::string>{"10000000002", "10000000003", "10000000005", "10000000006"}));
  EXPECT_NE(screen.find("Törzs......"_852), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(new_ + "/dt.idx"));
  EXPECT_TRUE(std::filesystem::exists(new_ + "/dtn.idx"));

  // With the new employee files open, as the driver holds them, the period
  // file is made anew and the handles come back open on it.
  Year2025::OpenEmployeeFiles(E);
  ASSERT_TRUE(OpOk);
  // Must follow the master's conversion: periods are kept for employees found in the new master,
  // which is why the open-ended period of 10000000001 is dropped.
  const NewYear::TFileResult p = NewYear::ConvertPeriodFile(E, old_, new_);
  ASSERT_FALSE(p.Failed) << p.Error;
  // The kept two are the type 04 period of 10000000005 and the type 01 period of 10000000003. The
  // others fall out by end date, by type or by their missing employee.
  EXPECT_EQ(p.Kept, 2);
  EXPECT_EQ(p.DroppedCount(), 4);
  ASSERT_TRUE(E.PeriodFile.IsOpen());
  EXPECT_EQ(CountUsedRecords(E.PeriodFile), 2);
  std::int32_t no = 0;
  Year2025::TEmployeeRec found;
  std::int16_t kind = 0;
  // The search text is the 11-digit number followed by relationship 0002. The master of
  // 10000000003 holds 0001, so the match comes from the period file, reported as kind 2.
  EXPECT_TRUE(Year2025::FindRelationshipRecord(E, true, "100000000030002", no, found, kind));
  EXPECT_EQ(kind, 2);
  Year2025::CloseEmployeeFiles(E);

  EXPECT_EQ(Snapshot(root_ + "/MRV24"), before);
}

TEST_F(EmployeeFileTest, MissingMasterIsReportedAndConvertsNothing) {
  const NewYear::TFileResult r = NewYear::ConvertEmployeeFile(E, old_, new_);
  // Missing and Failed are separate outcomes: a folder without a master is reported on the screen,
  // but it is no error, and no empty dt.dat is left behind.
  EXPECT_TRUE(r.Missing);
  EXPECT_FALSE(r.Failed);
  EXPECT_NE(screen.find("Törzs nincs!"_852), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(new_ + "/dt.dat"));
}

TEST_F(EmployeeFileTest, MissingIndexBesideItsDataFailsTheFirm) {
  // Without its index a file must not pass for an empty one: employee 6 is kept by the cards and
  // employee 5 by the periods, and both would silently drop out of the new year.
  for (const char* idx : {"karton.idx", "idok.idx"}) {
    SCOPED_TRACE(idx);
    // Writes the whole firm again in each round, which also brings back the index removed in the
    // round before, so that one index at a time is missing.
    WriteOldFirm();
    std::filesystem::remove(old_ + "/" + idx);
    const NewYear::TFileResult r = NewYear::ConvertEmployeeFile(E, old_, new_);
    EXPECT_TRUE(r.Failed);
    EXPECT_NE(r.Error.find(idx), std::string::npos) << r.Error;
    // The index must not be rebuilt in last year's folder either, since nothing may be written
    // there.
    EXPECT_FALSE(std::filesystem::exists(old_ + "/" + idx));
  }
}

}  // namespace
