/*
 * Builds and draws dialog forms, converts their field values and keeps these in the settings
 * slots. The Add functions chain editable items, static items and buttons in the order they are
 * added; the form owns the objects and the chains just point at them. A field's Text is the form
 * shown through its picture, while RawFieldText takes out the characters that are edited and
 * stored, and FormatFieldText goes the other way. Items belong in the form before Draw, which sets
 * their mouse bounds. Until Draw has run DrawFormField does nothing, so values can be set on a
 * form not yet shown.
 */
#include "screen/forms.h"

#include <algorithm>
#include <cmath>

#include "core/codepage.h"
#include "core/numtext.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/io_result.h"
#include "screen/colours.h"
#include "screen/fieldedit.h"
#include "screen/mouse.h"
#include "screen/msgbox.h"
#include "screen/options.h"
#include "screen/screen.h"

namespace {

constexpr std::uint8_t kFormAttr = 11, kFieldAttr = 12, kActiveAttr = 13, kOffAttr = 14, kButtonAreaAttr = 6;
constexpr char kDropMark[] = " [\x19]";  // the drop-down mark, chr(25) an arrow down

bool HasOptions(const TFormField& f) { return f.Options != nullptr && f.OptionCount > 0; }

// The option number a field's Value names, 0 when it names none.
int OptionNumber(const TFormField& f) {
  // The range is checked before the cast, so no value too large for an int reaches it. The
  // fraction is cut: 2.7 names option 2.
  if (!HasOptions(f) || f.Value < 1 || f.Value > f.OptionCount) return 0;
  return static_cast<int>(std::trunc(f.Value));
}

}  // namespace

// A field without a list still counts as a drop-down when its caller accepts F1, so the caller can
// offer a choice of its own through the event.
bool TFormField::HasDropDown() const { return IsInput() && (HasOptions(*this) || AcceptKeys[kc::F1]); }

// --- The form object -----------------------------------------------------------------

TForm::TForm(std::string_view title, int x1, int y1, int x2, int y2, std::string_view formName,
             TFormEventProc eventProc)
    : TWindow(x1, y1, x2, y2), FormName(formName), EventProc(std::move(eventProc)) {
  SetWindowTitle(title);
  // F10 and Esc end every form from the start; AddButton appends the key of each button to these.
  ExitKeys = {static_cast<char>(kc::F10), 27};
  SetWindowTextAttr(StyleAttr(kFieldAttr));
  FrameAttr = StyleAttr(kFormAttr);
  TitleAttr = StyleAttr(kFormAttr);
}

TForm::~TForm() { Done(); }

// The chain pointers are cleared before their owners go, so none is left pointing at a freed item.
// The destructor calls this as well, and after an earlier call it finds the lists empty.
void TForm::Done() {
  FirstField = LastField = CurrentField = nullptr;
  FirstStatic = LastStatic = nullptr;
  FirstButton = LastButton = DefaultButton = nullptr;
  items_.clear();
  buttons_.clear();
  TWindow::Done();
}

// Each item is allocated on its own, so the chain pointers stay valid when items_ grows. The order
// of the calls becomes the order in which the focus moves and the items are drawn.
TFormField* TForm::NewItem(bool editable) {
  auto owned = std::make_unique<TFormField>();
  TFormField* f = owned.get();
  items_.push_back(std::move(owned));
  TFormField*& first = editable ? FirstField : FirstStatic;
  TFormField*& last = editable ? LastField : LastStatic;
  f->Prev = last;
  if (last != nullptr) last->Next = f;
  else first = f;
  last = f;
  return f;
}

// A button with F10 becomes the default button; if several have it, the last one added is used.
void TForm::AddOwnedButton(std::unique_ptr<TButton> button) {
  TButton* b = button.get();
  buttons_.push_back(std::move(button));
  if (LastButton != nullptr) LastButton->Next = b;
  else FirstButton = b;
  LastButton = b;
  if (static_cast<std::uint8_t>(b->HotKey) == kc::F10) DefaultButton = b;
}

// These bounds serve the mouse, in screen coordinates. A scrolling field counts its Decimals
// cells, because its Text can be longer than what is shown; a drop-down gets four more for its
// mark.
void TForm::PlaceFormField(TFormField& f) {
  const int x1 = X1 + f.PosX, y = Y1 + f.PosY;
  int x2 = x1 + (f.Scrolls() ? f.Decimals : static_cast<int>(f.Text.size()));
  if (f.Editable() && f.HasDropDown()) x2 += 4;
  SetViewBounds(f, x1, y, x2, y);
  SetIncludeBorder(f);
}

void TForm::DrawFormField(TFormField& f, bool active) {
  // The window is not there yet: its items would land relative to whatever
  // window is current, outside the area the form saves and restores.
  if (!drawn_ || !IsOpen()) return;
  std::uint8_t attr = StyleAttr(kFieldAttr);
  // The negative Key is tested first because InitFormField leaves static items with Enabled false,
  // and they would otherwise show in the style of switched-off fields.
  if (f.Key < 0) attr = StyleAttr(kFormAttr);
  else if (!f.Enabled) attr = StyleAttr(kOffAttr);
  else if (active) attr = StyleAttr(kActiveAttr);
  std::string shown;
  if (f.IsInput()) {
    // The text is cut or padded to exactly DisplayWidth, so a shorter value leaves nothing of the
    // old one on the screen.
    shown = f.Text.substr(0, std::min<std::size_t>(f.Text.size(), f.DisplayWidth));
    if (shown.size() < f.DisplayWidth) shown.resize(f.DisplayWidth, ' ');
    if (f.HasDropDown()) shown += kDropMark;
  } else if (f.Key >= 0) {
    shown = (f.Radio ? "( ) " : "[ ] ") + f.Text;
    if (f.Value > 0) shown[1] = 'X';
  } else {
    shown = f.Text;
  }
  MouseHidden hidden;
  LockScreenUpdate();
  if (f.Key == kFormFieldLabel) {
    WriteAt(f.PosX, f.PosY, shown, StyleAttr(kFieldAttr));
  } else if (f.Key == kFormVLine) {
    WriteDownAt(f.PosX, f.PosY, shown, attr);
  } else if (f.Key == kFormHLine) {
    // Each cell becomes a junction where lines above or below meet it.
    static const std::string up("│├┬┤┼┌┐"_852), down("│├┴┤┼└┘"_852);
    // The neighbours are read from the screen itself, so the vertical lines must already be there
    // when a horizontal one is drawn; Draw sees to that order. Cells beyond the screen's edge
    // count as empty.
    const int row = WindowToScreenRow(f.PosY);
    const int len = static_cast<int>(shown.size());
    auto charAt = [](int col, int r) -> char {
      if (col < 1 || col > ScreenCols || r < 1 || r > ScreenRows) return 0;
      return static_cast<char>(CellChar(ScreenBuffer()[static_cast<std::size_t>((r - 1) * ScreenCols + col - 1)]));
    };
    for (int i = 0; i < len; ++i) {
      const int col = WindowToScreenColumn(f.PosX + i);
      int v = 0;
      if (const char c = charAt(col, row - 1); c != 0 && up.find(c) != std::string::npos) v += 8;
      if (i > 0) v += 4;
      if (i < len - 1) v += 2;
      if (const char c = charAt(col, row + 1); c != 0 && down.find(c) != std::string::npos) v += 1;
      // v: 8 a line above, 4 this line goes on left, 2 right, 1 a line below.
      static const std::string_view kinds = "\x03\x05\x07\x0a\x0b\x0c\x0d\x0e\x0f";
      static const std::string glyphs("┌┐┬└├┘┤┴┼"_852);
      // An inner cell with a line above has 8 + 4 + 2 = 14, the eighth kind, and gets the eighth
      // glyph, "┴". With nothing above or below it has 6, which is not listed, and stays a plain
      // "─". The two strings must keep the same order.
      const std::size_t at = kinds.find(static_cast<char>(v));
      shown[static_cast<std::size_t>(i)] = at != std::string_view::npos ? glyphs[at] : "─"_852[0];
    }
    WriteAt(f.PosX, f.PosY, shown, attr);
  } else {
    WriteAt(f.PosX, f.PosY, shown, attr);
    // The cell after the value is blanked in the form's style. On a drop-down field this is the
    // leading blank of the mark, so the brackets stand apart from the field.
    if (f.IsInput()) FillWindowCells(f.PosX + f.DisplayWidth, f.PosY, 1, ' ', StyleAttr(kFormAttr));
  }
  UnlockScreenUpdate();
}

void TForm::Draw() {
  MouseHidden hidden;
  LockScreenUpdate();
  TWindow::Draw();
  // Set before the items are drawn, since DrawFormField returns at once without it.
  drawn_ = true;
  FillWindow(' ', StyleAttr(kFormAttr));
  // The horizontal lines wait for a second pass, because they choose their junctions from what is
  // already on the screen.
  for (TFormField* f = FirstStatic; f != nullptr; f = f->Next)
    if (f->Key != kFormHLine) DrawFormField(*f, false);
  for (TFormField* f = FirstStatic; f != nullptr; f = f->Next)
    if (f->Key == kFormHLine) DrawFormField(*f, false);
  for (TFormField* f = FirstField; f != nullptr; f = f->Next) {
    PlaceFormField(*f);
    DrawFormField(*f, false);
  }
  for (TButton* b = FirstButton; b != nullptr; b = b->Next) {
    // The area around a button, and its shadow, stay inside the frame.
    b->ClipX2 = static_cast<std::int16_t>(X2 - 1);
    b->ClipY2 = static_cast<std::int16_t>(Y2 - 1);
    ColourScreenRect(std::max(b->X1 - 1, X1 + 1), std::max(b->Y1 - 1, Y1 + 1), std::min(b->X2 + 2, X2 - 1),
                     std::min(b->Y2 + 1, Y2 - 1), StyleAttr(kButtonAreaAttr));
    b->State = 0;
    b->DrawButton(false);
  }
  UnlockScreenUpdate();
}

// The distance is taken before the base class changes X1 and Y1. Fields are placed afresh from the
// new corner, while buttons keep their own position and are shifted by the distance.
void TForm::MoveTo(int newX1, int newY1) {
  const int dx = newX1 - X1, dy = newY1 - Y1;
  TWindow::MoveTo(newX1, newY1);
  if (X1 != newX1 || Y1 != newY1) return;  // it did not move
  for (TFormField* f = FirstField; f != nullptr; f = f->Next) PlaceFormField(*f);
  for (TButton* b = FirstButton; b != nullptr; b = b->Next) b->PlaceButton(b->Col + dx, b->Row + dy);
}

// --- Building ------------------------------------------------------------------------

namespace {

TFormField& InitFormField(TFormField& f, std::string_view name, int x, int y, std::string_view text, int key,
                          double value) {
  f.Name.assign(name.substr(0, 255));
  f.PosX = static_cast<std::int16_t>(x);
  f.PosY = static_cast<std::int16_t>(y);
  f.Text.assign(text.substr(0, 255));
  f.Key = static_cast<std::int16_t>(key);
  f.Value = value;
  f.Enabled = key >= 0;
  return f;
}

// Slot 2 sets bit 2, the value 4, so loading and saving can pass over slots no item uses. A number
// outside 1 to 30 sets no bit, which also keeps the shift within a 32-bit int.
void UseSlot(TForm& form, TFormField& f, int slot) {
  f.SettingsSlot = slot;
  if (slot >= 1 && slot <= 30) form.SlotMask |= 1 << slot;
}

bool AddBox(TForm& form, std::string_view name, int key, int slot, int x, int y, std::string_view caption, int value,
            bool radio) {
  TFormField& f = InitFormField(*form.NewItem(true), name, x, y, caption, key, value);
  f.Radio = radio;
  UseSlot(form, f, slot);
  return true;
}

bool AddStatic(TForm& form, int x, int y, std::string_view text, int key) {
  InitFormField(*form.NewItem(false), "", x, y, text, key, 0);
  return true;
}

}  // namespace

bool AddCheckBox(TForm& form, std::string_view name, int key, int slot, int x, int y, std::string_view caption,
                 int value) {
  return AddBox(form, name, key, slot, x, y, caption, value, false);
}

bool AddRadioButton(TForm& form, std::string_view name, int key, int slot, int x, int y, std::string_view caption,
                    int value) {
  return AddBox(form, name, key, slot, x, y, caption, value, true);
}

bool AddLabel(TForm& form, int x, int y, std::string_view text) { return AddStatic(form, x, y, text, kFormLabel); }

bool AddFieldLabel(TForm& form, int x, int y, std::string_view text) {
  return AddStatic(form, x, y, text, kFormFieldLabel);
}

bool AddHLine(TForm& form, int x, int y, int length) {
  // A negative length gives an empty line and one above 255 is cut.
  return AddStatic(form, x, y, std::string(static_cast<std::size_t>(std::clamp(length, 0, 255)), "─"_852[0]),
                   kFormHLine);
}

bool AddVLine(TForm& form, int x, int y, int length) {
  return AddStatic(form, x, y, std::string(static_cast<std::size_t>(std::clamp(length, 0, 255)), "│"_852[0]),
                   kFormVLine);
}

bool AddInputField(TForm& form, std::string_view name, int key, int slot, int x, int y, char fieldType, int width,
                   std::string_view picture, int optionCount, const char* options, bool optionsOnly,
                   const TKeySet& acceptKeys, std::string_view text, double value) {
  // Both checks come before NewItem, so a refused field leaves the form unchanged. They also
  // ensure that the picture is not empty when its last character is looked at below.
  if (width <= 0 && picture.empty()) return false;
  if (fieldType != 'C' && fieldType != 'D' && fieldType != 'N' && fieldType != 'S') return false;
  std::string pic(picture.substr(0, 255));
  if (pic.empty()) pic.assign(static_cast<std::size_t>(std::min(width, 255)), '#');
  TFormField& f = InitFormField(*form.NewItem(true), name, x, y, text, key, value);
  UseSlot(form, f, slot);
  f.Options = options;
  f.OptionCount = static_cast<std::int16_t>(options != nullptr ? std::max(optionCount, 0) : 0);
  f.FieldType = fieldType;
  f.Picture = pic;
  f.OptionsOnly = optionsOnly;
  f.AcceptKeys = acceptKeys;
  if (HasOptions(f)) f.AcceptKeys.set(kc::F1);
  int display = static_cast<int>(pic.size());
  // A decimal sign that ends the picture has no digits after it and is left out of the shown
  // width.
  if (fieldType == 'S' && (pic.back() == ',' || pic.back() == '.')) --display;
  f.DisplayWidth = static_cast<std::uint8_t>(display);
  int edit = 0, decimals = 0;
  // A text longer than its picture scrolls: width 40 with a picture of 20 characters edits 40
  // characters in 20 cells, and Decimals carries the 20.
  if (fieldType == 'C' && static_cast<int>(pic.size()) < width) {
    edit = std::min(width, 255);
    decimals = static_cast<int>(pic.size());
  } else {
    bool separator = false;
    // Each separator starts the count of decimals again, so only the digits after the last one
    // count. "#.###,##" reaches 3 after the point, returns to 0 at the comma and ends with 2
    // decimals and 6 edited digits. A sign place adds one to the edited width.
    for (char c : pic) {
      if (c == '#' || c == '@') {
        ++edit;
        if (fieldType == 'S' && separator) ++decimals;
      } else if (fieldType == 'S' && (c == '+' || c == '-')) {
        ++edit;
        f.Signed = true;
      } else if (fieldType == 'S' && (c == ',' || c == '.' || c == ':')) {
        separator = true;
        decimals = 0;
      }
    }
  }
  f.EditWidth = static_cast<std::uint8_t>(edit);
  f.Decimals = static_cast<std::uint8_t>(decimals);
  // A non-zero value wins over the text passed in, and the text of the option it names wins over
  // both.
  if (value != 0) f.Text = FormatPicture(f.Picture, value);
  else f.Text = FormatFieldText(f, f.Text);
  if (const int n = OptionNumber(f); n > 0) f.Text = GetOptionItem(n, f.Options, f.EditWidth);
  return true;
}

// The key also joins the form's exit keys, so pressing it ends the form even without the mouse.
// The place is worked out from the form's present corner.
void AddButton(TForm& form, int x, int y, std::string_view caption, char key) {
  form.ExitKeys += key;
  auto b = std::make_unique<TButton>();
  b->InitButton(caption.substr(0, 30), key);
  b->PlaceButton(form.X1 + x - 1, form.Y1 + y - 1);
  form.AddOwnedButton(std::move(b));
}

// --- Values --------------------------------------------------------------------------

std::string FormatFieldText(const TFormField& f, std::string_view raw) {
  // The raw digits have no decimal point: with 2 decimals "1234" is shown as 12.34. An empty
  // scrolling text becomes EditWidth blanks, and other texts are laid into the mask.
  if (f.FieldType == 'S') return FormatPicture(f.Picture, ScaleExtended(ParseFieldNumber(raw), -f.Decimals));
  if (f.Scrolls()) return raw.empty() ? std::string(f.EditWidth, ' ') : std::string(raw);
  return FillMask(f.Picture, raw);
}

// Only characters on '#' and '@' places are kept, so "2024.05.17" under "####.##.##" gives
// "20240517". A scrolling text has no mask to take away and is returned whole.
std::string RawFieldText(const TFormField& f, std::string_view text) {
  std::string raw;
  if (f.Scrolls()) {
    raw = text;
  } else {
    bool minusOutside = false;  // a '-' on a place that is not a digit's
    for (std::size_t i = 0; i < text.size(); ++i) {
      const bool digitPlace = i < f.Picture.size() && (f.Picture[i] == '#' || f.Picture[i] == '@');
      if (digitPlace) raw += text[i];
      else if (text[i] == '-' && f.FieldType == 'S') minusOutside = true;
    }
    // A negative number that fills its digits shows its minus on the sign
    // place: it is carried in front of the digits, in the blank just before
    // them when there is one.
    if (minusOutside && raw.find('-') == std::string::npos) {
      const std::size_t first = raw.find_first_not_of(' ');
      if (first != std::string::npos && first > 0) raw[first - 1] = '-';
      else raw.insert(raw.begin(), '-');
    }
  }
  if (f.FieldType == 'S' && f.Signed) raw += '+';
  return raw;
}

// Boxes and option fields take the text as a number, a box state or an option's place in the list.
// A number field expects digits without a decimal point, as RawFieldText gives them; other texts
// go through the mask and have Value 0.
void SetFieldFromText(TFormField& f, std::string_view text) {
  if (!f.IsInput() || HasOptions(f)) {
    f.Value = TextToInt16(text);
  } else if (f.FieldType == 'S') {
    f.Value = static_cast<double>(ScaleExtended(ParseFieldNumber(text), -f.Decimals));
    f.Text = FormatPicture(f.Picture, f.Value);
  } else {
    f.Value = 0;
    f.Text = FormatFieldText(f, text);
  }
  if (const int n = OptionNumber(f); n > 0) f.Text = GetOptionItem(n, f.Options, f.EditWidth);
}

TFormField* FindFieldByName(const TForm& form, std::string_view name) {
  for (TFormField* f = form.FirstField; f != nullptr; f = f->Next)
    if (f->Name == name) return f;
  return nullptr;
}

// An unknown name gives 0, which the caller cannot tell from a field whose value is 0.
double GetFieldValue(const TForm& form, std::string_view name) {
  const TFormField* f = FindFieldByName(form, name);
  return f != nullptr ? f->Value : 0;
}

// The text comes without the mask's separators; an unknown name gives an empty string.
std::string GetFieldText(const TForm& form, std::string_view name) {
  const TFormField* f = FindFieldByName(form, name);
  return f != nullptr ? RawFieldText(*f, f->Text) : std::string();
}

void SetFieldText(TForm& form, std::string_view name, std::string_view text) {
  TFormField* f = FindFieldByName(form, name);
  if (f == nullptr) return;
  SetFieldFromText(*f, text);
  form.DrawFormField(*f, f == form.CurrentField);
}

// The result is the place within the group, counted from 1 in the order of adding, or 0 when
// nothing is chosen.
std::int16_t GetRadioChoice(const TForm& form, int key) {
  std::int16_t n = 0;
  for (const TFormField* f = form.FirstField; f != nullptr; f = f->Next) {
    if (f->Key != key) continue;
    ++n;
    if (f->Value > 0) return n;
  }
  return 0;
}

// 0 leaves the group as it is. A number beyond the last button matches none, so the whole group
// ends up unchosen.
void SetRadioChoice(TForm& form, int key, int n) {
  if (n == 0) return;
  int i = 0;
  for (TFormField* f = form.FirstField; f != nullptr; f = f->Next) {
    if (f->Key != key || !f->Radio) continue;
    ++i;
    f->Value = i == n ? 1 : 0;
    form.DrawFormField(*f, f == form.CurrentField);
  }
}

// Every item with this Key changes, so one call switches a whole group. Without redraw the new
// state shows the next time the items are drawn.
void EnableFieldsByKey(TForm& form, bool redraw, int key, bool enabled) {
  for (TFormField* f = form.FirstField; f != nullptr; f = f->Next) {
    if (f->Key != key) continue;
    f->Enabled = enabled;
    if (redraw) form.DrawFormField(*f, f == form.CurrentField);
  }
}

void EnableFieldByName(TForm& form, bool redraw, std::string_view name, bool enabled) {
  TFormField* f = FindFieldByName(form, name);
  if (f == nullptr) return;
  f->Enabled = enabled;
  if (redraw) form.DrawFormField(*f, f == form.CurrentField);
}

// --- Settings ------------------------------------------------------------------------

namespace {

// Runs body for every slot of the form's mask with the slot loaded; a slot
// loaded before is left loaded. A slot that cannot be loaded or written is
// passed over: its failure is added to `failures` when given.
template <typename Body>
void ForEachFormSlot(TForm& form, Body body, std::string* failures = nullptr) {
  // A form without a name has no section to keep its values under, so nothing is loaded or saved
  // for it.
  if (form.FirstField == nullptr || form.FormName.empty()) return;
  for (int slot = 1; slot <= 3; ++slot) {
    if ((form.SlotMask & (1 << slot)) == 0) continue;
    // Noted before ResLoad, so that only a slot loaded here is freed at the end, after a failure
    // too.
    const bool wasLoaded = SettingsStore.slots[static_cast<std::size_t>(slot)].loaded;
    try {
      ResLoad(slot);
      body(slot);
    } catch (const SettingsIoError& e) {
      // The built-in values stand; a failed save never ends the run.
      if (failures) *failures += (failures->empty() ? "" : "\n") + SettingsFailureLines(e);
    }
    if (!wasLoaded) ResFree(slot);
  }
}

}  // namespace

void LoadFormValues(TForm& form) {
  ForEachFormSlot(form, [&form](int slot) {
    // Without a section in the slot the fields keep the values they were built with. Entries that
    // fit no field are passed over, and a slot that fails to load is not reported.
    std::int32_t index = ResFindSection(slot, form.FormName);
    if (index < 0) return;
    std::string key, value;
    while (ResNextEntry(slot, index, key, value)) {
      for (TFormField* f = form.FirstField; f != nullptr; f = f->Next) {
        if (f->Name == key && f->SettingsSlot == slot) {
          SetFieldFromText(*f, value);
          break;
        }
      }
    }
  });
}

void SaveFormValues(TForm& form) {
  std::string failures;
  ForEachFormSlot(form, [&form](int slot) {
    for (TFormField* f = form.FirstField; f != nullptr; f = f->Next) {
      if (f->SettingsSlot != slot || f->Key < 0 || f->Name.empty()) continue;
      // This must stay the same test as in SetFieldFromText, which reads the entry back: a box or
      // option field is stored as its number, any other as its raw text, so 12.34 with 2 decimals
      // is kept as the digits 1234.
      const bool byNumber = !f->IsInput() || HasOptions(*f);
      ResWrite(slot, form.FormName, f->Name, byNumber ? RealToStr(f->Value, 0) : RawFieldText(*f, f->Text));
    }
    // The slot is written out once, after all its fields are in it.
    ResSave(slot);
  }, &failures);
  // The failures of all slots are gathered first, so the user gets one message and the slots that
  // work are still saved.
  if (!failures.empty()) ShowSettingsFailure(failures);
}

void ShowSettingsFailure(std::string_view lines) {
  AskButtons(std::string("A beállítások nem menthetők:\n"_852) + std::string(lines), "");
}

std::string SettingsFailureLines(const SettingsIoError& e) {
  // The file as the Linux path it stands for.
  std::string path, name = e.Path();
  // When the path cannot be converted, the name stays as the error gave it.
  if (platform::ToLinuxPath(e.Path(), path) == platform::kIoOk && !path.empty()) name = platform::NameFromUtf8(path);
  // The error's own reason is used when it has one, else the text for its result code. Both are
  // turned into code page 852, which the screen shows.
  return name + "\n" + Utf8ToCp852(e.Why().empty() ? platform::IoResultWithReason(e.Io()) : e.Why());
}
