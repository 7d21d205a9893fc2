#include <gtest/gtest.h>

#include "platform/cp852.h"
#include "core/codepage.h"
#include "screen/msgbox.h"
#include "window_fixture.h"

namespace {

using namespace std::string_literals;

class MsgBoxTest : public WindowTest {};

TEST_F(MsgBoxTest, YesNoAnswers) {
  struct Case {
    std::string buttons, keys;
    int answer;
  } cases[] = {
      {"IN", "I", 1},  {"IN", "i", 1},          {"IN", "N", 2},     {"IN", "n", 2},
      {"IN", keys::Enter, 1}, {"IN", keys::Esc, 0}, {"NI", "N", 1}, {"NI", "i", 2},
      {"NI", keys::Enter, 1}, {"IN", "x" + keys::Enter, 1},
  };
  for (const auto& c : cases) {
    io.Type(c.keys);
    EXPECT_EQ(AskButtons("Tovább? (I/N): "_852, c.buttons), c.answer) << c.buttons << " " << c.keys;
  }
}

TEST_F(MsgBoxTest, PlainMessageAnswersAnyKeyButEscAndIgnoresTheMouseMoving) {
  io.Type("q");
  EXPECT_EQ(AskButtons("Kész!"_852, ""), 1);
  io.Type(keys::Esc);
  EXPECT_EQ(AskButtons("Kész!"_852, ""), 0);
  TypeSpaced({MousePress(5, 5), MouseDrag(6, 5), MouseRelease(6, 5), keys::Enter});
  EXPECT_EQ(AskButtons("Kész!"_852, ""), 1);
}

TEST_F(MsgBoxTest, DrawsCentredInTheMessageColoursAndRestoresTheScreen) {
  Pattern();
  const auto before = Cells();
  SetTextAttribute(0x1E);
  onSnap = [&] {
    // Lines 1, buttons "~I~gen" "~N~em": A = 6, C = 18, W = 18, H = 7.
    EXPECT_EQ(BufChar(31, 10), static_cast<std::uint8_t>("╔"_852[0]));
    EXPECT_EQ(BufChar(50, 16), static_cast<std::uint8_t>("╝"_852[0]));
    EXPECT_EQ(BufAttr(31, 10), 112);
    EXPECT_EQ(Chars(32, 34, 10), "[■]"_852);
    EXPECT_EQ(BufAttr(40, 11), 112);  // the body
    EXPECT_EQ(BufChar(40, 11), ' ');
    // The text, centred over the dialog's columns.
    EXPECT_EQ(Chars(33, 47, 12), "Tovább? (I/N): "_852);
    EXPECT_EQ(BufAttr(33, 12), 112);
    // Buttons on Y2 - 2 = 14 from column 33, each A + 3 further.
    EXPECT_EQ(Chars(33, 38, 14), " Igen ");
    EXPECT_EQ(BufAttr(34, 14), 15);  // hot letter
    EXPECT_EQ(BufAttr(35, 14), 7);   // caption
    EXPECT_EQ(BufChar(39, 14), 220);  // shadow right
    EXPECT_EQ(BufAttr(39, 14), 120);
    EXPECT_EQ(Chars(34, 39, 15), std::string(6, static_cast<char>(223)));
    EXPECT_EQ(BufAttr(34, 15), 120);
    EXPECT_EQ(Chars(42, 47, 14), " Nem  ");
    EXPECT_EQ(BufAttr(43, 14), 15);
  };
  io.Type(keys::Snap + "n");
  EXPECT_EQ(AskButtons("Tovább? (I/N): "_852, "IN"), 2);
  EXPECT_EQ(snaps, 1);
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(GetTextAttribute(), 0x1E);
  EXPECT_EQ(TopWindow, nullptr);
}

TEST_F(MsgBoxTest, MouseClickOnAButtonAndOnTheCloseBox) {
  // "Igen" at 33..38, "Nem" at 42..47 on row 14; the close box at 32..34 of row 10.
  io.Type(Click(44, 14));
  EXPECT_EQ(AskButtons("Tovább? (I/N): "_852, "IN"), 2);
  io.Type(Click(35, 14));
  EXPECT_EQ(AskButtons("Tovább? (I/N): "_852, "IN"), 1);
  io.Type(Click(33, 10));
  EXPECT_EQ(AskButtons("Tovább? (I/N): "_852, "IN"), 0);
  // A press on a button let go beside it answers nothing; then a key does.
  TypeSpaced({MousePress(44, 14), MouseDrag(50, 20), MouseRelease(50, 20), "i"});
  EXPECT_EQ(AskButtons("Tovább? (I/N): "_852, "IN"), 1);
  // Plain message: a click on "Tovább" answers 1.
  io.Type(Click(40, 14));
  EXPECT_EQ(AskButtons("Kész!"_852, ""), 1);
}

TEST_F(MsgBoxTest, TextSplitsAtTheFirstZeroElseTheFirstLineFeed) {
  EXPECT_EQ(SplitDialogText("A\nB"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(SplitDialogText("A\nB\0C"s), (std::vector<std::string>{"A\nB", "C"}));
  EXPECT_EQ(SplitDialogText("A\0B\nC"s), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(SplitDialogText(""), (std::vector<std::string>{""}));
  EXPECT_EQ(SplitDialogText("A\0"s), (std::vector<std::string>{"A"}));
}

TEST_F(MsgBoxTest, HotKeysOfCaptions) {
  struct Case {
    std::string buttons, keys;
    int answer;
  } cases[] = {
      {"~M~égse\0~O~k"s, "o", 2},      // marked letters
      {"Mé~g~sem\0Ok"s, "g", 1},       // a mark inside the caption
      {"Alma\0Arany"s, "a", 1},        // same first letter: the first button
      {"Egy\0\0Kettő"s, "k", 2},       // an empty piece adds no button
      {"Egy\0\x1b" "Mégse"s, keys::Esc, 2},  // a leading Esc: answered by Esc
      {"!Mentés\0Kilép"s, "!", 1},     // a leading sign is the hot key
      {"égen\0Víz"s, "É", 1},          // accented first letter, upper-cased
  };
  for (const auto& c : cases) {
    io.Type(c.keys);  // typed as the terminal sends it (UTF-8)
    EXPECT_EQ(AskButtons("?", Utf8ToCp852(c.buttons)), c.answer) << c.keys;
  }
}

TEST(MsgBoxWrap, LongLinesBreakAtBlanksThenAfterFolderSeparators) {
  struct Case {
    std::string line;
    std::size_t width;
    std::vector<std::string> pieces;
  } cases[] = {
      {"", 5, {""}},
      {"exactly ten", 11, {"exactly ten"}},
      {"alpha beta gamma", 10, {"alpha beta", "gamma"}},
      {"alpha      beta", 6, {"alpha", "beta"}},  // the blanks at a break go
      {"alpha beta ", 10, {"alpha beta"}},
      {"/srv/MRV24/CEG2/dt.dat is damaged", 16, {"/srv/MRV24/CEG2/", "dt.dat is", "damaged"}},
      {"C:\\MRV24\\CEG2\\dt.dat", 12, {"C:\\MRV24\\", "CEG2\\dt.dat"}},
      {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapDialogLine(c.line, c.width), c.pieces) << c.line;
}

// A message longer than the screen is wide shows whole, on more lines.
TEST_F(MsgBoxTest, LongMessageShowsWholeOnMoreLines) {
  const std::string path = std::string("/home/user/Bér 2024/"_852) + std::string(40, 'x') + "/MRV24/CEG2/dt.dat";
  const std::string text = std::string("A(z) "_852) + path + std::string(" állomány sérült: nincs fejrekor"_852);
  const std::string last(" A nyitás hibával ért véget!"_852);
  ASSERT_GT(text.size(), 80u);
  auto noBlanks = [](std::string s) {
    std::erase(s, ' ');
    return s;
  };
  std::string shown;
  // The text between the dialog's side frame lines, row by row.
  const char side = "║"_852[0];
  onSnap = [&] {
    for (int row = 1; row <= 25; ++row) {
      const std::string line = Chars(1, 80, row);
      const auto left = line.find(side), right = line.rfind(side);
      if (left == std::string::npos || right == left) continue;
      const std::string inside = line.substr(left + 1, right - left - 1);
      shown += inside;
    }
  };
  io.Type(keys::Snap + keys::Enter);
  EXPECT_EQ(AskButtons(text + "\n" + last, ""), 1);
  EXPECT_NE(noBlanks(shown).find(noBlanks(text + last)), std::string::npos) << shown;
}

TEST_F(MsgBoxTest, ButtonsAndLinesThatDoNotFitAreDropped) {
  TMessageDialog d;
  for (int i = 0; i < 30; ++i) d.AddDialogButton("abcdefghi", 'A');
  for (int i = 0; i < 30; ++i) d.AddDialogLine("line");
  d.LayoutDialog();
  EXPECT_EQ(d.ButtonCount, 6);  // 6 x (9 + 3) <= 78 < 7 x 12
  EXPECT_EQ(d.LineCount, 19);
  EXPECT_EQ(d.Y1, 1);
  EXPECT_EQ(d.Y2, 25);
  d.Done();
}

}  // namespace
