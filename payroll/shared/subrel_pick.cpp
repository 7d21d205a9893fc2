/*
 * Runs a modal pick over a span list, working on a local copy so that the caller's entry changes
 * only on an accepted choice.
 */
#include "payroll/shared/subrel_pick.h"

#include <cstring>

#include "browse/entryform.h"
#include "browse/listbrowse.h"
#include "platform/cp852.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace Payroll {

bool PickSubRelationship(TRecordTable& list, TSubRelationshipRec& entry) {
  TEntryWindowSave* save = nullptr;
  OpenEntryWindow(save, "Részjogviszonyok"_852, 14, 5, 62, 15, 0, GetTextAttribute());
  int column = 1, row = 1;
  std::int32_t current = 1;
  TSubRelationshipRec span{};
  char key = 0;
  const auto format = [](int, int&, void* buffer, std::int32_t recNo) {
    TSubRelationshipRec s;
    // Copied bytewise because the buffer is untyped; this relies on the record being trivially
    // copyable.
    std::memcpy(&s, buffer, sizeof s);
    // Record 0 becomes row 1, the header; record 7, say, becomes row 2, a span line.
    return FormatSubRelationshipRow(recNo == 0 ? 1 : 2, s);
  };
  BrowseRecordTable(list, 1, column, row, current, &span, "ENTER-választ Esc-ki"_852, MakeKeySet({13, 27}), key,
                    GetFrameChars(2), nullptr, format);
  CloseEntryWindow(save);
  if (key != 13 || current < 1) return false;
  entry = span;
  return true;
}

}  // namespace Payroll
