#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/cp852.h"
#include "platform/delete_files.h"
#include "platform/desktop_open.h"
#include "platform/file_names.h"
#include "platform/filelock.h"
#include "platform/filelock.h"
#include "platform/io_result.h"
#include "platform/private_temp.h"
#include "platform/protected_files.h"
#include "platform/replace_file.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A temporary folder, removed with everything in it at the end of the test;
// the drive map is cleared before and after.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/files_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    ClearDriveMap();
  }
  void TearDown() override {
    ClearDriveMap();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string P(const std::string& rel) const { return dir_ + "/" + rel; }
  void Put(const std::string& rel, const std::string& bytes) {
    std::ofstream(P(rel), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& rel) {
    std::ifstream in(P(rel), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Names(const std::string& rel = "") {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(rel.empty() ? dir_ : P(rel))) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(FileNames, ConversionBetween852AndUtf8) {
  std::string_view name = "Árvíztűrő tükörfúrógép.dat"_852;
  std::string utf8 = NameToUtf8(name);
  EXPECT_EQ(utf8, "Árvíztűrő tükörfúrógép.dat");
  EXPECT_EQ(NameFromUtf8(utf8), name);
  EXPECT_EQ(NameFromUtf8("a€b"), "a?b");            // no counterpart in 852
  EXPECT_EQ(NameFromUtf8("a\xC3" "b\xFF"), "a?b?");  // malformed bytes
}

TEST(FileNames, CaseInsensitiveComparison) {
  struct Case { const char* a; const char* b; bool same; } cases[] = {
      {"DT.DAT", "dt.dat", true},     {"ÁRVÍZTŰRŐ", "árvíztűrő", true}, {"ŁŚĆŽŇ", "łśćžň", true},
      {"Dt.dat", "dt.da", false},     {"a", "b", false},                {"ő", "ö", false},
      {"\xFF" "A", "\xFF" "a", true}, {"\xFF", "\xFE", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameNameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST_F(FilesTest, SystemNamesBecomeLinuxPaths) {
  std::string out;
  EXPECT_EQ(ToLinuxPath("BER\\2025/dt.dat", out), 0);
  EXPECT_EQ(out, "BER/2025/dt.dat");
  EXPECT_EQ(ToLinuxPath("\\abs\\x", out), 0);
  EXPECT_EQ(out, "/abs/x");
  EXPECT_EQ(ToLinuxPath("Ő.dat"_852, out), 0);
  EXPECT_EQ(out, "Ő.dat");

  // A drive that is not mapped is a missing path, never a relative name "C:".
  EXPECT_EQ(ToLinuxPath("C:\\BER\\dt.dat", out), kIoPathNotFound);
  EXPECT_EQ(out, "");
  MapDrive('c', dir_);
  EXPECT_EQ(ToLinuxPath("C:\\BER\\dt.dat", out), 0);
  EXPECT_EQ(out, dir_ + "/BER/dt.dat");
  EXPECT_EQ(ToLinuxPath("c:", out), 0);
  EXPECT_EQ(out, dir_);
  EXPECT_EQ(MappedDriveMask(), 1u << 2);
  ASSERT_TRUE(DriveOfPath(dir_ + "/BER").has_value());
  EXPECT_EQ(DriveOfPath(dir_ + "/BER")->letter, 'C');
  EXPECT_FALSE(DriveOfPath(dir_ + "x").has_value());

  // Machine-wide folders go to per-user folders whatever the drive map says.
  ScopedEnv config("XDG_CONFIG_HOME", P("cfg"));
  ScopedEnv cache("XDG_CACHE_HOME", P("cache"));
  ScopedEnv run("XDG_RUNTIME_DIR", P("run"));
  EXPECT_EQ(ToLinuxPath("c:\\KELVARION BT\\Params\\prog.res", out), 0);
  EXPECT_EQ(out, P("cfg/mrv/Params/prog.res"));
  EXPECT_EQ(ToLinuxPath("c:\\Kelvarion Bt\\temp\\", out), 0);
  EXPECT_EQ(out, PrivateTempDir());
  EXPECT_EQ(ToLinuxPath("c:\\Kelvarion Btx\\a", out), 0);  // only whole folder names
  EXPECT_EQ(out, dir_ + "/Kelvarion Btx/a");
  EXPECT_EQ(ToLinuxPath("C:\\Windows\\Temp\\a.txt", out), 0);
  EXPECT_EQ(out, PrivateTempDir() + "/a.txt");
  EXPECT_EQ(ToLinuxPath("C:\\TEMPORARY\\a.txt", out), 0);  // not the temporary folder: drive C
  EXPECT_EQ(out, dir_ + "/TEMPORARY/a.txt");
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(TempDir(), P("cache/mrv/temp"));
}

TEST_F(FilesTest, ResolveNameFindsExistingNamesInAnyCase) {
  fs::create_directory(P("Sub"));
  Put("Sub/dt.dat", "x");
  Put("Sub/a.txt", "lower");
  Put("Sub/A.TXT", "upper");
  struct Case { std::string name; int rc; std::string resolved; } cases[] = {
      {P("sub/DT.DAT"), 0, P("Sub/dt.dat")},
      {P("SUB"), 0, P("Sub")},
      {P("sub/New.Dat"), kIoFileNotFound, P("Sub/New.Dat")},  // a new name keeps its case
      {P("sub/a.txt"), 0, P("Sub/a.txt")},                    // an exact match wins
      {P("sub/A.txt"), 0, P("Sub/A.TXT")},                    // else the first in byte order
      {P("nosub/x"), kIoPathNotFound, P("nosub/x")},
      {P("Sub/dt.dat/x"), kIoPathNotFound, P("Sub/dt.dat/x")},  // a file is no folder
  };
  for (const Case& c : cases) {
    std::string resolved;
    EXPECT_EQ(ResolveName(c.name, resolved), c.rc) << c.name;
    EXPECT_EQ(resolved, c.resolved) << c.name;
  }
}

TEST_F(FilesTest, OpenFindsCreatesAndReportsIoResults) {
  MapDrive('f', dir_);
  fs::create_directory(P("BER"));
  Put("BER/dt.dat", "old data");

  OpenedFile f = OpenFile("F:\\ber\\Dt.dat", OpenMode::kRead);
  ASSERT_TRUE(f) << f.io;
  EXPECT_EQ(f.path, P("BER/dt.dat"));
  EXPECT_TRUE(fcntl(f.fd.Get(), F_GETFD) & FD_CLOEXEC);
  char buf[8];
  EXPECT_EQ(ReadExactAt(f.fd.Get(), buf, 3, 4), 0);
  EXPECT_EQ(std::string(buf, 3), "dat");
  EXPECT_EQ(ReadExactAt(f.fd.Get(), buf, 8, 4), kIoReadError);  // short read

  // Creation reuses the existing name; a new name keeps the case given.
  OpenedFile c = OpenFile("F:/BER/DT.DAT", OpenMode::kCreate);
  ASSERT_TRUE(c);
  EXPECT_FALSE(c.created);
  EXPECT_EQ(WriteAll(c.fd.Get(), "new"), 0);
  OpenedFile n = OpenFile("F:\\BER\\Idok.DAT", OpenMode::kOpenAlways);
  ASSERT_TRUE(n);
  EXPECT_TRUE(n.created);
  EXPECT_EQ(Names("BER"), (std::vector<std::string>{"Idok.DAT", "dt.dat"}));
  EXPECT_EQ(Get("BER/dt.dat"), "new");

  struct Case { std::string name; OpenMode mode; int io; } cases[] = {
      {"F:\\BER\\kinap.dat", OpenMode::kReadWrite, kIoFileNotFound},
      {"F:\\NINCS\\kinap.dat", OpenMode::kCreate, kIoPathNotFound},
      {"G:\\kinap.dat", OpenMode::kCreate, kIoPathNotFound},  // drive not mapped
      {"F:\\BER", OpenMode::kRead, kIoAccessDenied},          // a folder is no file
      {"F:\\ber", OpenMode::kCreate, kIoAccessDenied},
      {"F:\\BER\\DT.dat", OpenMode::kCreateNew, kIoFileExists},
      {"", OpenMode::kRead, kIoFileNotFound},
  };
  for (const Case& k : cases) EXPECT_EQ(OpenFile(k.name, k.mode).io, k.io) << k.name;
  EXPECT_EQ(Names("BER"), (std::vector<std::string>{"Idok.DAT", "dt.dat"}));  // nothing created

  // Accented names: 852 on the system's side, UTF-8 on disk, any case.
  Put("BER/árvíztűrő.dat", "hu");
  OpenedFile hu = OpenFile("F:\\BER\\ÁRVÍZTŰRŐ.DAT"_852, OpenMode::kRead);
  ASSERT_TRUE(hu) << hu.io;
  EXPECT_EQ(hu.path, P("BER/árvíztűrő.dat"));
}

TEST_F(FilesTest, WholeFileReplacementKeepsTheNameOnDisk) {
  Put("Mber.PAR", "old");
  ASSERT_EQ(ReplaceWholeFilePath(P("mber.par"), "new contents"), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"Mber.PAR"});
  std::string bytes;
  EXPECT_EQ(ReadWholeFilePath(P("MBER.par"), bytes), 0);
  EXPECT_EQ(bytes, "new contents");
  EXPECT_EQ(ReplaceWholeFilePath(P("nincs/x.ini"), "x"), kIoPathNotFound);
  fs::create_directory(P("dir"));
  EXPECT_EQ(ReplaceWholeFilePath(P("DIR"), "x"), kIoAccessDenied);
  EXPECT_EQ(ReadWholeFilePath(P("none"), bytes), kIoFileNotFound);
  EXPECT_EQ(bytes, "");
}

// A process killed while it writes the new contents leaves the old file whole.
TEST_F(FilesTest, KilledReplacementLeavesTheOldFile) {
  const std::string target = P("adat.res");
  Put("adat.res", std::string(100000, 'o'));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ReplaceFileWith(target, [](int fd) {
      std::string half(50000, 'n');
      if (write(fd, half.data(), half.size()) < 0) _exit(3);
      kill(getpid(), SIGKILL);  // dies here, between writing and renaming
      return 0;
    });
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(Get("adat.res"), std::string(100000, 'o'));
}

// Whole-file reads take regular files only, and only up to the limit: a FIFO
// without a writer, a device, a folder or a huge file is reported at once.
TEST_F(FilesTest, WholeFileReadsOnlyRegularFilesOfASaneSize) {
  ASSERT_EQ(mkfifo(P("fifo.res").c_str(), 0600), 0);
  fs::create_directory(P("folder"));
  Put("huge.xml", "");
  fs::resize_file(P("huge.xml"), static_cast<std::uintmax_t>(kMaxWholeFileBytes) + 1);  // sparse
  Put("fine.txt", "ok");
  struct Case {
    std::string path;
    int io;
  } cases[] = {
      {P("fifo.res"), kIoAccessDenied}, {"/dev/zero", kIoAccessDenied}, {P("folder"), kIoAccessDenied},
      {P("huge.xml"), kIoReadError},    {P("missing"), kIoFileNotFound}, {P("fine.txt"), kIoOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string bytes = "stale";
    EXPECT_EQ(ReadWholeFilePath(c.path, bytes), c.io);
    EXPECT_EQ(bytes, c.io == kIoOk ? "ok" : "");
  }
}

// Killed writers leave temporary files of one pattern; the next process to
// replace a file in the folder removes those older than a day that nobody
// holds locked.
TEST_F(FilesTest, StaleTemporaryFilesAreRemovedOnTheNextWrite) {
  const std::string target = P("menu.ini");
  for (int i = 0; i < 3; ++i) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ReplaceFileWith(target, [](int) {
        kill(getpid(), SIGKILL);
        return 0;
      });
      _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
  }
  std::vector<std::string> temps = Names();
  ASSERT_EQ(temps.size(), 3u);
  for (const std::string& n : temps) EXPECT_TRUE(IsReplaceTempName(n)) << n;
  EXPECT_FALSE(IsReplaceTempName("menu.ini"));
  EXPECT_FALSE(IsReplaceTempName(".mrvtmp."));

  // Two of them a day old and more; one of those held by a writer still.
  struct timespec old[2] = {{std::time(nullptr) - kStaleTempAge - 60, 0}, {std::time(nullptr) - kStaleTempAge - 60, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, P(temps[0]).c_str(), old, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, P(temps[1]).c_str(), old, 0), 0);
  UniqueFd holder(open(P(temps[1]).c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_EQ(TryLockByte(holder.Get(), 0, LockKind::kWrite), 0);
  Put("unrelated.old", "u");
  ASSERT_EQ(utimensat(AT_FDCWD, P("unrelated.old").c_str(), old, 0), 0);

  ASSERT_EQ(ReplaceFile(target, "new"), 0);  // this process's first write here
  std::vector<std::string> left = Names();
  EXPECT_EQ(left, (std::vector<std::string>{temps[1], temps[2], "menu.ini", "unrelated.old"}));
}

TEST_F(FilesTest, FoldersCopyRenameAndListing) {
  EXPECT_EQ(MakeFolderPath(P("Temp")), 0);
  EXPECT_EQ(MakeFolderPath(P("TEMP")), kIoFileExists);
  EXPECT_EQ(MakeFolderPath(P("a/b")), kIoPathNotFound);
  EXPECT_EQ(KindOfPath(P("temp")), EntryKind::kFolder);
  Put("Temp/x.txt", "abc");
  chmod(P("Temp/x.txt").c_str(), 0640);
  EXPECT_EQ(CopyFilePath(P("temp/X.TXT"), P("TEMP/y.txt")), 0);
  EXPECT_EQ(Get("Temp/y.txt"), "abc");
  struct stat st {};
  stat(P("Temp/y.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(CopyFilePath(P("temp/none"), P("temp/z")), kIoFileNotFound);
  EXPECT_EQ(RenameFile(P("temp/Y.TXT"), P("temp/Z.txt")), 0);
  fs::create_symlink(P("Temp/x.txt"), P("Temp/link"));

  std::vector<FolderEntry> entries;
  ASSERT_EQ(ListFolderPath(P("TEMP"), entries), 0);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Z.txt");
  EXPECT_EQ(entries[0].kind, EntryKind::kFile);
  EXPECT_EQ(entries[1].name, "link");
  EXPECT_TRUE(entries[1].symlink);
  EXPECT_EQ(entries[1].kind, EntryKind::kOther);
  EXPECT_EQ(ListFolderPath(P("none"), entries), kIoPathNotFound);

  EXPECT_EQ(RemoveFolderPath(P("temp")), kIoAccessDenied);  // not empty
  std::string cwd = CurrentFolderPath();
  EXPECT_EQ(ChangeFolderPath(P("TEMP")), 0);
  EXPECT_EQ(CurrentFolderPath(), fs::canonical(P("Temp")).string());
  EXPECT_EQ(ChangeFolderPath(P("nincs")), kIoPathNotFound);
  ASSERT_EQ(chdir(cwd.c_str()), 0);
}

TEST(IoResult, FromErrno) {
  struct Case { int err, io; } cases[] = {
      {0, 0}, {ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4}, {EACCES, 5}, {EROFS, 5}, {EISDIR, 5},
      {EEXIST, 80}, {EIO, 100}, {ENOSPC, 101}, {EBADF, 103}, {EINVAL, 31},
  };
  for (const Case& c : cases) EXPECT_EQ(IoResultFromErrno(c.err), c.io) << c.err;
}

// Each failure gives its own reason, never that of an earlier failure of the
// thread with the same result.
TEST_F(FilesTest, AFailureGivesItsOwnReasonNeverABorrowedOne) {
  // A file where a folder should be: "Not a directory".
  Put("file", "x");
  std::string bytes;
  IoResultFromErrno(ENAMETOOLONG);  // an earlier result 3 with another reason
  EXPECT_EQ(ReadWholeFilePath(P("file/settings.ini"), bytes), kIoPathNotFound);
  EXPECT_EQ(IoReasonText(kIoPathNotFound), std::strerror(ENOTDIR));
  IoResultFromErrno(ENAMETOOLONG);
  EXPECT_EQ(MakeFolderPath(P("file/mrv")), kIoPathNotFound);
  EXPECT_EQ(IoReasonText(kIoPathNotFound), std::strerror(ENOTDIR));

  // A lock another open holds: result 5, and not the reason of an earlier 5.
  Put("locked", "x");
  const int a = open(P("locked").c_str(), O_RDWR | O_CLOEXEC), b = open(P("locked").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_EQ(TryLockByte(a, 0, LockKind::kWrite), 0);
  IoResultFromErrno(EROFS);
  EXPECT_EQ(TryLockByte(b, 0, LockKind::kWrite), kIoAccessDenied);
  EXPECT_NE(IoReasonText(kIoAccessDenied), std::strerror(EROFS));
  close(a);
  close(b);

  // A result noted without an errno gives the usual reason of the result.
  IoResultFromErrno(EDQUOT);
  EXPECT_EQ(NoteIoResult(kIoWriteError), kIoWriteError);
  EXPECT_EQ(IoReasonText(kIoWriteError), std::strerror(ENOSPC));
}

TEST_F(FilesTest, GuardedDeletionOnePassRegularFilesOnly) {
  fs::create_directory(P("work"));
  fs::create_directory(P("outside"));
  fs::create_directory(P("work/sub"));
  Put("outside/keep.dat", "k");
  Put("work/a.dat", "a");
  Put("work/b.dat", "b");
  Put("work/c.txt", "c");
  fs::create_symlink(P("outside/keep.dat"), P("work/l.dat"));
  fs::create_symlink(P("outside"), P("work/d.dat"));

  std::map<std::string, int> asked;
  DeleteReport r = DeleteFilesInFolder(P("WORK"), [&](std::string_view name) {
    ++asked[std::string(name)];
    return name.ends_with(".dat");
  });
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.deleted, 2);
  for (const auto& [name, n] : asked) EXPECT_EQ(n, 1) << name;  // one pass
  EXPECT_EQ(Names("work"), (std::vector<std::string>{"c.txt", "d.dat", "l.dat", "sub"}));
  EXPECT_EQ(Get("outside/keep.dat"), "k");

  EXPECT_EQ(DeleteOneFilePath(P("work/C.TXT")), 0);
  EXPECT_EQ(DeleteOneFilePath(P("work/l.dat")), kIoAccessDenied);  // a link is never deleted
  EXPECT_EQ(DeleteOneFilePath(P("work/sub")), kIoAccessDenied);
  EXPECT_EQ(DeleteOneFilePath(P("work/none")), kIoFileNotFound);

  // The root and the home folder are refused.
  EXPECT_EQ(DeleteFilesInFolder("/", [](std::string_view) { return false; }).io, kIoAccessDenied);
  {
    ScopedEnv home("HOME", P("work/sub"));
    EXPECT_EQ(DeleteFilesInFolder(P("work/./sub"), [](std::string_view) { return true; }).io, kIoAccessDenied);
  }
  EXPECT_EQ(DeleteFilesInFolder(P("nincs"), [](std::string_view) { return true; }).io, kIoPathNotFound);
}

// A protected file, by whatever name it is reached (here a second one), is
// neither opened for writing nor truncated, written in place or deleted, in
// a folder or in a tree; it is read as before, and the protection ends with
// its scope.
TEST_F(FilesTest, ProtectedFilesAreNeverWrittenOrDeleted) {
  Put("own.dat", "last year's");
  fs::create_directories(P("new"));
  fs::create_hard_link(P("own.dat"), P("new/own.dat"));
  struct stat st {};
  ASSERT_EQ(stat(P("own.dat").c_str(), &st), 0);
  {
    const ProtectedFiles protectedFiles({FileId{st.st_dev, st.st_ino}});
    for (OpenMode mode : {OpenMode::kCreate, OpenMode::kWrite, OpenMode::kReadWrite, OpenMode::kOpenAlways}) {
      EXPECT_EQ(OpenFilePath(P("new/own.dat"), mode).io, kIoAccessDenied);
    }
    EXPECT_EQ(OpenFilePath(P("new/own.dat"), OpenMode::kRead).io, kIoOk);
    // One name of it, so that only the protection refuses it.
    fs::remove(P("new/own.dat"));
    const InPlaceFile inPlace = OpenInPlacePath(P("own.dat"), O_WRONLY | O_CREAT | O_TRUNC);
    EXPECT_EQ(inPlace.io, kIoAccessDenied);
    EXPECT_EQ(inPlace.fault, InPlaceFault::kProtected);
    EXPECT_EQ(DeleteOneFilePath(P("own.dat")), kIoAccessDenied);
    const DeleteReport inFolder = DeleteFilesInFolder(dir_, [](std::string_view) { return true; });
    ASSERT_EQ(inFolder.failures.size(), 1u);
    EXPECT_EQ(inFolder.failures[0].name, "own.dat");
    EXPECT_EQ(EmptyFolderTree(dir_).failures.size(), 1u);
  }
  EXPECT_EQ(Get("own.dat"), "last year's");
  EXPECT_EQ(DeleteOneFilePath(P("own.dat")), kIoOk);
}

TEST_F(FilesTest, EmptyFolderTreeNeverFollowsLinks) {
  fs::create_directories(P("floppy/a/b"));
  fs::create_directories(P("floppy/c"));
  fs::create_directory(P("outside"));
  Put("outside/keep.dat", "k");
  Put("floppy/x.dat", "x");
  Put("floppy/a/b/y.dat", "y");
  Put("floppy/c/z.dat", "z");
  fs::create_symlink(P("outside"), P("floppy/c/link"));

  DeleteReport r = EmptyFolderTree(P("floppy"));
  EXPECT_EQ(r.io, 0);
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_EQ(r.failures[0].name, "c/link");
  EXPECT_EQ(Names("floppy"), std::vector<std::string>{"c"});
  EXPECT_EQ(Names("floppy/c"), std::vector<std::string>{"link"});
  EXPECT_EQ(Get("outside/keep.dat"), "k");
}

TEST_F(FilesTest, DesktopOpenerGetsAnAbsoluteName) {
  fs::create_directory(P("bin"));
  // It also notes whether it got a terminal (standard input, or /dev/tty).
  Put("bin/xdg-open",
      "#!/bin/sh\nprintf '%s' \"$1\" > \"${0%/*}/arg\"\n"
      "if [ -t 0 ] || ( : > /dev/tty ) 2>/dev/null; then echo T; else echo N; fi > \"${0%/*}/tty\"\n");
  chmod(P("bin/xdg-open").c_str(), 0755);
  Put("-x.pdf", "pdf");
  std::string cwd = CurrentFolderPath();
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  ScopedEnv path("PATH", P("bin"));
  pid_t pid = 0;
  ASSERT_TRUE(OpenWithDesktop("-X.PDF", &pid));
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(Get("bin/arg"), CurrentFolderPath() + "/-x.pdf");
  EXPECT_EQ(Get("bin/tty"), "N\n") << "the opener must not share the raw terminal";
  EXPECT_FALSE(OpenWithDesktop("none.pdf"));
  // A failure says what failed, with the system's own reason.
  std::string why;
  EXPECT_FALSE(OpenWithDesktop("none.pdf", nullptr, &why));
  EXPECT_EQ(why, "none.pdf: No such file or directory");
  {
    ScopedEnv noOpener("PATH", P("nowhere"));
    EXPECT_FALSE(OpenWithDesktop("-X.PDF", nullptr, &why));
    EXPECT_EQ(why, "xdg-open: No such file or directory");
  }
  ASSERT_EQ(chdir(cwd.c_str()), 0);
}
