/*
 * Blanks the firm data sheet on construction; other members keep their own initial state.
 */
#include "payroll/year2025/edition.h"

namespace Year2025 {

TEdition::TEdition() { FirmData.Fill(' '); }

TEdition::~TEdition() = default;

}  // namespace Year2025
