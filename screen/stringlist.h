// An ordered list of texts (code page 852), kept in the order of adding or,
// when sorted, in ascending order without letter case. The pick lists show
// them; the payroll modules keep name=value lines in them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TStringList {
 public:
  explicit TStringList(bool sorted = false) : sorted_(sorted) {}

  bool Sorted() const { return sorted_; }
  // Switching sorting on sorts the lines.
  void SetSorted(bool sorted);

  int Count() const { return static_cast<int>(lines_.size()); }
  // Line i (0-based); "" when out of range.
  const std::string& Get(int i) const;
  const std::string& operator[](int i) const { return Get(i); }
  // Appends s (a sorted list inserts it at its place and ignores a line that
  // is already there); its index.
  int Add(std::string_view s);
  // Replaces line i (unsorted lists only; false when out of range or sorted).
  bool Put(int i, std::string_view s);
  bool Delete(int i);
  void Clear() { lines_.clear(); }
  // The lines of other, in their order (sorted again when this list is).
  void Assign(const TStringList& other);

  // Index of the first line equal to s (without letter case in a sorted
  // list), -1 when none.
  int IndexOf(std::string_view s) const;
  // Binary search of a sorted list: true when s is there; index is its place,
  // or where it would be inserted.
  bool Find(std::string_view s, int& index) const;

  const std::vector<std::string>& Lines() const { return lines_; }

  // The order of a sorted list: upper-cased code page 852 bytes.
  static int Compare(std::string_view a, std::string_view b);

 private:
  std::vector<std::string> lines_;
  bool sorted_;
};

using TStringListPtr = std::unique_ptr<TStringList>;

// A new list with its sorted flag.
void CreateStringList(TStringListPtr& list, bool sorted);
void NewSortedStringList(TStringListPtr& list);
// Destroys the list.
void ReleaseStringList(TStringListPtr& list);
// Adds the line name=value.
void AddNameValue(TStringList& list, std::string_view name, std::string_view value);
// The part of line before the first '=' / the second '='-separated field.
std::string GetNamePart(std::string_view line);
std::string GetValuePart(std::string_view line);
// The index of a line whose name part equals name, -1 when none (a sorted
// list is searched by its binary search).
int IndexOfName(const TStringList& list, std::string_view name);
