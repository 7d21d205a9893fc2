#include "core/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/pathutil.h"
#include "core/progpath.h"
#include "core/station.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"

namespace {

constexpr std::size_t kMaxText = 255;

TSettingsStore::Slot* LoadedSlot(int slot) {
  if (ResDisabled || slot < 1 || slot > 4) return nullptr;
  TSettingsStore::Slot& s = SettingsStore.slots[static_cast<std::size_t>(slot)];
  return s.loaded ? &s : nullptr;
}

std::string_view Cut(std::string_view line) { return line.substr(0, kMaxText); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool IsSectionLine(std::string_view line, std::string_view section) {
  if (line.size() != section.size() + 1 || line.front() != '*') return false;
  for (std::size_t i = 0; i < section.size(); ++i)
    if (Lower(line[i + 1]) != Lower(section[i])) return false;
  return true;
}

std::int32_t FindSection(const TSettingsStore::Slot& s, std::string_view section) {
  for (std::size_t i = 0; i < s.lines.size(); ++i)
    if (IsSectionLine(s.lines[i], section)) return static_cast<std::int32_t>(i);
  return -1;
}

// Splits the text into lines at CR LF, LF or CR; a final line break adds no
// empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// Why an entry cannot be stored as it is: a line break would become a line
// of its own (a section, another key) when the file is read again; a key
// holding '=' or beginning with '*', or one that does not fit into a line of
// 255 characters with its '=', would never be found again, so every write
// would add it once more. Empty when the entry is fine.
std::string RefusedEntry(std::string_view section, std::string_view key, std::string_view value) {
  auto breaks = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  if (breaks(section)) return "line break in the section name";
  if (breaks(key) || breaks(value)) return "line break in the entry";
  if (key.find('=') != std::string_view::npos) return "'=' in the key";
  if (!key.empty() && key.front() == '*') return "key begins with '*'";
  if (key.size() + 1 > kMaxText) return "key longer than 254 characters";
  return {};
}

// The system's reason why the file at path could not be read (result io).
std::string ReadFailureReason(const std::string& path, int io) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return "not a regular file";
  return "I/O result " + std::to_string(io);
}

// Throws the refusal of a slot whose file could not be read.
void RefuseUnreadable(int slot) {
  if (ResDisabled || slot < 1 || slot > 4) return;
  const TSettingsStore::Slot& s = SettingsStore.slots[static_cast<std::size_t>(slot)];
  if (!s.loaded && !s.unreadable.empty())
    throw SettingsIoError(platform::NoteIoResult(platform::kIoAccessDenied), platform::NameFromUtf8(s.filePath),
                          "cannot be read: " + s.unreadable);
}

}  // namespace

void ResPaths() {
  const std::string maker(platform::kMakerFolderName);
  // The program folder is the one the start-up recorded (ProgramDir), so
  // that slot 1 and the launcher agree; before that, the executable's.
  ResPathTable[0] = platform::NameFromUtf8(ProgramDir.empty() ? ExecutableDir() : ProgramDir);
  ResPathTable[1] = ResPathTable[0] + "\\prog.res";
  ResPathTable[2] = maker + "\\user" + ComputerTag.substr(0, 4) + ".res";
  ResPathTable[3] = "adat.res";
  ResPathTable[4] = maker + "\\Params\\prog.res";
}

void ResLoad(int slot) {
  if (ResDisabled || slot < 1 || slot > 4) return;
  TSettingsStore::Slot& s = SettingsStore.slots[static_cast<std::size_t>(slot)];
  if (s.loaded) return;
  const std::string& name = ResPathTable[static_cast<std::size_t>(slot)];

  // The file is fixed when the slot is loaded: a relative name is taken
  // against the current folder now, and ResSave writes to this same file.
  std::string path;
  if (int rc = platform::ToLinuxPath(name, path); rc != platform::kIoOk || path.empty())
    throw SettingsIoError(rc != platform::kIoOk ? rc : platform::kIoFileNotFound, name);
  if (path.front() != '/') {
    // A current folder that cannot be read (removed meanwhile) has no file
    // of this name; taking "" for it would put the file under the root.
    std::string cwd = platform::CurrentFolderPath();
    if (cwd.empty()) throw SettingsIoError(platform::kIoPathNotFound, name);
    path = cwd + "/" + path;
  }

  std::string resolved;
  int rc = platform::ResolveName(path, resolved);
  if (rc != platform::kIoOk) {
    if (rc == platform::kIoPathNotFound) ForceFileDir(name);
    rc = platform::ResolveName(path, resolved);
    if (rc == platform::kIoFileNotFound)
      rc = platform::ReplaceWholeFilePath(resolved, "User" + ComputerTag + "\r\n");
    if (rc != platform::kIoOk) throw SettingsIoError(rc, name);
    platform::ResolveName(path, resolved);
  }

  std::string bytes;
  if (const int read = platform::ReadWholeFilePath(resolved, bytes); read != platform::kIoOk) {
    // The slot stays unloaded and remembers why: its writes and saves are
    // refused, never dropped without a word.
    s.filePath = resolved;
    s.unreadable = ReadFailureReason(resolved, read);
    return;
  }
  s.lines = SplitLines(bytes);
  s.filePath = resolved;
  s.unreadable.clear();
  s.loaded = true;
}

void ResSave(int slot) {
  RefuseUnreadable(slot);
  TSettingsStore::Slot* s = LoadedSlot(slot);
  if (!s) return;
  std::string bytes;
  for (const std::string& line : s->lines) bytes += line + "\r\n";
  if (int rc = platform::ReplaceWholeFilePath(s->filePath, bytes); rc != platform::kIoOk)
    throw SettingsIoError(rc, platform::NameFromUtf8(s->filePath));
}

void ResFree(int slot) {
  if (!ResDisabled && slot >= 1 && slot <= 4) SettingsStore.slots[static_cast<std::size_t>(slot)].unreadable.clear();
  TSettingsStore::Slot* s = LoadedSlot(slot);
  if (!s) return;
  s->lines.clear();
  s->filePath.clear();
  s->loaded = false;
}

void ResRead(std::string& value, int slot, std::string_view section, std::string_view key, std::int32_t& index) {
  value.clear();
  index = -1;
  const TSettingsStore::Slot* s = LoadedSlot(slot);
  if (!s) return;
  std::int32_t sec = FindSection(*s, section);
  if (sec < 0) return;
  for (std::size_t i = static_cast<std::size_t>(sec) + 1; i < s->lines.size(); ++i) {
    std::string_view line = Cut(s->lines[i]);
    if (!line.empty() && line.front() == '*') return;
    std::size_t p = line.find('=');
    if (p != std::string_view::npos && line.substr(0, p) == key) {
      value = line.substr(p + 1);
      index = static_cast<std::int32_t>(i);
      return;
    }
  }
}

void ResWrite(int slot, std::string_view section, std::string_view key, std::string_view value) {
  RefuseUnreadable(slot);
  TSettingsStore::Slot* s = LoadedSlot(slot);
  if (!s) return;
  if (std::string why = RefusedEntry(section, key, value); !why.empty())
    throw SettingsIoError(platform::kIoAccessDenied, platform::NameFromUtf8(s->filePath), why);
  std::string entry = std::string(key) + "=" + std::string(value);
  std::string old;
  std::int32_t index = -1;
  ResRead(old, slot, section, key, index);
  if (index >= 0) {
    s->lines[static_cast<std::size_t>(index)] = entry;
    return;
  }
  std::int32_t sec = FindSection(*s, section);
  if (sec >= 0) {
    auto it = s->lines.begin() + sec + 1;
    while (it != s->lines.end() && (it->empty() || it->front() != '*')) ++it;
    s->lines.insert(it, entry);
    return;
  }
  s->lines.push_back("*" + std::string(section));
  s->lines.push_back(entry);
}

std::int32_t ResFindSection(int slot, std::string_view section) {
  const TSettingsStore::Slot* s = LoadedSlot(slot);
  return s ? FindSection(*s, section) : -1;
}

bool ResNextEntry(int slot, std::int32_t& index, std::string& key, std::string& value) {
  key.clear();
  value.clear();
  const TSettingsStore::Slot* s = LoadedSlot(slot);
  if (!s) return false;
  // The index advances whatever follows; past the largest index it wraps
  // (to a negative index, which names no line) instead of overflowing.
  index = index == INT32_MAX ? INT32_MIN : index + 1;
  if (index < 0 || static_cast<std::size_t>(index) >= s->lines.size()) return false;
  std::string_view line = Cut(s->lines[static_cast<std::size_t>(index)]);
  if (line.empty() || line.front() == '*') return false;
  std::size_t p = line.find('=');
  if (p == std::string_view::npos) return false;
  key = line.substr(0, p);
  value = line.substr(p + 1);
  return true;
}

std::int32_t ResCount(int slot) {
  const TSettingsStore::Slot* s = LoadedSlot(slot);
  return s ? static_cast<std::int32_t>(s->lines.size()) : 0;
}

void ResLine(std::string& line, int slot, std::int32_t index) {
  line.clear();
  const TSettingsStore::Slot* s = LoadedSlot(slot);
  if (!s || index < 0 || static_cast<std::size_t>(index) >= s->lines.size()) return;
  line = Cut(s->lines[static_cast<std::size_t>(index)]);
}
