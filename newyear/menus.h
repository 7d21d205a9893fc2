// The installation's menu files "fofo" + two digits + ".men": the new-year
// rewrite, and the small set of routines that edit one menu file in memory.
//
// A menu file is text lines of at most 255 characters. Its heading line
// (beginning with '(') carries the payroll year; its "CD" lines that end in
// "#FO.MEN" change into a firm folder and lead to that folder's menu.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace NewYear {

// One menu line as the new year has it: a line beginning with '(' becomes
// "( 2025 )"; a "CD " or "CD\" line (any case) containing "#FO.MEN" keeps
// only the last folder name of its path: "cd " + name + " #fo.men" (a path
// word without '\' leaves the line as it was).
std::string RewriteMenuLine(std::string_view line);

// Rewrites fofo00.men, fofo01.men, ... of the current folder, stopping at the
// first number that cannot be opened. Each file is replaced whole (temporary
// file renamed over it). A read or write failure other than a missing file
// throws TUnhandledIoError.
void RewriteMenus();

// The editing routines (the opener itself does not call them).
class TMenuEditor {
 public:
  // Reads name + ".men" (a second try when the first fails); false when it
  // cannot be read or holds no line.
  bool LoadMenuFile(std::string_view name);
  // Writes the lines back to the kept name + ".men" and forgets them.
  // 0 or the I/O result.
  int SaveMenuFile();
  // At most 20 lines begin with '!' or '('.
  bool MenuHasRoom() const;
  // The number in characters 4-5 of the first line lowered by amount, at
  // least 2; the line becomes its first three characters and that number.
  void DecreaseMenuNumber(int amount);
  // 1-based number of the first line beginning with prefix (with ignoreCase
  // the line is upper-cased first); 0 when none.
  int FindMenuLineByPrefix(std::string_view prefix, bool ignoreCase) const;
  // 1-based number of the first line containing text (with ignoreCase both
  // in the search form: accents removed, upper case); 0 when none.
  int FindMenuLineContaining(std::string_view text, bool ignoreCase) const;

  std::vector<std::string> Lines;
  std::string Name;
};

// Does nothing: the menu editing of the new year is empty.
void EditMenuFiles();

}  // namespace NewYear
