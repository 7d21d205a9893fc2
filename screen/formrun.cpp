// The run loop of dialog forms: RunForm and the form's key reader, which
// moves the focus between the editable items and the default button, toggles
// boxes, presses buttons with the mouse and hands typed keys to the field
// editors and the option pop-up.
#include <climits>

#include "core/codepage.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "screen/colours.h"
#include "screen/fieldedit.h"
#include "screen/forms.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/msgbox.h"
#include "screen/options.h"

namespace {

using u8 = std::uint8_t;

// Key codes of 128 and more would come out negative from a signed char, so they are made unsigned
// before they are compared with the kc codes or used as an index into a key set.
u8 Byte(char c) { return static_cast<u8>(c); }
bool IsMouseCode(u8 k) { return (k >= 1 && k <= 7) || k == 255; }
bool HasOptions(const TFormField& f) { return f.Options != nullptr && f.OptionCount > 0; }

}  // namespace

// --- Field order ----------------------------------------------------------------------

TFormField* TForm::StepField(const TFormField* from, bool forward) const {
  // Without a start the walk begins at the first item, or at the last when going back. The end of
  // the chain gives null; wrapping round is left to the caller.
  TFormField* f = from != nullptr ? (forward ? from->Next : from->Prev) : (forward ? FirstField : LastField);
  while (f != nullptr && !(f->Enabled && f->Key >= 0)) f = forward ? f->Next : f->Prev;
  return f;
}

// Radio buttons with the same Key form one group. A group may have no choice yet, and then the Tab
// and Enter searches stop at its unchosen buttons too.
bool TForm::GroupHasChoice(std::int16_t key) const {
  for (const TFormField* f = FirstField; f != nullptr; f = f->Next)
    if (f->Radio && f->Key == key && f->Value > 0) return true;
  return false;
}

// A run of neighbouring boxes or inputs with the same non-zero Key is one Tab stop. With Keys 5,
// 5, 5, 0, Tab from the first 5 passes the other two and stops at the 0. A radio group is entered
// at its chosen button. INT_MIN fits no 16-bit Key, so without a start the first item is not taken
// for a member of a run.
TFormField* TForm::FindTabField(const TFormField* from, bool forward) const {
  int groupKey = from != nullptr ? from->Key : INT_MIN;
  for (TFormField* f = StepField(from, forward); f != nullptr; f = StepField(f, forward)) {
    const bool unchosen = f->Radio && f->Value <= 0 && GroupHasChoice(f->Key);
    if (!unchosen && (f->Radio || f->Key == 0 || f->Key != groupKey)) return f;
    groupKey = f->Key;
  }
  return nullptr;
}

// Unlike Tab, Enter stops at every item of a run that shares a Key; it passes over just the
// unchosen buttons of a radio group that has a choice.
TFormField* TForm::FindEnterField(const TFormField* from) const {
  for (TFormField* f = StepField(from, true); f != nullptr; f = StepField(f, true))
    if (!(f->Radio && f->Value <= 0 && GroupHasChoice(f->Key))) return f;
  return nullptr;
}

// The old item is redrawn as inactive before the new one is drawn active. Null leaves no item
// current, which is the state while the default button has the focus.
void TForm::SetCurrent(TFormField* field) {
  if (CurrentField != nullptr && CurrentField != field) DrawFormField(*CurrentField, false);
  CurrentField = field;
  if (field != nullptr) DrawFormField(*field, true);
}

// buttonFocus_ becomes true only when there is a default button. PressButton and PlaceCursor rely
// on this and use DefaultButton without a check.
void TForm::FocusDefaultButton(bool on) {
  buttonFocus_ = on && DefaultButton != nullptr;
  if (DefaultButton != nullptr) DefaultButton->SetButtonDefault(buttonFocus_);
}

// --- Toggling, buttons, the mouse ------------------------------------------------------

void TForm::Event(std::int16_t code, std::string& text, char& key) {
  if (EventProc) EventProc(*this, code, text, key);
}

// Pressing a radio button that is already chosen leaves it chosen, while a check box flips. The
// event gets a copy of the text and of the key, so what the handler writes into them is dropped
// here.
void TForm::ToggleField(TFormField& field, char key) {
  if (field.Radio) {
    field.Value = 1;
    for (TFormField* f = FirstField; f != nullptr; f = f->Next) {
      if (f == &field || f->Key != field.Key || f->Value <= 0) continue;
      f->Value = 0;
      DrawFormField(*f, false);
    }
  } else {
    field.Value = field.Value > 0 ? 0 : 1;
  }
  DrawFormField(field, &field == CurrentField);
  std::string text = field.Text;
  Event(1, text, key);
}

// The button follows the mouse, drawn pressed while the mouse is on it, until ReadUiKey gives 0.
// Dragging off the button before that cancels the press, as the result is the last position
// checked. The default button gives up its highlight meanwhile.
bool TForm::PressButton(TButton& button) {
  if (MouseHeld || MouseOutsideView(button)) return false;
  if (buttonFocus_) DefaultButton->SetButtonDefault(false);
  bool on = true;
  do {
    on = !MouseOutsideView(button);
    button.DrawButton(on);
  } while (ReadUiKey() != 0);
  button.DrawButton(false);
  if (buttonFocus_) DefaultButton->SetButtonDefault(true);
  return on;
}

TFormField* TForm::FieldUnderMouse() const {
  for (TFormField* f = FirstField; f != nullptr; f = f->Next)
    if (f->Enabled && f->Key >= 0 && MouseInView(*f)) return f;
  return nullptr;
}

// The button's place is in screen cells, an item's is relative to the window, hence the two cursor
// calls. A box has its cursor on the mark between the brackets, a number on its last shown cell,
// other inputs on their first.
void TForm::PlaceCursor() {
  if (buttonFocus_) {
    MoveCursorToScreenCell(DefaultButton->X1, DefaultButton->Y1);
  } else if (const TFormField* f = CurrentField; f != nullptr) {
    int x = f->PosX + 1;
    if (f->FieldType == 'S') x = f->PosX + f->DisplayWidth - 1;
    else if (f->IsInput()) x = f->PosX;
    MoveCursor(x, f->PosY);
  }
}

// The key goes back into the input, so the editor reads it as its first key. pending_ makes the
// next round of GetKey open that editor instead of waiting for a key.
void TForm::Pend(u8 key) {
  if (key == kc::Paste) PushBackTerminalPaste();
  else SetTypeAhead(std::string(1, static_cast<char>(key)));
  pending_ = true;
}

// The keys that start an edit of an input field.
bool TForm::StartsEdit(const TFormField& f, u8 key) const {
  // The terminal's paste goes into the field as typing would have; the
  // paste key of the program's own clipboard pastes only into an edit.
  if (key == kc::Paste) return LastTerminalPaste().has_value();
  if (key >= '0' && key <= '9') return true;
  if (f.FieldType == 'S')
    return ((key == ',' || key == '.' || key == ':') && f.Decimals > 0) || ((key == '+' || key == '-') && f.Signed);
  if (f.FieldType == 'C' || f.FieldType == 'D') {
    if (IsLetterOrDigit852(static_cast<char>(key))) return true;
    switch (key) {
      case kc::Home: case kc::Left: case kc::Right: case kc::End: case kc::Ins: case kc::Del: return true;
      default: break;
    }
  }
  return (key == kc::F1 && HasOptions(f)) || f.AcceptKeys[key];
}

// --- Editing ---------------------------------------------------------------------------

std::uint8_t TForm::EditCurrentField() {
  TFormField& f = *CurrentField;
  // The caller's own accept keys must end the edit as well, because the loop below reports them to
  // the event handler and may then go on editing.
  TKeySet exits = f.AcceptKeys;
  for (u8 k : {1, 2, 3, 4, 5, 6, 7, 255, 9, 13, 27, 143}) exits.set(k);
  for (u8 k : {kc::F10, kc::Up, kc::Down}) exits.set(k);
  if (HasOptions(f)) exits.set(kc::F1);
  TEditOptionsGuard guard;
  EditUpperCase = false;

  // Whether the edit changed the value: numbers by their value, texts
  // without the padding the editor adds.
  auto changed = [&f](const std::string& a, const std::string& b) {
    // Compared as numbers, "007" and "7" are no change, so no event is sent for them.
    if (f.FieldType == 'S') return ParseFieldNumber(a) != ParseFieldNumber(b);
    return TrimRight(a) != TrimRight(b);
  };
  std::string raw = RawFieldText(f, f.Text);
  u8 key = 0;
  do {
    const std::string start = raw;
    char k = 0;
    // EditInverse is off just for the EditField call; the pop-up and the event handler run with it
    // on. The guard restores the caller's settings on every way out.
    EditInverse = false;
    EditField(raw, f.FieldType, f.EditWidth, f.Decimals, f.Signed, f.Picture, f.PosX, f.PosY, exits, k);
    EditInverse = true;
    key = Byte(k);
    if (IsMouseCode(key)) {
      // A click that ended the edit counts as Enter, or as F10 when it pressed a button with that
      // key. A button with HotKey 27 keeps the mouse code, which makes the steps below leave out
      // the change event and the storing.
      u8 as = 13;
      for (TButton* b = FirstButton; b != nullptr; b = b->Next) {
        if (!PressButton(*b)) continue;
        if (Byte(b->HotKey) == kc::F10) as = kc::F10;
        else if (b->HotKey == 27) as = key;
        break;
      }
      key = as;
    }
    // In a field that takes only listed options, a changed text must equal one of them at full
    // EditWidth. The first match sets Value; without a match the key becomes F1, so the list opens
    // in the next step.
    if (f.OptionsOnly && HasOptions(f) && changed(raw, start) && !IsMouseCode(key) && key != 27 &&
        key != kc::F1 && key != kc::Down) {
      int match = 0;
      for (int n = 1; n <= f.OptionCount && match == 0; ++n)
        if (GetOptionItem(n, f.Options, f.EditWidth) == PadRight(raw, f.EditWidth)) match = n;
      if (match > 0) f.Value = match;
      else key = kc::F1;
    }
    if (HasOptions(f) && (key == kc::F1 || key == kc::Down)) {
      const u8 attr = GetTextAttribute();
      SetTextAttribute(StyleAttr(12));  // the pop-up shows in its inverse
      // Each option takes EditWidth + 1 characters of the list, so 3 options of width 10 are
      // passed as 33 characters. The pop-up opens one row below the field with the current
      // option's number.
      const int n = PickOption("", WindowToScreenColumn(f.PosX), WindowToScreenRow(f.PosY) + 1, f.Decimals,
                               f.Options, f.OptionCount * (f.EditWidth + 1), f.EditWidth + 1,
                               static_cast<int>(f.Value));
      SetTextAttribute(attr);
      // A pick counts as Enter and leaving the list without one as Esc, so the edited text is then
      // dropped.
      if (n > 0) {
        f.Value = n;
        raw = GetOptionItem(n, f.Options, f.EditWidth);
        key = 13;
      } else {
        key = 27;
      }
    }
    // The handler gets raw itself and may rewrite it. The key it leaves decides what follows: one
    // that is still an accept key starts another round of the edit, any other ends it.
    if ((changed(raw, start) && !IsMouseCode(key) && key != 27) || f.AcceptKeys[key]) {
      char c = static_cast<char>(key);
      Event(1, raw, c);
      key = Byte(c);
    }
  } while (f.AcceptKeys[key]);
  // The edited text has no decimal point, so with 2 decimals 1234 is stored as 12.34. After Esc or
  // a mouse code the field's old Text stays and is drawn again.
  if (!IsMouseCode(key) && key != 27) {
    if (f.FieldType == 'S') f.Value = static_cast<double>(ScaleExtended(ParseFieldNumber(raw), -f.Decimals));
    f.Text = FormatFieldText(f, raw);
  }
  DrawFormField(f, true);
  // Esc leaves just the edit: 0 makes GetKey read on, so the form stays open.
  return key == 27 ? 0 : key;
}

// --- The key reader -------------------------------------------------------------------

char TForm::GetKey() {
  // Keys that move the focus or start an edit are used up here. The loop ends with a key for
  // RunForm once nothing is pending and the button has no focus.
  for (;;) {
    u8 key = 0;
    if (pending_ && CurrentField != nullptr && CurrentField->IsInput()) {
      pending_ = false;
      key = EditCurrentField();
    } else {
      pending_ = false;
      PlaceCursor();
      key = Byte(TWindow::GetKey());
    }
    // On the default button Enter gives F10. Tab and the arrows release the button and go on to
    // the switch, where no item is current, so the search starts at an end of the chain.
    if (buttonFocus_) {
      if (key == 9 || key == kc::ShiftTab || key == kc::Up || key == kc::Down) {
        FocusDefaultButton(false);
      } else if (key == 13) {
        FocusDefaultButton(false);
        return static_cast<char>(kc::F10);
      } else if (key == 27 || key == kc::F10) {
        FocusDefaultButton(false);
        return static_cast<char>(key);
      } else if (key != 5) {
        continue;  // letters and the rest wait while the button has the focus
      }
    }
    TFormField* cur = CurrentField;
    const bool input = cur != nullptr && cur->Enabled && cur->IsInput();
    switch (key) {
      case kc::Up:
      case kc::Down: {
        // Down opens the list of a drop-down field instead of moving. Otherwise the arrows wrap
        // from the last item to the first and back, without visiting the default button.
        if (key == kc::Down && input && cur->HasDropDown()) {
          Pend(kc::F1);
        } else {
          const bool forward = key == kc::Down;
          TFormField* f = StepField(cur, forward);
          if (f == nullptr) f = StepField(nullptr, forward);
          if (f != nullptr) SetCurrent(f);
        }
        key = 0;
        break;
      }
      case 9:
      case kc::ShiftTab: {
        const bool forward = key == 9;
        TFormField* f = FindTabField(cur, forward);
        // Past the last stop Tab goes to the default button first and wraps round only when the
        // form has none.
        if (f == nullptr && DefaultButton != nullptr) {
          SetCurrent(nullptr);
          FocusDefaultButton(true);
        } else {
          if (f == nullptr) f = FindTabField(nullptr, forward);
          if (f != nullptr) SetCurrent(f);
        }
        key = 0;
        break;
      }
      case 13: {
        // Enter walks through the items, then to the default button, where the next Enter gives
        // F10. Without a default button it gives F10 at once.
        TFormField* f = FindEnterField(cur);
        if (f != nullptr) {
          SetCurrent(f);
          key = 0;
        } else if (DefaultButton == nullptr) {
          key = kc::F10;
        } else {
          SetCurrent(nullptr);
          FocusDefaultButton(true);
          key = 0;
        }
        break;
      }
      case ' ':
      case 'X':
      case 'x':
        if (cur != nullptr && cur->Enabled) {
          if (!cur->IsInput()) ToggleField(*cur, static_cast<char>(key));
          else if (cur->FieldType == 'C' || cur->FieldType == 'D') Pend(key);
          key = 0;
        }
        break;
      case kc::Del:
        if (input) {
          Pend(key);
          key = 0;
        }
        break;
      case 5: {
        if (TFormField* f = FieldUnderMouse(); f != nullptr) {
          if (buttonFocus_) FocusDefaultButton(false);
          // A click on an input that is not current just moves the focus there; a second click
          // opens the edit. A click on the last four columns, the drop-down mark, opens the list
          // at once.
          const bool again = f == cur;
          SetCurrent(f);
          if (!f->IsInput()) ToggleField(*f, static_cast<char>(key));
          else if (f->HasDropDown() && MouseX > f->X2 - 4) Pend(kc::F1);
          else if (again) Pend(key);
          key = 0;
        } else {
          // A pressed button stands for its hot key. A click that hits nothing leaves 0, and the
          // loop reads on.
          u8 pressed = 0;
          for (TButton* b = FirstButton; b != nullptr && pressed == 0; b = b->Next)
            if (PressButton(*b)) pressed = Byte(b->HotKey);
          if (pressed != 0 && buttonFocus_) FocusDefaultButton(false);
          key = pressed;
        }
        break;
      }
      default:
        if (input && StartsEdit(*cur, key)) {
          Pend(key);
          key = 0;
        }
        break;
    }
    if (key != 0 && !pending_ && !buttonFocus_) return static_cast<char>(key);
  }
}

// --- Running ---------------------------------------------------------------------------

char RunForm(TForm& form) {
  if (form.FirstField == nullptr && form.FirstButton == nullptr) return 27;
  if (form.FirstField == nullptr) HideCursor();
  // Stored values are loaded before the -1 event, so the handler sees them and can still change or
  // disable items before the first focus is chosen and the form is drawn.
  LoadFormValues(form);
  if (form.EventProc) {
    std::string text;
    char key = 27;
    form.EventProc(form, -1, text, key);
  }
  form.CurrentField = form.FindTabField(nullptr, true);
  if (form.CurrentField == nullptr && form.FirstButton == nullptr) {
    AskButtons("Checkbox: hiba!", "");
    return 27;
  }
  form.Draw();
  if (form.CurrentField != nullptr) form.DrawFormField(*form.CurrentField, true);
  u8 key = 0;
  for (;;) {
    key = Byte(form.GetKey());
    // The letters a to z become capitals before the test against the exit keys.
    if (key >= 'a' && key <= 'z') key = static_cast<u8>(key - 'a' + 'A');
    // The handler can refuse the exit by setting the key to 0 or to one that is no exit key; the
    // form then runs on. Esc skips this event, and its values are not saved.
    if (form.IsExitKey(key) && key != 27 && form.EventProc) {
      std::string text;
      char c = static_cast<char>(key);
      form.EventProc(form, 99, text, c);
      key = Byte(c);
    }
    if (key != 0 && form.IsExitKey(key)) break;
  }
  if (key != 27) SaveFormValues(form);
  ShowCursor();
  return static_cast<char>(key);
}
