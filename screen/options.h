// Option lists and the option pop-up.
//
// An option list is a caller-owned block of consecutive items, each a
// length-prefixed string of at most W characters in W + 1 bytes:
//
//   offset (N - 1) * (W + 1)   1 byte   length of item N (0..W)
//   offset (N - 1) * (W + 1)+1 W bytes  its characters (code page 852); the
//                                       bytes past the length are not read
//
// W is the item width the owner chose (a form field's EditWidth); the
// block's size is the number of items times W + 1. The user picks from such
// a list in a small framed pop-up under a field, scrolled vertically and
// sideways by keys and the mouse.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// A block of items of width `width` (each item cut to it), for callers that
// build their lists at run time.
std::vector<char> MakeOptionList(std::initializer_list<std::string_view> items, int width);

// Item n (1-based) of a list of item width `width`, padded with blanks or
// cut to exactly `width` characters. n is not tested against the list's
// size: callers pass 1..count.
std::string GetOptionItem(int n, const char* options, int width);

// The number (1-based) of the first of totalBytes / itemBytes items whose
// first length(prefix) characters equal prefix (bytes compared as they
// stand); an empty prefix matches item 1. 0 when none matches, and for an
// item size below 1.
std::int16_t FindOptionByPrefix(std::string_view prefix, const char* options, int totalBytes, int itemBytes);

// For items laid out as a code, one separator character and a description:
// the description of the item FindOptionByPrefix finds (its characters from
// position length(prefix) + 2 on); itemBytes - length(prefix) - 2 blanks when
// there is none.
std::string OptionDescription(std::string_view prefix, const char* options, int totalBytes, int itemBytes);

// Shows the pop-up with its top-left frame corner at screen cell (x, y) and
// returns the chosen item's number, 0 for Esc. width is the inner width (0:
// the item width L = itemBytes - 1); at least 4. The pop-up moves left to
// stay on the screen and up so that at least min(count, 5) items show above
// row 25; a vertical scroll bar appears when not every item fits, a
// horizontal one when the window is narrower than the items. It starts on
// item `initial` (item 1 when out of range). Frame, title and items are in
// the inverse of the current text attribute, the choice in its inverse.
// Keys: Up Down PgUp PgDn Home End, Left Right Ctrl+Left Ctrl+Right
// (sideways), a click selects, a double click or a release chooses, Enter
// chooses, Esc leaves. A list without items (or an item size below 1)
// shows nothing and gives 0.
std::int16_t PickOption(std::string_view title, int x, int y, int width, const char* options, int totalBytes,
                        int itemBytes, int initial);
