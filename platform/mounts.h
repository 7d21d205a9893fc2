// The mounted file systems, read from /proc/self/mountinfo.
//
// Linux has no drive letters; the drive list shows the drive map and the
// mounted file systems, with network file systems (cifs, smb, nfs) as the
// network connections.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct MountEntry {
  std::string mountPoint;  // absolute path, octal escapes (\040 ...) decoded
  std::string fsType;      // "ext4", "cifs", "nfs4" ...
  std::string source;      // "/dev/sda1", "//server/share", "server:/export"
};

// The entries of a mountinfo text, in its order; malformed lines are passed
// over. A mount point mounted over later keeps only its last entry.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// ParseMountInfo of /proc/self/mountinfo; empty when it cannot be read.
std::vector<MountEntry> ReadMounts();

// cifs, smb3, smbfs, nfs, nfs4, and the network file systems of FUSE
// (sshfs): the file systems shown as network connections.
bool IsNetworkFileSystem(std::string_view fsType);

// Whether the entry is a file system a user keeps files on: a network file
// system, or one mounted from a device ("/dev/...") other than a squashfs
// package image. Kernel and memory file systems (proc, sysfs, tmpfs,
// cgroup ...) are not.
bool IsUserFileSystem(const MountEntry& m);

}  // namespace platform
