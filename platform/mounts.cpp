/*
 * Turns the kernel's mount table text into entries and classes them by file system type and
 * source. ReadMounts loads the text for ParseMountInfo, which splits each line with Fields before
 * Unescape decodes the paths: a blank decoded earlier would pass for a separator.
 */
#include "platform/mounts.h"

#include "platform/files.h"

namespace platform {

namespace {

// mountinfo escapes blank, tab, line feed and backslash as \ooo.
std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size()) {
      // The first digit stops at 3 so that the value fits one byte: \040 gives 0*64 + 4*8 + 0 =
      // 32, a blank. Anything else is copied unchanged.
      if (s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' && s[i + 2] <= '7' &&
          s[i + 3] >= '0' && s[i + 3] <= '7') {
        out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
        i += 3;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> f;
  while (!line.empty()) {
    auto sp = line.find(' ');
    if (sp != 0) f.push_back(line.substr(0, sp));
    if (sp == std::string_view::npos) break;
    line.remove_prefix(sp + 1);
  }
  return f;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    // id parent major:minor root mountpoint options [optional...] - type source superoptions
    auto f = Fields(line);
    if (f.size() < 10) continue;
    // The optional fields vary in number, so the dash is searched for from the first place it can
    // stand.
    std::size_t dash = 6;
    while (dash < f.size() && f[dash] != "-") ++dash;
    // Also drops a line without a dash, where the search ends at f.size().
    if (dash + 2 >= f.size()) continue;
    MountEntry m{Unescape(f[4]), std::string(f[dash + 1]), Unescape(f[dash + 2])};
    if (m.mountPoint.empty() || m.mountPoint.front() != '/') continue;
    // Erasing before appending moves a remounted point to its later place in the order.
    std::erase_if(mounts, [&](const MountEntry& e) { return e.mountPoint == m.mountPoint; });
    mounts.push_back(std::move(m));
  }
  return mounts;
}

std::vector<MountEntry> ReadMounts() {
  std::string text;
  if (ReadWholeFilePath("/proc/self/mountinfo", text) != 0) return {};
  return ParseMountInfo(text);
}

bool IsNetworkFileSystem(std::string_view t) {
  return t == "cifs" || t == "smb3" || t == "smbfs" || t == "nfs" || t == "nfs4" || t == "fuse.sshfs";
}

bool IsUserFileSystem(const MountEntry& m) {
  if (IsNetworkFileSystem(m.fsType)) return true;
  return m.source.rfind("/dev/", 0) == 0 && m.fsType != "squashfs";
}

}  // namespace platform
