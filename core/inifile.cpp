#include "core/inifile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/file_names.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/io_result.h"

namespace {

// A writer holds the lock only for one read-change-replace step, so a wait
// this long means the lock is stuck (a process stopped mid-step).
constexpr int kLockWaitLimitMs = 15000;

char FoldAsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view TrimBlanks(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

std::string CutText(std::string_view s) { return std::string(s.substr(0, std::min(s.size(), kIniMaxText))); }

// Reads the whole file behind an open descriptor from its start.
int ReadAllFromFd(int fd, std::string& bytes) {
  bytes.clear();
  char buf[8192];
  off_t at = 0;
  for (;;) {
    ssize_t n = pread(fd, buf, sizeof buf, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return platform::NoteIoResult(platform::kIoReadError, errno);
    }
    if (n == 0) return platform::kIoOk;
    bytes.append(buf, static_cast<std::size_t>(n));
    at += n;
  }
}

bool SameFile(int fd, const std::string& path) {
  struct stat a {}, b {};
  if (fstat(fd, &a) != 0 || stat(path.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool IniNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAsciiUpper(a[i]) != FoldAsciiUpper(b[i])) return false;
  return true;
}

void TIniFile::Parse(std::string_view text) {
  sections_.clear();
  sections_.push_back(Section{"", false, {}});
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = TrimBlanks(text.substr(at, end - at));
    at = end;
    if (at < text.size() && text[at] == '\r') {
      ++at;
      if (at < text.size() && text[at] == '\n') ++at;  // CR LF
    } else if (at < text.size()) {
      ++at;  // LF alone
    }
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      sections_.push_back(Section{std::string(TrimBlanks(line.substr(1, line.size() - 2))), true, {}});
      continue;
    }
    Entry e;
    if (line.front() == ';') {
      e.IsLine = true;
      e.Value = std::string(line);
    } else if (std::size_t eq = line.find('='); eq != std::string_view::npos) {
      e.Key = std::string(TrimBlanks(line.substr(0, eq)));
      e.Value = std::string(TrimBlanks(line.substr(eq + 1)));
    } else {
      e.IsLine = true;
      e.Value = std::string(line);
    }
    sections_.back().Entries.push_back(std::move(e));
  }
}

std::string TIniFile::Text() const {
  std::string out;
  bool first = true;
  for (const Section& s : sections_) {
    if (!s.HasHeader && s.Entries.empty()) continue;
    if (!first) out += "\r\n";
    first = false;
    if (s.HasHeader) out += "[" + s.Name + "]\r\n";
    for (const Entry& e : s.Entries) {
      if (e.IsLine) out += e.Value;
      else out += e.Key + "=" + e.Value;
      out += "\r\n";
    }
  }
  return out;
}

int TIniFile::Load(const std::string& path, bool createMissing) {
  path_ = path;
  lastRefusal_.clear();
  sections_.clear();
  std::string bytes;
  lastIo_ = platform::ReadWholeFilePath(path, bytes);
  if (lastIo_ == platform::kIoFileNotFound && createMissing) {
    platform::OpenedFile f = platform::OpenFilePath(path, platform::OpenMode::kOpenAlways);
    lastIo_ = f.io;
    if (f.io == platform::kIoOk) path_ = f.path;
    return lastIo_;
  }
  if (lastIo_ == platform::kIoOk) {
    std::string resolved;
    if (platform::ResolveName(path, resolved) == 0) path_ = resolved;
    Parse(bytes);
  }
  return lastIo_;
}

const TIniFile::Section* TIniFile::FindSection(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const Section& s : sections_)
    if (s.HasHeader && IniNamesEqual(s.Name, name)) return &s;
  return nullptr;
}

TIniFile::Section* TIniFile::FindSection(std::string_view name) {
  return const_cast<Section*>(static_cast<const TIniFile*>(this)->FindSection(name));
}

std::string TIniFile::Read(std::string_view section, std::string_view key, bool* found) const {
  if (found) *found = false;
  const Section* s = FindSection(section);
  if (!s || key.empty()) return {};
  for (const Entry& e : s->Entries) {
    if (!e.IsLine && IniNamesEqual(e.Key, key)) {
      if (found) *found = true;
      return CutText(TrimBlanks(e.Value));  // as the file reads back
    }
  }
  return {};
}

std::string TIniFile::ReadDefault(std::string_view section, std::string_view key, std::string_view def) const {
  bool found = false;
  std::string v = Read(section, key, &found);
  return found ? v : CutText(def);
}

bool TIniFile::Apply(std::string_view section, std::string_view key, std::string_view value) {
  if (section.empty() || key.empty()) return false;
  Section* s = FindSection(section);
  if (value.empty()) {
    if (!s) return false;
    for (auto it = s->Entries.begin(); it != s->Entries.end(); ++it) {
      if (!it->IsLine && IniNamesEqual(it->Key, key)) {
        s->Entries.erase(it);
        return true;
      }
    }
    return false;
  }
  if (!s) {
    sections_.push_back(Section{std::string(section), true, {}});
    s = &sections_.back();
  }
  for (Entry& e : s->Entries) {
    if (!e.IsLine && IniNamesEqual(e.Key, key)) {
      e.Value = std::string(value);
      return true;
    }
  }
  s->Entries.push_back(Entry{std::string(key), std::string(value), false});
  return true;
}

template <typename Change>
bool TIniFile::LockedStep(bool reread, Change&& change) {
  using namespace std::chrono;
  const std::vector<Section> before = sections_;
  const auto started = steady_clock::now();
  int pauseMs = 2;
  for (;;) {
    platform::OpenedFile f = platform::OpenFilePath(path_, platform::OpenMode::kOpenAlways);
    if (!f) {
      lastIo_ = f.io;
      return false;
    }
    int rc = platform::TryLockByte(f.fd.Get(), platform::kShareLockOffset, platform::LockKind::kWrite);
    if (rc == platform::kIoOk && !SameFile(f.fd.Get(), f.path)) rc = -1;  // replaced meanwhile: again
    if (rc != platform::kIoOk) {
      if (rc != platform::kIoAccessDenied && rc != -1) {
        lastIo_ = rc;
        return false;
      }
      if (duration_cast<milliseconds>(steady_clock::now() - started).count() > kLockWaitLimitMs) {
        lastIo_ = platform::kIoAccessDenied;
        return false;
      }
      if (rc != -1) {
        std::this_thread::sleep_for(milliseconds(pauseMs));
        pauseMs = std::min(pauseMs * 2, 100);
      }
      continue;
    }
    if (reread) {
      std::string bytes;
      if (int io = ReadAllFromFd(f.fd.Get(), bytes); io != platform::kIoOk) {
        lastIo_ = io;
        return false;
      }
      Parse(bytes);
    }
    if (!change()) {
      lastIo_ = platform::kIoOk;
      return true;
    }
    lastIo_ = platform::ReplaceWholeFilePath(f.path, Text());
    if (lastIo_ != platform::kIoOk) {
      sections_ = before;
      return false;
    }
    path_ = f.path;
    return true;  // the lock goes with f's descriptor
  }
}

bool TIniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
  return WriteAll({TIniChange{std::string(section), std::string(key), std::string(value)}});
}

namespace {

// Why a change would change the file's structure or what a key names, or ""
// when it reads back as written. A line break would start a line of its own
// (a section, another key), '=' in a key would split it elsewhere, a key
// beginning with ';' would read as a comment and one beginning with '[' as a
// section header, ']' in a section name would end the header early, and a
// section or key with blanks around it would be read back as another name.
// Blanks around a value are not refused: reading drops them, so the value
// reads back as the same value (the firm data sheet writes its fixed-width
// fields with their padding, and an address line may begin with a blank).
std::string WhyRefused(const TIniChange& c) {
  auto breaks = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  if (breaks(c.Section)) return "line break in the section name";
  if (breaks(c.Key)) return "line break in the key";
  if (breaks(c.Value)) return "line break in the value";
  if (c.Value.size() > kIniMaxText) return "value longer than " + std::to_string(kIniMaxText) + " characters";
  const std::string_view key = TrimBlanks(c.Key);
  if (!key.empty() && key.front() == ';') return "key begins with ';'";
  if (!key.empty() && key.front() == '[') return "key begins with '['";
  if (key.size() != c.Key.size()) return "blanks around the key";
  if (key.find('=') != std::string_view::npos) return "'=' in the key";
  if (c.Section.find(']') != std::string::npos) return "']' in the section name";
  if (TrimBlanks(c.Section).size() != c.Section.size()) return "blanks around the section name";
  return {};
}

// The key of a refused change as a message names it: up to its first line
// break, or the section in brackets when the key is empty.
std::string RefusedName(const TIniChange& c) {
  const std::string name = c.Key.empty() ? "[" + c.Section + "]" : c.Key;
  return name.substr(0, name.find_first_of("\r\n"));
}

}  // namespace

bool TIniFile::WriteAll(const std::vector<TIniChange>& changes) {
  lastRefusal_.clear();
  bool any = false;
  for (const TIniChange& c : changes) {
    if (std::string why = WhyRefused(c); !why.empty()) {
      lastRefusal_ = RefusedName(c) + ": " + why;
      lastIo_ = platform::NoteIoResult(platform::kIoAccessDenied);
      return false;
    }
    if (!c.Section.empty() && !c.Key.empty()) any = true;
  }
  if (!any) {
    lastIo_ = platform::kIoOk;
    return true;
  }
  return LockedStep(true, [&] {
    bool changed = false;
    for (const TIniChange& c : changes) changed = Apply(c.Section, c.Key, c.Value) || changed;
    return changed;
  });
}

bool TIniFile::Flush() {
  lastRefusal_.clear();
  return LockedStep(false, [] { return true; });
}
