/*
 * Pads, centres, splits and filters byte strings, converts between separated fields and text
 * columns, and stores short strings scrambled in a file. Character positions handed between
 * functions are 1-based, with 0 for not found. The column functions rest on one another: NthWord
 * cuts a word out of the header, WordCount calls it until it gives nothing, and FindWordPos tells
 * where the word's column starts. The scrambled writer and reader must change together, because
 * each undoes the other byte by byte.
 */
#include "core/strutil.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include "core/codepage.h"
#include "platform/files.h"
#include "platform/io_result.h"

namespace {

constexpr std::size_t kShortMax = 255;

// The characters from 1-based position index, count of them, as the texts'
// users count: an index below 1 counts from the first character, a count
// below 1 or an index past the end gives "".
std::string_view Copy(std::string_view s, int index, int count) {
  if (index < 1) index = 1;
  // substr throws when its start lies past the end, so this test comes first. A count that runs
  // past the end is simply cut by substr.
  if (count < 1 || static_cast<std::size_t>(index) > s.size()) return {};
  return s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}

// The whole text read as a number (surrounding blanks allowed, a leading '+'
// too); 0 when it is not one.
double ReadReal(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // from_chars accepts a minus sign but no plus sign, so the plus is removed before the call.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The number must use up the whole text: "12a" stops at the letter and gives 0, not 12.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return 0;
  return v;
}

// The text comparison of the list filter: both cut to the shorter length, the
// item part upper-cased unless case-sensitive; -1, 0 or 1.
int CompareListText(std::string_view v, std::string_view part, bool caseSensitive) {
  // Cutting to the shorter length makes this a prefix comparison: "AB" equals "ABCD", and an empty
  // part equals everything. The value v is not upper-cased here, so the caller must have done it.
  std::size_t n = std::min(v.size(), part.size());
  std::string p(part.substr(0, n));
  if (!caseSensitive) p = UpperCase852(p);
  int r = std::memcmp(v.data(), p.data(), n);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

void WriteAll(int fd, const unsigned char* data, std::size_t size) {
  if (platform::WriteAll(fd, std::string_view(reinterpret_cast<const char*>(data), size)) != platform::kIoOk)
    throw std::system_error(EIO, std::generic_category(), "write of a scrambled string");
}

void ReadAll(int fd, unsigned char* data, std::size_t size) {
  // A failed or short read becomes an exception, so the caller never decodes a partly filled
  // buffer.
  if (platform::ReadExact(fd, reinterpret_cast<char*>(data), size) != platform::kIoOk)
    throw std::system_error(EIO, std::generic_category(), "read of a scrambled string");
}

}  // namespace

std::string StringOfChar(char c, int n) {
  if (n < 0) return {};
  return std::string(std::min<std::size_t>(static_cast<std::size_t>(n), kShortMax), c);
}

std::string PadRight(std::string_view s, int n, char c) {
  if (n < 1) return {};
  std::string out(s.substr(0, static_cast<std::size_t>(n)));
  out.resize(static_cast<std::size_t>(n), c);
  return out;
}

std::string PadLeft(std::string_view s, int n, char c) {
  if (n < 1) return {};
  // Trailing blanks go first so that the text itself ends at the right edge: "7  " padded to 3
  // with '0' gives "007". Text that is still too long keeps its left part.
  std::string t = TrimRight(s);
  auto size = static_cast<std::size_t>(n);
  if (t.size() >= size) return t.substr(0, size);
  return std::string(size - t.size(), c) + t;
}

std::string TrimRight(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  return std::string(s.substr(0, end));
}

std::string TrimBoth(std::string_view s) {
  std::string t = TrimRight(s);
  std::size_t start = t.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : t.substr(start);
}

std::string CenterText(std::string_view s, int width) {
  std::string t = TrimRight(s);
  int len = static_cast<int>(t.size());
  if (len >= width) return t;
  // An odd blank goes to the right: "abc" in width 6 gets one blank before and two after.
  int before = (width - len) / 2;
  return std::string(static_cast<std::size_t>(before), ' ') + t +
         std::string(static_cast<std::size_t>(width - len - before), ' ');
}

std::string CenterPad(std::string_view s, char c, int width) {
  int len = static_cast<int>(s.size());
  if (len >= width) return std::string(s);
  std::string out(static_cast<std::size_t>(width), c);
  // Trailing blanks of s count as text here, unlike in CenterText.
  out.replace(static_cast<std::size_t>((width - len) / 2), s.size(), s);
  return out;
}

std::string FillMask(std::string_view mask, std::string_view text) {
  std::string out(mask);
  std::size_t next = 0;
  for (char& c : out) {
    if (c != '#' && c != '@') continue;
    // Surplus places become blanks and surplus text is dropped: mask "##-##" with "123" gives
    // "12-3 ".
    c = next < text.size() ? text[next++] : ' ';
  }
  return out;
}

void StoreCharArray(std::string_view s, char* dest, int len) {
  if (len < 0) return;
  // len is the highest index of dest, not its size. Exactly len + 1 bytes are written, so dest
  // must have that much room; the rest is filled with blanks and no terminating zero is added.
  auto size = static_cast<std::size_t>(len) + 1;
  std::memset(dest, ' ', size);
  std::memcpy(dest, s.data(), std::min(s.size(), size));
}

std::string DigitsOnly(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string RemoveChar(std::string_view s, char c) {
  std::string out;
  out.reserve(s.size());
  for (char x : s)
    if (x != c) out += x;
  return out;
}

std::string TranslateChars(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    // A character without a partner in to is removed: from "abc" to "xy" turns "cab" into "xy".
    // When from holds a character twice, the first place counts.
    std::size_t p = from.find(c);
    if (p == std::string_view::npos) out += c;
    else if (p < to.size()) out += to[p];
  }
  return out;
}

std::string QuoteArg(std::string_view s) { return '"' + std::string(s) + '"'; }

std::string BreakAtBlanks(std::string_view s, int width) {
  std::string out(s);
  if (width < 1 || static_cast<std::size_t>(width) >= out.size()) return out;
  auto w = static_cast<std::size_t>(width);
  // The text is taken in blocks of width characters counted from its start, and the last blank of
  // each full block becomes a zero character. "ab cd ef" with width 4 is broken at offsets 2 and
  // 5. The length stays the same, a block without a blank is left alone, and so is a shorter
  // remainder at the end.
  for (std::size_t k = out.size() / w; k >= 1; --k) {
    std::size_t start = (k - 1) * w;
    std::size_t blank = out.substr(start, w).rfind(' ');
    if (blank != std::string::npos) out[start + blank] = '\0';
  }
  return out;
}

std::string YesNoText(bool b) { return b ? "Igen" : "Nem"; }

ShortStringRef NewShortString(std::string_view s) {
  return std::make_unique<std::string>(s.substr(0, kShortMax));
}

void DisposeShortString(ShortStringRef& p) { p.reset(); }

std::string PCharToShort(const char* p) {
  if (p == nullptr) return {};
  // strnlen looks at no more than 255 bytes, so longer text is cut there.
  return std::string(p, ::strnlen(p, kShortMax));
}

std::unique_ptr<char[]> NewPChar(std::string_view s) {
  // make_unique fills the array with zeros, so the byte after the copied text is already the
  // terminator.
  auto p = std::make_unique<char[]>(s.size() + 1);
  std::memcpy(p.get(), s.data(), s.size());
  return p;
}

std::string NthField(std::string_view s, char sep, int n) {
  if (n < 1) n = 1;
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) {
    std::size_t p = s.find(sep, start);
    // A field that does not exist gives the same "" as an empty one: "a;;c" has "" as field 2 and
    // also as field 4. FieldCount tells them apart.
    if (p == std::string_view::npos) return {};
    start = p + 1;
  }
  std::size_t end = s.find(sep, start);
  return std::string(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string NthFieldAnsi(std::string_view s, char sep, int n) { return NthField(s, sep, n); }

int FieldCount(std::string_view s, char sep) {
  // Only empty text has no fields; "a," has two, the second one empty.
  if (s.empty()) return 0;
  return 1 + static_cast<int>(std::count(s.begin(), s.end(), sep));
}

int FieldCountAnsi(std::string_view s, char sep) { return FieldCount(s, sep); }

std::string NthWord(std::string_view text, int n) {
  if (n < 1) return {};
  std::string t(text.substr(0, kShortMax));
  std::string word;
  // Each round removes one word from the front of t, so the word left after n rounds is the
  // answer.
  for (int i = 0; i < n; ++i) {
    std::size_t lead = t.find_first_not_of(' ');
    if (lead == std::string::npos) return {};
    t.erase(0, lead);
    std::size_t quote = t.find('"');
    std::size_t blank = t.find(' ');
    std::size_t end;
    // A quote ahead of the first blank lets the word contain blanks, even when it stands inside
    // the word: x"y z" gives "xy z".
    if (quote != std::string::npos && (blank == std::string::npos || quote < blank)) {
      t.erase(quote, 1);
      end = t.find('"', quote);
      if (end != std::string::npos) {
        word = t.substr(0, end);
        t.erase(0, end + 1);  // the closing quote goes with the word
        continue;
      }
      // Without a closing quote the opening one is still dropped, and the word ends at the next
      // blank as usual.
      end = t.find(' ');
    } else {
      end = blank;
    }
    if (end == std::string::npos) end = t.size();
    word = t.substr(0, end);
    t.erase(0, end);
  }
  return word;
}

int WordCount(std::string_view text) {
  int k = 0;
  while (!NthWord(text, k + 1).empty()) ++k;
  return k;
}

int FindWordPos(std::string_view word, std::string_view line) {
  if (word.empty()) return 0;
  std::size_t p = line.find(word);
  if (p == std::string_view::npos) return 0;
  std::size_t end = p + word.size();
  // A hit counts at once only between blanks or the ends of the line. For "ab" in "xab ab" the hit
  // at offset 1 fails, and the second search, from offset 3, gives position 5.
  bool starts = p == 0 || line[p - 1] == ' ';
  bool ends = end == line.size() || line[end] == ' ';
  if (starts && ends) return static_cast<int>(p) + 1;
  // One more search after this occurrence; what it finds is taken as it is.
  std::size_t next = line.find(word, end);
  return next == std::string_view::npos ? 0 : static_cast<int>(next) + 1;
}

std::string ExtractColumn(std::string_view header, std::string_view line, int n) {
  std::string w = NthWord(header, n);
  if (w.empty()) return {};
  int start = FindWordPos(w, header);
  std::string next = NthWord(header, n + 1);
  // A column runs up to the character before the next header word, the last one to the end of the
  // line. With header "NAME  QTY" and line "Bolt  12", column 1 is positions 1 to 6, trimmed to
  // "Bolt", and column 2 starts at 7 and gives "12".
  int end = next.empty() ? static_cast<int>(line.size()) : FindWordPos(next, header) - 1;
  return TrimRight(Copy(line, start, end - std::max(start, 1) + 1));
}

std::string ColumnsToFields(std::string_view header, char sep, std::string_view line) {
  std::string out;
  int count = WordCount(header);
  for (int n = 1; n <= count; ++n) {
    if (n > 1) out += sep;
    out += ExtractColumn(header, line, n);
  }
  return out;
}

std::string FieldsToColumns(std::string_view header, char sep, std::string_view line) {
  std::string out;
  int count = WordCount(header);
  for (int n = 1; n <= count; ++n) {
    // PadRight cuts as well as pads, so a field too long for its column loses its end and the next
    // one still starts in place. Under "NAME  QTY", the fields "Screwdriver" and "3" give
    // "Screwd3". The last field is never cut.
    out = PadRight(out, FindWordPos(NthWord(header, n), header) - 1, ' ');
    out += NthField(line, sep, n);
  }
  return out;
}

bool ValueInList(std::string_view value, std::string_view list, bool numeric, bool caseSensitive) {
  // An empty value passes whatever the list holds; any other value fails against an empty list.
  if (value.empty()) return true;
  double number = numeric ? ReadReal(value) : 0;
  std::string text = numeric || caseSensitive ? std::string(value) : UpperCase852(value);
  int items = FieldCount(list, ',');
  for (int i = 1; i <= items; ++i) {
    std::string item = NthField(list, ',', i);
    // Exactly one '-' makes the item a range with both ends included; otherwise the item is
    // compared as a whole. As text, "A-C" also takes in "CAT", because the comparison looks only
    // at the length of the shorter side.
    if (std::count(item.begin(), item.end(), '-') == 1) {
      std::size_t dash = item.find('-');
      std::string_view lo = std::string_view(item).substr(0, dash);
      std::string_view hi = std::string_view(item).substr(dash + 1);
      if (numeric ? (ReadReal(lo) <= number && number <= ReadReal(hi))
                  : (CompareListText(text, lo, caseSensitive) >= 0 &&
                     CompareListText(text, hi, caseSensitive) <= 0))
        return true;
    } else if (numeric ? ReadReal(item) == number : CompareListText(text, item, caseSensitive) == 0) {
      return true;
    }
  }
  return false;
}

void WriteScrambledString(int fd, std::string_view s) {
  s = s.substr(0, kShortMax);
  unsigned char buf[kShortMax + 1];
  buf[0] = static_cast<unsigned char>(s.size());
  std::memcpy(buf + 1, s.data(), s.size());
  // Each byte is XORed with its own position combined with kScrambleMask. The length byte is
  // position 0, so the text starts at position 1.
  for (std::size_t i = 0; i <= s.size(); ++i) buf[i] ^= static_cast<unsigned char>(i | kScrambleMask);
  WriteAll(fd, buf, s.size() + 1);
}

std::string ReadScrambledString(int fd) {
  unsigned char len = 0;
  ReadAll(fd, &len, 1);
  // Position 0 combined with the mask is the mask itself, so the length can be decoded before the
  // text is read.
  len ^= kScrambleMask;
  unsigned char buf[kShortMax];
  ReadAll(fd, buf, len);
  // buf begins after the length byte here, so i + 1 restores the position used when writing.
  for (std::size_t i = 0; i < len; ++i) buf[i] ^= static_cast<unsigned char>((i + 1) | kScrambleMask);
  return std::string(reinterpret_cast<const char*>(buf), len);
}
