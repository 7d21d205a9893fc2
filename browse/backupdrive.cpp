/*
 * Turns a drive letter into a type number by combining the drive map with the table of mounted
 * file systems, then words that number for a menu. The chooser walks the letters, asks for the
 * kind text of each one present, and returns the letter at the front of the picked item. Nothing
 * is cached, so each type query examines the folder afresh and reads the mount table if it gets
 * that far.
 */
#include "browse/backupdrive.h"

#include <sys/stat.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/pathutil.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/mounts.h"
#include "screen/choice.h"
#include "screen/screen.h"

namespace {

// The menu holds at most this many items; later letters are left out.
constexpr int kMaxMenuDrives = 25;

// The mount that holds path: the longest mount point that is path itself or
// one of its parent folders.
const platform::MountEntry* MountOf(const std::vector<platform::MountEntry>& mounts, const std::string& path) {
  // The slash test keeps /mnt/a from claiming /mnt/ab. The root needs its own case because the
  // character after "/" in /mnt is no slash. On equal mount points the later table entry wins.
  const platform::MountEntry* best = nullptr;
  for (const auto& m : mounts) {
    const std::string& p = m.mountPoint;
    bool holds = p == "/" || path == p || (path.size() > p.size() && path.compare(0, p.size(), p) == 0 &&
                                           path[p.size()] == '/');
    if (holds && (!best || p.size() >= best->mountPoint.size())) best = &m;
  }
  return best;
}

}  // namespace

int BackupDriveType(char letter) {
  auto drive = platform::FindDrive(letter);
  if (!drive) return 0;
  struct stat st{};
  // Tested before the removable mark, so a removable drive whose folder is absent gives 1, not 2.
  if (stat(drive->folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 1;
  if (drive->removable) return 2;
  char real[4096];
  // Symbolic links are resolved first, since the mount must be sought where the folder really
  // lies. If that fails, the mapped path is used as it stands.
  std::string path = realpath(drive->folder.c_str(), real) ? std::string(real) : drive->folder;
  const auto mounts = platform::ReadMounts();
  if (const auto* m = MountOf(mounts, path)) {
    if (platform::IsNetworkFileSystem(m->fsType)) return 4;
    if (m->fsType == "iso9660" || m->fsType == "udf") return 5;
    if (m->fsType == "tmpfs" || m->fsType == "ramfs") return 6;
  }
  return 3;
}

std::string BackupDriveKindText(char letter) {
  const char up = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
  // Decided before the type is asked for, so A and B read as floppies even when unmapped.
  if (up == 'A' || up == 'B') return " Floppy    ";
  switch (BackupDriveType(up)) {
    case 0: return " Ismeretlen";
    case 2: return std::string(" Cserélhető"_852);
    case 3: return std::string(" Fix egység"_852);
    case 4: return std::string(" Hálózati  "_852);
    case 5: return " CD-ROM    ";
    case 6: return std::string(" Memória   "_852);
    // Type 1 lands here and gets eleven blanks, which keeps the item as wide as the others.
    default: return std::string(11, ' ');
  }
}

char ChooseBackupDrive() {
  std::vector<std::string> items;
  for (char letter = 'A'; letter <= 'Z' && static_cast<int>(items.size()) < kMaxMenuDrives; ++letter) {
    if (!DriveExists(letter)) continue;
    std::string item;
    // For C the item starts "CcC:" and the kind follows. The first character must stay the
    // upper-case letter, because it is the function's result.
    item += letter;
    item += static_cast<char>(letter + 32);
    item += letter;
    item += ':';
    item += BackupDriveKindText(letter);
    items.push_back(item);
  }
  if (items.empty()) return 0;
  const std::uint8_t attr = GetTextAttribute();
  // The current colours swapped: its foreground becomes the menu's background.
  const std::uint8_t back = attr & 0x0F, fore = static_cast<std::uint8_t>(attr >> 4);
  std::int16_t current = 1;
  const char key = RunChoiceMenu(static_cast<int>(items.size()), 30, 10, false, "  Mentés egysége "_852, back, fore,
                                 items, MakeKeySet("\x1b"), current, true);
  if (key == 27) return 0;
  if (current < 1 || current > static_cast<int>(items.size())) return 0;
  return items[static_cast<std::size_t>(current - 1)][0];
}
