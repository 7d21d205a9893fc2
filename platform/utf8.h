// UTF-8 encoding of single code points, shared by every conversion from the
// system's code pages to the terminal, the file system and XML.
#pragma once

#include <string>

namespace platform {

// Appends the UTF-8 bytes of cp (any code point up to U+10FFFF).
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform
