/*
 * Orders versions as plain text, so "10" sorts before "9".
 */
#include "newyear/yearcrossing.h"

namespace NewYear {

bool VersionBefore(std::string_view version, std::string_view gate) { return version.substr(0, 20) < gate; }

}  // namespace NewYear
