// The guarded deletion helper: every deletion of files of the system goes
// through here (DeleteByMasks, DeleteOneFile, WipeFloppy, the folder-tree
// delete and the XML tools alike).
//
// Rules, whatever the caller asks:
//  - a folder to delete in is named explicitly and resolved with realpath;
//    the root "/", the user's home folder and every folder that holds the
//    home folder are refused (result 5, nothing deleted);
//  - only regular files are deleted, with unlinkat relative to the opened
//    folder; a symbolic link is never followed and never deleted;
//  - a tree walk never leaves the file system mount it started on: a
//    sub-folder whose mount ID differs (another file system, or a bind mount
//    of a folder from elsewhere) is not entered and is reported;
//  - each folder is listed once and the matching names are deleted in that
//    one pass: a file that cannot be deleted is skipped and reported, never
//    met again;
//  - every failure is reported to the caller.
// A single file is not a folder: DeleteOneFile deletes a regular file in any
// folder, the home folder included.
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
  std::string real;  // the folder as resolved (realpath), when it was not refused
  std::vector<DeleteFailure> failures;
  bool Ok() const { return io == 0 && failures.empty(); }
};

// Deletes the regular files of `folder` (a Linux path) whose names (UTF-8)
// `select` accepts. Entries that are not regular files are passed over
// without a report.
DeleteReport DeleteFilesInFolder(const std::string& folder,
                                 const std::function<bool(std::string_view name)>& select);

// Deletes one regular file, its name found case-insensitively. 0, 2, 3, or 5
// (also for a folder or a symbolic link).
int DeleteOneFilePath(const std::string& path);
int DeleteOneFile(std::string_view name852);

// How a tree walk meets a failure.
enum class OnFailure {
  kGoOn,  // report it, leave the entry (and the folders above it) and go on
  kStop,  // report it and stop the walk at once
};

// Empties `folder`: deletes every regular file and removes every sub-folder
// below it, depth first, without following symbolic links and without
// entering another mount. Symbolic links, special files and mount points are
// left in place and reported (result 5), so the folders that hold them stay.
// The folder itself stays.
DeleteReport EmptyFolderTree(const std::string& folder, OnFailure onFailure = OnFailure::kGoOn);

// The canonical absolute path (realpath), empty when it cannot be resolved.
std::string RealPath(const std::string& path);
// The user's home folders ($HOME and the password entry's), resolved.
std::vector<std::string> HomeFolders();
// Whether the absolute path `inner` is `outer` or lies inside it, compared by
// whole components ("/data/firm2" is not inside "/data/firm").
bool PathWithin(std::string_view inner, std::string_view outer);
// The names of an open folder (without "." and ".."), read once, in byte
// order; false when the folder cannot be listed.
bool ReadFolderNames(int dirFd, std::vector<std::string>& names);

// Whether deletion inside `folder` is refused outright: 3 when it is missing
// or no folder, 5 for "/", the home folder or a folder that holds it. Sets
// `real` to the realpath on success.
int GuardFolder(const std::string& folder, std::string& real);

}  // namespace platform
