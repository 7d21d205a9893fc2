#include "platform/private_temp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/delete_files.h"
#include "platform/file_names.h"

namespace platform {

namespace {

struct TPrivateTemp {
  std::mutex Lock;
  std::string Folder;  // "" until made
  pid_t Owner = 0;     // the process that made Folder
  bool ExitHook = false;
};

TPrivateTemp& State() {
  static TPrivateTemp* s = new TPrivateTemp;  // outlives every exit handler
  return *s;
}

// Makes every missing folder of the chain, the new ones private to the user.
bool MakeFolderChain(const std::string& path) {
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Ours and still there: a real folder (not a link) of this user.
bool StillOurs(const std::string& folder) {
  struct stat st;
  return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

void RemoveLocked(TPrivateTemp& s) {
  if (!s.Folder.empty() && s.Owner == getpid() && StillOurs(s.Folder)) {
    EmptyFolderTree(s.Folder);
    rmdir(s.Folder.c_str());
  }
  s.Folder.clear();
  s.Owner = 0;
}

void RemoveAtExit() { RemovePrivateTempDir(); }

}  // namespace

std::string PrivateTempDir() {
  TPrivateTemp& s = State();
  std::lock_guard lock(s.Lock);
  if (!s.Folder.empty() && s.Owner == getpid() && StillOurs(s.Folder)) return s.Folder;
  s.Folder.clear();
  const std::string parent = TempDir();
  if (!MakeFolderChain(parent)) return "";
  std::string templ = parent + "/run-XXXXXX";
  if (!mkdtemp(templ.data())) return "";
  s.Folder = templ;
  s.Owner = getpid();
  if (!s.ExitHook) {
    s.ExitHook = true;
    std::atexit(RemoveAtExit);
  }
  return s.Folder;
}

std::string ExistingPrivateTempDir() {
  TPrivateTemp& s = State();
  std::lock_guard lock(s.Lock);
  if (!s.Folder.empty() && s.Owner == getpid() && StillOurs(s.Folder)) return s.Folder;
  return "";
}

void RemovePrivateTempDir() {
  TPrivateTemp& s = State();
  std::lock_guard lock(s.Lock);
  RemoveLocked(s);
}

}  // namespace platform
