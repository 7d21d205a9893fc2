#include "platform/delete_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"

namespace platform {

std::string RealPath(const std::string& path) {
  char* r = realpath(path.c_str(), nullptr);
  if (!r) return {};
  std::string s = r;
  std::free(r);
  return s;
}

std::vector<std::string> HomeFolders() {
  std::vector<std::string> homes;
  if (const char* h = std::getenv("HOME"); h && *h) homes.push_back(RealPath(h));
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homes.push_back(RealPath(pw->pw_dir));
  return homes;
}

bool ReadFolderNames(int dirFd, std::vector<std::string>& names) {
  int copy = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return false;
  DIR* d = fdopendir(copy);
  if (!d) {
    close(copy);
    return false;
  }
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return true;
}

namespace {

constexpr int kMaxDepth = 128;

void EmptyAt(int dirFd, const std::string& prefix, int depth, DeleteReport& report) {
  std::vector<std::string> names;
  if (!ReadFolderNames(dirFd, names)) {
    report.failures.push_back({prefix.empty() ? "." : prefix, kIoAccessDenied});
    return;
  }
  for (const std::string& name : names) {
    std::string rel = prefix.empty() ? name : prefix + "/" + name;
    struct stat st {};
    if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      report.failures.push_back({rel, IoResultFromErrno(errno)});
      continue;
    }
    if (S_ISREG(st.st_mode)) {
      if (unlinkat(dirFd, name.c_str(), 0) == 0) ++report.deleted;
      else report.failures.push_back({rel, IoResultFromErrno(errno)});
    } else if (S_ISDIR(st.st_mode)) {
      if (depth >= kMaxDepth) {
        report.failures.push_back({rel, kIoAccessDenied});
        continue;
      }
      int sub = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        report.failures.push_back({rel, IoResultFromErrno(errno)});
        continue;
      }
      std::size_t before = report.failures.size();
      EmptyAt(sub, rel, depth + 1, report);
      close(sub);
      if (report.failures.size() != before) continue;  // not empty: leave it
      if (unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0) ++report.deleted;
      else report.failures.push_back({rel, IoResultFromErrno(errno)});
    } else {
      report.failures.push_back({rel, kIoAccessDenied});  // link or special file: never touched
    }
  }
}

}  // namespace

int GuardFolder(const std::string& folder, std::string& real) {
  real.clear();
  if (folder.empty()) return kIoPathNotFound;
  std::string resolved;
  int rc = ResolveName(folder, resolved);
  if (rc != kIoOk) return kIoPathNotFound;
  std::string r = RealPath(resolved);
  if (r.empty()) return kIoPathNotFound;
  struct stat st {};
  if (stat(r.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kIoPathNotFound;
  if (r == "/") return kIoAccessDenied;
  for (const std::string& home : HomeFolders())
    if (!home.empty() && r == home) return kIoAccessDenied;
  real = r;
  return kIoOk;
}

DeleteReport DeleteFilesInFolder(const std::string& folder,
                                 const std::function<bool(std::string_view name)>& select) {
  DeleteReport report;
  std::string real;
  if ((report.io = GuardFolder(folder, real)) != kIoOk) return report;
  int dirFd = open(real.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) {
    report.io = IoResultFromErrno(errno);
    return report;
  }
  std::vector<std::string> names;
  if (!ReadFolderNames(dirFd, names)) {
    close(dirFd);
    report.io = kIoAccessDenied;
    return report;
  }
  for (const std::string& name : names) {
    if (!select(name)) continue;
    struct stat st {};
    if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (unlinkat(dirFd, name.c_str(), 0) == 0) ++report.deleted;
    else report.failures.push_back({name, IoResultFromErrno(errno)});
  }
  close(dirFd);
  return report;
}

int DeleteOneFilePath(const std::string& path) {
  std::string resolved;
  int rc = ResolveName(path, resolved);
  if (rc != kIoOk) return rc;
  std::string folder = ".";
  std::string name = resolved;
  if (auto slash = resolved.rfind('/'); slash != std::string::npos) {
    folder = slash == 0 ? "/" : resolved.substr(0, slash);
    name = resolved.substr(slash + 1);
  }
  if (name.empty() || name == "." || name == "..") return kIoAccessDenied;
  std::string real;
  if (int g = GuardFolder(folder, real); g != kIoOk) return g;
  int dirFd = open(real.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return IoResultFromErrno(errno);
  struct stat st {};
  int result = kIoOk;
  if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) result = IoResultFromErrno(errno);
  else if (!S_ISREG(st.st_mode)) result = kIoAccessDenied;
  else if (unlinkat(dirFd, name.c_str(), 0) != 0) result = IoResultFromErrno(errno);
  close(dirFd);
  return result;
}

int DeleteOneFile(std::string_view name852) {
  std::string path;
  if (int rc = ToLinuxPath(name852, path); rc != kIoOk) return rc;
  if (path.empty()) return kIoFileNotFound;
  return DeleteOneFilePath(path);
}

DeleteReport EmptyFolderTree(const std::string& folder) {
  DeleteReport report;
  std::string real;
  if ((report.io = GuardFolder(folder, real)) != kIoOk) return report;
  int dirFd = open(real.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) {
    report.io = IoResultFromErrno(errno);
    return report;
  }
  EmptyAt(dirFd, "", 0, report);
  close(dirFd);
  return report;
}

}  // namespace platform
