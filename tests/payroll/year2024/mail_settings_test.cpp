/*
 * Drives the mail settings form with scripted keystrokes and checks what reaches the station
 * settings file. A test writes marvok.bini, opens the station and firm settings, queues keys with
 * screen.Type and then calls EditMailSettings, which consumes them. Results are read back through
 * Station, and passwords are unsealed with UnprotectSecret before they are compared.
 */
#include "payroll/year2024/mail_settings.h"

#include "../year2025/mail_screen.h"
#include "core/codepage.h"
#include "core/station.h"
#include "fixture.h"
#include "payroll/year2024/settings_files.h"
#include "platform/cp852.h"
#include "platform/secret_store.h"

namespace {

using namespace Year2024;
using namespace mailkeys;

class MailSettings2024Test : public Year2024Test {
 protected:
  // The base set-up comes first because root_ and firm_ are used right after it. The firm file
  // needs to exist, as the tests require OpenFirmIni to succeed.
  void SetUp() override {
    Year2024Test::SetUp();
    screen.Start(root_ + "/config");
    WriteFile(firm_ + "/mber.par", "[posta]\r\n");
  }
  // Both settings files are closed while ed still exists, and the base tear-down runs last.
  void TearDown() override {
    CloseSettingsIni(*ed);
    CloseFirmIni(*ed);
    screen.Stop();
    Year2024Test::TearDown();
  }
  // Closes and reopens the settings before reading, so the value comes from the saved file and not
  // from an earlier load.
  std::string Station(std::string_view key) {
    CloseSettingsIni(*ed);
    OpenSettingsIni(*ed);
    std::string value;
    ReadSettingsIni(*ed, value, "posta", key);
    return value;
  }
  TMailScreen screen;
};

TEST_F(MailSettings2024Test, TheSameFormAndPasswordStore) {
  // The section name carries StationTag, the port is empty and the password is merely Base64 text,
  // the state that opening has to convert.
  WriteFile(program_ + "/marvok.bini", "[posta" + StationTag + "]\r\nemail=a@b.hu\r\nport=\r\n" +
                                           std::string("jelszó="_852) + ToBase64("regi") + "\r\n");
  OpenSettingsIni(*ed);
  ASSERT_TRUE(OpenFirmIni(*ed));
  // The earlier password is sealed at opening and the port default written,
  // even though the form is left with Esc.
  screen.Type(Esc);
  EXPECT_FALSE(EditMailSettings(*ed));
  EXPECT_EQ(Station("port"), "587");
  std::string plain;
  EXPECT_TRUE(platform::UnprotectSecret(Station("jelszó"_852), plain));
  EXPECT_EQ(plain, "regi");

  // A new 20-character password survives saving and reopening.
  const std::string pw = "abcdefghij0123456789";
  // Four Downs reach the password field. The password is typed there and again in the next field,
  // Snap captures the screen while both are filled, and F10 saves.
  screen.Type(Down + Down + Down + Down + ClearLine + pw + Enter + pw + Snap + Enter + F10);
  EXPECT_TRUE(EditMailSettings(*ed));
  ASSERT_EQ(screen.snaps.size(), 1u);
  EXPECT_FALSE(TMailScreen::Shows(screen.snaps[0], "abcdef"));
  EXPECT_TRUE(platform::UnprotectSecret(Station("jelszó"_852), plain));
  EXPECT_EQ(plain, pw);
  // The plain password must not appear anywhere in the settings file.
  EXPECT_EQ(ReadFile(program_ + "/marvok.bini").find(pw), std::string::npos);
}

// A password typed over a stored one replaces it whole, as a text field's
// first character does; a field passed over keeps it.
TEST_F(MailSettings2024Test, ATypedPasswordReplacesTheStoredOneWhole) {
  const std::string old = "8A216BB5xyz";
  std::string sealed;
  // The stored password starts out sealed here, so opening has nothing to convert.
  ASSERT_TRUE(platform::ProtectSecret(old, sealed));
  WriteFile(program_ + "/marvok.bini", "[posta" + StationTag + "]\r\nemail=a@b.hu\r\nport=587\r\n" +
                                           std::string("jelszó="_852) + sealed + "\r\n");
  OpenSettingsIni(*ed);
  ASSERT_TRUE(OpenFirmIni(*ed));
  std::string plain;
  // The two Enters pass the password and its repetition without typing, so only the following smtp
  // field changes.
  screen.Type(Down + Down + Down + Down + Enter + Enter + "smtp.b.hu" + F10);
  EXPECT_TRUE(EditMailSettings(*ed));
  EXPECT_EQ(Station("smtp"), "smtp.b.hu");
  EXPECT_TRUE(platform::UnprotectSecret(Station("jelszó"_852), plain));
  EXPECT_EQ(plain, old);

  // No ClearLine is sent: getting back just "abc" shows that the old text was dropped and not
  // extended.
  screen.Type(Down + Down + Down + Down + "abc" + Enter + "abc" + F10);
  EXPECT_TRUE(EditMailSettings(*ed));
  EXPECT_TRUE(platform::UnprotectSecret(Station("jelszó"_852), plain));
  EXPECT_EQ(plain, "abc");
}

}  // namespace
