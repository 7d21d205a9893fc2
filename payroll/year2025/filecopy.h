// Copying one file of a firm folder over another.
#pragma once

#include <string_view>

namespace Year2025 {

// Copies source over target (both code page 852 names, found without regard
// to letter case); the target is replaced as a whole (temporary file and
// rename), so a failed copy leaves the old target. True on success; false
// when the source is missing or either side fails.
bool CopyOneFile(std::string_view source, std::string_view target);

}  // namespace Year2025
