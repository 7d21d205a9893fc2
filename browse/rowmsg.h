// One-row messages and questions next to the current window, hot-key bars
// and choice bars, the word splitter they use, and the start-up that reads
// the computer and user names.
//
// Every row message first saves the whole screen row it writes on into a
// TSavedRow owned by the caller's pointer, so RestoreSavedRow puts the row
// back exactly. "The current window" is the console window the screen layer
// writes into (the inside of the top window's frame); its 1-based corners
// are L, T (left, top) and R, B (right, bottom).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "screen/menubar.h"
#include "screen/screen.h"

// The user's login name, read at start-up ('' when it cannot be read).
inline std::string UserName;

// Start-up of the module: the computer name, ComputerTag and StationTag
// (core/station.h) and UserName. False when no workstation tag can be made.
bool StartBrowseModule();

// The n-th word of text (words: runs of non-blank characters); position :=
// the 1-based place of its first character. Fewer than n words: '' and
// position := length + 1. n < 1: the text from its first word to the end.
std::string FindNthWord(std::string_view text, int n, int& position);

// text framed by one blank on each side (at most 80 cells; a longer text is
// cut) centred under the current window's columns, on the row below its
// bottom frame line (B + 2, at most 25), in the current attribute or its
// inverse. An empty text writes nothing (the row is still saved).
void ShowMessageBelowWindow(std::string_view text, TSavedRowPtr& save, bool inverse);
// The same on the given row (clamped to 1..25).
void ShowMessageOnRow(int row, std::string_view text, TSavedRowPtr& save, bool inverse);
// text unframed at screen column x of row y in attr, cut so that it ends by
// column 80.
void ShowMessageAt(int x, int y, std::string_view text, TSavedRowPtr& save, std::uint8_t attr);
// text on the window's top frame line (T - 1, at least 1), ending two columns
// left of the window's last column: the text in the inverse attribute, the
// blank on each side keeping the row's attributes.
void ShowTopLineMessage(std::string_view text, TSavedRowPtr& save);
// Puts the saved row back (nothing for an empty pointer); with free the
// record is released and the pointer emptied.
void RestoreSavedRow(TSavedRowPtr& save, bool free);

// Asks a one-key question below the current window, the cursor on the
// question's last character. Keys are upper-cased (a-z); a key that is not
// one of answers beeps. Result: the key's 1-based place in answers; 0 when
// answers is empty (any key answers).
int AskAnswerKey(std::string_view question, std::string_view answers);

// The hot-key bar of a text such as "F10-tárolás Esc-kilépés", on row, its
// items centred between fromX and toX when both are above 0, activated and
// drawn. An empty text leaves bar empty. A key word (name-text) gets the
// key's code: ESC 27, ENTER and "<┘" 13, DEL 211, F1..F9 187..195, F10 196,
// any other name 255 (no key); a word with '~' is taken as it stands (its
// first character the key); any other word gets its first character that is
// not a lower-case a-z letter as hot letter. The caller disposes of the bar
// and re-activates the bar that was active before.
void BuildHotKeyBar(std::unique_ptr<TMenuBar>& bar, std::string_view text, int row, int fromX, int toX);

// The choice bar of words such as "RrRögzités VvVége" under the current
// window: each word's first character is its key, the caption is the word
// from its third character on. Runs until a choice: key := the chosen
// item's key, choice := its number (it starts on choice, or on 1 when out of
// range).
void RunChoiceBar(std::string_view words, char& key, int& choice);
// Adds the items of a choice bar's words to bar as RunChoiceBar shows them:
// each word's first character (upper-cased) its key, the word from its third
// character its caption, with the key (or the word's second character) marked
// as the hot letter.
void AddChoiceWords(TMenuBar& bar, std::string_view words);
