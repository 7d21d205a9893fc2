// The text-file viewer: its rules on the model, and one run on typed keys
// that prints a marked block.
#include "print/viewer.h"

#include "doc_fixture.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "platform/private_temp.h"
#include "print/printdialog.h"

namespace {

using namespace std::string_literals;

class ViewerTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    StartWithPrinters({"alfa"}, "alfa");
  }
  // n lines "line 1" .. "line n", CR LF each; opened in a window of `rows`.
  void OpenNumbered(int n, int rows) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\r\n";
    Write("firm/v.txt", s);
    ASSERT_EQ(model.Open("v.txt", rows), 0);
  }
  // Where the cursor is: line (0-based), top line, cursor row.
  std::vector<int> Where() const { return {model.CurrentLine, model.TopLine, model.ViewCursorRow}; }
  TViewerModel model;
};

// Every line is found at its real offset, whatever its length and line end.
TEST_F(ViewerTest, LinesOfAnyLengthAndLineEnd) {
  Write("firm/mixed.txt", std::string(300, 'x') + "\nsecond\r\n\r\nlast");
  ASSERT_EQ(model.Open("mixed.txt", 22), 0);
  EXPECT_EQ(model.LineCount, 4);
  EXPECT_EQ(model.GetViewerLine(0), std::string(255, 'x'));
  EXPECT_EQ(model.GetViewerLine(1), "second");
  EXPECT_EQ(model.GetViewerLine(2), "");
  EXPECT_EQ(model.GetViewerLine(3), "last");
  EXPECT_EQ(model.GetViewerLine(4), "");
  EXPECT_EQ(model.GetViewerLine(-1), "");
  EXPECT_NE(model.Open("none.txt", 22), 0);
}

TEST_F(ViewerTest, ShortFileScrollsNowhere) {
  OpenNumbered(3, 23);
  model.Down();
  model.PageDown();
  EXPECT_EQ(Where(), (std::vector<int>{1, 1, 2}));
  model.PageUp();
  EXPECT_EQ(Where(), (std::vector<int>{1, 1, 2}));
  model.Down();
  model.Down();  // not past the last line
  EXPECT_EQ(Where(), (std::vector<int>{2, 1, 3}));
  model.Home();
  EXPECT_EQ(Where(), (std::vector<int>{0, 1, 1}));
  model.Up();
  EXPECT_EQ(Where(), (std::vector<int>{0, 1, 1}));
  model.End();
  EXPECT_EQ(Where(), (std::vector<int>{2, 1, 3}));
}

TEST_F(ViewerTest, PagesAndEndInALongFile) {
  OpenNumbered(100, 22);
  model.PageDown();
  EXPECT_EQ(Where(), (std::vector<int>{43, 23, 22}));
  model.Down();  // the rows scroll under the cursor
  EXPECT_EQ(Where(), (std::vector<int>{44, 24, 22}));
  model.PageUp();
  EXPECT_EQ(Where(), (std::vector<int>{1, 2, 1}));
  model.PageUp();
  EXPECT_EQ(Where(), (std::vector<int>{0, 1, 1}));
  // End: the cursor on the last line, at the window's last row.
  model.End();
  EXPECT_EQ(Where(), (std::vector<int>{99, 79, 22}));
  model.Down();
  EXPECT_EQ(Where(), (std::vector<int>{99, 79, 22}));
  model.PageDown();  // the last line is shown
  EXPECT_EQ(Where(), (std::vector<int>{99, 79, 22}));
  model.Up();
  EXPECT_EQ(Where(), (std::vector<int>{98, 79, 21}));
}

TEST_F(ViewerTest, ColumnsStayWithinTheLine) {
  OpenNumbered(1, 5);
  model.Left();
  EXPECT_EQ(model.ColumnOffset, 1);
  model.TabLeft();
  EXPECT_EQ(model.ColumnOffset, 1);
  for (int i = 0; i < 40; ++i) model.TabRight();
  EXPECT_EQ(model.ColumnOffset, 249);  // +8 only while at most 246
  for (int i = 0; i < 10; ++i) model.Right();
  EXPECT_EQ(model.ColumnOffset, 255);
  model.TabLeft();
  EXPECT_EQ(model.ColumnOffset, 247);
}

TEST_F(ViewerTest, EnterMarksMovesAndRemovesTheBlock) {
  OpenNumbered(30, 22);
  model.SetLine(9);
  model.MarkBlock();
  EXPECT_EQ(std::vector<int>({model.BlockStart, model.BlockEnd}), std::vector<int>({10, 30}));
  model.SetLine(19);
  model.MarkBlock();
  EXPECT_EQ(std::vector<int>({model.BlockStart, model.BlockEnd}), std::vector<int>({10, 20}));
  model.SetLine(4);
  model.MarkBlock();
  EXPECT_EQ(std::vector<int>({model.BlockStart, model.BlockEnd}), std::vector<int>({5, 20}));
  model.SetLine(19);
  model.MarkBlock();
  EXPECT_EQ(std::vector<int>({model.BlockStart, model.BlockEnd}), std::vector<int>({0, 0}));
  EXPECT_FALSE(model.HasBlock());
  // Double clicks: start, then end, exchanged when the end comes first.
  model.ClickBlock(12);
  model.ClickBlock(7);
  EXPECT_EQ(std::vector<int>({model.BlockStart, model.BlockEnd}), std::vector<int>({7, 12}));
}

TEST_F(ViewerTest, BlockFileHoldsExactlyTheBlock) {
  OpenNumbered(12, 22);
  model.BlockStart = 5;
  model.BlockEnd = 8;
  ASSERT_EQ(model.WriteBlock("block.txt"), 0);
  EXPECT_EQ(Read("firm/block.txt"), "line 5\r\nline 6\r\nline 7\r\nline 8\r\n");
}

TEST_F(ViewerTest, SearchComparesUpperCaseAndShowsTheHit) {
  Write("firm/s.txt", std::string("BÉR\r\nnothing\r\n"_852) + std::string(100, ' ') + std::string("bér itt\r\nend\r\n"_852));
  ASSERT_EQ(model.Open("s.txt", 22), 0);
  model.SearchText = std::string("bér"_852);
  ASSERT_TRUE(model.SearchNext(78));  // from the line after the cursor
  EXPECT_EQ(model.CurrentLine, 2);
  EXPECT_EQ(model.ColumnOffset, 26);  // the hit ends in column 103: columns 26 .. 103 show
  EXPECT_EQ(model.TopLine, 1);
  model.Home();
  ASSERT_TRUE(model.SearchNext(200));
  EXPECT_EQ(model.ColumnOffset, 1);
  EXPECT_FALSE(model.SearchNext(78));
  EXPECT_EQ(model.SearchText, "");
  EXPECT_EQ(model.ColumnOffset, 1);
}

TEST(ViewerTexts, RulerAndPosition) {
  const std::string r = ViewerRuler();
  ASSERT_EQ(r.size(), 255u);
  EXPECT_EQ(r[0], '\xC3');
  EXPECT_EQ(r[1], '\xC5');
  EXPECT_EQ(r.substr(8, 3), "10\xC5");  // "10" ends in column 10
  EXPECT_EQ(r.substr(97, 3), "100");
  EXPECT_EQ(r.substr(247, 3), "250");
  EXPECT_EQ(r[254], '\xB4');
  EXPECT_EQ(ViewerPositionText(12, 3), "\xCD\xCD\xCD" "12:3\xCD\xCD");
  EXPECT_EQ(ViewerPositionText(123456, 255), "123456:255");
}

// Lines 5 to 8 marked with Enter and printed with N go to the printer
// alone, through the stored port settings.
TEST_F(ViewerTest, MarkedBlockIsPrinted) {
  std::string s;
  for (int i = 1; i <= 12; ++i) s += "line " + std::to_string(i) + "\r\n";
  Write("firm/lista.txt", s);
  SetSetting(2, PrintSettingsSection(), "PRINTER", "2");  // LPT1 after one printer
  SetSetting(2, PrinterSettingsSection(), "MODLPT1", "2");
  SetSetting(2, PrinterSettingsSection(), "VEZLPT1", "1");
  SetSetting(2, PrinterSettingsSection(), "KODLPT1", "2");
  io.Type(keys::Down + keys::Down + keys::Down + keys::Down + keys::Enter + keys::Down + keys::Down + keys::Down +
          keys::Enter + "n" + "\x1b[21~" + keys::Esc);
  ViewTextFile("lista.txt");
  const std::string out = Read("printers/LPT1");
  EXPECT_EQ(out.find("line 4"), std::string::npos) << out;
  EXPECT_NE(out.find("line 5\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("line 8\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("line 9"), std::string::npos) << out;
  EXPECT_EQ(notices_, std::vector<std::string>{std::string("Nyomtatás vége"_852)});
}

// "k" starts a new search: its first character, a blank included, replaces
// the last search text instead of editing it.
TEST_F(ViewerTest, ANewSearchStartsFromItsFirstCharacter) {
  Write("firm/lista.txt", std::string("eleje\r\nmunkabér 1\r\nkét szó k\r\nvége\r\n"_852));
  std::vector<std::string> prompts;
  onSnap = [&] { prompts.push_back(Chars(2, 20, 2)); };
  io.Type("kmunkab\xC3\xA9r" + keys::Enter + "k k" + keys::Snap + keys::Enter + "k" + keys::Snap + keys::Esc +
          keys::Esc);
  ViewTextFile("lista.txt");
  const std::string prompt = std::string("Keresés : "_852);
  EXPECT_EQ(prompts, (std::vector<std::string>{PadRight(prompt + " k", 19), PadRight(prompt + " k", 19)}));
  EXPECT_TRUE(notices_.empty()) << notices_[0];  // " k" was found
}

// The key bar is the whole last row: nothing of what the row showed before
// stays beside its centred items, and it all comes back afterwards.
TEST_F(ViewerTest, TheKeyBarCoversTheWholeLastRow) {
  Write("firm/lista.txt", "sor 1\r\nsor 2\r\n");
  Pattern();
  const auto before = Cells();
  std::string ends;
  onSnap = [&] { ends = Chars(1, 1, 25) + Chars(80, 80, 25); };
  io.Type(keys::Snap + keys::Esc);
  ViewTextFile("lista.txt");
  EXPECT_EQ(ends, "  ");
  EXPECT_EQ(Cells(), before);
}

// Mail from the viewer: without today's post archive the list goes alone,
// as the cleaned document name in the private folder, never over the firm's
// file of that name; with one, the list joins it and the archive is mailed.
class ViewerMailTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    Script("prog/zip", "printf '%s\\n' \"$@\" > \"" + Path("zip.args") + "\"\ncat \"$3\" >> \"$2\"");
    Script("prog/mailer", "printf '%s\\n' \"$@\" > \"" + Path("mail.args") + "\"");
    SetSetting(1, "posta", "program", Path("prog/mailer") + " {address} {file}");
    Write("firm/lista.txt", "sor\r\n");
    Write("firm/dt.dat", "records");
  }
};

TEST_F(ViewerMailTest, ListAloneUnderItsCleanedName) {
  TypeSpaced({"e", "ber@ceg.hu", keys::Enter, "Dt.dat", "\x1b[21~", keys::Esc});
  ViewTextFile("lista.txt");
  const std::string doc = platform::PrivateTempDir() + "/dt.rtf";
  EXPECT_EQ(Lines("mail.args"), (std::vector<std::string>{"ber@ceg.hu", doc}));
  EXPECT_FALSE(std::filesystem::exists(doc));
  EXPECT_EQ(Read("firm/dt.dat"), "records");
  EXPECT_EQ(Read("firm/email.par"), "ber@ceg.hu" + std::string(30, ' ') + "\r\n");
  EXPECT_TRUE(notices_.empty()) << notices_[0];
}

TEST_F(ViewerMailTest, TodaysArchiveIsMailedAndPostAddsToIt) {
  const std::string zip = "firm/posta" + StationTag + ".zip";
  Write(zip, "");
  // Keys typed while a program runs are dropped: each arrives after the one
  // before.
  TypeSpaced({"p", "posta", "\x1b[21~", "e", "ber@ceg.hu", keys::Enter, "lista", "\x1b[21~", keys::Esc});
  ViewTextFile("lista.txt");
  EXPECT_EQ(Lines("zip.args").back(), platform::PrivateTempDir() + "/lista.rtf");
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_NE(notices_[0].find(":\nposta.rtf"), std::string::npos) << notices_[0];
  EXPECT_EQ(Lines("mail.args"), (std::vector<std::string>{"ber@ceg.hu", Path(zip)}));
  EXPECT_FALSE(Exists(zip));  // mailed: the sender answered 0
}

// A document that was not sent is kept beside the list, where it outlives
// the run's private folder (or in the current folder when the list lies in
// that private folder), under a name no file there has in any case; the
// notice says where.
TEST_F(ViewerMailTest, ADocumentNotSentIsKeptBesideTheList) {
  struct Case {
    const char* name;
    std::string program;  // prog.res's mail program line
    bool listInPrivateFolder;
    std::string notice;
  };
  Script("prog/failing", "exit 3");
  const std::string failed = std::string("A levél küldése nem sikerült (hibakód: 3)!"_852);
  const Case cases[] = {
      {"the program fails", Path("prog/failing") + " {address} {file}", false, failed},
      {"no program", "", false, std::string("Nincs levelező program beállítva (prog.res, posta, program)!"_852)},
      {"a list in the private folder", Path("prog/failing") + " {address} {file}", true, failed},
  };
  Write("firm/DT.rtf", "the firm's own");
  for (const Case& c : cases) {
    SetSetting(1, "posta", "program", c.program);
    notices_.clear();
    std::string list = "lista.txt";
    if (c.listInPrivateFolder) {
      std::filesystem::copy_file(Path("firm/lista.txt"), platform::PrivateTempDir() + "/lista.txt");
      list = std::string(kPrivateTempName) + list;
    }
    TypeSpaced({"e", "ber@ceg.hu", keys::Enter, "Dt.dat", "\x1b[21~", keys::Esc});
    ViewTextFile(list);
    platform::RemovePrivateTempDir();  // as at the end of the run
    ASSERT_EQ(notices_.size(), 1u) << c.name;
    EXPECT_EQ(notices_[0], c.notice + std::string("\nA fájl megmaradt:\n"_852) + Path("firm/dt-2.rtf")) << c.name;
    EXPECT_NE(Read("firm/dt-2.rtf").find("{\\rtf"), std::string::npos) << c.name;
    EXPECT_EQ(Read("firm/DT.rtf"), "the firm's own") << c.name;
    std::filesystem::remove(Path("firm/dt-2.rtf"));
  }
}

TEST_F(ViewerTest, MissingOrEmptyFileIsReported) {
  ViewTextFile("nincs.txt");
  Write("firm/ures.txt", "");
  ViewTextFile("ures.txt");
  EXPECT_EQ(notices_, (std::vector<std::string>{std::string("Nincs file!\nnincs.txt"_852), std::string("Nincs file, vagy üres!\nures.txt"_852)}));
}

}  // namespace
