// The CUPS road against a private cupsd: the printer list, a raw job's
// bytes, a PDF job, the queue of a stopped printer, a refused job.
//
// The scheduler runs as the test's user with everything of its own in a
// fresh temporary folder (server root, spool, logs, its Unix socket), so
// several test runs on one machine never meet. It dies with the test: it is
// stopped in TearDown, and the kernel kills it should the test die first.
// Its queues are raw; their device is a small backend script of the test's
// own that copies each job into a file (<folder>/out-<queue>.<job id>).
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "print/printers.h"
#include "print/printstate.h"
#include "print/rawprint.h"
#include "screen/metacodes.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string S(std::string_view v) { return std::string(v); }

std::string FindCupsd() {
  for (const char* p : {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd", "/sbin/cupsd"})
    if (access(p, X_OK) == 0) return p;
  return "";
}

class CupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/mrvcups.XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    // cupsd, when started by root, runs its children as "lp": they must
    // reach the folder.
    chmod(dir_.c_str(), 0711);
    for (const char* d : {"spool", "tmp", "cache", "state", "log", "bin/backend"})
      fs::create_directories(dir_ + "/" + d);
    fs::create_directory_symlink("/usr/lib/cups/daemon", dir_ + "/bin/daemon");
    Write("bin/backend/capture",
          "#!/bin/sh\n"
          "# Copies the job (file or standard input) to <device path>.<job id>.\n"
          "[ $# -eq 0 ] && exit 0\n"
          "out=\"${DEVICE_URI#capture:}.$1\"\n"
          "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi && mv \"$out.part\" \"$out\"\n");
    chmod((dir_ + "/bin/backend/capture").c_str(), 0700);
    // Requests above 1 MiB are refused: a document cut short.
    Write("cupsd.conf", "Listen " + Socket() +
                            "\nBrowsing No\nLogLevel warn\nMaxRequestSize 1048576\n<Location />\nOrder allow,deny\n"
                            "Allow all\n</Location>\n");
    std::string files = "ServerRoot " + dir_ + "\nRequestRoot " + dir_ + "/spool\nTempDir " + dir_ + "/tmp\n" +
                        "CacheDir " + dir_ + "/cache\nStateDir " + dir_ + "/state\nServerBin " + dir_ + "/bin\n" +
                        "ErrorLog " + dir_ + "/log/error_log\nAccessLog " + dir_ + "/log/access_log\n" +
                        "PageLog " + dir_ + "/log/page_log\nPrintcap " + dir_ + "/printcap\nFileDevice Yes\n";
    if (getuid() != 0) {
      if (const passwd* pw = getpwuid(getuid())) files += "User " + std::string(pw->pw_name) + "\n";
      if (const group* gr = getgrgid(getgid())) files += "Group " + std::string(gr->gr_name) + "\n";
    }
    Write("cups-files.conf", files);
    Write("printers.conf", Queue("DefaultPrinter", "raw", "Idle", "Yes") + Queue("Printer", "stopped", "Stopped", "Yes") +
                               Queue("Printer", "closed", "Idle", "No"));
    StartCupsd();

    setenv("CUPS_SERVER", Socket().c_str(), 1);
    setenv("CUPS_SERVERROOT", dir_.c_str(), 1);  // no client.conf or lpoptions of the machine
    if (const char* h = getenv("HOME")) oldHome_ = h;
    setenv("HOME", dir_.c_str(), 1);  // no lpoptions of the user
    unsetenv("MRV_PRINT_DIR");
    cupsSetServer(Socket().c_str());
    Write("list.txt", "Bold" + S(BoldOnCode) + "x\r\n" + S(PageBreakCode) + "second\r\n" + S(PageBreakCode));
  }

  void TearDown() override {
    StopPrintModule();
    cupsSetServer(nullptr);
    unsetenv("CUPS_SERVER");
    unsetenv("CUPS_SERVERROOT");
    if (!oldHome_.empty()) setenv("HOME", oldHome_.c_str(), 1);
    StopCupsd();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string Socket() const { return dir_ + "/s"; }
  std::string Path(const std::string& rel) const { return dir_ + "/" + rel; }
  void Write(const std::string& rel, const std::string& bytes) const {
    std::ofstream(Path(rel), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(Path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Queue(const char* tag, const std::string& name, const char* state, const char* accepting) const {
    return "<" + std::string(tag) + " " + name + ">\nDeviceURI capture:" + dir_ + "/out-" + name +
           "\nState " + state + "\nAccepting " + accepting + "\nShared No\n</" + tag + ">\n";
  }

  void StartCupsd() {
    std::string cupsd = FindCupsd();
    ASSERT_FALSE(cupsd.empty()) << "cupsd is not installed (tools/deps installs cups-daemon)";
    std::string conf = Path("cupsd.conf"), files = Path("cups-files.conf"), log = Path("log/out");
    pid_t parent = getpid();
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
      if (getppid() != parent) _exit(127);
      int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
      execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Ready when its socket accepts a connection.
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        FAIL() << "cupsd ended at start:\n" << Read("log/out") << Read("log/error_log");
      }
      if (Connects()) return;
      std::this_thread::sleep_for(20ms);
    }
    FAIL() << "cupsd did not open its socket:\n" << Read("log/error_log");
  }

  bool Connects() const {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string path = Socket();
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
  }

  void StopCupsd() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 250; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(20ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // The bytes the queue's device received for its next job.
  std::string WaitForOutput(const std::string& queue) {
    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
      for (const auto& e : fs::directory_iterator(dir_)) {
        std::string name = e.path().filename();
        if (name.rfind("out-" + queue + ".", 0) == 0 && name.find(".part") == std::string::npos &&
            !seen_.count(name)) {
          seen_.insert(name);
          return Read(name);
        }
      }
      std::this_thread::sleep_for(50ms);
    }
    ADD_FAILURE() << "no output on " << queue << ":\n" << Read("log/error_log");
    return "";
  }

  std::string dir_;
  std::string oldHome_;
  pid_t pid_ = -1;
  std::set<std::string> seen_;
};

TEST_F(CupsTest, PrintsThroughCups) {
  StartPrintModule();
  ASSERT_EQ(PrintState().PrinterList.PrinterCount, 3) << Read("log/error_log");
  EXPECT_EQ(PrinterName(-1), "raw");
  std::int16_t stopped = -1, closed = -1;
  for (std::int16_t i = 0; i < 3; ++i) {
    if (PrinterName(i) == "stopped") stopped = i;
    if (PrinterName(i) == "closed") closed = i;
  }
  ASSERT_GE(stopped, 0);
  ASSERT_GE(closed, 0);

  // A raw job: LaserJet codes, two copies in one document.
  EXPECT_EQ(PrintTextFile(Path("list.txt") + " /V3 /C2"), "");
  const std::string laser = "Bold\x1b(s3Bx\r\n\x1b&l0Hsecond\r\n\x1b&l0H";
  EXPECT_EQ(WaitForOutput("raw"), laser + laser);

  // A page job arrives as PDF.
  EXPECT_EQ(PrintTextFile(Path("list.txt")), "");
  EXPECT_EQ(WaitForOutput("raw").substr(0, 8), "%PDF-1.4");

  // The stopped queue keeps its job.
  EXPECT_EQ(PrintTextFile(Path("list.txt") + " /V1 /P" + std::to_string(stopped)), "");
  std::vector<std::string> lines;
  ASSERT_EQ(ListPrintJobs("stopped", lines), 1);
  EXPECT_NE(lines[0].find(";" + Path("list.txt") + ";3;"), std::string::npos) << lines[0];
  EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ';'), 11);
  EXPECT_TRUE(IsDocumentQueued("stopped", Path("list.txt")));
  EXPECT_FALSE(IsDocumentQueued("raw", Path("list.txt")));

  // A queue that accepts no jobs refuses: error 3 with the IPP status.
  EXPECT_EQ(PrintTextFile(Path("list.txt") + " /V1 /P" + std::to_string(closed)),
            "StartDoc!\nError:" + std::to_string(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS));
}

// A raw document the scheduler refuses part way (above its request size)
// is no print: the job is cancelled, nothing of it comes out, and the
// printer and the reason are said.
TEST_F(CupsTest, ARawDocumentCutShortIsCancelledAndSaid) {
  StartPrintModule();
  std::string big;
  for (int i = 1; big.size() < 3 * 1048576; ++i) big += "line " + std::to_string(i) + " ..........................\r\n";
  Write("big.txt", big);
  const std::string answer = PrintTextFile(Path("big.txt") + " /V1");
  const std::string head = S("A nyomtatóra nem írható:\nraw\n"_852);
  EXPECT_EQ(answer.rfind(head, 0), 0u) << answer;
  EXPECT_GT(answer.size(), head.size()) << "no reason";
  std::vector<std::string> lines;
  EXPECT_EQ(ListPrintJobs("raw", lines), 0);
  // The next job's output is the next the device gets.
  EXPECT_EQ(PrintTextFile(Path("list.txt") + " /V3"), "");
  EXPECT_EQ(WaitForOutput("raw"), "Bold\x1b(s3Bx\r\n\x1b&l0Hsecond\r\n\x1b&l0H");
}

// A page job's PDF the scheduler refuses part way (its lines of varied
// figures make more than its request size) is no print either: the job is
// cancelled, and the printer and the reason are said.
TEST_F(CupsTest, APageDocumentCutShortIsCancelledAndSaid) {
  StartPrintModule();
  std::string big;
  for (int i = 1; i <= 20000; ++i) {
    std::string line = std::to_string(i * 7919);
    while (line.size() < 200) line += " " + std::to_string(line.size() * 104729 + i);
    big += line + "\r\n";
  }
  Write("big.txt", big);
  const std::string answer = PrintTextFile(Path("big.txt"));
  const std::string head = S("A nyomtatóra nem írható:\nraw\n"_852);
  EXPECT_EQ(answer.rfind(head, 0), 0u) << answer;
  EXPECT_GT(answer.size(), head.size()) << "no reason";
  std::vector<std::string> lines;
  EXPECT_EQ(ListPrintJobs("raw", lines), 0);
}

}  // namespace
