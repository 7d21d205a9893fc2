/*
 * Keeps a settings file as a plain list of lines and searches that list anew for each read or
 * write, with no parsed copy to keep in step. A lookup finds the section line first, then the key
 * between it and the next section line; where names repeat, the first match counts. A write
 * changes or adds a line in the list and then has Flush replace the whole file.
 */
#include "payroll/year2024/ini_file.h"

#include "core/strutil.h"
#include "platform/files.h"

namespace Year2024 {
namespace {

// Folds A to Z only, independent of the locale; accented code page 852 letters have to match byte
// for byte.
bool SameAsciiFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The section name of a "[name]" line, or nothing.
bool SectionOf(std::string_view line, std::string_view& name) {
  // Text after the ']' is ignored. The name returned is a view into the line, valid only while
  // that line is unchanged.
  line = TrimView(line);
  if (line.size() < 2 || line.front() != '[') return false;
  std::size_t close = line.find(']');
  if (close == std::string_view::npos) return false;
  name = TrimView(line.substr(1, close - 1));
  return true;
}

// The key of a "key=value" line (not a comment), and its value.
bool KeyOf(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view t = TrimView(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return false;
  // The first '=' divides the line, so a value may contain more of them: "a = b=c" gives key "a"
  // and value " b=c".
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = TrimView(line.substr(0, eq));
  value = line.substr(eq + 1);
  return true;
}

}  // namespace

TIniFile::TIniFile(std::string name852, bool readOnly) : name_(std::move(name852)), readOnly_(readOnly) {
  std::string bytes;
  found_ = platform::ReadWholeFile(name_, bytes) == 0;
  if (!found_) return;
  // Only a file with bare '\n' line ends switches the ending; a missing file or one without a line
  // break keeps "\r\n".
  if (bytes.find("\r\n") == std::string::npos && bytes.find('\n') != std::string::npos) eol_ = "\n";
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t nl = bytes.find('\n', at);
    std::string line = bytes.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    // A line break at the very end adds no empty last line. As Flush ends every line with a break,
    // repeated saves do not make the file grow.
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
}

int TIniFile::FindSection(std::string_view section) const {
  std::string_view name;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (SectionOf(lines_[i], name) && SameAsciiFold(name, TrimView(section))) return static_cast<int>(i);
  return -1;
}

int TIniFile::SectionEnd(int sectionLine) const {
  std::string_view name;
  for (std::size_t i = static_cast<std::size_t>(sectionLine) + 1; i < lines_.size(); ++i)
    if (SectionOf(lines_[i], name)) return static_cast<int>(i);
  return static_cast<int>(lines_.size());
}

int TIniFile::FindKey(int sectionLine, std::string_view key) const {
  std::string_view k, v;
  for (int i = sectionLine + 1, end = SectionEnd(sectionLine); i < end; ++i)
    if (KeyOf(lines_[static_cast<std::size_t>(i)], k, v) && SameAsciiFold(k, TrimView(key))) return i;
  return -1;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  int s = FindSection(section);
  if (s < 0) return std::string(def);
  int k = FindKey(s, key);
  if (k < 0) return std::string(def);
  std::string_view name, value;
  KeyOf(lines_[static_cast<std::size_t>(k)], name, value);
  return std::string(value);
}

bool TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (readOnly_) return false;
  std::string line = std::string(TrimView(key)) + "=" + std::string(value);
  int s = FindSection(section);
  if (s < 0) {
    lines_.push_back("[" + std::string(TrimView(section)) + "]");
    lines_.push_back(std::move(line));
  } else if (int k = FindKey(s, key); k >= 0) {
    lines_[static_cast<std::size_t>(k)] = std::move(line);
  } else {
    // After the section's last non-empty line.
    int at = SectionEnd(s);
    while (at > s + 1 && TrimView(lines_[static_cast<std::size_t>(at - 1)]).empty()) --at;
    // Trailing blank lines stay below the new key and still separate the sections. The search
    // stops at s + 1, so an empty section gets the key directly under its header.
    lines_.insert(lines_.begin() + at, std::move(line));
  }
  // If saving fails, the new line stays in memory: ReadString returns it and a later Flush tries
  // to write it again.
  return Flush();
}

bool TIniFile::Flush() {
  if (readOnly_) return false;
  std::string bytes;
  for (const std::string& l : lines_) bytes += l + eol_;
  if (platform::ReplaceWholeFile(name_, bytes) != 0) return false;
  // Found() turns true once a file that was missing at first has been written.
  found_ = true;
  return true;
}

}  // namespace Year2024
