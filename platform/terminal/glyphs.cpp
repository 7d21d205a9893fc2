/*
 * Translates between console bytes and Unicode characters and turns attribute bytes into colour
 * sequences. Output goes through kGlyphs, while Cp852ByteOf searches the plain code page, so the
 * two can differ for bytes whose glyph kGlyphs overrides.
 */
#include "platform/terminal/glyphs.h"

#include "platform/utf8.h"

#include <array>

#include "platform/cp852.h"

namespace platform {
namespace {

// The PC glyphs of codes 0..31 (0 shows blank).
constexpr char32_t kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t kHouse = 0x2302;  // glyph of 127

// The order counts: the code page fills the table first, then the special glyphs overwrite their
// places.
constexpr std::array<char32_t, 256> kGlyphs = [] {
  std::array<char32_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = kCp852ToUnicode[static_cast<std::size_t>(i)];
  for (int i = 0; i < 32; ++i) t[static_cast<std::size_t>(i)] = kLowGlyphs[i];
  t[127] = kHouse;
  t[0xF0] = U'-';  // soft hyphen: zero columns wide on terminals
  return t;
}();

}  // namespace

char32_t GlyphOf(std::uint8_t byte) { return kGlyphs[byte]; }


void AppendGlyph(std::string& out, std::uint8_t byte) { AppendUtf8(out, kGlyphs[byte]); }

int Cp852ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int i = 128; i < 256; ++i)
    if (kCp852ToUnicode[static_cast<std::size_t>(i)] == cp) return i;
  return -1;
}

int GlyphByte(char32_t cp) {
  // Printable bytes first: ' ' is 32 (byte 0 shows blank too), '-' is 45.
  for (int i = 32; i < 288; ++i) {
    // Wraps 256..287 round to 0..31, so the low glyphs are tried last: '☺' is found at 257 and
    // gives 1.
    int b = i & 0xFF;
    if (kGlyphs[static_cast<std::size_t>(b)] == cp) return b;
  }
  return -1;
}

// Swaps bits 0 and 2, so it is its own inverse and also turns ANSI numbers into PC ones: 6 gives
// 3, and 3 gives 6.
int AnsiColour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

std::string SgrOf(std::uint8_t attr, int colours) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x0F;
  if (colours < 16) {
    bool bold = (fg & 8) != 0;
    int back = bg == 8 ? 7 : bg & 7;
    // Attribute 0x87, light grey on dark grey, would otherwise become 37 on 47; with bold it is
    // "\x1b[0;1;37;47m".
    if ((bg & 8) && (fg & 7) == back) bold = true;
    return std::string("\x1b[0;") + (bold ? "1;" : "") + std::to_string(30 + AnsiColour(fg & 7)) + ';' +
           std::to_string(40 + AnsiColour(back)) + 'm';
  }
  int fgCode = (fg & 8 ? 90 : 30) + AnsiColour(fg & 7);
  int bgCode = (bg & 8 ? 100 : 40) + AnsiColour(bg & 7);
  return "\x1b[0;" + std::to_string(fgCode) + ';' + std::to_string(bgCode) + 'm';
}

}  // namespace platform
