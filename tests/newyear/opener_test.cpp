// The opener's rules: the mode argument, the X-mode folder guard, the
// folders of last year's told by identity, the template folder emptied, the
// old and new installation folders, gathering and joining the medium's archive parts,
// the year-bound files deleted from the new installation, the firm folders,
// the in-use test, the desktop folder; the firm-data deletion refused while a
// file is in use; the code-file converters on record files the engine wrote.
#include "newyear/opener.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "core/codepage.h"
#include "core/recfield.h"
#include "newyear/codeconvert.h"
#include "newyear/firmdriver.h"
#include "platform/cp852.h"
#include "platform/delete_files.h"
#include "platform/file_names.h"
#include "platform/file_size_signal.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "platform/protected_files.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"

namespace fs = std::filesystem;

namespace {

class OpenerFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char t[] = "/tmp/opener_test_XXXXXX";
    ASSERT_NE(mkdtemp(t), nullptr);
    dir_ = t;
    old_ = fs::current_path();
    fs::current_path(dir_);
    StartRecordEngine();
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static void Put(const std::string& name, const std::string& bytes = "x") {
    fs::create_directories(fs::path(name).parent_path().empty() ? "." : fs::path(name).parent_path());
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> s;
    for (const auto& e : fs::directory_iterator(folder)) s.insert(e.path().filename().string());
    return s;
  }
  std::string dir_;
  fs::path old_;
};

TEST(OpenerRules, ModeArgumentAndFolders) {
  using V = std::vector<std::string>;
  EXPECT_TRUE(NewYear::XModeArgument(V{"evnyito", "X"}));
  EXPECT_TRUE(NewYear::XModeArgument(V{"evnyito", "x"}));
  EXPECT_FALSE(NewYear::XModeArgument(V{"evnyito"}));
  EXPECT_FALSE(NewYear::XModeArgument(V{"evnyito", "Y", "X"}));
  EXPECT_FALSE(NewYear::XModeArgument(V{"evnyito", "XX"}));

  struct Case {
    std::string dir;
    bool old;
    std::string newDir;
  } cases[] = {
      {"/srv/MRV24", true, "/srv/MRV25"},
      {"/srv/mrv24/", true, "/srv/MRV25"},
      {"/MRV24", true, "/MRV25"},
      {"/srv/MRV24x", false, "/srv/MRV25"},
      {"/srv/MRV2", false, "/srv/MRV25"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NewYear::IsOldInstallFolder(c.dir), c.old) << c.dir;
    EXPECT_EQ(NewYear::NewInstallDirOf(c.dir), c.newDir) << c.dir;
  }
  EXPECT_EQ(NewYear::XModeOldFirmDir("/srv/MRV25/CEG1"), "/srv/mrv24/CEG1");
  EXPECT_EQ(NewYear::XModeOldFirmDir("/srv/MRV25/CEG1/"), "/srv/mrv24/CEG1");
}

TEST(OpenerRules, PartNames) {
  EXPECT_EQ(NewYear::PartName(1, 3), "ujlemez13.zip");
  EXPECT_EQ(NewYear::PartTotalOf("ujlemez13.zip"), 3);
  EXPECT_EQ(NewYear::PartTotalOf("UJLEMEZ12.ZIP"), 2);
  EXPECT_EQ(NewYear::PartTotalOf("ujlemez1.zip"), 1);  // the digit before ".zip" is the total
  EXPECT_EQ(NewYear::PartTotalOf("ujlemez1x.zip"), 0);
  EXPECT_EQ(NewYear::PartTotalOf("ujlemez10.zip"), 0);
  EXPECT_EQ(NewYear::PartTotalOf("ujlemez13.rar"), 0);
}

// X mode rewrites the folder it runs in: never a folder of last year's
// installation, never one whose twin is itself.
TEST_F(OpenerFolder, XModeRunsOnlyInAFirmOfTheNewInstallation) {
  Put("MRV24/CEG1/mber.par");
  Put("MRV25/CEG1/mber.par");
  Put("other/CEG1/mber.par");
  const std::string d = dir_;
  EXPECT_EQ(NewYear::XModeRefusal(d + "/MRV25/CEG1", NewYear::XModeOldFirmDir(d + "/MRV25/CEG1")), "");
  EXPECT_EQ(NewYear::XModeRefusal(d + "/mrv25/CEG1", NewYear::XModeOldFirmDir(d + "/MRV25/CEG1")), "");
  // In last year's firm folder the twin is the folder itself.
  EXPECT_NE(NewYear::XModeRefusal(d + "/MRV24/CEG1", NewYear::XModeOldFirmDir(d + "/MRV24/CEG1")), "");
  EXPECT_NE(NewYear::XModeRefusal(d + "/other/CEG1", d + "/MRV24/CEG1"), "");
  // A new installation that is last year's under another name.
  fs::create_directories(d + "/x");
  fs::create_directory_symlink(d + "/MRV24", d + "/x/MRV25");
  EXPECT_NE(NewYear::XModeRefusal(d + "/x/MRV25/CEG1", d + "/MRV24/CEG1"), "");
}

// Last year's installation, a firm folder of it that is a link to a folder
// elsewhere, and the medium: a folder the run writes is refused when it is,
// lies inside or holds any of them, by whatever road it leads there; the
// refusal names it.
TEST_F(OpenerFolder, FoldersOfLastYearAndTheMediumAreToldByIdentity) {
  Put("S/MRV24/CEG1/mber.par");
  Put("S/MRV24/marvok.exe");
  Put("elsewhere/CEG2/mber.par");
  Put("S/lemez/ujlemez11.zip");
  fs::create_directory_symlink(dir_ + "/elsewhere/CEG2", "S/MRV24/CEG2");
  fs::create_directories("S/MRV25");
  const std::string s = dir_ + "/S";
  const NewYear::TFolderGuard guard(s + "/MRV24", s + "/lemez");
  EXPECT_EQ(guard.Refusal(s + "/MRV25"), "");
  struct Case {
    std::string link, target, text;  // text: the refusal's first line, "" for none
  } cases[] = {
      {"MRV25/ujev", "..", "A mappa a 2024. évi programot tartalmazza, nem írok bele:"},  // the installation's root
      {"MRV25/ujev", dir_ + "/elsewhere/CEG2", "A mappa a 2024. évi programba vezet, nem írok bele:"},
      {"MRV25/CEG1", dir_ + "/elsewhere/CEG2", "A mappa a 2024. évi programba vezet, nem írok bele:"},
      {"MRV25/CEG1", "../MRV24/CEG1", "A mappa a 2024. évi programba vezet, nem írok bele:"},
      {"MRV25/CEG3", dir_ + "/elsewhere", "A mappa a 2024. évi programot tartalmazza, nem írok bele:"},
      {"MRV25/CEG3", "../lemez", "A mappa a telepítőbe vezet, nem írok bele:"},
      {"MRV25/CEG3", dir_, "A mappa a 2024. évi programot tartalmazza, nem írok bele:"},
      {"MRV25/CEG3", "../MRV24/CEG1/../../MRV25", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link + " -> " + c.target);
    const std::string folder = s + "/" + c.link;
    fs::create_directory_symlink(c.target, folder);
    const std::string refusal = guard.Refusal(folder);
    if (c.text.empty()) {
      EXPECT_EQ(refusal, "");
    } else {
      EXPECT_TRUE(refusal.starts_with(Utf8ToCp852(c.text) + "\n" + folder + "\n")) << refusal;
    }
    fs::remove(folder);
  }
  // X mode in a firm folder of the new installation that is the linked
  // firm's real folder under another name.
  fs::create_directory_symlink(dir_ + "/elsewhere/CEG2", "S/MRV25/CEG1");
  EXPECT_NE(NewYear::XModeRefusal(s + "/MRV25/CEG1", s + "/mrv24/CEG1"), "");
  fs::remove("S/MRV25/CEG1");

  // ujev is a folder of MRV25 itself, never a link, even to a folder of it.
  fs::create_directories("S/MRV25/masik");
  EXPECT_EQ(NewYear::TemplateFolderRefusal(s + "/MRV25/ujev", s + "/MRV25"), "");  // not there yet
  fs::create_directory_symlink("masik", "S/MRV25/ujev");
  EXPECT_TRUE(NewYear::TemplateFolderRefusal(s + "/MRV25/ujev", s + "/MRV25")
                  .starts_with(std::string("Az ujev nem az új program saját mappája, nem írok bele:\n"_852) + s +
                               "/MRV25/ujev\n"));
  fs::remove("S/MRV25/ujev");
  fs::create_directories("S/MRV25/ujev");
  EXPECT_EQ(NewYear::TemplateFolderRefusal(s + "/MRV25/ujev", s + "/MRV25"), "");
}

// The same through bind mounts, which no real path shows: last year's firm
// folders mounted as ujev and as a firm folder of MRV25; a folder of MRV24
// that is no firm and a sub-folder of a firm mounted as a firm folder or as
// MRV25 itself; a file of MRV24 mounted as the run lock and as the log,
// which are then refused before a byte is written. Needs a private mount
// namespace (root); skipped where the test may not mount.
TEST_F(OpenerFolder, BindMountsOfLastYearsFoldersAreRefused) {
  Put("S/MRV24/CEG1/mber.par", "last year's sheet");
  Put("S/MRV24/CEG2/mber.par");
  Put("S/MRV24/CEG2/sub/x.dat");
  Put("S/MRV24/mentes/y.dat");
  Put("S/MRV24/marvok.exe");
  for (const char* f : {"S/MRV25/ujev", "S/MRV25/CEG1", "S/MRV25/CEG3", "S/MRV25/CEG4", "S/MRV25/CEG5"}) {
    fs::create_directories(f);
  }
  Put("S/MRV25/nyitas.lck", "");
  Put("S/MRV25/CEG5/nyitas.log", "");
  const std::string s = dir_ + "/S";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
    if (mount((s + "/MRV24/CEG2").c_str(), (s + "/MRV25/ujev").c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount((s + "/MRV24/CEG1").c_str(), (s + "/MRV25/CEG1").c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount((s + "/MRV24/CEG2/sub").c_str(), (s + "/MRV25/CEG3").c_str(), nullptr, MS_BIND, nullptr) != 0) {
      _exit(77);
    }
    int faults = 0;
    const NewYear::TFolderGuard guard(s + "/MRV24", "");
    const std::string vezet = std::string("A mappa a 2024. évi programba vezet, nem írok bele:\n"_852);
    if (!guard.Refusal(s + "/MRV25/ujev").starts_with(vezet + s + "/MRV25/ujev")) faults |= 1;
    if (!guard.Refusal(s + "/MRV25/CEG1").starts_with(vezet + s + "/MRV25/CEG1")) faults |= 2;
    if (NewYear::XModeRefusal(s + "/MRV25/CEG1", s + "/mrv24/CEG1").empty()) faults |= 4;
    // A folder inside a firm mounted as ujev: not a folder of MRV25 itself.
    if (NewYear::TemplateFolderRefusal(s + "/MRV25/CEG3", s + "/MRV25").empty()) faults |= 8;
    if (!guard.Refusal(s + "/MRV25").empty()) faults |= 16;
    // Folders of MRV24 that are no firms, by a road no path shows.
    if (mount((s + "/MRV24/mentes").c_str(), (s + "/MRV25/CEG4").c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount((s + "/MRV24/CEG1/mber.par").c_str(), (s + "/MRV25/nyitas.lck").c_str(), nullptr, MS_BIND, nullptr) !=
            0 ||
        mount((s + "/MRV24/CEG1/mber.par").c_str(), (s + "/MRV25/CEG5/nyitas.log").c_str(), nullptr, MS_BIND,
              nullptr) != 0) {
      _exit(77);
    }
    if (!guard.Refusal(s + "/MRV25/CEG4").starts_with(vezet + s + "/MRV25/CEG4")) faults |= 32;
    if (!guard.Refusal(s + "/MRV25/CEG3").starts_with(vezet + s + "/MRV25/CEG3")) faults |= 32;
    {
      // Last year's file as the lock and as the log: refused, unwritten.
      const platform::ProtectedFiles protectedFiles(guard.Files());
      NewYear::TRunLock lock;
      if (lock.Take(s + "/MRV25", "GEP") != NewYear::TRunLock::TResult::kFailed ||
          lock.Fault != platform::InPlaceFault::kProtected) {
        faults |= 64;
      }
      NewYear::TRunLog log;
      log.Line("a line");
      if (log.Attach(s + "/MRV25/CEG5/nyitas.log", false) == 0 ||
          log.AttachFault() != platform::InPlaceFault::kProtected) {
        faults |= 64;
      }
      if (NewYear::EmptyTemplateFolder(s + "/MRV25/CEG5") !=
          std::string("Nem törölhető: "_852) + s + "/MRV25/CEG5/nyitas.log (" +
              NewYear::InPlaceFaultText(platform::InPlaceFault::kProtected, 0) + ")") {
        faults |= 64;
      }
    }
    if (mount((s + "/MRV24/mentes").c_str(), (s + "/MRV25").c_str(), nullptr, MS_BIND, nullptr) != 0) _exit(77);
    if (!NewYear::TFolderGuard(s + "/MRV24", "").Refusal(s + "/MRV25").starts_with(vezet + s + "/MRV25")) {
      faults |= 128;
    }
    _exit(faults);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "faults (bits): " << WEXITSTATUS(status);
  EXPECT_EQ(Get("S/MRV24/CEG2/sub/x.dat"), "x");
  EXPECT_EQ(Get("S/MRV24/CEG1/mber.par"), "last year's sheet");
}

// A file of MRV24 that is a link is read where it leads: the folder it
// stands in is last year's too, and so is the folder of a firm's linked
// data sheet. A firm folder or MRV25 that is such a folder is refused.
TEST_F(OpenerFolder, TheFoldersLinkedFilesStandInAreLastYears) {
  Put("S/MRV24/marvok.exe");
  Put("S/MRV24/CEG1/dt.dat");
  Put("data/fofo00.men", "last year's menu");
  Put("data2/mber.par", "last year's sheet");
  fs::create_symlink(dir_ + "/data/fofo00.men", "S/MRV24/fofo00.men");
  fs::create_symlink(dir_ + "/data2/mber.par", "S/MRV24/CEG1/mber.par");
  fs::create_directories("S/MRV25");
  const std::string s = dir_ + "/S";
  const NewYear::TFolderGuard guard(s + "/MRV24", "");
  const std::string vezet = std::string("A mappa a 2024. évi programba vezet, nem írok bele:\n"_852);
  fs::create_directory_symlink(dir_ + "/data2", "S/MRV25/CEG2");
  EXPECT_TRUE(guard.Refusal(s + "/MRV25/CEG2").starts_with(vezet + s + "/MRV25/CEG2\n"))
      << guard.Refusal(s + "/MRV25/CEG2");
  fs::remove_all("S/MRV25");
  fs::create_directory_symlink(dir_ + "/data", "S/MRV25");
  const NewYear::TCheckedFolder checked = NewYear::OpenCheckedFolder(guard, s + "/MRV25", false);
  EXPECT_FALSE(checked.Fd.Valid());
  EXPECT_TRUE(checked.Refusal.starts_with(vezet + s + "/MRV25\n")) << checked.Refusal;
}

// The medium is guarded by its own folder, which is never emptied as ujev
// or a firm folder, and by its files, which are never written or deleted:
// the medium beside MRV24, in MRV25 or in a folder of it refuses nothing
// else.
TEST_F(OpenerFolder, TheMediumIsGuardedByItsFolderAndItsFiles) {
  Put("S/MRV24/CEG1/mber.par");
  Put("S/MRV24/marvok.exe");
  Put("S/ujlemez11.zip", "the medium's archive");
  Put("S/MRV25/telepito/ujlemez11.zip", "the medium's archive");
  fs::create_directories("S/MRV25/ujev");
  const std::string s = dir_ + "/S";
  for (const std::string& medium : {s, s + "/MRV25", s + "/MRV25/telepito"}) {
    SCOPED_TRACE(medium);
    const NewYear::TFolderGuard guard(s + "/MRV24", medium);
    const NewYear::TCheckedFolder newDir = NewYear::OpenCheckedFolder(guard, s + "/MRV25", false);
    EXPECT_TRUE(newDir.Fd.Valid()) << newDir.Refusal;
    EXPECT_EQ(guard.Refusal(s + "/MRV25/ujev"), "");
    // Emptied as a firm folder: the medium's own folder (or, beside MRV24,
    // a folder that holds last year's) is refused.
    const std::string text = medium == s ? "A mappa a 2024. évi programot tartalmazza, nem írok bele:\n"
                                         : "A mappa a telepítőbe vezet, nem írok bele:\n";
    EXPECT_TRUE(guard.Refusal(medium).starts_with(Utf8ToCp852(text) + medium + "\n")) << guard.Refusal(medium);
  }
  const NewYear::TFolderGuard guard(s + "/MRV24", s);
  {
    const platform::ProtectedFiles protectedFiles(guard.Files());
    fs::create_hard_link("S/ujlemez11.zip", "S/MRV25/ujev/masolat.zip");
    EXPECT_EQ(platform::DeleteOneFile(s + "/ujlemez11.zip"), 5);
    EXPECT_EQ(platform::OpenFile(s + "/ujlemez11.zip", platform::OpenMode::kCreate).io, 5);
    EXPECT_EQ(platform::OpenFile(s + "/ujlemez11.zip", platform::OpenMode::kRead).io, 0);
    EXPECT_NE(NewYear::EmptyTemplateFolder(s + "/MRV25/ujev"), "");
    EXPECT_EQ(platform::DeleteOneFile(s + "/MRV24/CEG1/mber.par"), 5);
  }
  EXPECT_EQ(Get("S/ujlemez11.zip"), "the medium's archive");
  EXPECT_TRUE(fs::exists("S/MRV24/CEG1/mber.par"));
  // Unprotected, the same file is an ordinary one.
  EXPECT_EQ(platform::DeleteOneFile(s + "/MRV25/ujev/masolat.zip"), 0);
}

// A folder checked and then swapped for a link to last year's (between the
// check and the use): ujev, MRV25 and a firm folder are used by the
// descriptor of what was checked, and last year's folder is untouched.
TEST_F(OpenerFolder, AFolderSwappedAfterItsCheckIsNotTheOneUsed) {
  Put("S/MRV24/marvok.exe");
  Put("S/MRV24/kod.dat", "last year's codes");
  Put("S/MRV24/CEG1/mber.par", "last year's sheet");
  Put("S/MRV24/CEG1/dt.dat", "last year's data");
  Put("S/MRV25/ujev/exe.zip");
  Put("S/MRV25/CEG1/dt.dat");
  const std::string s = dir_ + "/S";
  const NewYear::TFolderGuard guard(s + "/MRV24", "");
  const fs::path back = fs::current_path();
  // The name swapped right after its check: the folder moved aside, a link
  // to last year's put in its place.
  auto swapTo = [&](const std::string& folder, const std::string& target) {
    NewYear::FolderCheckedHook = [folder, target](std::string_view checked) {
      if (checked != folder) return;
      fs::rename(folder, folder + ".x");
      fs::create_directory_symlink(target, folder);
    };
  };
  swapTo(s + "/MRV25/ujev", s + "/MRV24/CEG1");
  NewYear::TCheckedFolder ujev = NewYear::OpenCheckedFolder(guard, s + "/MRV25/ujev", true);
  ASSERT_TRUE(ujev.Fd.Valid()) << ujev.Refusal;
  EXPECT_EQ(NewYear::EmptyTemplateFolder(ujev.Fd.Get(), s + "/MRV25/ujev"), "");
  EXPECT_FALSE(fs::exists("S/MRV25/ujev.x/exe.zip"));

  swapTo(s + "/MRV25/CEG1", s + "/MRV24/CEG1");
  NewYear::TCheckedFolder firm = NewYear::OpenCheckedFolder(guard, s + "/MRV25/CEG1", true);
  ASSERT_TRUE(firm.Fd.Valid()) << firm.Refusal;
  ASSERT_EQ(platform::ChangeFolderFd(firm.Fd.Get()), 0);
  std::string error;
  EXPECT_TRUE(NewYear::DeleteFirmData(error)) << error;
  EXPECT_FALSE(fs::exists(s + "/MRV25/CEG1.x/dt.dat"));

  swapTo(s + "/MRV25", s + "/MRV24");
  NewYear::TCheckedFolder newDir = NewYear::OpenCheckedFolder(guard, s + "/MRV25", false);
  ASSERT_TRUE(newDir.Fd.Valid()) << newDir.Refusal;
  ASSERT_EQ(platform::ChangeFolderFd(newDir.Fd.Get()), 0);
  EXPECT_TRUE(NewYear::CopyMatching(s + "/MRV24", "*.dat", "", error)) << error;
  EXPECT_TRUE(NewYear::DeleteYearBoundFiles(error)) << error;
  fs::current_path(back);
  NewYear::FolderCheckedHook = nullptr;
  EXPECT_FALSE(fs::exists("S/MRV25.x/kod.dat"));
  EXPECT_EQ(Get("S/MRV24/kod.dat"), "last year's codes");
  EXPECT_EQ(Get("S/MRV24/CEG1/mber.par"), "last year's sheet");
  EXPECT_EQ(Get("S/MRV24/CEG1/dt.dat"), "last year's data");
}

// ujev is emptied of the files with an extension; a link or a FIFO among
// them is named and nothing is deleted, and a folder the deletion refuses
// outright (a home folder) is named with the reason.
TEST_F(OpenerFolder, TheTemplateFolderIsEmptiedOnlyOfItsOwnFiles) {
  Put("target/mber.par", "last year's sheet");
  Put("ujev/ujlemez.zip");
  Put("ujev/jegyzet");
  Put("ujev/.rejtett.txt");
  fs::create_directories("ujev/al.mappa");
  EXPECT_EQ(NewYear::EmptyTemplateFolder(dir_ + "/ujev"), "");
  EXPECT_EQ(Names("ujev"), (std::set<std::string>{"jegyzet", ".rejtett.txt", "al.mappa"}));

  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* why;
  } cases[] = {
      {"nyitas.log", [&](const std::string& p) { fs::create_symlink(dir_ + "/target/mber.par", p); }, "hivatkozás"},
      {"nyitas.log", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Put("ujev/exe.zip");
    c.make(dir_ + "/ujev/" + c.name);
    EXPECT_EQ(NewYear::EmptyTemplateFolder(dir_ + "/ujev"),
              std::string("Nem törölhető: "_852) + dir_ + "/ujev/" + c.name + " (" + Utf8ToCp852(c.why) + ")");
    EXPECT_TRUE(fs::exists("ujev/exe.zip"));
    fs::remove(dir_ + "/ujev/" + c.name);
  }
  EXPECT_EQ(Get("target/mber.par"), "last year's sheet");

  const char* savedHome = std::getenv("HOME");
  const std::string home = savedHome ? savedHome : "";
  setenv("HOME", (dir_ + "/ujev").c_str(), 1);
  const std::string refused = NewYear::EmptyTemplateFolder(dir_ + "/ujev");
  setenv("HOME", home.c_str(), 1);
  EXPECT_TRUE(refused.starts_with(std::string("Nem törölhető: "_852) + dir_ + "/ujev (5: ")) << refused;
  EXPECT_TRUE(fs::exists("ujev/exe.zip"));
}

TEST_F(OpenerFolder, MediumPartsAreAllThereOrTheFirstMissingIsNamed) {
  Put("m1/ujlemez13.zip", "A");
  Put("m1/ujlemez33.zip", "C");
  NewYear::TMediumParts p = NewYear::FindMediumParts(dir_ + "/m1");
  EXPECT_EQ(p.Total, 3);
  EXPECT_EQ(p.Missing, "ujlemez23.zip");

  Put("m2/UJLEMEZ12.ZIP", "AB");
  Put("m2/ujlemez22.zip", "CD");
  p = NewYear::FindMediumParts(dir_ + "/m2");
  EXPECT_EQ(p.Total, 2);
  EXPECT_EQ(p.Missing, "");
  ASSERT_EQ(p.Paths.size(), 2u);

  std::string failed;
  EXPECT_EQ(NewYear::JoinFiles(p.Paths, "ujlemez.zip", failed), 0);
  EXPECT_EQ(Get("ujlemez.zip"), "ABCD");

  // A part that cannot be read leaves the earlier whole file as it was.
  EXPECT_NE(NewYear::JoinFiles({p.Paths[0], dir_ + "/m2/nincs.zip"}, "ujlemez.zip", failed), 0);
  EXPECT_EQ(failed, dir_ + "/m2/nincs.zip");
  EXPECT_EQ(Get("ujlemez.zip"), "ABCD");

  EXPECT_EQ(NewYear::FindMediumParts(dir_ + "/m3").Total, 0);
}

// Past a file-size limit (ulimit -f) the join of the parts and a copy fail
// with the system's own reason, "File too large", and leave no target.
TEST_F(OpenerFolder, AJoinOrCopyPastAFileSizeLimitGivesTheSystemsReason) {
  Put("m/ujlemez12.zip", std::string(150, 'A'));
  Put("m/ujlemez22.zip", std::string(150, 'B'));
  platform::IgnoreFileSizeSignal();
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit limit = old;
  limit.rlim_cur = 100;
  std::string failed;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const int joined = NewYear::JoinFiles({dir_ + "/m/ujlemez12.zip", dir_ + "/m/ujlemez22.zip"}, "ujlemez.zip", failed);
  const std::string joinReason = platform::IoReasonText(joined);
  const int copied = platform::CopyFile(dir_ + "/m/ujlemez12.zip", "masolat.zip");
  const std::string copyReason = platform::IoReasonText(copied);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(joined, 101);
  EXPECT_EQ(joinReason, "File too large");
  EXPECT_EQ(failed, "ujlemez.zip");
  EXPECT_EQ(copied, 101);
  EXPECT_EQ(copyReason, "File too large");
  EXPECT_FALSE(fs::exists("ujlemez.zip"));
  EXPECT_FALSE(fs::exists("masolat.zip"));
}

TEST_F(OpenerFolder, YearBoundFilesGoAndTheProgramFilesStay) {
  for (const char* f : {"dt.dat", "dt.idx", "dtn.idx", "kod.dat", "kod.idx", "kinap.dat", "adlap.dat", "tapind.idx",
                        "mrend24.dat", "deminarf.par", "mnelk1.par", "MIL.PAR", "elart.pr4", "jarkod.dat",
                        "jarkod.idx", "levkod.dat", "ptar.dat", "adlap.lpar", "fofo00.men", "marvok.bini", "dt.txt",
                        "kod"}) {
    Put(f);
  }
  std::string error;
  ASSERT_TRUE(NewYear::DeleteYearBoundFiles(error)) << error;
  EXPECT_EQ(Names("."), (std::set<std::string>{"jarkod.dat", "jarkod.idx", "levkod.dat", "ptar.dat", "adlap.lpar",
                                               "fofo00.men", "marvok.bini", "dt.txt", "kod"}));
}

TEST_F(OpenerFolder, FirmsAreTheSubFoldersWithADataSheet) {
  Put("I/CEG1/mber.par");
  Put("I/Ceg2/MBER.PAR");
  Put("I/mentes/dt.dat");
  Put("I/mber.par");
  auto firms = NewYear::FirmFolders(dir_ + "/I");
  std::sort(firms.begin(), firms.end());
  EXPECT_EQ(firms, (std::vector<std::string>{"CEG1", "Ceg2"}));
}

// Only a folder that plainly has no data sheet is no firm: a data sheet that
// is no file fails its firm, named; two folders whose names differ only in
// case both fail, naming each other; a link that leads nowhere is named as
// not examined. Nothing is passed over unsaid.
TEST_F(OpenerFolder, FirmsThatCannotBeConvertedOrExaminedAreNamed) {
  const std::string i = dir_ + "/I";
  Put("I/CEG1/mber.par");
  Put("I/CEG2/mber.par");
  Put("I/ceg2/mber.par");
  Put("I/mentes/dt.dat");
  fs::create_directories("I/MAPPA/mber.par");
  fs::create_directories("I/FIFO");
  ASSERT_EQ(mkfifo((i + "/FIFO/mber.par").c_str(), 0600), 0);
  fs::create_directories("I/SEHOVA");
  fs::create_symlink(dir_ + "/nowhere", "I/SEHOVA/mber.par");
  fs::create_directory_symlink(dir_ + "/nowhere", "I/ELTUNT");
  EXPECT_EQ(NewYear::FirmFolders(i), (std::vector<std::string>{"CEG1"}));
  const NewYear::TFirmSurvey survey = NewYear::SurveyFirmFolders(i);
  std::map<std::string, std::string> failed;
  for (const auto& f : survey.Failed) failed[f.Name] = f.Cause;
  const std::string unreadable = std::string("Nem olvasható állomány: "_852);
  const std::string twins = std::string("A mappa neve csak kis- és nagybetűben tér el ettől: "_852);
  EXPECT_EQ(failed,
            (std::map<std::string, std::string>{
                {"CEG2", twins + "ceg2"},
                {"ceg2", twins + "CEG2"},
                {"FIFO", unreadable + i + "/FIFO/mber.par (FIFO)"},
                {"MAPPA", unreadable + i + "/MAPPA/mber.par (mappa)"},
                {"SEHOVA", unreadable + i + "/SEHOVA/mber.par (" + Utf8ToCp852("a hivatkozás nem vezet sehová") + ")"},
            }));
  ASSERT_EQ(survey.NotExamined.size(), 1u);
  EXPECT_EQ(NewYear::NotExaminedLine(survey.NotExamined[0]), std::string("Nem vizsgálható: "_852) + i + "/ELTUNT (" +
                                                                 Utf8ToCp852("a hivatkozás nem vezet sehová") + ")");
}

// X mode's folder of last year: the one firm folder there that is its own,
// in any letter case, taken as listed (a folder of the name that holds no
// data sheet is no firm); none for a name no firm folder has. A link of the
// name that leads nowhere may be another firm's: it is named.
TEST_F(OpenerFolder, XModeTakesTheOneFirmFolderThatIsItsOwn) {
  const std::string i = dir_ + "/I";
  Put("I/ceg1/mber.par");
  Put("I/CEG1/dt.dat");
  Put("I/Árvíz Bt/mber.par");
  Put("I/ceg2/mber.par");
  fs::create_directory_symlink(dir_ + "/nowhere", "I/CEG2");
  std::string refusal = "?";
  EXPECT_EQ(NewYear::XModeOwnOldFirmDir(i, "Ceg1", refusal), i + "/ceg1");
  EXPECT_EQ(refusal, "");
  EXPECT_EQ(NewYear::XModeOwnOldFirmDir(i, "ÁRVÍZ BT", refusal), i + "/" + Utf8ToCp852("Árvíz Bt"));
  EXPECT_EQ(refusal, "");
  EXPECT_EQ(NewYear::XModeOwnOldFirmDir(i, "CEG3", refusal), "");
  EXPECT_EQ(refusal, "");
  EXPECT_EQ(NewYear::XModeOwnOldFirmDir(i, "ceg2", refusal), "");
  EXPECT_EQ(refusal, Utf8ToCp852("Nem sikerült átírni: ceg2\nNem vizsgálható: ") + i + "/CEG2 (" +
                         Utf8ToCp852("a hivatkozás nem vezet sehová") + ")");
}

// Firm folders whose names the new installation would not keep fail, named
// readably: two that would become one folder (an en and an em dash, two
// names in code page 852 bytes), and one alone whose name would change. The
// other firms are converted.
TEST_F(OpenerFolder, FirmsWhoseNamesWouldNotBeTheirOwnFolderFail) {
  const std::string i = dir_ + "/I";
  for (const char* firm :
       {"CEG1", "Kovács – Bt", "Kovács — Bt", "\xB5RV\xD6Z", "\x90RV\xD6Z", "Egyedül – Bt", "Ceg2"}) {
    Put("I/" + std::string(firm) + "/mber.par");
  }
  fs::create_directories("I/Sorsz\xA0m – 2/mber.par");  // its sheet no file, its name not kept either
  const NewYear::TFirmSurvey survey = NewYear::SurveyFirmFolders(i);
  std::vector<std::string> firms = survey.Firms;
  std::sort(firms.begin(), firms.end());
  EXPECT_EQ(firms, (std::vector<std::string>{"CEG1", "Ceg2"}));
  std::map<std::string, std::string> failed;
  for (const auto& f : survey.Failed) failed[f.Name] = f.Cause;
  const std::string missing = Utf8ToCp852("A mappa nevében a program kódlapjában (852) nem szereplő jel van: ");
  const std::string notUtf8 = Utf8ToCp852("A mappa nevében nem UTF-8 bájt van: ");
  const std::string twin = Utf8ToCp852("A mappa neve a 2025. évi programban egybeesne ezzel: ");
  const std::string en = Utf8ToCp852("Kovács \\u2013 Bt"), em = Utf8ToCp852("Kovács \\u2014 Bt");
  EXPECT_EQ(failed, (std::map<std::string, std::string>{
                        {en, missing + "\\u2013\n" + twin + em},
                        {em, missing + "\\u2014\n" + twin + en},
                        {"\\xB5RV\\xD6Z", notUtf8 + "\\xB5, \\xD6\n" + twin + "\\x90RV\\xD6Z"},
                        {"\\x90RV\\xD6Z", notUtf8 + "\\x90, \\xD6\n" + twin + "\\xB5RV\\xD6Z"},
                        {Utf8ToCp852("Egyedül \\u2013 Bt"), missing + "\\u2013"},
                        {"Sorsz\\xA0m \\u2013 2", Utf8ToCp852("Nem olvasható állomány: ") + i +
                                                     "/Sorsz?m ? 2/mber.par (mappa)\n" + missing + "\\u2013\n" +
                                                     notUtf8 + "\\xA0"},
                    }));
  EXPECT_TRUE(survey.NotExamined.empty());
}

// A folder that cannot be read is named with the reason, not taken for a
// folder without a data sheet. Run as a user who may not read it (root
// drops to nobody in a child).
TEST_F(OpenerFolder, AnUnreadableFolderIsNamedAsNotExamined) {
  const std::string i = dir_ + "/I";
  Put("I/CEG1/mber.par");
  Put("I/zart/mber.par");
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  fs::permissions(i + "/zart", fs::perms::owner_all);
  const bool root = geteuid() == 0;
  if (!root) fs::permissions(i + "/zart", fs::perms::none);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    const NewYear::TFirmSurvey survey = NewYear::SurveyFirmFolders(i);
    int faults = 0;
    if (survey.Firms != std::vector<std::string>{"CEG1"}) faults |= 1;
    if (survey.NotExamined.size() != 1 || !NewYear::NotExaminedLine(survey.NotExamined[0])
                                               .starts_with(std::string("Nem vizsgálható: "_852) + i + "/zart (5: ")) {
      faults |= 2;
    }
    if (!survey.Failed.empty()) faults |= 4;
    if (std::find(survey.Folders.begin(), survey.Folders.end(), "zart") == survey.Folders.end()) faults |= 8;
    _exit(faults);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  fs::permissions(i + "/zart", fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot drop privileges";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "faults (bits): " << WEXITSTATUS(status);
}

// Last year's folders are only read, so their links are followed: a linked
// firm folder is a firm, a linked file is copied as a file of its own. What
// cannot be read as a file (a link that leads nowhere, a FIFO, a device, a
// socket) is named, and nothing waits on it.
TEST_F(OpenerFolder, LinksInLastYearsFoldersAreReadOrNamed) {
  Put("elsewhere/CEG2/mber.par", "sheet");
  Put("elsewhere/ker2024.dat", "earnings");
  Put("I/CEG1/mber.par");
  fs::create_directory_symlink(dir_ + "/elsewhere/CEG2", "I/CEG2");
  fs::create_directory_symlink(dir_ + "/nowhere", "I/CEG3");
  auto firms = NewYear::FirmFolders(dir_ + "/I");
  std::sort(firms.begin(), firms.end());
  EXPECT_EQ(firms, (std::vector<std::string>{"CEG1", "CEG2"}));

  fs::create_symlink(dir_ + "/elsewhere/ker2024.dat", "I/CEG1/ker2024.dat");
  fs::create_directories("new");
  std::string error;
  ASSERT_TRUE(NewYear::CopyMatching(dir_ + "/I/CEG1", "ker2024.*", dir_ + "/new", error)) << error;
  EXPECT_FALSE(fs::is_symlink("new/ker2024.dat"));
  EXPECT_EQ(Get("new/ker2024.dat"), "earnings");
  EXPECT_EQ(NewYear::UnreadableOldFile(dir_ + "/I/CEG1"), "");

  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* why;
  } cases[] = {
      {"kod.dat", [&](const std::string& p) { fs::create_symlink(dir_ + "/nowhere", p); }, "nem vezet sehová"},
      {"ker2024.dat", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "(FIFO)"},
      {"mber.par", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, "(eszköz)"},
      {"dt.idx",
       [](const std::string& p) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un a{};
         a.sun_family = AF_UNIX;
         std::strncpy(a.sun_path, p.c_str(), sizeof a.sun_path - 1);
         ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
         close(fd);
       },
       "(socket)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("odd");
    fs::create_directories("odd");
    c.make(dir_ + "/odd/" + c.name);
    const std::string named = std::string("Nem olvasható állomány: "_852) + dir_ + "/odd/" + c.name + " ";
    const std::string unreadable = NewYear::UnreadableOldFile(dir_ + "/odd");
    EXPECT_TRUE(unreadable.starts_with(named)) << unreadable;
    EXPECT_NE(unreadable.find(Utf8ToCp852(c.why)), std::string::npos) << unreadable;
    error.clear();
    EXPECT_FALSE(NewYear::CopyMatching(dir_ + "/odd", "*.*", dir_ + "/new", error));
    EXPECT_TRUE(error.starts_with(named)) << error;
  }
}

TEST_F(OpenerFolder, OldInstallationInUse) {
  Put("MRV24/CEG1/mber.par");
  const std::string exe = dir_ + "/MRV24/marvok.exe", dat = dir_ + "/MRV24/CEG1/dt.dat";
  auto busy = [&] { return NewYear::OldInstallationBusy(dir_ + "/MRV24"); };
  EXPECT_EQ(busy().File, exe);  // no program
  EXPECT_FALSE(busy().Held);
  EXPECT_EQ(NewYear::BusyMessage(busy()),
            std::string("A programot használják, lépjen ki és kezdje újra!\n"_852) + exe + std::string(" - nem található"_852));
  Put("MRV24/marvok.exe");
  EXPECT_EQ(busy().File, "");
  TDataFile f;
  CreateDataFile(f, dat, 100);
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(busy().File, dat);
  EXPECT_TRUE(busy().Held);
  // The file on the line after the system's message, with what its lock says.
  EXPECT_EQ(NewYear::BusyMessage(busy()),
            std::string("A programot használják, lépjen ki és kezdje újra!\n"_852) + dat +
                std::string(" - egy másik program használja"_852));
  CloseDataFile(f);
  EXPECT_EQ(busy().File, "");
}

// The desktop folder as it is named on disk: the profile's asztal or desktop
// in any case, else the XDG settings' desktop folder.
TEST_F(OpenerFolder, ShortcutGoesToTheFirstDesktopFolderAsNamedOnDisk) {
  const char* savedHome = std::getenv("HOME");
  const std::string home = savedHome ? savedHome : "";
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string xdg = savedXdg ? savedXdg : "";
  setenv("USERPROFILE", (dir_ + "/u").c_str(), 1);
  setenv("HOME", (dir_ + "/h").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir_ + "/cfg").c_str(), 1);
  fs::create_directories(dir_ + "/u");
  fs::create_directories(dir_ + "/h");
  EXPECT_EQ(NewYear::ShortcutFolder(), "");
  // The XDG settings: the last desktop line counts; the home folder itself
  // means no desktop.
  Put(dir_ + "/cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME\"\n");
  EXPECT_EQ(NewYear::ShortcutFolder(), "");
  fs::create_directories(dir_ + "/h/Íróasztal");
  fs::create_directories(dir_ + "/abs desk");
  struct Case {
    std::string settings, folder;
  } cases[] = {
      {"# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/Íróasztal\"\n", "/h/Íróasztal"},
      {"  XDG_DESKTOP_DIR=\"" + dir_ + "/abs desk\"\r\n", "/abs desk"},
      {"XDG_DESKTOP_DIR=\"$HOME/none\"\nXDG_DESKTOP_DIR=$HOME/Íróasztal\n", "/h/Íróasztal"},
      {"XDG_DESKTOP_DIR=\"$HOME/none\"\n", ""},
      {"XDG_DESKTOP_DIR=\"relative\"\n", ""},
  };
  for (const auto& c : cases) {
    Put(dir_ + "/cfg/user-dirs.dirs", c.settings);
    EXPECT_EQ(NewYear::ShortcutFolder(), c.folder.empty() ? "" : platform::NameFromUtf8(dir_ + c.folder)) << c.settings;
  }
  unsetenv("XDG_CONFIG_HOME");  // then $HOME/.config
  Put(dir_ + "/h/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Íróasztal\"\n");
  EXPECT_EQ(NewYear::ShortcutFolder(), platform::NameFromUtf8(dir_ + "/h/Íróasztal"));
  // The profile's own folders come first, under the name found on disk.
  fs::create_directories(dir_ + "/u/Desktop");
  EXPECT_EQ(NewYear::ShortcutFolder(), dir_ + "/u/Desktop");
  fs::create_directories(dir_ + "/u/ASZTAL");
  EXPECT_EQ(NewYear::ShortcutFolder(), dir_ + "/u/ASZTAL");
  unsetenv("USERPROFILE");
  setenv("HOME", (dir_ + "/u").c_str(), 1);
  EXPECT_EQ(NewYear::ShortcutFolder(), dir_ + "/u/ASZTAL");
  setenv("HOME", home.c_str(), 1);
  if (savedXdg) setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
}

// Only the firm's data goes, and nothing while one of its files is open.
TEST_F(OpenerFolder, FirmDataDeletionIsRefusedWhileInUse) {
  for (const char* f : {"dt.idx", "mber.par", "adlap.lpar", "program.ver", "jelszo.x", "notes.txt", "README",
                        ".hidden.dat"}) {
    Put(f);
  }
  fs::create_directories("sub");
  Put("sub/dt.dat");
  TDataFile f;
  CreateDataFile(f, dir_ + "/dt.dat", 100);
  ASSERT_TRUE(OpOk);
  std::string error;
  EXPECT_FALSE(NewYear::DeleteFirmData(error));
  EXPECT_NE(error.find("dt.dat"), std::string::npos) << error;
  EXPECT_TRUE(fs::exists("mber.par"));
  CloseDataFile(f);

  ASSERT_TRUE(NewYear::DeleteFirmData(error)) << error;
  EXPECT_EQ(Names("."), (std::set<std::string>{"notes.txt", "README", ".hidden.dat", "sub"}));
  EXPECT_TRUE(fs::exists("sub/dt.dat"));

  struct Case {
    const char* name;
    bool firm;
  } cases[] = {{"DT.DAT", true}, {"x.ver", true}, {"jelszo", false}, {"Jelszo.par", true},
               {".dat", false},  {"a.txt", false}, {"a.lpar", true}, {"a.datx", false}};
  for (const auto& c : cases) EXPECT_EQ(NewYear::IsFirmDataFile(c.name), c.firm) << c.name;
}

// jarkod.dat as the engine writes it: live items, a deleted one, a type-57
// item and a second item under a code already taken.
TEST_F(OpenerFolder, PayItemConverterKeepsDropsAndRefusesByRule) {
  fs::create_directories("old");
  fs::create_directories("new");
  {
    TDataFile f;
    CreateDataFile(f, dir_ + "/old/jarkod.dat", 80);
    ASSERT_TRUE(OpOk);
    auto store = [&f](const char* code, int type, bool remove = false) {
      unsigned char rec[80];
      std::memset(rec, 'a', sizeof rec);
      std::memcpy(rec, code, 3);
      rec[3] = ' ';
      rec[4] = 'L';
      PutUInt16(rec, 20, static_cast<std::uint16_t>(type));
      std::int32_t no = 0;
      StoreNewRecord(f, no, rec);
      if (remove) DeleteRecord(f, no);
    };
    store("101", 1);
    store("200", 1, true);
    store("157", 57);
    store("101", 2);
    store("102", 3);
    CloseDataFile(f);
  }
  const NewYear::TFileResult r = NewYear::ConvertPayItemFile(dir_ + "/old", dir_ + "/new");
  EXPECT_FALSE(r.Failed) << r.Error;
  EXPECT_EQ(r.Kept, 2);
  EXPECT_EQ(r.DroppedCount(), 2);

  TDataFile d;
  OpenDataFile(d, dir_ + "/new/jarkod.dat", 80);
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(CountUsedRecords(d), 2);  // the refused item is taken out again
  TIndexFile ix;
  OpenIndexFile(ix, dir_ + "/new/jarkod.idx", 3, 0);
  ASSERT_TRUE(OpOk);
  std::set<std::string> codes;
  std::string key;
  std::int32_t no = 0;
  RewindIndex(ix);
  for (MoveToNextKey(ix, no, key); OpOk; MoveToNextKey(ix, no, key)) {
    unsigned char rec[80];
    ReadRecord(d, no, rec);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + 75), 5), std::string(5, '\0'));
    EXPECT_EQ(GetUInt16(rec, 20) & 0xFF, key == "101" ? 1 : 3);
    codes.insert(key);
  }
  EXPECT_EQ(codes, (std::set<std::string>{"101", "102"}));
  CloseIndexFile(ix);
  CloseDataFile(d);
}

// Only a missing old file is "nothing to convert"; one that will not open
// as a record file fails the file, and the firm with it.
TEST_F(OpenerFolder, MissingAndBrokenOldFiles) {
  fs::create_directories("old");
  fs::create_directories("new");
  NewYear::TFileResult r = NewYear::ConvertDeductionFile(dir_ + "/old", dir_ + "/new");
  EXPECT_TRUE(r.Missing);
  EXPECT_FALSE(r.Failed);
  fs::create_directories("old/levkod.dat");  // a folder where the file should be
  r = NewYear::ConvertDeductionFile(dir_ + "/old", dir_ + "/new");
  EXPECT_FALSE(r.Missing);
  EXPECT_TRUE(r.Failed);
  EXPECT_FALSE(r.Error.empty());
}

}  // namespace
