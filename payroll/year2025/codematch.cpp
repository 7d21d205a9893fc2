/*
 * Two tests split by quality codes 17 and 91: the first rejects them, the second requires them, so
 * none passes both.
 */
#include "payroll/year2025/codematch.h"

namespace Year2025 {

bool IsTbjLiableRelation(std::string_view rel, std::string_view qual, std::string_view) {
  return !MatchCodePattern(rel, RelGroupB) && !MatchCodePattern(qual, "17 91");
}
bool IsQual17Or91NonPensioner(std::string_view rel, std::string_view qual, std::string_view) {
  return !IsPensionerRelation(rel) && MatchCodePattern(qual, "17 91");
}

}  // namespace Year2025
