// Meta codes of print files: the printer bytes of the four control kinds,
// the Epson conversion and the tokens of page printing.
#include <gtest/gtest.h>

#include <string>

#include "core/concat.h"
#include "platform/cp852.h"
#include "print/controlrec.h"
#include "print/printtoken.h"
#include "screen/metacodes.h"

namespace {

// Copies the view into a std::string so that the codes can be joined with + to literals and other
// strings.
std::string S(std::string_view v) { return std::string(v); }

const std::string kLaserInit =
    "\x1b&l0O\x1b(s0P\x1b(17U\x1b(s4099T\x1b(s0S\x1b&l0L\x1b&l1E\x1b&a2L\x1b&l7C\x1b(s11H";
// Differs from kLaserInit in three values only: `0E` for `1E`, `a0L` for `a2L` and `10H` for
// `11H`. A change to the shared sequences has to be made in both strings.
const std::string kDeskInit =
    "\x1b&l0O\x1b(s0P\x1b(17U\x1b(s4099T\x1b(s0S\x1b&l0L\x1b&l0E\x1b&a0L\x1b&l7C\x1b(s10H";

TEST(ExpandMetaCodes, GivesEachKindsBytes) {
  const TPrinterControls controls = BuildControlRecords();
  struct Case {
    const char* what;
    int kind;
    std::string line;
    // A literal is split where a hex escape meets a character that is itself a hex digit: unsplit,
    // "\x12" "B" would be read as the single escape \x12B.
    std::string bytes;
  } cases[] = {
      {"Epson pica and page", 1, "A" + S(PitchCode80) + "B" + S(PageBreakCode), "A\x1bP\x12" "B\x0c"},
      {"Epson elite condensed", 1, S(PitchCode162), "\x1bM\x0f"},
      {"Epson widest is nothing", 1, "x" + S(PitchCode220) + "y", "xy"},
      {"IBM bold", 2, S(BoldOnCode) + "x" + S(BoldOffCode), "\x1bGx\x1bH"},
      {"IBM widest is nothing", 2, S(PitchCode220), ""},
      {"IBM reset", 2, S(PrinterResetCode), "\x12"},
      {"LaserJet reset", 3, S(PrinterResetCode), kLaserInit},
      {"LaserJet elite condensed", 3, S(PitchCode162), "\x1b&l1O\x1b&l5C\x1b(s14H"},
      {"LaserJet widest", 3, S(PitchCode220), "\x1b&l1O\x1b&l5C\x1b(s18H"},
      {"LaserJet spacing", 3, S(DenseSpacingCode) + S(NormalSpacingCode), "\x1b&l5C\x1b&l7C"},
      {"DeskJet reset", 4, S(PrinterResetCode), kDeskInit},
      {"DeskJet widest", 4, S(PitchCode220), "\x1b&l1O\x1b&l6C\x1b(s18H"},
      {"DeskJet landscape", 4, S(LandscapeCode), "\x1b&l1O\x1b&l6C"},
      {"DeskJet elite condensed", 4, S(PitchCode162), "\x1b(s20H"},
      {"title box: inner text less its number's first character", 1,
       "ab" + S(TitleOpenCode) + S("1 Összesen"_852) + S(TitleCloseCode) + "c", "ab" + S(" Összesen"_852) + "c"},
      {"unknown code removed", 2, "a\x1b\x1bZb", "ab"},
      {"incomplete code at the end kept", 1, "abc\x1b\x1b", "abc\x1b\x1b"},
      {"Epson codes in the text go through", 1, "\x1b" "E" "x", "\x1b" "Ex"},
      {"kind outside 1..4 drops codes", 7, "a" + S(BoldOnCode) + "b", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandMetaCodes(controls, c.kind, c.line, 255), c.bytes) << c.what;
  // The sizes guard the hand-typed strings against a lost or extra byte, which a comparison of
  // long escape strings shows poorly.
  EXPECT_EQ(kLaserInit.size(), 54u);
  EXPECT_EQ(kDeskInit.size(), 54u);
}

TEST(ExpandMetaCodes, CutsAtTheCapacity) {
  const TPrinterControls controls = BuildControlRecords();
  // The capacity counts expanded bytes, not those of the input: 250 + 54 would give 304, so only
  // the first 5 bytes of the reset, ESC & l 0 O, still fit into 255.
  EXPECT_EQ(ExpandMetaCodes(controls, 3, std::string(250, 'x') + S(PrinterResetCode), 255),
            std::string(250, 'x') + kLaserInit.substr(0, 5));
  EXPECT_EQ(ExpandMetaCodes(controls, 1, std::string(300, 'y'), 255).size(), 255u);
}

TEST(ConvertEpsonCodes, AppliesThePairsInOrder) {
  // Longer sequences have to be tried before their parts: ESC M \x0f is one replacement, where ESC
  // M and \x0f taken separately would give two codes and a count of 2.
  struct Case {
    const char* what;
    std::string line;
    std::string result;
    int count;
    bool changed;
  } cases[] = {
      {"elite condensed is one code", "\x1bM\x0f", S(PitchCode162), 1, true},
      {"elite alone", "a\x1bMb", "a" + S(PitchCode96) + "b", 1, true},
      {"condensed alone", "\x0f", S(PitchCode132), 1, true},
      {"pica both ways", "\x1bP\x12x" + std::string("\x1bI\0", 3), S(PitchCode80) + "x" + S(PitchCode80), 2, true},
      {"page and bold", "\x0c" "A\x1b" "EB\x1b" "F\x1bGC\x1bH",
       S(PageBreakCode) + "A" + S(BoldOnCode) + "B" + S(BoldOffCode) + S(BoldOnCode) + "C" + S(BoldOffCode), 5, true},
      {"meta codes only", "x" + S(BoldOnCode), "x" + S(BoldOnCode), 0, true},
      {"plain text", "plain", "plain", 0, false},
      {"empty", "", "", 0, false},
  };
  for (Case& c : cases) {
    // Starts at -1 so that the rows expecting 0 prove the function sets the count itself, even for
    // an empty line.
    int count = -1;
    std::string line = c.line;
    // The result is not the same as count > 0: a line that already holds a meta code returns true
    // with 0 replacements. The line is converted in place, hence the copy.
    EXPECT_EQ(ConvertEpsonCodes(line, count), c.changed) << c.what;
    EXPECT_EQ(line, c.result) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
  }
}

TEST(NextPrintToken, CutsTextCodesAndTitleBoxes) {
  std::string rest = "ab" + S(BoldOnCode) + "cd" + S(TitleOpenCode) + S("1   Fizetés"_852) + S(TitleCloseCode) + "x";
  std::string token;
  std::vector<std::string> tokens;
  // Ends only because each call takes something off the front of `rest`; the token is overwritten
  // by every call, so it is saved at once.
  while (!rest.empty()) {
    NextPrintToken(token, rest);
    tokens.push_back(token);
  }
  // A title box becomes its number and the length of its whole inner text, number and blanks
  // included: "1   Fizetés" is 1 + 3 + 7 = 11 bytes in code page 852, where é is one byte.
  EXPECT_EQ(tokens, (std::vector<std::string>{"ab", "\x1b" "8", "cd", "\x1b(1;11", "x"}));

  // Without a closing code only the opening code is cut off, with no number or length, and the
  // text after it stays in `rest`.
  rest = Concat({TitleOpenCode, "1 never closed"});
  NextPrintToken(token, rest);
  EXPECT_EQ(token, "\x1b(");
  EXPECT_EQ(rest, "1 never closed");

  rest = S(TitleOpenCode) + "xy" + S(TitleCloseCode);
  NextPrintToken(token, rest);
  EXPECT_EQ(token, "\x1b(0;2");  // no title number: 0
  EXPECT_EQ(rest, "");

  // The token still holds "\x1b(0;2" from the call before, so this also shows that empty input
  // clears it.
  rest.clear();
  NextPrintToken(token, rest);
  EXPECT_EQ(token, "");
}

}  // namespace
