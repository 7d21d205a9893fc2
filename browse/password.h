// Password prompts and the masked line editor.
//
// AskPassword checks a typed password against the value the caller holds;
// AskNewPassword lets the user type a new one. Both type through
// MaskedLineEdit, which shows a dot for every character. Nothing here stores
// or shows a password: the caller keeps and compares its own value, and the
// prompts never show how long it is.
#pragma once

#include <string>
#include <string_view>

#include "screen/choice.h"

// A '.' for every character of text.
std::string MaskText(std::string_view text);

// Edits text (at most maxLen characters) at window-relative (x, y) in the
// inverse of the current attribute, showing dots, until a key of exitKeys;
// key receives it. Backspace, Del, Ctrl+Y, Home, End, Left, Right and Ins
// edit; the paste key and the terminal's own paste put the pasted text in
// place of the old one (PastableLineText, at most maxLen characters,
// upper-cased as typed letters are; a text that did not come whole beeps);
// keys it does not know beep. With EditClearOnFirstKey (the text fields'
// option, screen/fieldedit.h) a character typed as the first key replaces
// the whole old text, which the dots do not show. At the end text is
// padded with blanks to maxLen and maxLen dots are shown, so the typed
// length does not show.
void MaskedLineEdit(std::string& text, int maxLen, int x, int y, const TKeySet& exitKeys, char& key);

// The prompt's field width for a password: 20 characters, a longer password
// the next multiple of 10.
int PasswordFieldWidth(std::string_view password);

// Asks "Jelszó : " in a small framed box at screen (x, y) (0: centred on
// row 12) and tells whether the typed text equals password, letter case
// aside; the text must be typed in full. Enter ends the typing.
bool AskPassword(int x, int y, std::string_view password);

// Asks "Uj jelszó : " for a new text of the length of password (the caller
// sets the length by what it passes, e.g. blanks). True when it was
// confirmed with Enter; Esc gives false, and password holds what was typed
// either way.
bool AskNewPassword(int x, int y, std::string& password);
