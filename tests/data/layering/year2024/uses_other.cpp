// Fixture of the payroll layering check: the 2024 edition including a 2025 header.
#include "payroll/year2024/code_rules.h"
#include "payroll/year2025/codematch.h"
