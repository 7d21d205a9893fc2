#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

int ReplaceFileWith(const std::string& path, const std::function<int(int fd)>& writer, int mode) {
  std::string dir = ".";
  std::string base = path;
  if (auto slash = path.rfind('/'); slash != std::string::npos) {
    dir = slash == 0 ? "/" : path.substr(0, slash);
    base = path.substr(slash + 1);
  }
  std::string templ = (dir == "/" ? "" : dir) + "/." + base + ".XXXXXX";
  std::vector<char> name(templ.begin(), templ.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return errno;

  auto fail = [&](int err) {
    if (fd >= 0) close(fd);
    unlink(name.data());
    return err;
  };

  mode_t bits = 0;
  struct stat st {};
  if (mode >= 0) {
    bits = static_cast<mode_t>(mode) & 07777;
  } else if (stat(path.c_str(), &st) == 0) {
    bits = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    bits = 0644 & ~mask;
  }
  if (fchmod(fd, bits) != 0) return fail(errno);
  if (int err = writer(fd); err != 0) return fail(err);
  if (fsync(fd) != 0) return fail(errno);
  if (close(fd) != 0) {
    fd = -1;
    return fail(errno);
  }
  fd = -1;
  if (rename(name.data(), path.c_str()) != 0) return fail(errno);
  return 0;
}

int ReplaceFile(const std::string& path, std::string_view bytes) {
  return ReplaceFileWith(path, [bytes](int fd) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      ssize_t n = write(fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    return 0;
  });
}

}  // namespace platform
