// The input decoder: terminal byte sequences to key and mouse events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/terminal/input_decoder.h"

using namespace platform;

namespace {

// Runs the bytes through a decoder of its own in one read at time 0, so no state passes from one
// call to the next. The Expire at the timeout brings out what the decoder still holds back, such
// as a lone ESC; with expire false that would stay inside and be lost with the decoder.
std::vector<InputEvent> Decode(std::string_view bytes, bool expire = true) {
  InputDecoder d;
  std::vector<InputEvent> out;
  d.Feed(bytes, 0, out);
  if (expire) d.Expire(InputDecoder::kEscTimeoutMs, out);
  return out;
}

// Builds the key a test expects. Fields without a parameter, down among them, keep the defaults of
// KeyEvent, so this describes a press and not a release.
KeyEvent K(std::uint8_t ch, std::uint8_t sc, std::uint8_t mods = 0, bool enhanced = false, bool keypad = false) {
  KeyEvent k;
  k.ch = ch;
  k.scan = sc;
  k.mods = mods;
  k.enhanced = enhanced;
  k.keypad = keypad;
  return k;
}

// One row of the key table. The bytes are built from a literal, so a row cannot hold a NUL byte:
// the string would end there.
struct KeyCase {
  const char* name;
  std::string bytes;
  KeyEvent key;
};

}  // namespace

// Each row is decoded alone and must give exactly one key. In the xterm forms the modifier
// parameter is 1 plus a sum of Shift 1, Alt 2 and Ctrl 4: in ESC [1;5A the 5 is 1 + 4, Ctrl, and
// in ESC [27;6;97~ the 6 is 1 + 1 + 4, Ctrl+Shift.
TEST(TerminalDecoder, KeysOfXtermTmuxRxvtAndLinuxConsole) {
  const std::uint8_t kAlt = kModAlt, kCtrl = kModCtrl, kShift = kModShift;
  // Some literals are split after \x1b because a hex escape takes in every hex digit that follows:
  // unsplit, the "a" of Alt+a would become part of the escape.
  const KeyCase cases[] = {
      {"letter", "a", K('a', 30)},
      {"capital", "A", K('A', 30, kShift)},
      {"digit 1", "1", K('1', 2)},
      {"Ctrl+A", "\x01", K(1, 30, kCtrl)},
      {"Ctrl+V", "\x16", K(22, 47, kCtrl)},
      {"Tab", "\t", K(9, 15)},
      {"Enter", "\r", K(13, 28)},
      {"DEL is Backspace", "\x7f", K(8, 14)},
      {"^H is Backspace", "\x08", K(8, 14)},
      {"Esc after the timeout", "\x1b", K(27, 1)},
      {"Alt+a", "\x1b" "a", K('a', 30, kAlt)},
      {"Alt+1", "\x1b" "1", K('1', 2, kAlt)},
      {"Alt+Backspace", "\x1b\x7f", K(8, 14, kAlt)},
      {"F1 SS3", "\x1bOP", K(0, 59)},
      {"F4 SS3", "\x1bOS", K(0, 62)},
      {"F1 Linux console", "\x1b[[A", K(0, 59)},
      {"F5", "\x1b[15~", K(0, 63)},
      {"F10", "\x1b[21~", K(0, 68)},
      {"F11", "\x1b[23~", K(0, 87)},
      {"F12", "\x1b[24~", K(0, 88)},
      {"Shift+F1", "\x1b[1;2P", K(0, 59, kShift)},
      {"Ctrl+F1", "\x1b[1;5P", K(0, 59, kCtrl)},
      {"Alt+F1", "\x1b[1;3P", K(0, 59, kAlt)},
      {"Alt+F1 as ESC prefix", "\x1b\x1bOP", K(0, 59, kAlt)},
      {"Ctrl+F5", "\x1b[15;5~", K(0, 63, kCtrl)},
      {"Up", "\x1b[A", K(0, 72, 0, true)},
      {"Up application mode", "\x1bOA", K(0, 72, 0, true)},
      {"Ctrl+Up", "\x1b[1;5A", K(0, 72, kCtrl, true)},
      {"Shift+Right", "\x1b[1;2C", K(0, 77, kShift, true)},
      {"Alt+Down", "\x1b[1;3B", K(0, 80, kAlt, true)},
      {"Alt+Up ESC prefix", "\x1b\x1b[A", K(0, 72, kAlt, true)},
      {"Ctrl+Home", "\x1b[1;5H", K(0, 71, kCtrl, true)},
      {"Home tilde", "\x1b[1~", K(0, 71, 0, true)},
      {"End rxvt", "\x1b[8~", K(0, 79, 0, true)},
      {"Ins", "\x1b[2~", K(0, 82, 0, true)},
      {"Shift+Ins", "\x1b[2;2~", K(0, 82, kShift, true)},
      {"Ctrl+Del", "\x1b[3;5~", K(0, 83, kCtrl, true)},
      {"PgDn rxvt Ctrl", "\x1b[6^", K(0, 81, kCtrl, true)},
      {"Ctrl+Left rxvt", "\x1bOd", K(0, 75, kCtrl, true)},
      {"Shift+Tab", "\x1b[Z", K(9, 15, kShift)},
      {"keypad 1", "\x1bOq", K('1', 79, 0, false, true)},
      {"keypad Enter", "\x1bOM", K(13, 28, 0, true, true)},
      {"keypad /", "\x1bOo", K('/', 53, 0, true, true)},
      {"modifyOtherKeys Ctrl+Shift+a", "\x1b[27;6;97~", K(1, 30, kCtrl | kShift)},
      {"CSI u Alt+x", "\x1b[120;3u", K('x', 45, kAlt)},
      {"CSI u Ctrl+Tab has no character", "\x1b[9;5u", K(0, 15, kCtrl)},
      {"modifyOtherKeys Ctrl+Tab", "\x1b[27;5;9~", K(0, 15, kCtrl)},
      {"CSI u Ctrl+/ has no character", "\x1b[47;5u", K(0, 53, kCtrl)},
      {"CSI u Ctrl+1 has no character", "\x1b[49;5u", K(0, 2, kCtrl)},
      {"CSI u Ctrl+[ is Esc's code", "\x1b[91;5u", K(27, 26, kCtrl)},
      {"CSI u Ctrl+Enter is line feed", "\x1b[13;5u", K(10, 28, kCtrl)},
      {"CSI u Ctrl+Space", "\x1b[32;5u", K(' ', 57, kCtrl)},
      {"Ctrl+keypad *", "\x1bO5j", K(0, 55, kCtrl, false, true)},
      {"Ctrl+keypad -", "\x1bO5m", K(0, 74, kCtrl, false, true)},
      {"Ctrl+keypad Enter stays Enter", "\x1bO5M", K(13, 28, kCtrl, true, true)},
      {"Hungarian o double acute", "ő", K(0x8B, 0)},
      {"Hungarian capital U double acute", "Ű", K(0xEB, 0)},
      {"Alt+a acute gives the letter", "\x1b" "á", K(0xA0, 0)},
  };
  for (const KeyCase& c : cases) {
    // A failed ASSERT ends the whole test, so the trace is what tells which row it stopped at.
    SCOPED_TRACE(c.name);
    auto evs = Decode(c.bytes);
    ASSERT_EQ(evs.size(), 1u);
    ASSERT_EQ(evs[0].kind, InputEvent::Kind::Key);
    EXPECT_EQ(evs[0].key, c.key);
  }
}

TEST(TerminalDecoder, SeveralKeysInOneReadAndOddInput) {
  // Four keys remain: x, Up, the letter sent as C5 91, and y. The unknown sequence is dropped up
  // to and including its final X, so none of its digits turn into typed keys.
  auto evs = Decode("x\x1b[Aő\x1b[99X\xff" "y");  // an unknown CSI and a stray byte vanish
  ASSERT_EQ(evs.size(), 4u);
  EXPECT_EQ(evs[0].key.ch, 'x');
  EXPECT_EQ(evs[1].key.scan, scan::kUp);
  EXPECT_EQ(evs[2].key.ch, 0x8B);
  EXPECT_EQ(evs[3].key.ch, 'y');
  EXPECT_TRUE(Decode("\xe2\x82\xac").empty());  // the euro sign: code page 852 has none
}

TEST(TerminalDecoder, EscWaitsForTheRestOfASequenceUntilTheTimeout) {
  InputDecoder d;
  std::vector<InputEvent> out;
  d.Feed("\x1b", 0, out);
  EXPECT_TRUE(out.empty());
  // The deadline is a point on the caller's clock, not a length of time: the time of the Feed plus
  // the timeout. The ESC is given up at that very millisecond, and one earlier it still waits.
  EXPECT_EQ(d.Deadline(), InputDecoder::kEscTimeoutMs);
  d.Expire(InputDecoder::kEscTimeoutMs - 1, out);
  EXPECT_TRUE(out.empty());
  d.Feed("[1;5", 50, out);  // the sequence arrives in two pieces
  EXPECT_TRUE(out.empty());
  d.Feed("A", 60, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, K(0, 72, kModCtrl, true));
  // With nothing held back there is nothing to wait for, which Deadline reports as -1.
  EXPECT_EQ(d.Deadline(), -1);

  out.clear();
  d.Feed("\x1b", 1000, out);
  d.Expire(1000 + InputDecoder::kEscTimeoutMs, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, K(27, 1));

  out.clear();  // ESC ESC given up: two Esc keys
  // Two ESCs may also begin an Alt key, as in ESC ESC O P for Alt+F1, so both are held until the
  // timeout decides that they were keys.
  d.Feed("\x1b\x1b", 2000, out);
  d.Expire(2000 + InputDecoder::kEscTimeoutMs, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].key, K(27, 1));

  out.clear();  // a UTF-8 letter split over two reads
  // C5 opens a two-byte letter and 91 completes it: U+0151, which is 0x8B in code page 852. No
  // Expire is needed, as the second byte settles it.
  d.Feed("\xc5", 3000, out);
  d.Feed("\x91", 3001, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key.ch, 0x8B);
}

// A terminal sends no report when Alt is let go, so the decoder makes up the release that ends a
// number typed on the keypad. It comes after an idle time, or at once when another key arrives.
TEST(TerminalDecoder, AltKeypadEntryEndsWithAnAltRelease) {
  InputDecoder d;
  std::vector<InputEvent> out;
  d.Feed("\x1b\x1bOq", 0, out);   // Alt + keypad 1
  // The 3 after the O is the Alt modifier, 1 + 2, and not the digit; the digit is the letter
  // counted from p, so s is 3.
  d.Feed("\x1bO3s", 200, out);   // Alt + keypad 3, modifier form
  d.Feed("\x1b\x1bOp", 400, out);  // Alt + keypad 0
  ASSERT_EQ(out.size(), 3u);
  EXPECT_TRUE(out[0].key.keypad);
  EXPECT_EQ(out[1].key.ch, '3');
  EXPECT_EQ(out[1].key.mods, kModAlt);
  // The idle time counts from the last digit, at 400. The gaps of 200 ms before it have not ended
  // the entry, as the three events without a release show.
  EXPECT_EQ(d.Deadline(), 400 + InputDecoder::kAltKeypadIdleMs);
  d.Expire(400 + InputDecoder::kAltKeypadIdleMs, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_FALSE(out[3].key.down);
  EXPECT_EQ(out[3].key.scan, scan::kAlt);

  out.clear();  // another key ends the entry at once, before itself
  d.Feed("\x1b\x1bOr", 5000, out);
  d.Feed("z", 5010, out);
  // In order these are the keypad digit, the made-up Alt release and z. The release must come
  // first, or z would fall inside the entry.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_FALSE(out[1].key.down);
  EXPECT_EQ(out[2].key.ch, 'z');
}

// In a report the low bits name the button (0 left, 2 right), 16 adds Ctrl, 32 marks motion and 64
// the wheel; a final M is a press and m a release. The event instead carries a mask of the buttons
// held, left 1 and right 2, which the decoder must remember between reports: it goes 1, 1, 3, 2, 0
// over the first five. Positions count from 1 in the report and from 0 in the event, so 10;5
// becomes 9, 4.
TEST(TerminalDecoder, SgrMouseReportsKeepTheButtonsHeld) {
  auto evs = Decode("\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<2;11;5M\x1b[<0;11;5m\x1b[<2;12;6m\x1b[<65;1;1M\x1b[<16;3;4M");
  ASSERT_EQ(evs.size(), 7u);
  auto m = [&](int i) { return evs[static_cast<std::size_t>(i)].mouse; };
  EXPECT_EQ(evs[0].kind, InputEvent::Kind::Mouse);
  EXPECT_EQ(m(0), (MouseEvent{9, 4, 1, kMousePress, 0, 0}));
  EXPECT_EQ(m(1), (MouseEvent{10, 4, 1, kMouseMove, 0, 0}));
  EXPECT_EQ(m(2), (MouseEvent{10, 4, 3, kMousePress, 0, 0}));
  EXPECT_EQ(m(3), (MouseEvent{10, 4, 2, kMouseRelease, 0, 0}));
  EXPECT_EQ(m(4), (MouseEvent{11, 5, 0, kMouseRelease, 0, 0}));
  EXPECT_EQ(m(5), (MouseEvent{0, 0, 0, kMouseWheel, 0, 1}));
  EXPECT_EQ(m(6), (MouseEvent{2, 3, 1, kMousePress, kModCtrl, 0}));
}

// What the terminal pastes between ESC [200~ and ESC [201~ is one event: its
// text in code page 852, control bytes as characters, never keys; the keys
// around it keep their places.
TEST(TerminalDecoder, ABracketedPasteIsOneEventAndNothingInItIsAKey) {
  // Outside a paste the \r would be Enter and ESC [A would be Up. Here they stay text, while the
  // same \r after the end mark is a key again.
  auto evs = Decode("a\x1b[200~-1.234,50 Ft\r\n\x1b\x1b[A\tő\x1b[201~\r");
  ASSERT_EQ(evs.size(), 3u);
  EXPECT_EQ(evs[0].key.ch, 'a');
  ASSERT_EQ(evs[1].kind, InputEvent::Kind::Paste);
  EXPECT_EQ(evs[1].paste, (PasteEvent{"-1.234,50 Ft\r\n\x1b\x1b[A\t\x8B", true}));
  EXPECT_EQ(evs[2].key, K(13, scan::kEnter));

  EXPECT_EQ(Decode("\x1b[200~\x1b[201~")[0].paste, (PasteEvent{"", true}));  // an empty paste is a paste too
  // A character code page 852 lacks (here the minus sign U+2212) is dropped
  // as a typed one is, and the text is marked as not whole.
  EXPECT_EQ(Decode("\x1b[200~\xe2\x88\x92" "5000\x1b[201~")[0].paste, (PasteEvent{"5000", false}));

  // Both marks split over reads, the end mark byte by byte.
  InputDecoder d;
  std::vector<InputEvent> out;
  d.Feed("\x1b[20", 0, out);
  d.Feed("0~12", 10, out);
  // Each piece of the end mark must be held back until it is complete or disproved, or parts of it
  // would end up in the text after "12".
  for (char c : std::string("\x1b[201~")) d.Feed(std::string(1, c), 20, out);
  d.Feed("x", 30, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].paste, (PasteEvent{"12", true}));
  EXPECT_EQ(out[1].key.ch, 'x');
  EXPECT_EQ(d.Deadline(), -1);
}

// A paste longer than the limit keeps its first kMaxPasteBytes and says so;
// one whose end mark never comes ends kPasteIdleMs after its last byte with
// what came, and what follows is typed keys again.
TEST(TerminalDecoder, APasteIsBoundedAndEndsWithoutItsEndMark) {
  InputDecoder d;
  std::vector<InputEvent> out;
  d.Feed("\x1b[200~", 0, out);
  const std::string chunk(4096, '7');
  // Sends at least three times the limit. What goes past the limit is dropped, but the decoder
  // keeps looking for the end mark, so the y after it is a key.
  for (std::size_t sent = 0; sent < InputDecoder::kMaxPasteBytes * 3; sent += chunk.size()) d.Feed(chunk, 1, out);
  d.Feed("\x1b[201~y", 2, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].paste.text, std::string(InputDecoder::kMaxPasteBytes, '7'));
  EXPECT_FALSE(out[0].paste.whole);
  EXPECT_EQ(out[1].key.ch, 'y');

  out.clear();
  // The paste breaks off inside what could be its end mark, so those last four bytes are held back
  // as well.
  d.Feed("\x1b[200~12\x1b[20", 1000, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(d.Deadline(), 1000 + InputDecoder::kPasteIdleMs);
  d.Expire(1000 + InputDecoder::kPasteIdleMs - 1, out);
  EXPECT_TRUE(out.empty());
  d.Expire(1000 + InputDecoder::kPasteIdleMs, out);
  ASSERT_EQ(out.size(), 1u);
  // The unfinished mark is handed over as text, since it never became one. The paste still counts
  // as whole: that flag tells of characters dropped, not of a missing end mark.
  EXPECT_EQ(out[0].paste, (PasteEvent{"12\x1b[20", true}));
  d.Feed("\r", 3000, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].key, K(13, scan::kEnter));
}
