/*
 * Looks up codes in the three fixed tables and lets the user pick a row from them. Functions pass
 * rows around as 1-based numbers with 0 for none, so a row number must be checked and lowered by
 * one before it indexes a table. The absence and allowance pop-ups share PickTableRow, while the
 * quality menu builds its own items because it shows one relationship kind at a time.
 */
#include "payroll/year2025/fixedcodes.h"

#include <algorithm>
#include <span>
#include <vector>

#include "browse/notice.h"
#include "screen/screen.h"
#include "screen/choice.h"
#include "screen/options.h"

namespace Year2025 {
namespace {

// The 1-based first row whose first keyLen characters equal key (a key of
// another length never matches); 0 when none.
std::int16_t RowOfKey(std::span<const std::string_view> table, std::string_view key, std::size_t keyLen) {
  if (key.size() != keyLen) return 0;
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].substr(0, keyLen) == key) return static_cast<std::int16_t>(i + 1);
  return 0;
}

// The row's text from textAt on, or textLen blanks for no row.
std::string TextOfRow(std::span<const std::string_view> table, std::int16_t row, std::size_t textAt,
                      std::size_t textLen) {
  if (row == 0) return std::string(textLen, ' ');
  return std::string(table[static_cast<std::size_t>(row - 1)].substr(textAt));
}

// The table as an option list of item width `width`, shown in a pop-up at
// (x, y) starting on item `initial`.
std::int16_t PickTableRow(std::span<const std::string_view> table, int width, std::string_view title, int x, int y,
                          int initial) {
  std::vector<char> list;
  list.reserve(table.size() * static_cast<std::size_t>(width + 1));
  for (std::string_view row : table) {
    const std::size_t len = std::min(row.size(), static_cast<std::size_t>(width));
    // Each item is a length byte followed by exactly width characters, which makes the step width
    // + 1: at width 13 every item takes 14 bytes. A longer row is cut and a shorter one padded,
    // since an uneven item would shift all later ones.
    list.push_back(static_cast<char>(len));
    list.insert(list.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(len));
    list.insert(list.end(), static_cast<std::size_t>(width) - len, ' ');
  }
  return PickOption(title, x, y, width, list.data(), static_cast<int>(list.size()), width + 1, initial);
}

}  // namespace

std::int16_t RelQualityIndex(std::string_view key) { return RowOfKey(RelQualityTable, key, 4); }

std::string RelQualityText(std::string_view key) {
  return TextOfRow(RelQualityTable, RelQualityIndex(key), 4, 15);
}

bool IsKnownRelKind(std::string_view code) {
  if (code.empty()) return false;
  for (std::string_view row : RelQualityTable)
    if (row[0] == code[0]) return true;
  return false;
}

std::int16_t PickRelQuality(std::string_view key, int x, int y) {
  // No table row starts with a blank, so an empty key ends in the notice below.
  const char kind = key.empty() ? ' ' : key[0];
  std::vector<std::string> items;
  std::int16_t current = 0;
  for (std::string_view row : RelQualityTable) {
    if (row[0] != kind) continue;
    std::string item(2, '\0');  // no hot keys
    item += row.substr(1, 3);
    item += ' ';
    item += row.substr(4);
    items.push_back(std::move(item));
    // The size after the push is the item's 1-based place in the menu; a key that is not listed
    // leaves current at 0.
    if (row.substr(0, 4) == key) current = static_cast<std::int16_t>(items.size());
  }
  if (items.empty()) {
    ShowNotice("Erre a jogviszonyra\nnincs kód!"_852);
    return 0;
  }
  const std::uint8_t attr = GetTextAttribute();
  const char last = RunChoiceMenu(static_cast<int>(items.size()), x, y, false, " Alkalmazás minösége "_852,
                                  attr & 0x0F, attr >> 4, items, MakeKeySet("\x1b"), current, true);
  if (last == '\x1b' || current < 1 || current > static_cast<std::int16_t>(items.size())) return 0;
  // The menu position counts the rows of one kind, so the table row is found again by key. The
  // code sits behind the two zero bytes, at offset 2: the first item of kind '2' gives "230 ",
  // which is row 12.
  std::string chosen(1, kind);
  chosen += items[static_cast<std::size_t>(current - 1)].substr(2, 3);
  return RelQualityIndex(chosen);
}

std::int16_t AbsenceCodeIndex(std::string_view code) { return RowOfKey(AbsenceCodeTable, code, 2); }

std::string AbsenceCodeText(std::string_view code) {
  return TextOfRow(AbsenceCodeTable, AbsenceCodeIndex(code), 3, 10);
}

std::int16_t PickAbsenceCode(std::string_view code, int x, int y) {
  return PickTableRow(AbsenceCodeTable, 13, "Távollét kódok"_852, x, y, AbsenceCodeIndex(code));
}

std::int16_t SzochoAllowanceIndex(std::string_view prefix) {
  // Unlike the other lookups this accepts a key of any length: "80" finds row 11, and an empty
  // prefix matches row 1.
  for (std::size_t i = 0; i < SzochoAllowanceTable.size(); ++i)
    if (SzochoAllowanceTable[i].starts_with(prefix)) return static_cast<std::int16_t>(i + 1);
  return 0;
}

std::int16_t PickSzochoAllowance(std::string& row, std::string_view start, int x, int y) {
  const std::int16_t chosen =
      PickTableRow(SzochoAllowanceTable, 26, "Szocho kedvezmények"_852, x, y, SzochoAllowanceIndex(start));
  row = chosen > 0 ? std::string(SzochoAllowanceTable[static_cast<std::size_t>(chosen - 1)]) : std::string();
  return chosen;
}

}  // namespace Year2025
