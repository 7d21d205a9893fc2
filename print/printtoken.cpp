#include "print/printtoken.h"

#include <array>
#include <string_view>

#include "core/strutil.h"
#include "screen/metacodes.h"

namespace {

struct EpsonPair {
  std::string_view epson;
  std::string_view meta;
};

// Order matters: ESC M SI must become one pitch-162 code before ESC M and SI
// are taken on their own.
constexpr std::array<EpsonPair, 10> kEpsonPairs = {{
    {"\x0c", PageBreakCode},
    {"\x1bM\x0f", PitchCode162},
    {"\x1bM", PitchCode96},
    {"\x0f", PitchCode132},
    {"\x1bP\x12", PitchCode80},
    {std::string_view("\x1bI\0", 3), PitchCode80},
    {"\x1b" "E", BoldOnCode},
    {"\x1b" "F", BoldOffCode},
    {"\x1bG", BoldOnCode},
    {"\x1bH", BoldOffCode},
}};

// A 16-bit integer, or 0 when the text is not one.
int ReadInt16(std::string_view s) {
  if (s.empty()) return 0;
  std::size_t i = 0;
  bool neg = false;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) return 0;
  long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    v = v * 10 + (s[i] - '0');
    if (v > 32768) return 0;
  }
  v = neg ? -v : v;
  return v > 32767 ? 0 : static_cast<int>(v);
}

}  // namespace

bool ConvertEpsonCodes(std::string& line, int& count) {
  count = 0;
  if (line.empty()) return false;
  bool changed = false;
  for (const EpsonPair& pair : kEpsonPairs) {
    std::size_t at = 0;
    // Searching again from the insertion point finds every occurrence once:
    // no meta code contains an Epson sequence.
    while ((at = line.find(pair.epson, at)) != std::string::npos) {
      line.replace(at, pair.epson.size(), pair.meta);
      at += pair.meta.size();
      ++count;
      changed = true;
    }
  }
  return changed || line.find(kMetaPrefix) != std::string::npos;
}

void NextPrintToken(std::string& token, std::string& rest) {
  std::size_t p = rest.find(kMetaPrefix);
  if (p == std::string::npos) {
    token = std::move(rest);
    rest.clear();
    return;
  }
  if (p > 0) {
    token = rest.substr(0, p);
    rest.erase(0, p);
    return;
  }
  if (rest.compare(0, 3, TitleOpenCode) == 0 && rest.find(TitleCloseCode) != std::string::npos) {
    rest.erase(0, 3);
    std::size_t q = rest.find(TitleCloseCode);
    std::string inner = rest.substr(0, q);
    int n = ReadInt16(NthWord(inner, 1));
    rest.erase(0, q + 3);
    token = std::string(1, kMetaEsc) + "(" + std::to_string(n) + ";" + std::to_string(q);
    return;
  }
  token = std::string(1, kMetaEsc) + rest.substr(2, 1);
  rest.erase(0, 3);
}
