// The console model and its output: glyphs, colours, output by difference,
// the cursor, giving the terminal back and taking it again.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp852.h"
#include "platform/terminal/fake_io.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/terminal.h"

using namespace platform;

namespace {

struct Fixture : ::testing::Test {
  FakeTerminalIo io;
  Terminal term{io};
  void SetUp() override { term.Start(); }
  void Put(int col, int row, std::string_view text, std::uint8_t attr) {
    for (char c : text) term.SetCell(col++, row, MakeCell(static_cast<std::uint8_t>(c), attr));
  }
  void ExpectScreenMatchesModel() {
    for (int r = 0; r < kConsoleRows; ++r)
      for (int c = 0; c < kConsoleCols; ++c)
      {
        // Compared by what is seen: byte 0 shows blank, 21 and 0xF5 both show '§'.
        Cell want = term.CellAt(c, r), got = io.ScreenCell(c, r);
        ASSERT_EQ(GlyphOf(CellChar(got)), GlyphOf(CellChar(want))) << "column " << c << " row " << r;
        ASSERT_EQ(CellAttr(got), CellAttr(want)) << "column " << c << " row " << r;
      }
    EXPECT_TRUE(io.Faults().empty()) << io.Faults().front();
  }
};

}  // namespace

TEST(TerminalGlyphs, LowBytesShowPcGlyphsAndColoursMapBgrToRgb) {
  EXPECT_EQ(GlyphOf(0x1B), U'←');
  EXPECT_EQ(GlyphOf(0x10), U'►');
  EXPECT_EQ(GlyphOf(0x7F), U'⌂');
  EXPECT_EQ(GlyphOf(0x00), U' ');
  EXPECT_EQ(GlyphOf(0xC9), U'╔');
  EXPECT_EQ(GlyphOf(0x8B), U'ő');
  EXPECT_EQ(GlyphOf(0xF0), U'-');  // soft hyphen would be zero columns wide
  for (int b = 0; b < 256; ++b) EXPECT_GE(GlyphOf(static_cast<std::uint8_t>(b)), 0x20u) << b;
  EXPECT_EQ(AnsiColour(1), 4);  // blue
  EXPECT_EQ(AnsiColour(4), 1);  // red
  EXPECT_EQ(AnsiColour(6), 3);  // brown/yellow
  EXPECT_EQ(SgrOf(0x1E), "\x1b[0;93;44m");   // bright yellow on blue
  EXPECT_EQ(SgrOf(0xC7), "\x1b[0;37;101m");  // bit 7: bright background
}

TEST_F(Fixture, EveryByteAndAttributeReachesTheScreenWithoutRawControls) {
  for (int i = 0; i < kConsoleCells; ++i)
    term.Cells()[static_cast<std::size_t>(i)] = MakeCell(static_cast<std::uint8_t>(i % 256),
                                                         static_cast<std::uint8_t>((i / 7) % 256));
  term.Flush();
  ExpectScreenMatchesModel();
  for (unsigned char c : io.Output())
    EXPECT_TRUE(c >= 0x20 || c == 0x1B) << "raw byte " << int(c);
}

TEST_F(Fixture, AFileNameWithEscapeSequencesCannotControlTheTerminal) {
  Put(0, 3, "evil\x1b]2;pwned\x07\x1b[2J\r\nname", 0x07);
  term.Flush();
  ExpectScreenMatchesModel();
  EXPECT_EQ(io.Title(), "");
  EXPECT_EQ(io.Bells(), 0);
  EXPECT_EQ(io.ScreenRow(3).substr(0, 4), "evil");
}

TEST_F(Fixture, FlushSendsOnlyWhatChanged) {
  Put(0, 0, "Tovább"_852, 0x1E);
  Put(0, 24, "\xC9\xCD\xBB", 0x0F);  // ╔═╗ on the last row
  term.Flush();
  ExpectScreenMatchesModel();
  io.ClearOutput();
  term.Flush();
  EXPECT_EQ(io.Output().find("\x1b[0;"), std::string::npos) << "nothing changed, no cells sent";
  Put(40, 12, "X", 0x4F);
  term.Flush();
  EXPECT_NE(io.Output().find("\x1b[13;41H"), std::string::npos);
  EXPECT_LT(io.Output().size(), 60u);
  ExpectScreenMatchesModel();
}

TEST_F(Fixture, CursorPositionVisibilityAndShape) {
  term.SetCursor(10, 5);
  term.SetCursorSize(25);
  term.Flush();
  EXPECT_EQ(io.ScreenCursorCol(), 10);
  EXPECT_EQ(io.ScreenCursorRow(), 5);
  EXPECT_TRUE(io.ScreenCursorVisible());
  EXPECT_EQ(io.ScreenCursorShape(), 3);
  term.SetCursorSize(99);
  Put(0, 0, "abc", 7);
  term.Flush();
  EXPECT_EQ(io.ScreenCursorShape(), 1);
  EXPECT_EQ(io.ScreenCursorCol(), 10);
  term.SetCursorVisible(false);
  term.Flush();
  EXPECT_FALSE(io.ScreenCursorVisible());
  term.SetCursor(200, -3);  // kept inside the console
  EXPECT_EQ(term.CursorCol(), 79);
  EXPECT_EQ(term.CursorRow(), 0);
}

TEST_F(Fixture, SuspendGivesTheTerminalBackAndResumeRepaintsAll) {
  Put(5, 5, "hello", 0x70);
  term.Flush();
  EXPECT_TRUE(io.Raw());
  EXPECT_TRUE(io.AlternateScreen());
  EXPECT_TRUE(io.ModeOn(1006));
  EXPECT_TRUE(io.ModeOn(2004));  // bracketed paste
  term.Suspend();
  EXPECT_FALSE(io.Raw());
  EXPECT_FALSE(io.AlternateScreen());
  EXPECT_FALSE(io.ModeOn(1000));
  EXPECT_FALSE(io.ModeOn(1006));
  EXPECT_FALSE(io.ModeOn(2004));
  EXPECT_TRUE(io.ModeOn(7));
  EXPECT_TRUE(io.ScreenCursorVisible());
  term.Suspend();  // harmless twice
  EXPECT_EQ(io.RawChanges(), 2);
  term.Resume();
  EXPECT_TRUE(io.Raw());
  EXPECT_TRUE(io.ModeOn(2004));
  ExpectScreenMatchesModel();  // the child's output is painted over
}

TEST_F(Fixture, SizeChangeRepaintsEverything) {
  Put(0, 0, "abc", 7);
  term.Flush();
  io.ClearOutput();
  io.Resize();
  term.Poll();
  EXPECT_NE(io.Output().find("\x1b[2J"), std::string::npos);
  ExpectScreenMatchesModel();
}

TEST_F(Fixture, AFullRepaintAlsoSendsTheCursorAgain) {
  term.SetCursor(7, 3);
  term.SetCursorSize(99);
  term.Flush();
  ASSERT_EQ(io.ScreenCursorShape(), 1);
  // The terminal was given back behind the model's back (a stop and continue
  // sends the give-back and take sequences from the signal handler).
  io.Write(kGiveBackSequence);
  io.Write(kTakeSequence);
  io.Resize();
  term.Poll();
  EXPECT_EQ(io.ScreenCursorShape(), 1);
  EXPECT_TRUE(io.ScreenCursorVisible());
  EXPECT_EQ(io.ScreenCursorCol(), 7);
  ExpectScreenMatchesModel();
}

TEST_F(Fixture, CellBlocksAreCutAtTheLastCell) {
  std::vector<Cell> block(100, MakeCell('#', 0x17));
  term.WriteCells(24 * 80 + 10, block);
  EXPECT_EQ(term.CellAt(79, 24), MakeCell('#', 0x17));
  std::vector<Cell> back(100, 0);
  term.ReadCells(24 * 80 + 10, back);
  EXPECT_EQ(back[69], MakeCell('#', 0x17));
  EXPECT_EQ(back[70], 0);  // past the end: left as it was
  term.WriteCells(kConsoleCells, block);  // starts past the end: nothing
}

TEST_F(Fixture, ReadersTakeTheirOwnKindOfEventsInOrder) {
  io.Type("a\x1b[<0;3;4Mb\x1b[<0;3;4m");
  EXPECT_TRUE(term.Poll());
  EXPECT_TRUE(term.HasKey());
  EXPECT_TRUE(term.HasMouse());
  EXPECT_EQ(term.TakeKey()->ch, 'a');
  EXPECT_EQ(term.TakeKey()->ch, 'b');
  EXPECT_FALSE(term.TakeKey());
  EXPECT_EQ(term.TakeMouse()->action, kMousePress);
  EXPECT_EQ(term.TakeMouse()->action, kMouseRelease);
  EXPECT_FALSE(term.HasMouse());
  KeyEvent k;
  k.ch = 'Q';
  term.PushKey(k);
  EXPECT_EQ(term.TakeKey()->ch, 'Q');
}

TEST_F(Fixture, WaitInputWaitsOnTheInjectedClockAndEndsALoneEsc) {
  std::int64_t t0 = io.NowMs();
  EXPECT_FALSE(term.WaitInput(500));
  EXPECT_EQ(io.NowMs(), t0 + 500);
  io.TypeAt(io.NowMs() + 300, "\x1b");
  EXPECT_TRUE(term.WaitInput(-1));  // the ESC, then its timeout
  EXPECT_EQ(term.TakeKey()->ch, 27);
  EXPECT_EQ(io.NowMs(), t0 + 800 + InputDecoder::kEscTimeoutMs);
}

TEST_F(Fixture, TheQueueDropsTheOldestEventsWhenFull) {
  std::string many;
  for (std::size_t i = 0; i < Terminal::kMaxQueued + 5; ++i) many += "\x1b[<35;1;1M";
  io.Type(many + "k");
  term.Poll();
  EXPECT_EQ(term.Events().size(), Terminal::kMaxQueued);
  EXPECT_EQ(term.TakeKey()->ch, 'k');
}

// A paste is taken by the key readers in its place among the keys (mouse
// events stay where they are); one whose end mark never comes is delivered
// when the wait for it runs out.
TEST_F(Fixture, APasteTakesItsPlaceAmongTheKeys) {
  io.Type("\x1b[<0;3;4Ma\x1b[200~x\ry");
  EXPECT_TRUE(term.WaitInput(-1));
  EXPECT_EQ(term.TakeTyped()->key.ch, 'a');
  EXPECT_FALSE(term.TakeTyped());
  const std::int64_t t0 = io.NowMs();
  EXPECT_TRUE(term.WaitInput(-1));
  EXPECT_EQ(io.NowMs(), t0 + InputDecoder::kPasteIdleMs);
  const auto pasted = term.TakeTyped();
  ASSERT_TRUE(pasted);
  EXPECT_EQ(pasted->kind, InputEvent::Kind::Paste);
  EXPECT_EQ(pasted->paste.text, "x\ry");
  EXPECT_TRUE(term.TakeMouse());
  io.Type("\x1b[200~z\x1b[201~");
  term.Poll();
  term.DropKeys();  // a paste is typed input: dropped with the keys
  EXPECT_TRUE(term.Events().empty());
}
