// Texts put together from several literals and temporaries.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The pieces one after another. Written with it rather than a chain of +,
// on which GCC 12 warns falsely (-Warray-bounds, -Wstringop-overflow).
inline std::string Concat(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view p : pieces) size += p.size();
  std::string text;
  text.reserve(size);
  for (std::string_view p : pieces) text.append(p);
  return text;
}
