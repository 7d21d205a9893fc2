/*
 * Answers questions about the host, user and executable through system calls, and writes raw bytes
 * to standard error. The lookups report failure as an empty string; the writer reports nothing.
 */
#include "platform/system_info.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

std::string HostName() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return {};
  return host;
}

std::string LoginName() {
  passwd* pw = getpwuid(getuid());
  return pw && pw->pw_name ? std::string(pw->pw_name) : std::string();
}

std::string ExecutableFolder() {
  std::vector<char> buf(256);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    // readlink cuts silently and adds no terminator, so only a result shorter than the buffer is
    // surely whole; 256 bytes back means retrying with 512.
    if (static_cast<std::size_t>(n) < buf.size()) {
      std::string path(buf.data(), static_cast<std::size_t>(n));
      std::size_t slash = path.rfind('/');
      if (slash == std::string::npos) return {};
      return slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    buf.resize(buf.size() * 2);  // the link was cut: try a larger buffer
  }
}

void WriteStandardError(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDERR_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // write may take only part of the bytes.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace platform
