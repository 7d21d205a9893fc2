/*
 * Keeps keys and string values in one text file, parsed whole for each lookup and rewritten whole
 * for each change. Load turns the text into a list of sections, FindKey picks one by its full
 * name, and Store writes the list back. OpenKey and WriteString load under a RegistryLock whatever
 * they store, while plain reads take no lock and rely on the file being replaced in one step. The
 * lock is one descriptor with a depth count, shared by the whole process.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/cp852.h"
#include "platform/filelock.h"
#include "platform/io_result.h"
#include "platform/file_names.h"
#include "platform/files.h"

namespace platform {

namespace {

constexpr std::string_view kHeader =
    "; Registry of the payroll system: [key] lines, name=value lines (UTF-8)\n";

std::string RootName(RegistryRoot r) {
  return r == RegistryRoot::kLocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// Root and path joined with single '\' separators.
std::string SectionName(RegistryRoot root, std::string_view path) {
  std::string s = RootName(root);
  std::string part;
  // Empty parts add nothing, so "\Software//Marvok\" under the current user becomes
  // "HKEY_CURRENT_USER\Software\Marvok".
  auto flush = [&] {
    if (!part.empty()) s += "\\" + part;
    part.clear();
  };
  for (char c : path) {
    if (c == '\\' || c == '/') flush();
    else part += c;
  }
  flush();
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A raw line feed would split the value in ParseLines, and a carriage return at its end would be
// dropped there. A tab (9) becomes "\x09".
std::string Escape(std::string_view v) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : v) {
    // Where char is signed, UTF-8 bytes would otherwise be negative, pass the test below 32 and be
    // escaped.
    auto c = static_cast<unsigned char>(ch);
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c < 32 || c == 127) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// Reverses Escape. False means a lone backslash at the end, an unknown letter or bad hex digits,
// which ParseLines reports as a damaged line.
bool Unescape(std::string_view v, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\') {
      out += v[i];
      continue;
    }
    if (++i >= v.size()) return false;
    switch (v[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 'x': {
        // Both digits must lie within v: in "\x0A" the 'x' is at 1 and the size is 4, so 3 passes
        // and 0 * 16 + 10 gives a line feed.
        if (i + 2 >= v.size()) return false;
        int hi = HexDigit(v[i + 1]);
        int lo = HexDigit(v[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// Refuses names that would not read back: '=' would end the name early, and a leading '[' or ';'
// would make the line a key or a comment.
bool ValidValueName(std::string_view n) {
  if (n.empty()) return false;
  for (char ch : n) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '=' || c < 32 || c == 127) return false;
  }
  return n.front() != '[' && n.front() != ';' && n.front() != ' ';
}

std::string Damaged(const std::string& file, int line) {
  return std::string("Sérült a beállítástár fájlja: "_852) + NameFromUtf8(file) + " (" +
         std::to_string(line) + ". sor)";
}

int ParseLines(std::string_view text, std::vector<RegistryKeyData>& keys);

std::vector<RegistryKeyData> Load() {
  std::string file = RegistryFilePath();
  std::string text;
  int rc = ReadWholeFilePath(file, text);
  // These two results count as an empty registry. Any other failure throws, so that no change is
  // stored over contents that could not be read.
  if (rc == 2 || rc == 3) return {};
  if (rc != 0)
    throw RegistryError(std::string("A beállítástár fájlja nem olvasható: "_852) + NameFromUtf8(file));
  std::vector<RegistryKeyData> keys;
  if (int bad = ParseLines(text, keys); bad != 0) throw RegistryError(Damaged(file, bad));
  return keys;
}

// The configuration folder and its parents, as a new user has none yet.
void MakeRegistryFolder(const std::string& file) {
  std::string folder = file.substr(0, file.rfind('/'));
  // Goes from the outermost folder inwards, as a parent must exist first: "/a/b" gives "/a", then,
  // when no further '/' is found, the whole "/a/b".
  for (std::size_t pos = 1; pos != std::string::npos;) {
    pos = folder.find('/', pos + 1);
    std::string part = folder.substr(0, pos);
    if (KindOfPath(part) == EntryKind::kMissing) MakeFolderPath(part);
  }
}

void Store(const std::vector<RegistryKeyData>& keys) {
  std::string file = RegistryFilePath();
  MakeRegistryFolder(file);
  if (ReplaceWholeFilePath(file, FormatRegistry(keys)) != 0)
    throw RegistryError(std::string("A beállítástár fájlja nem írható: "_852) + NameFromUtf8(file));
}

// The first match wins. The pointer leads into keys and does not outlive a push_back on it.
RegistryKeyData* FindKey(std::vector<RegistryKeyData>& keys, std::string_view section) {
  for (RegistryKeyData& k : keys)
    if (SameNameIgnoringCase(k.name, section)) return &k;
  return nullptr;
}

}  // namespace

std::string RegistryFilePath() { return ConfigDir() + "/registry"; }

namespace {

// m guards the other two fields; depth counts the live RegistryLock objects, and fd is -1 while no
// lock is held.
struct HeldLock {
  std::mutex m;
  int depth = 0;
  int fd = -1;
};
HeldLock& Held() {
  static HeldLock h;
  return h;
}

}  // namespace

RegistryLock::RegistryLock() {
  HeldLock& h = Held();
  std::lock_guard guard(h.m);
  // WriteString inside a caller's own RegistryLock ends here. A second descriptor would conflict
  // with the first, since these locks belong to the open file description, and the process would
  // wait for itself.
  if (h.depth++ > 0) return;
  std::string file = RegistryFilePath();
  MakeRegistryFolder(file);
  std::string lockName = file + ".lock";
  h.fd = open(lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  int rc = h.fd < 0 ? kIoAccessDenied : TryLockByte(h.fd, 0, LockKind::kWrite);
  auto pause = std::chrono::milliseconds(2);
  // Sleeps 2, 4, 8 and so on up to 100 ms a try. Only a denied lock is retried; a failed open
  // leaves the loop at once through the fd test.
  for (auto waited = std::chrono::milliseconds(0); rc == kIoAccessDenied && h.fd >= 0 &&
                                                   waited < std::chrono::seconds(10);
       waited += pause, pause = std::min(pause * 2, std::chrono::milliseconds(100))) {
    std::this_thread::sleep_for(pause);
    rc = TryLockByte(h.fd, 0, LockKind::kWrite);
  }
  if (rc != kIoOk) {
    if (h.fd >= 0) close(h.fd);
    h.fd = -1;
    // A constructor that throws gets no destructor call, so the count raised above is taken back
    // here.
    h.depth = 0;
    throw RegistryError(std::string("A beállítástár fájlja foglalt: "_852) + NameFromUtf8(lockName));
  }
}

RegistryLock::~RegistryLock() {
  HeldLock& h = Held();
  std::lock_guard guard(h.m);
  if (--h.depth > 0) return;
  if (h.fd >= 0) close(h.fd);  // closing the descriptor drops the lock
  h.fd = -1;
}

namespace {

// Parses into keys; 0, or the number of the first damaged line.
int ParseLines(std::string_view text, std::vector<RegistryKeyData>& keys) {
  int lineNo = 0;
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // The shortest key line has one character between the brackets; "[]" counts as damaged.
      if (line.size() < 3 || line.back() != ']') return lineNo;
      keys.push_back({std::string(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    // Only the first '=' separates, so "A=b=c" gives A the value "b=c".
    auto eq = line.find('=');
    if (keys.empty() || eq == std::string_view::npos || !ValidValueName(line.substr(0, eq))) return lineNo;
    std::string value;
    if (!Unescape(line.substr(eq + 1), value)) return lineNo;
    keys.back().values.emplace_back(std::string(line.substr(0, eq)), std::move(value));
  }
  return 0;
}

}  // namespace

std::vector<RegistryKeyData> ParseRegistry(std::string_view text) {
  std::vector<RegistryKeyData> keys;
  if (int bad = ParseLines(text, keys); bad != 0) throw RegistryError(Damaged(RegistryFilePath(), bad));
  return keys;
}

// Comments and blank lines are not part of keys, so a rewritten file holds only the standard
// header, keys and values.
std::string FormatRegistry(const std::vector<RegistryKeyData>& keys) {
  std::string out(kHeader);
  for (const RegistryKeyData& k : keys) {
    out += "[" + k.name + "]\n";
    for (const auto& [name, value] : k.values) out += name + "=" + Escape(value) + "\n";
  }
  return out;
}

bool Registry::KeyExists(std::string_view path) {
  std::vector<RegistryKeyData> keys = Load();
  return FindKey(keys, SectionName(root_, path)) != nullptr;
}

bool Registry::OpenKey(std::string_view path, bool create) {
  // Closed first, so that a false return or an exception leaves no key open.
  CloseKey();
  std::string section = SectionName(root_, path);
  std::vector<RegistryKeyData> keys = Load();
  if (!FindKey(keys, section)) {
    if (!create) return false;
    RegistryLock lock;
    keys = Load();  // afresh, under the lock
    // Another program may have added the key before the lock was taken; a second section of that
    // name would stay hidden behind the first.
    if (!FindKey(keys, section)) {
      keys.push_back({section, {}});
      Store(keys);
    }
  }
  key_ = section;
  open_ = true;
  return true;
}

std::optional<std::string> Registry::ReadString(std::string_view name) {
  if (!open_) return std::nullopt;
  // Read anew each time, so values stored by other programs since OpenKey are seen.
  std::vector<RegistryKeyData> keys = Load();
  RegistryKeyData* k = FindKey(keys, key_);
  if (!k) return std::nullopt;
  for (const auto& [n, v] : k->values)
    if (SameNameIgnoringCase(n, name)) return v;
  return std::nullopt;
}

void Registry::WriteString(std::string_view name, std::string_view value) {
  if (!open_) throw RegistryError(std::string("Nincs megnyitott kulcs a beállítástárban."_852));
  // A bad name must be stopped before Store, or the next Load could reject the whole file as
  // damaged.
  if (!ValidValueName(name)) throw RegistryError(std::string("Érvénytelen értéknév a beállítástárban."_852));
  RegistryLock lock;
  std::vector<RegistryKeyData> keys = Load();
  RegistryKeyData* k = FindKey(keys, key_);
  if (!k) {  // removed by another program meanwhile: created again
    keys.push_back({key_, {}});
    // Taken only after the push_back, which may move the elements.
    k = &keys.back();
  }
  bool found = false;
  for (auto& [n, v] : k->values) {
    if (SameNameIgnoringCase(n, name)) {
      v = value;
      found = true;
      break;
    }
  }
  if (!found) k->values.emplace_back(std::string(name), std::string(value));
  Store(keys);
}

}  // namespace platform
