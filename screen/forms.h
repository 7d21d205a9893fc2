// Dialog forms: a framed window of check boxes, radio buttons, typed input
// fields, labels, lines and buttons. The caller builds the form item by item,
// runs it with RunForm, reads the results by field name and destroys it.
//
// Values of fields marked with a settings slot (1..3) are kept in the
// settings store, one section per form (FormName), one key per field Name:
// check boxes, radio buttons and option fields as their number
// (RealToStr(Value, 0)), other input fields as their raw text. They are
// loaded at the start of every run and saved after a run that did not end
// with Esc, so a dialog reopens with the user's last choices.
//
// Signed decimal fields ('S'): Value is the number as shown (the raw digits
// scaled by 10 to the power -Decimals); the raw text and the settings hold
// the digits without a decimal point.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "screen/buttons.h"
#include "screen/choice.h"
#include "screen/window.h"

// Group keys of static items.
inline constexpr std::int16_t kFormLabel = -1;
inline constexpr std::int16_t kFormHLine = -2;
inline constexpr std::int16_t kFormVLine = -3;
inline constexpr std::int16_t kFormFieldLabel = -4;

// One item of a form. The view rectangle is the item's screen cells, set by
// PlaceFormField for the mouse tests (border included).
class TFormField : public TView {
 public:
  std::int16_t PosX = 0, PosY = 0;  // in the form's inner area, (1, 1) its first cell
  std::string Name;                 // '' for static items
  std::string Text;                 // caption, or the formatted value of an input field
  char FieldType = ' ';             // ' ' boxes, buttons, statics; 'C' 'D' 'N' 'S' input
  std::uint8_t DisplayWidth = 0;
  std::uint8_t EditWidth = 0;
  std::uint8_t Decimals = 0;  // 'S': decimals; a scrolling 'C' field: its shown width
  bool Signed = false;
  TKeySet AcceptKeys;  // handed to the event procedure without leaving the field
  std::string Picture;
  const char* Options = nullptr;  // option list (screen/options.h), not owned
  std::int16_t OptionCount = 0;
  bool OptionsOnly = false;  // typed text must match an option
  TFormField* Next = nullptr;
  TFormField* Prev = nullptr;
  std::int16_t Key = 0;  // >= 0 editable (group key), or one of the kForm... statics
  double Value = 0;
  bool Radio = false;
  bool Enabled = false;
  std::int32_t SettingsSlot = 0;

  bool IsInput() const { return FieldType != ' '; }
  bool Editable() const { return Key >= 0; }
  // An input field with an option list or F1 among its AcceptKeys.
  bool HasDropDown() const;
  // A 'C' field that shows fewer cells than it holds.
  bool Scrolls() const { return FieldType == 'C' && Decimals > 0; }
};

class TForm;
// Called with code -1 at the start (Text '', Key Esc), 1 after the user
// changed an item (a box's caption or a field's raw text, and the key), 99
// for an exit key other than Esc (the procedure may replace Key; a key that
// is not an exit key lets the form go on).
using TFormEventProc = std::function<void(TForm& form, std::int16_t code, std::string& text, char& key)>;

class TForm : public TWindow {
 public:
  // InitForm: the window with its title; no items; exit keys F10 and Esc;
  // text attribute colour entry 12, frame and title entry 11.
  TForm(std::string_view title, int x1, int y1, int x2, int y2, std::string_view formName,
        TFormEventProc eventProc = nullptr);
  ~TForm() override;

  TFormField* FirstField = nullptr;
  TFormField* LastField = nullptr;
  TFormField* CurrentField = nullptr;
  TFormField* FirstStatic = nullptr;
  TFormField* LastStatic = nullptr;
  TButton* FirstButton = nullptr;
  TButton* LastButton = nullptr;
  TButton* DefaultButton = nullptr;  // the F10 button
  std::string ExitKeys;
  std::string FormName;
  std::int32_t SlotMask = 0;  // bit i: some field keeps its value in slot i
  TFormEventProc EventProc;

  // Frees every item and button, then closes the window.
  void Done() override;
  void Draw() override;
  void MoveTo(int newX1, int newY1) override;
  // Navigation and editing; returns a key only while no field edit is
  // pending and the default button does not hold the focus.
  char GetKey() override;

  bool ButtonFocused() const { return buttonFocus_; }

  // --- used by the builders and the run loop ---
  TFormField* NewItem(bool editable);
  void AddOwnedButton(std::unique_ptr<TButton> button);
  void PlaceFormField(TFormField& field);
  // Draws one item inside the form's window. Before the form is drawn (an
  // event routine run at the start changes items) nothing is drawn: Draw
  // draws every item as it then stands.
  void DrawFormField(TFormField& field, bool active);
  // The item Tab (forward) or Shift+Tab reaches from `from` (nullptr: from
  // before the first / after the last item): one item per group of equal
  // keys, in a radio group with a choice its chosen button. nullptr past the
  // end.
  TFormField* FindTabField(const TFormField* from, bool forward) const;
  // The item Enter reaches: the next enabled editable item that is not an
  // unchosen radio button of a group with a choice.
  TFormField* FindEnterField(const TFormField* from) const;
  // The next / previous enabled editable item; nullptr at the end.
  TFormField* StepField(const TFormField* from, bool forward) const;
  void SetCurrent(TFormField* field);
  void FocusDefaultButton(bool on);
  bool IsExitKey(std::uint8_t key) const { return ExitKeys.find(static_cast<char>(key)) != std::string::npos; }

 private:
  bool GroupHasChoice(std::int16_t key) const;
  void ToggleField(TFormField& field, char key);
  std::uint8_t EditCurrentField();
  bool PressButton(TButton& button);
  TFormField* FieldUnderMouse() const;
  void PlaceCursor();
  void Pend(std::uint8_t key);
  bool StartsEdit(const TFormField& field, std::uint8_t key) const;
  void Event(std::int16_t code, std::string& text, char& key);

  std::vector<std::unique_ptr<TFormField>> items_;
  std::vector<std::unique_ptr<TButton>> buttons_;
  bool buttonFocus_ = false;
  bool pending_ = false;  // a key waits in the type-ahead for the field editor
  bool drawn_ = false;    // Draw has drawn the window and its items
};

// --- Building (true when the item was added) ---------------------------------------

// "[ ] " + caption, 'X' in the brackets when value > 0; keeps its value in
// settings slot `slot` (0: none).
bool AddCheckBox(TForm& form, std::string_view name, int key, int slot, int x, int y, std::string_view caption,
                 int value);
// "( ) " + caption; radio buttons of one key are one choice.
bool AddRadioButton(TForm& form, std::string_view name, int key, int slot, int x, int y, std::string_view caption,
                    int value);
bool AddLabel(TForm& form, int x, int y, std::string_view text);
// A label in the colours of the fields.
bool AddFieldLabel(TForm& form, int x, int y, std::string_view text);
// Lines of '─' rightwards / '│' downwards; where horizontal lines meet other
// lines they are drawn with junctions (┌ ┬ ┼ ...).
bool AddHLine(TForm& form, int x, int y, int length);
bool AddVLine(TForm& form, int x, int y, int length);
// A typed field: 'C' text, 'D' date, 'N' digits, 'S' signed decimal number,
// shown through picture (empty: width '#'). A 'C' field whose picture is
// shorter than width scrolls. options: an option list of optionCount items of
// the field's edit width (nullptr: none); text: the raw value; value: the
// number (a non-zero value is shown through the picture, an option number
// shows that option).
bool AddInputField(TForm& form, std::string_view name, int key, int slot, int x, int y, char fieldType, int width,
                   std::string_view picture, int optionCount, const char* options, bool optionsOnly,
                   const TKeySet& acceptKeys, std::string_view text, double value);
// A button whose key ends the form, at (x, y) counted from the frame's top-
// left corner as (1, 1); the F10 button becomes the default button.
void AddButton(TForm& form, int x, int y, std::string_view caption, char key);

// --- Running -------------------------------------------------------------------

// Runs the form and returns its exit key (Esc when it cannot run).
char RunForm(TForm& form);

// --- Reading and changing (fields found by Name, first match) ---------------------

TFormField* FindFieldByName(const TForm& form, std::string_view name);
double GetFieldValue(const TForm& form, std::string_view name);
// The raw text: the characters at the picture's '#' and '@' places, and '+'
// appended for a signed field.
std::string GetFieldText(const TForm& form, std::string_view name);
// Sets the field as the settings loader does and redraws it.
void SetFieldText(TForm& form, std::string_view name, std::string_view text);
// The 1-based place of the chosen item among those of the key; 0 none.
std::int16_t GetRadioChoice(const TForm& form, int key);
// The n-th radio button of the key is chosen, the others cleared (n 0:
// nothing changes).
void SetRadioChoice(TForm& form, int key, int n);
void EnableFieldsByKey(TForm& form, bool redraw, int key, bool enabled);
void EnableFieldByName(TForm& form, bool redraw, std::string_view name, bool enabled);

// --- Pieces shared by the form and its run loop ----------------------------------

std::string RawFieldText(const TFormField& field, std::string_view text);
std::string FormatFieldText(const TFormField& field, std::string_view raw);
void SetFieldFromText(TFormField& field, std::string_view text);
void LoadFormValues(TForm& form);
// Stores the values; a settings file that cannot take them is said in one
// message (ShowSettingsFailure), and the run goes on.
void SaveFormValues(TForm& form);

// Settings that could not be stored: one message box, "A beállítások nem
// menthetők:" and the lines given (code page 852), each failed file with
// its reason.
void ShowSettingsFailure(std::string_view lines);
// The file and the reason of a settings refusal, as lines for it.
std::string SettingsFailureLines(const SettingsIoError& e);
