#include "core/numtext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Masks and results are written with '_' for a blank where blanks matter, so
// the tables stay readable; Blanks() turns them back.
std::string Blanks(std::string s) {
  for (char& c : s)
    if (c == '_') c = ' ';
  return s;
}

TEST(FormatPicture, Table) {
  struct Case { const char* mask; long double x; const char* want; };
  const Case cases[] = {
    {"###.###.###.", 1234567, "__1.234.567"},
    {"###.###.###.", 1234, "______1.234"},
    {"###.###,##", 1234.5, "__1.234,50"},
    {"###,##", 0.5, "__0,50"},
    {"@@@@", 5, "0005"},
    {"@@@@@@@@@@@@", 1234567, "000001234567"},
    {"#####", -12, "__-12"},
    {"#####-", -12, "___12-"},
    {"#####-", 12, "___12_"},
    {"+#####", 12, "___+12"},
    {"+###.###,##", 1234.5, "__+1.234,50"},
    {"###.###.###,##", -1234567.891, "_-1.234.567,89"},
    // Numbers that do not fit: the rounded integer, right-aligned, never cut.
    {"###", 12345, "12345"},
    {"##,##", 1234.567, "_1235"},
    {"###", -12345, "-12345"},
    {"abcde#", 123, "___123"},   // padded to the mask's length
    {"abcde#.", 123, "___123"},  // a final '.' is not counted
    // Zero and halves away from zero.
    {"#########.", 0, "________0"},
    {"@@", 0, "00"},
    {"###", 2.5, "__3"},
    {"###", -2.5, "_-3"},
    {"#,##", 0.125, "0,13"},
    // Masks without digit positions come back as they stand.
    {"abc", -5, "-bc"},
    {"abc", 5, "abc"},
    {"", 5, ""},
    // Literals and skipped characters.
    {"Ft ###", 42, "Ft _42"},
    {"##:##", 12.3, "12:30"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatPicture(Blanks(c.mask), c.x), Blanks(c.want)) << c.mask << " " << static_cast<double>(c.x);
}

TEST(FormatPicture, NegativeValueRoundingToZeroHasNoSign) {
  struct Case { const char* mask; long double x; const char* want; };
  const Case cases[] = {
    {"###", -0.4, "__0"},
    {"###,##", -0.004, "__0,00"},
    {"@@@", -0.4, "000"},  // the first position is not given up to a sign
    {"#####-", -0.3, "____0_"},
    {"+###", -0.4, "__+0"},  // shown as the zero it rounds to
    {"@", -0.4, "0"},
    {"###.###.###.", -0.49, "__________0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatPicture(Blanks(c.mask), c.x), Blanks(c.want)) << c.mask << " " << static_cast<double>(c.x);
  // A negative value that does not round to zero keeps its sign.
  EXPECT_EQ(FormatPicture("###", -0.5), " -1");
  EXPECT_EQ(FormatPicture("###,##", -0.005), " -0,01");
}

TEST(Rounding, RoundDecimals) {
  struct Case { double x; int n; double want; };
  const Case cases[] = {
    {0.125, 2, 0.13}, {-2.5, 0, -3}, {1234, -2, 1200}, {1250, -2, 1300}, {0, 5, 0},
    {-1250, -2, -1300}, {2.5, 0, 3}, {1e300, 0, 1e300},
    // Plus 0.5 is exact in extended precision; in double it would give 1.
    {0.49999999999999994, 0, 0},
    // Each scaling step rounds to a double: 2.675 * 10 * 10 is exactly 267.5.
    {2.675, 2, 2.68},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RoundDecimals(c.x, static_cast<std::int16_t>(c.n)), c.want) << c.x << " " << c.n;
  EXPECT_FALSE(std::signbit(RoundDecimals(-0.004, 2)));  // zero is +0
}

TEST(Rounding, ExtendedAndScalingStayApart) {
  // Extended steps keep 2.675's binary error: 267.4999... rounds down.
  EXPECT_EQ(static_cast<double>(RoundExtended(2.675, 2)), 2.67);
  EXPECT_EQ(static_cast<double>(RoundExtended(8.325, 2)), 8.32);
  EXPECT_EQ(RoundDecimals(8.325, 2), 8.33);
  // Two double steps give exactly 115, one multiplication by 100 does not.
  EXPECT_EQ(Scale10(1.15, 2), 115.0);
  EXPECT_NE(1.15 * 100, 115.0);
  EXPECT_EQ(Scale10(1200, -2), 12.0);
  EXPECT_EQ(Scale10Ext(3, 3), 3000.0L);
}

TEST(Rounding, RoundToPower10TiesToEven) {
  EXPECT_EQ(RoundToPower10(1250, 2), 1200);
  EXPECT_EQ(RoundToPower10(1350, 2), 1400);
  EXPECT_EQ(RoundToPower10(1251, 2), 1300);
  EXPECT_EQ(RoundToPower10(0.125, -2), 0.12);
  EXPECT_EQ(RoundToPower10(-2.5, 0), -2);
  EXPECT_EQ(RoundToPower10(5e12, 0), 5e12);  // beyond 32 bits, not wrapped
}

TEST(RealText, RealToStr) {
  struct Case { long double x; int d; const char* want; };
  const Case cases[] = {
    {2.5, 0, "3"},        {1234.5, 2, "1234.50"}, {-1.25, 1, "-1.3"},  {0.125, 2, "0.13"},
    {-0.004, 2, "0.00"},  {1250, -2, "1300"},     {-0.4, 0, "0"},       {1e15, 0, "1000000000000000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RealToStr(c.x, static_cast<std::int16_t>(c.d)), c.want) << static_cast<double>(c.x);
  // Long texts are written whole.
  EXPECT_EQ(RealToStr(1e200L, 0), "1" + std::string(200, '0'));
  EXPECT_EQ(RealToStr(-2.5e20L, 1), "-250000000000000000000.0");
  EXPECT_EQ(RealToStr(1, 300), "1." + std::string(300, '0'));
}

TEST(RealText, RealToText) {
  struct Case { long double x; const char* want; };
  const Case cases[] = {
    {12.5, "12.5"}, {5, "5"}, {0.1 + 0.2, "0.3"}, {-3.25, "-3.25"}, {1234567, "1234567"},
    {1.000001, "1"}, {-0.000001, "0"}, {0.00001, "0.00001"}, {123.456789, "123.45679"},
    // No binary noise past the 18 significant digits of the extended type.
    {123456789.123, "123456789.123"}, {1e12L + 0.12345L, "1000000000000.12345"},
  };
  for (const auto& c : cases) EXPECT_EQ(RealToText(c.x), c.want) << static_cast<double>(c.x);
}

TEST(RealText, IntegerTexts) {
  EXPECT_EQ(IntToText(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(IntToStrZero(7, 3), "007");
  EXPECT_EQ(IntToStrZero(1234, 2), "1234");
  EXPECT_EQ(IntToStrZero(-5, 3), "0-5");
}

TEST(IntegerReading, TextToInt16) {
  struct Case { const char* s; int want; };
  const Case cases[] = {
    {"12  ", 12}, {"", 0},          {"12a", 0},    {"65535", -1},        {"$FF", 255},
    {" -7", -7},  {"\t+5", 5},      {"%101", 5},   {"&17", 15},          {"$ff", 255},
    {"-$10", -16}, {"-32769", 32767}, {"$FFFFFFFF", -1}, {"2147483648", 0}, {"$100000000", 0},
    {"12 3", 0},  {"-", 0},         {"$", 0},      {"&8", 0},            {"%2", 0},
    {"  ", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToInt16(c.s), c.want) << '"' << c.s << '"';
}

TEST(IntegerReading, TryTextToInt16ReportsTheStopPosition) {
  struct Case { const char* s; bool ok; int v; };
  const Case cases[] = {
    {"1x", false, 2}, {"", false, 1}, {" -", false, 3}, {"12  ", true, 12}, {"70000", true, 4464},
    {"x", false, 1},  {"99999999999", false, 10},
  };
  for (const auto& c : cases) {
    std::int16_t v = -999;
    EXPECT_EQ(TryTextToInt16(c.s, v), c.ok) << c.s;
    EXPECT_EQ(v, c.v) << c.s;
  }
}

TEST(IntegerReading, TextToInt32) {
  EXPECT_EQ(TextToInt32("12 "), 0);  // trailing blanks are not removed
  EXPECT_EQ(TextToInt32(" 12"), 12);
  EXPECT_EQ(TextToInt32("2147483647"), 2147483647);
  EXPECT_EQ(TextToInt32("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(TextToInt32("$80000000"), -2147483647 - 1);
  EXPECT_EQ(TextToInt32("70000"), 70000);
}

TEST(NumberReading, ParseNumber) {
  struct Case { const char* field; double want; };
  const Case cases[] = {
    {"  -1234,5", -1234.5}, {"1234,5-", -1234.5}, {"Ft 12", 12}, {"1.234,5", 0}, {"     ", 0},
    {"", 0},                {"+12", 12},          {"1e3", 1000}, {".5", 0.5},    {"12:5", 0},
    {"inf", 0},             {"nan", 0},           {"1e999", 0},  {"1,5e2", 150}, {"-", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.field), c.want) << '"' << c.field << '"';
  EXPECT_EQ(ParseNumber("12,50xx", 5), 12.5);  // only the field's Len characters
  EXPECT_EQ(ParseNumber("12", 0), 0);
  EXPECT_EQ(ParseNumberExt(" 12:5"), 12.5L);
  EXPECT_EQ(ParseNumberExt("0.1"), 0.1L);  // read in extended precision
}

TEST(NumberReading, IndependentOfTheLocale) {
  const char* locales[] = {"de_DE.UTF-8", "hu_HU.UTF-8", "de_DE", "hu_HU"};
  const char* set = nullptr;
  for (const char* l : locales)
    if ((set = std::setlocale(LC_ALL, l)) != nullptr) break;
  if (set == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
  const double parsed = ParseNumber("1.5");
  const std::string written = RealToStr(1.5, 1);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(parsed, 1.5);
  EXPECT_EQ(written, "1.5");
}

TEST(Masks, BuildNumberMask) {
  struct Case { bool grouping; int width, decimals; bool isSigned; const char* want; };
  const Case cases[] = {
    {true, 11, 0, false, "###.###.###."}, {true, 10, 2, false, "###.###,##"}, {false, 6, 2, true, "-##,##"},
    {false, 4, 0, false, "####"},         {true, 5, 0, false, "#####."},      {true, 14, 2, true, "-##.###.###,##"},
    {true, 3, 3, false, "###"},           {false, 0, 0, false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuildNumberMask(c.grouping, static_cast<std::int16_t>(c.width), static_cast<std::int16_t>(c.decimals),
                              c.isSigned),
              c.want)
        << c.width << "," << c.decimals;
  // A built mask formats as intended.
  EXPECT_EQ(FormatPicture(BuildNumberMask(true, 11, 0, false), 1234567), "  1.234.567");
}

TEST(Masks, NormalizeNumberMask) {
  EXPECT_EQ(NormalizeNumberMask("###.###.###."), "###########.");
  EXPECT_EQ(NormalizeNumberMask("# ###,##"), "#####,##");
  EXPECT_EQ(NormalizeNumberMask("##,###.##"), "##,###,##");  // only blanks and points turn
  EXPECT_EQ(NormalizeNumberMask("#####"), "#####");
}

TEST(MinMax, EqualValuesGiveTheSecond) {
  EXPECT_TRUE(std::signbit(MaxReal(0.0, -0.0)));
  EXPECT_TRUE(std::signbit(MinReal(0.0, -0.0)));
  EXPECT_EQ(MaxReal(1, 2), 2);
  EXPECT_EQ(MinReal(1, 2), 1);
  EXPECT_EQ(MaxInt32(-3, 7), 7);
  EXPECT_EQ(MinInt32(-3, 7), -3);
}

}  // namespace
