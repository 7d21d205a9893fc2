/*
 * Checks the conversions between code pages 852, 1250 and 437 and UTF-8, together with case
 * mapping, accent folding, sort orders and Base64. glibc's iconv serves as an independent
 * reference for the tables and the plain conversions, and hand-written bytes cover the mappings
 * that differ from it. Literals marked _852 hold 852 bytes while unmarked accented ones are UTF-8,
 * so an expectation must use the encoding its function returns. Several tests walk all 256 byte
 * values, since a wrong table entry would affect just one of them.
 */
#include "core/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "platform/cp1250.h"
#include "platform/cp852.h"

namespace {

// std::string's constructor from a string_view is explicit, so a std::string field needs this
// spelled-out copy.
std::string S(std::string_view v) { return std::string(v); }

// Converts with glibc's iconv; nullopt when iconv rejects the input.
std::optional<std::string> Iconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open reports failure as -1 cast to the handle type, not as a null pointer.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string src = in;
  // Four bytes for each input byte are ample here: one 852 or 1250 byte becomes at most three
  // bytes of UTF-8, so a single call converts everything.
  std::string out(src.size() * 4 + 16, '\0');
  char* inp = src.data();
  size_t inleft = src.size();
  char* outp = out.data();
  size_t outleft = out.size();
  size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return std::nullopt;
  // iconv lowers outleft by what it wrote, so the difference is the length of the result.
  out.resize(out.size() - outleft);
  return out;
}

// Encodes code points up to U+FFFF in one to three bytes. For example U+0151 (ő) gives 0xC0 | 5 =
// C5 and 0x80 | 0x11 = 91.
std::string Utf8Of(char32_t cp) {
  std::string s;
  if (cp < 0x80) s += static_cast<char>(cp);
  else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

}  // namespace

// The tables kept in source agree with glibc's converters, byte by byte.
TEST(CodePage, TablesAgreeWithIconv) {
  for (int b = 0; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Iconv("UTF-8", "CP852", byte), Utf8Of(kCp852ToUnicode[b])) << "852 byte " << b;
    auto from1250 = Iconv("UTF-8", "CP1250", byte);
    // A byte without a character in the 1250 table must be one that iconv rejects as well.
    if (kCp1250ToUnicode[b] == kNoCodePoint)
      EXPECT_FALSE(from1250.has_value()) << "1250 byte " << b;
    else
      EXPECT_EQ(from1250, Utf8Of(kCp1250ToUnicode[b])) << "1250 byte " << b;
  }
}

TEST(CodePage, Utf8ConversionsMatchIconvForEveryByte) {
  for (int b = 0; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    std::string utf8 = Cp852ToUtf8(byte);
    EXPECT_EQ(utf8, Iconv("UTF-8", "CP852", byte)) << b;
    EXPECT_EQ(Utf8ToCp852(utf8), byte) << b;
  }
  // 852 <-> 1250 through Unicode, '?' where iconv finds no counterpart.
  constexpr std::string_view kOwnMapping = "\x8F\x93\x95\xB3\xB4\xC3\xC1\xC2\xC4\xC5\xBF\xC0\xD9\xDA";
  for (int b = 0; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    // The skip goes by byte value and so covers both directions below. The fixed mappings are
    // checked in OemToAnsiKeepsItsOwnMappings.
    if (b < 0x80 || kOwnMapping.find(static_cast<char>(b)) != std::string_view::npos)
      continue;  // ASCII and the bytes with a fixed mapping of their own
    auto want = Iconv("CP1250", "CP852", byte);
    EXPECT_EQ(OemToAnsiStr(byte), want.value_or("?")) << "852 byte " << b;
    auto back = Iconv("CP852", "CP1250", byte);
    EXPECT_EQ(AnsiToOemStr(byte), back.value_or("?")) << "1250 byte " << b;
  }
}

TEST(CodePage, Utf8RoundTripsHungarianText) {
  std::string text = S("árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP 0123 ~!"_852);
  std::string utf8 = Cp852ToUtf8(text);
  EXPECT_EQ(utf8, "árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP 0123 ~!");
  EXPECT_EQ(Utf8ToCp852(utf8), text);
}

TEST(CodePage, Utf8ToCp852MarksWhatItCannotConvert) {
  struct Case { const char* in; std::string out; };
  // The byte that breaks a sequence is kept and read afresh, so C3 followed by x gives "?x".
  // Neither byte of C0 AF can start a character, hence two marks, while the three-byte surrogate
  // form gets one.
  for (const auto& c : {
           Case{"\xC3\xA4", S("ä"_852)},       // in 852: converted, not garbage
           Case{"\xE2\x82\xAC", "?"},          // euro sign: no 852 counterpart
           Case{"a\xF0\x9F\x98\x80" "b", "a?b"},  // outside the basic plane
           Case{"\x80x", "?x"},                // stray continuation byte
           Case{"\xC3x", "?x"},                // interrupted sequence
           Case{"\xC0\xAF", "??"},             // overlong form
           Case{"\xED\xA0\x80", "?"},          // surrogate
           Case{"ab\xC5", "ab"},               // cut off at the end: dropped
           Case{"ab\xE2\x82", "ab"},
       })
    EXPECT_EQ(Utf8ToCp852(c.in), c.out) << c.in;
}

TEST(CodePage, Cp852ToUtf8IsAlwaysValidUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = Cp852ToUtf8(all);
  // The UTF-16 result is not used; the conversion serves as a strict validity check.
  EXPECT_TRUE(Iconv("UTF-16LE", "UTF-8", utf8).has_value());  // iconv accepts all of it
  EXPECT_EQ(utf8, Iconv("UTF-8", "CP852", all));
  EXPECT_EQ(Utf8ToCp852(utf8), all);
  EXPECT_EQ(Cp852ToUtf8("\xB3\xCD"), "│═");
}

TEST(CodePage, OemToAnsiKeepsItsOwnMappings) {
  EXPECT_EQ(OemToAnsiStr("\xDA\xC4\xC2\xBF"), "\xD7--\xD7");  // ┌─┬┐
  EXPECT_EQ(OemToAnsiStr("\xB3\xB4\xC3\xC1\xC2\xC4\xC5"), "|||---+");
  EXPECT_EQ(OemToAnsiStr("\xC0\xD9"), "\xD7\xD7");
  // In code page 852 these bytes are Ć, ô and ľ, but this conversion reads them as Hungarian
  // letters.
  EXPECT_EQ(OemToAnsiStr("\x8F\x93\x95"), "\xC1\xF5\xFB");  // 437 forms: Á ő ű
  EXPECT_EQ(OemToAnsiStr("\xCD\xBA\xB0\xDB"), "????");  // double lines, shade, block
  EXPECT_EQ(OemToAnsiStr(S("Árvíz"_852)), "\xC1rv\xEDz");
  EXPECT_EQ(AnsiToOemStr("\xC1rv\xEDz"), S("Árvíz"_852));
  EXPECT_EQ(AnsiToOemStr("\x80\x84"), "??");  // euro sign, low quotation mark
  // The explicit length keeps the zero byte in the literal, and the conversion must go by length
  // too.
  EXPECT_EQ(OemToAnsiStr(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(CodePage, UpperAndLowerCase852) {
  EXPECT_EQ(UpperCase852("árvíztűrő tükörfúrógép"_852), S("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"_852));
  EXPECT_EQ(LowerCase852("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"_852), S("árvíztűrő tükörfúrógép"_852));
  EXPECT_EQ(UpperCase852("šćđłčžňľ"_852), S("ŠĆĐŁČŽŇĽ"_852));
  EXPECT_EQ(UpperCase852("ß"_852), S("ß"_852));
  // Box drawing and other non-letters pass through untouched.
  EXPECT_EQ(UpperCase852("\xC9\xCD\xBB\xB0 1"), "\xC9\xCD\xBB\xB0 1");
  // A byte changed in one direction must come back in the other, so no two letters may share a
  // counterpart. Bytes without case skip both checks.
  for (int b = 0; b < 256; ++b) {
    std::string c(1, static_cast<char>(b));
    std::string up = UpperCase852(c), low = LowerCase852(c);
    if (up != c) { EXPECT_EQ(LowerCase852(up), c) << b; }
    if (low != c) { EXPECT_EQ(UpperCase852(low), c) << b; }
  }
}

TEST(CodePage, SingleCharacterCaseUsesTheFixedSets) {
  EXPECT_EQ(UpCase852('a'), 'A');
  EXPECT_EQ(UpCase852('\x8B'), '\x8A');  // ő
  EXPECT_EQ(UpCase852('\xFB'), '\xEB');  // ű
  // UpperCase852 does turn š into Š, so the two functions are not interchangeable.
  EXPECT_EQ(UpCase852('\xE7'), '\xE7');  // š is outside the set
  EXPECT_EQ(UpCase852('1'), '1');
  EXPECT_EQ(LowCase852('\xEB'), '\xFB');
  EXPECT_EQ(LowCase852('\x8F'), '\x86');  // Ć
  EXPECT_EQ(LowCase852('\xE6'), '\xE6');  // Š is outside the set
}

TEST(CodePage, UpCaseCpFollowsTheSetting) {
  // Setting '1' uses the 437 convention, in which í, ő and ű (A1, 93, 96) have no capitals of
  // their own and stay as they are.
  EXPECT_EQ(UpperCaseCp("\xA0\x82\xA1\x94\x93\x81\x96x", '1'), "\x8F\x90\xA1\x99\x93\x9A\x96X");
  EXPECT_EQ(UpperCaseCp("árvíztűrő"_852, '2'), S("ÁRVÍZTŰRŐ"_852));
  // Setting '3' changes ASCII letters only.
  EXPECT_EQ(UpperCaseCp("\xA0z", '3'), "\xA0Z");
}

TEST(CodePage, Cp437Convention) {
  // The conversion loses case: ő and Ő both become 93, ű and Ű both 96. On the way back 93 gives
  // the small ő.
  EXPECT_EQ(Cp852To437("őűÁÍÓŐÚŰé"_852), "\x93\x96\x8F\xA1\xA2\x93\xA3\x96\x82");
  EXPECT_EQ(Cp437To852("\x93\x96\x8F\xA1"), "\x8B\xFB\xB5\xA1");
}

TEST(CodePage, FoldToAsciiUpper) {
  EXPECT_EQ(FoldToAsciiUpper("ŐRÜLT"_852), "ORULT");
  EXPECT_EQ(FoldToAsciiUpper("árvíztűrő"_852), "ARVIZTURO");
  EXPECT_EQ(FoldToAsciiUpper("tükörfúrógép ÉÖÚ 12"_852), "TUKORFUROGEP EOU 12");
  // Letters outside the Hungarian set are neither folded nor raised to upper case.
  EXPECT_EQ(FoldToAsciiUpper("š"_852), S("š"_852));
}

TEST(CodePage, AnsiCaseAndOrder) {
  EXPECT_EQ(UpperCaseCounted("\xE1\x9A\xF5z"), "\xC1\x8A\xD5Z");  // á š ő z
  EXPECT_EQ(LowerCaseCounted("\xC1\x8A\xD5Z"), "\xE1\x9A\xF5z");
  EXPECT_EQ(CompareAnsiOrder("abc", "abc"), 0);
  EXPECT_EQ(CompareAnsiOrder("abc", "abd"), -1);
  EXPECT_EQ(CompareAnsiOrder("ab", "abc"), -1);
  // The literal is split because "\xA0b" would be read as one longer hex escape.
  EXPECT_EQ(CompareAnsiOrder("\xA0" "b", "ac"_852), -1);  // áb before ac: accents come second
  EXPECT_EQ(CompareAnsiOrder("a", "A"), -1);                // lower case first
  // The letter decides before its case, although 'B' has the lower byte value.
  EXPECT_EQ(CompareAnsiOrder("B", "a"), 1);
  EXPECT_EQ(CompareAnsiOrderNoCase("alma", "ALMA"), 0);
  // Only case is ignored here; the accent still puts ÁLMA after alma.
  EXPECT_EQ(CompareAnsiOrderNoCase("ÁLMA"_852, "alma"), 1);
}

TEST(CodePage, Base64) {
  struct Case { const char* plain; const char* coded; };
  for (auto c : {Case{"abc", "YWJj"}, Case{"ab", "YWI="}, Case{"a", "YQ=="}, Case{"", ""},
                 Case{"any carnal pleasure.", "YW55IGNhcm5hbCBwbGVhc3VyZS4="}}) {
    EXPECT_EQ(ToBase64(c.plain), c.coded);
    EXPECT_EQ(FromBase64(c.coded), c.plain);
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(FromBase64(ToBase64(all)), all);
  // Three characters do not fill a group of four, so nothing is decoded.
  EXPECT_EQ(FromBase64("YWJ"), "");
  EXPECT_EQ(FromBase64("YWJjYW"), "abc");      // extra characters ignored
  // The '*' stands where the previous group had 'Y', so the second group decodes as YWJj again.
  EXPECT_EQ(FromBase64("YWJj*WJj"), "abc" "abc");  // '*' keeps the previous group's value
}

TEST(CodePage, CompareHungarian) {
  struct Case { std::string a, b; int want; };
  // Digraphs sort as letters of their own: CS follows every plain C, so CSAK comes after CUKOR
  // although S precedes U. NY likewise follows NZ. Accents decide only when the base letters are
  // equal, so ÁRPÁD is before BELA but after ARPAD.
  for (const auto& c : {
           Case{"CSAK", "CUKOR", 1}, Case{"SZ", "SZ", 0}, Case{"", "A", -1}, Case{"A", "", 1},
           Case{"", "", 0}, Case{"csak", "cukor", 1}, Case{"Cz", "CS", -1},
           Case{S("ÁRPÁD"_852), "BELA", -1}, Case{S("ÁRPÁD"_852), "ARPAD", 1},
           Case{S("ŐZ"_852), S("ÖZ"_852), 1}, Case{"ZSOLT", "ZOLTAN", 1}, Case{"NY", "NZ", 1},
           Case{"A1", "AB", -1}, Case{"1", "2", -1},
       })
    EXPECT_EQ(CompareHungarian(c.a, c.b), c.want) << c.a << " / " << c.b;
}

TEST(CodePage, DisplayCodePage) {
  StartDisplayCodePage(437);
  EXPECT_EQ(DisplayCodePage, '1');
  // The default call comes last and leaves the global at '2' for later tests.
  StartDisplayCodePage();
  EXPECT_EQ(DisplayCodePage, '2');
}
