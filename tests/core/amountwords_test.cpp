#include "core/amountwords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include <string>

#include "platform/cp852.h"

namespace {

TEST(AmountInWords, WholeAmounts) {
  struct Case { long double x; std::string_view want; };
  const Case cases[] = {
    {0, "Nulla Ft"},
    {5, "öt Ft"_852},  // an accented first letter stays lower case
    {11, "Tizenegy Ft"},
    {20, "Húsz Ft"_852},
    {21, "Huszonegy Ft"},
    {100, "Száz Ft"_852},
    {200, "Kettöszáz Ft"_852},
    {1000, "Egyezer Ft"},
    {1001, "Egyezer-egy Ft"},
    {1500, "Egyezer-ötszáz Ft"_852},
    {2000, "Kettöezer Ft"_852},
    {12345, "Tizenkettöezer-háromszáznegyvenöt Ft"_852},
    {1000000, "Egymillió Ft"_852},
    {1000001, "Egymillió-egy Ft"_852},
    {1234567, "Egymilliókettöszázharmincnégyezer-ötszázhatvanhét Ft"_852},
    {1000000001, "Egymilliárd-egy Ft"_852},
    {-25, "MINUSZ Huszonöt Ft"_852},
    {110, "Száztíz Ft"_852},
    {999999999999, "Kilencszázkilencvenkilencmilliárdkilencszázkilencvenkilencmillió"
                   "kilencszázkilencvenkilencezer-kilencszázkilencvenkilenc Ft"_852},
  };
  for (const auto& c : cases) EXPECT_EQ(AmountInWords(c.x), c.want) << static_cast<double>(c.x);
}

TEST(AmountInWords, Filler) {
  struct Case { long double x; std::string_view want; };
  const Case cases[] = {
    {0.05, "Nulla Ft öt Fillér"_852},
    {0.5, "Nulla Ft ötven Fillér"_852},
    {1234.05, "Egyezer-kettöszázharmincnégy Ft öt Fillér"_852},
    {-12.5, "MINUSZ Tizenkettö Ft ötven Fillér"_852},
    // Rounded to whole fillér first and carried into the forints.
    {12.999, "Tizenhárom Ft"_852},
    {99.995, "Száz Ft"_852},
    {0.1 + 0.2, "Nulla Ft harminc Fillér"_852},
    {1.0000000001, "Egy Ft"},
    {-0.001, "Nulla Ft"},  // no sign for an amount that rounds to zero
    {0.994, "Nulla Ft kilencvenkilenc Fillér"_852},
  };
  for (const auto& c : cases) EXPECT_EQ(AmountInWords(c.x), c.want) << static_cast<double>(c.x);
}

TEST(NumberWords, DigitStrings) {
  EXPECT_EQ(NumberWords("05", 0.05), "öt"_852);
  EXPECT_EQ(NumberWords("50", 0.5), "ötven"_852);
  EXPECT_EQ(NumberWords("00", 0), "nulla");
  EXPECT_EQ(NumberWords("", 0), "nulla");
  EXPECT_EQ(NumberWords("000000001000", 1000), "egyezer");
  // The hyphen depends on the whole amount only.
  EXPECT_EQ(NumberWords("000000001001", 5), "egyezeregy");
  // Stray characters count as zeros; more than twelve digits have no words.
  EXPECT_EQ(NumberWords("1x", 0), "tíz"_852);
  EXPECT_THROW(NumberWords("1000000000000", 1e12), std::out_of_range);
}

// Past twelve digits of forints there are no words: reported, never a wrong text.
TEST(AmountInWords, OutsideTheRangeIsReported) {
  EXPECT_EQ(AmountInWords(999999999999.99L),
            "Kilencszázkilencvenkilencmilliárdkilencszázkilencvenkilencmilliókilencszázkilencvenkilencezer-"
            "kilencszázkilencvenkilenc Ft kilencvenkilenc Fillér"_852);
  for (long double x : {1e12L, -1e12L, 999999999999.995L, 1e300L, static_cast<long double>(INFINITY),
                        static_cast<long double>(NAN)})
    EXPECT_THROW(AmountInWords(x), std::out_of_range) << static_cast<double>(x);
}

}  // namespace
