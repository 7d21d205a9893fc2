/*
 * Connects the shared e-mail settings form to this edition's two settings stores through
 * callbacks, so the form can read, write and flush values without knowing TEdition.
 */
#include "payroll/year2025/mailsettings.h"

#include "payroll/shared/edition_ini.h"
#include "payroll/shared/mailform.h"
#include "payroll/year2025/settingsini.h"
#include "platform/cp852.h"

namespace Year2025 {

bool EditEmailSettings(TEdition& E) {
  // The callbacks hold E by reference, so access must not be used after E is gone. Both failure
  // callbacks fetch the store's pointer when called, not when they are set up.
  Payroll::TMailSettingsAccess access;
  access.ReadStation = [&E](std::string_view key) { return ReadSettingsIni(E, "posta", key); };
  access.WriteStation = [&E](std::string_view key, std::string_view value) {
    return WriteSettingsIni(E, "posta", key, value);
  };
  access.ReadReply = [&E] { return ReadFirmIni(E, "posta", "válasz"_852); };
  access.WriteReply = [&E](std::string_view value) { return WriteFirmIni(E, "posta", "válasz"_852, value); };
  access.FlushStation = [&E] { return FlushSettingsIni(E); };
  access.StationFailure = [&E] { return Payroll::IniFailureLines(E.SettingsIni.get(), Payroll::kSettingsIniName); };
  access.ReplyFailure = [&E] { return Payroll::IniFailureLines(E.FirmIni.get(), Payroll::kFirmIniName); };
  return Payroll::RunMailSettingsForm(access);
}

bool IsValidEmail(std::string_view Address) { return Payroll::IsValidEmailAddress(Address); }

}  // namespace Year2025
