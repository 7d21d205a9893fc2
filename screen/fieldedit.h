// Field editors: one value edited in place on one row of the current window
// -- a text ('C'), a date ('D', digits shown through a mask with
// separators), a string of digits ('N'), a yes/no answer ('B', shown "Igen"
// or "Nem ", given as "I" or "N") or a signed decimal number ('S', shown
// through a picture mask). An editor draws the field, takes keys and the
// mouse until one of the caller's exit keys arrives, and hands back the
// edited text and that key.
//
// Typed letters: the terminal layer turns a UTF-8 letter into its code page
// 852 byte. A code of 128 or more is a character when IsLetterOrDigit852
// accepts it and the editor's own key table does not name it, so Hungarian
// letters reach text fields although they share codes with function keys
// (Í 214 with Shift+F3, á 160 with Alt+D). Other codes of 128 or more are
// keys: exit keys end the edit, the others beep unless handled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/choice.h"

// --- Editor options ------------------------------------------------------------
//
// User-interface state shared by every editor of the process. A caller that
// changes one for a call restores it with TEditOptionsGuard.

// Every typed character is upper-cased (UpCase852) before it is handled.
inline bool EditUpperCase = true;
// Moving past either end of the field, or typing into its last position,
// ends the edit (Left at the start as Up, the end as Enter) instead of
// beeping.
inline bool EditLeaveAtEnds = false;
// A text field ('C') whose picture holds only '#' and '@' starts in insert
// mode, Ins toggles the mode, and a first key that is a digit or a letter
// clears the old text.
inline bool EditClearOnFirstKey = true;
// The field is shown in the inverse of the current attribute while edited.
inline bool EditInverse = true;

// Keeps the four options and puts them back when it goes.
class TEditOptionsGuard {
 public:
  TEditOptionsGuard()
      : upper_(EditUpperCase), leave_(EditLeaveAtEnds), clear_(EditClearOnFirstKey), inverse_(EditInverse) {}
  ~TEditOptionsGuard() {
    EditUpperCase = upper_;
    EditLeaveAtEnds = leave_;
    EditClearOnFirstKey = clear_;
    EditInverse = inverse_;
  }
  TEditOptionsGuard(const TEditOptionsGuard&) = delete;
  TEditOptionsGuard& operator=(const TEditOptionsGuard&) = delete;

 private:
  bool upper_, leave_, clear_, inverse_;
};

// --- Editors -------------------------------------------------------------------

// The general editor at window-relative (x, y). width: the characters edited;
// for 'C' decimals > 0 makes a scrolling field shown in `decimals` cells with
// an arrow cell on each side (decimals above width count as 0); picture (may
// be empty) is the mask the field is shown through. 'S' goes to EditNumber:
// text holds the digits without a decimal point (the last `decimals` of them
// after it) and an optional sign character, and comes back as width digits
// with leading zeros, the last one the sign when isSigned.
//
// The edit ends on a key of exitKeys (the mouse codes 1, 5 and 7 only when
// they happen outside the field; outside, a mouse code that is no exit key
// ends the edit as Enter). Unless 0 is an exit key the result is normalised:
// 'C' and 'D' padded with blanks to width, 'N' with '0', 'B' "I" or "N".
void EditField(std::string& text, char fieldType, int width, int decimals, bool isSigned, std::string_view picture,
               int x, int y, const TKeySet& exitKeys, char& key);

// A plain text field (type 'C', no picture, no scrolling) without the copy
// key; EditClearOnFirstKey applies to it unconditionally.
void EditText(std::string& text, int width, int x, int y, const TKeySet& exitKeys, char& key);

// A plain text field (type 'C', no picture, no scrolling) whose first key,
// when it is a typed character (a blank included), replaces the old text
// whatever EditClearOnFirstKey says; it starts in insert mode (Ins toggles
// it), and the other keys, the copy key included, work as in EditField. A
// search text is typed this way: a new search starts from nothing.
void EditFreshText(std::string& text, int width, int x, int y, const TKeySet& exitKeys, char& key);

// The numeric editor: value shown and edited through picture. The first key
// (a digit, or a sign on a signed mask) starts from 0 unless keepValue; in
// entry mode digits are appended to the integer part, in overwrite mode they
// replace the digit under the cursor. Enter always ends it.
void EditNumber(long double& value, std::string_view picture, int x, int y, const TKeySet& exitKeys, char& key,
                bool keepValue);

// --- Helpers -------------------------------------------------------------------

// The text the paste code (242) that ReadUiKey gave last brings: what the
// terminal pasted when the code came of the terminal's paste, else the
// clipboard's text. False when the terminal's text did not come whole (too
// long, or a character the code page lacks was left out).
bool PasteText(std::string& text);
// The characters of a pasted text that typing could put into a line of text:
// control codes are left out (a line break, a Tab or an Esc in a paste is no
// key), and so is a code of 128 or more that is no letter of code page 852.
// A Hungarian letter that shares its code with a key is kept: in a pasted
// text it is a character.
std::string PastableLineText(std::string_view text);
// PastableLineText of the text the paste code brings, as much of it as came
// (a text cut short gives what typing it would have given).
std::string PastedLineText();

// The text an editor starts from: 'B' "Igen" when text starts with 'I' or
// '1', else "Nem "; 'C', 'D', 'N' without trailing blanks and NULs; 'S' a
// digit text with an optional trailing sign as plain decimal text (at least
// decimals + 1 digits, one more when signed; the sign in front; '.' before
// the last `decimals` digits). An empty text stays empty.
std::string FormatFieldValue(std::string_view text, char fieldType, int width, int decimals, bool isSigned);

// A number from a field text: the first ',' and the first ':' read as '.',
// leading characters other than '-', '.', ':' and digits dropped, the first
// '+' (else the first '-') anywhere gives the sign; empty text gives 0.
long double ParseFieldNumber(std::string_view chars);

// x multiplied (n > 0) or divided (n < 0) by 10, |n| times.
long double ScaleExtended(long double x, int n);
// x rounded half away from zero to n decimals (0 stays 0).
long double RoundScaled(long double x, int n);

// text (at most 80 characters) on the current window's top frame line,
// centred over the window's columns, the row's attributes kept.
void WriteFrameTitle(std::string_view text);
