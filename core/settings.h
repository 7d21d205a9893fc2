// The settings store: four sectioned text files with the extension ".res",
// each read whole into memory, read and changed there by section and key, and
// written back whole on request.
//
// Slots (paths set by ResPaths, as system names; see platform/file_names.h
// for where "C:\Kelvarion Bt" lives: the user's configuration folder
// $XDG_CONFIG_HOME/mrv):
//   1  program folder + "\prog.res"           the installation
//   2  "C:\Kelvarion Bt\user" + tag + ".res"  this workstation (first four
//                                             characters of ComputerTag)
//   3  "adat.res"                             the current data folder; made
//                                             absolute when the slot is loaded,
//                                             and saved to that same file
//   4  "C:\Kelvarion Bt\Params\prog.res"      the whole machine
//
// File format (code page 852 text, every line ended by CR LF when written;
// CR LF, LF or CR are accepted when read):
//   - a line "*" + name begins a section; its entries run up to the next line
//     starting with '*' or the end of the file; lines before the first section
//     belong to none;
//   - an entry line is key + "=" + value: the key is the text before the first
//     '=', the value everything after it; nothing is trimmed;
//   - every line, whatever it holds, is kept in order and written back;
//   - a file made by the store holds the single line "User" + ComputerTag.
// Section names are matched as whole lines ignoring the case of a-z only; keys
// are matched exactly. Lines are cut to 255 characters when read through
// ResRead, ResNextEntry and ResLine.
//
// While ResDisabled is set every operation returns at once, reads giving
// their absent results ('' , -1, 0, false). Reads and writes of a slot that is
// not loaded do the same, except writes and saves of a slot whose file could
// not be read (see ResLoad). Slot numbers outside 1 to 4 are treated as slots
// that are never loaded.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A settings file that could not be created or written. `io` is the I/O
// result (2, 3, 5, 101 ...).
class SettingsIoError : public std::runtime_error {
 public:
  SettingsIoError(int io, const std::string& path)
      : std::runtime_error("settings file " + path + ": I/O result " + std::to_string(io)), io_(io), path_(path) {}
  // An entry the file cannot hold (see ResWrite); `why` says what is wrong.
  SettingsIoError(int io, const std::string& path, const std::string& why)
      : std::runtime_error("settings file " + path + ": " + why), io_(io), path_(path), why_(why) {}
  int Io() const { return io_; }
  // The file as named in the message, and what is wrong ('' when the I/O
  // result says it).
  const std::string& Path() const { return path_; }
  const std::string& Why() const { return why_; }

 private:
  int io_;
  std::string path_;
  std::string why_;
};

struct TSettingsStore {
  struct Slot {
    bool loaded = false;
    std::vector<std::string> lines;  // while loaded
    std::string filePath;            // while loaded: the absolute Linux path read and saved;
                                     // while unreadable: the path that could not be read
    std::string unreadable;          // not loaded because the file could not be read: why
  };
  std::array<Slot, 5> slots;  // 1 to 4
};

// The store's four slots.
inline TSettingsStore SettingsStore;
// Element 0: the program folder (ProgramDir, or the running executable's
// folder while that is not set, as a system name); 1 to 4: the slot paths.
inline std::array<std::string, 5> ResPathTable;
// Switches every operation of the store off.
inline bool ResDisabled = false;

// Sets ResPathTable (see above). The workstation tag must be set first.
void ResPaths();

// Makes the slot's file available in memory. A missing file is created (with
// its folders) holding "User" + ComputerTag; when that fails SettingsIoError
// is thrown and the slot stays unloaded. A file that cannot be read (a folder
// in its place, no permission) leaves the slot unloaded and marked: ResWrite
// and ResSave of it then throw SettingsIoError naming the file and the
// system's reason, until ResFree or a later ResLoad that reads it.
void ResLoad(int slot);

// Writes the slot's lines to the file it was loaded from, by temporary file
// and rename. Throws SettingsIoError when that fails; the lines stay loaded.
void ResSave(int slot);

// Drops the slot's lines without saving.
void ResFree(int slot);

// value := the value of key in section, index := its line; '' and -1 when
// absent. Lines without '=' and empty lines inside the section are passed
// over; the first section of that name is the one read.
void ResRead(std::string& value, int slot, std::string_view section, std::string_view key, std::int32_t& index);

// Sets key in section to value, in memory: an existing entry line is replaced
// in place; a new entry goes just before the next section's line (or at the
// end of the file); a missing section is appended with the entry.
// An entry that the file could not give back as written is refused with
// SettingsIoError (result 5) and nothing changes: a CR or LF in the section,
// key or value, a key holding '=' or beginning with '*', or a key longer than
// 254 characters.
void ResWrite(int slot, std::string_view section, std::string_view key, std::string_view value);

// The index of the section's line; -1 when absent.
std::int32_t ResFindSection(int slot, std::string_view section);

// Steps index by one (whenever the slot is loaded) and splits that line as an
// entry: true when it exists, is not empty, is no section line and holds a
// '='. Walking a section: index := ResFindSection; while ResNextEntry ...
bool ResNextEntry(int slot, std::int32_t& index, std::string& key, std::string& value);

// The number of lines; 0 when not loaded.
std::int32_t ResCount(int slot);

// The line at index; '' outside 0 .. ResCount - 1.
void ResLine(std::string& line, int slot, std::int32_t index);
