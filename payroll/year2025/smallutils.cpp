/*
 * Gathers small independent helpers that share no state and need no call order among themselves.
 * Most are pure calculations on their arguments; the others reach the disk, the console or the
 * edition's benefit files and wage parameters. The array sums clamp their range before reading,
 * and the benefit lookup checks its source length before cutting out the key.
 */
#include "payroll/year2025/smallutils.h"

#include <cmath>

#include "core/numtext.h"
#include "payroll/year2025/wagerules.h"
#include "payroll/year2025/yearfiles.h"
#include "platform/files.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace Year2025 {

// 7.45 passes with a fraction of 0.45; 7.75 fails.
bool IsValidHourMinute(double X) { return X - std::trunc(X) < 0.6; }

bool CopyOneFile(std::string_view Source, std::string_view Target) {
  return platform::CopyFile(Source, Target) == 0;
}

void ShowFramedMessage(std::string_view Title, std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2,
                       std::uint8_t Y2, std::uint8_t, bool Shadow) {
  int x1 = X1, y1 = Y1, x2 = X2, y2 = Y2;
  // X1 = 0 replaces all four coordinates, so the other three arguments are then ignored.
  if (X1 == 0) {
    x1 = 10;
    y1 = 6;
    x2 = 70;
    y2 = 19;
  }
  // Read before the drawing calls, so the fill and the frame use the attribute in force on entry.
  const std::uint8_t attr = GetTextAttribute();
  if (Shadow) DrawShadow(x1, y1, x2, y2);
  SetWindow(x1, y1, x2, y2);
  FillWindow(' ', attr);
  DrawWindowFrame(Title, GetFrameChars(2), attr, attr);
  UpdateScreen();
}

double SumOfDoubles(std::span<const double> Values, std::int16_t First, std::int16_t Last) {
  double sum = 0;
  // Clamping both ends keeps i - 1 inside the span: First 0 and Last 5 over three values add all
  // three.
  const int last = std::min<int>(Last, static_cast<int>(Values.size()));
  for (int i = std::max<int>(First, 1); i <= last; ++i) sum += Values[static_cast<std::size_t>(i - 1)];
  return sum;
}

double SumOfInt16Values(std::span<const std::int16_t> Values, std::int16_t First, std::int16_t Last) {
  std::uint16_t sum = 0;  // unsigned arithmetic wraps; read back as signed
  const int last = std::min<int>(Last, static_cast<int>(Values.size()));
  // Negative values join as their 16-bit pattern, and the final cast restores the sign: 30000 +
  // 10000 gives 40000, read back as -25536.
  for (int i = std::max<int>(First, 1); i <= last; ++i)
    sum = static_cast<std::uint16_t>(sum + static_cast<std::uint16_t>(Values[static_cast<std::size_t>(i - 1)]));
  return static_cast<double>(static_cast<std::int16_t>(sum));
}

bool IsFarmOccupationCode(std::string_view Code) {
  return Code == "8421" || Code == "7333" || Code.substr(0, 2) == "61";
}

bool FindBenefitBySourceKey(TEdition& E, std::span<const unsigned char> Source, TBenefitRec& Benefit,
                            std::int32_t& RecNo) {
  Benefit.Fill(0);
  // The furthest field read is 8 bytes at 63, ending at 71. A shorter source leaves Benefit zeroed
  // and RecNo untouched.
  if (Source.size() < 71) return false;
  const auto chars = [&](std::size_t ofs, std::size_t len) {
    return std::string(reinterpret_cast<const char*>(Source.data()) + ofs, len);
  };
  // The key has 21 characters, and the one at 46 goes last, after the block from 63, not in source
  // order.
  const std::string key = chars(30, 11) + chars(45, 1) + chars(63, 8) + chars(46, 1);
  return FindBenefitRecord(E, key, RecNo, Benefit);
}

double SzochoCutRatio(const TEdition& E, std::string_view Period) {
  const double r = GetWageParam(E, kParSzochoRate, Period) / 100;
  // The r != 0 test protects the division. A rate of 13 gives r = 0.13 and 0.065 x 100000 / 0.13 =
  // 50000.
  if (0.195 - r > 0 && r != 0) return RoundDecimals((0.195 - r) * 100000 / r, 0);
  return 0;
}

}  // namespace Year2025
