/*
 * Takes names written the Windows way, has the platform layer turn them into Linux paths or look
 * up their drive, and reduces its result codes to true or false. ForceDirs and ForceFileDir differ
 * in how they cut off the folder part, then share MakeFolderChain; both DeleteByMasks forms filter
 * through MaskMatch; FindInTree prepares its arguments and leaves the walk to SearchTree. Nothing
 * is stored here between calls, but relative names depend on the current folder, which SelectDrive
 * can change.
 */
#include "core/pathutil.h"

#include "platform/delete_files.h"
#include "platform/desktop_open.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// Folds a-z alone, so accented letters must agree exactly when a mask is compared.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Whether a Linux path names a folder that can be entered.
bool EnterablePath(const std::string& linuxPath) { return platform::FolderEnterablePath(linuxPath); }

// Walks mask and name in step over the shorter length. A '*' counts only where the name still has
// a character: "ab*" against "AB" compares two characters, never reaches the star and fails
// because the lengths 3 and 2 differ.
bool OneMaskMatches(std::string_view name, std::string_view m) {
  std::size_t n = std::min(m.size(), name.size());
  for (std::size_t j = 0; j < n; ++j) {
    if (m[j] == '*') return true;
    if (m[j] != '$' && UpperAscii(m[j]) != UpperAscii(name[j])) return false;
  }
  return m.size() == name.size();
}

// The folder part of a file name: up to its last '\', '/' or ':'. The
// separator goes, except directly after a drive ("C:\") and at the root ("\").
std::string FolderPart(std::string_view name) {
  std::size_t k = name.find_last_of("\\/:");
  if (k == std::string_view::npos) return {};
  if (name[k] == ':') return std::string(name.substr(0, k + 1));
  if (k == 0) return std::string(name.substr(0, 1));
  if (k == 2 && name[1] == ':') return std::string(name.substr(0, 3));
  return std::string(name.substr(0, k));
}

// An entry that already exists counts as success, so a folder that appears between the check and
// the creation does not break the chain. MakeFolderChain's last check still decides whether the
// result can be entered.
bool MadeOrThere(int rc) { return rc == platform::kIoOk || rc == platform::kIoFileExists; }

// Creates every missing folder of `folder` (a system name) from the top down.
// The chain is worked out on the Linux path, so a per-user folder that stands
// for a machine-wide one is created with its parents; a mapped drive's own
// folder is never created (a missing drive gives false). Stops at the first
// folder that cannot be created. True when the folder exists at the end.
bool MakeFolderChain(std::string_view folder) {
  std::string path;
  if (platform::ToLinuxPath(folder, path) != platform::kIoOk || path.empty()) return false;
  std::string boundary;
  // Without a drive prefix the boundary stays empty and stops nothing, because t is never empty.
  if (folder.size() >= 2 && folder[1] == ':') platform::ToLinuxPath(folder.substr(0, 2), boundary);
  while (path.size() > 1 && path.back() == '/') path.pop_back();

  std::vector<std::string> missing;
  // Climbs until a folder can be entered, collecting the missing ones deepest first. With only
  // "/m" present, "/m/A/B" gives missing = {"/m/A/B", "/m/A"}; the loop below runs backwards so
  // that each parent exists before its child.
  for (std::string t = path; !EnterablePath(t);) {
    if (t == boundary) return false;
    missing.push_back(t);
    std::size_t slash = t.rfind('/');
    if (slash == std::string::npos) break;  // a relative name: its base is the current folder
    std::string up = slash == 0 ? "/" : t.substr(0, slash);
    // Only "/" is its own parent here; without this test the climb would not end when even the
    // root cannot be entered.
    if (up == t) break;
    t = up;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!MadeOrThere(platform::MakeFolderPath(*it))) return false;  // report, do not retry
  }
  return EnterablePath(path);
}

// An unmapped letter returns before the drive is dereferenced. A full drive gives false for free
// space but still true for capacity.
bool DriveSpace(char letter, bool wantFree) {
  auto drive = platform::FindDrive(letter);
  if (!drive || !EnterablePath(drive->folder)) return false;
  std::uint64_t freeBytes = 0, totalBytes = 0;
  if (!platform::FolderSpace(drive->folder, freeBytes, totalBytes)) return false;
  return (wantFree ? freeBytes : totalBytes) > 0;
}

// found is both the result and the stop signal, so it must be empty on the first call. The name is
// tried directly in this folder before any listing is read, and found receives the candidate as
// spelled, not the resolved path.
void SearchTree(std::string& found, std::string_view name, const std::string& folder, char sep, int depth) {
  std::string candidate = folder + sep + std::string(name);
  std::string resolved;
  if (platform::ResolveSystemName(candidate, resolved) == platform::kIoOk) {
    found = candidate;
    return;
  }
  // The name is still tried at depth 257, but that folder's sub-folders are not listed, which
  // bounds the recursion.
  if (depth > 256) return;
  std::vector<platform::FolderEntry> entries;
  // A folder that cannot be listed ends only its own branch; the caller goes on with the next
  // sub-folder.
  if (platform::ListFolder(folder, entries) != platform::kIoOk) return;
  for (const platform::FolderEntry& e : entries) {
    // A symbolic link is listed as kOther: never entered.
    if (e.kind != platform::EntryKind::kFolder || e.name.front() == '.') continue;
    SearchTree(found, name, folder + sep + platform::NameFromUtf8(e.name), sep, depth + 1);
    if (!found.empty()) return;
  }
}

}  // namespace

bool MaskMatch(std::string_view name, std::string_view masks) {
  // The whole-text comparison comes before the split, so a name that itself contains ';' can
  // match, as "a;b" does against "a;b".
  if (masks.empty() || masks == name) return true;
  std::size_t start = 0;
  for (;;) {
    std::size_t semi = masks.find(';', start);
    // An empty element matches only an empty name: ".bak;" accepts ".bak" and also "", the
    // extension of a name without a dot.
    std::string_view m = masks.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
    if (OneMaskMatches(name, m)) return true;
    if (semi == std::string_view::npos) return false;
    start = semi + 1;
  }
}

// A colon does not separate here: "C:X" gives "", while FolderPart gives "C:".
std::string ParentDir(std::string_view path) {
  if (!path.empty() && IsSep(path.back())) return std::string(path.substr(0, path.size() - 1));
  std::size_t k = path.find_last_of("\\/");
  if (k == std::string_view::npos) return {};
  return std::string(path.substr(0, k));
}

bool DriveExists(char letter) { return platform::FindDrive(letter).has_value(); }

bool DriveReady(char letter) {
  auto drive = platform::FindDrive(letter);
  return drive && EnterablePath(drive->folder);
}

bool SelectDrive(char letter) {
  auto drive = platform::FindDrive(letter);
  if (!drive) return false;
  auto current = platform::DriveOfPath(platform::CurrentFolderPath());
  // Returning here keeps the current sub-folder; only a change of drive moves to the drive's own
  // folder. The mapped letter is compared, not the argument, which may be in the other case.
  if (current && current->letter == drive->letter) return true;  // already on that drive
  return platform::ChangeFolderPath(drive->folder) == platform::kIoOk;
}

char CurrentDriveLetter() {
  auto drive = platform::DriveOfPath(platform::CurrentFolderPath());
  return drive ? drive->letter : '0';
}

bool DriveHasFreeSpace(char letter) { return DriveSpace(letter, true); }

bool DriveHasCapacity(char letter) { return DriveSpace(letter, false); }

bool FolderReachable(std::string_view path) {
  std::string linuxPath;
  if (path.empty() || platform::ToLinuxPath(path, linuxPath) != platform::kIoOk) return false;
  return EnterablePath(linuxPath);
}

bool DeleteOneFile(std::string_view name) { return platform::DeleteOneFile(name) == platform::kIoOk; }

bool CopyFileOver(std::string_view source, std::string_view target) {
  return platform::CopyFile(source, target) == platform::kIoOk;
}

bool DeleteByMasks(std::string_view nameMask, std::string_view extMask, std::vector<std::string>* failed) {
  return DeleteByMasksIn(".", nameMask, extMask, failed);
}

bool DeleteByMasksIn(const std::string& folder, std::string_view nameMask, std::string_view extMask,
                     std::vector<std::string>* failed) {
  // The callback selects and the platform helper deletes. Listed names arrive as UTF-8 and are
  // converted first, so that they meet the masks in the same code page.
  platform::DeleteReport report = platform::DeleteFilesInFolder(folder, [&](std::string_view utf8) {
    std::string name = platform::NameFromUtf8(utf8);
    if (name.empty() || name.front() == '.') return false;
    if (!MaskMatch(name, nameMask)) return false;
    std::size_t dot = name.rfind('.');
    // The extension starts at the last dot: "A.B.TXT" gives ".TXT". The view points into the local
    // name, which outlives the match.
    std::string_view ext = dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
    return MaskMatch(ext, extMask);
  });
  if (failed) {
    // The caller's list is replaced, not extended, and ends up empty when nothing failed.
    failed->clear();
    for (const auto& f : report.failures) failed->push_back(platform::NameFromUtf8(f.name));
  }
  return report.Ok();
}

bool WipeFloppy(char letter) {
  letter = UpperAscii(letter);
  if (letter != 'A' && letter != 'B') return false;
  auto drive = platform::FindDrive(letter);
  // The letter alone is not enough: a folder mapped as A or B without the removable mark is left
  // untouched.
  if (!drive || !drive->removable) return false;
  return platform::EmptyFolderTree(drive->folder).Ok();
}

// found is emptied before name and folder are read, so neither may be a view of its text.
void FindInTree(std::string& found, std::string_view name, std::string_view folder) {
  found.clear();
  std::string f(folder);
  // Dropping the trailing separator avoids a doubled one when the name is joined: "C:\" becomes
  // "C:" and yields "C:\X".
  if (!f.empty() && IsSep(f.back()) && f.size() > 1) f.pop_back();
  if (f.empty()) f = ".";
  // '/' is used only when the folder contains it and no '\'; a mixed path, or one without
  // separators such as ".", gets '\'.
  char sep = f.find('\\') == std::string::npos && f.find('/') != std::string::npos ? '/' : '\\';
  SearchTree(found, name, f, sep, 0);
}

bool ForceDirs(std::string_view filePath) {
  std::string parent = ParentDir(filePath);
  if (parent.empty()) return true;  // the current folder
  return MakeFolderChain(parent);
}

// Unlike ForceDirs, this keeps a bare drive prefix: for "C:B.TXT" the folder "C:" is checked,
// where ForceDirs finds no parent and returns true at once.
bool ForceFileDir(std::string_view fileName) {
  std::string d = FolderPart(fileName);
  if (d.empty()) return true;  // the current folder
  return MakeFolderChain(d);
}

std::string FindAssociatedProgram(std::string_view fileName) {
  std::string linuxPath;
  if (platform::ToLinuxPath(fileName, linuxPath) != platform::kIoOk || linuxPath.empty()) return {};
  return platform::NameFromUtf8(platform::DesktopOpener(linuxPath));
}

bool ShellOpen(std::string_view fileName, std::string_view /*parameters*/) {
  std::string linuxPath;
  if (platform::ToLinuxPath(fileName, linuxPath) != platform::kIoOk || linuxPath.empty()) return false;
  return platform::OpenWithDesktop(linuxPath);
}
