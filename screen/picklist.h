// Pop-up pick lists of text lines in a TWindow: over a string list, over a
// TRECLIST whose lines a caller's formatter makes, and over a string list
// with a filter line that narrows it as the user types. Lines wider than the
// window scroll sideways. Each returns the 0-based index of the chosen line,
// -1 for Esc.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/reclist.h"
#include "screen/stringlist.h"

// The list window at (x, y), width inner columns (0: the widest line). An
// empty list shows "Nincs választék!" and answers -1. initial is the line to
// start on (line 0 when out of range).
std::int32_t PickFromStringList(std::string_view title, int x, int y, int width, const TStringList& list,
                                std::int32_t initial);

// Makes the line of one record (a copy of recSize bytes).
using TFormatLineProc = std::function<void(std::string& line, const void* rec)>;
// The same over the records of list; the natural width is the length of
// record 0's line. An empty list answers -1 (callers do not pass one).
std::int32_t PickFromRecordList(std::string_view title, int x, int y, int width, const TRECLIST& list,
                                std::int32_t recSize, const TFormatLineProc& formatLine, std::int32_t initial);

// The list with a filter row under it: Tab (or a click on the filter row, or
// a letter or digit typed while the filter is empty) moves into the filter;
// the list then holds the lines whose upper-case form contains the filter's.
// A paste (the paste key or the terminal's own) goes in as its characters
// typed one after another would. The result is the chosen line's index in list, -1 for Esc or when the
// filter leaves no line.
std::int32_t PickFromColumnList(std::string_view title, int x, int y, int width, const TStringList& list,
                                std::int32_t initial);
