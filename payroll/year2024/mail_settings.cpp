/*
 * Connects the shared mail settings form to this edition by filling an access object with
 * callbacks. The station values are read and written in the settings INI and the reply address in
 * the firm INI, both under section "posta"; the form's result is returned unchanged.
 */
#include "payroll/year2024/mail_settings.h"

#include "payroll/shared/edition_ini.h"
#include "payroll/shared/mailform.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/settings_files.h"
#include "platform/cp852.h"

namespace Year2024 {

bool EditMailSettings(TEdition& ed) {
  Payroll::TMailSettingsAccess access;
  access.ReadStation = [&ed](std::string_view key) {
    std::string value;
    ReadSettingsIni(ed, value, "posta", key);
    return value;
  };
  access.WriteStation = [&ed](std::string_view key, std::string_view value) {
    return WriteSettingsIni(ed, "posta", key, value);
  };
  // The reply address has one fixed key, so unlike the station callbacks this one takes none.
  access.ReadReply = [&ed] {
    std::string value;
    ReadFirmIni(ed, value, "posta", "válasz"_852);
    return value;
  };
  access.WriteReply = [&ed](std::string_view value) { return WriteFirmIni(ed, "posta", "válasz"_852, value); };
  access.FlushStation = [&ed] { return FlushSettingsIni(ed); };
  // The failure texts are built only when the form asks, so they reflect the INI object's state at
  // that moment.
  access.StationFailure = [&ed] { return Payroll::IniFailureLines(ed.SettingsIni.get(), Payroll::kSettingsIniName); };
  access.ReplyFailure = [&ed] { return Payroll::IniFailureLines(ed.FirmIni.get(), Payroll::kFirmIniName); };
  return Payroll::RunMailSettingsForm(access);
}

}  // namespace Year2024
