// The password prompts and the masked line editor.
#include "browse/password.h"

#include "../screen/window_fixture.h"
#include "core/concat.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "screen/clipboard.h"
#include "screen/fieldedit.h"

namespace {

using namespace std::string_literals;

class PasswordTest : public WindowTest {
 protected:
  TEditOptionsGuard guard_;
};

TEST_F(PasswordTest, MaskedLineEditShowsDotsAndEdits) {
  EXPECT_EQ(MaskText("abc"), "...");
  std::string text = "ab";
  char key = 0;
  std::string during;
  onSnap = [&] { during = Chars(5, 10, 3); };
  // End, "c", Home, Ins (a blank in front), Del (it goes again), Backspace at the
  // start beeps, Right, Ctrl+Y cuts after the cursor.
  io.Type(keys::End + "c" + keys::Snap + keys::Home + "\x1b[2~" + keys::Del + keys::Backspace + keys::Right +
          "\x19" + keys::Enter);
  MaskedLineEdit(text, 6, 5, 3, MakeKeySet("\r"), key);
  EXPECT_EQ(key, 13);
  EXPECT_EQ(during, "...   ");
  EXPECT_EQ(text, "a     ");  // padded
  EXPECT_EQ(io.Bells(), 1);
  EXPECT_EQ(Chars(5, 10, 3), "......");  // the typed length does not show
}

TEST_F(PasswordTest, TypingBeyondTheLengthBeepsAndInsDropsTheLastCharacter) {
  std::string text;
  char key = 0;
  io.Type("abcd" + keys::Up + "\x1bOQ" + keys::Enter);  // Up and F2 are keys, not characters
  MaskedLineEdit(text, 3, 5, 3, MakeKeySet("\r"), key);
  EXPECT_EQ(text, "ABC");
  EXPECT_EQ(io.Bells(), 3);
  io.Type(keys::Home + "\x1b[2~" + keys::Enter);
  MaskedLineEdit(text, 3, 5, 3, MakeKeySet("\r"), key);
  EXPECT_EQ(text, " AB");
}

// The dots do not show the old text, so a character typed first replaces it
// whole (the text fields' EditClearOnFirstKey); any other first key edits it.
TEST_F(PasswordTest, ACharacterTypedFirstReplacesTheWholeText) {
  struct Case {
    std::string keys;
    bool clear;
    std::string want;
  };
  const Case cases[] = {
      {"abc", true, "abc"},
      {" x", true, " x"},
      {keys::End + "c", true, "8A216BB5xyzc"},
      {keys::Del, true, "A216BB5xyz"},
      {"abc", false, "abc16BB5xyz"},
  };
  for (const Case& c : cases) {
    EditUpperCase = false;
    EditClearOnFirstKey = c.clear;
    std::string text = "8A216BB5xyz";
    char key = 0;
    io.Type(c.keys + keys::Enter);
    MaskedLineEdit(text, 20, 5, 3, MakeKeySet("\r"), key);
    EXPECT_EQ(text, c.want + std::string(20 - c.want.size(), ' ')) << c.keys;
  }
}

// A paste -- the terminal's own (bracketed) or Shift+Ins from the clipboard
// -- puts its text in place of the old one as a paste does in a text field:
// control characters left out and none of them a key, at most the field's
// length, shown as dots only. A text that did not come whole, or nothing to
// paste, beeps and changes nothing.
TEST_F(PasswordTest, APasteGoesInAsTheTextTypedWouldAndShowsAsDots) {
  PutClipboardText("klip");
  struct Case {
    std::string start, keys;
    bool upper;
    std::string want;
    int bells;
  } cases[] = {
      {"", keys::Pasted("Titkos99"), false, "Titkos99", 0},
      {"regi", keys::Pasted("Titkos99"), false, "Titkos99", 0},
      {"", keys::Pasted("ab\x1b\r\tcd\n"), false, "abcd", 0},  // neither the Esc nor the Enter ends it
      {"", keys::Pasted("árvíztűrő"), false, std::string("árvíztűrő"_852), 0},
      {"", keys::Pasted(std::string(25, 'x')), false, std::string(20, 'x'), 0},
      {"", keys::Pasted("titkos"), true, "TITKOS", 0},  // as typed letters are
      {"", keys::ShiftIns, false, "klip", 0},
      {"", keys::Pasted("ab") + keys::End + "c", false, "abc", 0},
      {"regi", keys::Pasted("a\xe2\x82\xac"), false, "regi", 1},  // the euro sign is lost: not whole
      {"regi", keys::Pasted("\r\n"), false, "regi", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EditUpperCase = c.upper;
    std::string text = c.start;
    char key = 0;
    std::string during;
    onSnap = [&] { during = Chars(5, 24, 3); };
    const int bells = io.Bells();
    io.Type(c.keys + keys::Snap + keys::Enter);
    MaskedLineEdit(text, 20, 5, 3, MakeKeySet("\r\x1b"), key);
    EXPECT_EQ(key, 13);
    EXPECT_EQ(text, c.want + std::string(20 - c.want.size(), ' '));
    EXPECT_EQ(during, std::string(TrimRight(c.want).size(), '.') + std::string(20 - TrimRight(c.want).size(), ' '));
    EXPECT_EQ(io.Bells() - bells, c.bells);
  }
}

// The prompts type through the same editor: a pasted password is taken.
TEST_F(PasswordTest, ThePromptsTakeAPastedPassword) {
  io.Type(keys::Pasted("alma") + keys::Enter);
  EXPECT_TRUE(AskPassword(0, 0, "ALMA"));
  std::string password(6, ' ');
  io.Type(keys::Pasted("uj1") + keys::Enter);
  EXPECT_TRUE(AskNewPassword(0, 0, password));
  EXPECT_EQ(password, "UJ1   ");
}

TEST_F(PasswordTest, AskPasswordComparesWithoutCaseAndNeedsTheWholeText) {
  Pattern();
  const auto before = Cells();
  io.Type("ALMA" + keys::Enter);
  EXPECT_TRUE(AskPassword(0, 0, "alma"));
  EXPECT_EQ(Cells(), before);
  io.Type("al" + keys::Enter);
  EXPECT_FALSE(AskPassword(0, 0, "alma"));
  io.Type("almas" + keys::Enter);
  EXPECT_FALSE(AskPassword(0, 0, "alma"));
  EXPECT_EQ(TopWindow, nullptr);
}

TEST_F(PasswordTest, ThePromptDoesNotShowThePasswordLength) {
  // Centred in rows 12-14; 20 dots whether the password has 3 or 12 characters.
  for (const std::string password : {"abc", "abcdefghijkl"}) {
    std::vector<std::string> rows;
    onSnap = [&] {
      for (int row = 12; row <= 14; ++row) rows.push_back(Chars(1, 80, row));
    };
    io.Type(keys::Snap + keys::Enter);
    AskPassword(0, 0, password);
    ASSERT_EQ(rows.size(), 3u);
    // Left = 40 - (20 + 11) / 2 - 1 = 24, right = 24 + 32 = 56.
    EXPECT_EQ(rows[0].substr(23, 1), "┌"_852);
    EXPECT_EQ(rows[0].substr(55, 1), "┐"_852);
    EXPECT_EQ(rows[1].substr(24, 29), Concat({"Jelszó : "_852, std::string(20, ' ')}));
    EXPECT_EQ(rows[2].substr(23, 1), "└"_852);
  }
  EXPECT_EQ(PasswordFieldWidth("x"), 20);
  EXPECT_EQ(PasswordFieldWidth(std::string(21, 'x')), 30);
  EXPECT_EQ(PasswordFieldWidth(std::string(30, 'x')), 30);
}

TEST_F(PasswordTest, AskNewPassword) {
  std::string password(6, ' ');
  io.Type("uj1" + keys::Enter);
  EXPECT_TRUE(AskNewPassword(0, 0, password));
  EXPECT_EQ(password, "UJ1   ");
  password.assign(6, ' ');
  io.Type("ab" + keys::Esc);
  EXPECT_FALSE(AskNewPassword(0, 0, password));
  EXPECT_EQ(password, "AB    ");
}

}  // namespace
