/*
 * Turns the platform copy's zero result into true, any other into false.
 */
#include "payroll/year2025/filecopy.h"

#include "platform/files.h"

namespace Year2025 {

bool CopyOneFile(std::string_view source, std::string_view target) { return platform::CopyFile(source, target) == 0; }

}  // namespace Year2025
