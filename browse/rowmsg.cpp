/*
 * Writes one-row messages near the current window and turns texts of blank-separated words into
 * menu bars. Each message saves its screen row and notes its column and width in the saved row
 * before drawing; AskAnswerKey reads these back to place its cursor, and RestoreSavedRow ends the
 * message. Texts are in code page 852, one byte to a cell, so lengths serve directly as widths,
 * and messages are converted just as they are drawn.
 */
#include "browse/rowmsg.h"

#include <algorithm>

#include "core/codepage.h"
#include "core/station.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/system_info.h"
#include "screen/colours.h"
#include "screen/keys.h"

namespace {

int Left() { return WindowLeft0() + 1; }
int Right() { return WindowRight0() + 1; }
int Top() { return WindowTop0() + 1; }
int Bottom() { return WindowBottom0() + 1; }

// Bytes outside a to z come back unchanged, so digits and accented letters also pass as hot
// letters in BuildHotKeyBar.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

void FramedMessage(int row, std::string_view text, TSavedRowPtr& save, bool inverse) {
  row = std::clamp(row, 1, static_cast<int>(ScreenRows));
  std::string shown(text.substr(0, 78));
  int w = shown.empty() ? 0 : static_cast<int>(shown.size()) + 2;
  int l = Left(), r = Right();
  // Between columns 11 and 70 a text of 18 characters gets width 20 and column 11 + (59 - 20) / 2
  // = 30. A text wider than the window starts left of it, and the limits below keep it on the
  // screen.
  int x = l + ((r - l) - w) / 2;
  x = std::max(x, 1);
  if (x + w > ScreenCols + 1) x = ScreenCols + 1 - w;
  SaveScreenRow(row, save, true);
  save->Column = static_cast<std::uint8_t>(x);
  save->Width = static_cast<std::uint8_t>(w);
  if (w == 0) return;
  std::uint8_t attr = GetTextAttribute();
  if (inverse) attr = InverseAttr(attr);
  PutScreenText(ToDisplayCodePage(" " + shown + " "), row, x, attr);
}

}  // namespace

bool StartBrowseModule() {
  bool ok = StartStationTag();
  UserName.clear();
  UserName = platform::NameFromUtf8(platform::LoginName());
  return ok;
}

// In "ab cd ef" word 2 is "cd" at position 4, and word 9 gives an empty text at position 9.
std::string FindNthWord(std::string_view text, int n, int& position) {
  std::size_t i = 0;
  int count = 0;
  while (true) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    ++count;
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    // Tested once a first word is found, so the returned rest has no leading blanks and a blank
    // text still ends as not found.
    if (n < 1) {
      position = static_cast<int>(i) + 1;
      return std::string(text.substr(i));
    }
    if (count == n) {
      position = static_cast<int>(i) + 1;
      return std::string(text.substr(i, end - i));
    }
    i = end;
  }
  position = static_cast<int>(text.size()) + 1;
  return {};
}

void ShowMessageBelowWindow(std::string_view text, TSavedRowPtr& save, bool inverse) {
  FramedMessage(std::min(Bottom() + 2, static_cast<int>(ScreenRows)), text, save, inverse);
}

void ShowMessageOnRow(int row, std::string_view text, TSavedRowPtr& save, bool inverse) {
  FramedMessage(row, text, save, inverse);
}

void ShowMessageAt(int x, int y, std::string_view text, TSavedRowPtr& save, std::uint8_t attr) {
  y = std::clamp(y, 1, static_cast<int>(ScreenRows));
  x = std::max(x, 1);
  // The loop below trims this to the screen: from column 70 of 80 at most 11 characters remain.
  int w = static_cast<int>(std::min<std::size_t>(text.size(), 80));
  while (w > 0 && x + w > ScreenCols + 1) --w;
  SaveScreenRow(y, save, true);
  save->Column = static_cast<std::uint8_t>(x);
  save->Width = static_cast<std::uint8_t>(w);
  if (w > 0) PutScreenText(ToDisplayCodePage(text.substr(0, static_cast<std::size_t>(w))), y, x, attr);
}

void ShowTopLineMessage(std::string_view text, TSavedRowPtr& save) {
  int row = std::max(Top() - 1, 1);
  int w = std::min(static_cast<int>(text.size()) + 2, 80);
  // With the last column at 70 and 8 characters, width 10 gives column 59, so the text fills 60 to
  // 67 and its closing blank 68.
  int x = std::max(Right() - 1 - w, 1);
  SaveScreenRow(row, save, true);
  save->Column = static_cast<std::uint8_t>(x);
  save->Width = static_cast<std::uint8_t>(w);
  std::string inner(text.substr(0, static_cast<std::size_t>(w - 2)));
  PutScreenChars(ToDisplayCodePage(" " + inner + " "), row, x);
  FillScreenAttr(w - 2, row, x + 1, InverseAttr(GetTextAttribute()));
}

void RestoreSavedRow(TSavedRowPtr& save, bool free) {
  if (!save) return;
  RestoreRowMessage(save, free);
  if (free) save.reset();
}

int AskAnswerKey(std::string_view question, std::string_view answers) {
  TOutputState state;
  SaveOutputState(state);
  TSavedRowPtr save;
  ShowMessageBelowWindow(question, save, true);
  int row = save->Row;
  // Column + Width - 1 is the closing blank, so one less is the last character: column 30 and
  // width 20 give 48. The one-row window set next starts at column 1, so this screen column also
  // serves inside it.
  int cursorCol = std::max(save->Column + save->Width - 2, 1);
  SetWindow(1, row, ScreenCols, row);
  MoveCursor(cursorCol, 1);
  RawShowCursor();
  int result = 0;
  while (true) {
    // The key is upper-cased but answers is not, so a letter a to z in answers can never match.
    char k = AsciiUpper(WaitKey());
    if (answers.empty()) break;
    auto pos = answers.find(k);
    if (k != 0 && pos != std::string_view::npos) {
      result = static_cast<int>(pos) + 1;
      break;
    }
    ErrorBeep();
  }
  RestoreSavedRow(save, true);
  RestoreOutputState(state);
  return result;
}

namespace {

// Expects the name already upper-cased, as BuildHotKeyBar passes it.
std::uint8_t KeyCodeOfName(const std::string& name) {
  if (name == "ESC") return 27;
  if (name == "ENTER") return 13;
  if (name == "DEL") return 211;
  static const std::string enter1(std::string_view("<┘"_852));
  static const std::string enter2 = std::string(1, static_cast<char>(17)) + std::string("┘"_852);
  if (name == enter1 || name == enter2) return 13;  // Enter drawn as an arrow
  // F1 gives 186 + 1 = 187; F10 has three characters and so needs its own test.
  if (name.size() == 2 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9')
    return static_cast<std::uint8_t>(186 + (name[1] - '0'));
  if (name == "F10") return 196;
  return 255;
}

}  // namespace

void BuildHotKeyBar(std::unique_ptr<TMenuBar>& bar, std::string_view text, int row, int fromX, int toX) {
  bar.reset();
  if (text.empty()) return;
  bar = std::make_unique<TMenuBar>(row);
  int words = WordCount(text);
  for (int i = 1; i <= words; ++i) {
    int pos = 0;
    std::string w = FindNthWord(text, i, pos);
    if (w.empty()) continue;
    if (w.find('~') != std::string::npos) {
      AddMenuItem(*bar, w.substr(1), w[0], nullptr);
    } else if (auto dash = w.find('-'); dash != std::string::npos) {
      std::uint8_t code = KeyCodeOfName(UpperCase852(w.substr(0, dash)));
      // The word F10-tárolás gets the caption ~F10~-tárolás and code 196.
      AddMenuItem(*bar, "~" + w.substr(0, dash) + "~" + w.substr(dash), static_cast<char>(code), nullptr);
    } else {
      // Stays 0 when every character is a lower-case letter: vissza becomes ~v~issza with key V.
      std::size_t hot = 0;
      for (std::size_t j = 0; j < w.size(); ++j)
        if (AsciiUpper(w[j]) == w[j]) {
          hot = j;
          break;
        }
      char key = AsciiUpper(w[hot]);
      AddMenuItem(*bar, w.substr(0, hot) + "~" + w[hot] + "~" + w.substr(hot + 1), key, nullptr);
    }
  }
  if (fromX > 0 && toX > 0) CentreMenuItems(*bar, fromX, toX);
  ActivateMenuBar(bar.get(), true);
}

void AddChoiceWords(TMenuBar& bar, std::string_view words) {
  const int n = WordCount(words);
  for (int i = 1; i <= n; ++i) {
    int pos = 0;
    std::string w = FindNthWord(words, i, pos).substr(0, 80);
    if (w.empty()) continue;
    std::string caption = w.size() > 2 ? w.substr(2) : std::string();
    // RrRögzités has key R and caption Rögzités, shown as ~R~ögzités. The search respects letter
    // case; when neither of the word's first two characters occurs in the caption, the item is
    // added without a mark.
    std::size_t hot = caption.find(w[0]);
    if (hot == std::string::npos && w.size() > 1) hot = caption.find(w[1]);
    if (hot != std::string::npos) caption = caption.substr(0, hot) + "~" + caption[hot] + "~" + caption.substr(hot + 1);
    AddMenuItem(bar, caption, UpCase852(w[0]), nullptr);
  }
}

void RunChoiceBar(std::string_view words, char& key, int& choice) {
  int row = std::min(Bottom() + 2, static_cast<int>(ScreenRows));
  TMenuBar bar(row);
  int n = WordCount(words);
  if (choice < 1 || choice > n) choice = 1;
  AddChoiceWords(bar, words);
  CentreMenuItems(bar, Left(), Right());
  ActivateMenuBar(&bar, true);
  key = RunMenuBar(bar, choice);
  bar.Done();
}
