// The registry: a small file-backed store of keys and string values in place
// of the Windows registry.
//
// The store is one text file in the user's configuration folder,
// ConfigDir() + "/registry" ($XDG_CONFIG_HOME/mrv/registry, default
// ~/.config/mrv/registry). The local-machine root is kept in the same file:
// a program of one user has no machine-wide place it could write.
//
// File format (UTF-8 text, one item a line):
//   ; comment                       lines starting with ';' and blank lines are ignored
//   [HKEY_CURRENT_USER\Software\Marvok\2024]     a key: root and path, '\'-separated
//   SetupPath=/opt/mrv24;/srv/mrv24              a string value of the key above
// In values the bytes '\', line feed, carriage return and the other control
// characters are written as "\\", "\n", "\r" and "\xHH"; nothing else is
// escaped. Value names are never empty and hold no '=' or control character.
// Key paths and value names are compared without regard to letter case; a
// key or value keeps the spelling it was created with.
//
// Every change takes the registry's lock, reads the file afresh, applies the
// change and replaces the file as a whole (temporary file and rename), so a
// crash leaves the old or the new file and two programs changing it at once
// both keep their changes. The lock is a write lock (open-file-description
// lock) on byte 0 of the file "registry.lock" beside the registry file; a
// caller that reads a value and writes a value made from it holds a
// RegistryLock around both. A damaged file (a line of none of the forms above) is never
// rewritten: reading and writing both fail with RegistryError, and the file
// stays as it is for the user to mend.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegistryRoot { kCurrentUser, kLocalMachine };

// A registry failure: a damaged or unreadable file, or a write that failed.
// The message is code page 852 text for the user.
class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The registry file in force now (read from the environment at each call).
std::string RegistryFilePath();

// Holds the registry's lock while it lives. Nested locks of one process
// share the first one. Waiting for another program sleeps between tries and
// gives up after about ten seconds with RegistryError.
class RegistryLock {
 public:
  RegistryLock();
  ~RegistryLock();
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;
};

// One open key of the store at a time, as the registry object of the system
// was used: choose the root, open a key (with or without creating it), read
// and write string values, close.
class Registry {
 public:
  explicit Registry(RegistryRoot root = RegistryRoot::kCurrentUser) : root_(root) {}

  void SetRoot(RegistryRoot root) { root_ = root; CloseKey(); }

  // Opens the key (a '\' or '/'-separated path; empty components and a
  // leading separator ignored). Without create, false when the key does not
  // exist; with create a missing key is created (the file written). Throws
  // RegistryError.
  bool OpenKey(std::string_view path, bool create);
  bool KeyExists(std::string_view path);
  void CloseKey() { open_ = false; key_.clear(); }
  bool IsOpen() const { return open_; }

  // The string value of the open key; std::nullopt when the value is missing
  // (or no key is open). Throws RegistryError.
  std::optional<std::string> ReadString(std::string_view name);
  bool ValueExists(std::string_view name) { return ReadString(name).has_value(); }
  // Writes the value of the open key (the file written). Throws
  // RegistryError, also when no key is open or the name is not a valid value
  // name.
  void WriteString(std::string_view name, std::string_view value);

 private:
  RegistryRoot root_;
  bool open_ = false;
  std::string key_;  // the full section name, root included
};

// --- The file format, for tests and tools -------------------------------------

struct RegistryKeyData {
  std::string name;                                   // as written
  std::vector<std::pair<std::string, std::string>> values;  // name, value
};
// Parses the text of a registry file; throws RegistryError naming the line
// of a damaged file.
std::vector<RegistryKeyData> ParseRegistry(std::string_view text);
std::string FormatRegistry(const std::vector<RegistryKeyData>& keys);

}  // namespace platform
