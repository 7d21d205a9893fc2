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

TFileResult UpgradeCompanyDataQuietly(Year2025::TEdition& E) {
  TFileResult r;
  r.File = "program.ver";
  const std::string csere = ParentDir(platform::NameFromUtf8(platform::CurrentFolderPath())) + "/csere/adlap.lpar";
  if (platform::FileExists("adlap.lpar") && platform::FileExists(csere)) {
    if (MergeParameterFile("adlap.lpar", csere, TMergeOutput::kCaptionLine) == TMergeResult::kBadHeader) {
      r.Fail(std::string("Szabálytalan fejléc: "_852) + csere);
      return r;
    }
  }
  Year2025::ReadDataVersion(E);
  if (VersionBefore(E.DataVersion, "V2025.01(2025.01.14)")) {
    Say(std::string("Jogviszony időszakok..."_852));
    if (platform::FileExists("idok.dat")) {
      RebuildIndexFromSpec(false, "idok idok 2100 1 857 2 1 11 859 4 258 8");
      const bool a = OpOk;
      RebuildIndexFromSpec(false, "idok idokn 2100 1 12 30 258 8");
      if (!a || !OpOk) r.Fail(std::string("Az időszak-indexek nem építhetők fel"_852));
    }
    EndLine();
    if (r.Failed) return r;
  }
  if (VersionBefore(E.DataVersion, "V2025.01(2025.01.23)")) {
    // The employee-master step has work only where employees came over.
    TDataFile dt;
    OpenOldFile(dt, "dt.dat", 2100);
    if (OpOk) {
      const int n = CountUsedRecords(dt);
      CloseDataFile(dt);
      if (n > 0) {
        r.Fail(std::string("A törzsadatok frissítése ebben a változatban még nem készült el"_852));
        return r;
      }
    }
  }
  CheckIo(Year2025::WriteDataVersion(), "program.ver");
  return r;
}

}  // namespace NewYear
