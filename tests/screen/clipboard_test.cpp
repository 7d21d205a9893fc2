/*
 * Checks the program's clipboard, the saving and restoring of a window's screen cells, and the
 * test for whether another open holds a file. The clipboard outlives a single test, so its fixture
 * empties it afterwards. The file tests work on a real file in a temporary directory and take
 * share locks on descriptors of their own.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/filelock.h"
#include "screen/clipboard.h"
#include "screen_fixture.h"

namespace {

class ClipboardTest : public ScreenTest {
 protected:
  void TearDown() override {
    ClearClipboard();
    ScreenTest::TearDown();
  }
};

TEST_F(ClipboardTest, EmptyClipboardGivesEmptyText) {
  ClearClipboard();
  // Filled beforehand to show that an empty clipboard overwrites the caller's text.
  std::string text = "old";
  GetClipboardText(text);
  EXPECT_EQ(text, "");
}

TEST_F(ClipboardTest, HungarianLettersComeBackAndGoToTheTerminalAsUtf8) {
  const std::string text("árvíztűrő tükörfúrógép ŐŰ"_852);
  // Drops earlier output, so the sequence found below must come from this copy.
  io.ClearOutput();
  EXPECT_TRUE(PutClipboardText(text));
  std::string back;
  GetClipboardText(back);
  EXPECT_EQ(back, text);
  // OSC 52 carries the text as Base64 of its UTF-8 form.
  EXPECT_NE(io.Output().find("\x1b]52;c;"), std::string::npos);
}

TEST_F(ClipboardTest, PasteTakesTheFirst255Characters) {
  std::string text;
  for (int i = 0; i < 300; ++i) text.push_back(static_cast<char>('a' + i % 26));
  PutClipboardText(text);
  std::string back;
  GetClipboardText(back);
  EXPECT_EQ(back, text.substr(0, 255));
}

TEST_F(ClipboardTest, ConsoleAreaOfAWindow) {
  PutScreenText("abcdefgh", 3, 5, 0x1E);
  SetWindow(5, 3, 8, 4);
  std::vector<TConsoleCell> buffer;
  SaveConsoleArea(buffer, true);
  // The buffer has room for the whole 80 by 25 screen, although the window is just 4 by 2. The
  // window's cells are packed from index 0, the character in the low bits and the attribute from
  // bit 16 up.
  EXPECT_EQ(buffer.size(), 80u * 25u);
  EXPECT_EQ(buffer[0], static_cast<TConsoleCell>('a') | (0x1Eu << 16));
  EXPECT_EQ(buffer[3] & 0xFF, static_cast<TConsoleCell>('d'));
  // Terminal cells count from 0, so (4, 2) is the window's top left corner at column 5, row 3.
  term.SetCell(4, 2, platform::MakeCell('Z', 7));
  RestoreConsoleArea(buffer, true);
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(term.CellAt(4, 2), platform::MakeCell('a', 0x1E));
  EXPECT_EQ(io.ScreenCell(4, 2), platform::MakeCell('a', 0x1E));
}

class FileInUseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mrv_inuse_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // The mixed case lets the test ask for the same file under other spellings.
    path = dir + "/Adat.dat";
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string dir, path;
};

TEST_F(FileInUseTest, FreeMissingAndHeldFiles) {
  EXPECT_FALSE(FileInUse(platform::NameFromUtf8(path)));
  EXPECT_FALSE(FileInUse(platform::NameFromUtf8(dir + "/nincs.dat")));
  // Found under another letter case, as every name is.
  EXPECT_FALSE(FileInUse(platform::NameFromUtf8(dir + "/ADAT.DAT")));

  // Another open holds the file as a writer.
  const int writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  // This same process holds the lock, on a descriptor of its own, and FileInUse must still see it.
  // Even a mode that denies nothing counts as use until the descriptor is closed.
  ASSERT_EQ(platform::TakeShareLock(writer, platform::ShareMode::kDenyNone), 0);
  EXPECT_TRUE(FileInUse(platform::NameFromUtf8(path)));
  EXPECT_TRUE(FileInUse(platform::NameFromUtf8(dir + "/adat.DAT")));
  ::close(writer);
  EXPECT_FALSE(FileInUse(platform::NameFromUtf8(path)));

  // An exclusive open.
  const int exclusive = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_EQ(platform::TakeShareLock(exclusive, platform::ShareMode::kDenyWrite), 0);
  EXPECT_TRUE(FileInUse(platform::NameFromUtf8(path)));
  ::close(exclusive);
}

}  // namespace
