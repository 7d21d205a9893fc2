// The pick list of sub-relationships: a span list shown in an entry window
// titled "Részjogviszonyok" (columns 14..62, rows 5..15, in the current text
// attribute), one header row and one row per span, until Enter or Esc.
#pragma once

#include "browse/rectable.h"
#include "payroll/shared/subrel.h"

namespace Payroll {

// Enter: entry := the highlighted span, true. Esc, or an empty list: false,
// entry unchanged. The window is closed either way.
bool PickSubRelationship(TRecordTable& list, TSubRelationshipRec& entry);

}  // namespace Payroll
