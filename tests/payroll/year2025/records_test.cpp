/*
 * Checks that a new edition starts with blank firm data and without FirmIni.
 */
#include <gtest/gtest.h>

#include "payroll/year2025/edition.h"

namespace {

TEST(Edition, StartsBlank) {
  Year2025::TEdition e;
  EXPECT_EQ(std::string(e.FirmData.Raw({0, 614})), std::string(614, ' '));
  EXPECT_EQ(e.WorkSchedules[3].Bytes[0], 0);
  EXPECT_FALSE(e.FirmIni);
}

}  // namespace
