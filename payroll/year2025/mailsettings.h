// The e-mail settings form of the 2025 edition (payroll/shared/mailform.h):
// the workstation's SMTP data in marvok.bini, the firm's reply-to address in
// mber.par.
#pragma once

#include <string_view>

#include "payroll/year2025/edition.h"

namespace Year2025 {

// Runs the form in the current window; true when closed with F10, false on
// Esc. The caller opens SettingsIni and FirmIni before and closes them
// after.
bool EditEmailSettings(TEdition& E);
// An at sign and a '.', the first at sign before the last '.'.
bool IsValidEmail(std::string_view Address);

}  // namespace Year2025
