// texttopdf as the payroll editions run it: arguments in, a PDF out. The
// PDF is read back with pdftotext and pdfinfo.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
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

// Runs a program with its standard output written to a file; its exit code.
int RunToFile(const std::string& program, const std::vector<std::string>& args, const std::string& out) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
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

TEST_F(TextToPdfProgram, MissingTextOrArgumentsFail) {
  EXPECT_NE(platform::SpawnAndWait(TEXTTOPDF, {dir_ + "/none.txt", dir_ + "/x.pdf"}), 0);
  EXPECT_NE(platform::SpawnAndWait(TEXTTOPDF, {dir_ + "/none.txt"}), 0);
}

}  // namespace
