/*
 * Joins address parts into display text. Trailing blanks go first, so each test of a last
 * character sees real text; the house part may come from FormatHouseNumber.
 */
#include "core/addressline.h"

#include "core/strutil.h"

namespace {

bool EndsInDigit(const std::string& s) { return !s.empty() && s.back() >= '0' && s.back() <= '9'; }
bool EndsIn(const std::string& s, std::string_view chars) {
  return !s.empty() && chars.find(s.back()) != std::string_view::npos;
}

}  // namespace

std::string FormatHouseNumber(std::string_view house, std::string_view floor, std::string_view door) {
  const std::string h = TrimRight(house), f = TrimRight(floor), d = TrimRight(door);
  std::string s = h;
  if (EndsInDigit(s)) s += '.';
  if (!f.empty()) {
    // After "12." the floor follows directly; after "12/A" it needs a blank.
    if (!s.empty() && s.back() != '.') s += ' ';
    s += f;
    if (!EndsIn(f, "./")) s += '.';
  }
  if (!d.empty()) {
    if (!s.empty() && !EndsIn(s, "./")) s += ' ';
    s += d;
    if (EndsInDigit(d)) s += '.';
  }
  return s;
}

std::string FormatAddressLine(int width, std::string_view place, std::string_view street,
                              std::string_view streetKind, std::string_view housePart) {
  const std::string p = TrimRight(place), s = TrimRight(street), h = TrimRight(housePart);
  std::string k = TrimRight(streetKind);
  // Captures by reference, so calling it again uses the shortened k.
  auto join = [&] { return p + " " + s + " " + k + " " + h; };
  std::string line = join();
  if (static_cast<int>(line.size()) > width) {
    // Trimmed again because the cut can end on a blank, which would double the separator.
    k = TrimRight(std::string_view(k).substr(0, 4));
    line = join();
  }
  if (static_cast<int>(line.size()) > width) line = p + " " + s + " " + h;
  return PadRight(line, width);
}
