// UTF-8 encoding and decoding of single code points, shared by every
// conversion between the system's code pages and the terminal, the file
// system and XML.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Appends the UTF-8 bytes of cp (any code point up to U+10FFFF).
void AppendUtf8(std::string& out, char32_t cp);

// What DecodeUtf8 gives, added to the byte, for a byte that begins no
// well-formed sequence: above every code point.
inline constexpr char32_t kNotUtf8 = 0x110000;

// Decodes the UTF-8 sequence at s[i] (i < s.size()): its code point, with
// `len` its length in bytes. A byte that begins no well-formed sequence (a
// stray continuation byte, a sequence cut short, overlong, a surrogate or
// beyond U+10FFFF) gives kNotUtf8 + the byte, with len 1.
char32_t DecodeUtf8(std::string_view s, std::size_t i, std::size_t& len);

}  // namespace platform
