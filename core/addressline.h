// Address lines: postal addresses kept in parts, shown as one line.
//
// Both payroll editions build the firm's seat and mailing address lines with
// these two pure string functions (code page 852 text).
#pragma once

#include <string>
#include <string_view>

// House number, floor and door joined (each first loses its trailing blanks):
// the house number, "." after it when it ends in a digit; the floor after a
// blank (none when the text so far is empty or ends in '.'), "." after it
// unless it ends in '.' or '/'; the door after a blank (none when the text so
// far is empty or ends in '.' or '/'), "." after it when it ends in a digit.
// "12", "3", "4" give "12.3.4."; "12/A", "fszt", "2" give "12/A fszt.2.".
std::string FormatHouseNumber(std::string_view house, std::string_view floor, std::string_view door);

// Place, street, street kind and house part (each without trailing blanks)
// joined by single blanks; when longer than width, the street kind is cut to
// its first four characters (and loses trailing blanks again); when still
// longer, the street kind is left out. The result is padded with blanks to, or
// cut at, exactly width characters.
std::string FormatAddressLine(int width, std::string_view place, std::string_view street,
                              std::string_view streetKind, std::string_view housePart);
