// Menu rewrite, data-sheet parameter merge and the 2025 schedule months.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "newyear/menus.h"
#include "newyear/paramfile.h"
#include "newyear/recconvert.h"
#include "newyear/textlines.h"
#include "browse/notice.h"
#include "platform/cp852.h"

namespace {

// Each test runs inside its own empty folder, because the files are named without a path, as
// fofo00.men. TearDown steps out before deleting it, so the process is not left in a folder that
// is gone.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char t[] = "/tmp/newyear_test_XXXXXX";
    ASSERT_NE(mkdtemp(t), nullptr);
    dir_ = t;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static void Put(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
  static std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> l;
    EXPECT_EQ(NewYear::ReadTextLines(name, 255, l), 0);
    return l;
  }
  std::string dir_;
  std::filesystem::path old_;
};

// A CD line changes only if it has both a backslash path and #fo.men in either case; only the last
// folder then stays, so C:\OLD\MRV24\CEG1 becomes CEG1. An opening bracket is enough to make a
// year line, as (x shows.
TEST(MenuLine, RewriteRules) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"CD C:\\OLD\\MRV24\\CEG1 #FO.MEN", "cd CEG1 #fo.men"},
      {"CD\\A\\B #fo.men", "cd B #fo.men"},
      {"CD C:\\OLD\\CEG1 menu", "CD C:\\OLD\\CEG1 menu"},
      {"CD CEG1 #FO.MEN", "CD CEG1 #FO.MEN"},
      {"", ""},
      {"( 2024 )", "( 2025 )"},
      {"(x", "( 2025 )"},
  };
  for (const auto& c : cases) EXPECT_EQ(NewYear::RewriteMenuLine(c.in), c.out) << c.in;
}

// fofo02.men is absent, so the run of numbers ends at 01 and fofo03.men must keep its text.
TEST_F(TempFolder, RewriteStopsAtFirstMissingNumber) {
  Put("fofo00.men", "( 2024 )\r\nCD X:\\A\\C1 #fo.men\r\n");
  Put("fofo01.men", "(y\r\n");
  Put("fofo03.men", "(z\r\n");
  NewYear::RewriteMenus();
  EXPECT_EQ(Lines("fofo00.men"), (std::vector<std::string>{"( 2025 )", "cd C1 #fo.men"}));
  EXPECT_EQ(Lines("fofo01.men"), (std::vector<std::string>{"( 2025 )"}));
  EXPECT_EQ(Lines("fofo03.men"), (std::vector<std::string>{"(z"}));
  EXPECT_FALSE(std::filesystem::exists("w.txt"));
}

TEST_F(TempFolder, MenuEditorNumberAndSearch) {
  Put("m.men", "!M 04\r\nEgy sor\r\nKét Ágyú\r\n");
  NewYear::TMenuEditor m;
  ASSERT_TRUE(m.LoadMenuFile("m"));
  // The argument is not simply subtracted: with 3, number 04 becomes 02, still written with two
  // digits.
  m.DecreaseMenuNumber(3);
  EXPECT_EQ(m.Lines[0], "!M 02");
  EXPECT_TRUE(m.MenuHasRoom());
  // Positions count from 1 and 0 means not found, while Lines counts from 0. The flag makes the
  // match ignore case.
  EXPECT_EQ(m.FindMenuLineByPrefix("EGY", true), 2);
  EXPECT_EQ(m.FindMenuLineByPrefix("EGY", false), 0);
  EXPECT_EQ(m.SaveMenuFile(), 0);
  EXPECT_EQ(Lines("m.men")[0], "!M 02");
}

// The template gives the header, the wording and the order of lines; the old sheet gives only
// values. K1 therefore has 12 in place of 99, and K3, which the old sheet lacks, loses its 7.
TEST_F(TempFolder, ParameterMerge) {
  std::string sep = "*" + std::string(38, ' ') + "EGYPAR";  // EGYPAR in column 40
  Put("t.lpar", "Uj fejlec\r\n" + sep + "\r\n K1 leiras *99\r\n K2 masik\r\n K3 harmadik *7\r\n");
  Put("adlap.lpar", "Regi fejlec\r\n*\r\n K1 regi *12\r\n K2 regi *5\r\n K2 ujra *6\r\n");
  EXPECT_EQ(NewYear::MergeParameterFile("adlap.lpar", "t.lpar"), NewYear::TMergeResult::kMerged);
  auto l = Lines("adlap.lpar");
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0], "Uj fejlec");
  EXPECT_EQ(l[2], " K1 leiras *12 ");
  // The text is 9 characters long, so 30 blanks put the star in column 40, where EGYPAR begins.
  // The two old K2 lines join into one value list, 5 then 6.
  EXPECT_EQ(l[3], " K2 masik" + std::string(39 - 9, ' ') + "*5 6 ");
  EXPECT_EQ(l[4], " K3 harmadik *");
}

// The key leaves out the first character, so {K3 finds *K3, and that leading star is not taken for
// the value mark. A body line without a star is filled with blanks up to column 12; K1 has one,
// and its value goes there.
TEST(ParameterLine, MergeIntoTemplateBody) {
  // Value column 12; "K2" twice in the body: the first one takes the value.
  const std::vector<std::string> body = {" K1 egy *", " K2 ketto", "{K2 masodik", "*K3", ""};
  struct Case {
    std::string old;
    int line;             // the body line merged into, 0 for none
    std::string merged;  // that line afterwards
  } cases[] = {
      {" K1 regi *12", 1, " K1 egy *12 "},
      {"*K2 regi *5 6", 2, " K2 ketto  *5 6 "},
      {"{K3 *", 4, "*K3" + std::string(8, ' ') + "* "},
      {" K2 nincs erteke", 2, " K2 ketto"},
      {" K9 *1", 0, ""},
      {"", 5, ""},  // an empty line's key is "": found, nothing to copy
  };
  for (const auto& c : cases) {
    std::vector<std::string> b = body;
    EXPECT_EQ(NewYear::MergeParameterLine(c.old, b, 12), c.line) << c.old;
    if (c.line > 0) {
      EXPECT_EQ(b[static_cast<std::size_t>(c.line - 1)], c.merged) << c.old;
      b[static_cast<std::size_t>(c.line - 1)] = body[static_cast<std::size_t>(c.line - 1)];
    }
    EXPECT_EQ(b, body) << c.old << ": no other line changes";
  }
}

TEST_F(TempFolder, ParameterMergeBadHeaderAndMissingFiles) {
  Put("t.lpar", "*\r\n K1 *1\r\n");
  Put("adlap.lpar", "*\r\n K1 *2\r\n");
  std::vector<std::string> notices;
  // The hook refers to the local notices, so it must be cleared before the test ends. The missing
  // sheet is skipped silently; the one notice comes from the template, whose separator line has no
  // EGYPAR.
  NoticeHook = [&notices](std::string_view t) { notices.emplace_back(t); };
  EXPECT_EQ(NewYear::MergeParameterFile("nincs.lpar", "t.lpar"), NewYear::TMergeResult::kSkipped);
  EXPECT_EQ(NewYear::MergeParameterFile("adlap.lpar", "t.lpar"), NewYear::TMergeResult::kBadHeader);
  NoticeHook = nullptr;
  EXPECT_EQ(notices, (std::vector<std::string>{std::string("Szabálytalan fejléc!"_852)}));
  EXPECT_EQ(Lines("adlap.lpar")[1], " K1 *2");
}

TEST(ScheduleMonths, WorkdaysOf2025) {
  // May: 22 weekdays, working Saturday 17th, rest day 2nd; December: 23
  // weekdays with one of each; January 23.
  EXPECT_EQ(NewYear::ScheduleWorkdays2025(1), 23);
  EXPECT_EQ(NewYear::ScheduleWorkdays2025(5), 22);
  EXPECT_EQ(NewYear::ScheduleWorkdays2025(12), 23);
  // February 2025 is four whole weeks, 4 * 5 = 20. Public holidays are not taken off: January's 23
  // includes the 1st, a Wednesday.
  EXPECT_EQ(NewYear::ScheduleWorkdays2025(2), 20);
}

TEST(AbsenceRule, DatesAndCodes) {
  std::string rule;
  EXPECT_FALSE(NewYear::AbsenceKeptByRule("20221231", "09", rule));
  // The code may be unknown to the rule; only a refusal on another ground, such as the date, fails
  // here.
  EXPECT_TRUE(NewYear::AbsenceKeptByRule("20230101", "09", rule) || rule == "ismeretlen kód"_852);
  EXPECT_FALSE(NewYear::AbsenceKeptByRule("20250101", "04", rule));
  EXPECT_FALSE(NewYear::AbsenceKeptByRule("20250101", "08", rule));
  // Open-ended absences still run: not dropped by their date.
  std::string r1, r2;
  NewYear::AbsenceKeptByRule("00000000", "04", r1);
  NewYear::AbsenceKeptByRule("        ", "04", r2);
  EXPECT_EQ(r1, r2);
  EXPECT_NE(r1.find("kód"_852), std::string::npos);
}

}  // namespace
