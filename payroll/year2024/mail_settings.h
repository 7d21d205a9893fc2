// The e-mail settings form of the 2024 edition: the same form and password
// store as the 2025 edition (payroll/shared/mailform.h), over the edition's
// own INI objects.
#pragma once

namespace Year2024 {

struct TEdition;

// Needs SettingsIni and FirmIni open; the reply address goes into FirmIni,
// which the caller flushes and closes afterwards. True when the form was
// left with F10.
bool EditMailSettings(TEdition& ed);

}  // namespace Year2024
