/*
 * Moves the firm's filing texts between two INI files and one fixed record. Reading and writing
 * walk the same key table, and a key doubles as the name of its record field, so a key added to
 * the table needs a field of that name in FirmFilingLayout.
 */
#include "newyear/filingdata.h"

#include <string>
#include <vector>

#include "payroll/year2025/firmsheet.h"
#include "payroll/year2025/settingsini.h"
#include "platform/cp852.h"

namespace NewYear {

namespace {

constexpr std::string_view kFirmKeys[] = {"adoszam",   "teljnev",  "adoazon", "csalgazd", "nebih", "jogelod",
                                          "kulfallam", "kulfazon", "uinev",   "uitel",    "uiemail"};
constexpr std::string_view kFolderKey = "navpath";

std::string FilingSection() { return std::string("ügyintéző"_852); }

}  // namespace

void ReadFirmFilingData(Year2025::TEdition& E, TFirmFilingRec& Rec) {
  Rec.Fill(' ');
  Year2025::OpenFirmIni(E);
  Year2025::OpenSettingsIni(E);
  for (std::string_view key : kFirmKeys) Rec.SetText(FirmFilingLayout.Field(key), Year2025::ReadFirmIni(E, "mber", key));
  Rec.SetText(FirmFilingLayout.Field(kFolderKey), Year2025::ReadSettingsIni(E, FilingSection(), kFolderKey));
  Year2025::CloseFirmIni(E);
  Year2025::CloseSettingsIni(E);
}

bool WriteFirmFilingData(Year2025::TEdition& E, const TFirmFilingRec& Rec) {
  const bool firmOpen = Year2025::OpenFirmIni(E);
  Year2025::OpenSettingsIni(E);
  std::vector<TIniChange> changes;
  for (std::string_view key : kFirmKeys)
    changes.push_back({"mber", std::string(key), std::string(Rec.Raw(FirmFilingLayout.Field(key)))});
  // If the firm file did not open, its eleven changes are skipped but the folder is still written,
  // so a false result may mean that one half was stored.
  const bool firmOk = firmOpen && Year2025::WriteFirmIniAll(E, changes);
  const bool folderOk = Year2025::WriteSettingsIni(E, FilingSection(), kFolderKey,
                                                   Rec.Raw(FirmFilingLayout.Field(kFolderKey)));
  Year2025::CloseFirmIni(E);
  Year2025::CloseSettingsIni(E);
  // This runs after a failed write too, once both INI objects are closed.
  Year2025::ReadFirmDataSheet(E, E.FirmData);
  return firmOk && folderOk;
}

}  // namespace NewYear
