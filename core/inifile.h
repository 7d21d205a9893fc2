// INI settings files: sections of key=value lines, read whole into memory.
//
// File format (code page 852 bytes, no conversion of any kind):
//   - lines end in CR LF when written; CR LF, LF or CR are accepted when read;
//   - "[" name "]" starts a section;
//   - key "=" value is an entry of the current section: the key is the text
//     before the first '=', the value the rest; lines, keys and values lose
//     their leading and trailing blanks on reading;
//   - a line whose first character is ';' is a comment and stays where it
//     stands; blank lines are dropped; any other line is kept as it stands;
//     lines before the first section belong to a nameless leading section
//     written without a header line;
//   - writing gives, per section in order, "[" name "]", one line per entry
//     (comments and other kept lines as they stood), and one empty line
//     between two sections (none after the last).
//
// Lookup: the first section whose name equals the one wanted, and in it the
// first entry whose key equals the one wanted, ignoring the case of the
// letters A-Z only (accented letters must match exactly). An empty section
// name or key never matches.
//
// Reads see the file as it was when it was loaded (or last written through
// this object). A write is one step against the file on disk, so that several
// workstations writing different keys of one file lose nothing:
//   1. the file itself is locked (a write lock on the reserved share byte of
//      platform/filelock.h, waited for with growing pauses), and after locking
//      the path is checked to still name the file that was locked (another
//      writer may have renamed a new file over it meanwhile);
//   2. the file is read again into memory;
//   3. the change is applied (write rule below);
//   4. the whole file is replaced through a temporary file and a rename, so a
//      crash leaves the old or the new file, never a half-written one;
//   5. the lock goes with the descriptor of the old file.
// Write rule for one (section, key, value):
//   - an empty section name or key: nothing happens, nothing is written;
//   - a non-empty value: a missing section is appended at the end, an
//     existing entry gets the value in place, a missing entry is appended at
//     the end of its section;
//   - an empty value removes the entry when it exists (the section stays);
//     otherwise nothing changes (and the file is not rewritten).
// Values are texts of at most 255 characters: a longer value is refused and
// changes nothing. So is a change that would change the file's structure or
// what a key names: a CR or LF in the section, key or value, a blank (space
// or tab) at the start or end of the section or key, '=' in the key, a key
// beginning with ';' or '[', ']' in the section name. A refused change fails
// the whole step (LastIo 5, LastRefusal says which key and why) and nothing
// is written. Blanks around a value are written as given (the padding of a
// fixed-width field, an address line without its postcode) and dropped
// again on reading, so the value reads back as the same value; Read gives
// it so from the object too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The longest value (and text) the system's strings hold.
inline constexpr std::size_t kIniMaxText = 255;

// One change of a write step.
struct TIniChange {
  std::string Section;
  std::string Key;
  std::string Value;
};

class TIniFile {
 public:
  struct Entry {
    std::string Key;    // empty for a comment or a kept line
    std::string Value;  // the value, or the whole comment / kept line
    bool IsLine = false;
  };
  struct Section {
    std::string Name;
    bool HasHeader = true;  // false only for the leading nameless section
    std::vector<Entry> Entries;
  };

  TIniFile() = default;

  // Reads the file at `path` (a Linux path, UTF-8; the name is found without
  // regard to letter case). Returns the I/O result: 0 loaded, 2 missing
  // (then, when createMissing, an empty file is created and the result is
  // that creation's), 3, 5, 100 ... The object keeps the path and is empty
  // after a failure.
  int Load(const std::string& path, bool createMissing);

  // Parses text into the object (the path is kept).
  void Parse(std::string_view text);
  // The file contents the object stands for.
  std::string Text() const;

  // The value of key in section without the blanks around it, cut to 255
  // characters; `found` tells whether the entry exists.
  std::string Read(std::string_view section, std::string_view key, bool* found = nullptr) const;
  // Default when the entry is missing.
  std::string ReadDefault(std::string_view section, std::string_view key, std::string_view def) const;

  // One write step (see above). True when the change is on disk, or when
  // there was nothing to change; false when the change is refused (see
  // above) or the file could not be locked, read or replaced (LastIo tells
  // the result; the file and the object are then as they were).
  bool Write(std::string_view section, std::string_view key, std::string_view value);
  // Several changes applied in order in one write step.
  bool WriteAll(const std::vector<TIniChange>& changes);

  // Writes the whole in-memory content to the file (by temporary file and
  // rename, under the lock). False on failure (LastIo).
  bool Flush();

  const std::string& Path() const { return path_; }
  int LastIo() const { return lastIo_; }
  // Why the last write step was refused before it touched the file: the key
  // (code page 852, as given) and the reason, "megj1: line break in the
  // value". Empty when the last load, write or flush was not refused.
  const std::string& LastRefusal() const { return lastRefusal_; }
  const std::vector<Section>& Sections() const { return sections_; }

  // Applies one change in memory only; true when something changed.
  bool Apply(std::string_view section, std::string_view key, std::string_view value);

 private:
  template <typename Change>
  bool LockedStep(bool reread, Change&& change);

  const Section* FindSection(std::string_view name) const;
  Section* FindSection(std::string_view name);

  std::string path_;
  std::vector<Section> sections_;
  int lastIo_ = 0;
  std::string lastRefusal_;
};

// Whether two names are equal ignoring the case of A-Z only.
bool IniNamesEqual(std::string_view a, std::string_view b);
