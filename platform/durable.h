// The steps that make a file written anew survive a power cut once it has
// been put in place by rename: the new file's data reach the disk before the
// rename, and the folder entry the rename changed reaches it after.
//
//   SyncFile(fd, path)   fsync of the new file (path only names it)
//   RenameInto(from, to) rename over the target
//   SyncFolderOf(path)   fsync of the folder that holds `path`
//
// Every replace-by-rename of the system runs these three in this order. Each
// returns 0 or the errno value of the failed call. A file system that cannot
// sync a folder (EINVAL) counts as synced.
//
// A test may watch the steps: DurableStepHook, when set, is called after
// each step that succeeded, with the step and the path it concerned.
#pragma once

#include <functional>
#include <string>

namespace platform {

enum class DurableStep { kSyncFile, kRename, kSyncFolder };

inline std::function<void(DurableStep, const std::string&)> DurableStepHook;

int SyncFile(int fd, const std::string& path);
int RenameInto(const std::string& from, const std::string& to);
// The same step for a new name that must not replace a file: EEXIST when
// `to` exists (on a file system without such a rename, a link and the
// removal of `from` do it).
int RenameNoReplace(const std::string& from, const std::string& to);
int SyncFolderOf(const std::string& path);
// The same two steps for names relative to the folder open at dirFd;
// `shown` names the target (the folder) for the hook.
int RenameIntoAt(int dirFd, const std::string& from, const std::string& to, const std::string& shown);
int SyncFolderFd(int dirFd, const std::string& shown);

}  // namespace platform
