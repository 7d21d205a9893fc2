/*
 * Stores lines in one vector whose order depends on a sorted flag. Sorted mode rests on Find, a
 * binary search over Compare that Add uses to place a line and IndexOf to look one up. Unsorted,
 * Add appends and both lookups walk the vector comparing exact bytes. Put refuses sorted lists,
 * since replacing a line in place could break the order Find relies on.
 */
#include "screen/stringlist.h"

#include <algorithm>

#include "core/codepage.h"
#include "core/strutil.h"

namespace {
const std::string kEmpty;
}

int TStringList::Compare(std::string_view a, std::string_view b) {
  const std::string ua = UpperCase852(a), ub = UpperCase852(b);
  const int c = ua.compare(ub);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void TStringList::SetSorted(bool sorted) {
  // Lines that differ in case alone end up as neighbours in their old order; duplicates are not
  // removed here, unlike in Add.
  if (sorted && !sorted_)
    std::stable_sort(lines_.begin(), lines_.end(),
                     [](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
  sorted_ = sorted;
}

const std::string& TStringList::Get(int i) const {
  if (i < 0 || i >= Count()) return kEmpty;
  return lines_[static_cast<std::size_t>(i)];
}

int TStringList::Add(std::string_view s) {
  if (!sorted_) {
    lines_.emplace_back(s);
    return Count() - 1;
  }
  int at = 0;
  // With "ABC" present, adding "abc" returns the index of "ABC" and keeps the old spelling.
  if (Find(s, at)) return at;
  lines_.insert(lines_.begin() + at, std::string(s));
  return at;
}

bool TStringList::Put(int i, std::string_view s) {
  if (sorted_ || i < 0 || i >= Count()) return false;
  lines_[static_cast<std::size_t>(i)] = s;
  return true;
}

bool TStringList::Delete(int i) {
  if (i < 0 || i >= Count()) return false;
  lines_.erase(lines_.begin() + i);
  return true;
}

void TStringList::Assign(const TStringList& other) {
  if (&other == this) return;
  lines_.clear();
  for (const auto& line : other.lines_) Add(line);
}

int TStringList::IndexOf(std::string_view s) const {
  if (sorted_) {
    int at = 0;
    return Find(s, at) ? at : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (lines_[static_cast<std::size_t>(i)] == s) return i;
  return -1;
}

bool TStringList::Find(std::string_view s, int& index) const {
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = Compare(lines_[static_cast<std::size_t>(mid)], s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      // On a match the search goes on to the left, so lo ends at the first equal line: in A, C, C,
      // E a search for C tries 1, then 0, and stops with index 1.
      hi = mid - 1;
      if (c == 0) found = true;
    }
  }
  index = lo;
  return found;
}

void CreateStringList(TStringListPtr& list, bool sorted) { list = std::make_unique<TStringList>(sorted); }
void NewSortedStringList(TStringListPtr& list) { CreateStringList(list, true); }
void ReleaseStringList(TStringListPtr& list) { list.reset(); }

void AddNameValue(TStringList& list, std::string_view name, std::string_view value) {
  std::string line(name);
  line += '=';
  line += value;
  list.Add(line);
}

std::string GetNamePart(std::string_view line) { return NthField(line, '=', 1); }
std::string GetValuePart(std::string_view line) { return NthField(line, '=', 2); }

int IndexOfName(const TStringList& list, std::string_view name) {
  if (list.Sorted()) {
    int at = 0;
    // The bare name is a prefix of name=value and sorts before it, so Find's result is ignored and
    // the line at the insertion place is checked instead.
    list.Find(name, at);
    return at < list.Count() && GetNamePart(list.Get(at)) == name ? at : -1;
  }
  for (int i = 0; i < list.Count(); ++i)
    if (GetNamePart(list.Get(i)) == name) return i;
  return -1;
}
