// Fixture of the payroll layering check: the shared code including an edition.
#pragma once
#include "payroll/shared/relcodes.h"
#include "payroll/year2025/edition.h"
