// Fixture of the payroll layering check: the 2025 edition including a 2024 header.
#pragma once
#include "payroll/shared/periodmath.h"
#  include <payroll/year2024/edition.h>
