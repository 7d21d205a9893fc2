// What the terminal layer learns about the terminal it runs on: terminfo
// capabilities, 8-colour terminals, the locale's character set, the window
// size, and the older mouse reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/terminal/charset.h"
#include "platform/terminal/fake_io.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminfo.h"

using namespace platform;

TEST(TerminalCaps, ReadFromTerminfo) {
  TerminalCaps caps;
  EXPECT_EQ(ReadTerminfo("dumb", caps), TerminfoResult::NoCursorAddressing);
  EXPECT_EQ(ReadTerminfo("no-such-terminal-here", caps), TerminfoResult::Unknown);
  EXPECT_EQ(ReadTerminfo(nullptr, caps), TerminfoResult::Unknown);
  EXPECT_EQ(caps.colours, 16);  // left as they were
  ASSERT_EQ(ReadTerminfo("linux", caps), TerminfoResult::Read);
  EXPECT_EQ(caps.colours, 8);
  EXPECT_TRUE(caps.enterScreen.empty()) << "the Linux console has no alternate screen";
  EXPECT_FALSE(caps.hideCursor.empty());
  ASSERT_EQ(ReadTerminfo("xterm-256color", caps), TerminfoResult::Read);
  EXPECT_EQ(caps.colours, 16);
  EXPECT_NE(caps.enterScreen.find("1049"), std::string::npos);
}

TEST(TerminalCaps, EightColourTerminalsKeepTextReadable) {
  EXPECT_EQ(SgrOf(0x1E, 8), "\x1b[0;1;33;44m");  // bright yellow by bold
  EXPECT_EQ(SgrOf(0x17, 8), "\x1b[0;37;44m");
  EXPECT_EQ(SgrOf(0x80, 8), "\x1b[0;30;47m");    // black on dark grey: black on grey
  EXPECT_EQ(SgrOf(0x91, 8), "\x1b[0;1;34;44m");  // blue on bright blue: still told apart
  EXPECT_EQ(SgrOf(0x1E), "\x1b[0;93;44m");       // 16 colours as before
}

TEST(TerminalCaps, ATerminalWithoutAlternateScreenOrShapesGetsNeither) {
  FakeTerminalIo io;
  Terminal term{io};
  TerminalCaps caps;
  caps.enterScreen.clear();
  caps.leaveScreen.clear();
  caps.cursorShapes = false;
  caps.colours = 8;
  term.SetCaps(caps);
  term.Start();
  term.SetCell(0, 0, MakeCell('A', 0x1E));
  term.SetCursorSize(99);
  term.Flush();
  term.Suspend();
  EXPECT_EQ(io.Output().find("1049"), std::string::npos);
  EXPECT_EQ(io.Output().find(" q"), std::string::npos);
  EXPECT_EQ(io.ScreenCell(0, 0), MakeCell('A', 0x1E));  // bold yellow reads back bright
}

TEST(TerminalCharsetTest, Latin2TerminalReadsAndWritesItsOwnBytes) {
  TerminalCharset cs = CharsetNamed("ISO-8859-2");
  ASSERT_FALSE(cs.utf8);
  const auto o = static_cast<unsigned char>("ő"_852[0]);
  EXPECT_EQ(cs.out[o], "\xF5");
  EXPECT_EQ(cs.out[static_cast<unsigned char>("é"_852[0])], "\xE9");
  EXPECT_EQ(cs.out[0xC9], "+");  // a frame corner the set lacks
  EXPECT_EQ(cs.out[0xCD], "=");
  EXPECT_EQ(cs.out[0xB3], "|");
  EXPECT_EQ(cs.out['a'], "a");
  EXPECT_EQ(cs.in[0xF5 - 128], o);
  EXPECT_TRUE(CharsetNamed("UTF-8").utf8);
  EXPECT_TRUE(CharsetNamed("no-such-set").utf8);

  FakeTerminalIo io;
  Terminal term{io};
  term.SetCharset(cs);
  term.Start();
  term.SetCell(0, 0, MakeCell(o, 7));
  term.Flush();
  EXPECT_NE(io.Output().find('\xF5'), std::string::npos);
  EXPECT_EQ(io.Output().find("\xC5\x91"), std::string::npos) << "no UTF-8 to a Latin-2 terminal";
  io.Type("\xF5\xE9x");
  term.Poll();
  auto k1 = term.TakeKey(), k2 = term.TakeKey(), k3 = term.TakeKey();
  ASSERT_TRUE(k1 && k2 && k3);
  EXPECT_EQ(k1->ch, o);
  EXPECT_EQ(k2->ch, static_cast<unsigned char>("é"_852[0]));
  EXPECT_EQ(k3->ch, 'x');
}

// Every glyph the screen draws has a look-alike a Latin-2 terminal can show:
// the scroll arrows, the option arrow, the default button's marks, the close
// box and thumb, the buttons' half-block shadows and the shades.
TEST(TerminalCharsetTest, EveryGlyphHasALookAlikeOnALatin2Terminal) {
  const TerminalCharset cs = CharsetNamed("ISO-8859-2");
  ASSERT_FALSE(cs.utf8);
  for (int b = 0; b < 256; ++b) {
    if (b == '?') continue;
    ASSERT_EQ(cs.out[static_cast<std::size_t>(b)].size(), 1u) << b;
    EXPECT_NE(cs.out[static_cast<std::size_t>(b)], "?") << "byte " << b << " has no look-alike";
  }
  const struct {
    int byte;
    const char* shown;
  } cases[] = {
      {30, "^"}, {31, "v"}, {24, "^"}, {25, "v"}, {16, ">"}, {17, "<"}, {26, ">"}, {27, "<"},
      {254, "x"}, {220, " "}, {223, " "}, {176, "."}, {177, ":"}, {178, "#"}, {219, "#"},
      {0xC9, "+"}, {0xCD, "="}, {0xBA, "|"},
  };
  for (const auto& c : cases) EXPECT_EQ(cs.out[static_cast<std::size_t>(c.byte)], c.shown) << c.byte;
  // The close box is not the pressed close box ("[*]").
  EXPECT_NE(cs.out[254], "*");
  // A UTF-8 terminal keeps the glyphs themselves.
  EXPECT_EQ(Utf8Charset().out[30], "\u25B2");
  EXPECT_EQ(Utf8Charset().out[254], "\u25A0");
}

TEST(TerminalSize, ASmallWindowGetsANoticeUntilItIsLargeEnough) {
  FakeTerminalIo io;
  Terminal term{io};
  io.SetSize(80, 24);
  io.TakeResize();
  term.Start();
  EXPECT_EQ(io.RequestedCols(), 80);  // asked to grow to the console's size
  EXPECT_EQ(io.RequestedRows(), 25);
  EXPECT_TRUE(term.TooSmall());
  term.SetCell(0, 24, MakeCell('Z', 7));
  term.SetCell(0, 0, MakeCell('A', 7));
  term.Flush();
  EXPECT_EQ(io.ScreenRow(0).substr(0, 18), std::string("Az ablak túl kicsi"_852));
  EXPECT_NE(io.ScreenRow(2).find("80 x 24"), std::string::npos);
  EXPECT_NE(CellChar(io.ScreenCell(0, 24)), 'Z');  // row 25 is not drawn over row 24
  io.SetSize(80, 25);
  term.Poll();
  EXPECT_FALSE(term.TooSmall());
  EXPECT_EQ(CellChar(io.ScreenCell(0, 0)), 'A');
  EXPECT_EQ(CellChar(io.ScreenCell(0, 24)), 'Z');
}

// While the notice hides the screen no key reaches the program: not one
// typed at the notice, not one queued before the window shrank, not one sent
// just before it grew. Keys typed afterwards come through.
TEST(TerminalSize, KeysAtTheNoticeNeverReachTheProgram) {
  FakeTerminalIo io;
  Terminal term{io};
  term.Start();
  io.Type("a");
  term.Poll();
  ASSERT_TRUE(term.HasKey());
  io.SetSize(80, 24);
  term.Poll();
  ASSERT_TRUE(term.TooSmall());
  EXPECT_FALSE(term.HasKey()) << "queued before the shrink, not taken while the notice shows";
  io.Type("\rI\x1b[<0;5;5M");
  EXPECT_FALSE(term.WaitInput(50));
  EXPECT_TRUE(term.Events().empty());
  io.Type("i");  // typed at the notice, read together with the growth
  io.SetSize(80, 25);
  term.Poll();
  EXPECT_FALSE(term.TooSmall());
  EXPECT_TRUE(term.Events().empty());
  io.Type("q");
  ASSERT_TRUE(term.WaitInput(50));
  auto k = term.TakeKey();
  ASSERT_TRUE(k);
  EXPECT_EQ(k->ch, 'q');
}

// A program busy drawing reads no keys: the size change is taken up at its
// next Flush, and the whole console comes back when the window grows.
TEST(TerminalSize, AWindowShrunkDuringWorkShowsTheNoticeAndComesBackWhole) {
  FakeTerminalIo io;
  Terminal term{io};
  term.Start();
  term.SetCell(0, 0, MakeCell('A', 7));
  term.Flush();
  io.SetSize(80, 24);
  term.SetCell(0, 24, MakeCell('1', 7));
  term.Flush();
  EXPECT_TRUE(term.TooSmall());
  EXPECT_EQ(io.ScreenRow(0).substr(0, 18), std::string("Az ablak túl kicsi"_852));
  term.SetCell(0, 24, MakeCell('2', 7));
  term.Flush();
  EXPECT_EQ(io.ScreenRow(0).substr(0, 18), std::string("Az ablak túl kicsi"_852));
  EXPECT_NE(CellChar(io.ScreenCell(0, 24)), '2');
  io.SetSize(80, 25);
  term.SetCell(0, 24, MakeCell('3', 7));
  term.Flush();
  EXPECT_FALSE(term.TooSmall());
  EXPECT_EQ(CellChar(io.ScreenCell(0, 0)), 'A');
  EXPECT_EQ(CellChar(io.ScreenCell(0, 24)), '3');
  EXPECT_EQ(io.ScreenRow(1).find("80 oszlop"), std::string::npos);
}

TEST(TerminalDecoderMouse, OlderMouseReportsAreMouseEventsNotKeys) {
  InputDecoder d;
  std::vector<InputEvent> out;
  // Press of the left button at column 10, row 5; a drag; the release.
  const char codes[] = {'\x1b', '[', 'M', char(32), char(32 + 10), char(32 + 5),      '\x1b', '[', 'M',
                        char(32 + 32), char(32 + 12), char(32 + 6), '\x1b', '[', 'M', char(32 + 3), char(32 + 12),
                        char(32 + 6)};
  std::string bytes(codes, sizeof codes);
  d.Feed(bytes, 0, out);
  d.Expire(InputDecoder::kEscTimeoutMs, out);
  ASSERT_EQ(out.size(), 3u);
  for (const auto& ev : out) ASSERT_EQ(ev.kind, InputEvent::Kind::Mouse);
  EXPECT_EQ(out[0].mouse.action, kMousePress);
  EXPECT_EQ(out[0].mouse.x, 9);
  EXPECT_EQ(out[0].mouse.y, 4);
  EXPECT_EQ(out[0].mouse.buttons, 1);
  EXPECT_EQ(out[1].mouse.action, kMouseMove);
  EXPECT_EQ(out[2].mouse.action, kMouseRelease);
  EXPECT_EQ(out[2].mouse.buttons, 0);
  // Cut short: the report waits for its last bytes.
  out.clear();
  d.Feed("\x1b[M ", 200, out);
  EXPECT_TRUE(out.empty());
  d.Feed("*%", 201, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, InputEvent::Kind::Mouse);
}
