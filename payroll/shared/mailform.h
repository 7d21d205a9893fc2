// The e-mail (SMTP) settings form, shared by both payroll editions.
//
// The sender's contact data, the SMTP account and four note lines are kept
// per workstation in marvok.bini (section "posta" + the station tag); the
// reply-to address per firm in mber.par (section "posta", key "válasz").
// Each edition hands the form its own INI access (TMailSettingsAccess).
//
//   row  label                  key         width   column of the value
//    2   "Ügyintéző neve...: "  ügyintéző    40     20
//    3   "Ügyintéző tel....: "  telefon      20     20
//    4   "Küldő e-mail címe: "  email        40     20
//    5   "E-mail usernév...: "  usernév      40     20
//    6   "E-mail jelszó....: "  jelszó       20     20   (shown as dots)
//    7   "Jelszó mégegyszer: "  (not kept)   20     20   (shown as dots)
//    8   "SMTP kiszolgáló..: "  smtp         40     20
//    9   "SMTP port........: "  port          3     20
//   10   "Válasz címzettje.: "  mber.par     40     20
//   12-15 "Megj1: ".."Megj4: "  megj1..megj4 60      8
//
// The password is never stored readable: "jelszó" holds it sealed for the
// user (platform/secret_store.h). A value of the earlier form (the plain
// Base64 text of the password) is still read, and is written back sealed as
// soon as the form reads it. A sealed value that cannot be opened (another
// user's, another key) shows as empty and is kept unless the password field
// is edited. Passwords are typed in the masked editor.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Payroll {

struct TMailSettingsAccess {
  // Key of the workstation's section "posta" of marvok.bini ('' when absent).
  std::function<std::string(std::string_view key)> ReadStation;
  // Stores a key there (an empty value removes it) and writes the file.
  std::function<bool(std::string_view key, std::string_view value)> WriteStation;
  // "válasz" of mber.par's section "posta", and its write (the caller
  // flushes and closes the firm file).
  std::function<std::string()> ReadReply;
  std::function<bool(std::string_view value)> WriteReply;
  // Writes marvok.bini back; false when that failed.
  std::function<bool()> FlushStation;
  // The file and the reason of the last failed write of marvok.bini, and
  // of mber.par, as lines of a message (code page 852).
  std::function<std::string()> StationFailure;
  std::function<std::string()> ReplyFailure;
};

// An at sign and a '.', the first at sign before the last '.'.
bool IsValidEmailAddress(std::string_view address);

// How the stored "jelszó" value was read.
enum class TStoredPassword { kNone, kProtected, kLegacy, kUnreadable };
// The password of a stored value (cut to 20 characters) and its form.
TStoredPassword ReadStoredPassword(std::string_view stored, std::string& password);

// Runs the form in the current window; true when it was left with F10,
// false on Esc. Writes back every field when it was left with F10 and a
// field was changed; a file that could not take them is said in one message
// with its reason.
bool RunMailSettingsForm(const TMailSettingsAccess& access);

}  // namespace Payroll
