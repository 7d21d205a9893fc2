// A key-value settings file of the INI kind, kept in memory.
//
// Format: "[section]" lines open sections, "key=value" lines hold values,
// lines beginning with ';' are comments; section and key names are looked up
// without regard to ASCII letter case; blanks around names are ignored, a
// value is kept as written after the '='. Texts are code page 852 bytes.
//
// A missing file reads as empty. Each write of a value saves the whole file
// at once (a temporary file renamed over it), so the file on disk is always
// either its old or its new contents; a file opened read-only is never
// written. Lines the object does not change (comments, other sections, their
// order) are written back as they were, with the file's own line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Year2024 {

class TIniFile {
 public:
  // Reads the file (`name852`, looked up without regard to letter case).
  // Found() tells whether it existed.
  explicit TIniFile(std::string name852, bool readOnly = false);

  bool Found() const { return found_; }
  const std::string& Name() const { return name_; }

  // The value of key in section, `def` when absent.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def = "") const;
  // Sets key in section (the section appended when missing) and saves the
  // file. False when the file is read-only or could not be written.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Saves the whole file; false when read-only or on a write error.
  bool Flush();

 private:
  // Index of the "[section]" line, -1 when absent.
  int FindSection(std::string_view section) const;
  // Index of the key's line inside the section starting after line `at`, -1.
  int FindKey(int sectionLine, std::string_view key) const;
  // End of the section's lines (the next section's line or the end).
  int SectionEnd(int sectionLine) const;

  std::string name_;
  bool readOnly_ = false;
  bool found_ = false;
  std::string eol_ = "\r\n";
  std::vector<std::string> lines_;
};

}  // namespace Year2024
