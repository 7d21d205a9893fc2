/*
 * Lets the user edit the mail settings as a column of text fields and stores them through the
 * callbacks of the edition. The form works on v_, one text per field: Open fills it, EditOne
 * changes it, CheckAll tests it on F10 and Save writes it back. Run fixes that order and saves
 * only after F10 with a change. The password goes its own way, being sealed before it is stored
 * and left alone when not edited.
 */
#include "payroll/shared/mailform.h"

#include <array>
#include <memory>

#include "browse/password.h"
#include "browse/rowmsg.h"
#include "core/codepage.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "platform/secret_store.h"
#include "screen/fieldedit.h"
#include "screen/forms.h"
#include "screen/keys.h"
#include "screen/menubar.h"
#include "screen/msgbox.h"
#include "screen/screen.h"

namespace Payroll {

namespace {

// The values are the positions in kFields and v_, so both lists must keep one order. The notes
// after kNote1 have no names; they are 10 to 12, which makes the count 13.
enum Field { kName, kPhone, kSender, kUser, kPassword, kRepeat, kServer, kPort, kReply, kNote1, kFieldCount = 13 };

struct TFieldDef {
  std::string_view Key;  // '' for the repeated password and the reply address
  std::string_view Label;
  int Width;
  int Row;
  int Column;  // of the value
};

const std::array<TFieldDef, kFieldCount> kFields = {{
    {"ügyintéző"_852, "Ügyintéző neve...: "_852, 40, 2, 20},
    {"telefon", "Ügyintéző tel....: "_852, 20, 3, 20},
    {"email", "Küldő e-mail címe: "_852, 40, 4, 20},
    {"usernév"_852, "E-mail usernév...: "_852, 40, 5, 20},
    {"jelszó"_852, "E-mail jelszó....: "_852, 20, 6, 20},
    {"", "Jelszó mégegyszer: "_852, 20, 7, 20},
    {"smtp", "SMTP kiszolgáló..: "_852, 40, 8, 20},
    {"port", "SMTP port........: ", 3, 9, 20},
    {"", "Válasz címzettje.: "_852, 40, 10, 20},
    {"megj1", "Megj1: ", 60, 12, 8},
    {"megj2", "Megj2: ", 60, 13, 8},
    {"megj3", "Megj3: ", 60, 14, 8},
    {"megj4", "Megj4: ", 60, 15, 8},
}};

// Must equal the width of the two password rows in kFields, so that a stored password fits its
// field.
constexpr std::size_t kPasswordWidth = 20;

std::string Cut(std::string_view value, int width) {
  return TrimRight(value.substr(0, static_cast<std::size_t>(width)));
}

bool IsPasswordField(int f) { return f == kPassword || f == kRepeat; }

void Message(std::string_view text) { AskButtons(text, ""); }

class TMailForm {
 public:
  explicit TMailForm(const TMailSettingsAccess& access) : a_(access) {}

  bool Run() {
    Open();
    Draw();
    TMenuBar* savedBar = nullptr;
    PushMenuBar(savedBar);
    std::unique_ptr<TMenuBar> bar;
    BuildHotKeyBar(bar, "F10-tovább Esc-kilép"_852, WindowBottom0() + 3, WindowLeft0() + 1, WindowRight0() + 1);
    const bool saved = Edit();
    // The form's own bar has to be gone before the saved one is put back.
    if (bar) bar->Done();
    bar.reset();
    PopMenuBar(savedBar);
    MoveCursor(1, 16);
    // Esc skips this, but what Open wrote by itself (a resealed password, the default port, the
    // removed reply key) stays written.
    if (saved && changed_) Save();
    return saved;
  }

 private:
  void Open() {
    // The password is left out because its stored text is sealed or encoded and needs
    // ReadStoredPassword.
    for (int f = 0; f < kFieldCount; ++f)
      if (!kFields[f].Key.empty() && f != kPassword) v_[f] = Cut(a_.ReadStation(kFields[f].Key), kFields[f].Width);
    v_[kReply] = Cut(a_.ReadReply(), kFields[kReply].Width);
    readReply_ = v_[kReply];
    const std::string stored = a_.ReadStation("jelszó"_852);
    passwordForm_ = ReadStoredPassword(stored, v_[kPassword]);
    if (passwordForm_ == TStoredPassword::kLegacy) {
      // An earlier version's readable value is sealed at once. When it cannot
      // be sealed it stays as it is stored, and the user is told.
      std::string sealed;
      if (platform::ProtectSecret(v_[kPassword], sealed))
        a_.WriteStation("jelszó"_852, sealed);
      else
        Message("A régi formában tárolt jelszót nem tudtam\nvédetten tárolni, régi formájában maradt!"_852);
    }
    // Both fields start equal, so a password nobody touches passes the comparison in CheckAll. An
    // unreadable one leaves both empty.
    v_[kRepeat] = v_[kPassword];
    readPassword_ = v_[kPassword];
    if (v_[kPort].empty()) {
      v_[kPort] = "587";
      // Written at once because setting the default does not count as a change, and without a
      // change Save does not run.
      a_.WriteStation("port", "587");
    }
    // The reply-to address's former place in the workstation's section.
    if (!TrimRight(a_.ReadStation("válasz"_852)).empty()) a_.WriteStation("válasz"_852, "");
  }

  std::string Shown(int f) const {
    return IsPasswordField(f) ? MaskText(v_[f]) : v_[f];
  }

  void DrawField(int f) {
    const TFieldDef& d = kFields[f];
    WriteAt(1, d.Row, d.Label, GetTextAttribute());
    WriteAt(d.Column, d.Row, PadRight(Shown(f), d.Width), GetTextAttribute());
  }

  void Draw() {
    for (int f = 0; f < kFieldCount; ++f) DrawField(f);
  }

  // Edits field f; the key that ended it.
  std::uint8_t EditOne(int f) {
    const TFieldDef& d = kFields[f];
    static const TKeySet exitKeys = MakeKeySet(std::string{'\r', '\x1b', static_cast<char>(kc::F10),
                                                           static_cast<char>(kc::Up), static_cast<char>(kc::Down)});
    std::string text = v_[f];
    char key = 0;
    TSavedRowPtr hint;
    if (f == kPort) {
      // v_ still holds the empty text here, so accepting the offered 587 counts as a change.
      if (TrimRight(text).empty()) text = "587";
      ShowTopLineMessage("25,465,587 lehet", hint);
    }
    {
      TEditOptionsGuard keep;
      // Addresses, user names and passwords must keep their letters as typed.
      EditUpperCase = false;
      if (IsPasswordField(f)) {
        MaskedLineEdit(text, d.Width, d.Column, d.Row, exitKeys, key);
      } else {
        EditField(text, 'C', d.Width, 0, false, "", d.Column, d.Row, exitKeys, key);
      }
    }
    if (hint) RestoreSavedRow(hint, true);
    text = TrimRight(text);
    if (text != v_[f]) {
      changed_ = true;
      // The repeated password does not set this; it is merely compared and is never stored.
      if (f == kPassword) passwordEdited_ = true;
    }
    // Taken over even when Esc ended the edit, which does no harm since Run then drops all of v_.
    v_[f] = text;
    DrawField(f);
    return static_cast<std::uint8_t>(key);
  }

  // The F10 checks; the field to go to when one fails, -1 when all pass.
  int CheckAll() {
    int go = -1;
    // Needed besides the test in Edit, because F10 pressed in the password field never passes
    // through the repeat field.
    if (v_[kPassword] != v_[kRepeat]) {
      Message("A jelszó és ismétlése eltérő!"_852);
      go = kPassword;
    } else if (!v_[kReply].empty() && v_[kReply] == v_[kSender]) {
      Message(std::string("A válasz e-mail csak üres, vagy\na küldő címétől eltérő lehet!"_852));
      // A user name that is no address passes with any sender; one that is an address must equal
      // the sender.
      go = kReply;
    } else if (IsValidEmailAddress(v_[kUser]) && v_[kUser] != v_[kSender]) {
      Message(std::string("Ha a usernév is e-mail cím, \ncsak a küldő címe lehet!"_852));
      go = kUser;
    }
    const std::string port = TrimRight(v_[kPort]);
    // Stands apart from the chain above, so two messages can follow each other; the port then
    // decides where the form goes.
    if (port != "25" && port != "465" && port != "587") {
      Message("A port csak 25,465 vagy 587 lehet!");
      go = kPort;
    }
    return go;
  }

  // True when left with F10 (checks passed), false on Esc.
  bool Edit() {
    int f = 0;
    for (;;) {
      std::uint8_t key = EditOne(f);
      // Tested before the field checks, so a wrong address cannot keep the user from leaving.
      if (key == 27) return false;
      // An empty sender fails too, unlike an empty reply address. With f unchanged, continue opens
      // the same field again.
      if (f == kSender && !IsValidEmailAddress(v_[kSender])) {
        Message("Nem szabályos e-mail cím!"_852);
        continue;
      }
      if (f == kRepeat && v_[kRepeat] != v_[kPassword]) {
        Message("Nem egyezik a jelszóval"_852);
        f = kPassword;
        continue;
      }
      if (f == kReply && !v_[kReply].empty() && !IsValidEmailAddress(v_[kReply])) {
        Message("Nem szabályos e-mail cím!"_852);
        continue;
      }
      if (key == '\r') {
        if (f < kFieldCount - 1) {
          ++f;
          continue;
        }
        // Enter on the last note acts as F10 and goes through the same checks.
        key = kc::F10;
      }
      if (key == kc::Up) {
        // Up and Down wrap around: Up from field 0 goes to 12, Down from 12 to 0.
        f = f == 0 ? kFieldCount - 1 : f - 1;
      } else if (key == kc::Down) {
        f = f == kFieldCount - 1 ? 0 : f + 1;
      } else if (key == kc::F10) {
        const int go = CheckAll();
        if (go < 0) return true;
        f = go;
      }
    }
  }

  void Save() {
    // The first failure of each file is kept with its reason; the user is
    // told once, after every write was tried.
    std::string station, reply;
    auto stationWrite = [&](std::string_view key, std::string_view value) {
      // StationFailure tells of the last failed write, so its text is fetched right here, before
      // another write can replace it.
      if (!a_.WriteStation(key, value) && station.empty()) station = a_.StationFailure();
    };
    for (int f = 0; f < kFieldCount; ++f) {
      if (kFields[f].Key.empty() || f == kPassword) continue;
      stationWrite(kFields[f].Key, v_[f]);
    }
    // The password is written only when it was edited: an unchanged one is
    // stored sealed already, or could not be opened and must survive.
    if (passwordEdited_ && v_[kPassword] != readPassword_) {
      std::string sealed;
      // An empty value removes the key, so a cleared password is not sealed.
      if (v_[kPassword].empty()) {
        stationWrite("jelszó"_852, "");
      } else if (platform::ProtectSecret(v_[kPassword], sealed)) {
        stationWrite("jelszó"_852, sealed);
      } else {
        Message("A jelszót nem tudtam védetten tárolni, nem mentettem!"_852);
      }
    }
    // (An empty reply address that was empty already loses nothing, even
    // where there is no mber.par to hold it.)
    if (!a_.WriteReply(v_[kReply]) && !(v_[kReply].empty() && readReply_.empty())) reply = a_.ReplyFailure();
    if (!a_.FlushStation() && station.empty()) station = a_.StationFailure();
    if (!station.empty() || !reply.empty())
      ShowSettingsFailure(station + (station.empty() || reply.empty() ? "" : "\n") + reply);
  }

  // Borrowed, not copied: the callbacks must outlive the form, as they do in RunMailSettingsForm.
  const TMailSettingsAccess& a_;
  std::array<std::string, kFieldCount> v_{};
  TStoredPassword passwordForm_ = TStoredPassword::kNone;
  std::string readPassword_;
  std::string readReply_;
  bool changed_ = false;
  bool passwordEdited_ = false;
};

}  // namespace

bool IsValidEmailAddress(std::string_view address) {
  const std::size_t at = address.find('@');
  const std::size_t dot = address.rfind('.');
  return at != std::string_view::npos && dot != std::string_view::npos && at < dot;
}

TStoredPassword ReadStoredPassword(std::string_view stored, std::string& password) {
  password.clear();
  if (stored.empty()) return TStoredPassword::kNone;
  // Has to come first, since whatever is not recognised as sealed is decoded as Base64 below.
  if (platform::IsProtectedSecret(stored)) {
    if (!platform::UnprotectSecret(stored, password)) return TStoredPassword::kUnreadable;
    password = password.substr(0, kPasswordWidth);
    return TStoredPassword::kProtected;
  }
  password = FromBase64(stored).substr(0, kPasswordWidth);
  return TStoredPassword::kLegacy;
}

bool RunMailSettingsForm(const TMailSettingsAccess& access) { return TMailForm(access).Run(); }

}  // namespace Payroll
