// Print files as RTF documents: whole small files compared byte for byte.
#include "print/rtf.h"

#include <gtest/gtest.h>

#include "core/concat.h"
#include "platform/cp852.h"
#include "print_fixture.h"

namespace {

// The head that the whole-file comparisons below expect first. Font f0 is the fixed-pitch one for
// the lines, f1 the one for titles. Paper width less the side margins, 11916 - 1050 - 670, leaves
// 10196 twips for text, from which the title tab unit is worked out.
const std::string kHead =
    "{\\rtf1\\ansi\\ansicpg1250\\uc1 \\deff0\\deflang1038\\deflangfe1038\r\n"
    "{\\fonttbl{\\f0\\fmodern\\fcharset238\\fprq1 Courier New;}\r\n"
    "{\\f1\\fswiss\\fprq2 Helv;}}\r\n"
    "\\margl1050\\margr670\\margt670\\margb670\\paperh16838\\paperw11916\r\n";

using RtfTest = PrintTest;

// The character scale is trunc(89 / width * 100), at most 110: width 80 would give 111 and gets
// 110, width 132 gives 67. The view scale makes up for a reduced one, trunc(10000 / 67) = 149, and
// stays 100 otherwise. Zero and negative widths count as 89.
TEST(RtfScale, WidthsGiveScaleAndViewScale) {
  struct Case {
    int width;
    const char* line;
    int rtfWidth;
  } cases[] = {
      {0, "{\\fs19\\sl214\\charscalex100\\viewscale100", 89},
      {80, "{\\fs19\\sl214\\charscalex110\\viewscale100", 89},
      {89, "{\\fs19\\sl214\\charscalex100\\viewscale100", 89},
      {132, "{\\fs19\\sl214\\charscalex67\\viewscale149", 132},
      {-5, "{\\fs19\\sl214\\charscalex100\\viewscale100", 89},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RtfScaleLine(c.width), c.line) << c.width;
    // RtfWidth answers for the latest RtfScaleLine call and does not go below 89.
    EXPECT_EQ(RtfWidth(), c.rtfWidth) << c.width;
  }
}

TEST(RtfScale, TitleTabStopsFollowTheColumns) {
  RtfScaleLine(100);  // unit 101 twips
  // The box starts at column 11 and is 20 wide: its middle is (10 + 10) * 101 = 2020, its right
  // edge (10 + 20) * 101 = 3030.
  EXPECT_EQ(RtfTitle(11, "Cím"_852, 20),
            "\\tqc\\tx2020\\tqr\\tx3030\\tab\\f1\\i\\fs17 "
            "Cím\\tab\\tab\\f0\\i0\\fs19 "_852);
  EXPECT_EQ(RtfTitle(1, "a{b}\\c", 4), "\\tqc\\tx202\\tqr\\tx404\\tab\\f1\\i\\fs17 a\\{b\\}\\\\c\\tab\\tab\\f0\\i0\\fs19 ");
}

TEST_F(RtfTest, MeasuredFileWithBoldTitleAndBreaks) {
  // Width measured without the codes: the longest line is 20 characters.
  Write("lista.txt", Concat({"Fizetési lista\x1b\x1b" "8 bold\x1b\x1b" "9 end\r\n"_852,
                             "\x1b\x1b" "(2 xxxxxxxxxxxxxxxxx\x1b\x1b)\r\n"
                             "second page\x1b\x1b" "1\r\n"
                             "last page\x1b\x1b" "1\r\n"}));
  // The 2 in the title code picks "Második". Its box is 19 columns wide, so the tabs stand at 9.5
  // * 114 = 1083 and 19 * 114 = 2166. Of the two blanks after \b and \b0, the first only ends the
  // control word. The break after "last page" has nothing behind it and writes no \page.
  ASSERT_TRUE(TextToRtf(Path("lista.txt"), Path("out/lista.rtf"), 0, true, "Első;Második"_852));
  // "Fizetési lista bold end" is 23 characters: scale trunc(89/23*100) = 386
  // -> 110; the title unit is trunc(10196/89) = 114 twips.
  const std::string expected = kHead + "{\\fs19\\sl214\\charscalex110\\viewscale100\r\n" +
                               "Fizet\xE9si lista\\b  bold\\b0  end\\par\r\n" +
                               "\\tqc\\tx1083\\tqr\\tx2166\\tab\\f1\\i\\fs17 M\xE1sodik\\tab\\tab\\f0\\i0\\fs19\\par\r\n" +
                               "second page\\page\\par\r\n" + "last page\\par\r\n" + "}}\r\n";
  EXPECT_EQ(Read("out/lista.rtf"), expected);
}

TEST_F(RtfTest, TextBracesAndBackslashesAreEscaped) {
  Write("p.txt", "C:\\BER\\{x}\r\nplain\r\n");
  ASSERT_TRUE(TextToRtf(Path("p.txt"), Path("p.rtf"), 80, false, ""));
  // Backslash and both braces each get a backslash before them, or RTF would read them as control
  // words and groups.
  EXPECT_EQ(Read("p.rtf"), kHead + "{\\fs19\\sl214\\charscalex110\\viewscale100\r\n" +
                               "C:\\\\BER\\\\\\{x\\}\\par\r\nplain\\par\r\n}}\r\n");
}

TEST_F(RtfTest, UnconvertedLinesAreCutWithoutSplittingAnEscape) {
  // 254 letters and a backslash: cut at 255 the escape would lose its half.
  Write("long.txt", Concat({std::string(254, 'a'), "\\b\r\n", std::string(300, 'o'), "\xA7\r\n"}));
  ASSERT_TRUE(TextToRtf(Path("long.txt"), Path("long.rtf"), 0, false, ""));
  const std::string rtf = Read("long.rtf");
  EXPECT_NE(rtf.find("\r\n" + std::string(254, 'a') + "\\par\r\n"), std::string::npos);
  EXPECT_NE(rtf.find("\r\n" + std::string(255, 'o') + "\\par\r\n"), std::string::npos);
  // The ANSI road converts letters: 852 "ő" (0x8B) is 1250 0xF5.
  Write("hu.txt", "\x8B\r\n");
  ASSERT_TRUE(TextToRtf(Path("hu.txt"), Path("hu.rtf"), 0, true, ""));
  EXPECT_NE(Read("hu.rtf").find("\r\n\xF5\\par\r\n"), std::string::npos);
}

TEST_F(RtfTest, MissingTextOrNameFails) {
  EXPECT_FALSE(TextToRtf(Path("none.txt"), Path("x.rtf"), 0, true, ""));
  ASSERT_EQ(notices_.size(), 1u);
  // Error code 2 is the system's "no such file".
  EXPECT_EQ(notices_[0], Path("none.txt") + std::string(" nincs!\nHibakód:2"_852));
  EXPECT_FALSE(Exists("x.rtf"));
  Write("a.txt", "a\r\n");
  // The text exists here, so it is the empty output name that fails.
  EXPECT_FALSE(TextToRtf(Path("a.txt"), "", 0, true, ""));
  // A name without '.' gets its extension.
  EXPECT_TRUE(TextToRtf(Path("a"), Path("b"), 0, true, ""));
  // "a" was found as the a.txt written above, and "b" became b.rtf.
  EXPECT_TRUE(Exists("b.rtf"));
}

}  // namespace
