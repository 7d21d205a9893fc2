#include "newyear/yearcrossing.h"

#include "core/pathutil.h"
#include "newyear/convertframe.h"
#include "newyear/ioerror.h"
#include "newyear/paramfile.h"
#include "payroll/year2025/firmsheet.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "recfile/engine_status.h"
#include "recfile/rebuild.h"

namespace NewYear {

namespace {

bool NewFirmHasEmployees(Year2025::TEdition& E) {
  return E.EmployeeFile.IsOpen() && CountUsedRecords(E.EmployeeFile) > 0;
}

}  // namespace

TFileResult CarryOverRemainingLeave(Year2025::TEdition& E, std::string_view, std::string_view) {
  TFileResult r;
  r.File = std::string("szabadság"_852);
  if (NewFirmHasEmployees(E)) r.Fail(std::string("A szabadság áthozatala ebben a változatban még nem készült el"_852));
  return r;
}

bool VersionBefore(std::string_view version, std::string_view gate) { return version.substr(0, 20) < gate; }

}  // namespace NewYear
