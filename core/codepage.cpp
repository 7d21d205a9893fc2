/*
 * Turns texts of single-byte characters into other encodings, letter cases and sort orders. The
 * Unicode tables of code pages 852 and 1250 are combined at compile time into 256-entry byte
 * tables, so that a conversion or case change at run time is mostly one lookup per byte. Locale
 * comparison first brings its 852 texts to 1250, because its weights are indexed by 1250 bytes,
 * while Hungarian comparison works on the 852 bytes directly. Apart from DisplayCodePage, which
 * StartDisplayCodePage sets, no function here changes shared state, so the calls need no
 * particular order.
 */
#include "core/codepage.h"

#include "platform/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/cp1250.h"
#include "platform/cp852.h"

namespace {

using ByteTable = std::array<unsigned char, 256>;

constexpr unsigned char kNoByte = '?';

// A plain char may be signed, so a byte from 0x80 up could become a negative table index; bytes go
// through this cast before they index a table or are compared with codes such as 0x8B.
inline unsigned char U(char c) { return static_cast<unsigned char>(c); }

// The byte of code point cp in a code page table, or -1.
constexpr int ByteIn(const std::array<char32_t, 256>& table, char32_t cp) {
  // ASCII code points are their own byte without a search, which is why the loop below can start
  // at 0x80.
  if (cp < 0x80) return static_cast<int>(cp);
  // The marker is turned away before the search, so that it cannot match a slot of this table that
  // holds the same marker.
  if (cp == kNoCodePoint) return -1;
  for (int i = 0x80; i < 256; ++i)
    if (table[static_cast<std::size_t>(i)] == cp) return i;
  return -1;
}

// Simple Unicode case mapping for the letters the two code pages hold (ASCII,
// Latin-1 and Latin Extended-A). Letters without a one-character partner (ß,
// µ, ĸ) map to themselves.
constexpr char32_t ToUpperCp(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // 0xF7 is the division sign in the middle of the letters, so it is left out. The range ends at
  // 0xFE because the capital of 0xFF is not 0x20 below it.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  // Here a capital has the even code and its small letter the next odd one: 0x151 (ő) is odd and
  // gives 0x150 (Ő).
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
    return (c & 1) ? c - 1 : c;
  // In these two ranges the parity is the other way round, capitals being odd: 0x17E (ž) is even
  // and gives 0x17D (Ž). Using the rule above here would pair letters with the wrong neighbour.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
    return (c & 1) ? c : c - 1;
  return c;
}

constexpr char32_t ToLowerCp(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // Mirror of the Latin-1 step in ToUpperCp: 0xD7 is the multiplication sign, and 0xDF (ß) stays
  // outside the range because it has no capital 0x20 below it.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
    return (c & 1) ? c : c + 1;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
    return (c & 1) ? c + 1 : c;
  return c;
}

// A byte-to-byte table within one code page through a code point mapping;
// a byte whose image the page lacks stays as it is.
template <typename F>
constexpr ByteTable CaseTable(const std::array<char32_t, 256>& page, F map) {
  ByteTable t{};
  for (int i = 0; i < 256; ++i) {
    // With page 852 and ToUpperCp, byte 0x81 becomes U+00FC, then U+00DC, which the page holds at
    // 0x9A, so entry 0x81 is 0x9A.
    int b = ByteIn(page, map(page[static_cast<std::size_t>(i)]));
    t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(b < 0 ? i : b);
  }
  return t;
}

// A byte-to-byte table between two code pages; '?' where the target lacks
// the character.
constexpr ByteTable CrossTable(const std::array<char32_t, 256>& from,
                               const std::array<char32_t, 256>& to) {
  ByteTable t{};
  for (int i = 0; i < 256; ++i) {
    // From 852 to 1250, byte 0x8B becomes U+0151, which 1250 holds at 0xF5, so entry 0x8B is 0xF5.
    int b = ByteIn(to, from[static_cast<std::size_t>(i)]);
    t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(b < 0 ? kNoByte : b);
  }
  return t;
}

// Being constexpr, the tables exist before any code runs, so even the initializer of a global
// object may call the functions that use them.
constexpr ByteTable kUpper852 = CaseTable(kCp852ToUnicode, ToUpperCp);
constexpr ByteTable kLower852 = CaseTable(kCp852ToUnicode, ToLowerCp);
constexpr ByteTable kUpper1250 = CaseTable(kCp1250ToUnicode, ToUpperCp);
constexpr ByteTable kLower1250 = CaseTable(kCp1250ToUnicode, ToLowerCp);
constexpr ByteTable k852To1250 = CrossTable(kCp852ToUnicode, kCp1250ToUnicode);
constexpr ByteTable k1250To852 = CrossTable(kCp1250ToUnicode, kCp852ToUnicode);

// These checks stop the build if a change to the page tables or the case mapping moves the
// Hungarian letters á, ő and ű from their known bytes.
static_assert(kUpper852[0xA0] == 0xB5 && kUpper852[0x8B] == 0x8A && kUpper852[0xFB] == 0xEB);
static_assert(kLower852[0x8A] == 0x8B && kLower852[0xEB] == 0xFB);
static_assert(k852To1250[0xA0] == 0xE1 && k1250To852[0xF5] == 0x8B);

template <std::size_t N>
constexpr bool IsIn(const unsigned char (&set)[N], unsigned char c) {
  for (unsigned char s : set)
    if (s == c) return true;
  return false;
}

// Narrower than what kUpper852 can change: 0x84 (ä) is not listed, so UpCase852 leaves it alone
// although UpperCase852 turns it into 0x8E.
constexpr unsigned char kLowerLetters852[] = {0x81, 0x82, 0x8B, 0x93, 0x94, 0x96,
                                              0xA0, 0xA1, 0xA2, 0xA3, 0xFB};
constexpr unsigned char kUpperLetters852[] = {0x8A, 0x8F, 0x90, 0x99, 0x9A,
                                              0xB5, 0xD6, 0xE0, 0xE9, 0xEB};

// Does not ask the C locale, so bytes from 0x80 up come back unchanged whatever locale is set.
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string MapBytes(std::string_view s, const ByteTable& t) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(t[U(c)]);
  return out;
}


// Unicode code point -> 852 byte for the upper half, sorted for lookup.
struct ReverseEntry {
  char32_t cp;
  unsigned char byte;
};
constexpr std::array<ReverseEntry, 128> kUnicodeTo852 = [] {
  std::array<ReverseEntry, 128> r{};
  // The byte is stored beside its code point because sorting destroys the position from which it
  // could be worked out.
  for (std::size_t i = 0; i < 128; ++i)
    r[i] = {kCp852ToUnicode[128 + i], static_cast<unsigned char>(128 + i)};
  // Byte852Of searches by halving, which gives right answers only while the entries are in
  // ascending order of cp.
  std::sort(r.begin(), r.end(), [](const ReverseEntry& a, const ReverseEntry& b) { return a.cp < b.cp; });
  return r;
}();

// Gives the same answer as ByteIn on the 852 table, but finds it in a few comparisons instead of
// up to 128, which counts when Utf8ToCp852 calls it for each decoded character.
int Byte852Of(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  auto it = std::lower_bound(kUnicodeTo852.begin(), kUnicodeTo852.end(), cp,
                             [](const ReverseEntry& e, char32_t v) { return e.cp < v; });
  // lower_bound gives the first entry not below cp, which may be a different character or the end,
  // so both must be ruled out before the byte is used.
  return (it != kUnicodeTo852.end() && it->cp == cp) ? it->byte : -1;
}

// Letters of the two code pages with their base letter, for the locale order.
struct BaseLetter {
  char32_t cp;
  char base;
};
// Capitals are enough, because ComputeWeights looks up the upper-cased code point. A letter
// missing here keeps its own code as primary weight and so is not sorted beside its base letter.
constexpr BaseLetter kBaseLetters[] = {
  {0x00C1, 'A'}, {0x00C2, 'A'}, {0x00C4, 'A'}, {0x00C7, 'C'}, {0x00C9, 'E'}, {0x00CB, 'E'},
  {0x00CD, 'I'}, {0x00CE, 'I'}, {0x00D3, 'O'}, {0x00D4, 'O'}, {0x00D6, 'O'}, {0x00DA, 'U'},
  {0x00DC, 'U'}, {0x00DD, 'Y'}, {0x0102, 'A'}, {0x0104, 'A'}, {0x0106, 'C'}, {0x010C, 'C'},
  {0x010E, 'D'}, {0x0110, 'D'}, {0x0118, 'E'}, {0x011A, 'E'}, {0x0139, 'L'}, {0x013D, 'L'},
  {0x0141, 'L'}, {0x0143, 'N'}, {0x0147, 'N'}, {0x0150, 'O'}, {0x0154, 'R'}, {0x0158, 'R'},
  {0x015A, 'S'}, {0x015E, 'S'}, {0x0160, 'S'}, {0x0162, 'T'}, {0x0164, 'T'}, {0x016E, 'U'},
  {0x0170, 'U'}, {0x0179, 'Z'}, {0x017B, 'Z'}, {0x017D, 'Z'},
};

// Locale-order weights of one ANSI byte: primary (base letter or the
// character itself), secondary (the upper-case code point), tertiary (1 for
// an upper-case letter).
struct Weights {
  std::uint32_t primary, secondary, tertiary;
};

constexpr Weights ComputeWeights(unsigned char b) {
  char32_t cp = kCp1250ToUnicode[b];
  char32_t up = ToUpperCp(cp);
  // The second test keeps characters without case, such as digits, at 0, since they too equal
  // their own upper case.
  std::uint32_t tertiary = (up == cp && ToLowerCp(cp) != cp) ? 1 : 0;
  std::uint32_t primary = up;
  if (up >= 'A' && up <= 'Z') {
    primary = up;
  } else {
    for (const BaseLetter& l : kBaseLetters)
      if (l.cp == up) primary = static_cast<std::uint32_t>(l.base);
  }
  // Letters sort after every other character, as in a locale order.
  if (primary >= 'A' && primary <= 'Z') primary += 0x10000;
  // Byte 0xE1 (á) gives primary 0x10041 (A with the letter offset), secondary 0xC1 and tertiary 0;
  // Á differs from it only in having tertiary 1.
  return {primary, up, tertiary};
}

// The weights of every byte, worked out once: comparisons (the sort of a big
// folder's listing makes hundreds of thousands) only look them up.
constexpr std::array<Weights, 256> kWeights = [] {
  std::array<Weights, 256> w{};
  for (int b = 0; b < 256; ++b) w[static_cast<std::size_t>(b)] = ComputeWeights(static_cast<unsigned char>(b));
  return w;
}();

Weights WeightsOf(unsigned char b) { return kWeights[b]; }

// Makes up to three passes over the whole text, so an accent or a case difference counts only when
// no base letter differs anywhere, even if the accent stands earlier in the text.
int CompareLocale(std::string_view a, std::string_view b) {
  for (int level = 0; level < 3; ++level) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      Weights wa = WeightsOf(U(a[i])), wb = WeightsOf(U(b[i]));
      std::uint32_t x = level == 0 ? wa.primary : level == 1 ? wa.secondary : wa.tertiary;
      std::uint32_t y = level == 0 ? wb.primary : level == 1 ? wb.secondary : wb.tertiary;
      if (x != y) return x < y ? -1 : 1;
    }
    // Can decide only in the first pass, so the later ones see equal lengths. "á" comes before
    // "ab": the base letters agree as far as both go, and the shorter text wins before accents are
    // looked at.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  }
  return 0;
}

// The index of a character is its 6-bit value. FromBase64 computes the same values by arithmetic
// instead of searching here, so the two must agree.
constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Hungarian collation letters: 0 for a character that is none.
// Single letters carry their byte, double letters a code above 0xFF.
enum : int { kCS = 0x100, kGY, kLY, kNY, kSZ, kTY, kZS };

// The position in this array is the sort rank. C is at 3 and CS at 4, so "csak" comes after
// "cukor" although S is before U.
constexpr int kHungarianAlphabet[] = {
    'A', 0xB5, 'B', 'C', kCS, 'D', 'E', 0x90, 'F', 'G', kGY, 'H', 'I', 0xD6, 'J',
    'K', 'L', kLY, 'M', 'N', kNY, 'O', 0xE0, 0x99, 0x8A, 'P', 'Q', 'R', 'S', kSZ,
    'T', kTY, 'U', 0xE9, 0x9A, 0xEB, 'V', 'W', 'X', 'Y', 'Z', kZS,
};

int AlphabetPosition(int letter) {
  for (std::size_t i = 0; i < std::size(kHungarianAlphabet); ++i)
    if (kHungarianAlphabet[i] == letter) return static_cast<int>(i);
  return -1;
}

// Must accept only single letters that kHungarianAlphabet holds; one missing there would get
// position -1, and two different ones of that kind would count as equal.
bool IsCollationLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || c == 0xB5 || c == 0x90 || c == 0xD6 || c == 0xE0 ||
         c == 0x99 || c == 0x8A || c == 0xE9 || c == 0x9A || c == 0xEB;
}

// The collation letter at the start of s (first character already known to be
// a letter, upper-cased as c) and how many characters it takes.
int LetterAt(std::string_view s, unsigned char c, std::size_t& len) {
  len = 1;
  if (s.size() < 2) return c;
  // Upper-casing the second character as well lets "cs", "Cs" and "cS" all count as the same
  // double letter.
  unsigned char n = U(AsciiUpper(s[1]));
  struct Double { unsigned char first, second; int letter; };
  static constexpr Double kDoubles[] = {{'C', 'S', kCS}, {'G', 'Y', kGY}, {'L', 'Y', kLY},
                                        {'N', 'Y', kNY}, {'S', 'Z', kSZ}, {'T', 'Y', kTY},
                                        {'Z', 'S', kZS}};
  // Pairs are taken greedily from the left: in "szs" the first two characters become SZ and the S
  // is left for the next call, rather than S followed by ZS.
  for (const Double& d : kDoubles)
    if (c == d.first && n == d.second) {
      len = 2;
      return d.letter;
    }
  return c;
}

}  // namespace

void StartDisplayCodePage(int consoleCodePage) {
  DisplayCodePage = consoleCodePage == 852 ? '2' : '1';
}

std::string UpperCase852(std::string_view s) { return MapBytes(s, kUpper852); }
std::string LowerCase852(std::string_view s) { return MapBytes(s, kLower852); }

char UpCase852(char c) {
  unsigned char b = U(c);
  // The set decides whether the character changes at all, the table only what it changes to.
  if ((b >= 'a' && b <= 'z') || IsIn(kLowerLetters852, b)) return static_cast<char>(kUpper852[b]);
  return c;
}

char LowCase852(char c) {
  unsigned char b = U(c);
  if ((b >= 'A' && b <= 'Z') || IsIn(kUpperLetters852, b)) return static_cast<char>(kLower852[b]);
  return c;
}

char UpCaseCp(char c, char setting) {
  struct Pair { unsigned char lower, upper; };
  // Code page 437 convention: á é ö ü have capitals (Å stands for Á).
  static constexpr Pair k437[] = {{0xA0, 0x8F}, {0x82, 0x90}, {0x94, 0x99}, {0x81, 0x9A}};
  // Unlike kLowerLetters852 this has no 0x93 or 0x96, so those two stay as they are here while
  // UpCase852 changes them.
  static constexpr Pair k852[] = {{0xA0, 0xB5}, {0x82, 0x90}, {0xA1, 0xD6},
                                  {0xA2, 0xE0}, {0x94, 0x99}, {0x8B, 0x8A},
                                  {0xA3, 0xE9}, {0x81, 0x9A}, {0xFB, 0xEB}};
  unsigned char b = U(c);
  if (setting == '1') {
    for (const Pair& p : k437)
      if (p.lower == b) return static_cast<char>(p.upper);
  } else if (setting == '2') {
    for (const Pair& p : k852)
      if (p.lower == b) return static_cast<char>(p.upper);
  }
  return AsciiUpper(c);
}

std::string UpperCaseCp(std::string_view s, char setting) {
  std::string out(s);
  for (char& c : out) c = UpCaseCp(c, setting);
  return out;
}

std::string Cp852To437(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    switch (U(c)) {
      // Both cases of the letter fall on one code, so the difference between ő and Ő is lost here.
      case 0x8B: case 0x8A: c = '\x93'; break;
      case 0xFB: case 0xEB: c = '\x96'; break;
      case 0xB5: c = '\x8F'; break;
      case 0xD6: c = '\xA1'; break;
      case 0xE0: c = '\xA2'; break;
      case 0xE9: c = '\xA3'; break;
      default: break;
    }
  }
  return out;
}

// Not a full inverse of Cp852To437: Ő went to 0x93 and comes back as the small ő (0x8B), and Í
// went to 0xA1, which is left alone here and reads as í in 852.
std::string Cp437To852(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    switch (U(c)) {
      case 0x93: c = '\x8B'; break;
      case 0x96: c = '\xFB'; break;
      case 0x8F: c = '\xB5'; break;
      default: break;
    }
  }
  return out;
}

std::string FoldToAsciiUpper(std::string_view s) {
  struct Fold { unsigned char code; char letter; };
  // Codes of 852 and of the 437 convention can share one table because only the base letter is
  // wanted: 0x8A and 0x8B (852 Ő, ő) and 0x93 (its 437 form) all give O.
  static constexpr Fold kFold[] = {
      {0xFB, 'U'}, {0x81, 'U'}, {0x82, 'E'}, {0x83, 'A'}, {0x84, 'A'}, {0x85, 'A'}, {0x86, 'A'},
      {0xA0, 'A'}, {0x88, 'E'}, {0x89, 'E'}, {0xE0, 'O'}, {0x8A, 'O'}, {0x8B, 'O'}, {0x8C, 'I'},
      {0x8D, 'I'}, {0xA1, 'I'}, {0x93, 'O'}, {0x94, 'O'}, {0x96, 'U'}, {0x97, 'U'}, {0xA3, 'U'},
      {0x95, 'O'}, {0xA2, 'O'}, {0x8E, 'A'}, {0x8F, 'A'}, {0x90, 'E'}, {0x99, 'O'}, {0x9A, 'U'},
      {0xB5, 'A'}, {0xE9, 'U'}, {0xEB, 'U'}, {0xD6, 'I'}, {0xD8, 'O'}};
  static_assert(std::size(kFold) == 33);
  std::string out(s);
  for (char& c : out) {
    // The default for a byte the table lacks. One from 0x80 up then passes unchanged, so the
    // result may still hold bytes that are not ASCII.
    char folded = AsciiUpper(c);
    for (const Fold& f : kFold)
      if (f.code == U(c)) {
        folded = f.letter;
        break;
      }
    c = folded;
  }
  return out;
}

std::string OemToAnsiStr(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    unsigned char b = U(c);
    // The replacements are 852 codes, not 1250 ones, because the table lookup after the switch
    // still converts them: 0x95 becomes 0xFB here and then the 1250 byte of ű.
    switch (b) {
      case 0x8F: b = 0xB5; break;  // 437 Å standing for Á
      case 0x93: b = 0x8B; break;  // 437 ô standing for ő
      case 0x95: b = 0xFB; break;  // 437 ò position used for ű
      case 0xB3: case 0xB4: case 0xC3: b = '|'; break;
      case 0xC1: case 0xC2: case 0xC4: b = '-'; break;
      case 0xC5: b = '+'; break;
      case 0xBF: case 0xC0: case 0xD9: case 0xDA: b = 0x9E; break;  // 852 ×
      default: break;
    }
    c = static_cast<char>(k852To1250[b]);
  }
  return out;
}

std::string AnsiToOemStr(std::string_view s) { return MapBytes(s, k1250To852); }

std::string UpperCaseCounted(std::string_view ansi) { return MapBytes(ansi, kUpper1250); }
std::string LowerCaseCounted(std::string_view ansi) { return MapBytes(ansi, kLower1250); }

// Since the conversion can merge characters, 0 does not prove the texts identical: 0xB3 and 0xB4
// both become '|' and compare equal.
int CompareAnsiOrder(std::string_view a, std::string_view b) {
  return CompareLocale(OemToAnsiStr(a), OemToAnsiStr(b));
}

// Upper-casing evens out the tertiary weights, so accents still separate two texts but case no
// longer does.
int CompareAnsiOrderNoCase(std::string_view a, std::string_view b) {
  return CompareLocale(UpperCaseCounted(OemToAnsiStr(a)), UpperCaseCounted(OemToAnsiStr(b)));
}

std::string Cp852ToUtf8(std::string_view s) {
  std::string out;
  // Two bytes are enough for the letters; box-drawing characters need three, and a text full of
  // them just makes the string grow.
  out.reserve(s.size() * 2);
  for (char c : s) platform::AppendUtf8(out, kCp852ToUnicode[U(c)]);
  return out;
}

std::string Utf8ToCp852(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = U(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    std::size_t len = 0;
    char32_t cp = 0, min = 0;
    // cp starts with the payload bits of the first byte, and min is the smallest value that needs
    // this length. C0, C1 and F5 to FF match no branch, as they can start only overlong forms or
    // values beyond U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; min = 0x80; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; min = 0x800; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; min = 0x10000; }
    if (len == 0) {  // a continuation byte or a byte that never starts a character
      out += static_cast<char>(kNoByte);
      ++i;
      continue;
    }
    std::size_t k = 1;
    // For ő, the bytes C5 91, cp starts as 5 and becomes (5 << 6) | 0x11 = 0x151. The loop stops
    // at a byte that is no continuation without consuming it.
    while (k < len && i + k < s.size() && (U(s[i + k]) & 0xC0) == 0x80) {
      cp = (cp << 6) | (U(s[i + k]) & 0x3F);
      ++k;
    }
    if (k < len) {
      if (i + k == s.size()) break;  // cut off at the end: dropped
      out += static_cast<char>(kNoByte);  // interrupted: the next byte starts afresh
      // Skips only the bytes accepted so far, so C5 41 gives "?A" and the A is not swallowed.
      i += k;
      continue;
    }
    // Moves past the whole sequence before it is judged, so E0 80 80, overlong for its length,
    // gives one '?' and not three.
    i += len;
    bool valid = cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    int b = valid ? Byte852Of(cp) : -1;
    out += static_cast<char>(b < 0 ? kNoByte : b);
  }
  return out;
}

std::string ToBase64(std::string_view data) {
  std::string out;
  // Exactly the final length, four characters for each started group of three bytes: 4 bytes give
  // (4 + 2) / 3 * 4 = 8.
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    std::uint32_t v = (U(data[i]) << 16) | (U(data[i + 1]) << 8) | U(data[i + 2]);
    // Needs no mask, because v has only 24 bits. "Man" is 0x4D616E, whose top six bits are 19, the
    // letter T.
    out += kBase64Alphabet[v >> 18];
    out += kBase64Alphabet[(v >> 12) & 63];
    out += kBase64Alphabet[(v >> 6) & 63];
    out += kBase64Alphabet[v & 63];
  }
  std::size_t rest = data.size() - i;
  if (rest > 0) {
    // The missing bytes count as zero bits: "M" alone is 0x4D0000, which gives 19 and 16, so
    // "TQ==".
    std::uint32_t v = U(data[i]) << 16;
    if (rest == 2) v |= U(data[i + 1]) << 8;
    out += kBase64Alphabet[v >> 18];
    out += kBase64Alphabet[(v >> 12) & 63];
    out += rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string FromBase64(std::string_view text) {
  std::string out;
  if (text.size() < 4) return out;
  // Declared outside the group loop on purpose: an unknown character leaves its slot untouched and
  // so takes over the previous group's value.
  int value[4] = {0, 0, 0, 0};
  bool pad[4] = {false, false, false, false};
  for (std::size_t g = 0; g + 4 <= text.size(); g += 4) {
    for (int k = 0; k < 4; ++k) {
      char c = text[g + static_cast<std::size_t>(k)];
      pad[k] = false;
      if (c >= 'A' && c <= 'Z') value[k] = c - 'A';
      else if (c >= 'a' && c <= 'z') value[k] = c - 'a' + 26;
      else if (c >= '0' && c <= '9') value[k] = c - '0' + 52;
      else if (c == '+') value[k] = 62;
      else if (c == '/') value[k] = 63;
      else if (c == '=') { value[k] = 0; pad[k] = true; }
      // any other character keeps the value of the previous group
    }
    // For "TWFu" the values are 19, 22, 5 and 46: 19 * 4 + 22 / 16 = 77 (M), then 6 * 16 + 1 = 97
    // (a) and 1 * 64 + 46 = 110 (n).
    out += static_cast<char>((value[0] * 4 + value[1] / 16) & 0xFF);
    // Padding holds back bytes of its own group only; decoding does not stop there, so Base64
    // texts joined together after padding are decoded one after another.
    if (!pad[2]) out += static_cast<char>(((value[1] % 16) * 16 + value[2] / 4) & 0xFF);
    if (!pad[3]) out += static_cast<char>(((value[2] % 4) * 64 + value[3]) & 0xFF);
  }
  return out;
}

int CompareHungarian(std::string_view a, std::string_view b) {
  for (;;) {
    // Everything before this point was equal, so the text with characters left over is the later
    // one.
    if (a.empty() || b.empty()) {
      if (a.size() == b.size()) return 0;
      return a.size() > b.size() ? 1 : -1;
    }
    unsigned char ca = U(AsciiUpper(a[0])), cb = U(AsciiUpper(b[0]));
    // Both must be letters to be ranked by the alphabet. Otherwise the codes decide, so a digit
    // comes before the capitals, and á (0xA0) comes after Z.
    if (IsCollationLetter(ca) && IsCollationLetter(cb)) {
      std::size_t la = 0, lb = 0;
      int pa = AlphabetPosition(LetterAt(a, ca, la));
      int pb = AlphabetPosition(LetterAt(b, cb, lb));
      if (pa != pb) return pa > pb ? 1 : -1;
      // Equal positions mean the same letter and so the same length; each round takes at least one
      // character from both texts, which makes the loop end.
      a.remove_prefix(la);
      b.remove_prefix(lb);
      continue;
    }
    if (ca != cb) return ca > cb ? 1 : -1;
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
}
