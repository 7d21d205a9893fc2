// Two general pickers on a TWindow: the record list PickRecord, whose rows a
// caller's callback supplies one page at a time, and the choice menu
// RunChoiceMenu over a short fixed list of captions with hot keys.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// The text typed for PickRecord's incremental search; the row source reads it
// in mode 4.
inline std::string ListSearchText;

// The rows of PickRecord. The source keeps a cursor of its own:
//   mode 0 start (called once with the record to start on),
//   mode 1 next: the record after the cursor (its number and row text), or
//          atEnd when there is none,
//   mode 2 previous: likewise before the cursor,
//   mode 3 put the cursor on recNo,
//   mode 4 search: recNo of the first record matching ListSearchText, 0 for none.
using TFetchProc = std::function<void(std::string& line, int mode, std::int32_t& recNo, bool& atEnd)>;
// The caller's own search dialog: true with recNo set when a record was found.
using TSearchProc = std::function<bool(std::int32_t& recNo)>;

// A page holds at most this many rows; a taller window is cut to it.
inline constexpr int kPickRecordMaxRows = 20;

// The list window (x1, y1)..(x2, y2) with a title. recNo in: the record to
// start on; out: the picked record, 0 for Esc or an empty list ("Nincs!" is
// shown). Enter picks, Esc leaves, Up Down PgUp PgDn Home End move, a click
// selects and a double click picks. Without search, typed characters search
// incrementally, and a paste (the paste key or the terminal's own) searches
// as its characters typed one after another would; with it, 'K' opens the
// caller's search and a paste does nothing. frameChars, back and fore are
// kept for the callers and not used.
void PickRecord(int x1, int y1, int x2, int y2, std::string_view title, std::string_view frameChars,
                std::uint8_t back, std::uint8_t fore, const TFetchProc& fetch, const TSearchProc& search,
                std::int32_t& recNo);

// A set of key codes.
using TKeySet = std::bitset<256>;
TKeySet MakeKeySet(std::string_view codes);

// The choice menu over items[0 .. count - 1] (count at most 25, items at most
// 40 characters: characters 1 and 2 the two hot keys, #0 for none, the rest
// the caption), as a vertical framed box at (x, y) or as a bar on row y. The
// colours are MakeAttr(back, fore), the highlighted item MakeAttr(fore, back).
// current in: the item to start on (1-based, 1 when out of range); out: the
// chosen item. The result is the key that ended the menu: an exit key, a hot
// key of an item, or for Enter the current item's first hot key (its second
// when the first is #0). Without restoreScreen the menu stays on the screen.
char RunChoiceMenu(int count, int x, int y, bool horizontal, std::string_view title, std::uint8_t back,
                   std::uint8_t fore, std::span<const std::string> items, const TKeySet& exitKeys,
                   std::int16_t& current, bool restoreScreen);
