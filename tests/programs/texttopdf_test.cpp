// texttopdf as the payroll editions run it: arguments in, a PDF out. The
// PDF is read back with pdftotext and pdfinfo.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp852.h"
#include "platform/spawn.h"

namespace fs = std::filesystem;

namespace {

class TextToPdfProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/texttopdf_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string dir_;
};

// Runs a program with its standard output (fd 2: its error output) written
// to a file; its exit code.
int RunToFile(const std::string& program, const std::vector<std::string>& args, const std::string& out, int fd = 1) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, fd, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(TextToPdfProgram, TwoPagesOf852Text) {
  const std::string text = dir_ + "/lista \"1\".txt", pdf = dir_ + "/lista $(x).pdf";
  std::ofstream(text, std::ios::binary) << "Első oldal: árvíztűrő tükörfúrógép\r\n"_852
                                        << "\fMásodik oldal\r\n"_852
                                        << "vége\x1b\x1b" "1\r\nHarmadik\r\n"_852;
  EXPECT_EQ(platform::SpawnAndWait(TEXTTOPDF, {text, pdf, "-kBérlista \"2025\""}), 0);
  ASSERT_TRUE(fs::exists(pdf));

  EXPECT_EQ(platform::SpawnAndWait(platform::FindProgram("pdftotext", platform::SystemPathFolders()),
                                   {"-enc", "UTF-8", pdf, dir_ + "/out.txt"}),
            0);
  std::ifstream in(dir_ + "/out.txt");
  const std::string got((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(got.find("árvíztűrő tükörfúrógép"), std::string::npos) << got;
  EXPECT_NE(got.find("Második oldal"), std::string::npos) << got;
  // pdftotext ends every page with a form feed.
  EXPECT_EQ(std::count(got.begin(), got.end(), '\f'), 3) << got;

  // The -k text is the document's title.
  EXPECT_EQ(RunToFile(platform::FindProgram("pdfinfo", platform::SystemPathFolders()), {"-enc", "UTF-8", pdf},
                      dir_ + "/info.txt"),
            0);
  std::ifstream infoIn(dir_ + "/info.txt");
  const std::string info((std::istreambuf_iterator<char>(infoIn)), {});
  EXPECT_NE(info.find("Bérlista \"2025\""), std::string::npos) << info;
}

// As the document output runs it: -k and the titles as two arguments fill
// the title boxes; -show hands the PDF to the desktop's opener.
TEST_F(TextToPdfProgram, TitlesAndShow) {
  const std::string text = dir_ + "/t.txt", pdf = dir_ + "/t.pdf";
  std::ofstream(text, std::ios::binary) << "\x1b\x1b" "(2 xxxxxxxxxxxxxxxxxxxx\x1b\x1b)\r\nsor\r\n";
  // The opener stand-in writes what it was given into a pipe the test reads.
  const std::string bin = dir_ + "/bin", fifo = dir_ + "/opened";
  fs::create_directory(bin);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << fifo << "\"\n";
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
  const char* oldPath = getenv("PATH");
  const std::string keep = oldPath ? oldPath : "";
  setenv("PATH", (bin + ":" + keep).c_str(), 1);
  const int rc = platform::SpawnAndWait(TEXTTOPDF, {text, pdf, "-show", "-k", "Első;Második"});
  setenv("PATH", keep.c_str(), 1);
  ASSERT_EQ(rc, 0);
  std::ifstream opened(fifo);  // blocks until the opener writes
  std::string line;
  std::getline(opened, line);
  EXPECT_EQ(line, pdf);

  EXPECT_EQ(platform::SpawnAndWait(platform::FindProgram("pdftotext", platform::SystemPathFolders()),
                                   {"-enc", "UTF-8", pdf, dir_ + "/out.txt"}),
            0);
  std::ifstream in(dir_ + "/out.txt");
  const std::string got((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(got.find("Második"), std::string::npos) << got;
  EXPECT_EQ(got.find("Első"), std::string::npos) << got;
}

// The PDF's text read back, one string a page.
std::vector<std::string> PdfPages(const std::string& pdf, const std::string& txt) {
  std::vector<std::string> pages;
  if (platform::SpawnAndWait(platform::FindProgram("pdftotext", platform::SystemPathFolders()),
                             {"-enc", "UTF-8", pdf, txt}) != 0)
    return pages;
  std::ifstream in(txt);
  const std::string got((std::istreambuf_iterator<char>(in)), {});
  std::size_t from = 0, ff;
  while ((ff = got.find('\f', from)) != std::string::npos) {  // pdftotext ends every page with a form feed
    pages.push_back(got.substr(from, ff - from));
    from = ff + 1;
  }
  return pages;
}

// A form feed starts a new page wherever it stands, the same pages as the
// printed file gets; only a break that nothing follows starts none.
TEST_F(TextToPdfProgram, FormFeedsStartPagesWhereverTheyStand) {
  const struct {
    std::string text;
    std::vector<std::string> pages;  // a word that must be on each page, in order
  } cases[] = {
      {"A\n\fB\n", {"A", "B"}},
      {"A\n\fB\n\n", {"A", "B"}},
      {std::string("Első lap\fMásodik lap\r\n"_852), {"Első lap", "Második lap"}},
      {std::string("eleje\r\nközepe\fvége\r\nutána\r\n"_852), {"közepe", "vége"}},
      {"A\n\f", {"A"}},
      {"A\n\f\n", {"A"}},
      {"A\n\x1b\x1b" "1", {"A"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string text = dir_ + "/t" + std::to_string(++n) + ".txt", pdf = text + ".pdf";
    // A full line first, so that the font has its ordinary width.
    std::ofstream(text, std::ios::binary) << std::string(80, '=') << "\r\n" << c.text;
    ASSERT_EQ(platform::SpawnAndWait(TEXTTOPDF, {text, pdf}), 0) << n;
    const std::vector<std::string> pages = PdfPages(pdf, text + ".out");
    ASSERT_EQ(pages.size(), c.pages.size()) << n;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      EXPECT_NE(pages[p].find(c.pages[p]), std::string::npos) << n << " page " << p + 1 << ": " << pages[p];
      if (p > 0) {
        EXPECT_EQ(pages[p - 1].find(c.pages[p]), std::string::npos) << n << ": glued to the page before";
      }
    }
  }
}

// Every character of the longest line a print file holds (255) is on the
// page: measured alone, and after a pitch code narrower than the line, as the
// print-run preparation writes it.
TEST_F(TextToPdfProgram, A255CharacterLineIsOnThePageWhole) {
  std::string line;
  for (int i = 0; line.size() < 250; ++i) line += std::to_string(i % 10) + "abcd";
  line += "VEGE!";
  ASSERT_EQ(line.size(), 255u);
  const std::string cases[] = {
      line + "\r\n",
      "\x1b\x1b" "0\r\n\x1b\x1b" "6" + std::string(100, 'x') + "\r\n" + line + "\r\n",
  };
  int n = 0;
  for (const std::string& bytes : cases) {
    const std::string text = dir_ + "/w" + std::to_string(++n) + ".txt", pdf = text + ".pdf";
    std::ofstream(text, std::ios::binary) << bytes;
    ASSERT_EQ(platform::SpawnAndWait(TEXTTOPDF, {text, pdf}), 0);
    const std::vector<std::string> pages = PdfPages(pdf, text + ".out");
    ASSERT_EQ(pages.size(), 1u) << n;
    EXPECT_NE(pages[0].find(line), std::string::npos) << n << ": " << pages[0];
  }
}

// A PDF that cannot be written is named with the reason; nothing is left.
TEST_F(TextToPdfProgram, AnUnwritablePdfIsNamedWithItsReason) {
  const std::string text = dir_ + "/t.txt", pdf = dir_ + "/nincs/t.pdf";
  std::ofstream(text, std::ios::binary) << "sor\r\n";
  EXPECT_EQ(RunToFile(TEXTTOPDF, {text, pdf}, dir_ + "/err.txt", 2), 1);
  std::ifstream in(dir_ + "/err.txt");
  const std::string err((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(err.find(pdf), std::string::npos) << err;
  EXPECT_NE(err.find("No such file or directory"), std::string::npos) << err;
  EXPECT_EQ(err.find("Fontdef"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir_ + "/nincs"));
}

TEST_F(TextToPdfProgram, MissingTextOrArgumentsFail) {
  EXPECT_NE(platform::SpawnAndWait(TEXTTOPDF, {dir_ + "/none.txt", dir_ + "/x.pdf"}), 0);
  EXPECT_NE(platform::SpawnAndWait(TEXTTOPDF, {dir_ + "/none.txt"}), 0);
}

// A text file that cannot be read keeps its message and is named with the
// system's reason.
TEST_F(TextToPdfProgram, AMissingTextFileIsNamedWithItsReason) {
  const std::string text = dir_ + "/nincs/lista.txt", pdf = dir_ + "/t.pdf";
  EXPECT_EQ(RunToFile(TEXTTOPDF, {text, pdf}, dir_ + "/err.txt", 2), 1);
  std::ifstream in(dir_ + "/err.txt");
  const std::string err((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(err, "texttopdf: Textfile nincs! " + text + ": No such file or directory\n");
  EXPECT_FALSE(fs::exists(pdf));
}

// Runs a program as a shell under `ulimit -f` would: its files stop growing
// at `limit` bytes. Its error output goes to a file; `env` ("NAME=value")
// is set in its environment. The wait status.
int RunUnderFileSizeLimit(const std::vector<std::string>& args, const std::string& env, rlim_t limit,
                          const std::string& err) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string name = env.substr(0, env.find('=') + 1);
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind(name, 0) != 0) envp.push_back(*e);
  envp.push_back(const_cast<char*>(env.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || dup2(fd, 2) < 0) _exit(126);
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = limit;
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return status;
}

// Under a file-size limit the PDF that cannot be written whole is a failed
// write like any other, whether the limit stops its first write or only its
// last byte: the program names the file and the reason and ends with 1,
// leaving no PDF and no temporary folder.
TEST_F(TextToPdfProgram, AFileSizeLimitIsAFailedWrite) {
  const std::string text = dir_ + "/t.txt", pdf = dir_ + "/t.pdf", run = dir_ + "/run";
  {
    std::ofstream out(text, std::ios::binary);
    for (int i = 1; i <= 3000; ++i) out << "sor " << i << " árvíztűrő tükörfúrógép\r\n"_852;
  }
  fs::create_directory(run);
  rlimit now{};
  getrlimit(RLIMIT_FSIZE, &now);
  ASSERT_EQ(RunUnderFileSizeLimit({TEXTTOPDF, text, pdf}, "XDG_RUNTIME_DIR=" + run, now.rlim_cur, dir_ + "/err.txt"), 0);
  const rlim_t size = fs::file_size(pdf);
  fs::remove(pdf);
  for (const rlim_t limit : {rlim_t{8192}, size - 1}) {
    const int status = RunUnderFileSizeLimit({TEXTTOPDF, text, pdf}, "XDG_RUNTIME_DIR=" + run, limit, dir_ + "/err.txt");
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1) << limit;
    std::ifstream in(dir_ + "/err.txt");
    const std::string err((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(err.rfind("texttopdf: A PDF fájl nem írható:\n" + run + "/", 0), 0u) << err;
    EXPECT_NE(err.find(".pdf\nFile too large\n"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(pdf)) << limit;
    for (const auto& e : fs::recursive_directory_iterator(run))
      EXPECT_FALSE(e.is_regular_file()) << e.path() << " is left";
  }
}

}  // namespace
