/*
 * Builds the drive list from mapped letters and mounted file systems, and answers questions about
 * network mounts. Each list entry pairs a shown text with the real folder, so later path building
 * does not depend on the text. The mount table is read anew on each call that needs it.
 */
#include "browse/drives.h"

#include "browse/foldertree.h"
#include "core/pathutil.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/mounts.h"

namespace {

bool IsFolder(const std::string& path) { return platform::KindOfPath(path) == platform::EntryKind::kFolder; }

// The network file system that holds the path (the longest mount point).
const platform::MountEntry* NetworkMountOf(const std::vector<platform::MountEntry>& mounts,
                                           const std::string& path) {
  // The longest mount point is chosen among all file systems and only then tested for network. A
  // local disk mounted inside a network folder therefore hides the network mount above it.
  const platform::MountEntry* best = nullptr;
  for (const platform::MountEntry& m : mounts) {
    if (!PathWithin(path, m.mountPoint)) continue;
    if (!best || m.mountPoint.size() > best->mountPoint.size()) best = &m;
  }
  return best && platform::IsNetworkFileSystem(best->fsType) ? best : nullptr;
}

}  // namespace

// The result tells whether anything was found; the old contents of the list are dropped either
// way.
bool ListRememberedShares(std::vector<TShareLine>& list) {
  list.clear();
  for (const platform::MountEntry& m : platform::ReadMounts())
    if (platform::IsNetworkFileSystem(m.fsType)) list.push_back({m.mountPoint, m.source});
  return !list.empty();
}

void RemotePathOfDrive(std::string& remote, char letter) {
  // Cleared first, so an unmapped letter or a local drive leaves an empty string.
  remote.clear();
  auto drive = platform::FindDrive(letter);
  if (!drive) return;
  auto mounts = platform::ReadMounts();
  if (const platform::MountEntry* m = NetworkMountOf(mounts, drive->folder))
    remote = TrimBoth(platform::NameFromUtf8(m->source));
}

bool ReconnectShare(std::string_view path) {
  std::string p = TrimRight(path);
  if (p.empty()) return false;
  // A lone letter becomes "X:", which also guarantees that the second character exists for the
  // test below.
  if (p.size() == 1) p += ":";
  if (p[1] == ':') {
    // "N:", "N: text" and "N:\dir" pass as drive lines, while "N:text" is refused.
    if (p.size() > 2 && p[2] != ' ' && p[2] != '\\' && p[2] != '/') return false;
    return DriveExists(p[0]) && DriveReady(p[0]);
  }
  // A network line: its mount point, up to the blank before the remote name.
  std::string local = p.substr(0, p.rfind(' '));
  // "/mnt/s srv:/x" is cut at its last blank and /mnt/s is tested. A line without a blank is
  // tested whole.
  return FolderReachable(local);
}

std::string_view ReconnectUnavailableText() {
  return "A kapcsolat újraépítése itt nem lehetséges."_852;
}

void AddDisconnectedShares(TDirList&) {}

void BuildDriveList(TDirList& list) {
  InitDirList(list, 32);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // C is listed whenever it is mapped, even if not ready; other letters must also be ready.
    if (!DriveExists(letter) || !(letter == 'C' || DriveReady(letter))) continue;
    auto drive = platform::FindDrive(letter);
    std::string shown = std::string(1, letter) + ":";
    AppendDirEntry(list, MakeDirEntry(list, shown, drive->folder, kAttrFolder, TDirKind::kDrive));
  }
  auto mounts = platform::ReadMounts();
  auto add = [&](const platform::MountEntry& m) {
    // A file system can be mounted on a single file, and such a mount cannot be browsed as a
    // folder.
    if (!IsFolder(m.mountPoint)) return;
    bool network = platform::IsNetworkFileSystem(m.fsType);
    std::string shown = platform::NameFromUtf8(m.mountPoint);
    // The source is added to the shown text only; the real name stays the bare mount point.
    if (network) shown += " " + platform::NameFromUtf8(m.source);
    AppendDirEntry(list, MakeDirEntry(list, shown, m.mountPoint, kAttrFolder,
                                      network ? TDirKind::kNetwork : TDirKind::kMount));
  };
  // The root goes ahead of the other mounts, without the user file system test. If the table lacks
  // it, an entry is made up so that the root can still be reached.
  bool rootListed = false;
  for (const platform::MountEntry& m : mounts)
    if (m.mountPoint == "/") {
      add(m);
      rootListed = true;
    }
  if (!rootListed) add({"/", "", ""});
  for (const platform::MountEntry& m : mounts)
    if (m.mountPoint != "/" && platform::IsUserFileSystem(m)) add(m);
  AddDisconnectedShares(list);
}
