/*
 * Shows index-backed records in the pick list: each request of the list goes to Fetch of the given
 * rows.
 */
#include "payroll/shared/indexrows.h"

#include "recfile/engine_status.h"
#include "recfile/locking.h"
#include "screen/choice.h"

namespace Payroll {

std::int32_t RunRecordList(TIndexRows& rows, int x1, int y1, int x2, int y2, std::string_view title) {
  if (!rows.Index || !rows.Data || !rows.Data->IsOpen() || !rows.Index->DataFile.IsOpen()) return 0;
  rows.Buffer.assign(static_cast<std::size_t>(rows.Data->RecLen), 0);
  // Fetch moves through the index and so changes OpOk; the caller gets its own value back
  // afterwards.
  const bool savedOpOk = OpOk;
  SuspendRecordLocking();
  std::int32_t recNo = 0;
  PickRecord(x1, y1, x2, y2, title, "", 0, 0,
             [&rows](std::string& line, int mode, std::int32_t& r, bool& atEnd) { rows.Fetch(line, mode, r, atEnd); },
             nullptr, recNo);
  ResumeRecordLocking();
  OpOk = savedOpOk;
  return recNo;
}

}  // namespace Payroll
