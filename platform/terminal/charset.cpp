#include "platform/terminal/charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cctype>

#include "platform/terminal/glyphs.h"
#include "platform/utf8.h"

namespace platform {
namespace {

bool IsUtf8Name(std::string_view codeset) {
  std::string n;
  for (char c : codeset)
    if (c != '-' && c != '_') n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n.empty() || n == "utf8";
}

// Converts in with an open iconv descriptor; false when it cannot.
bool Convert(iconv_t cd, const std::string& in, std::string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // initial state
  char buf[16];
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char* dst = buf;
  std::size_t dstLeft = sizeof buf;
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0) return false;
  out.assign(buf, sizeof buf - dstLeft);
  return true;
}

}  // namespace

char GlyphLookAlike(char32_t cp) {
  if (cp >= 0x2500 && cp <= 0x257F) {  // box drawing
    if (cp == 0x2500 || cp == 0x2501) return '-';
    if (cp == 0x2550) return '=';
    if (cp == 0x2502 || cp == 0x2503 || cp == 0x2551) return '|';
    return '+';
  }
  switch (cp) {
    // Arrows and triangles: scroll arrows, the option arrow, the default
    // button's marks.
    case 0x25B2: case 0x2191: case 0x2302: return '^';
    case 0x25BC: case 0x2193: return 'v';
    case 0x25BA: case 0x2192: return '>';
    case 0x25C4: case 0x2190: return '<';
    case 0x2195: case 0x21A8: return '|';
    case 0x2194: case 0x25AC: case 0x00AC: return '-';
    case 0x221F: return 'L';
    case 0x203C: return '!';
    case 0x00B6: return 'P';
    case 0x00AB: case 0x00BB: return '"';
    // The close box and the scroll thumb ("[*]" is the pressed close box).
    case 0x25A0: return 'x';
    // Half blocks are the buttons' shadows: the shadow's colour carries them.
    case 0x2580: case 0x2584: return ' ';
    case 0x2591: return '.';
    case 0x2592: return ':';
    case 0x2593: case 0x2588: return '#';
    case 0x25CB: case 0x25D8: case 0x25D9: return 'o';
    default: break;
  }
  if (cp >= 0x2580 && cp <= 0x259F) return '#';  // other blocks
  // The faces, card suits, notes and other pictures of the low codes.
  if (cp >= 0x2022 && cp <= 0x266B && cp != 0x203C) return '*';
  return '?';
}

TerminalCharset Utf8Charset() {
  TerminalCharset cs;
  cs.utf8 = true;
  for (int b = 0; b < 256; ++b) AppendUtf8(cs.out[static_cast<std::size_t>(b)], GlyphOf(static_cast<std::uint8_t>(b)));
  cs.in.fill(-1);
  return cs;
}

TerminalCharset CharsetNamed(std::string_view codeset) {
  if (IsUtf8Name(codeset)) return Utf8Charset();
  std::string name(codeset);
  iconv_t toSet = iconv_open(name.c_str(), "UTF-8");
  if (toSet == reinterpret_cast<iconv_t>(-1)) return Utf8Charset();
  iconv_t fromSet = iconv_open("UTF-8", name.c_str());
  if (fromSet == reinterpret_cast<iconv_t>(-1)) {
    iconv_close(toSet);
    return Utf8Charset();
  }
  TerminalCharset cs;
  cs.utf8 = false;
  cs.in.fill(-1);
  bool singleByte = true;
  for (int b = 0; b < 256; ++b) {
    char32_t glyph = GlyphOf(static_cast<std::uint8_t>(b));
    std::string utf8;
    AppendUtf8(utf8, glyph);
    std::string bytes;
    if (glyph < 0x80) {
      bytes = utf8;
    } else if (!Convert(toSet, utf8, bytes) || bytes.empty()) {
      bytes.assign(1, GlyphLookAlike(glyph));
    } else if (bytes.size() > 1) {
      singleByte = false;
    }
    cs.out[static_cast<std::size_t>(b)] = bytes;
  }
  for (int b = 128; b < 256 && singleByte; ++b) {
    std::string utf8;
    if (!Convert(fromSet, std::string(1, static_cast<char>(b)), utf8) || utf8.empty()) continue;
    // The code point of the UTF-8 form, then its 852 byte.
    auto lead = static_cast<unsigned char>(utf8[0]);
    char32_t cp = lead < 0x80 ? lead : lead < 0xE0 ? lead & 0x1F : lead < 0xF0 ? lead & 0x0F : lead & 0x07;
    for (std::size_t k = 1; k < utf8.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
    int byte852 = cp >= 0x80 ? Cp852ByteOf(cp) : -1;
    cs.in[static_cast<std::size_t>(b - 128)] = static_cast<std::int16_t>(byte852);
  }
  iconv_close(toSet);
  iconv_close(fromSet);
  if (!singleByte) return Utf8Charset();  // a multi-byte set other than UTF-8: not supported
  return cs;
}

std::string LocaleCodeset() {
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return "UTF-8";
  std::string set = nl_langinfo_l(CODESET, loc);
  freelocale(loc);
  // The C locale says ANSI_X3.4-1968 (ASCII): terminals of such a setup
  // speak UTF-8 in practice, and ASCII is a part of it.
  if (set == "ANSI_X3.4-1968" || set == "ASCII") return "UTF-8";
  return set;
}

}  // namespace platform
