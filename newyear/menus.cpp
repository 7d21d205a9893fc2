/*
 * Carries the installation's numbered menu files into the new payroll year and offers in-memory
 * editing of a single menu. The yearly pass reads a file whole, passes each line through the line
 * rewrite and writes the file back before opening the next number. The editor class works on the
 * lines its load step left in memory, so loading comes before searching, renumbering or saving.
 */
#include "newyear/menus.h"

#include <algorithm>

#include "core/codepage.h"
#include "core/numtext.h"
#include "core/strutil.h"
#include "newyear/ioerror.h"
#include "newyear/progress.h"
#include "newyear/textlines.h"
#include "platform/cp852.h"

namespace NewYear {

namespace {
constexpr std::size_t kMenuLineMax = 255;
}

std::string RewriteMenuLine(std::string_view line) {
  if (!line.empty() && line[0] == '(') return "( 2025 )";
  const std::string upper = UpperCase852(line);
  if ((upper.starts_with("CD ") || upper.starts_with("CD\\")) && upper.find("#FO.MEN") != std::string::npos) {
    std::string l(line);
    // Shows in the result only when the path word has no further backslash: "CD\ABC #FO.MEN" then
    // becomes "CD ABC #FO.MEN".
    if (l[2] == '\\') l[2] = ' ';
    std::string word = NthWord(std::string_view(l).substr(3), 1);
    std::string result = l;
    // Each pass drops one leading folder: "\mrv24\abc" shrinks to "mrv24\abc", then "abc", giving
    // "cd abc #fo.men".
    while (word.find('\\') != std::string::npos) {
      word.erase(0, word.find('\\') + 1);
      result = "cd " + word + " #fo.men";
    }
    return result;
  }
  return std::string(line);
}

void RewriteMenus() {
  for (int i = 0; i <= 99; ++i) {
    const std::string name = "fofo" + FormatPicture("@@", i) + ".men";
    std::vector<std::string> lines;
    int io = ReadTextLines(name, kMenuLineMax, lines);
    // A missing file ends the whole pass, so menus numbered after a gap stay unchanged.
    if (io == 2 || io == 3) return;
    CheckIo(io, name);
    SayLine(name + "...");
    for (auto& l : lines) l = RewriteMenuLine(l);
    CheckIo(WriteTextLines(name, lines), name);
  }
}

void EditMenuFiles() {}

bool TMenuEditor::LoadMenuFile(std::string_view name) {
  const std::string file = std::string(name) + ".men";
  Lines.clear();
  if (ReadTextLines(file, kMenuLineMax, Lines) != 0 && ReadTextLines(file, kMenuLineMax, Lines) != 0) return false;
  // Set for an empty file too, although that returns false; a failed read keeps the earlier name.
  Name = std::string(name);
  return !Lines.empty();
}

int TMenuEditor::SaveMenuFile() {
  int io = WriteTextLines(Name + ".men", Lines);
  Lines.clear();
  return io;
}

bool TMenuEditor::MenuHasRoom() const {
  auto n = std::count_if(Lines.begin(), Lines.end(),
                         [](const std::string& l) { return !l.empty() && (l[0] == '!' || l[0] == '('); });
  return n <= 20;
}

void TMenuEditor::DecreaseMenuNumber(int amount) {
  if (Lines.empty()) return;
  std::string& first = Lines[0];
  int n = 0;
  // The size test keeps substr in range; text that is no number counts as 0 and ends up as 2.
  if (first.size() > 3) n = std::atoi(first.substr(3, 2).c_str());
  n -= amount;
  if (n <= 1) n = 2;
  first = first.substr(0, std::min<std::size_t>(3, first.size())) + FormatPicture("@@", n);
}

int TMenuEditor::FindMenuLineByPrefix(std::string_view prefix, bool ignoreCase) const {
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    // Only the line is upper-cased, so with ignoreCase the caller must pass an upper-case prefix.
    const std::string l = ignoreCase ? UpperCase852(Lines[i]) : Lines[i];
    if (l.starts_with(prefix)) return static_cast<int>(i + 1);
  }
  return 0;
}

int TMenuEditor::FindMenuLineContaining(std::string_view text, bool ignoreCase) const {
  const std::string t = ignoreCase ? FoldToAsciiUpper(text) : std::string(text);
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    const std::string l = ignoreCase ? FoldToAsciiUpper(Lines[i]) : Lines[i];
    if (l.find(t) != std::string::npos) return static_cast<int>(i + 1);
  }
  return 0;
}

}  // namespace NewYear
