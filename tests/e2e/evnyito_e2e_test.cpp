// End to end: evnyito under tmux over a generated 2024 installation, with a
// private XDG_CONFIG_HOME (the sample's registry), HOME, USERPROFILE and PATH
// (a shortcut maker that writes down its arguments). The opening from the
// medium, a second opening over the first, the single-firm re-opening, and
// the runs that must stop without changing anything: X mode in last year's
// firm folder, a missing archive part. Last year's tree keeps every name,
// size, modification time and byte through all of them.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace fs = std::filesystem;

namespace {

struct TEntry {
  std::uintmax_t size = 0;
  std::int64_t mtime = 0;
  std::string bytes;
  bool operator==(const TEntry&) const = default;
};
using TTree = std::map<std::string, TEntry>;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TTree Snapshot(const fs::path& root) {
  TTree t;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    struct stat st {};
    if (lstat(e.path().c_str(), &st) != 0) continue;
    TEntry en;
    en.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (e.is_regular_file()) {
      en.size = e.file_size();
      en.bytes = Read(e.path());
    }
    t[fs::relative(e.path(), root).string()] = en;
  }
  return t;
}

// The record files of a folder, by name.
std::map<std::string, std::string> RecordFiles(const fs::path& folder) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string n = e.path().filename().string();
    if (n.ends_with(".dat")) m[n] = Read(e.path());
  }
  return m;
}

class Evnyito : public ::testing::Test {
 protected:
  void SetUp() override {
    char t[] = "/tmp/evnyito_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(t), nullptr);
    dir_ = t;
    sample_ = dir_ / SampleFolder();
    const std::string cmd = std::string(SAMPLE2024) + " '" + sample_.string() + "' --employees " + kEmployees +
                            " > " + (dir_ / "sample.out").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Read(dir_ / "sample.out");
    fs::copy_file(EVNYITO, sample_ / "lemez" / "evnyito");
    fs::create_directories(dir_ / "home" / "asztal");
    fs::create_directories(dir_ / "bin");
    std::ofstream(dir_ / "bin" / "xxmklink") << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \""
                                             << (dir_ / "shortcut.args").string() << "\"\n";
    fs::permissions(dir_ / "bin" / "xxmklink", fs::perms::owner_all);
    old_ = Snapshot(sample_ / "MRV24");
  }
  void TearDown() override {
    session_.reset();
    fs::remove_all(dir_);
  }
  // Where the sample installation is made, under the test's folder.
  virtual fs::path SampleFolder() const { return "sample"; }

  // Starts evnyito from the medium in folder `cwd`, with args.
  void Start(const fs::path& cwd, const std::vector<std::string>& args = {}) {
    session_.reset();
    std::vector<std::string> argv = {"/usr/bin/env",
                                     "-C",
                                     cwd.string(),
                                     "XDG_CONFIG_HOME=" + (sample_ / "config").string(),
                                     "HOME=" + (dir_ / "home").string(),
                                     "USERPROFILE=" + (dir_ / "home").string(),
                                     "XDG_RUNTIME_DIR=" + dir_.string(),
                                     "PATH=" + (dir_ / "bin").string() + ":/usr/bin:/bin",
                                     E2E_RUNNER,
                                     (sample_ / "lemez" / "evnyito").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    session_ = std::make_unique<TmuxSession>(argv);
    ASSERT_TRUE(session_->ok()) << "tmux could not start a session";
  }
  TmuxSession& tmux() { return *session_; }
  void WaitFor(const std::string& text) {
    ASSERT_TRUE(tmux().WaitFor(text, std::chrono::seconds(60))) << text << "\n" << tmux().LastScreen();
  }
  // The pick list of last year's installations: its first entry.
  void ChooseOldInstallation() {
    WaitFor("Program mappák");
    tmux().Keys({"Enter"});
  }
  void ExpectExit(int code) {
    WaitFor("DEMO EXIT " + std::to_string(code));
    WaitFor("TERMIOS SAME");
  }
  void ExpectOldTreeUnchanged() {
    const TTree now = Snapshot(sample_ / "MRV24");
    ASSERT_EQ(now.size(), old_.size());
    for (const auto& [name, entry] : old_) {
      auto it = now.find(name);
      ASSERT_NE(it, now.end()) << name;
      EXPECT_TRUE(it->second == entry) << name << " changed";
    }
  }
  std::string Registry() { return Read(sample_ / "config" / "mrv" / "registry"); }

  static constexpr const char* kEmployees = "12";
  fs::path dir_, sample_;
  TTree old_;
  std::unique_ptr<TmuxSession> session_;
};

constexpr const char* kFinalVersion = "V2025.01(2025.01.23)\r\n";

// The record files of every firm of MRV25.
std::map<std::string, std::map<std::string, std::string>> FirmRecords(const fs::path& mrv25) {
  std::map<std::string, std::map<std::string, std::string>> m;
  for (const char* firm : {"CEG1", "CEG2", "CEG3"}) m[firm] = RecordFiles(mrv25 / firm);
  return m;
}

TEST_F(Evnyito, OpensTheInstallationAgainAndReopensOneFirm) {
  const fs::path mrv25 = sample_ / "MRV25";
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Kész!");
  tmux().Keys({"Enter"});
  ExpectExit(0);
  ExpectOldTreeUnchanged();

  // Registered under the new year, the shortcut made by the maker on $PATH.
  const std::string registry = Registry();
  const auto key = registry.find("\\2025]\n");
  ASSERT_NE(key, std::string::npos) << registry;
  EXPECT_EQ(registry.find("SetupPath=" + mrv25.string() + "\n", key), registry.find("\n", key) + 1) << registry;
  EXPECT_EQ(Read(dir_ / "shortcut.args"),
            (dir_ / "home" / "asztal" / "M v2025").string() + "\n" + (mrv25 / "fo.bat").string() + "\n.\n" +
                mrv25.string() + "\n.\n1\n" + (mrv25 / "marvok.ico").string() + "\n");

  // The installation level: program files unpacked, menus rewritten up to
  // the first missing number, year-bound files gone, the log.
  for (const char* f : {"marvok.exe", "fo.bat", "mrv25.xml", "jarkod.dat", "levkod.dat", "ptar.dat", "adlap.lpar",
                        "ujev/ujlemez.zip", "ujev/exe.zip", "ujev/nyitas.log"}) {
    EXPECT_TRUE(fs::exists(mrv25 / f)) << f;
  }
  EXPECT_FALSE(fs::exists(mrv25 / "mentes"));
  EXPECT_TRUE(Read(mrv25 / "fofo00.men").starts_with("( 2025 )\r\n")) << Read(mrv25 / "fofo00.men");
  EXPECT_NE(Read(mrv25 / "fofo00.men").find("\r\ncd CEG1 #fo.men\r\n"), std::string::npos);
  EXPECT_EQ(Read(mrv25 / "fofo03.men"), Read(sample_ / "MRV24" / "fofo03.men"));
  const std::string log = Read(mrv25 / "ujev" / "nyitas.log");
  for (const char* text : {"[CEG1]\r\n", "[CEG2]\r\n", "[CEG3]\r\n", "K\x82sz!\r\n"}) {  // code page 852
    EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
  }
  EXPECT_EQ(log.find("HIBA"), std::string::npos) << log;
  for (const char* firm : {"CEG1", "CEG2", "CEG3"}) {
    EXPECT_EQ(Read(mrv25 / firm / "program.ver"), kFinalVersion) << firm;
    const std::string sheet = Read(mrv25 / firm / "mber.par");
    for (const char* line : {"\r\nberido=2501\r\n", "\r\ntbido=2501\r\n", "\r\nadoformtol=00\r\n",
                             "\r\neadoforma=    \r\n", "\r\nveszes=N"}) {
      EXPECT_NE(sheet.find(line), std::string::npos) << firm << ": " << line;
    }
    EXPECT_TRUE(fs::exists(mrv25 / firm / "dt.dat")) << firm;
  }
  // The old year's parameter files stay behind; a firm without adlap.lpar
  // gets none.
  for (const char* f : {"bszamf01.par", "szakfelad.par", "bekiceg.par", "cst.par"}) {
    EXPECT_TRUE(fs::exists(sample_ / "MRV24" / "CEG1" / f)) << f;
    EXPECT_FALSE(fs::exists(mrv25 / "CEG1" / f)) << f;
  }
  EXPECT_TRUE(fs::exists(mrv25 / "CEG1" / "jelszo.par"));
  EXPECT_TRUE(fs::exists(mrv25 / "CEG2" / "adlap.lpar"));
  EXPECT_FALSE(fs::exists(mrv25 / "CEG3" / "adlap.lpar"));
  const auto first = FirmRecords(mrv25);

  // A second opening over the first, after the question, gives the same records.
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Egyszer már megnyitotta innen a 2025.évi programot!");
  tmux().Keys({"i"});
  WaitFor("Kész!");
  tmux().Keys({"Enter"});
  ExpectExit(0);
  EXPECT_EQ(FirmRecords(mrv25), first);
  ExpectOldTreeUnchanged();

  // The single-firm re-opening: the firm's data rebuilt, the same records;
  // names without an extension stay.
  std::ofstream(mrv25 / "CEG1" / "jegyzet") << "kept: no extension";
  std::ofstream(mrv25 / "CEG1" / "regi.dat") << "firm data of the folder: deleted";
  Start(mrv25 / "CEG1", {"x"});
  WaitFor("Tovább? (I/N):");
  WaitFor("A cég 2025.évi összes elszámolását törli a program!");
  tmux().Literal("qi");
  WaitFor("Kész!");
  tmux().Keys({"Enter"});
  ExpectExit(0);
  EXPECT_EQ(FirmRecords(mrv25), first);
  EXPECT_TRUE(fs::exists(mrv25 / "CEG1" / "jegyzet"));
  EXPECT_FALSE(fs::exists(mrv25 / "CEG1" / "regi.dat"));
  EXPECT_EQ(Read(mrv25 / "CEG1" / "program.ver"), kFinalVersion);
  ExpectOldTreeUnchanged();
  // The re-opening adds its lines to the opening's log.
  const std::string log2 = Read(mrv25 / "ujev" / "nyitas.log");
  EXPECT_NE(log2.find("K\x82sz!\r\nX: " + (mrv25 / "CEG1").string() + " <- "), std::string::npos) << log2;

  // 'N' at the prompt changes nothing.
  Start(mrv25 / "CEG3", {"X"});
  WaitFor("Tovább? (I/N):");
  const TTree ceg3 = Snapshot(mrv25 / "CEG3");
  tmux().Literal("n");
  ExpectExit(0);
  EXPECT_EQ(Snapshot(mrv25 / "CEG3"), ceg3);
}

// A firm whose file cannot be read fails alone: the others are converted,
// it gets no data version, and there is no "Kész!", no registration and no
// shortcut.
TEST_F(Evnyito, AFailedFirmEndsTheRunWithoutKesz) {
  fs::remove(sample_ / "MRV24" / "CEG2" / "levkod.dat");
  fs::create_directories(sample_ / "MRV24" / "CEG2" / "levkod.dat");  // a folder where the file should be
  old_ = Snapshot(sample_ / "MRV24");
  const fs::path mrv25 = sample_ / "MRV25";
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Iostatus:5");  // the record engine's own report of the failed open
  tmux().Keys({"Enter"});
  WaitFor("Nem sikerült átírni: CEG2");
  WaitFor("A nyitás hibával ért véget!");
  tmux().Keys({"Enter"});
  ExpectExit(2);
  ExpectOldTreeUnchanged();
  EXPECT_EQ(Registry().find("MRV25"), std::string::npos) << "registered without \"Kész!\"";
  EXPECT_FALSE(fs::exists(dir_ / "shortcut.args"));
  EXPECT_FALSE(fs::exists(mrv25 / "CEG2" / "program.ver"));
  EXPECT_EQ(Read(mrv25 / "CEG1" / "program.ver"), kFinalVersion);
  EXPECT_EQ(Read(mrv25 / "CEG3" / "program.ver"), kFinalVersion);
  const std::string log = Read(mrv25 / "ujev" / "nyitas.log");
  EXPECT_NE(log.find("levkod.dat"), std::string::npos) << log;
  EXPECT_NE(log.find("HIBA"), std::string::npos) << log;
}

// An installation under folders whose names hold blanks and accented
// letters, with a firm folder named so as well, opens as any other.
class EvnyitoUnderNamedFolders : public Evnyito {
 protected:
  fs::path SampleFolder() const override { return fs::path("Bér 2024") / "Kovács és Fia"; }
};

TEST_F(EvnyitoUnderNamedFolders, OpensEveryFirm) {
  fs::rename(sample_ / "MRV24" / "CEG2", sample_ / "MRV24" / "Kovács Bt 2");
  old_ = Snapshot(sample_ / "MRV24");
  const fs::path mrv25 = sample_ / "MRV25";
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Kész!");
  tmux().Keys({"Enter"});
  ExpectExit(0);
  ExpectOldTreeUnchanged();
  for (const char* firm : {"CEG1", "Kovács Bt 2", "CEG3"}) {
    EXPECT_EQ(Read(mrv25 / firm / "program.ver"), kFinalVersion) << firm;
    for (const char* f : {"dt.dat", "dt.idx", "idok.idx", "mrend25.idx", "eltart.idx", "kulfelad.idx"})
      EXPECT_TRUE(fs::exists(mrv25 / firm / f)) << firm << "/" << f;
  }
  EXPECT_EQ(Read(mrv25 / "ujev" / "nyitas.log").find("HIBA"), std::string::npos);
  EXPECT_NE(Registry().find("SetupPath=" + mrv25.string() + "\n"), std::string::npos) << Registry();
}

TEST_F(Evnyito, XModeInLastYearsFirmChangesNothing) {
  Start(sample_ / "MRV24" / "CEG1", {"X"});
  WaitFor("Ez nem az MRV25 mappa egy cége!");
  tmux().Keys({"Enter"});
  ExpectExit(2);
  ExpectOldTreeUnchanged();
}

TEST_F(Evnyito, MissingArchivePartStopsBeforeAnythingIsMade) {
  fs::remove(sample_ / "lemez" / "ujlemez22.zip");
  const std::string registry = Registry();
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Hiányzik a telepítő része: ujlemez22.zip");
  tmux().Keys({"Enter"});
  ExpectExit(2);
  EXPECT_FALSE(fs::exists(sample_ / "MRV25"));
  EXPECT_EQ(Registry(), registry);
  ExpectOldTreeUnchanged();
}

// A damaged archive is reported with the unpacker's result; nothing is
// converted, registered or linked.
TEST_F(Evnyito, DamagedArchiveStopsTheRun) {
  std::ofstream(sample_ / "lemez" / "ujlemez22.zip", std::ios::binary | std::ios::trunc) << "not the second half";
  const std::string registry = Registry();
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Nem sikerült kicsomagolni: ujlemez.zip");
  WaitFor("A nyitás hibával ért véget!");
  tmux().Keys({"Enter"});
  ExpectExit(2);
  EXPECT_FALSE(fs::exists(sample_ / "MRV25" / "CEG1"));
  EXPECT_FALSE(fs::exists(sample_ / "MRV25" / "marvok.exe"));
  EXPECT_EQ(Registry(), registry);
  EXPECT_FALSE(fs::exists(dir_ / "shortcut.args"));
  EXPECT_NE(Read(sample_ / "MRV25" / "ujev" / "nyitas.log").find("ujlemez.zip"), std::string::npos);
  ExpectOldTreeUnchanged();
}

TEST_F(Evnyito, EscInThePickListEndsTheRun) {
  Start(sample_);
  WaitFor("Program mappák");
  tmux().Keys({"Escape"});
  ExpectExit(0);
  EXPECT_FALSE(fs::exists(sample_ / "MRV25"));
}

}  // namespace
