#include "screen/forms.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/settings.h"
#include "core/station.h"
#include "core/numtext.h"
#include "platform/cp852.h"
#include "screen/fieldedit.h"
#include "screen/options.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string F10 = "\x1b[21~";
const std::string ShiftTab = "\x1b[Z";

// A form on the fake terminal, with a private configuration and data folder
// for the settings store.
class FormTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    char templ[] = "/tmp/forms_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    fs::create_directories(dir_ + "/data");
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = c;
    setenv("XDG_CONFIG_HOME", (dir_ + "/cfg").c_str(), 1);
    oldCwd_ = fs::current_path();
    fs::current_path(dir_ + "/data");
    SetStationFromName("abc");
    ResDisabled = false;
    ResPaths();
  }
  void TearDown() override {
    for (int slot = 1; slot <= 4; ++slot) ResFree(slot);
    fs::current_path(oldCwd_);
    if (oldConfig_) setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    fs::remove_all(dir_, ec);
    WindowTest::TearDown();
  }

  // The saved value of key in the form's section of slot 2.
  std::string Saved(std::string_view section, std::string_view key) {
    ResLoad(2);
    std::string value;
    std::int32_t index = 0;
    ResRead(value, 2, section, key, index);
    ResFree(2);
    return value;
  }

  // Where the focus is: the current field's name, or "button".
  static std::string Focus(const TForm& form) {
    if (form.ButtonFocused()) return "button";
    return form.CurrentField != nullptr ? form.CurrentField->Name : "-";
  }

  std::string dir_;
  std::optional<std::string> oldConfig_;
  fs::path oldCwd_;
};

TEST_F(FormTest, InputFieldLayoutFromPictures) {
  TForm form("Teszt", 5, 3, 60, 20, "");
  const TKeySet none;
  struct Case {
    char type;
    int width;
    std::string picture;
    int display, edit, decimals;
    bool isSigned;
    std::string fullPicture;
  } cases[] = {
      {'S', 0, "###.##", 6, 5, 2, false, "###.##"}, {'S', 0, "-###.##", 7, 6, 2, true, "-###.##"},
      {'S', 0, "###.", 3, 3, 0, false, "###."},     {'C', 40, std::string(20, '#'), 20, 40, 20, false, std::string(20, '#')},
      {'N', 6, "", 6, 6, 0, false, "######"},       {'D', 8, "####.##.##", 10, 8, 0, false, "####.##.##"},
  };
  int row = 1;
  for (const auto& c : cases) {
    ASSERT_TRUE(AddInputField(form, "f" + std::to_string(row), 0, 0, 1, row, c.type, c.width, c.picture, 0, nullptr,
                              false, none, "", 0));
    const TFormField& f = *form.LastField;
    EXPECT_EQ(f.DisplayWidth, c.display) << c.picture;
    EXPECT_EQ(f.EditWidth, c.edit) << c.picture;
    EXPECT_EQ(f.Decimals, c.decimals) << c.picture;
    EXPECT_EQ(f.Signed, c.isSigned) << c.picture;
    EXPECT_EQ(f.Picture, c.fullPicture);
    ++row;
  }
  EXPECT_FALSE(AddInputField(form, "x", 0, 0, 1, 1, 'C', 0, "", 0, nullptr, false, none, "", 0));
  EXPECT_FALSE(AddInputField(form, "x", 0, 0, 1, 1, 'B', 5, "", 0, nullptr, false, none, "", 0));
  // Values and option numbers are shown through the picture and the list.
  AddInputField(form, "n", 0, 0, 1, 1, 'S', 0, "###.##", 0, nullptr, false, none, "", 12.5);
  EXPECT_EQ(form.LastField->Text, " 12.50");
  EXPECT_EQ(GetFieldText(form, "n"), " 1250");
  const auto list = MakeOptionList({"alma", "korte"}, 6);
  AddInputField(form, "o", 0, 0, 1, 1, 'C', 6, "", 2, list.data(), false, none, "", 2);
  EXPECT_EQ(form.LastField->Text, "korte ");
  EXPECT_TRUE(form.LastField->AcceptKeys[kc::F1]);
  form.Done();
}

TEST_F(FormTest, RadioChoiceAndEnabling) {
  TForm form("Teszt", 5, 3, 60, 20, "");
  for (int i = 1; i <= 3; ++i) AddRadioButton(form, "r" + std::to_string(i), 5, 0, 1, i, "R", i == 1 ? 1 : 0);
  EXPECT_EQ(GetRadioChoice(form, 5), 1);
  SetRadioChoice(form, 5, 2);
  EXPECT_EQ(GetFieldValue(form, "r1"), 0);
  EXPECT_EQ(GetFieldValue(form, "r2"), 1);
  EXPECT_EQ(GetFieldValue(form, "r3"), 0);
  EXPECT_EQ(GetRadioChoice(form, 5), 2);
  SetRadioChoice(form, 5, 0);
  EXPECT_EQ(GetRadioChoice(form, 5), 2);
  EnableFieldsByKey(form, false, 5, false);
  EXPECT_FALSE(FindFieldByName(form, "r3")->Enabled);
  EnableFieldByName(form, false, "r3", true);
  EXPECT_TRUE(FindFieldByName(form, "r3")->Enabled);
  EXPECT_EQ(FindFieldByName(form, "none"), nullptr);
  EXPECT_EQ(GetFieldValue(form, "none"), 0);
  EXPECT_EQ(GetFieldText(form, "none"), "");
  form.Done();
}

TEST_F(FormTest, DrawingLinesJunctionsBoxesAndFields) {
  TForm form("Cím", 5, 3, 40, 12, "");
  AddVLine(form, 10, 1, 5);
  AddHLine(form, 5, 3, 11);   // crosses the vertical line at column 10
  AddHLine(form, 10, 1, 6);   // starts on the vertical line's top
  AddHLine(form, 1, 5, 10);   // ends on its bottom
  AddCheckBox(form, "cb", 1, 0, 20, 2, "Doboz", 1);
  AddRadioButton(form, "rb", 2, 0, 20, 3, "Rádió"_852, 0);
  const auto list = MakeOptionList({"egy", "kettő"_852}, 5);
  AddInputField(form, "in", 3, 0, 20, 4, 'C', 5, "", 2, list.data(), false, TKeySet(), "egy", 0);
  AddButton(form, 3, 9, " OK ", static_cast<char>(kc::F10));
  form.Draw();
  // Inner area from screen column 6, row 4.
  EXPECT_EQ(BufChar(15, 6), static_cast<std::uint8_t>("┼"_852[0]));
  EXPECT_EQ(BufChar(15, 4), static_cast<std::uint8_t>("┌"_852[0]));  // the frame above is no line
  EXPECT_EQ(BufChar(15, 8), static_cast<std::uint8_t>("┘"_852[0]));
  EXPECT_EQ(BufChar(16, 6), static_cast<std::uint8_t>("─"_852[0]));
  EXPECT_EQ(BufAttr(15, 6), 112);
  EXPECT_EQ(Chars(25, 33, 5), "[X] Doboz");
  EXPECT_EQ(Chars(25, 33, 6), "( ) Rádió"_852);
  EXPECT_EQ(Chars(25, 33, 7), "egy   [\x19]");
  EXPECT_EQ(BufAttr(25, 7), 7);
  EXPECT_EQ(BufAttr(30, 7), 112);  // the cell after the field
  EXPECT_EQ(Chars(7, 10, 11), " OK ");  // the button one column and row up-left of a field's place
  EXPECT_EQ(BufAttr(6, 10), 112);     // the area around it
  form.Done();
}

TEST_F(FormTest, NavigationOrderAndTheDefaultButton) {
  TForm form("Teszt", 5, 3, 60, 20, "");
  AddCheckBox(form, "a", 1, 0, 2, 1, "A", 0);
  AddCheckBox(form, "b", 1, 0, 2, 2, "B", 0);  // same group as a
  AddRadioButton(form, "r1", 2, 0, 2, 3, "R1", 0);
  AddRadioButton(form, "r2", 2, 0, 2, 4, "R2", 1);
  AddInputField(form, "t", 3, 0, 2, 5, 'C', 5, "", 0, nullptr, false, TKeySet(), "", 0);
  AddInputField(form, "off", 4, 0, 2, 6, 'C', 5, "", 0, nullptr, false, TKeySet(), "", 0);
  EnableFieldByName(form, false, "off", false);
  AddButton(form, 3, 12, " Ok ", static_cast<char>(kc::F10));
  std::vector<std::string> seen;
  onSnap = [&] { seen.push_back(Focus(form)); };
  const std::string s = keys::Snap;
  io.Type(s + keys::Tab + s + keys::Tab + s + keys::Tab + s + keys::Tab + s + ShiftTab + s + ShiftTab + s +
          keys::Down + s + keys::Down + s + keys::Up + s + keys::Enter + s + keys::Enter + s + keys::Enter + s +
          keys::Enter + s + "q" + s + keys::Enter);
  EXPECT_EQ(static_cast<std::uint8_t>(RunForm(form)), kc::F10);
  // Tab: one item per group (b shares a's key), a radio group on its chosen
  // button, past the last field the default button, from there the first
  // field again; Shift+Tab likewise backwards. Up and Down step item by item
  // and wrap; Enter skips only the unchosen radio button. Letters wait while
  // the button has the focus; Enter there gives F10.
  const std::vector<std::string> expected = {"a", "r2", "t", "button", "a", "button", "t", "a",
                                             "b", "a",  "b", "r2",     "t", "button", "button"};
  EXPECT_EQ(seen, expected);
  form.Done();
}

TEST_F(FormTest, EnterPastTheLastFieldWithoutDefaultButtonEndsWithF10) {
  TForm form("Teszt", 5, 3, 60, 20, "");
  AddCheckBox(form, "a", 1, 0, 2, 1, "A", 0);
  AddCheckBox(form, "b", 2, 0, 2, 2, "B", 0);
  io.Type(keys::Enter + keys::Enter);
  EXPECT_EQ(static_cast<std::uint8_t>(RunForm(form)), kc::F10);
  form.Done();
}

TEST_F(FormTest, TogglingEventsAndExitKeys) {
  std::vector<std::string> events;
  int replace99 = 1;
  TForm form("Teszt", 5, 3, 60, 20, "", [&](TForm&, std::int16_t code, std::string& text, char& key) {
    events.push_back(std::to_string(code) + ":" + text + ":" + std::to_string(static_cast<std::uint8_t>(key)));
    if (code == 99 && replace99-- > 0) key = 0;
  });
  AddCheckBox(form, "cb", 1, 0, 2, 1, "Doboz", 0);
  for (int i = 1; i <= 3; ++i) AddRadioButton(form, "r" + std::to_string(i), 5, 0, 2, 1 + i, "R" + std::to_string(i), 0);
  AddButton(form, 3, 12, " Tovább "_852, 'T');
  // Space on the box, Down to r1, 'x' on it, Down to r2, 'X' on it; 't' is
  // kept back once by the event procedure, then ends the form.
  io.Type(" "s + keys::Down + "x" + keys::Down + "X" + "t" + "t");
  EXPECT_EQ(RunForm(form), 'T');
  EXPECT_EQ(GetFieldValue(form, "cb"), 1);
  EXPECT_EQ(GetRadioChoice(form, 5), 2);
  EXPECT_EQ(GetFieldValue(form, "r1"), 0);
  const std::vector<std::string> expected = {"-1::27", "1:Doboz:32", "1:R1:120", "1:R2:88", "99::84", "99::84"};
  EXPECT_EQ(events, expected);
  form.Done();
}

TEST_F(FormTest, TypedFieldsEscCancelsOnlyTheEditAndNothingIsSaved) {
  TForm form("Teszt", 5, 3, 60, 20, "urlap");
  AddInputField(form, "c", 1, 2, 2, 1, 'C', 10, "", 0, nullptr, false, TKeySet(), "alma", 0);
  AddInputField(form, "n", 2, 2, 2, 2, 'N', 4, "", 0, nullptr, false, TKeySet(), "12", 0);
  AddInputField(form, "s", 3, 2, 2, 3, 'S', 0, "-###", 0, nullptr, false, TKeySet(), "", 0);
  // 'k' starts an edit of c that Esc cancels; Tab to n, letters do nothing
  // there; "-42" into s, Tab wraps to c; then Esc ends the form.
  io.Type("k"s + keys::Esc);
  io.TypeAt(io.NowMs() + 500, keys::Tab + "ab" + keys::Tab + "-42" + keys::Tab + keys::Esc);
  EXPECT_EQ(RunForm(form), 27);
  EXPECT_EQ(GetFieldText(form, "c"), "alma      ");
  EXPECT_EQ(GetFieldText(form, "n"), "12  ");
  EXPECT_EQ(GetFieldValue(form, "s"), -42);
  EXPECT_EQ(GetFieldText(form, "s"), "-42+");
  EXPECT_EQ(Saved("urlap", "s"), "");
  form.Done();
}

TEST_F(FormTest, ValuesRoundTripThroughTheSettingsStore) {
  auto build = [](TForm& form) {
    AddCheckBox(form, "cb", 1, 2, 2, 1, "Doboz", 0);
    AddRadioButton(form, "r1", 2, 2, 2, 2, "R1", 1);
    AddRadioButton(form, "r2", 2, 2, 2, 3, "R2", 0);
    AddInputField(form, "c", 3, 2, 2, 4, 'C', 6, "", 0, nullptr, false, TKeySet(), "", 0);
    AddInputField(form, "s", 4, 2, 2, 5, 'S', 0, "###.##", 0, nullptr, false, TKeySet(), "", 0);
    AddInputField(form, "kept", 5, 0, 2, 6, 'C', 6, "", 0, nullptr, false, TKeySet(), "", 0);
  };
  {
    TForm form("Teszt", 5, 3, 60, 20, "urlap");
    build(form);
    io.Type(" "s + keys::Down + keys::Down + " " + keys::Down + "szilva" + keys::Tab + "12,5" + keys::Tab + "x" +
            keys::Enter);
    EXPECT_EQ(static_cast<std::uint8_t>(RunForm(form)), kc::F10);
    EXPECT_DOUBLE_EQ(GetFieldValue(form, "s"), 12.5);
    form.Done();
  }
  EXPECT_EQ(Saved("urlap", "cb"), "1");
  EXPECT_EQ(Saved("urlap", "r1"), "0");
  EXPECT_EQ(Saved("urlap", "r2"), "1");
  EXPECT_EQ(Saved("urlap", "c"), "szilva");  // not upper-cased
  EXPECT_EQ(Saved("urlap", "s"), " 1250");
  EXPECT_EQ(Saved("urlap", "kept"), "");
  {
    TForm form("Teszt", 5, 3, 60, 20, "urlap");
    build(form);
    std::string shown;
    onSnap = [&] { shown = Chars(7, 12, 8); };
    io.Type(keys::Snap + keys::Esc);
    EXPECT_EQ(RunForm(form), 27);
    EXPECT_EQ(GetFieldValue(form, "cb"), 1);
    EXPECT_EQ(GetRadioChoice(form, 2), 2);
    EXPECT_DOUBLE_EQ(GetFieldValue(form, "s"), 12.5);
    EXPECT_EQ(shown, " 12.50");
    form.Done();
  }
}

// Signed numbers through the form's text, the stored value and back, for
// pictures with the sign place first, last, a '+' sign place, none, and with
// decimals: 0, -5 and the largest and smallest values that fit (a negative
// number filling its digits shows its minus on the sign place).
TEST_F(FormTest, NumbersKeepTheirSignThroughTheStoreAndBack) {
  struct Case {
    std::string picture;
    std::vector<double> values;
  } cases[] = {
      {"-######", {0, -5, 999999, -999999}}, {"######-", {0, -5, 999999, -999999}},
      {"+####", {0, -5, 9999, -9999}},       {"######", {0, -5, 999999, -99999}},
      {"-###,##", {0, -5, 999.99, -999.99}}, {"###.##", {0, -5, 999.99, -99.99}},
  };
  for (const Case& c : cases) {
    auto build = [&c](TForm& form, bool withValues) {
      for (std::size_t i = 0; i < c.values.size(); ++i)
        AddInputField(form, "v" + std::to_string(i), static_cast<int>(i), 2, 2, static_cast<int>(i) + 1, 'S', 0,
                      c.picture, 0, nullptr, false, TKeySet(), "", withValues ? c.values[i] : 0);
    };
    const std::string section = "el" + c.picture;
    for (int run = 0; run < 2; ++run) {  // built with the values, then loaded from the store
      TForm form("Teszt", 5, 3, 60, 20, section);
      build(form, run == 0);
      io.Type(F10);
      EXPECT_EQ(static_cast<std::uint8_t>(RunForm(form)), kc::F10);
      for (std::size_t i = 0; i < c.values.size(); ++i) {
        const std::string name = "v" + std::to_string(i), where = c.picture + " " + std::to_string(c.values[i]);
        const TFormField& f = *FindFieldByName(form, name);
        EXPECT_DOUBLE_EQ(f.Value, c.values[i]) << where << " run " << run;
        EXPECT_EQ(f.Text, FormatPicture(c.picture, c.values[i])) << where;
        const std::string saved = Saved(section, name);
        EXPECT_NEAR(static_cast<double>(ScaleExtended(ParseFieldNumber(saved), -f.Decimals)), c.values[i], 1e-9)
            << where << " stored as \"" << saved << "\"";
        EXPECT_NEAR(static_cast<double>(ScaleExtended(ParseFieldNumber(GetFieldText(form, name)), -f.Decimals)),
                    c.values[i], 1e-9)
            << where;
      }
      form.Done();
    }
  }
  // Typed: the minus and every digit of the picture.
  {
    TForm form("Teszt", 5, 3, 60, 20, "tipus");
    AddInputField(form, "osszeg", 1, 2, 2, 1, 'S', 0, "-######", 0, nullptr, false, TKeySet(), "", 0);
    io.Type("-123456" + keys::Enter + F10);
    EXPECT_EQ(static_cast<std::uint8_t>(RunForm(form)), kc::F10);
    EXPECT_EQ(GetFieldValue(form, "osszeg"), -123456);
    EXPECT_EQ(ParseFieldNumber(Saved("tipus", "osszeg")), -123456);
    form.Done();
  }
}

// Settings that cannot be stored leave the run's result and are said in one
// message naming the file: the configuration folder a file (slot 2 can be
// neither loaded nor saved), adat.res a folder (slot 3 cannot be read).
TEST_F(FormTest, SettingsThatCannotBeStoredLeaveTheRunsResultAndAreSaid) {
  struct Case {
    int slot;
    const char* file;
  } cases[] = {{2, "cfgfile"}, {3, "adat.res"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (int slot = 1; slot <= 4; ++slot) ResFree(slot);
    if (c.slot == 2) {
      std::ofstream(dir_ + "/cfgfile") << "x";
      setenv("XDG_CONFIG_HOME", (dir_ + "/cfgfile").c_str(), 1);
      ResPaths();
      EXPECT_THROW(ResLoad(2), SettingsIoError);
    } else {
      fs::create_directory(dir_ + "/data/adat.res");
    }
    TForm form("Teszt", 5, 3, 60, 20, "urlap");
    AddCheckBox(form, "cb", 1, c.slot, 2, 1, "Doboz", 0);
    std::string shown;
    onSnap = [&] {
      for (int row = 1; row <= 25; ++row) shown += Chars(1, 80, row) + "\n";
    };
    io.Type(" "s + F10 + keys::Snap + keys::Enter);
    EXPECT_EQ(static_cast<std::uint8_t>(RunForm(form)), kc::F10);
    EXPECT_EQ(GetFieldValue(form, "cb"), 1);
    EXPECT_NE(shown.find("A beállítások nem menthetők:"_852), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.file), std::string::npos) << shown;
    form.Done();
  }
}

TEST_F(FormTest, DownOpensTheOptionPopupUnderTheField) {
  const auto list = MakeOptionList({"alma", "korte", "szilva"}, 6);
  TForm form("Teszt", 5, 3, 60, 20, "");
  AddInputField(form, "o", 1, 0, 2, 1, 'C', 6, "", 3, list.data(), false, TKeySet(), "", 1);
  AddCheckBox(form, "cb", 2, 0, 2, 2, "Doboz", 0);
  std::vector<std::string> rows;
  onSnap = [&] { rows.push_back(Chars(7, 14, 5)); };
  io.Type(keys::Down + keys::Snap + keys::Down + keys::Down + keys::Enter + keys::Snap + keys::Esc);
  EXPECT_EQ(RunForm(form), 27);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "╔[■]═══╗"_852);  // the pop-up's frame under the field, its column, the row below
  EXPECT_EQ(rows[1], "[ ] Dobo");      // and the screen back after it
  EXPECT_EQ(GetFieldValue(form, "o"), 3);
  EXPECT_EQ(GetFieldText(form, "o"), "szilva");
  EXPECT_EQ(Focus(form), "cb");  // the choice moves on as Enter does
  form.Done();
}

TEST_F(FormTest, MouseTogglesPicksAndPressesButtons) {
  TForm form("Teszt", 5, 3, 60, 20, "");
  AddCheckBox(form, "cb", 1, 0, 2, 1, "Doboz", 0);
  AddRadioButton(form, "r1", 2, 0, 2, 2, "R1", 1);
  AddRadioButton(form, "r2", 2, 0, 2, 3, "R2", 0);
  AddButton(form, 3, 12, " Kilép "_852, 27);
  AddButton(form, 13, 12, " Ok ", static_cast<char>(kc::F10));
  // Inner cell (2, 1) is screen (7, 4); the Ok button at (17, 14).
  TypeSpaced({Click(7, 4), Click(8, 6), Click(18, 14)});
  EXPECT_EQ(static_cast<std::uint8_t>(RunForm(form)), kc::F10);
  EXPECT_EQ(GetFieldValue(form, "cb"), 1);
  EXPECT_EQ(GetRadioChoice(form, 2), 2);
  form.Done();
  // Also while the default button holds the focus, a click on another
  // button ends the form with that button's key.
  TForm form2("Teszt", 5, 3, 60, 20, "");
  AddCheckBox(form2, "cb", 1, 0, 2, 1, "Doboz", 0);
  AddButton(form2, 3, 12, " Kilép "_852, 27);
  AddButton(form2, 13, 12, " Ok ", static_cast<char>(kc::F10));
  TypeSpaced({keys::Enter, Click(9, 14)});
  EXPECT_EQ(RunForm(form2), 27);
  EXPECT_FALSE(form2.ButtonFocused());
  form2.Done();
}

TEST_F(FormTest, FormsThatCannotRun) {
  {
    TForm form("Teszt", 5, 3, 60, 20, "");
    AddLabel(form, 1, 1, "Csak szöveg"_852);
    EXPECT_EQ(RunForm(form), 27);
    form.Done();
  }
  {
    TForm form("Teszt", 5, 3, 60, 20, "");
    AddCheckBox(form, "cb", 1, 0, 2, 1, "Doboz", 0);
    EnableFieldByName(form, false, "cb", false);
    std::string message;
    onSnap = [&] { message = ShownRow(12) + ShownRow(13); };
    io.Type(keys::Snap + keys::Enter);
    EXPECT_EQ(RunForm(form), 27);
    EXPECT_NE(message.find("Checkbox: hiba!"), std::string::npos) << message;
    form.Done();
  }
}

}  // namespace
