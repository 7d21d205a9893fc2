/*
 * Turns code page 852 names into Linux paths in two stages. ToLinuxPath works on the text of the
 * name: it picks a per-user folder or a mapped drive's folder and appends the rest. ResolveName
 * then goes to the disk and corrects the letter case one component at a time, each found folder
 * being the place where the next is sought. ResolveSystemName runs both in that order. The drive
 * map is the shared state, and the functions that touch it hold its mutex.
 */
#include "platform/file_names.h"
#include "platform/private_temp.h"

#include "platform/utf8.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/cp852.h"
#include "platform/io_result.h"

namespace platform {

namespace {

// Decodes one UTF-8 sequence at s[i] (DecodeUtf8): a malformed sequence
// gives kNotUtf8 + its first byte, so that it compares only with the same
// byte.
char32_t DecodeOne(std::string_view s, std::size_t i, std::size_t& len) { return DecodeUtf8(s, i, len); }

// Lower case of the letters of ASCII, Latin-1 and Latin Extended-A.
char32_t FoldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // 0xD7, the multiplication sign, sits among the capitals but has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  // Latin Extended-A pairs each capital with the next code, but the parity of the capitals changes
  // along the block: even here (0x150 to 0x151), odd from 0x139 and again from 0x179. 0x130 and
  // 0x131 are the dotted and dotless i, which are no such pair.
  if (c >= 0x100 && c <= 0x137 && c != 0x130 && c != 0x131 && (c & 1) == 0) return c + 1;
  if (c >= 0x139 && c <= 0x148 && (c & 1) == 1) return c + 1;
  if (c >= 0x14A && c <= 0x177 && (c & 1) == 0) return c + 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E && (c & 1) == 1) return c + 1;
  return c;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::mutex& DriveMutex() {
  static std::mutex m;
  return m;
}
// Call this with DriveMutex held, and keep no reference to an entry after the lock is released.
std::map<char, DriveEntry>& Drives() {
  static std::map<char, DriveEntry> drives;
  return drives;
}

std::string EnvFolder(const char* var, const char* homeSub) {
  const char* v = std::getenv(var);
  // A relative value is ignored like a missing one, since the result would otherwise depend on the
  // current folder.
  if (v && v[0] == '/') return v;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + homeSub;
}

// A lone "/" is kept, as stripping it would leave an empty path.
std::string StripTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

std::string NameToUtf8(std::string_view name852) {
  std::string out;
  out.reserve(name852.size());
  for (char ch : name852) AppendUtf8(out, kCp852ToUnicode[static_cast<unsigned char>(ch)]);
  return out;
}

std::string NameFromUtf8(std::string_view utf8) {
  // The table is built once, at the first call, and holds just the upper half of the code page;
  // codes below 0x80 are copied directly in the loop.
  static const std::map<char32_t, char> reverse = [] {
    std::map<char32_t, char> m;
    for (int b = 0x80; b < 256; ++b) m[kCp852ToUnicode[static_cast<std::size_t>(b)]] = static_cast<char>(b);
    return m;
  }();
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t len = 1;
    char32_t cp = DecodeOne(utf8, i, len);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (auto it = reverse.find(cp); it != reverse.end()) {
      out += it->second;
    } else {
      out += '?';
    }
    i += len;
  }
  return out;
}

// Compares character by character, each side advancing by its own sequence length. Both must be
// used up at the end, so "dt" does not equal "dt.dat".
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    std::size_t la = 1, lb = 1;
    char32_t ca = DecodeOne(a, i, la);
    char32_t cb = DecodeOne(b, j, lb);
    if (FoldCase(ca) != FoldCase(cb)) return false;
    i += la;
    j += lb;
  }
  return i == a.size() && j == b.size();
}

// --- Drives -------------------------------------------------------------------

void MapDrive(char letter, std::string folder, bool removable) {
  letter = AsciiUpper(letter);
  if (letter < 'A' || letter > 'Z') return;
  std::lock_guard lock(DriveMutex());
  // Without trailing slashes the folder's length marks where a component ends, which DriveOfPath
  // relies on.
  Drives()[letter] = DriveEntry{letter, StripTrailingSlashes(std::move(folder)), removable};
}

void UnmapDrive(char letter) {
  std::lock_guard lock(DriveMutex());
  Drives().erase(AsciiUpper(letter));
}

void ClearDriveMap() {
  std::lock_guard lock(DriveMutex());
  Drives().clear();
}

std::optional<DriveEntry> FindDrive(char letter) {
  std::lock_guard lock(DriveMutex());
  auto it = Drives().find(AsciiUpper(letter));
  if (it == Drives().end()) return std::nullopt;
  // The entry is returned as a copy, so it stays valid if another thread remaps the drive.
  return it->second;
}

std::uint32_t MappedDriveMask() {
  std::lock_guard lock(DriveMutex());
  std::uint32_t mask = 0;
  // Drives A and C give 1 + 4 = 5. MapDrive admits only A to Z, so the shift stays within 0 to 25.
  for (const auto& [letter, entry] : Drives()) mask |= 1u << (letter - 'A');
  return mask;
}

std::optional<DriveEntry> DriveOfPath(const std::string& linuxPath) {
  std::lock_guard lock(DriveMutex());
  std::optional<DriveEntry> best;
  for (const auto& [letter, entry] : Drives()) {
    const std::string& f = entry.folder;
    // A matching prefix must end at a component border: "/data/firm" does not hold "/data/firm2".
    // The root needs its own test because its slash is already part of the prefix.
    bool inside = linuxPath.compare(0, f.size(), f) == 0 &&
                  (linuxPath.size() == f.size() || linuxPath[f.size()] == '/' || f == "/");
    // With "/data" and "/data/firm" both mapped, the second wins for "/data/firm/x". Of two drives
    // on the same folder the lower letter is kept, as the map runs in letter order.
    if (inside && (!best || f.size() > best->folder.size())) best = entry;
  }
  return best;
}

// --- Per-user folders ---------------------------------------------------------

std::string ConfigDir() { return StripTrailingSlashes(EnvFolder("XDG_CONFIG_HOME", "/.config")) + "/mrv"; }

std::string CacheDir() { return StripTrailingSlashes(EnvFolder("XDG_CACHE_HOME", "/.cache")) + "/mrv"; }

std::string TempDir() {
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (run && run[0] == '/') return StripTrailingSlashes(run) + "/mrv/temp";
  return CacheDir() + "/temp";
}

std::vector<KnownFolder> KnownFolderMappings() {
  std::string maker;
  for (char c : kMakerFolderName) maker += AsciiUpper(c);
  // ToLinuxPath takes the first match, so the maker's TEMP folder must come before the maker's
  // folder; otherwise temporary files would land in the settings folder.
  return {
      {maker + "\\TEMP", "", true},
      {maker, ConfigDir()},
      {"C:\\WINDOWS\\TEMP", "", true},
      {"C:\\TEMP", "", true},
      {"C:\\TMP", "", true},
  };
}

// --- Names to paths -----------------------------------------------------------

int ToLinuxPath(std::string_view name852, std::string& out) {
  out.clear();
  if (name852.empty()) return kIoOk;
  std::string norm(name852);
  std::replace(norm.begin(), norm.end(), '/', '\\');

  auto withSlashes = [](std::string_view s) {
    std::string u = NameToUtf8(s);
    std::replace(u.begin(), u.end(), '\\', '/');
    return u;
  };
  // A name under a drive stays inside the drive's folder, as "..\" at the
  // root of a drive stays at the root: "." and ".." are worked out on the
  // name itself, and a ".." above the drive's root is dropped.
  auto joinRest = [&](const std::string& folder, std::string_view rest) {
    // With the drive on "/srv/c", the rest "\BER\..\..\x\" pushes BER, removes it, drops the
    // second ".." and keeps x, giving "/srv/c/x/".
    const bool trailing = !rest.empty() && rest.back() == '\\';
    std::vector<std::string_view> parts;
    while (!rest.empty()) {
      std::size_t sep = rest.find('\\');
      std::string_view part = rest.substr(0, sep);
      rest.remove_prefix(sep == std::string_view::npos ? rest.size() : sep + 1);
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
        continue;
      }
      parts.push_back(part);
    }
    // The root starts as an empty string so that joining does not give "//x"; if no part follows,
    // "/" itself is returned below.
    std::string out = folder == "/" ? std::string() : folder;
    for (std::string_view part : parts) out += "/" + withSlashes(part);
    if (out.empty()) return folder;
    if (trailing && !parts.empty()) out += '/';
    return out;
  };

  bool hasDrive = norm.size() >= 2 && norm[1] == ':' &&
                  ((norm[0] >= 'A' && norm[0] <= 'Z') || (norm[0] >= 'a' && norm[0] <= 'z'));
  if (hasDrive) {
    // The upper-case copy serves the comparison alone; the path is cut from `norm`, so a new file
    // keeps the case given. Both have the same length, so the prefix length fits either.
    std::string upper;
    for (char c : norm) upper += AsciiUpper(c);
    for (const KnownFolder& k : KnownFolderMappings()) {
      const std::string& p = k.windowsPrefix;
      // The separator test keeps "C:\TEMPO" from matching "C:\TEMP". These folders are tried
      // before the drive map, so they work even when C is not mapped.
      if (upper.compare(0, p.size(), p) == 0 && (upper.size() == p.size() || upper[p.size()] == '\\')) {
        const std::string folder = k.privateTemp ? PrivateTempDir() : k.linuxFolder;
        // An empty folder must stop here, since joinRest would turn it into a path starting at the
        // root.
        if (folder.empty()) return kIoPathNotFound;
        out = joinRest(folder, std::string_view(norm).substr(p.size()));
        return kIoOk;
      }
    }
    auto drive = FindDrive(norm[0]);
    if (!drive) return kIoPathNotFound;
    // "X:dt.dat", without a separator, is also taken from the drive's root: no current folder is
    // kept per drive.
    out = joinRest(drive->folder, std::string_view(norm).substr(2));
    return kIoOk;
  }
  out = withSlashes(norm);
  return kIoOk;
}

int ResolveName(std::string_view linuxPath, std::string& resolved) {
  resolved.clear();
  if (linuxPath.empty()) return kIoFileNotFound;
  std::vector<std::string_view> parts;
  for (std::size_t i = 0; i <= linuxPath.size();) {
    std::size_t slash = linuxPath.find('/', i);
    if (slash == std::string_view::npos) slash = linuxPath.size();
    // Empty pieces are skipped, so "a//b" gives the same parts as "a/b".
    if (slash > i) parts.push_back(linuxPath.substr(i, slash - i));
    i = slash + 1;
  }
  const bool absolute = linuxPath.front() == '/';
  const bool trailing = linuxPath.size() > 1 && linuxPath.back() == '/';
  std::string cur = absolute ? "/" : "";
  auto join = [](const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
  };
  // Completes the result on every way out past the split: the parts from `from` on are appended as
  // given. If "Firm" is missing in "/data/Firm/x.dat", `cur` is "/data", `from` is 1 and the whole
  // path is still returned. Pass the index of the first part not yet in `cur`, or a part is lost
  // or doubled.
  auto finish = [&](int rc, std::size_t from) {
    for (std::size_t k = from; k < parts.size(); ++k) cur = join(cur, parts[k]);
    if (trailing && !cur.empty() && cur.back() != '/') cur += '/';
    resolved = cur;
    return rc;
  };

  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string_view name = parts[i];
    if (name == "." || name == "..") {
      // ".." is not cancelled against the part before it: after a symbolic link it means the
      // parent of the link's target.
      cur = join(cur, name);
      continue;
    }
    std::string candidate = join(cur, name);
    struct stat st {};
    // lstat finds a symbolic link even when its target is missing; the target matters just for
    // components that must be folders, which stat checks further down.
    if (lstat(candidate.c_str(), &st) != 0) {
      int err = errno;
      if (err == ENOTDIR) return finish(NoteIoResult(kIoPathNotFound, err), i);
      if (err != ENOENT) return finish(IoResultFromErrno(err), i);
      // Not there as written: look for the same name in another case.
      std::string dir = cur.empty() ? "." : cur;
      int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) {
        int e = errno;
        return finish(e == ENOENT || e == ENOTDIR ? NoteIoResult(kIoPathNotFound, e) : IoResultFromErrno(e), i);
      }
      DIR* d = fdopendir(fd);
      if (!d) {
        // The value is saved first because close may change errno.
        const int e = errno;
        close(fd);
        return finish(NoteIoResult(kIoAccessDenied, e), i);
      }
      // A '?' (never part of a Windows name) stands where a name shown in
      // code page 852 had a character the code page lacks: such a name is
      // found again by its 852 form, after every name equal but for case.
      const bool shownForm = name.find('?') != std::string_view::npos;
      std::string best;
      int bestRank = 2;  // 0 equal but for case, 1 equal in its 852 form
      while (dirent* e = readdir(d)) {
        std::string_view entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        int rank = SameNameIgnoringCase(entry, name) ? 0
                   : shownForm && SameNameIgnoringCase(NameToUtf8(NameFromUtf8(entry)), name) ? 1
                                                                                            : 2;
        // The better rank wins whatever the listing order, and equal ranks go to the lower name in
        // byte order: "dt.dat" finds "DT.DAT" before "Dt.dat". Rank 2 is no match and is never
        // stored.
        if (rank < bestRank || (rank == bestRank && rank < 2 && entry < best)) {
          best = entry;
          bestRank = rank;
        }
      }
      const bool found = bestRank < 2;
      closedir(d);
      if (!found) return finish(NoteIoResult(last ? kIoFileNotFound : kIoPathNotFound, ENOENT), i);
      candidate = join(cur, best);
      // The entry may have gone since the folder was listed, so it is looked up once more.
      if (lstat(candidate.c_str(), &st) != 0)
        return finish(NoteIoResult(last ? kIoFileNotFound : kIoPathNotFound, errno), i);
    }
    if (!last) {
      struct stat target {};
      // stat follows links, so a link to a folder passes, while a dangling link ends with result
      // 3.
      const int err = stat(candidate.c_str(), &target) != 0 ? errno : S_ISDIR(target.st_mode) ? 0 : ENOTDIR;
      if (err != 0) {  // ENOTDIR: a file where a folder should be
        cur = candidate;
        // `cur` already holds this part, hence i + 1.
        return finish(NoteIoResult(kIoPathNotFound, err), i + 1);
      }
    }
    cur = std::move(candidate);
  }
  return finish(kIoOk, parts.size());
}

int ResolveSystemName(std::string_view name852, std::string& resolved) {
  std::string path;
  int rc = ToLinuxPath(name852, path);
  if (rc != kIoOk) {
    // Cleared so that the caller does not go on with a path left from an earlier call. An empty
    // name does not stop here: it passes as an empty path and gets result 2 from ResolveName.
    resolved.clear();
    return rc;
  }
  return ResolveName(path, resolved);
}

}  // namespace platform
