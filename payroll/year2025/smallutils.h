// Small stand-alone rules and utilities of the edition: hours.minutes
// checks, a file copy, a framed box on the console, sums over parts of
// arrays, farm occupation codes, a benefit looked up by a key taken from
// another record, and the share figure of the social contribution tax rate.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "payroll/year2025/edition.h"

namespace Year2025 {

// The fraction of X (toward zero) is below 0.6; negative values pass.
bool IsValidHourMinute(double X);
// The platform's file copy, overwriting Target; the names (code page 852)
// are passed as they are. True on success.
bool CopyOneFile(std::string_view Source, std::string_view Target);
// An empty box with a double-line frame and Title centred on its top line,
// in the current attribute, its shadow first when Shadow; the console window
// is left set to the interior, the cursor at (1, 1). X1 = 0 gives the box
// (10, 6)-(70, 19). FrameStyle is not used. Nothing under the box is saved.
void ShowFramedMessage(std::string_view Title, std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2,
                       std::uint8_t Y2, std::uint8_t FrameStyle, bool Shadow);
// The sum of the elements First .. Last (1-based), 0 when First > Last;
// positions outside the array are left out.
double SumOfDoubles(std::span<const double> Values, std::int16_t First, std::int16_t Last);
// The same added in a signed 16-bit accumulator, which wraps around (two's
// complement) as the original's did; the result as a double.
double SumOfInt16Values(std::span<const std::int16_t> Values, std::int16_t First, std::int16_t Last);
// "8421", "7333", or beginning with "61".
bool IsFarmOccupationCode(std::string_view Code);
// Benefit := 1200 zero bytes; the key = Source's 11 characters at 30, its
// character at 45, its 8 characters at 63 and its character at 46; true
// when that key is in tapindk.idx and its record is live. The benefit files
// must be open; Source holds at least 71 bytes.
bool FindBenefitBySourceKey(TEdition& E, std::span<const unsigned char> Source, TBenefitRec& Benefit,
                            std::int32_t& RecNo);
// r := the szocho rate of the period (wage parameter 23) / 100; when
// 0.195 - r > 0 and r is not 0, (0.195 - r) x 100000 / r rounded to a whole
// number; otherwise 0.
double SzochoCutRatio(const TEdition& E, std::string_view Period);

}  // namespace Year2025
