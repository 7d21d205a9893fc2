#include "screen/fieldedit.h"

#include <gtest/gtest.h>

#include "platform/cp852.h"
#include "screen/clipboard.h"
#include "window_fixture.h"

namespace {

using namespace std::string_literals;

std::string S(std::string_view v) { return std::string(v); }

class FieldEditTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ClearClipboard();
  }
  // Types keys, then runs the editor; returns the exit key.
  int Edit(std::string& text, char type, int width, int decimals, bool isSigned, std::string_view picture,
           const std::string& keys, std::string_view exits = "\r\x1b") {
    io.Type(keys);
    char key = 0;
    EditField(text, type, width, decimals, isSigned, picture, 5, 3, MakeKeySet(exits), key);
    return static_cast<unsigned char>(key);
  }
  TEditOptionsGuard guard_;
};

TEST_F(FieldEditTest, FormatFieldValueAndParseFieldNumber) {
  EXPECT_EQ(FormatFieldValue("I", 'B', 1, 0, false), "Igen");
  EXPECT_EQ(FormatFieldValue("1", 'B', 1, 0, false), "Igen");
  EXPECT_EQ(FormatFieldValue("N", 'B', 1, 0, false), "Nem ");
  EXPECT_EQ(FormatFieldValue("abc  \0\0"s, 'C', 8, 0, false), "abc");
  EXPECT_EQ(FormatFieldValue("", 'S', 6, 2, true), "");
  EXPECT_EQ(FormatFieldValue("001234", 'S', 6, 2, false), "12.34");
  EXPECT_EQ(FormatFieldValue("5", 'S', 6, 2, false), "0.05");
  EXPECT_EQ(FormatFieldValue("00012-", 'S', 6, 2, true), "-00.12");
  EXPECT_EQ(FormatFieldValue("0120", 'S', 4, 0, true), "+120");  // the digit before the sign place stays

  struct Case {
    std::string text;
    long double value;
  } cases[] = {{"1234,56", 1234.56L}, {"00012+", 12}, {"  -5", -5}, {"", 0}, {"12:5", 12.5L}, {"7-", -7}};
  for (const auto& c : cases) EXPECT_NEAR(static_cast<double>(ParseFieldNumber(c.text)), static_cast<double>(c.value), 1e-9) << c.text;
  EXPECT_EQ(ScaleExtended(12.5L, 2), 1250);
  EXPECT_EQ(RoundScaled(0.125L, 2), 0.13L);
}

TEST_F(FieldEditTest, DateFieldShowsTheMaskAndOverwritesTheYear) {
  std::string text = "20250131";
  onSnap = [&] { EXPECT_EQ(Chars(5, 14, 3), "2025.01.31"); };
  EXPECT_EQ(Edit(text, 'D', 8, 0, false, "####.##.##", keys::Snap + "2024" + "x" + keys::Enter), 13);
  EXPECT_EQ(text, "20240131");
  EXPECT_EQ(io.Bells(), 1);  // the letter
  EXPECT_EQ(Chars(5, 14, 3), "2024.01.31");
  EXPECT_EQ(BufAttr(5, 3), 7);  // shown in the normal attribute again
}

TEST_F(FieldEditTest, TextFieldFirstKeyClearsAndMovesKeepTheText) {
  std::string text = "alma";
  EXPECT_EQ(Edit(text, 'C', 10, 0, false, "##########", "k"s + keys::Enter), 13);
  EXPECT_EQ(text, "K         ");  // upper-cased, padded
  text = "alma";
  EXPECT_EQ(Edit(text, 'C', 10, 0, false, "##########", keys::Home + "k" + keys::Enter), 13);
  EXPECT_EQ(text, "Kalma     ");  // insert mode
  text = "alma";
  EditClearOnFirstKey = false;
  EXPECT_EQ(Edit(text, 'C', 10, 0, false, "", "k"s + keys::Enter), 13);
  EXPECT_EQ(text, "Klma      ");  // overwrite
}

TEST_F(FieldEditTest, HungarianLettersAreCharactersNotKeys) {
  EditUpperCase = false;
  std::string text;
  // á is 160 (Alt+D's code), Í 214 (Shift+F3), Ó 224, ű 251.
  EXPECT_EQ(Edit(text, 'C', 8, 0, false, "", "áÍÓűő"s + keys::Enter), 13);
  EXPECT_EQ(text, PadRight("áÍÓűő"_852, 8));
  EXPECT_EQ(io.Bells(), 0);
  // With upper case on, the Hungarian small letters become capitals.
  EditUpperCase = true;
  text.clear();
  Edit(text, 'C', 4, 0, false, "", "őű"s + keys::Enter);
  EXPECT_EQ(text, PadRight("ŐŰ"_852, 4));
}

TEST_F(FieldEditTest, YesNoDigitsAndLeavingAtTheEnds) {
  std::string text = "I";
  Edit(text, 'B', 1, 0, false, "", "n"s + keys::Enter);
  EXPECT_EQ(text, "N");
  EXPECT_EQ(Chars(5, 8, 3), "Nem ");
  text = "";
  Edit(text, 'N', 6, 0, false, "", "12a"s + keys::Enter);
  EXPECT_EQ(text, "120000");
  EXPECT_EQ(io.Bells(), 1);
  text = "";
  Edit(text, 'N', 6, 0, false, "", "12"s + keys::Enter, "\r\x1b\0"s);
  EXPECT_EQ(text, "12");  // 0 among the exit keys: not normalised

  EditLeaveAtEnds = true;
  text = "abc";
  EXPECT_EQ(Edit(text, 'C', 3, 0, false, "###", keys::Left), kc::Up);
  text = "";
  EXPECT_EQ(Edit(text, 'N', 3, 0, false, "", "123"), 13);
  EXPECT_EQ(text, "123");
}

TEST_F(FieldEditTest, ScrollingFieldShowsArrowsAndKeepsTheWholeText) {
  EditUpperCase = false;
  std::string text;
  FillScreenRect(4, 3, 4, 3, '|', 0x1E);
  onSnap = [&] {
    EXPECT_EQ(Chars(5, 9, 3), "hijk ");  // the cursor after the text stays in view
    EXPECT_EQ(BufChar(4, 3), 17);  // '◄' while scrolled
  };
  Edit(text, 'C', 12, 5, false, "#####", "abcdefghijk"s + keys::Snap + keys::Home + keys::Enter);
  EXPECT_EQ(text, "abcdefghijk ");
  EXPECT_EQ(Chars(5, 9, 3), "abcde");
  EXPECT_EQ(BufChar(4, 3), '|');  // the arrow cell's own content back
  EXPECT_EQ(BufAttr(4, 3), 0x1E);
}

TEST_F(FieldEditTest, ClipboardCopyAndPaste) {
  std::string text = "alma";
  PutClipboardText("korte");
  Edit(text, 'C', 6, 0, false, "", "\x16"s + keys::Enter);  // Ctrl+V
  EXPECT_EQ(text, "korte ");
}

// Shift+Ins puts into a text, date, digits or yes/no field what typing would;
// a clipboard of which nothing fits beeps and leaves the field as it was.
TEST_F(FieldEditTest, PasteTakesOnlyWhatTypingWould) {
  const std::string shiftIns = "\x1b[2;2~";
  struct Case {
    char type;
    int width, decimals;
    bool isSigned;
    std::string picture, clipboard, start, want;
    bool beep;
  } cases[] = {
      {'N', 5, 0, false, "", "AB", "12", "12000", true},
      {'N', 5, 0, false, "", "A1B2", "", "12000", false},
      {'D', 8, 0, false, "####.##.##", "2025.03.15", "", "20250315", false},
      {'D', 8, 0, false, "####.##.##", S("március"_852), "20240101", "20240101", true},
      {'C', 8, 0, false, "", "ab\tc-1", "", "abc-1   ", false},
      {'C', 8, 0, false, "", S("Árvíz"_852), "x", S("Árvíz   "_852), false},
      {'C', 4, 0, false, "", "\t\r\n", "alma", "alma", true},
      {'B', 1, 0, false, "", "I", "N", "N", true},
  };
  for (const Case& c : cases) {
    PutClipboardText(c.clipboard);
    std::string text = c.start;
    const int bells = io.Bells();
    Edit(text, c.type, c.width, c.decimals, c.isSigned, c.picture, shiftIns + keys::Enter);
    EXPECT_EQ(text, c.want) << c.type << " \"" << c.clipboard << "\"";
    EXPECT_EQ(io.Bells() - bells, c.beep ? 1 : 0) << c.type << " \"" << c.clipboard << "\"";
  }
}

// A number field takes the clipboard read as an amount -- '.' or ',' as the
// decimal separator, the integer digits grouped by three with blanks or with
// the other mark, the sign in front or at the end -- rounded to the field's
// decimal places: the field shows the number it hands back, and the text
// handed back shows the same number again. What is no amount, or does not
// fit (too many integer digits, a minus sign on an unsigned field), beeps
// and leaves the field as it was.
TEST_F(FieldEditTest, PastedNumbersKeepTheirSizeAndSign) {
  const std::string shiftIns = "\x1b[2;2~";
  struct Case {
    int width, decimals;
    bool isSigned;
    std::string picture, start, clipboard, want, shown;
    bool beep;
  } cases[] = {
      // A whole-number field: the decimals rounded, never read as digits.
      {7, 0, true, "-######", "", "1234.50", "001235+", "   1235", false},
      {7, 0, true, "-######", "", "1234,50", "001235+", "   1235", false},
      {7, 0, true, "-######", "", "1.234,50", "001235+", "   1235", false},
      {7, 0, true, "-######", "", "1 234,50", "001235+", "   1235", false},
      {7, 0, true, "-######", "", "1,234.50", "001235+", "   1235", false},
      {7, 0, true, "-######", "", "1.5", "000002+", "      2", false},
      {7, 0, true, "-######", "", "12 345", "012345+", "  12345", false},
      {7, 0, true, "-######", "", "-1.234,49", "001234-", "  -1234", false},
      {7, 0, true, "-######", "", "1234,5-", "001235-", "  -1235", false},
      {7, 0, true, "-######", "", "-000123", "000123-", "   -123", false},
      {7, 0, true, "-######", "000777+", "1234567", "000777+", "    777", true},
      {7, 0, true, "-######", "000777+", "-1234567", "000777+", "    777", true},
      {7, 0, true, "-######", "000777+", "1.234.567", "000777+", "    777", true},
      {7, 0, true, "-######", "000777+", "999999,5", "000777+", "    777", true},
      // A field with decimal places.
      {12, 2, true, "###.###.###,##+", "", "1234,5", "00000123450+", "      1.234,50+", false},
      {12, 2, true, "###.###.###,##+", "", "1234.5", "00000123450+", "      1.234,50+", false},
      {12, 2, true, "###.###.###,##+", "", "1 234 567,891", "00123456789+", "  1.234.567,89+", false},
      {12, 2, true, "###.###.###,##+", "", "-1,0050", "00000000101-", "          1,01-", false},
      {12, 2, true, "###.###.###,##+", "00000012345+", "12345678901", "00000012345+", "        123,45+", true},
      {6, 2, true, "", "", "12,3456", "01235+", " 12.35+", false},
      {6, 2, true, "", "", "-12,5 Ft", "01250-", " 12.50-", false},
      {6, 2, true, "", "", "12:5", "01250+", " 12.50+", false},
      {6, 2, true, "", "00700+", "-9999999,5", "00700+", "  7.00+", true},
      // No amount at all.
      {6, 2, true, "", "00700+", "AB", "00700+", "  7.00+", true},
      {6, 2, true, "", "00700+", "1,2,3", "00700+", "  7.00+", true},
      {6, 2, true, "", "00700+", "12a", "00700+", "  7.00+", true},
      {6, 2, true, "", "00700+", "--5", "00700+", "  7.00+", true},
      {6, 2, true, "", "00700+", "1.234 567,5", "00700+", "  7.00+", true},
      // An unsigned field: a negative number is refused, not turned positive.
      {6, 0, false, "######", "001000", "-5000", "001000", "  1000", true},
      {6, 0, false, "######", "001000", "1.234,50", "001235", "  1235", false},
      {6, 2, false, "", "000700", "-12,5", "000700", "   7.00", true},
      {4, 0, false, "", "0000", "-12", "0000", "   0", true},
      {4, 0, false, "", "0000", "123456", "0000", "   0", true},
  };
  for (const Case& c : cases) {
    PutClipboardText(c.clipboard);
    std::string text = c.start;
    const int bells = io.Bells();
    Edit(text, 'S', c.width, c.decimals, c.isSigned, c.picture, shiftIns + keys::Enter);
    const int cells = static_cast<int>(c.shown.size());
    EXPECT_EQ(text, c.want) << c.picture << " \"" << c.clipboard << "\"";
    EXPECT_EQ(Chars(5, 4 + cells, 3), c.shown) << c.picture << " \"" << c.clipboard << "\"";
    EXPECT_EQ(io.Bells() - bells, c.beep ? 1 : 0) << c.picture << " \"" << c.clipboard << "\"";
    std::string again = text;
    Edit(again, 'S', c.width, c.decimals, c.isSigned, c.picture, keys::Enter);
    EXPECT_EQ(again, c.want) << c.picture << " \"" << c.clipboard << "\"";
    EXPECT_EQ(Chars(5, 4 + cells, 3), c.shown) << c.picture << " \"" << c.clipboard << "\"";
  }
}

// A text that reads two ways -- one lone '.' or ',' after one to three digits
// and before exactly three -- is refused as no amount, with a beep, the field
// unchanged. ",-" or ".-" after the integer digits marks a whole amount: no
// decimals, and no sign; a '-' at the end of anything else is still the sign.
TEST_F(FieldEditTest, PastedAmountsThatReadTwoWaysAreRefusedAndWholeAmountMarksAreNoSign) {
  const std::string shiftIns = "\x1b[2;2~";
  struct Case {
    int width, decimals;
    bool isSigned;
    std::string picture, clipboard, want;  // want empty: refused, the field as it was
  } cases[] = {
      // Twelve thousand, or twelve and a bit: refused.
      {7, 0, true, "-######", "12.345 Ft", ""},
      {7, 0, true, "-######", "1.234 Ft", ""},
      {7, 0, true, "-######", "123.456", ""},
      {7, 0, true, "-######", "1,234", ""},
      {7, 0, true, "-######", "-12.345", ""},
      {7, 0, true, "-######", "12.345-", ""},
      {12, 2, true, "###.###.###,##+", "12.345 Ft", ""},
      {12, 2, true, "###.###.###,##+", "1,234", ""},
      // Read one way only.
      {12, 2, true, "###.###.###,##+", "1.234.567", "00123456700+"},
      {12, 2, true, "###.###.###,##+", "12.345,67", "00001234567+"},
      {12, 2, true, "###.###.###,##+", "12,345.67", "00001234567+"},
      {12, 2, true, "###.###.###,##+", "12 345.678", "00001234568+"},
      {12, 2, true, "###.###.###,##+", "12.3456", "00000001235+"},
      {12, 2, true, "###.###.###,##+", "0.500", "00000000050+"},
      {12, 2, true, "###.###.###,##+", "12:345", "00000001235+"},
      // Whole amounts: positive and without decimals.
      {7, 0, true, "-######", "1.990,- Ft", "001990+"},
      {7, 0, true, "-######", "12.500,-", "012500+"},
      {7, 0, true, "-######", "12500.-", "012500+"},
      {7, 0, true, "-######", "1,990.-", "001990+"},
      {7, 0, true, "-######", "-1.990,-", "001990-"},
      {7, 0, true, "-######", "12500-", "012500-"},
      {12, 2, true, "###.###.###,##+", "12.500,-", "00001250000+"},
      {6, 0, false, "######", "1.990,-Ft", "001990"},
      // A mark that is no mark, or a mark and a sign.
      {7, 0, true, "-######", "1.990.-", ""},
      {7, 0, true, "-######", "12,50,-", ""},
      {7, 0, true, "-######", "1.990,--", ""},
      {7, 0, true, "-######", "1.990, -", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture + " \"" + c.clipboard + "\"");
    PutClipboardText(c.clipboard);
    const std::string start = c.isSigned ? std::string(static_cast<std::size_t>(c.width) - 2, '0') + "7+"
                                         : std::string(static_cast<std::size_t>(c.width) - 1, '0') + "7";
    std::string text = start;
    const int bells = io.Bells();
    Edit(text, 'S', c.width, c.decimals, c.isSigned, c.picture, shiftIns + keys::Enter);
    EXPECT_EQ(text, c.want.empty() ? start : c.want);
    EXPECT_EQ(io.Bells() - bells, c.want.empty() ? 1 : 0);
  }
}

// What the terminal pastes (bracketed paste: Ctrl+Shift+V, the middle button,
// tmux paste-buffer -p) is one paste, taken as the program's own paste takes
// the same text: a number field reads it as an amount or beeps and changes
// nothing; nothing in it acts as a key.
TEST_F(FieldEditTest, TheTerminalsPasteIsTakenAsTheProgramsOwnPaste) {
  auto pasted = [](std::string_view t) { return "\x1b[200~" + std::string(t) + "\x1b[201~"; };
  struct Case {
    int width, decimals;
    bool isSigned;
    std::string picture, start, paste, want;
    bool beep;
  } cases[] = {
      {7, 0, true, "-######", "000777+", "1234.50", "001235+", false},
      {7, 0, true, "-######", "000777+", "1.234,50", "001235+", false},
      {7, 0, true, "-######", "000777+", "1 234,50", "001235+", false},
      {7, 0, true, "-######", "000777+", "-5000", "005000-", false},
      {7, 0, true, "-######", "000777+", "1234\r\n", "001234+", false},
      {7, 0, true, "-######", "000777+", "1.5", "000002+", false},
      {7, 0, true, "-######", "000777+", "1e3", "000777+", true},
      {7, 0, true, "-######", "000777+", "12abc", "000777+", true},
      {7, 0, true, "-######", "000777+", "", "000777+", true},
      {7, 0, true, "-######", "000777+", "12\r34", "000777+", true},
      {7, 0, true, "-######", "000777+", "12.345 Ft", "000777+", true},
      {7, 0, true, "-######", "000777+", "\xe2\x88\x92" "5000", "000777+", true},  // U+2212 minus: not whole
      {6, 0, false, "######", "001000", "-5000", "001000", true},
      {6, 0, false, "######", "001000", "1234.50", "001235", false},
      {12, 2, true, "###.###.###,##+", "00000000700+", "1.234,50", "00000123450+", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture + " \"" + c.paste + "\"");
    std::string text = c.start;
    const int bells = io.Bells();
    EXPECT_EQ(Edit(text, 'S', c.width, c.decimals, c.isSigned, c.picture, pasted(c.paste) + keys::Enter), 13);
    EXPECT_EQ(text, c.want);
    EXPECT_EQ(io.Bells() - bells, c.beep ? 1 : 0);
  }

  // A text field takes it as it takes the clipboard: control characters left
  // out, none of them a key (neither the Esc nor the Enter ends the edit).
  std::string text = "alma";
  EXPECT_EQ(Edit(text, 'C', 8, 0, false, "", pasted("ab\x1b\rcd") + "x" + keys::Enter), 13);
  EXPECT_EQ(text, "Xabcd   ");
  // The terminal's text belongs to its own paste only: Shift+Ins after it
  // pastes the clipboard.
  PutClipboardText("korte");
  text = "alma";
  Edit(text, 'C', 8, 0, false, "", pasted("zz") + keys::Right + "\x1b[2;2~" + keys::Enter);
  EXPECT_EQ(text, "korte   ");
}

// A refused key beeps and the next key is handled at once: the editor never
// waits on the terminal's clock for the bell.
TEST_F(FieldEditTest, RefusedKeysBeepWithoutHoldingUpTheKeysBehind) {
  std::string text;
  const std::int64_t start = io.NowMs();
  Edit(text, 'N', 4, 0, false, "", "1234" + std::string(50, 'x') + "5" + keys::Enter);
  EXPECT_EQ(text, "1234");
  EXPECT_EQ(io.Bells(), 51);
  EXPECT_LT(io.NowMs() - start, 100);
}

TEST_F(FieldEditTest, NumberEntryModeOverwriteAndSigns) {
  long double v = 1234.5L;
  char key = 0;
  io.Type("78,5" + keys::Enter);
  EditNumber(v, "####.##", 5, 3, MakeKeySet("\x1b"), key, false);
  EXPECT_EQ(key, 13);
  EXPECT_NEAR(static_cast<double>(v), 78.5, 1e-9);
  EXPECT_EQ(Chars(5, 11, 3), "  78.50");

  io.Type("\x19"s + keys::Enter);  // Ctrl+Y
  EditNumber(v, "####.##", 5, 3, MakeKeySet("\x1b"), key, false);
  EXPECT_EQ(v, 0);

  const int bells = io.Bells();
  v = 5;
  io.Type("-" + keys::Enter);
  EditNumber(v, "###", 5, 3, MakeKeySet("\x1b"), key, false);
  EXPECT_EQ(io.Bells(), bells + 1);
  EXPECT_EQ(v, 5);  // no sign on an unsigned mask: the value stays

  io.Type("-42" + keys::Enter);
  EditNumber(v, "-###", 5, 3, MakeKeySet("\x1b"), key, false);
  EXPECT_EQ(v, -42);
  EXPECT_EQ(Chars(5, 8, 3), " -42");

  // Digits beyond the mask's integer places beep.
  io.Type("12345" + keys::Enter);
  EditNumber(v, "###", 5, 3, MakeKeySet("\x1b"), key, false);
  EXPECT_EQ(v, 123);

  // Overwrite mode from the left: Left leaves entry mode.
  v = 123;
  io.Type(keys::Left + keys::Left + "9" + keys::Enter);
  EditNumber(v, "###", 5, 3, MakeKeySet("\x1b"), key, false);
  EXPECT_EQ(v, 923);

  // An exit key first ends at once, rounded to the mask.
  v = 2.345L;
  io.Type(keys::Esc);
  EditNumber(v, "##.##", 5, 3, MakeKeySet("\x1b"), key, false);
  EXPECT_EQ(key, 27);
  EXPECT_NEAR(static_cast<double>(v), 2.35, 1e-9);
}

TEST_F(FieldEditTest, SignedDecimalFieldTravelsAsDigits) {
  std::string text = "01234+";  // 12.34
  EXPECT_EQ(Edit(text, 'S', 6, 2, true, "", keys::Enter), 13);
  EXPECT_EQ(text, "01234+");
  text = "00000+";
  Edit(text, 'S', 6, 2, true, "", "-7,5" + keys::Enter);
  EXPECT_EQ(text, "00750-");
}

TEST_F(FieldEditTest, WriteFrameTitleCentresOnTheFrameRow) {
  FillScreenRect(1, 4, 80, 4, 'x', 0x1E);
  SetWindow(11, 5, 30, 10);
  WriteFrameTitle("Cím"_852);
  SetWindow(1, 1, 80, 25);
  EXPECT_EQ(Chars(19, 21, 4), "Cím"_852);
  EXPECT_EQ(BufAttr(19, 4), 0x1E);
  EXPECT_EQ(BufChar(18, 4), 'x');
}

}  // namespace
