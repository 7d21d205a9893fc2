#include "print/printtoken.h"

#include <array>
#include <string_view>

#include "core/numtext.h"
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
    int n = TextToInt16(NthWord(inner, 1));
    rest.erase(0, q + 3);
    token = std::string(1, kMetaEsc) + "(" + std::to_string(n) + ";" + std::to_string(q);
    return;
  }
  token = std::string(1, kMetaEsc) + rest.substr(2, 1);
  rest.erase(0, 3);
}
