// The guarded deletion helper: every deletion of files of the system goes
// through here.
//
// Rules, whatever the caller asks:
//  - the folder is named explicitly and resolved with realpath; the root "/"
//    and the user's home folder are refused (result 5, nothing deleted);
//  - only regular files are deleted, with unlinkat relative to the opened
//    folder; a symbolic link is never followed and never deleted;
//  - the folder is listed once and the matching names are deleted in that one
//    pass: a file that cannot be deleted is skipped and reported, never met
//    again;
//  - every failure is reported to the caller.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DeleteFailure {
  std::string name;  // path relative to the folder given, UTF-8
  int io = 0;        // I/O result of the failed step
};

struct DeleteReport {
  int io = 0;        // 0, or why the folder itself was refused (3 missing, 5 refused)
  int deleted = 0;   // files deleted (and, for EmptyFolderTree, folders removed)
  std::vector<DeleteFailure> failures;
  bool Ok() const { return io == 0 && failures.empty(); }
};

// Deletes the regular files of `folder` (a Linux path) whose names (UTF-8)
// `select` accepts. Entries that are not regular files are passed over
// without a report.
DeleteReport DeleteFilesInFolder(const std::string& folder,
                                 const std::function<bool(std::string_view name)>& select);

// Deletes one regular file, its name found case-insensitively. 0, 2, 3, or 5
// (also for a folder, a symbolic link or a refused folder).
int DeleteOneFilePath(const std::string& path);
int DeleteOneFile(std::string_view name852);

// Empties `folder`: deletes every regular file and removes every sub-folder
// below it, depth first, without following symbolic links. Symbolic links and
// other special entries are left in place and reported (result 5), so the
// folders that hold them stay. The folder itself stays.
DeleteReport EmptyFolderTree(const std::string& folder);

// The canonical absolute path (realpath), empty when it cannot be resolved.
std::string RealPath(const std::string& path);
// The user's home folders ($HOME and the password entry's), resolved.
std::vector<std::string> HomeFolders();
// The names of an open folder (without "." and ".."), read once, in byte
// order; false when the folder cannot be listed.
bool ReadFolderNames(int dirFd, std::vector<std::string>& names);

// Whether deletion inside `folder` is refused outright (missing, not a
// folder, "/" or the home folder). Sets `real` to the realpath on success.
int GuardFolder(const std::string& folder, std::string& real);

}  // namespace platform
