#include "core/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

bool IsSeparator(char c) { return c == ',' || c == '.' || c == ':'; }
bool IsDigitPosition(char c) { return c == '#' || c == '@'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool HasNonZeroDigit(std::string_view s) {
  for (char c : s)
    if (c >= '1' && c <= '9') return true;
  return false;
}

std::string PadLeft(std::string s, std::size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

std::string_view TrimTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Reads an integer (see the header). Returns 0 and sets V on success, else
// the 1-based position of the character that stopped the reading.
int ReadInt32(std::string_view s, std::int32_t& v) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned base = 10;
  if (i < n && (s[i] == '$' || s[i] == '%' || s[i] == '&')) {
    base = s[i] == '$' ? 16 : s[i] == '%' ? 2 : 8;
    ++i;
  }
  if (i >= n) return static_cast<int>(i + 1);
  const std::uint64_t limit = base != 10 ? 0xFFFFFFFFull : negative ? 2147483648ull : 2147483647ull;
  std::uint64_t acc = 0;
  for (; i < n; ++i) {
    const char c = s[i];
    unsigned d = 99;
    if (IsDigit(c)) d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    if (d >= base) return static_cast<int>(i + 1);
    acc = acc * base + d;
    if (acc > limit) return static_cast<int>(i + 1);
  }
  // Two's complement arithmetic in 32 bits covers every case: decimal values
  // lie within range, other bases are reinterpreted.
  const std::uint32_t bits = static_cast<std::uint32_t>(acc);
  v = static_cast<std::int32_t>(negative ? 0u - bits : bits);
  return 0;
}

// Reads a plain real: leading blanks and tabs, an optional sign, digits with
// an optional point and decimals (at least one digit), an optional exponent.
// The whole text must be used up; anything else (and a value out of range)
// gives 0. from_chars reads it, so no locale is involved.
template <typename Real>
Real ReadReal(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t start = i;
  std::size_t digits = 0;
  while (i < n && IsDigit(s[i])) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < n && IsDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return 0;
  }
  if (i != n) return 0;
  Real value = 0;
  const auto r = std::from_chars(s.data() + start, s.data() + n, value, std::chars_format::general);
  if (r.ec != std::errc{} || r.ptr != s.data() + n) return 0;
  return negative ? -value : value;
}

template <typename Real>
Real ParseField(std::string_view field, bool colonIsPoint) {
  if (field.empty()) return 0;
  std::string t(field);
  if (auto p = t.find(','); p != std::string::npos) t[p] = '.';
  if (colonIsPoint)
    if (auto p = t.find(':'); p != std::string::npos) t[p] = '.';
  std::size_t front = 0;
  while (front < t.size() && t[front] != '-' && t[front] != '.' && !IsDigit(t[front])) ++front;
  t.erase(0, front);
  bool negative = false;
  std::size_t signPos = t.find('+');
  if (signPos == std::string::npos) {
    signPos = t.find('-');
    negative = signPos != std::string::npos;
  }
  if (signPos != std::string::npos) t.erase(signPos, 1);
  const Real value = ReadReal<Real>(t);
  return negative ? -value : value;
}

// The extended type carries 18 significant decimal digits; digits beyond
// them are binary noise (123456789.123 would end in ...122999999999593).
// A fixed text with more significant digits is rewritten from the value
// rounded to 18 digits, the places after them written as '0'.
constexpr int kSignificantDigits = 18;

std::string LimitSignificantDigits(const std::string& fixed, long double r, int precision) {
  const auto first = fixed.find_first_of("123456789");
  if (first == std::string::npos) return fixed;
  int significant = 0;
  for (std::size_t i = first; i < fixed.size(); ++i) significant += IsDigit(fixed[i]);
  if (significant <= kSignificantDigits) return fixed;

  char sci[64];
  const auto res = std::to_chars(sci, sci + sizeof sci, r, std::chars_format::scientific, kSignificantDigits - 1);
  const std::string_view text(sci, static_cast<std::size_t>(res.ptr - sci));  // [-]d.ddd...e[+-]x
  const auto e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (IsDigit(c)) digits += c;
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);

  // The digit of place value 10^p is digits[exponent - p] where that exists.
  std::string out = text[0] == '-' ? "-" : "";
  for (int p = exponent > 0 ? exponent : 0; p >= -precision; --p) {
    const int k = exponent - p;
    out += k >= 0 && k < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(k)] : '0';
    if (p == 0 && precision > 0) out += '.';
  }
  return out;
}

// Scaling by powers of ten one step at a time; the count is an int so that
// scaling back by -N works for N = -32768 too.
template <typename Real>
Real ScaleSteps(Real x, int n) {
  // volatile keeps every double step a rounded double, whatever the optimiser
  // does; extended steps are rounded to extended by the type itself.
  volatile Real y = x;
  if (n > 0)
    for (int i = 0; i < n; ++i) y = y * Real(10);
  else
    for (int i = 0; i < -n; ++i) y = y / Real(10);
  return y;
}

template <typename Real>
Real RoundHalfAway(Real x, std::int16_t n) {
  if (x == 0) return 0;
  Real y = ScaleSteps<Real>(x, n);
  // The half is added in extended precision, where y + 0.5 is exact for every
  // double y; in double it would carry 0.49999999999999994 up to 1.
  if (y > 0) y = static_cast<Real>(std::trunc(static_cast<long double>(y) + 0.5L));
  else if (y < 0) y = static_cast<Real>(std::trunc(static_cast<long double>(y) - 0.5L));
  y = ScaleSteps<Real>(y, -n);
  return y == 0 ? Real(0) : y;  // never -0
}

struct PictureText {
  std::string text;
  bool zero;  // the rounded number has no digit other than 0
};

// One pass of the picture formatter over A = |X|; Negative decides the sign.
// Positions are 1-based as in the mask description; at(i) is character i.
PictureText FormatPictureOnce(std::string_view mask, long double x, bool negative) {
  const long double a = std::fabs(x);
  std::string m(mask);
  auto at = [&m](std::size_t i) -> char& { return m[i - 1]; };

  // The sign position; a negative number without one takes position 1.
  std::size_t s = m.find('+');
  if (s == std::string::npos) s = m.find('-');
  s = s == std::string::npos ? 0 : s + 1;
  if (negative && s == 0) s = 1;
  char signMark = 0;
  if (s != 0 && s <= m.size()) {
    signMark = at(s);
    at(s) = ' ';
  }

  // Digit positions, the decimal point and the number of decimals.
  std::size_t intDigits = 0, fracDigits = 0, sepPos = 0;
  for (std::size_t i = 1; i <= m.size(); ++i) {
    if (IsDigitPosition(at(i))) ++intDigits, ++fracDigits;
    else if (IsSeparator(at(i))) sepPos = i, fracDigits = 0;
  }
  if (sepPos == 0) fracDigits = 0;
  intDigits -= fracDigits;

  // A last separator without decimals after it only ends the grouping.
  const bool dropSeparator = fracDigits == 0 && sepPos != 0;
  if (dropSeparator) {
    m.erase(sepPos - 1, 1);
    if (s > sepPos) s = sepPos;
  }

  // The number text, right-aligned, with its decimal point taken out.
  std::string t;
  if (fracDigits == 0) {
    t = PadLeft(RealToStr(a, 0), intDigits);
  } else {
    t = PadLeft(RealToStr(a, static_cast<std::int16_t>(fracDigits)), intDigits + fracDigits + 1);
    if (intDigits < t.size()) t.erase(intDigits, 1);
  }
  const bool zero = !HasNonZeroDigit(t);

  // Fill the digit positions from the left.
  std::size_t k = 0;
  for (std::size_t i = 1; i <= m.size() && k < t.size(); ++i) {
    const char c = at(i);
    if (static_cast<unsigned char>(c) <= 34) continue;  // blank, '!', '"'
    if (c == '#') {
      const char d = t[k++];
      at(i) = d;
      // A sign before the digits moves right, next to the first digit.
      if (d == ' ' && s != 0 && s < i) s = i;
    } else if (c == '@') {
      const char d = t[k++];
      at(i) = IsDigit(d) ? d : '0';
    } else if (IsSeparator(c) && i > 1) {
      if (s == i - 1) s = i;  // the sign moves over a separator right after it
      if (at(i - 1) == ' ') at(i) = ' ';  // no separator before the first digit
    }
  }

  if (k < t.size()) {  // does not fit
    m = std::string(mask);
    if (dropSeparator && sepPos <= m.size()) m.erase(sepPos - 1, 1);
  }

  const char sign = negative ? '-' : signMark == '+' ? '+' : ' ';
  if (s != 0 && s <= m.size()) at(s) = sign;

  for (char c : m) {
    if (IsDigitPosition(c)) {
      std::size_t width = mask.size();
      if (!mask.empty() && (mask.back() == ',' || mask.back() == '.')) --width;
      return {PadLeft(RealToText(RoundExtended(x, 0)), width), zero};
    }
  }
  return {m, zero};
}

}  // namespace

std::string FormatPicture(std::string_view mask, long double x) {
  const bool negative = x < 0;
  PictureText r = FormatPictureOnce(mask, x, negative);
  // A negative value that rounds to zero is shown as zero: no minus sign, and
  // no mask position given up to a sign.
  if (negative && r.zero) r = FormatPictureOnce(mask, x, false);
  return r.text;
}

double Scale10(double x, std::int16_t n) { return ScaleSteps<double>(x, n); }

long double Scale10Ext(long double x, std::int16_t n) { return ScaleSteps<long double>(x, n); }

double RoundDecimals(double x, std::int16_t n) { return RoundHalfAway<double>(x, n); }

long double RoundExtended(long double x, std::int16_t n) { return RoundHalfAway<long double>(x, n); }

double RoundToPower10(double x, std::int8_t n) {
  long double power = 1;  // 10^|n| is exact in extended precision up to 10^27
  for (int i = 0; i < std::abs(static_cast<int>(n)); ++i) power *= 10;
  const long double q = n >= 0 ? x / power : x * power;
  const long double r = std::nearbyint(q);  // ties to even in the default mode
  const double result = static_cast<double>(n >= 0 ? r * power : r / power);
  return result == 0 ? 0.0 : result;
}

std::string RealToStr(long double x, std::int16_t d) {
  const long double r = RoundExtended(x, d);
  const int precision = d > 0 ? d : 0;
  std::string buf;
  char small[128];
  auto res = std::to_chars(small, small + sizeof small, r, std::chars_format::fixed, precision);
  if (res.ec == std::errc{}) {
    buf.assign(small, res.ptr);
  } else {  // fixed notation of the largest extended value needs under 5000 digits
    buf.resize(static_cast<std::size_t>(5000 + precision));
    res = std::to_chars(buf.data(), buf.data() + buf.size(), r, std::chars_format::fixed, precision);
    buf.resize(static_cast<std::size_t>(res.ptr - buf.data()));
  }
  buf = LimitSignificantDigits(buf, r, precision);
  if (!buf.empty() && buf[0] == '-' && !HasNonZeroDigit(buf)) buf.erase(0, 1);
  return buf;
}

std::string RealToText(long double x) {
  const long double a = RoundExtended(x, 5);
  int d = 0;
  long double f = a - std::trunc(a);
  while (d < 15 && std::fabs(f - std::trunc(f)) > 0.000001L) {
    ++d;
    f *= 10;
  }
  std::string t = RealToStr(a, static_cast<std::int16_t>(d));
  if (t.find('.') != std::string::npos) {
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
  }
  return t;
}

std::string IntToText(std::int32_t n) { return std::to_string(n); }

std::string IntToStrZero(std::int32_t n, std::int16_t width) {
  std::string t = IntToText(n);
  if (width > 0 && t.size() < static_cast<std::size_t>(width))
    t.insert(0, static_cast<std::size_t>(width) - t.size(), '0');
  return t;
}

std::int16_t TextToInt16(std::string_view s) {
  std::int32_t v = 0;
  if (ReadInt32(TrimTrailingBlanks(s), v) != 0) return 0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}

bool TryTextToInt16(std::string_view s, std::int16_t& v) {
  std::int32_t value = 0;
  const int stop = ReadInt32(TrimTrailingBlanks(s), value);
  if (stop != 0) {
    v = static_cast<std::int16_t>(stop);
    return false;
  }
  v = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  return true;
}

std::int32_t TextToInt32(std::string_view s) {
  std::int32_t v = 0;
  return ReadInt32(s, v) == 0 ? v : 0;
}

double ParseNumber(std::string_view field) { return ParseField<double>(field, false); }

double ParseNumber(const char* buf, std::int16_t len) {
  return len > 0 ? ParseNumber(std::string_view(buf, static_cast<std::size_t>(len))) : 0;
}

long double ParseNumberExt(std::string_view field) { return ParseField<long double>(field, true); }

long double ParseNumberExt(const char* buf, std::int16_t len) {
  return len > 0 ? ParseNumberExt(std::string_view(buf, static_cast<std::size_t>(len))) : 0;
}

std::string BuildNumberMask(bool grouping, std::int16_t width, std::int16_t decimals, bool isSigned) {
  if (width <= 0) return {};
  std::string m(static_cast<std::size_t>(width), '#');
  int k = width;
  if (decimals > 0 && decimals < width) {
    m[static_cast<std::size_t>(width - decimals - 1)] = ',';
    k -= decimals + 1;
  }
  if (isSigned) {
    m[0] = '-';
    k -= 1;
  }
  if (grouping) {
    const int groups = (k - 1) / 3 - 1;
    if (groups > 0) {
      int p = width + 1;
      if (decimals != 0) {
        const auto comma = m.find(',');
        p = comma == std::string::npos ? 0 : static_cast<int>(comma) + 1;
      }
      for (int g = 0; g < groups && p - 4 >= 1; ++g) {
        p -= 4;
        m[static_cast<std::size_t>(p - 1)] = '.';
      }
    }
    if (decimals == 0) m += '.';
  }
  return m;
}

std::string NormalizeNumberMask(std::string_view mask) {
  std::string m(mask);
  const auto p = m.find_last_of(".,");
  if (p == std::string::npos) return m;
  const bool atEnd = p + 1 == m.size();
  m[p] = atEnd ? '.' : ',';
  for (std::size_t i = 0; i < p; ++i) {
    const char c = m[i];
    if (c == ' ' || c == '.' || (atEnd && c == ',')) m[i] = '#';
  }
  return m;
}

double MaxReal(double a, double b) { return a > b ? a : b; }
double MinReal(double a, double b) { return a < b ? a : b; }
std::int32_t MaxInt32(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
std::int32_t MinInt32(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
