#include "core/amountwords.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "core/numtext.h"
#include "platform/cp852.h"

namespace {

const std::array<std::string_view, 10> kUnits = {
  "", "egy", "kettö"_852, "három"_852, "négy"_852, "öt"_852, "hat", "hét"_852, "nyolc", "kilenc",
};
const std::array<std::string_view, 10> kTens = {
  "", "tíz"_852, "húsz"_852, "harminc", "negyven", "ötven"_852, "hatvan", "hetven", "nyolcvan", "kilencven",
};
// The word written when the group G (1 = the last three digits) starts after
// a finished non-zero group: G = 1 follows the thousands.
const std::array<std::string_view, 5> kGroups = {"", "ezer", "millió"_852, "milliárd"_852, ""};

std::size_t DigitValue(char c) { return c >= '0' && c <= '9' ? static_cast<std::size_t>(c - '0') : 0; }

}  // namespace

std::string NumberWords(std::string_view digits, long double x) {
  if (digits.size() > 12) throw std::out_of_range("NumberWords: more than twelve digits");
  std::string result;
  bool started = false;
  const std::size_t n = digits.size();
  for (std::size_t i = 1; i <= n; ++i) {
    const std::size_t r = n - i + 1;  // digits from here to the end
    const std::size_t g = (r - 1) / 3 + 1;
    const char c = digits[i - 1];
    const std::size_t v = DigitValue(c);
    if (v > 0) started = true;
    if (!started) continue;
    switch (r % 3) {
      case 0:  // hundreds
        if (!result.empty() && i > 3 && digits.substr(i - 4, 3) != "000")
          result += g < kGroups.size() ? kGroups[g] : "";
        if (!result.empty() && g == 1 && std::fabs(x) > 1000 && digits.substr(n - 3) != "000") result += '-';
        if (v == 1) result += "száz"_852;
        else if (v > 1) result += std::string(kUnits[v]) + std::string("száz"_852);
        break;
      case 1:  // units
        result += kUnits[v];
        break;
      default: {  // tens
        const bool nextZero = i < n && DigitValue(digits[i]) == 0;
        if (nextZero) result += kTens[v];
        else if (v == 1) result += "tizen";
        else if (v == 2) result += "huszon";
        else result += kTens[v];
        break;
      }
    }
  }
  if (result.empty()) result = "nulla";
  return result;
}

std::string AmountInWords(long double x) {
  // Whole fillér first: 12.999 is 13 forints, and floating-point noise such
  // as 0.30000000000000004 leaves no stray fillér.
  const long double cents = RoundExtended(std::fabs(x) * 100, 0);
  // Twelve digits of forints at most; a larger amount (or no number at all)
  // has no words here and is reported, never cut to a wrong text.
  if (!(cents < 1e14L)) throw std::out_of_range("AmountInWords: amount outside +-999 999 999 999.99");
  const long double forints = std::trunc(cents / 100);
  const long double filler = cents - forints * 100;  // an integer 0 .. 99

  std::string result = NumberWords(FormatPicture("@@@@@@@@@@@@", forints), x) + " Ft";
  if (filler > 0) result += " " + NumberWords(FormatPicture("@@", filler), x) + std::string(" Fillér"_852);
  if (result[0] >= 'a' && result[0] <= 'z') result[0] = static_cast<char>(result[0] - 'a' + 'A');
  if (x < 0 && cents > 0) result.insert(0, "MINUSZ ");
  return result;
}
