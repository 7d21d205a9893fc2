// texttopdf as the payroll editions run it: arguments in, a PDF out. The
// PDF is read back with pdftotext and pdfinfo.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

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
}

TEST_F(TextToPdfProgram, MissingTextOrArgumentsFail) {
  EXPECT_NE(platform::SpawnAndWait(TEXTTOPDF, {dir_ + "/none.txt", dir_ + "/x.pdf"}), 0);
  EXPECT_NE(platform::SpawnAndWait(TEXTTOPDF, {dir_ + "/none.txt"}), 0);
}

}  // namespace
