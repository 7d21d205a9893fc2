// Matching of relationship and employment-quality codes against pattern
// lists, the one routine every code classification of both payroll editions
// rests on.
#pragma once

#include <string_view>

namespace Payroll {

// A pattern list is a text of entries separated by single blanks; an entry is
// a whole code ("13", "120"), '*' and a character (matching the code's second
// character), or a character and '*' (matching its first). True when:
//   1. " " + the code without trailing blanks + " " occurs in " " + list + " ";
//   2. else "*" + the code's second character occurs anywhere in the list;
//   3. else the code's first character + "*" occurs anywhere in the list.
// Steps 2 and 3 take the code as given and search the list as it stands.
bool MatchCodePattern(std::string_view code, std::string_view list);

}  // namespace Payroll
