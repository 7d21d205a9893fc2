/*
 * Moves the firm sheet between the firm's ini file and a record in memory, and reads the leave
 * base days and the data version. The functions that use the ini file open and close it themselves
 * through E.FirmIni.
 */
#include "payroll/year2025/firmsheet.h"

#include "core/dataversion.h"
#include "core/numtext.h"
#include "core/strutil.h"
#include "payroll/shared/edition_ini.h"
#include "payroll/shared/firm_sheet.h"
#include "payroll/year2025/settingsini.h"
#include "platform/cp852.h"

namespace Year2025 {

void RebuildAddressLines(TFirmRec& Firm) {
  if (!Firm.Get("ahely").empty()) Payroll::RebuildFirmAddressLine(Firm, "cim", 'a');
  // The copy comes before the second test of lhely, so copied parts also produce an lcim; if both
  // towns are blank, lcim stays as read.
  if (Firm.Get("lhely").empty())
    for (std::string_view part : Payroll::kFirmAddressParts)
      Firm.SetText(FirmRecLayout.Field("l" + std::string(part)), Firm.Stored("a" + std::string(part)));
  if (!Firm.Get("lhely").empty()) Payroll::RebuildFirmAddressLine(Firm, "lcim", 'l');
}

bool ReadFirmDataSheet(TEdition& E, TFirmRec& Firm) {
  if (!OpenFirmIni(E)) {
    Firm.Fill(' ');
    return false;
  }
  Payroll::ReadFirmSheetFields(*E.FirmIni, Firm);
  RebuildAddressLines(Firm);
  CloseFirmIni(E);
  LoadLeaveBaseDays(E);
  return true;
}

bool WriteFirmDataSheet(TEdition& E, const TFirmRec& Firm, std::string* Why) {
  const bool ok = OpenFirmIni(E) && WriteFirmIniAll(E, Payroll::FirmSheetChanges(Firm));
  // The reason is taken from E.FirmIni, so it has to be fetched before the file is closed.
  if (!ok && Why) *Why = Payroll::IniFailureReason(E.FirmIni.get());
  CloseFirmIni(E);
  return ok;
}

void LoadLeaveBaseDays(TEdition& E) {
  OpenFirmIni(E);
  E.LeaveBaseDays = TextToInt16(ReadFirmIniDefault(E, "törzspar"_852, "knalapszabi", "50"));
  CloseFirmIni(E);
}

void ReadDataVersion(TEdition& E) { ReadDataVersionFile(E.DataVersion); }

int WriteDataVersion() { return WriteDataVersionFile(kDataVersion); }

}  // namespace Year2025
