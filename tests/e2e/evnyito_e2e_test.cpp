// End to end: evnyito under tmux over a generated 2024 installation, with a
// private XDG_CONFIG_HOME (the sample's registry), HOME, USERPROFILE and PATH
// (a shortcut maker that writes down its arguments). The opening from the
// medium, a second opening over the first, the single-firm re-opening, and
// the runs that must stop without changing anything: X mode in last year's
// firm folder, a missing archive part. Last year's tree keeps every name,
// size, modification time and byte through all of them. What the screen
// shows on the way: the console lines, the framed window of the
// re-opening, long messages, and nothing of the programs the opener runs.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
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

constexpr const char* kFinalVersion = "V2025.01(2025.01.23)\r\n";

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

  // The command line of evnyito from the medium in folder `cwd`, with args;
  // `env` adds or overrides environment settings, `runner` gives e2e_runner
  // its options.
  std::vector<std::string> Argv(const fs::path& cwd, const std::vector<std::string>& args,
                                const std::vector<std::string>& env = {},
                                const std::vector<std::string>& runner = {}) const {
    std::vector<std::string> argv = {"/usr/bin/env",
                                     "-C",
                                     cwd.string(),
                                     "XDG_CONFIG_HOME=" + (sample_ / "config").string(),
                                     "HOME=" + (dir_ / "home").string(),
                                     "USERPROFILE=" + (dir_ / "home").string(),
                                     "XDG_RUNTIME_DIR=" + dir_.string(),
                                     "PATH=" + (dir_ / "bin").string() + ":/usr/bin:/bin"};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.push_back(E2E_RUNNER);
    argv.insert(argv.end(), runner.begin(), runner.end());
    argv.push_back((sample_ / "lemez" / "evnyito").string());
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }
  // Starts evnyito from the medium in folder `cwd`, with args, in a window
  // of cols x rows.
  void Start(const fs::path& cwd, const std::vector<std::string>& args = {}, int cols = 80, int rows = 25,
             const std::vector<std::string>& env = {}, const std::vector<std::string>& runner = {}) {
    session_.reset();
    session_ = std::make_unique<TmuxSession>(Argv(cwd, args, env, runner), cols, rows);
    ASSERT_TRUE(session_->ok()) << "tmux could not start a session";
  }
  // Starts evnyito as Start does, in a private mount namespace of its own
  // where `source` is bind-mounted on `target` first.
  void StartWithBindMount(const fs::path& source, const fs::path& target, const fs::path& cwd,
                          const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"unshare", "-m", "--propagation", "private", "/bin/sh", "-c",
                                     "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\""};
    argv.insert(argv.end(), {"sh", source.string(), target.string()});
    for (const std::string& a : Argv(cwd, args)) argv.push_back(a);
    session_.reset();
    session_ = std::make_unique<TmuxSession>(argv);
    ASSERT_TRUE(session_->ok()) << "tmux could not start a session";
  }
  // The process of the program the session's runner started.
  pid_t ProgramPid() {
    std::string runner = tmux().Display("#{pane_pid}");
    while (!runner.empty() && (runner.back() == '\n' || runner.back() == ' ')) runner.pop_back();
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < end;) {
      std::istringstream in(Read("/proc/" + runner + "/task/" + runner + "/children"));
      long pid = 0;
      if (in >> pid && pid > 0) return static_cast<pid_t>(pid);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }
  // The private temporary folders of runs under XDG_RUNTIME_DIR.
  std::vector<std::string> TempFolders() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_ / "mrv" / "temp", ec)) names.push_back(e.path().string());
    return names;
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
  // Starts an opening: the installation's, with the first of last year's
  // installations chosen, or in X mode the re-opening of MRV25/CEG3 (the
  // folder made for it), answered yes.
  void StartOpening(bool xMode) {
    if (xMode) {
      fs::create_directories(sample_ / "MRV25" / "CEG3");
      Start(sample_ / "MRV25" / "CEG3", {"X"});
      WaitFor("Tovább? (I/N):");
      tmux().Literal("i");
    } else {
      Start(sample_);
      ChooseOldInstallation();
    }
  }
  void ExpectExit(int code) {
    WaitFor("DEMO EXIT " + std::to_string(code));
    WaitFor("TERMIOS SAME");
  }
  // The refusal box: `text`, then `folder` named (blanks dropped, as the box
  // breaks a long path where it likes); Enter ends the run with exit 2. Where
  // one firm folder alone is refused, the other firms are converted first.
  void ExpectRefusalNaming(const std::string& text, const fs::path& folder, bool othersConverted) {
    WaitFor(text);
    std::string screen = tmux().LastScreen();
    std::erase(screen, ' ');
    std::string named = folder.string();
    std::erase(named, ' ');
    EXPECT_NE(screen.find(named), std::string::npos) << tmux().LastScreen();
    if (othersConverted) WaitFor("A nyitás hibával ért véget!");
    tmux().Keys({"Enter"});
    ExpectExit(2);
    if (othersConverted) {
      EXPECT_EQ(Read(sample_ / "MRV25" / "CEG2" / "program.ver"), kFinalVersion);
    }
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
  // The text of the message box on the screen, between its side lines,
  // blanks left out (the box breaks long lines where it likes).
  std::string BoxText() {
    std::string shown;
    std::istringstream in(tmux().LastScreen());
    for (std::string line; std::getline(in, line);) {
      const auto left = line.find("║"), right = line.rfind("║");
      if (left != std::string::npos && right > left) shown += line.substr(left + 3, right - left - 3);
    }
    std::erase(shown, ' ');
    return shown;
  }
  std::string Registry() { return Read(sample_ / "config" / "mrv" / "registry"); }
  // An unpacker of the test's own beside last year's program (the opener
  // runs <MRV24>/unzip.exe, found as "unzip" there).
  void PutUnpacker(const std::string& script) {
    std::ofstream(sample_ / "MRV24" / "unzip") << "#!/bin/sh\n" << script;
    fs::permissions(sample_ / "MRV24" / "unzip", fs::perms::owner_all);
    old_ = Snapshot(sample_ / "MRV24");
  }

  static constexpr const char* kEmployees = "12";
  fs::path dir_, sample_;
  TTree old_;
  std::unique_ptr<TmuxSession> session_;
};

// Row `row` (0-based) of a screen capture.
std::string Row(const std::string& screen, std::size_t row) {
  std::istringstream in(screen);
  std::string line;
  for (std::size_t i = 0; i <= row && std::getline(in, line); ++i) {
  }
  return line;
}

std::string Trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The opener's console lines under the "Kész!" box: the period caption stands
// alone on its line, and every count of an index rebuild is shown, an empty
// file's 0 included (the sample's last firm has no periods and no postings).
void ExpectProgressLines(const std::string& screen) {
  std::istringstream in(screen);
  std::string line;
  bool caption = false;
  int counts = 0, zeros = 0;
  while (std::getline(in, line)) {
    if (line.find("Jogviszony időszakok...") != std::string::npos) {
      caption = true;
      EXPECT_EQ(Trimmed(line), "Jogviszony időszakok...");
    }
    if (line.find(" beolvasott.") == std::string::npos && line.find(" indexelt.") == std::string::npos) continue;
    const auto colon = line.find(':');
    ASSERT_NE(colon, std::string::npos) << line;
    const std::string count = Trimmed(line.substr(colon + 1, 7));  // ": " and six places
    EXPECT_FALSE(count.empty()) << line;
    EXPECT_EQ(count.find_first_not_of("0123456789"), std::string::npos) << line;
    ++counts;
    zeros += count == "0";
  }
  EXPECT_TRUE(caption) << screen;
  EXPECT_GT(counts, 0) << screen;
  EXPECT_GT(zeros, 0) << screen;
}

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
  ExpectProgressLines(tmux().LastScreen());
  tmux().Keys({"Enter"});
  ExpectExit(0);
  ExpectOldTreeUnchanged();
  // The unpacker printed nothing on the terminal: nothing of it is left
  // above the prompt.
  for (const char* text : {"Archive:", "inflating:"}) {
    EXPECT_EQ(tmux().LastScreen().find(text), std::string::npos) << tmux().LastScreen();
  }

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

  // A second opening over the first, after the question, gives the same
  // records; the temporaries a killed run left in the folders it writes are
  // removed.
  const std::vector<fs::path> leftovers = {mrv25 / "CEG1" / ".mrvtmp.ker2024.dat.QQMwud",
                                           mrv25 / ".mrvtmp.jarkod.idx.abcdef",
                                           mrv25 / "CEG2" / ".mrvtmp.program.ver.ghijkl"};
  for (const fs::path& p : leftovers) std::ofstream(p) << "a partial copy";
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Egyszer már megnyitotta innen a 2025.évi programot!");
  tmux().Keys({"i"});
  WaitFor("Kész!");
  tmux().Keys({"Enter"});
  ExpectExit(0);
  EXPECT_EQ(FirmRecords(mrv25), first);
  ExpectOldTreeUnchanged();
  for (const fs::path& p : leftovers) EXPECT_FALSE(fs::exists(p)) << p;

  // The single-firm re-opening: the firm's data rebuilt, the same records;
  // names without an extension stay.
  std::ofstream(mrv25 / "CEG1" / "jegyzet") << "kept: no extension";
  std::ofstream(mrv25 / "CEG1" / "regi.dat") << "firm data of the folder: deleted";
  std::ofstream(mrv25 / "CEG1" / ".mrvtmp.dt.idx.mnopqr") << "a partial copy";
  Start(mrv25 / "CEG1", {"x"});
  WaitFor("Tovább? (I/N):");
  WaitFor("NEM EZZEL A PROGRAMMAL KELL MEGNYITNI A 2026. ÉVET!");
  WaitFor("A cég 2025.évi összes elszámolását törli a program!");
  const std::string frame = Row(tmux().LastScreen(), 4);
  EXPECT_NE(frame.find("═" + (mrv25 / "CEG1").string() + "═"), std::string::npos) << frame;
  tmux().Literal("qi");
  // The frame with the firm folder's title stays whole all through the
  // conversion: the index rebuilds' captions go inside it.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);;) {
    const std::string screen = tmux().Screen();
    ASSERT_EQ(Row(screen, 4), frame) << screen;
    if (screen.find("Kész!") != std::string::npos) break;
    ASSERT_LT(std::chrono::steady_clock::now(), end) << screen;
  }
  tmux().Keys({"Enter"});
  ExpectExit(0);
  EXPECT_EQ(FirmRecords(mrv25), first);
  EXPECT_TRUE(fs::exists(mrv25 / "CEG1" / "jegyzet"));
  EXPECT_FALSE(fs::exists(mrv25 / "CEG1" / "regi.dat"));
  EXPECT_FALSE(fs::exists(mrv25 / "CEG1" / ".mrvtmp.dt.idx.mnopqr"));
  EXPECT_EQ(Read(mrv25 / "CEG1" / "program.ver"), kFinalVersion);
  ExpectOldTreeUnchanged();
  const std::string log2 = Read(mrv25 / "ujev" / "nyitas.log");
  // The re-opening adds its lines to the opening's log, which ends with the
  // shortcut made.
  EXPECT_NE(log2.find("K\x82sz!\r\nParancsikon: " + (dir_ / "home" / "asztal" / "M v2025").string() + "\r\nX: " +
                      (mrv25 / "CEG1").string() + " <- "),
            std::string::npos)
      << log2;

  // 'N' at the prompt changes nothing.
  Start(mrv25 / "CEG3", {"X"});
  WaitFor("Tovább? (I/N):");
  const TTree ceg3 = Snapshot(mrv25 / "CEG3");
  tmux().Literal("n");
  ExpectExit(0);
  EXPECT_EQ(Snapshot(mrv25 / "CEG3"), ceg3);
}

// Two firm folders whose names would be one folder of MRV25 (an en and an em
// dash, which code page 852 lacks) both fail, named readably with why,
// before anything of theirs is written: no folder of MRV25 takes either's
// data, and the other firm is converted.
TEST_F(Evnyito, FirmsWhoseNamesWouldBeOneFolderFailNamed) {
  const fs::path old = sample_ / "MRV24", mrv25 = sample_ / "MRV25";
  fs::rename(old / "CEG2", old / "Kovács – Bt");
  fs::rename(old / "CEG3", old / "Kovács — Bt");
  old_ = Snapshot(old);
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Nem sikerült átírni: Kovács \\u201");
  WaitFor("A nyitás hibával ért véget!");
  tmux().Keys({"Enter"});
  ExpectExit(2);
  ExpectOldTreeUnchanged();
  std::set<std::string> folders;
  for (const auto& e : fs::directory_iterator(mrv25))
    if (e.is_directory()) folders.insert(e.path().filename().string());
  EXPECT_EQ(folders, (std::set<std::string>{"CEG1", "ujev"}));
  EXPECT_EQ(Read(mrv25 / "CEG1" / "program.ver"), kFinalVersion);
  const std::string log = Read(mrv25 / "ujev" / "nyitas.log");
  for (const auto& [own, other] : {std::pair{"2013", "2014"}, std::pair{"2014", "2013"}}) {
    // Code page 852: a acute A0, e acute 82, o acute A2, o double acute 8B.
    const std::string kovacs = "Kov\xa0" "cs \\u";
    const std::string entry = "[" + kovacs + own + " Bt]\r\n  HIBA: A mappa nev\x82" "ben a program k\xa2" "dlapj\xa0" "ban"
                              " (852) nem szerepl\x8b jel van: \\u" + own + "\r\n  A mappa neve a 2025. \x82vi "
                              "programban egybeesne ezzel: " + kovacs + other + " Bt\r\n";
    EXPECT_NE(log.find(entry), std::string::npos) << log;
  }
  EXPECT_EQ(log.find("K\x82sz!"), std::string::npos) << log;
}

// A home its group may write (user private groups with umask 002) and no
// XDG_RUNTIME_DIR: the private temporary folder is made under the system's
// temporary folder, and the opening is done.
TEST_F(Evnyito, AHomeItsGroupMayWriteLeavesTheTemporaryFolderToTmp) {
  fs::create_directories(dir_ / "tmp");
  fs::permissions(dir_ / "home", fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read |
                                     fs::perms::others_exec);
  Start(sample_, {}, 80, 25, {"XDG_RUNTIME_DIR=", "TMPDIR=" + (dir_ / "tmp").string()});
  ChooseOldInstallation();
  WaitFor("Kész!");
  tmux().Keys({"Enter"});
  ExpectExit(0);
  for (const char* firm : {"CEG1", "CEG2", "CEG3"}) {
    EXPECT_EQ(Read(sample_ / "MRV25" / firm / "program.ver"), kFinalVersion) << firm;
  }
  EXPECT_FALSE(fs::exists(dir_ / "home" / ".cache"));
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
  ExpectOldTreeUnchanged();
}

// The single-firm re-opening where last year's dt.idx of the firm is missing
// and no private temporary folder can be made to rebuild it in (a home its
// group may write, no runtime folder, the system's temporary folder
// missing): the index and why are shown, the firm fails naming them, the
// run ends with the failure (exit 2), and the firm gets no data version;
// no leave is carried from a master that could not be read.
TEST_F(Evnyito, XModeFailsTheFirmWhoseLastYearIndexCannotBeRebuilt) {
  const fs::path mrv25 = sample_ / "MRV25";
  StartOpening(false);
  WaitFor("Kész!");
  tmux().Keys({"Enter"});
  ExpectExit(0);
  fs::remove(sample_ / "MRV24" / "CEG3" / "dt.idx");
  old_ = Snapshot(sample_ / "MRV24");
  fs::permissions(dir_ / "home", fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read |
                                     fs::perms::others_exec);
  Start(mrv25 / "CEG3", {"X"}, 80, 25, {"XDG_RUNTIME_DIR=", "TMPDIR=" + (dir_ / "missing").string()});
  WaitFor("Tovább? (I/N):");
  tmux().Literal("i");
  WaitFor("Az indexállomány hiányzik: Dt.idx");
  WaitFor("Nem készíthető ideiglenes mappa, a kipróbált helyek:");
  tmux().Keys({"Enter"});
  WaitFor("Nem sikerült átírni: CEG3");
  WaitFor("A nyitás hibával ért véget!");
  tmux().Keys({"Enter"});
  ExpectExit(2);
  ExpectOldTreeUnchanged();
  EXPECT_FALSE(fs::exists(mrv25 / "CEG3" / "program.ver"));
  const std::string log = Read(mrv25 / "ujev" / "nyitas.log");
  const std::string x = log.substr(log.rfind("\r\nX: "));
  for (const std::string& text : {(sample_ / "MRV24" / "CEG3" / "Dt.idx").string(), (dir_ / "missing").string(),
                                  std::string("HIBA")})
    EXPECT_NE(x.find(text), std::string::npos) << text << "\n" << x;
  EXPECT_EQ(x.find("K\x82sz!"), std::string::npos) << x;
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

// A shortcut maker that fails: the run stays done and registered, and what
// the maker printed is shown after "Kész!" and logged.
TEST_F(Evnyito, FailedShortcutIsReportedWithWhatTheMakerSaid) {
  std::ofstream(dir_ / "bin" / "xxmklink", std::ios::trunc) << "#!/bin/sh\necho 'cannot write the link' >&2\nexit 3\n";
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Kész!");
  tmux().Keys({"Enter"});
  WaitFor("Nem készült parancsikon: " + (dir_ / "home" / "asztal" / "M v2025").string() + " (3)");
  WaitFor("cannot write the link");
  tmux().Keys({"Enter"});
  ExpectExit(0);
  EXPECT_EQ(tmux().LastScreen().find("cannot write the link"), std::string::npos) << tmux().LastScreen();
  EXPECT_NE(Registry().find("MRV25"), std::string::npos);
  const std::string log = Read(sample_ / "MRV25" / "ujev" / "nyitas.log");
  EXPECT_NE(log.find("K\x82sz!\r\nNem k"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\n  cannot write the link\r\n"), std::string::npos) << log;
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

  // X mode in the accented firm's folder, renamed to another letter case:
  // its own folder of MRV24 is the one of that name, and the same records
  // come again.
  const auto records = RecordFiles(mrv25 / "Kovács Bt 2");
  fs::rename(mrv25 / "Kovács Bt 2", mrv25 / "KOVÁCS BT 2");
  Start(mrv25 / "KOVÁCS BT 2", {"X"});
  WaitFor("Tovább? (I/N):");
  tmux().Literal("i");
  WaitFor("Kész!");
  tmux().Keys({"Enter"});
  ExpectExit(0);
  EXPECT_EQ(RecordFiles(mrv25 / "KOVÁCS BT 2"), records);
  ExpectOldTreeUnchanged();
}

// A step that must not fail stops the run with exit code 217: a folder
// standing as a firm's program.ver. The run-time report stays on the screen
// once the terminal is given back, and the log ends with it (code page 852)
// and the failed run's last line.
TEST_F(EvnyitoUnderNamedFolders, AnUnhandledIoErrorIsShownAndLogged) {
  fs::rename(sample_ / "MRV24" / "CEG2", sample_ / "MRV24" / "Kovács Bt 2");
  old_ = Snapshot(sample_ / "MRV24");
  const fs::path version = sample_ / "MRV25" / "Kovács Bt 2" / "program.ver";
  fs::create_directories(version);
  Start(sample_);
  ChooseOldInstallation();
  ExpectExit(217);
  std::string screen = tmux().LastScreen();
  std::erase(screen, '\n');  // the report wraps at the window's edge
  const std::string report = "Runtime error 217: " + version.string() + " (I/O ";
  EXPECT_NE(screen.find(report), std::string::npos) << tmux().LastScreen();
  std::string report852 = report;
  for (const auto& [utf8, cp852] : {std::pair<std::string, std::string>{"é", "\x82"}, {"á", "\xa0"}})
    for (std::size_t at; (at = report852.find(utf8)) != std::string::npos;) report852.replace(at, utf8.size(), cp852);
  const std::string log = Read(sample_ / "MRV25" / "ujev" / "nyitas.log");
  const auto cause = log.rfind("\r\nHIBA: " + report852);
  ASSERT_NE(cause, std::string::npos) << log;
  const std::string lastTwo = log.substr(cause + 2);
  EXPECT_EQ(std::count(lastTwo.begin(), lastTwo.end(), '\n'), 2) << log;
  EXPECT_TRUE(lastTwo.ends_with(")\r\nA nyit\xa0s hib\xa0val \x82rt v\x82get!\r\n")) << log;
  EXPECT_EQ(Registry().find("MRV25"), std::string::npos) << "registered after a stop";
  ExpectOldTreeUnchanged();
}

// X mode re-opens a firm only from the one firm folder of MRV24 that is its
// own. In a folder whose name two firm folders of MRV24 share in code page
// 852 (an en and an em dash), in a folder named with a '?' itself, and
// beside two firm folders that differ only in letter case, it is refused
// before it asks, naming the folder and why as the opening does: the folder
// keeps its own sheet, takes no other firm's.
TEST_F(Evnyito, XModeTakesNoOtherFirmsFolder) {
  const fs::path old = sample_ / "MRV24", mrv25 = sample_ / "MRV25";
  struct Case {
    std::string Ceg2, Ceg3, Folder, Shown, Why;
  } cases[] = {
      {"Kovács – Bt", "Kovács — Bt", "Kovács — Bt", "Kovács \\u2014 Bt",
       "A mappa nevében a program kódlapjában (852) nem szereplő jel van: \\u2014\n"
       "A mappa neve a 2025. évi programban egybeesne ezzel: Kovács \\u2013 Bt"},
      {"Kovács – Bt", "Kovács — Bt", "Kovács ? Bt", "Kovács ? Bt",
       "A mappa neve a 2025. évi programban egybeesne ezzel: Kovács \\u2013 Bt, Kovács \\u2014 Bt"},
      {"ceg1x", "CEG1X", "Ceg1x", "Ceg1x", "A mappa neve csak kis- és nagybetűben tér el ettől: CEG1X, ceg1x"},
  };
  std::string ceg2 = "CEG2", ceg3 = "CEG3";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Folder);
    fs::rename(old / ceg2, old / c.Ceg2);
    fs::rename(old / ceg3, old / c.Ceg3);
    ceg2 = c.Ceg2;
    ceg3 = c.Ceg3;
    old_ = Snapshot(old);
    fs::create_directories(mrv25 / c.Folder);
    std::ofstream(mrv25 / c.Folder / "mber.par") << "the firm's own 2025 sheet";
    const TTree own = Snapshot(mrv25 / c.Folder);
    Start(mrv25 / c.Folder, {"X"});
    WaitFor("Nem sikerült átírni: " + c.Shown);
    std::string why = c.Why;
    std::erase(why, ' ');
    std::erase(why, '\n');
    EXPECT_NE(BoxText().find(why), std::string::npos) << tmux().LastScreen();
    EXPECT_EQ(tmux().LastScreen().find("Tovább?"), std::string::npos) << tmux().LastScreen();
    tmux().Keys({"Enter"});
    ExpectExit(2);
    EXPECT_EQ(Snapshot(mrv25 / c.Folder), own);
    ExpectOldTreeUnchanged();
  }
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
  WaitFor("zipfile");  // what the unpacker said, in the message and not over the screen
  WaitFor("A nyitás hibával ért véget!");
  tmux().Keys({"Enter"});
  ExpectExit(2);
  EXPECT_FALSE(fs::exists(sample_ / "MRV25" / "CEG1"));
  EXPECT_FALSE(fs::exists(sample_ / "MRV25" / "marvok.exe"));
  EXPECT_EQ(Registry(), registry);
  EXPECT_FALSE(fs::exists(dir_ / "shortcut.args"));
  const std::string log = Read(sample_ / "MRV25" / "ujev" / "nyitas.log");
  EXPECT_NE(log.find("ujlemez.zip"), std::string::npos) << log;
  EXPECT_NE(log.find("zipfile"), std::string::npos) << log;
  ExpectOldTreeUnchanged();
  EXPECT_EQ(tmux().LastScreen().find("Archive:"), std::string::npos) << tmux().LastScreen();
}

// A message longer than the screen is wide is shown whole: an old data file
// cut to nothing, reported with its full path.
TEST_F(Evnyito, ALongMessageIsShownWhole) {
  fs::resize_file(sample_ / "MRV24" / "CEG2" / "dt.dat", 0);
  const std::string message =
      "A(z) " + (sample_ / "MRV24" / "CEG2" / "dt.dat").string() + " állomány sérült: nincs fejrekordja!";
  ASSERT_GT(message.size(), 80u);
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("fejrekordja!");
  std::string whole = message;
  std::erase(whole, ' ');
  EXPECT_NE(BoxText().find(whole), std::string::npos) << tmux().LastScreen();
}

// In an 80 x 24 window only the size notice shows, and no key reaches the
// opener behind it: an Enter and an "I" typed blind open nothing. Once the
// window is large enough the pick list is there and takes keys again.
TEST_F(Evnyito, KeysTypedAtTheSizeNoticeOpenNothing) {
  Start(sample_, {}, 80, 24);
  WaitFor("Az ablak túl kicsi");
  WaitFor("(most 80 x 24)");
  tmux().Keys({"Enter"});
  tmux().Literal("I");
  tmux().Keys({"Enter"});
  // Another size still too small: its notice comes after the keys were read.
  tmux().Resize(80, 23);
  WaitFor("(most 80 x 23)");
  tmux().Resize(80, 25);
  WaitFor("Program mappák");
  EXPECT_EQ(tmux().Screen().find("Ha folytatja"), std::string::npos) << tmux().LastScreen();
  EXPECT_FALSE(fs::exists(sample_ / "MRV25"));
  tmux().Keys({"Escape"});
  ExpectExit(0);
  EXPECT_FALSE(fs::exists(sample_ / "MRV25"));
  ExpectOldTreeUnchanged();
}

TEST_F(Evnyito, EscInThePickListEndsTheRun) {
  Start(sample_);
  WaitFor("Program mappák");
  tmux().Keys({"Escape"});
  ExpectExit(0);
  EXPECT_FALSE(fs::exists(sample_ / "MRV25"));
}

// Whether the process has ended (gone, or a zombie nobody has reaped yet).
bool ProcessEnded(pid_t pid) {
  const std::string stat = Read("/proc/" + std::to_string(pid) + "/stat");
  const auto paren = stat.rfind(')');
  return stat.empty() || paren == std::string::npos || stat.substr(paren + 2, 1) == "Z";
}

bool WaitUntilEnded(pid_t pid) {
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       std::chrono::steady_clock::now() < end;) {
    if (ProcessEnded(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ProcessEnded(pid);
}

// A second opener, in either mode, while an opening holds the installation:
// told at once where the opening runs, exit 2, nothing changed (no
// unpacking, no log, no folder). The first run, once it ends, leaves no lock
// file behind.
TEST_F(Evnyito, ASecondOpenerIsRefusedAndChangesNothing) {
  const fs::path mrv25 = sample_ / "MRV25";
  fs::create_directories(mrv25 / "CEG1");
  std::ofstream(mrv25 / "marvok.exe") << "opened before";
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Egyszer már megnyitotta innen a 2025.évi programot!");  // the first run holds the lock here
  const TTree before = Snapshot(mrv25);

  char host[256] = {};
  gethostname(host, sizeof host - 1);
  std::string computer(host);
  computer = computer.substr(0, computer.find('.'));
  for (auto& c : computer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  computer = computer.substr(0, 15);

  struct TSecond {
    fs::path Cwd;
    std::vector<std::string> Args;
  };
  for (const TSecond& second : {TSecond{sample_, {}}, TSecond{mrv25 / "CEG1", {"X"}}}) {
    SCOPED_TRACE(second.Cwd.string());
    TmuxSession other(Argv(second.Cwd, second.Args));
    ASSERT_TRUE(other.ok());
    if (second.Args.empty()) {
      ASSERT_TRUE(other.WaitFor("Program mappák", std::chrono::seconds(60))) << other.LastScreen();
      other.Keys({"Enter"});
    }
    ASSERT_TRUE(other.WaitFor("Ebben a mappában már fut egy nyitás:", std::chrono::seconds(60))) << other.LastScreen();
    EXPECT_NE(other.LastScreen().find(mrv25.string()), std::string::npos) << other.LastScreen();
    EXPECT_NE(other.LastScreen().find("Munkaállomás: " + computer), std::string::npos) << other.LastScreen();
    other.Keys({"Enter"});
    ASSERT_TRUE(other.WaitFor("DEMO EXIT 2", std::chrono::seconds(30))) << other.LastScreen();
    EXPECT_EQ(Snapshot(mrv25), before);
  }
  EXPECT_FALSE(fs::exists(mrv25 / "ujev"));

  tmux().Keys({"n"});
  ExpectExit(0);
  EXPECT_FALSE(fs::exists(mrv25 / "nyitas.lck"));
  ExpectOldTreeUnchanged();
}

// The run stopped from outside while the unpacker works: the unpacker ends
// with it, the private temporary folder is gone, and the log holds the lines
// so far and, last, the cause.
TEST_F(Evnyito, AStoppedRunLeavesItsLogAndNoHelperOrTemporaryFolder) {
  const fs::path pidFile = dir_ / "unzip.pid";
  PutUnpacker("echo $$ > '" + pidFile.string() + "'\nexec sleep 60\n");
  struct TEnding {
    int Signal;          // sent to the program; 0: Ctrl+C typed
    std::string Exit;    // what the runner reports
    std::string Cause;   // the log's cause line (code page 852)
  };
  const std::vector<TEnding> endings = {
      {SIGTERM, "DEMO SIGNAL 15", "HIBA: A nyit\xa0s megszakadt: le\xa0ll\xa1tott\xa0k (SIGTERM)"},
      {SIGHUP, "DEMO SIGNAL 1", "HIBA: A nyit\xa0s megszakadt: a termin\xa0l bez\xa0rult (SIGHUP)"},
      {0, "DEMO EXIT 130", "HIBA: A nyit\xa0s megszakadt: Ctrl+C (SIGINT)"},
  };
  for (const TEnding& ending : endings) {
    SCOPED_TRACE(ending.Exit);
    fs::remove(pidFile);
    Start(sample_);
    ChooseOldInstallation();
    pid_t unzip = 0;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60); unzip == 0;) {
      std::ifstream(pidFile) >> unzip;
      ASSERT_LT(std::chrono::steady_clock::now(), end) << tmux().LastScreen();
      if (unzip == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ending.Signal != 0) {
      const pid_t program = ProgramPid();
      ASSERT_GT(program, 0);
      kill(program, ending.Signal);
    } else {
      tmux().Keys({"C-c"});
    }
    WaitFor(ending.Exit);
    WaitFor("TERMIOS SAME");
    EXPECT_TRUE(WaitUntilEnded(unzip)) << "the unpacker outlived the run";
    EXPECT_TRUE(TempFolders().empty()) << TempFolders().front();
    const std::string log = Read(sample_ / "MRV25" / "ujev" / "nyitas.log");
    EXPECT_TRUE(log.starts_with("R\x82gi program: " + (sample_ / "MRV24").string() + "\r\n")) << log;
    EXPECT_TRUE(log.ends_with(ending.Cause + "\r\nA nyit\xa0s hib\xa0val \x82rt v\x82get!\r\n")) << log;
    EXPECT_FALSE(fs::exists(sample_ / "MRV25" / "marvok.exe"));
  }
  ExpectOldTreeUnchanged();
}

// Under a file-size limit (ulimit -f) a write past it fails as any write
// does: the record engine's stop names the file and the reason, the run's
// log ends with it, and the run ends with its exit code, never killed by
// the limit's signal, the terminal given back and no temporary folder left.
TEST_F(Evnyito, AFileSizeLimitIsAFailedWrite) {
  Start(sample_, {}, 80, 25, {}, {"--file-size-limit", "20000"});
  ChooseOldInstallation();
  WaitFor("Record-access I/O error 101: File too large");
  EXPECT_NE(tmux().Screen().find((sample_ / "MRV25" / "CEG1" / "dt.dat").string()), std::string::npos)
      << tmux().LastScreen();
  tmux().Keys({"Enter"});
  ExpectExit(1);
  EXPECT_EQ(tmux().Display("#{alternate_on} #{mouse_any_flag}"), "0 0");
  const std::string log = Read(sample_ / "MRV25" / "ujev" / "nyitas.log");
  EXPECT_NE(log.find("File too large"), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("\r\nA nyit\xa0s hib\xa0val \x82rt v\x82get!\r\n")) << log;
  EXPECT_TRUE(TempFolders().empty());
  ExpectOldTreeUnchanged();
}

// The record engine's fatal stop on a data file cut inside a record: the
// log holds the firms converted so far and, last, the engine's report.
TEST_F(Evnyito, AFatalStopLeavesTheLogWithTheEnginesReport) {
  const fs::path dt = sample_ / "MRV24" / "CEG2" / "dt.dat";
  fs::resize_file(dt, fs::file_size(dt) - 100);
  old_ = Snapshot(sample_ / "MRV24");
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Hibás rekordhossz");
  tmux().Keys({"Enter"});
  ExpectExit(1);
  const std::string log = Read(sample_ / "MRV25" / "ujev" / "nyitas.log");
  EXPECT_NE(log.find("[CEG1]\r\n"), std::string::npos) << log;
  const auto cause = log.rfind("HIBA: Hib\xa0s rekordhossz");
  ASSERT_NE(cause, std::string::npos) << log;
  EXPECT_NE(log.find(dt.string(), cause), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("\r\nA nyit\xa0s hib\xa0val \x82rt v\x82get!\r\n")) << log;
  EXPECT_TRUE(TempFolders().empty());
  ExpectOldTreeUnchanged();
}

// A failed firm's box carries, under the firm, the file and the fault the
// log records; the log's failure line says the same.
TEST_F(Evnyito, TheFailureBoxNamesTheFileAndTheFault) {
  const fs::path karton = sample_ / "MRV24" / "CEG2" / "karton.idx";
  std::string noise(fs::file_size(karton), '\0');
  unsigned x = 12345;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  std::ofstream(karton, std::ios::binary | std::ios::trunc) << noise;
  old_ = Snapshot(sample_ / "MRV24");
  Start(sample_);
  ChooseOldInstallation();
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);;) {
    const std::string screen = tmux().Screen();
    if (screen.find("Nem sikerült átírni: CEG2") != std::string::npos) break;
    if (screen.find("Tovább") != std::string::npos) {  // the engine's own box before it
      tmux().Keys({"Enter"});
      // One Enter per box: the next poll comes once this box has gone.
      while (tmux().Screen() == screen) ASSERT_LT(std::chrono::steady_clock::now(), end) << screen;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), end) << screen;
  }
  WaitFor("A nyitás hibával ért véget!");
  std::string shown;
  std::istringstream in(tmux().LastScreen());
  for (std::string line; std::getline(in, line);) {
    const auto left = line.find("║"), right = line.rfind("║");
    if (left != std::string::npos && right > left) shown += Trimmed(line.substr(left + 3, right - left - 3)) + "\n";
  }
  const auto firm = shown.find("Nem sikerült átírni: CEG2\n");
  ASSERT_NE(firm, std::string::npos) << tmux().LastScreen();
  std::string cause = shown.substr(firm + std::string("Nem sikerült átírni: CEG2\n").size());
  std::erase(cause, '\n');
  std::erase(cause, ' ');
  std::string expected = "Hibás állomány: " + karton.string();
  std::erase(expected, ' ');
  EXPECT_TRUE(cause.starts_with(expected)) << tmux().LastScreen();
  tmux().Keys({"Enter"});
  ExpectExit(2);
  const std::string log = Read(sample_ / "MRV25" / "ujev" / "nyitas.log");
  EXPECT_NE(log.find("HIBA: Nem siker\x81lt \xa0t\xa1rni: CEG2\r\n  Hib\xa0s \xa0llom\xa0ny: " + karton.string()),
            std::string::npos)
      << log;
}

// A settings file that cannot be made refuses the start: the message comes
// after the terminal is given back, so it stays on the screen, with the
// Linux path of the file and the system's reason.
TEST_F(Evnyito, AStartUpRefusalIsShownAfterTheScreen) {
  std::ofstream(dir_ / "not-a-folder") << "a file where the configuration folder should be";
  Start(sample_, {}, 80, 25, {"XDG_CONFIG_HOME=" + (dir_ / "not-a-folder").string()});
  ExpectExit(2);
  std::string screen = tmux().LastScreen();
  std::erase(screen, '\n');  // the message wraps at the window's edge
  EXPECT_NE(screen.find("evnyito: settings file " + (dir_ / "not-a-folder").string() + "/"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find(": I/O result 3 (Not a directory)"), std::string::npos) << screen;
}

// Wage parameters that did not come with the medium: one message naming the
// file before the first firm, and the run stops there.
TEST_F(Evnyito, MissingWageParametersStopTheRunOnce) {
  // An unpacker that loses mrv25.xml of every archive it unpacks.
  PutUnpacker("/usr/bin/unzip \"$@\"\nrc=$?\nrm -f mrv25.xml\nexit $rc\n");
  const fs::path xml = sample_ / "MRV25" / "mrv25.xml";
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("A bérparaméter-állomány nem olvasható:");
  WaitFor("A nyitás hibával ért véget!");
  std::string screen = tmux().LastScreen();
  std::erase(screen, ' ');
  std::string named = xml.string() + "(2:";
  std::erase(named, ' ');
  EXPECT_NE(screen.find(named), std::string::npos) << tmux().LastScreen();
  tmux().Keys({"Enter"});
  ExpectExit(2);
  EXPECT_FALSE(fs::exists(sample_ / "MRV25" / "CEG1"));
  const std::string log = Read(sample_ / "MRV25" / "ujev" / "nyitas.log");
  EXPECT_NE(log.find("HIBA: A b\x82rparam\x82ter-\xa0llom\xa0ny nem olvashat\xa2: " + xml.string()), std::string::npos)
      << log;
  ExpectOldTreeUnchanged();
}

// The folders the opening writes never lead into last year's installation:
// MRV25 itself, its ujev and a firm folder that are links into MRV24 are
// refused, naming the folder, and last year's tree stays as it was (no lock
// file, no log, nothing unpacked or deleted there); X mode likewise for ujev.
TEST_F(Evnyito, LinksFromTheNewFolderIntoLastYearsAreRefused) {
  const fs::path mrv25 = sample_ / "MRV25";
  struct TCase {
    std::string Link;    // under the sample, "" for none
    std::string Target;  // the link's text
    bool XMode;
  };
  for (const TCase& c : {TCase{"MRV25", "MRV24", false}, TCase{"MRV25/ujev", "../MRV24/CEG2", false},
                         TCase{"MRV25/ujev", "../MRV24/CEG2", true}, TCase{"MRV25/CEG1", "../MRV24/CEG1", false}}) {
    SCOPED_TRACE(c.Link + (c.XMode ? " X" : ""));
    fs::remove_all(mrv25);
    if (c.Link != "MRV25") fs::create_directories(mrv25);
    fs::create_symlink(c.Target, sample_ / c.Link);
    StartOpening(c.XMode);
    ExpectRefusalNaming("A mappa a 2024. évi programba vezet, nem írok bele:", sample_ / c.Link,
                        c.Link == "MRV25/CEG1");
    ExpectOldTreeUnchanged();
  }
}

// Last year's folders are only read: a linked firm folder is converted, and
// linked files are copied as files of their own. A FIFO where a firm's file
// should be fails that firm, naming the file, and the run does not wait on
// it.
TEST_F(Evnyito, LinkedFoldersAndFilesOfLastYearAreReadAndAFifoIsNamed) {
  const fs::path old = sample_ / "MRV24", elsewhere = dir_ / "elsewhere", mrv25 = sample_ / "MRV25";
  fs::create_directories(elsewhere);
  fs::rename(old / "CEG2", elsewhere / "CEG2");
  fs::create_directory_symlink(elsewhere / "CEG2", old / "CEG2");
  for (const char* f : {"CEG1/ker2024.dat", "CEG1/mber.par", "kozkod.dat", "kozkod.idx", "fofo00.men"}) {
    const fs::path target = elsewhere / fs::path(f).filename();
    fs::rename(old / f, target);
    fs::create_symlink(target, old / f);
  }
  fs::remove(old / "CEG3" / "ker2024.dat");
  ASSERT_EQ(mkfifo((old / "CEG3" / "ker2024.dat").c_str(), 0600), 0);
  old_ = Snapshot(old);
  const TTree away = Snapshot(elsewhere);
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Nem sikerült átírni: CEG3");
  WaitFor("A nyitás hibával ért véget!");
  tmux().Keys({"Enter"});
  ExpectExit(2);
  ExpectOldTreeUnchanged();
  EXPECT_EQ(Snapshot(elsewhere), away);
  for (const char* firm : {"CEG1", "CEG2"}) EXPECT_EQ(Read(mrv25 / firm / "program.ver"), kFinalVersion) << firm;
  for (const char* f : {"CEG1/ker2024.dat", "kozkod.dat", "kozkod.idx"}) {
    EXPECT_FALSE(fs::is_symlink(mrv25 / f)) << f;
    EXPECT_EQ(Read(mrv25 / f), Read(elsewhere / fs::path(f).filename())) << f;
  }
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(mrv25 / "fofo00.men")));
  EXPECT_FALSE(fs::exists(mrv25 / "CEG3" / "program.ver"));
  const std::string log = Read(mrv25 / "ujev" / "nyitas.log");
  EXPECT_NE(log.find((old / "CEG3" / "ker2024.dat").string() + " (FIFO)"), std::string::npos) << log;
}

// Ctrl+C at the "Kész!" box ends a finished run: the shortcut is made, the
// installation registered, and the log ends with what the run wrote, no
// failure after "Kész!".
TEST_F(Evnyito, CtrlCAtTheKeszBoxLeavesTheRunFinished) {
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Kész!");
  tmux().Keys({"C-c"});
  ExpectExit(130);
  EXPECT_NE(Registry().find("SetupPath=" + (sample_ / "MRV25").string() + "\n"), std::string::npos) << Registry();
  EXPECT_TRUE(fs::exists(dir_ / "shortcut.args"));
  const std::string log = Read(sample_ / "MRV25" / "ujev" / "nyitas.log");
  EXPECT_TRUE(log.ends_with("K\x82sz!\r\nParancsikon: " + (dir_ / "home" / "asztal" / "M v2025").string() + "\r\n"))
      << log;
  ExpectOldTreeUnchanged();
}

// A wage file that would not load is found once, before any firm data is
// deleted, in both modes: one message with the element and the value, the
// same in the log, and the firm's 2025 files stay whole.
TEST_F(Evnyito, AnUnusableWageFileStopsTheRunBeforeAnythingIsDeleted) {
  const fs::path mrv25 = sample_ / "MRV25";
  const std::string nan =
      "<?xml version=\"1.0\"?><parameterek><adatok/><par_minber>NaN</par_minber></parameterek>";
  fs::create_directories(mrv25 / "CEG1");
  std::ofstream(mrv25 / "CEG1" / "dt.dat") << "the firm's 2025 data";
  std::ofstream(mrv25 / "CEG1" / "mber.par") << "the firm's 2025 sheet";
  std::ofstream(mrv25 / "mrv25.xml") << nan;
  const TTree firm = Snapshot(mrv25 / "CEG1");

  Start(mrv25 / "CEG1", {"X"});
  WaitFor("Tovább? (I/N):");
  tmux().Literal("i");
  WaitFor("Hibás szám: par_minber = \"NaN\"");
  WaitFor("A nyitás hibával ért véget!");
  tmux().Keys({"Enter"});
  ExpectExit(2);
  EXPECT_EQ(Snapshot(mrv25 / "CEG1"), firm);

  // The opening: the file that came with the medium holds NaN.
  PutUnpacker("/usr/bin/unzip \"$@\"\nrc=$?\n[ -f mrv25.xml ] && printf '%s' '" + nan + "' > mrv25.xml\nexit $rc\n");
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Hibás szám: par_minber = \"NaN\"");
  WaitFor("A nyitás hibával ért véget!");
  tmux().Keys({"Enter"});
  ExpectExit(2);
  EXPECT_EQ(Snapshot(mrv25 / "CEG1"), firm);
  const std::string log = Read(mrv25 / "ujev" / "nyitas.log");
  EXPECT_NE(log.find("HIBA: A b\x82rparam\x82ter-\xa0llom\xa0ny nem olvashat\xa2: " + (mrv25 / "mrv25.xml").string() +
                     "\r\n  Hib\xa0s sz\xa0m: par_minber = \"NaN\"\r\nA nyit\xa0s hib\xa0val \x82rt v\x82get!\r\n"),
            std::string::npos)
      << log;
  ExpectOldTreeUnchanged();
}

}  // namespace

namespace {

constexpr const char* kLeadsIn = "A mappa a 2024. évi programba vezet, nem írok bele:";

// Other roads into last year's folders, told by identity: ujev a link to the
// installation's root (which holds MRV24) or to the home folder, and, with a
// firm folder of MRV24 that is a link to a folder elsewhere, ujev (in both
// modes), a firm folder or MRV25 itself a link to that real folder. Each is
// refused, naming the folder; nothing is deleted there, in the
// installation's root or in the home folder.
TEST_F(Evnyito, OtherRoadsIntoLastYearsFoldersAreRefused) {
  const fs::path old = sample_ / "MRV24", elsewhere = dir_ / "elsewhere", mrv25 = sample_ / "MRV25";
  fs::create_directories(elsewhere);
  fs::rename(old / "CEG2", elsewhere / "CEG2");
  fs::create_directory_symlink(elsewhere / "CEG2", old / "CEG2");
  std::ofstream(sample_ / "jegyzet.txt") << "a file of the installation's root";
  std::ofstream(dir_ / "home" / "level.txt") << "a file of the home folder";
  old_ = Snapshot(old);
  const TTree away = Snapshot(elsewhere);
  struct TCase {
    std::string Link;  // under the sample
    fs::path Target;
    bool XMode;
    std::string Text;
  };
  for (const TCase& c :
       {TCase{"MRV25/ujev", "..", false, "A mappa a 2024. évi programot tartalmazza, nem írok bele:"},
        TCase{"MRV25/ujev", dir_ / "home", false, "Az ujev nem az új program saját mappája, nem írok bele:"},
        TCase{"MRV25/ujev", elsewhere / "CEG2", false, kLeadsIn},
        TCase{"MRV25/ujev", elsewhere / "CEG2", true, kLeadsIn},
        TCase{"MRV25/CEG1", elsewhere / "CEG2", false, kLeadsIn},
        TCase{"MRV25", elsewhere / "CEG2", false, kLeadsIn}}) {
    SCOPED_TRACE(c.Link + " -> " + c.Target.string() + (c.XMode ? " X" : ""));
    fs::remove_all(mrv25);
    if (c.Link != "MRV25") fs::create_directories(mrv25);
    fs::create_directory_symlink(c.Target, sample_ / c.Link);
    StartOpening(c.XMode);
    ExpectRefusalNaming(c.Text, sample_ / c.Link, c.Link == "MRV25/CEG1");
    ExpectOldTreeUnchanged();
    EXPECT_EQ(Snapshot(elsewhere), away);
    EXPECT_TRUE(fs::exists(sample_ / "jegyzet.txt"));
    EXPECT_TRUE(fs::exists(dir_ / "home" / "level.txt"));
  }
}

// Bind mounts, which no real path shows: a firm folder of MRV24 mounted as
// ujev or as a firm folder of MRV25 (in both modes). The program runs in a
// private mount namespace of its own; skipped where the test may not mount.
TEST_F(Evnyito, BindMountsOfLastYearsFoldersAreRefused) {
  if (std::system("unshare -m --propagation private true > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no private mount namespace here";
  }
  const fs::path old = sample_ / "MRV24", mrv25 = sample_ / "MRV25";
  struct TCase {
    std::string Source, Target;  // under the sample
    bool XMode;
  };
  for (const TCase& c : {TCase{"MRV24/CEG2", "MRV25/ujev", false}, TCase{"MRV24/CEG1", "MRV25/CEG1", false},
                         TCase{"MRV24/CEG1", "MRV25/CEG1", true}}) {
    SCOPED_TRACE(c.Source + " on " + c.Target + (c.XMode ? " X" : ""));
    fs::remove_all(mrv25);
    fs::create_directories(sample_ / c.Target);
    const fs::path cwd = c.XMode ? sample_ / c.Target : sample_;
    // The mount, then the program, in a mount namespace of their own.
    StartWithBindMount(sample_ / c.Source, sample_ / c.Target, cwd,
                       c.XMode ? std::vector<std::string>{"X"} : std::vector<std::string>{});
    if (HasFatalFailure()) return;
    if (!c.XMode) ChooseOldInstallation();
    ExpectRefusalNaming(kLeadsIn, sample_ / c.Target, c.Target == "MRV25/CEG1" && !c.XMode);
    ExpectOldTreeUnchanged();
  }
}

// The files the run writes in place: the log (a link to last year's data
// sheet, a FIFO, a second name of it) in both modes, and the run lock as a
// second name. Each is refused, naming it and what it is, nothing waits, and
// last year's data sheet stays as it was.
TEST_F(Evnyito, FilesWrittenInPlaceAreNeverLinksFifosOrSecondNames) {
  const fs::path old = sample_ / "MRV24", mrv25 = sample_ / "MRV25", sheet = old / "CEG1" / "mber.par";
  struct TCase {
    std::string Name;  // under MRV25
    std::string Kind;  // "link", "fifo", "hard"
    bool XMode;
    std::string Text, Why;
  };
  const std::string inPlace = "Nem írok az állományba:", emptying = "Nem törölhető: ";
  for (const TCase& c : {TCase{"ujev/nyitas.log", "link", false, emptying, "(hivatkozás)"},
                         TCase{"ujev/nyitas.log", "fifo", false, emptying, "(FIFO)"},
                         TCase{"ujev/nyitas.log", "link", true, inPlace, "(hivatkozás)"},
                         TCase{"ujev/nyitas.log", "fifo", true, inPlace, "(FIFO)"},
                         TCase{"ujev/nyitas.log", "hard", true, inPlace, "(2 neve van)"},
                         TCase{"nyitas.lck", "hard", false, inPlace, "(2 neve van)"}}) {
    SCOPED_TRACE(c.Name + " " + c.Kind + (c.XMode ? " X" : ""));
    fs::remove_all(mrv25);
    fs::create_directories(mrv25 / "ujev");
    fs::create_directories(mrv25 / "CEG1");
    const fs::path file = mrv25 / c.Name;
    if (c.Kind == "link") fs::create_symlink(sheet, file);
    if (c.Kind == "fifo") {
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    }
    if (c.Kind == "hard") fs::create_hard_link(sheet, file);
    if (c.XMode) {
      Start(mrv25 / "CEG1", {"X"});
      WaitFor("Tovább? (I/N):");
      tmux().Literal("i");
    } else {
      Start(sample_);
      ChooseOldInstallation();
    }
    WaitFor(c.Text);
    WaitFor(c.Why);
    std::string screen = tmux().LastScreen();
    std::erase(screen, ' ');
    std::string named = file.filename().string();
    EXPECT_NE(screen.find(named), std::string::npos) << tmux().LastScreen();
    tmux().Keys({"Enter"});
    ExpectExit(2);
    ExpectOldTreeUnchanged();
  }
}

// MRV24 without ptar.idx (the run makes it), MRV25 made beforehand with
// ptar.idx a second name of last year's data sheet (a hard link, a bind
// mount): the record engine's create of the index refuses it before its
// first byte, the run fails naming the file and why, and the sheet keeps
// its bytes. The bind mount is skipped where the test may not mount.
TEST_F(Evnyito, AnIndexTheRunCreatesThatIsASecondNameOfLastYearsFileIsRefused) {
  const fs::path old = sample_ / "MRV24", mrv25 = sample_ / "MRV25", sheet = old / "CEG1" / "mber.par";
  fs::remove(old / "ptar.idx");
  old_ = Snapshot(old);
  const bool mounts = std::system("unshare -m --propagation private true > /dev/null 2>&1") == 0;
  for (const bool bind : {false, true}) {
    SCOPED_TRACE(bind ? "bind mount" : "hard link");
    if (bind && !mounts) continue;
    fs::remove_all(mrv25);
    fs::create_directories(mrv25);
    if (bind) {
      std::ofstream(mrv25 / "ptar.idx") << "";
      StartWithBindMount(sheet, mrv25 / "ptar.idx", sample_, {});
      if (HasFatalFailure()) return;
    } else {
      fs::create_hard_link(sheet, mrv25 / "ptar.idx");
      Start(sample_);
    }
    ChooseOldInstallation();
    WaitFor("A nyitás hibával ért véget!");
    tmux().Keys({"Enter"});
    ExpectExit(2);
    ExpectOldTreeUnchanged();
    const std::string log = Read(mrv25 / "ujev" / "nyitas.log");
    EXPECT_NE(log.find("HIBA: ptar.dat: Nem hozhat\xa2 l\x82tre: ptar.idx (5: a 2024. \x82vi program vagy a "
                       "telep\xa1t\x8b \xa0llom\xa0nya)\r\n"),
              std::string::npos)
        << log;
  }
}

// Firms that cannot be converted fail, named, before anything of theirs is
// touched: a data sheet that is a FIFO, two folders whose names differ only
// in case. A link that leads nowhere is named as not examined, in the log
// and in the closing message, without failing the run on its own.
TEST_F(Evnyito, FirmsThatCannotBeConvertedOrExaminedAreNamed) {
  const fs::path old = sample_ / "MRV24", mrv25 = sample_ / "MRV25";
  fs::rename(old / "CEG2" / "mber.par", dir_ / "mber.par");
  ASSERT_EQ(mkfifo((old / "CEG2" / "mber.par").c_str(), 0600), 0);
  fs::copy(old / "CEG3", old / "ceg3", fs::copy_options::recursive);
  fs::create_directory_symlink(dir_ / "nowhere", old / "CEG4");
  old_ = Snapshot(old);
  fs::create_directories(mrv25 / "CEG3");
  std::ofstream(mrv25 / "CEG3" / "dt.dat") << "the firm's 2025 data";
  const TTree ceg3 = Snapshot(mrv25 / "CEG3");
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Nem sikerült átírni: CEG2, CEG3, ceg3");
  WaitFor("Nem vizsgálható:");
  WaitFor("A nyitás hibával ért véget!");
  tmux().Keys({"Enter"});
  ExpectExit(2);
  ExpectOldTreeUnchanged();
  EXPECT_EQ(Snapshot(mrv25 / "CEG3"), ceg3);
  EXPECT_EQ(Read(mrv25 / "CEG1" / "program.ver"), kFinalVersion);
  std::string log = Read(mrv25 / "ujev" / "nyitas.log");
  const std::string notExamined =
      "Nem vizsg\xa0lhat\xa2: " + (old / "CEG4").string() + " (a hivatkoz\xa0s nem vezet sehov\xa0)\r\n";
  EXPECT_NE(log.find(notExamined), std::string::npos) << log;
  EXPECT_NE(log.find("[CEG2]\r\n  HIBA: Nem olvashat\xa2 \xa0llom\xa0ny: " + (old / "CEG2" / "mber.par").string() +
                     " (FIFO)\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("[ceg3]\r\n  HIBA: A mappa neve csak kis- \x82s nagybet\xfb"
                     "ben t\x82r el ett\x8bl: CEG3\r\n"),
            std::string::npos)
      << log;

  // Without the failed firms the run is done, and the closing message still
  // names what could not be examined.
  fs::remove(old / "CEG2" / "mber.par");
  fs::rename(dir_ / "mber.par", old / "CEG2" / "mber.par");
  fs::remove_all(old / "ceg3");
  old_ = Snapshot(old);
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("Egyszer már megnyitotta innen a 2025.évi programot!");
  tmux().Keys({"i"});
  WaitFor("Kész!");
  WaitFor("Nem vizsgálható:");
  tmux().Keys({"Enter"});
  ExpectExit(0);
  log = Read(mrv25 / "ujev" / "nyitas.log");
  EXPECT_NE(log.find(notExamined), std::string::npos) << log;
  EXPECT_EQ(log.find("HIBA"), std::string::npos) << log;
  ExpectOldTreeUnchanged();
}

}  // namespace

namespace {

// Roads into last year's folders and files that no path shows, by bind
// mounts: a folder of MRV24 that is no firm mounted as a firm folder of
// MRV25 (in both modes) or as MRV25 itself, a sub-folder of a firm as a firm
// folder, and a file of MRV24 mounted as the run lock (in both modes) or as
// the log (in both modes). Each is refused, naming it; nothing of MRV24
// changes, and the refused log is not opened again when the run fails. The
// program runs in a private mount namespace of its own; skipped where the
// test may not mount.
TEST_F(Evnyito, SecondRoadsToLastYearsFoldersAndFilesAreRefused) {
  if (std::system("unshare -m --propagation private true > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no private mount namespace here";
  }
  const fs::path old = sample_ / "MRV24", mrv25 = sample_ / "MRV25";
  std::ofstream(old / "mentes" / "mentes.dat") << "a saved file of last year";
  fs::create_directories(old / "CEG1" / "sub");
  std::ofstream(old / "CEG1" / "sub" / "sub.dat") << "a file below a firm";
  old_ = Snapshot(old);
  struct TCase {
    std::string Source, Target;  // under the sample
    bool XMode;
    std::string Text;
  };
  const std::string notWritten = "Nem írok az állományba:";
  for (const TCase& c : {TCase{"MRV24/mentes", "MRV25/CEG1", false, kLeadsIn},
                         TCase{"MRV24/mentes", "MRV25/CEG3", true, kLeadsIn},
                         TCase{"MRV24/mentes", "MRV25", false, kLeadsIn},
                         TCase{"MRV24/CEG1/sub", "MRV25/CEG1", false, kLeadsIn},
                         TCase{"MRV24/CEG1/mber.par", "MRV25/nyitas.lck", false, notWritten},
                         TCase{"MRV24/CEG1/mber.par", "MRV25/nyitas.lck", true, notWritten},
                         TCase{"MRV24/CEG1/mber.par", "MRV25/ujev/nyitas.log", false, "Nem törölhető:"},
                         TCase{"MRV24/CEG1/mber.par", "MRV25/ujev/nyitas.log", true, notWritten}}) {
    SCOPED_TRACE(c.Source + " on " + c.Target + (c.XMode ? " X" : ""));
    fs::remove_all(mrv25);
    fs::create_directories(mrv25 / "ujev");
    fs::create_directories(mrv25 / "CEG3");
    if (fs::is_directory(sample_ / c.Source)) {
      fs::create_directories(sample_ / c.Target);
    } else {
      std::ofstream(sample_ / c.Target) << "";
    }
    const fs::path cwd = c.XMode ? mrv25 / "CEG3" : sample_;
    StartWithBindMount(sample_ / c.Source, sample_ / c.Target, cwd,
                       c.XMode ? std::vector<std::string>{"X"} : std::vector<std::string>{});
    if (HasFatalFailure()) return;
    // X mode refuses its own folder and the lock before it asks; ujev
    // and the log come after the question.
    if (c.XMode && c.Target.ends_with("nyitas.log")) {
      WaitFor("Tovább? (I/N):");
      tmux().Literal("i");
    } else if (!c.XMode) {
      ChooseOldInstallation();
    }
    const bool others = c.Target == "MRV25/CEG1" && !c.XMode;
    ExpectRefusalNaming(c.Text, sample_ / c.Target, others);
    ExpectOldTreeUnchanged();
  }
}

// A file of MRV24 that is a link is read where it leads, so the folder it
// stands in is last year's too: MRV25, or a firm folder of it, that is that
// folder is refused, naming it, and the linked file keeps last year's bytes.
TEST_F(Evnyito, FoldersThatLinkedFilesOfLastYearStandInAreRefused) {
  const fs::path old = sample_ / "MRV24", mrv25 = sample_ / "MRV25", data = dir_ / "data", data2 = dir_ / "data2";
  fs::create_directories(data);
  fs::create_directories(data2);
  fs::rename(old / "fofo00.men", data / "fofo00.men");
  fs::create_symlink(data / "fofo00.men", old / "fofo00.men");
  fs::rename(old / "CEG1" / "mber.par", data2 / "mber.par");
  fs::create_symlink(data2 / "mber.par", old / "CEG1" / "mber.par");
  old_ = Snapshot(old);
  const TTree away = Snapshot(data), away2 = Snapshot(data2);
  struct TCase {
    std::string Link;  // under the sample
    fs::path Target;
  };
  for (const TCase& c : {TCase{"MRV25", data}, TCase{"MRV25/CEG1", data2}}) {
    SCOPED_TRACE(c.Link);
    fs::remove_all(mrv25);
    if (c.Link != "MRV25") fs::create_directories(mrv25);
    fs::create_directory_symlink(c.Target, sample_ / c.Link);
    StartOpening(false);
    ExpectRefusalNaming(kLeadsIn, sample_ / c.Link, c.Link == "MRV25/CEG1");
    ExpectOldTreeUnchanged();
    EXPECT_EQ(Snapshot(data), away);
    EXPECT_EQ(Snapshot(data2), away2);
  }
}

// The medium's files beside MRV24, in MRV25 or in a folder of MRV25: the
// run writes and deletes none of them, so it is no refusal; the opening
// ends "Kész!" and the medium keeps every file.
TEST_F(Evnyito, TheMediumBesideOrInsideTheNewInstallationOpens) {
  const fs::path mrv25 = sample_ / "MRV25", lemez = sample_ / "lemez";
  const TTree medium = Snapshot(lemez);
  for (const fs::path& folder : {sample_, mrv25, mrv25 / "telepito"}) {
    SCOPED_TRACE(folder.string());
    fs::remove_all(mrv25);
    fs::create_directories(folder);
    for (const auto& [name, entry] : medium) fs::copy_file(lemez / name, folder / name);
    fs::permissions(folder / "evnyito", fs::perms::owner_all);
    std::vector<std::string> argv = Argv(sample_, {});
    std::replace(argv.begin(), argv.end(), (lemez / "evnyito").string(), (folder / "evnyito").string());
    session_.reset();
    session_ = std::make_unique<TmuxSession>(argv);
    ASSERT_TRUE(session_->ok());
    ChooseOldInstallation();
    WaitFor("Kész!");
    tmux().Keys({"Enter"});
    ExpectExit(0);
    ExpectOldTreeUnchanged();
    EXPECT_EQ(Read(mrv25 / "CEG1" / "program.ver"), kFinalVersion);
    for (const auto& [name, entry] : medium) EXPECT_EQ(Read(folder / name), entry.bytes) << name;
    if (folder == sample_) {
      for (const auto& [name, entry] : medium) fs::remove(folder / name);
    }
  }
}

// MRV25 renamed and replaced by a link to MRV24 while the unpacker runs,
// after the folder was checked: the run goes on in the folder it checked,
// and MRV24 keeps every file as it was.
TEST_F(Evnyito, TheNewFolderSwappedAfterItsCheckIsStillTheOneWrittenIn) {
  const fs::path mrv25 = sample_ / "MRV25";
  PutUnpacker("/usr/bin/unzip \"$@\"\nrc=$?\nif [ \"$2\" = ujlemez.zip ]; then mv '" + mrv25.string() + "' '" +
              mrv25.string() + ".x' && ln -s MRV24 '" + mrv25.string() + "'; fi\nexit $rc\n");
  Start(sample_);
  ChooseOldInstallation();
  WaitFor("A nyitás hibával ért véget!");
  tmux().Keys({"Enter"});
  ExpectExit(2);
  ExpectOldTreeUnchanged();
  EXPECT_TRUE(fs::is_symlink(mrv25));
  EXPECT_TRUE(fs::exists(sample_ / "MRV25.x" / "jarkod.dat"));
}

}  // namespace
