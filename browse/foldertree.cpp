#include "browse/foldertree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "browse/notice.h"
#include "platform/cp852.h"
#include "platform/delete_files.h"
#include "platform/file_names.h"
#include "platform/files.h"

namespace {

// Components of an absolute path ("/a//b/" gives a, b).
std::vector<std::string_view> Components(std::string_view p) {
  std::vector<std::string_view> parts;
  while (!p.empty()) {
    auto slash = p.find('/');
    std::string_view part = p.substr(0, slash);
    if (!part.empty() && part != ".") parts.push_back(part);
    if (slash == std::string_view::npos) break;
    p.remove_prefix(slash + 1);
  }
  return parts;
}

constexpr int kMaxDepth = 256;

// Empties the open folder; on failure `failed` names the entry (relative to
// the top folder) and the result is false.
bool EmptyAt(int dirFd, dev_t device, const std::string& prefix, int depth, std::string& failed) {
  std::vector<std::string> names;
  if (!platform::ReadFolderNames(dirFd, names)) {
    failed = prefix.empty() ? "." : prefix;
    return false;
  }
  for (const std::string& name : names) {
    std::string rel = prefix.empty() ? name : prefix + "/" + name;
    struct stat st {};
    if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      failed = rel;
      return false;
    }
    if (S_ISREG(st.st_mode)) {
      if (unlinkat(dirFd, name.c_str(), 0) != 0) {
        failed = rel;
        return false;
      }
    } else if (S_ISDIR(st.st_mode)) {
      if (st.st_dev != device || depth >= kMaxDepth) {  // a mount point, or absurdly deep
        failed = rel;
        return false;
      }
      int sub = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        failed = rel;
        return false;
      }
      struct stat opened {};
      // The folder opened must be the one examined (not swapped meanwhile).
      bool same = fstat(sub, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino;
      bool ok = same && EmptyAt(sub, device, rel, depth + 1, failed);
      close(sub);
      if (!same) failed = rel;
      if (!ok) return false;
      if (unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0) {
        failed = rel;
        return false;
      }
    } else {
      failed = rel;  // a symbolic link or a special file: never touched
      return false;
    }
  }
  return true;
}

// Whether the user's home folder is the folder or lies inside it: emptying
// "/home" would remove the home folder with everything in it.
bool HoldsHomeFolder(const std::string& folder) {
  for (const std::string& home : platform::HomeFolders())
    if (!home.empty() && PathWithin(home, folder)) return true;
  return false;
}

}  // namespace

bool PathWithin(std::string_view inner, std::string_view outer) {
  auto in = Components(inner);
  auto out = Components(outer);
  if (in.size() < out.size()) return false;
  return std::equal(out.begin(), out.end(), in.begin());
}

bool DeleteFolderTree(std::string_view path) {
  std::string linux;
  std::string resolved;
  std::string real;
  if (platform::ToLinuxPath(path, linux) == 0 && !linux.empty() &&
      platform::ResolveName(linux, resolved) == 0) {
    real = platform::RealPath(resolved);
  }
  struct stat top {};
  if (real.empty() || stat(real.c_str(), &top) != 0 || !S_ISDIR(top.st_mode)) {
    ShowNotice("A megadott mappa nem létezik!\nNem törlök!"_852);
    return false;
  }
  std::string guarded;
  if (platform::GuardFolder(real, guarded) != 0 || HoldsHomeFolder(guarded)) {
    ShowNotice(std::string("Ezt a mappát nem ürítem ki!\n"_852) + platform::NameFromUtf8(real));
    return false;
  }
  std::string cur = platform::RealPath(platform::CurrentFolderPath());
  if (!cur.empty() && PathWithin(cur, guarded)) {
    ShowNotice("Benne állok a törlendő mappában!"_852);
    return false;
  }
  int dirFd = open(guarded.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) {
    ShowNotice("A megadott mappa nem létezik!\nNem törlök!"_852);
    return false;
  }
  struct stat opened {};
  std::string failed;
  bool ok = fstat(dirFd, &opened) == 0 && EmptyAt(dirFd, opened.st_dev, "", 0, failed);
  close(dirFd);
  if (!ok) {
    std::string where = failed.empty() ? guarded : guarded + "/" + failed;
    ShowNotice(std::string("Hiba!\n"_852) + platform::NameFromUtf8(where));
  }
  return ok;
}
