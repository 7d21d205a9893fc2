/*
 * Draws buttons and menu bars into an 80-column screen buffer and checks single cells, item
 * positions and returned codes. The bar tests build their items with AddMenuItem, which places
 * each one after the last, and then feed keys or mouse reports through the fake terminal. Expected
 * columns and attributes are written as literals, so a change of layout or colours must be carried
 * over here.
 */
#include <gtest/gtest.h>

#include "screen/buttons.h"
#include "screen/menubar.h"
#include "window_fixture.h"

namespace {

class ButtonTest : public WindowTest {};

TEST_F(ButtonTest, DefaultButtonHasArrowsAndEveryCharacterHot) {
  TButton b;
  b.InitButton("OK", 'O');
  b.Width = 6;
  b.PlaceButton(10, 5);
  b.SetButtonDefault(true);
  EXPECT_EQ(Chars(10, 15, 5), "\x10 OK \x11");
  EXPECT_EQ(BufAttr(12, 5), 15);  // the caption in the hot attribute
  EXPECT_EQ(BufAttr(13, 5), 15);
  EXPECT_EQ(BufAttr(10, 5), 7);  // the arrows on the padding
  // The lower shadow sits one column right of the face: face 10..15 on row 5, shadow 11..16 on row
  // 6.
  EXPECT_EQ(Chars(11, 16, 6), std::string(6, static_cast<char>(223)));
  EXPECT_EQ(BufChar(16, 5), 220);
}

TEST_F(ButtonTest, HotLettersPressedLookAndNoRedrawOfTheSameLook) {
  TButton b;
  b.InitButton("~I~gen", 'I');
  b.PlaceButton(10, 5);
  b.DrawButton(false);
  EXPECT_EQ(Chars(10, 15, 5), " Igen ");
  EXPECT_EQ(BufAttr(11, 5), 15);
  EXPECT_EQ(BufAttr(12, 5), 7);
  // Index 4 * 80 + 11 is column 12 of row 5, inside the caption, so the '#' stays only if the next
  // call draws nothing.
  ScreenBuffer()[4 * 80 + 11] = MakeCell('#', 7);
  b.DrawButton(false);  // same look: nothing drawn
  EXPECT_EQ(BufChar(12, 5), '#');
  b.DrawButton(true);
  // Pressed, the face moves from 10..15 to 11..16 over its right shadow, column 10 is blanked and
  // the lower shadow goes.
  EXPECT_EQ(Chars(11, 16, 5), " Igen ");
  EXPECT_EQ(BufChar(10, 5), ' ');
  EXPECT_EQ(BufAttr(10, 5), 112);
  EXPECT_EQ(Chars(11, 16, 6), "      ");
}

class MenuBarTest : public WindowTest {};

TEST_F(MenuBarTest, ItemCaptionGetsMarksTrailingBlankAndWidth) {
  TMenuBar bar(25);
  AddMenuItem(bar, "  Keres ", 'k', nullptr);
  AddMenuItem(bar, "Új", static_cast<char>(kc::F1 + 1), nullptr);
  ASSERT_NE(bar.Items, nullptr);
  // The marks take no column: five letters and one blank make 6, so the next item starts at 1 + 6
  // = 7.
  EXPECT_EQ(bar.Items->Caption, "~K~eres ");
  EXPECT_EQ(bar.Items->Width, 6);
  EXPECT_EQ(bar.Items->Next->X1, 7);
  EXPECT_EQ(bar.Items->Next->Prev, bar.Items);
}

TEST_F(MenuBarTest, NewBarClearsTheOldBarsHotKeys) {
  int runs = 0;
  {
    TMenuBar first(25);
    AddMenuItem(first, "Egy", static_cast<char>(kc::F10), [&] { ++runs; });
    std::uint8_t code = kc::F10;
    EXPECT_TRUE(DispatchHotKey(code));
    EXPECT_EQ(runs, 1);
    // Constructing the second bar is enough to drop the F10 entry, although the first bar is still
    // in scope.
    TMenuBar second(24);
    code = kc::F10;
    EXPECT_FALSE(DispatchHotKey(code));
    EXPECT_EQ(runs, 1);
  }
}

TEST_F(MenuBarTest, CentreMovesItemsToTheMiddle) {
  TMenuBar bar(25);
  AddMenuItem(bar, "abcdefghijklmn", 'a', nullptr);  // 1..15
  AddMenuItem(bar, "opqrstuvwxyzA", 'o', nullptr);   // 16..29
  AddMenuItem(bar, "B", 'B', nullptr);               // 30..31
  bar.Items->Next->Next->Width = 1;                  // the items span 1..30
  // The items take 15 + 14 + 1 = 30 columns, leaving 80 - 30 = 50, so 25 stay free on the left and
  // the bar starts at 26.
  CentreMenuItems(bar, 1, 80);
  EXPECT_EQ(bar.X1, 26);
  EXPECT_EQ(bar.X2, 55);
  EXPECT_EQ(bar.Items->X1, 26);
  EXPECT_EQ(bar.Items->Next->Next->X1, 55);
}

TEST_F(MenuBarTest, RunMenuBarStartsOnTheFirstForAnUnknownChoiceAndStopsAtTheEnds) {
  TMenuBar bar(25);
  AddMenuItem(bar, "Egy", 'e', nullptr);
  AddMenuItem(bar, "Kettő", 'k', nullptr);
  AddMenuItem(bar, "Három", 'h', nullptr);
  ActivateMenuBar(&bar, true);
  int choice = 9;
  io.Type(keys::Right + keys::Right + keys::Right + keys::Enter);
  EXPECT_EQ(RunMenuBar(bar, choice), 'H');
  EXPECT_EQ(choice, 3);
  choice = 3;
  // From item 3, Left goes to 2, then the lower-case hot key picks item 1 without Enter.
  io.Type(keys::Left + "e");
  EXPECT_EQ(RunMenuBar(bar, choice), 'E');
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(bar.Current, nullptr);
}

TEST_F(MenuBarTest, ClickOnAnItemOfTheActiveBarGivesItsHotKeyAndRunsItsAction) {
  // The 'x' row makes it visible later whether the bar gave back what it covered.
  FillScreenRect(1, 25, 80, 25, 'x', 7);
  int runs = 0;
  {
    TMenuBar bar(25);
    AddMenuItem(bar, "Mentes", static_cast<char>(kc::F1 + 1), [&] { ++runs; });
    AddMenuItem(bar, "Kilép", 'K', nullptr);
    ActivateMenuBar(&bar, true);
    EXPECT_EQ(BufAttr(1, 25), 112);
    // Press on "Kilép" (columns 8..13): no key while held, its hot key on release.
    io.Type(MousePress(9, 25));
    EXPECT_EQ(NextCode(3), 0);
    EXPECT_EQ(BufAttr(9, 25), InverseAttr(112));  // drawn pressed
    io.Type(MouseRelease(9, 25));
    EXPECT_EQ(NextCode(), 7);  // the release, then the item's hot key
    EXPECT_EQ(NextCode(), 'K');
    io.Type(Click(2, 25));
    NextCode(5);
    EXPECT_EQ(runs, 1);
    // Put aside and brought back around a dialog.
    TMenuBar* saved = nullptr;
    PushMenuBar(saved);
    EXPECT_EQ(ActiveMenuBar, nullptr);
    EXPECT_EQ(BufChar(1, 25), 'x');
    PopMenuBar(saved);
    EXPECT_EQ(ActiveBar(), &bar);
    EXPECT_NE(BufChar(1, 25), 'x');
  }
  EXPECT_EQ(ActiveMenuBar, nullptr);
  EXPECT_EQ(BufChar(1, 25), 'x');  // the row under the bar is back
}

}  // namespace
