#include <gtest/gtest.h>

#include <array>
#include <regex>

#include "platform/cp852.h"
#include "platform/terminal/charset.h"
#include "screen/buttons.h"
#include "screen/forms.h"
#include "screen/msgbox.h"
#include "screen/options.h"
#include "screen/window.h"
#include "window_fixture.h"

namespace {

std::uint8_t B(std::string_view s) { return static_cast<std::uint8_t>(s[0]); }

TEST_F(WindowTest, FramedWindowDrawsFrameTitleAndCloseBoxAndRestoresOnDone) {
  Pattern();
  const auto before = Cells();
  SetTextAttribute(0x1E);
  {
    TWindow w(10, 5, 30, 12);
    EXPECT_EQ(TopWindow, &w);
    w.SetWindowTitle("Cím"_852);
    w.Draw();
    EXPECT_EQ(BufChar(10, 5), B("╔"_852));
    EXPECT_EQ(BufChar(30, 12), B("╝"_852));
    EXPECT_EQ(BufChar(10, 8), B("║"_852));
    EXPECT_EQ(BufAttr(10, 5), 15);  // frame style: bright base
    EXPECT_EQ(Chars(11, 13, 5), "[■]"_852);
    // Title centred over the inner width 19.
    EXPECT_EQ(Chars(19, 21, 5), "Cím"_852);
    EXPECT_EQ(BufAttr(19, 5), 112);
    // Body in the text attribute of the moment the window opened; the
    // console window is the interior.
    EXPECT_EQ(BufAttr(15, 8), 0x1E);
    EXPECT_EQ(BufChar(15, 8), ' ');
    EXPECT_EQ(WindowLeft0(), 10);
    EXPECT_EQ(WindowTop0(), 5);
    EXPECT_EQ(WindowRight0(), 28);
    EXPECT_EQ(WindowBottom0(), 10);
    SetWindow(1, 1, 5, 5);
    w.Done();
    EXPECT_EQ(TopWindow, nullptr);
  }
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(WindowRight0(), 79);  // output state back
  EXPECT_EQ(GetTextAttribute(), 0x1E);
}

// A window whose corners lie far off the screen is drawn clipped with both
// scroll bars and closed again without touching memory outside the screen;
// its screen could not be saved, so the screen is not put back.
TEST_F(WindowTest, WindowWithCornersFarOffTheScreenDrawsAndCloses) {
  for (const auto& [x1, y1, x2, y2] : {std::array{-32768, -32768, 32767, 32767}, std::array{10, 5, 32767, 32767}}) {
    SCOPED_TRACE(std::to_string(x1) + " " + std::to_string(y2));
    Pattern();
    TWindow w(x1, y1, x2, y2);
    w.EnableVScrollBar(1);
    w.EnableHScrollBar(1);
    w.Draw();
    w.DrawVScrollBar(3, 10);
    w.DrawHScrollBar(3, 10);
    w.Done();
    EXPECT_EQ(TopWindow, nullptr);
    EXPECT_EQ(Cells().size(), 2000u);
  }
}

TEST_F(WindowTest, StackClosesInReverseOrderAndWaitKeyReadsThroughTheTopWindow) {
  Pattern();
  const auto before = Cells();
  auto a = std::make_unique<TWindow>(5, 5, 40, 15);
  a->Draw();
  auto b = std::make_unique<TWindow>(20, 8, 60, 20);
  b->Draw();
  EXPECT_EQ(b->Previous, a.get());
  // A press on b's close box read through WaitKey answers Esc.
  io.Type(Click(22, 8));
  EXPECT_EQ(static_cast<unsigned char>(WaitKey()), 27);
  b.reset();
  EXPECT_EQ(TopWindow, a.get());
  a.reset();
  EXPECT_EQ(TopWindow, nullptr);
  EXPECT_FALSE(TopWindowGetKey);
  EXPECT_EQ(Cells(), before);
}

TEST_F(WindowTest, BlankFrameWindowHasNoFrameAndItsInteriorIsTheWholeRectangle) {
  TWindow w(10, 5, 20, 7);
  w.SetFrameStyle(kBlankFrameStyle);
  w.EnableVScrollBar(1);
  w.SetWindowTextAttr(0x30);
  w.Draw();
  for (int x = 10; x <= 20; ++x) EXPECT_EQ(BufChar(x, 5), ' ') << x;
  EXPECT_EQ(BufAttr(10, 5), 0x30);
  EXPECT_EQ(WindowLeft0(), 9);
  EXPECT_EQ(WindowTop0(), 4);
  EXPECT_EQ(WindowRight0(), 19);
  EXPECT_EQ(WindowBottom0(), 6);
  w.Done();
}

TEST_F(WindowTest, CloseBoxPressAndReleaseAnswersEsc) {
  TWindow w(10, 5, 30, 12);
  w.Draw();
  io.Type(Click(12, 5));
  EXPECT_EQ(static_cast<unsigned char>(w.GetKey()), 27);
  w.Done();
}

// Every reader of a click, with the press and the release in reads of their
// own and a pause between them, as a hand clicks.
TEST_F(WindowTest, ClicksAtAHumansPace) {
  const auto list = MakeOptionList({"alma", "korte", "szilva"}, 6);
  auto form = [](auto run) {
    TForm f("Teszt", 5, 3, 60, 20, "");
    AddCheckBox(f, "cb", 1, 0, 2, 1, "Doboz", 0);
    AddButton(f, 13, 12, " Ok ", static_cast<char>(kc::F10));
    const int key = static_cast<std::uint8_t>(run(f));
    f.Done();
    return key;
  };
  struct Case {
    const char* what;
    int col, row, want;
    std::function<int()> run;
  } cases[] = {
      {"window close box", 12, 5, 27,
       [] {
         TWindow w(10, 5, 30, 12);
         w.Draw();
         const int key = static_cast<std::uint8_t>(w.GetKey());
         w.Done();
         return key;
       }},
      // Items on rows 6..8 of a pop-up at row 5; its close box at 11..13.
      {"pop-up item", 12, 7, 2, [&list] { return PickOption("", 10, 5, 0, list.data(), 21, 7, 1); }},
      {"pop-up close box", 12, 5, 0, [&list] { return PickOption("", 10, 5, 0, list.data(), 21, 7, 1); }},
      // "Igen" at 33..38, "Nem" at 42..47 on row 14; the close box at 32..34 of row 10.
      {"message box button", 44, 14, 2, [] { return int{AskButtons("Tovább? (I/N): "_852, "IN")}; }},
      {"message box close box", 33, 10, 0, [] { return int{AskButtons("Tovább? (I/N): "_852, "IN")}; }},
      // The form's Ok button at 17..20 of row 14; its close box at 6..8 of row 3.
      {"form button", 18, 14, kc::F10, [&form] { return form([](TForm& f) { return RunForm(f); }); }},
      {"form close box", 7, 3, 27, [&form] { return form([](TForm& f) { return RunForm(f); }); }},
  };
  for (const Case& c : cases) {
    SlowClick(c.col, c.row);
    EXPECT_EQ(c.run(), c.want) << c.what;
  }
}

TEST_F(WindowTest, HeldCloseBoxShowsStarAndReleasingElsewhereDoesNotClose) {
  TWindow w(10, 5, 30, 12);
  w.Draw();
  // Pressed on the box, then dragged into the window and let go there: no Esc.
  TypeSpaced({MousePress(12, 5), MouseDrag(15, 8), MouseRelease(15, 8), "x"});
  io.ClearOutput();
  EXPECT_EQ(w.GetKey(), 'x');
  // While the button was held on it the box showed the star: the terminal
  // was sent '*' at column 12 of row 5.
  EXPECT_TRUE(std::regex_search(io.Output(), std::regex("\x1b\\[5;12H(\x1b\\[[0-9;]*m)?\\*")))
      << "the held look never reached the terminal";
  EXPECT_EQ(Chars(11, 13, 5), "[■]"_852);
  w.Done();
}

TEST_F(WindowTest, DragByTheTopLeftCornerMovesTheWindowAndItsSavedScreen) {
  Pattern();
  const auto before = Cells();
  {
    TWindow w(10, 5, 30, 12);
    w.Draw();
    TypeSpaced({MousePress(10, 5), MouseDrag(20, 7), MouseRelease(20, 7), "x"});
    EXPECT_EQ(w.GetKey(), 'x');
    EXPECT_EQ(w.X1, 20);
    EXPECT_EQ(w.Y1, 7);
    EXPECT_EQ(w.X2, 40);
    EXPECT_EQ(w.Y2, 14);
    EXPECT_EQ(BufChar(20, 7), B("╔"_852));
    EXPECT_EQ(WindowLeft0(), 20);  // console window on the new interior
    EXPECT_EQ(WindowTop0(), 7);
    // The old place shows what was under it.
    EXPECT_EQ(BufChar(10, 5), CellChar(before[4 * 80 + 9]));
  }
  EXPECT_EQ(Cells(), before);
}

TEST_F(WindowTest, LockedWindowSwallowsTheCornerPressAndDoesNotMove) {
  TWindow w(10, 5, 30, 12);
  w.LockWindowPosition();
  w.Draw();
  TypeSpaced({MousePress(10, 5) + MouseRelease(10, 5), "x"});
  EXPECT_EQ(w.GetKey(), 'x');
  // Held there and dragged: the hold comes back as it is, the window stays.
  TypeSpaced({MousePress(10, 5), MouseDrag(20, 7)});
  EXPECT_EQ(static_cast<unsigned char>(w.GetKey()), 1);
  EXPECT_EQ(w.X1, 10);
  EXPECT_EQ(w.Y1, 5);
  w.Done();
}

TEST_F(WindowTest, MoveThatWouldLeaveTheScreenIsIgnored) {
  TWindow w(10, 5, 30, 12);
  w.Draw();
  w.MoveTo(61, 5);  // right edge would be 81
  EXPECT_EQ(w.X1, 10);
  w.MoveTo(60, 14);  // right edge 80, bottom 21: inside
  EXPECT_EQ(w.X2, 80);
  EXPECT_EQ(w.Y2, 21);
  w.MoveTo(0, 1);
  EXPECT_EQ(w.X1, 60);
  w.Done();
}

TEST_F(WindowTest, ScrollArrowRepeatsAfterTheLongThenTheShortPause) {
  TWindow w(10, 5, 30, 15);
  w.EnableVScrollBar(1);
  w.Draw();
  EXPECT_EQ(BufChar(30, 6), 30);   // up arrow at Y1 + offset
  EXPECT_EQ(BufChar(30, 14), 31);  // down arrow at Y2 - 1
  io.Type(MousePress(30, 6));
  const auto t0 = io.NowMs();
  EXPECT_EQ(static_cast<unsigned char>(w.GetKey()), kc::Up);
  EXPECT_LT(io.NowMs() - t0, 100);
  const auto t1 = io.NowMs();
  EXPECT_EQ(static_cast<unsigned char>(w.GetKey()), kc::Up);
  EXPECT_GE(io.NowMs() - t1, 480);
  const auto t2 = io.NowMs();
  EXPECT_EQ(static_cast<unsigned char>(w.GetKey()), kc::Up);
  EXPECT_GE(io.NowMs() - t2, 80);
  EXPECT_LT(io.NowMs() - t2, 480);
  io.Type(MouseRelease(30, 6) + "q");
  EXPECT_EQ(w.GetKey(), 'q');
  w.Done();
}

TEST_F(WindowTest, ScrollBarHitCodes) {
  TWindow w(10, 5, 40, 15);
  w.EnableVScrollBar(1);
  w.EnableHScrollBar(1);
  w.Draw();
  struct Case {
    int x, y, code;
  } cases[] = {
      {11, 15, kc::Left},  {38, 15, kc::Right}, {12, 15, kc::CtrlLeft}, {37, 15, kc::CtrlRight},
      {10, 15, 0},         {40, 6, kc::Up},     {40, 14, kc::Down},     {40, 7, kc::PgUp},
      {40, 13, kc::PgDn},  {40, 5, 0},
  };
  MouseVisible = true;
  for (const auto& c : cases) {
    MouseX = static_cast<std::uint16_t>(c.x);
    MouseY = static_cast<std::uint16_t>(c.y);
    EXPECT_EQ(w.ScrollBarHit(), c.code) << c.x << "," << c.y;
    EXPECT_EQ(w.OnScrollBar, c.code != 0);
  }
  w.Done();
}

TEST_F(WindowTest, VerticalThumbPositions) {
  TWindow w(10, 5, 30, 16);  // track rows 7..14, L = 8
  w.EnableVScrollBar(1);
  w.Draw();
  w.DrawVScrollBar(1, 10);
  EXPECT_EQ(BufChar(30, 7), 254);
  w.DrawVScrollBar(10, 10);
  EXPECT_EQ(BufChar(30, 7), B("║"_852));
  EXPECT_EQ(BufChar(30, 5 + 1 + 1 + 7), 254);  // Trunc(0.9 * 8) = 7
  w.DrawVScrollBar(0, 10);                     // nothing
  EXPECT_EQ(BufChar(30, 14), 254);
  w.Done();
}

TEST_F(WindowTest, FrameStylesAndShadows) {
  EXPECT_EQ(FrameStyleOf(GetFrameChars(2)), 2);
  EXPECT_EQ(FrameStyleOf(GetFrameChars(3)), 2);
  EXPECT_EQ(FrameStyleOf(GetFrameChars(6)), 6);
  EXPECT_EQ(FrameStyleOf("abcdefgh"), 1);
  EXPECT_EQ(GetFrameChars(9), GetFrameChars(1));

  FillScreenRect(1, 1, 80, 25, 'x', 0x1F);
  DrawShadow(10, 5, 79, 10);  // right edge at column 79: nothing
  EXPECT_EQ(BufAttr(80, 6), 0x1F);
  DrawShadow(10, 5, 20, 10);
  EXPECT_EQ(BufAttr(21, 6), 0x17);
  EXPECT_EQ(BufAttr(22, 11), 0x17);
  EXPECT_EQ(BufAttr(12, 11), 0x17);
  EXPECT_EQ(BufAttr(11, 11), 0x1F);  // the row below starts two columns in
  EXPECT_EQ(BufAttr(21, 5), 0x1F);   // the top row has none
  EXPECT_EQ(BufChar(21, 6), 'x');
  BrightenShadowCells(10, 5, 20, 10);
  EXPECT_EQ(BufAttr(21, 6), 0x1F);
}

// On a Latin-2 terminal a dialog's close box, scroll arrows and thumb, the
// default button's marks and its shadow, and an option field's arrow show as
// look-alikes the terminal has: no '?' and no '#' anywhere.
TEST_F(WindowTest, ALatin2TerminalShowsEveryGlyphOfADialog) {
  term.SetCharset(platform::CharsetNamed("ISO-8859-2"));
  term.Invalidate();
  TWindow w(10, 5, 40, 16);
  w.EnableVScrollBar(1);
  w.EnableHScrollBar(1);
  w.Draw();
  w.DrawVScrollBar(1, 10);
  TButton ok;
  ok.InitButton("  OK  ", 'O');
  ok.PlaceButton(14, 8);
  ok.SetButtonDefault(true);
  WriteScreenAt(14, 11, " [\x19]", 7);
  const std::string top = ShownRow(5);
  EXPECT_EQ(top.substr(9, 5), "+[x]=");
  EXPECT_EQ(ShownRow(6)[39], '^');
  EXPECT_EQ(ShownRow(7)[39], 'x');  // the thumb
  EXPECT_EQ(ShownRow(15)[39], 'v');
  EXPECT_EQ(ShownRow(16).substr(9, 2), "+<");
  const std::string button = ShownRow(8);
  EXPECT_EQ(button[13], '>');  // the default button's marks
  EXPECT_EQ(button[18], '<');
  EXPECT_EQ(button[19], ' ');  // its shadow on the right
  EXPECT_EQ(ShownRow(9).substr(13, 8), std::string(8, ' '));  // the shadow below: its colour only
  EXPECT_EQ(ShownRow(11).substr(13, 4), " [v]");
  for (int row = 1; row <= 25; ++row) {
    const std::string shown = ShownRow(row);
    EXPECT_EQ(shown.find_first_of("?#"), std::string::npos) << row << ": " << shown;
  }
  EXPECT_TRUE(io.Faults().empty());
  w.Done();
}

TEST_F(WindowTest, RetitleRedrawsTheTopRow) {
  TWindow w(10, 5, 30, 12);
  w.Draw();
  w.RetitleWindow("Új"_852);
  EXPECT_EQ(Chars(19, 20, 5), "Új"_852);
  EXPECT_EQ(Chars(11, 13, 5), "[■]"_852);
  w.Done();
}

TEST_F(WindowTest, ViewMouseTests) {
  TView v;
  SetViewBounds(v, 5, 5, 10, 8);
  MouseVisible = true;
  MouseX = 5;
  MouseY = 6;
  EXPECT_FALSE(MouseInView(v));
  EXPECT_FALSE(MouseOutsideView(v));
  SetIncludeBorder(v);
  EXPECT_TRUE(MouseInView(v));
  MouseVisible = false;
  EXPECT_FALSE(MouseInView(v));
  EXPECT_TRUE(MouseOutsideView(v));
}

}  // namespace
