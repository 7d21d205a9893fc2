// End to end: the e-mail settings form under tmux at 80 x 25 on scratch
// marvok.bini and mber.par files. The typed or pasted password never shows;
// the F10 checks give their messages in order; Esc writes nothing; a save
// stores the sealed form; an earlier readable value is sealed at opening; a
// value that cannot be opened survives a save of other fields.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/station.h"
#include "platform/secret_store.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

class MailSettingsDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/mailsettings_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    StartStationTag();  // the demo's tag, made the same way
    Write("mber.par", "[posta]\r\n");
  }
  void TearDown() override {
    if (session_) session_->Keys({"q"});
    session_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Write(const std::string& name, const std::string& utf8) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << Utf8ToCp852(utf8);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return Cp852ToUtf8(std::string((std::istreambuf_iterator<char>(in)), {}));
  }
  // marvok.bini with these lines in the workstation's section "posta".
  void Settings(const std::string& lines) { Write("marvok.bini", "[posta" + StationTag + "]\r\n" + lines); }
  void Start() {
    session_ = std::make_unique<TmuxSession>(
        std::vector<std::string>{"/usr/bin/env", "XDG_CONFIG_HOME=" + dir_ + "/config", MAILSETTINGS_DEMO, dir_});
    ASSERT_TRUE(session_->ok()) << "tmux could not start a session";
    ASSERT_TRUE(session_->WaitFor("F10-tovább")) << session_->LastScreen();
  }
  TmuxSession& tmux() { return *session_; }
  void Answer(const std::string& message) {
    ASSERT_TRUE(tmux().WaitFor(message)) << tmux().LastScreen();
    tmux().Keys({"Enter"});
  }

  // "Titkos99" goes into the password and its repeat by `enter` (typed or
  // pasted); F10 stores it. It never shows, and it is stored sealed: opened
  // with the demo's key, it is that text.
  void StoresSealedPassword(const std::function<void()>& enter) {
    Settings("email=a@b.hu\r\nport=587\r\n");
    Start();
    tmux().Keys({"Down", "Down", "Down", "Down"});
    enter();
    ASSERT_TRUE(tmux().WaitFor("E-mail jelszó....: ........")) << tmux().LastScreen();
    EXPECT_EQ(tmux().LastScreen().find("Titkos"), std::string::npos);
    tmux().Keys({"Enter"});
    enter();
    ASSERT_TRUE(tmux().WaitFor("Jelszó mégegyszer: ........")) << tmux().LastScreen();
    tmux().Keys({"Enter"});
    EXPECT_EQ(tmux().Screen().find("Titkos"), std::string::npos);
    tmux().Keys({"F10"});
    ASSERT_TRUE(tmux().WaitFor("Vége: F10")) << tmux().LastScreen();
    const std::string ini = Read("marvok.bini");
    const std::size_t at = ini.find("jelszó=*DP1*");
    ASSERT_NE(at, std::string::npos) << ini;
    EXPECT_EQ(ini.find("Titkos"), std::string::npos);
    const std::size_t from = at + std::string("jelszó=").size();
    const std::string stored = ini.substr(from, ini.find('\r', from) - from);
    const char* was = getenv("XDG_CONFIG_HOME");
    const std::string kept = was != nullptr ? was : "";
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1), 0);
    std::string plain;
    const bool opened = platform::UnprotectSecret(stored, plain);
    if (was != nullptr) setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(opened) << stored;
    EXPECT_EQ(plain, "Titkos99");
  }

  std::string dir_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(MailSettingsDemo, ASaveStoresTheSealedPasswordThatNeverShows) {
  StoresSealedPassword([&] { tmux().Literal("Titkos99"); });
}

// The terminal's own paste (bracketed) is taken as typing the text is.
TEST_F(MailSettingsDemo, APastedPasswordIsStoredSealed) {
  StoresSealedPassword([&] { tmux().Paste("Titkos99"); });
}

TEST_F(MailSettingsDemo, F10ChecksInOrder) {
  Settings("email=a@b.hu\r\nport=99\r\n");
  Write("mber.par", "[posta]\r\nválasz=a@b.hu\r\n");
  Start();
  tmux().Keys({"F10"});
  Answer("A válasz e-mail csak üres, vagy");
  Answer("A port csak 25,465 vagy 587 lehet!");
  tmux().Keys({"Escape"});
  ASSERT_TRUE(tmux().WaitFor("Vége: Esc")) << tmux().LastScreen();
}

TEST_F(MailSettingsDemo, EscWritesNothing) {
  Settings("email=a@b.hu\r\nport=465\r\nmegj1=marad\r\n");
  const std::string before = Read("marvok.bini");
  Start();
  tmux().Literal("Nagy Péter");
  tmux().Keys({"Enter", "Escape"});
  ASSERT_TRUE(tmux().WaitFor("Vége: Esc")) << tmux().LastScreen();
  EXPECT_EQ(Read("marvok.bini"), before);
  EXPECT_EQ(Read("mber.par"), "[posta]\r\n");
}

TEST_F(MailSettingsDemo, AnEarlierReadableValueIsSealedAtOpening) {
  Settings("email=a@b.hu\r\nport=587\r\njelszó=" + ToBase64("regi") + "\r\n");
  Start();
  const std::string ini = Read("marvok.bini");
  EXPECT_NE(ini.find("jelszó=*DP1*"), std::string::npos) << ini;
  EXPECT_EQ(ini.find(ToBase64("regi")), std::string::npos);
  ASSERT_TRUE(tmux().WaitFor("E-mail jelszó....: ....")) << tmux().LastScreen();
  tmux().Keys({"Escape"});
  ASSERT_TRUE(tmux().WaitFor("Vége: Esc")) << tmux().LastScreen();
}

TEST_F(MailSettingsDemo, AValueThatCannotBeOpenedSurvivesASave) {
  const std::string sealed = "*DP1*AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
  Settings("email=a@b.hu\r\nport=587\r\njelszó=" + sealed + "\r\n");
  Start();
  tmux().Keys({"Up", "Up", "Up", "Up"});
  tmux().Literal("uj");
  tmux().Keys({"F10"});
  ASSERT_TRUE(tmux().WaitFor("Vége: F10")) << tmux().LastScreen();
  const std::string ini = Read("marvok.bini");
  EXPECT_NE(ini.find("jelszó=" + sealed), std::string::npos) << ini;
  EXPECT_NE(ini.find("megj1=uj"), std::string::npos) << ini;
}

}  // namespace
