// Code page 852: the byte encoding of every text inside the system.
//
// Texts (messages, field contents, file names as the records hold them) are
// std::string values holding code page 852 bytes. Readable UTF-8 literals in
// source are turned into those bytes at compile time by the _852 literal:
//
//     std::string_view caption = "Tovább"_852;
//
// A literal holding a character that code page 852 lacks does not compile.
// Run-time conversions (with '?' for characters without a counterpart) are in
// codepage.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Unicode code point of each code page 852 byte; bytes below 0x80 are ASCII.
inline constexpr std::array<char32_t, 256> kCp852ToUnicode = [] {
  constexpr char32_t high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,  // 0x80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  // 0x88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,  // 0x90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,  // 0xA0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,  // 0xB0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // 0xC8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,  // 0xD0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  // 0xD8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,  // 0xE0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  // 0xE8
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,  // 0xF0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  // 0xF8
  };
  std::array<char32_t, 256> table{};
  for (std::size_t i = 0; i < 128; ++i) table[i] = static_cast<char32_t>(i);
  for (std::size_t i = 0; i < 128; ++i) table[128 + i] = high[i];
  return table;
}();

namespace cp852_detail {

// The 852 byte for a code point, or -1 when code page 852 has none.
consteval int ByteOf(char32_t cp) {
  for (int i = 0; i < 256; ++i)
    if (kCp852ToUnicode[static_cast<std::size_t>(i)] == cp) return i;
  return -1;
}

// A string literal carried as a template argument.
template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <std::size_t N>
struct Cp852Bytes {
  char text[N]{};
  std::size_t size = 0;
};

template <std::size_t N>
consteval Cp852Bytes<N> Convert(const Utf8Literal<N>& in) {
  Cp852Bytes<N> out{};
  std::size_t i = 0;
  while (i + 1 < N) {  // the last element is the terminating zero
    auto c = static_cast<unsigned char>(in.text[i]);
    char32_t cp = 0;
    std::size_t len = 0;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else throw "invalid UTF-8 in a code page 852 literal";
    if (i + len > N - 1) throw "truncated UTF-8 in a code page 852 literal";
    for (std::size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(in.text[i + k]);
      if ((cc & 0xC0) != 0x80) throw "invalid UTF-8 in a code page 852 literal";
      cp = (cp << 6) | (cc & 0x3F);
    }
    int b = ByteOf(cp);
    if (b < 0) throw "character not in code page 852";
    out.text[out.size++] = static_cast<char>(b);
    i += len;
  }
  return out;
}

template <Utf8Literal L>
inline constexpr auto kConverted = Convert(L);

}  // namespace cp852_detail

// "text"_852: the code page 852 bytes of a UTF-8 literal, as a string_view over
// static storage.
template <cp852_detail::Utf8Literal L>
consteval std::string_view operator""_852() {
  return {cp852_detail::kConverted<L>.text, cp852_detail::kConverted<L>.size};
}
