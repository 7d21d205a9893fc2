#include "payroll/year2025/mailsettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "browse/notice.h"
#include "core/codepage.h"
#include "core/station.h"
#include "mail_screen.h"
#include "payroll/shared/edition_ini.h"
#include "payroll/year2025/settingsini.h"
#include "payroll_fixture.h"
#include "platform/cp852.h"
#include "platform/secret_store.h"

namespace {

using namespace Year2025;
using namespace mailkeys;

class MailSettingsTest : public FirmFolderTest {
 protected:
  void SetUp() override {
    FirmFolderTest::SetUp();
    screen.Start(dir_ + "/config");
    Put("mber.par", "[posta]\r\n");
  }
  void TearDown() override {
    CloseSettingsIni(E);
    CloseFirmIni(E);
    screen.Stop();
    FirmFolderTest::TearDown();
  }
  // marvok.bini with these lines in the workstation's section "posta".
  void Settings(const std::string& lines) {
    Put("prog/marvok.bini", "[posta" + StationTag + "]\r\n" + lines);
  }
  bool Run() {
    OpenSettingsIni(E);
    EXPECT_TRUE(OpenFirmIni(E));
    return EditEmailSettings(E);
  }
  // A value as the files hold it after the form.
  std::string Station(std::string_view key) {
    CloseSettingsIni(E);
    OpenSettingsIni(E);
    return ReadSettingsIni(E, "posta", key);
  }
  std::string Reply() {
    CloseFirmIni(E);
    OpenFirmIni(E);
    return ReadFirmIni(E, "posta", "válasz"_852);
  }
  std::string Password() {
    std::string plain;
    EXPECT_TRUE(platform::UnprotectSecret(Station("jelszó"_852), plain));
    return plain;
  }
  TMailScreen screen;
};

TEST_F(MailSettingsTest, ASaveStoresThePasswordSealedAndTheTypedPasswordNeverShows) {
  // Empty settings: every field empty, the port shown as 587.
  screen.Type("Kiss Anna" + Enter + Enter + "a@b.hu" + Enter + "a@b.hu" + Enter + "tit" + Snap + "ok" + Enter +
              "titok" + Enter + "smtp.b.hu" + Enter + Enter + "v@c.hu" + Enter + "egy" + Enter + Enter + Enter +
              Snap + Enter);
  EXPECT_TRUE(Run());
  ASSERT_EQ(screen.snaps.size(), 2u);
  for (const auto& rows : screen.snaps) EXPECT_FALSE(TMailScreen::Shows(rows, "tit"));
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[1], std::string("E-mail jelszó....: ....."_852)));
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[1], std::string("SMTP port........: 587"_852)));
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[1], std::string("F10-tovább Esc-kilép"_852)));
  const std::string stored = Station("jelszó"_852);
  EXPECT_EQ(stored.rfind("*DP1*", 0), 0u);
  EXPECT_EQ(Password(), "titok");
  EXPECT_EQ(Station("ügyintéző"_852), "Kiss Anna");
  EXPECT_EQ(Station("email"), "a@b.hu");
  EXPECT_EQ(Station("smtp"), "smtp.b.hu");
  EXPECT_EQ(Station("port"), "587");
  EXPECT_EQ(Station("megj1"), "egy");
  EXPECT_EQ(Reply(), "v@c.hu");
  EXPECT_EQ(Get("prog/marvok.bini").find("titok"), std::string::npos);
}

TEST_F(MailSettingsTest, EscWritesNothingButTheOpeningSteps) {
  Settings(std::string("email=a@b.hu\r\nválasz=régi@c.hu\r\nmegj2=marad\r\n"_852));
  screen.Type("Nagy" + Enter + Esc);
  EXPECT_FALSE(Run());
  EXPECT_EQ(Station("ügyintéző"_852), "");
  EXPECT_EQ(Station("megj2"), "marad");
  // Written at opening: the port default, the old reply key removed.
  EXPECT_EQ(Station("port"), "587");
  EXPECT_EQ(Station("válasz"_852), "");
  EXPECT_EQ(Reply(), "");
}

TEST_F(MailSettingsTest, F10WithoutChangesWritesNothing) {
  Settings("email=a@b.hu\r\nport=465\r\nmegj1=x\r\n");
  const std::string before = Get("prog/marvok.bini");
  screen.Type(F10);
  EXPECT_TRUE(Run());
  EXPECT_EQ(Get("prog/marvok.bini"), before);
}

TEST_F(MailSettingsTest, AnEarlierReadablePasswordIsSealedAtOpening) {
  const std::string legacy = "jelszo20karakteresen";  // 20 characters
  Settings("email=a@b.hu\r\nport=587\r\n" + std::string("jelszó="_852) + ToBase64(legacy) + "\r\n");
  screen.Type(Esc);
  EXPECT_FALSE(Run());
  EXPECT_EQ(Station("jelszó"_852).rfind("*DP1*", 0), 0u);
  EXPECT_EQ(Password(), legacy);
}

// A key file that is refused (not the size of a key): the old readable value
// cannot be sealed; the form says so and the value stays as it was stored.
TEST_F(MailSettingsTest, AnEarlierPasswordThatCannotBeSealedIsKeptAndTheUserIsTold) {
  const std::string stored = ToBase64("regi jelszo");
  Settings("email=a@b.hu\r\nport=587\r\n" + std::string("jelszó="_852) + stored + "\r\n");
  std::filesystem::create_directories(std::filesystem::path(platform::SecretKeyPath()).parent_path());
  std::ofstream(platform::SecretKeyPath(), std::ios::binary) << "rossz";
  screen.Type(Snap + Enter + Esc);
  EXPECT_FALSE(Run());
  ASSERT_EQ(screen.snaps.size(), 1u);
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[0], std::string("A régi formában tárolt jelszót nem tudtam"_852)));
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[0], std::string("védetten tárolni, régi formájában maradt!"_852)));
  EXPECT_EQ(Station("jelszó"_852), stored);
}

TEST_F(MailSettingsTest, APasswordThatCannotBeOpenedSurvivesASaveOfOtherFields) {
  std::string sealed;
  ASSERT_TRUE(platform::ProtectSecret("masik gep", sealed));
  std::filesystem::remove(platform::SecretKeyPath());  // sealed for another key
  Settings("email=a@b.hu\r\nport=587\r\n" + std::string("jelszó="_852) + sealed + "\r\n");
  // To the first note, changed, then F10.
  screen.Type(Up + Up + Up + Up + "uj megjegyzes" + F10);
  EXPECT_TRUE(Run());
  EXPECT_EQ(Station("megj1"), "uj megjegyzes");
  EXPECT_EQ(Station("jelszó"_852), sealed);
}

// The password fields are text fields: the first character typed replaces
// the stored password whole (the dots do not show what would be kept), and
// a field passed over keeps it.
TEST_F(MailSettingsTest, ATypedPasswordReplacesTheStoredOneWhole) {
  const std::string old = "8A216BB5xyz";
  std::string sealed;
  ASSERT_TRUE(platform::ProtectSecret(old, sealed));
  Settings("email=a@b.hu\r\nport=587\r\n" + std::string("jelszó="_852) + sealed + "\r\n");
  // Over both password fields with Enter, then another field changed.
  screen.Type(Down + Down + Down + Down + Enter + Enter + "smtp.b.hu" + F10);
  EXPECT_TRUE(Run());
  EXPECT_EQ(Station("smtp"), "smtp.b.hu");
  EXPECT_EQ(Password(), old);

  CloseSettingsIni(E);
  CloseFirmIni(E);
  screen.Type(Down + Down + Down + Down + "abc" + Enter + "abc" + F10);
  EXPECT_TRUE(Run());
  EXPECT_EQ(Password(), "abc");
}

TEST_F(MailSettingsTest, F10ChecksGiveTheirMessagesInOrder) {
  Settings("email=a@b.hu\r\nport=99\r\n");
  Put("mber.par", std::string("[posta]\r\nválasz=a@b.hu\r\n"_852));
  // Password field (4 down), typed without its repetition, then F10: the
  // password message, then the port message; the cursor ends in the port
  // field, where Esc leaves.
  screen.Type(Down + Down + Down + Down + "x" + F10 + Snap + Enter + Snap + Enter + Esc);
  EXPECT_FALSE(Run());
  ASSERT_EQ(screen.snaps.size(), 2u);
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[0], std::string("A jelszó és ismétlése eltérő!"_852)));
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[1], "A port csak 25,465 vagy 587 lehet!"));
  screen.snaps.clear();

  // Password and repetition equal: the reply address equal to the sender's,
  // then the port.
  screen.Type(F10 + Snap + Enter + Snap + Enter + Esc);
  CloseSettingsIni(E);
  CloseFirmIni(E);
  EXPECT_FALSE(Run());
  ASSERT_EQ(screen.snaps.size(), 2u);
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[0], std::string("A válasz e-mail csak üres, vagy"_852)));
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[0], std::string("a küldő címétől eltérő lehet!"_852)));
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[1], "A port csak 25,465 vagy 587 lehet!"));
  screen.snaps.clear();

  // A user name that is another e-mail address.
  Settings("email=a@b.hu\r\nport=25\r\n" + std::string("usernév=x@y.hu\r\n"_852));
  Put("mber.par", "[posta]\r\n");
  CloseSettingsIni(E);
  CloseFirmIni(E);
  screen.Type(F10 + Snap + Enter + Esc);
  EXPECT_FALSE(Run());
  ASSERT_EQ(screen.snaps.size(), 1u);
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[0], "Ha a usern"));
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[0], std::string("csak a küldő címe lehet!"_852)));
}

// marvok.bini a folder: the values cannot be stored, and the save says so
// once, naming the file (the opening has told it cannot be read).
TEST_F(MailSettingsTest, ASaveThatCannotBeStoredIsSaidNamingTheFile) {
  std::filesystem::create_directory(Path("prog/marvok.bini"));
  std::vector<std::string> notices;
  NoticeHook = [&](std::string_view text) { notices.emplace_back(text); };
  screen.Type("Kiss" + F10 + Snap + Enter);
  EXPECT_TRUE(Run());
  NoticeHook = nullptr;
  EXPECT_EQ(notices.size(), 1u);
  ASSERT_EQ(screen.snaps.size(), 1u);
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[0], std::string("A beállítások nem menthetők:"_852)));
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[0], "marvok.bini"));
}

// Values typed with blanks before them are stored, read back without the
// blanks, and nothing is said.
TEST_F(MailSettingsTest, ValuesTypedWithLeadingBlanksAreSavedAndReadBackTrimmed) {
  Settings("email=a@b.hu\r\nport=587\r\n");
  // The name, then up from the first field to the reply address (the last
  // note, three notes up, the reply address).
  screen.Type(" Kovacs" + Up + Up + Up + Up + Up + "  v@c.hu" + F10 + Snap + Enter);
  EXPECT_TRUE(Run());
  EXPECT_TRUE(screen.snaps.empty());
  EXPECT_EQ(Station("ügyintéző"_852), "Kovacs");
  EXPECT_EQ(Station("email"), "a@b.hu");
  EXPECT_EQ(Reply(), "v@c.hu");
}

// The failure lines the form shows for a write the file refuses name the
// file, the key and why, never a reason of the operating system.
TEST_F(MailSettingsTest, ARefusedWriteIsSaidWithItsKeyAndWhy) {
  OpenSettingsIni(E);
  ASSERT_TRUE(OpenFirmIni(E));
  EXPECT_FALSE(WriteSettingsIni(E, "posta", "megj1", "a\r\n[x]"));
  const std::string station = Payroll::IniFailureLines(E.SettingsIni.get(), Payroll::kSettingsIniName);
  EXPECT_NE(station.find("marvok.bini\nmegj1: line break in the value"), std::string::npos) << station;
  EXPECT_FALSE(WriteFirmIni(E, "posta", "v=x", "a"));
  const std::string reply = Payroll::IniFailureLines(E.FirmIni.get(), Payroll::kFirmIniName);
  EXPECT_NE(reply.find("mber.par\nv=x: '=' in the key"), std::string::npos) << reply;
  // A write that goes clears the refusal: a later failure gives its own reason.
  EXPECT_TRUE(WriteFirmIni(E, "posta", "v", "a"));
  EXPECT_EQ(E.FirmIni->LastRefusal(), "");
  EXPECT_EQ(Get("prog/marvok.bini"), "");
}

TEST_F(MailSettingsTest, FieldChecksWhenLeavingAField) {
  // A sender without a dot after the at sign, and a repetition that differs.
  screen.Type(Enter + Enter + "a@bhu" + Enter + Snap + Enter + ClearLine + "a@b.hu" + Enter + Enter + "pw" +
              Enter + "px" + Enter + Snap + Enter + Esc);
  EXPECT_FALSE(Run());
  ASSERT_EQ(screen.snaps.size(), 2u);
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[0], std::string("Nem szabályos e-mail cím!"_852)));
  EXPECT_TRUE(TMailScreen::Shows(screen.snaps[1], std::string("Nem egyezik a jelszóval"_852)));
}

TEST(MailAddressTest, AddressCheck) {
  EXPECT_TRUE(IsValidEmail("nev@domain.hu"));
  EXPECT_TRUE(IsValidEmail("@."));
  EXPECT_FALSE(IsValidEmail("nev.x@domainhu"));
  EXPECT_FALSE(IsValidEmail("nev.domain.hu"));
  EXPECT_FALSE(IsValidEmail(""));
}

}  // namespace
