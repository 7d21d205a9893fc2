/*
 * Keeps ';'-separated folder lists in registry values and offers such a list for choosing. Names
 * are converted where they enter or leave the registry, so a list being extended is compared and
 * joined as UTF-8, while callers pass and receive code page 852. Registry errors are caught in
 * each function that opens the registry and come back as an empty text or false.
 */
#include "browse/setuppath.h"

#include <algorithm>

#include "browse/notice.h"
#include "core/strutil.h"
#include "platform/file_names.h"
#include "platform/registry.h"
#include "screen/colours.h"
#include "screen/picklist.h"
#include "screen/stringlist.h"

namespace {

// Accepts the key with or without one leading backslash: App\2024 and \App\2024 both give
// \Software\App\2024\.
std::string SoftwareKey(std::string_view key) {
  if (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  return "\\Software\\" + std::string(key) + "\\";
}

constexpr std::string_view kHelpKeys[] = {
    "\\SOFTWARE\\Microsoft\\HTMLHelp\\1.x\\HHRestrictions",
    "\\SOFTWARE\\Microsoft\\HTMLHelp\\1.x\\ItssRestrictions",
};

}  // namespace

bool IsInList(std::string_view item, std::string_view list) {
  if (list.empty()) return false;
  while (true) {
    auto semi = list.find(';');
    // For the last field semi is npos and the whole rest is compared. A list ending in ';' has an
    // empty last field, so an empty item matches there.
    if (list.substr(0, semi) == item) return true;
    if (semi == std::string_view::npos) return false;
    list.remove_prefix(semi + 1);
  }
}

std::string ReadSetupPath(std::string_view key) {
  try {
    platform::Registry reg(platform::RegistryRoot::kCurrentUser);
    if (!reg.OpenKey(SoftwareKey(key), false)) return {};
    std::optional<std::string> v = reg.ReadString("SetupPath");
    return v ? platform::NameFromUtf8(*v) : std::string();
  } catch (const platform::RegistryError&) {
    return {};
  }
}

bool AddSetupPath(std::string_view key, std::string_view folder) {
  try {
    platform::Registry reg(platform::RegistryRoot::kCurrentUser);
    std::string name = SoftwareKey(key);
    platform::RegistryLock lock;  // the list read and the list written are one change
    if (reg.OpenKey(name, false)) {
      // Compared and extended as stored (UTF-8), so folders written by other
      // programs with characters code page 852 lacks stay as they were.
      std::string list = reg.ReadString("SetupPath").value_or("");
      std::string item = platform::NameToUtf8(folder);
      if (!IsInList(item, list)) {
        list += ";";
        list += item;
        // A missing or empty value has become ';' plus the folder by now, so the leading separator
        // goes.
        if (list.front() == ';') list.erase(0, 1);
        reg.WriteString("SetupPath", list);
      }
    } else {
      reg.OpenKey(name, true);
      reg.WriteString("SetupPath", platform::NameToUtf8(folder));
    }
    return true;
  } catch (const platform::RegistryError&) {
    return false;
  }
}

void ChooseSetupFolder(std::string& folder, std::string& list, std::int16_t& choice) {
  folder.clear();
  if (!list.empty()) list += ";";
  list += kFolderNotListed;
  int fields = FieldCount(list, ';');
  int width = 0;
  for (int i = 1; i <= fields; ++i) width = std::max<int>(width, static_cast<int>(NthField(list, ';', i).size()));
  TStringList items;
  // Only the displayed copies are padded to equal width; the chosen folder is taken from list and
  // so carries no padding.
  for (int i = 1; i <= fields; ++i) items.Add(ToDisplayCodePage(PadRight(NthField(list, ';', i), width)));
  std::int32_t picked = PickFromStringList("Program mappák"_852, 20, 5, 0, items, 0);
  choice = static_cast<std::int16_t>(picked < 0 ? 0 : picked + 1);
  // With two folders there are 3 fields: rows 0 and 1 give choices 1 and 2, row 2 gives -1, and
  // Esc stays 0.
  if (choice == fields) choice = -1;
  if (choice > 0) folder = NthField(list, ';', choice);
}

bool AllowHelpFromFolder(std::string_view folder) {
  // The drive text counts anywhere in the name, not just at its start; the result is then true
  // with the registry untouched.
  if (folder.find("c:") != std::string_view::npos || folder.find("C:") != std::string_view::npos) return true;
  std::string f = platform::NameToUtf8(folder);
  try {
    platform::Registry reg(platform::RegistryRoot::kLocalMachine);
    platform::RegistryLock lock;
    for (std::string_view key : kHelpKeys) {
      if (reg.OpenKey(key, false)) {
        // A missing value is treated like an empty one, so it gets the same starting list as a
        // newly created key.
        std::string v = reg.ReadString("UrlAllowList").value_or("");
        if (!IsInList(f, v)) reg.WriteString("UrlAllowList", v.empty() ? f + ";file://;" : f + ";" + v);
      } else {
        reg.OpenKey(key, true);
        reg.WriteString("UrlAllowList", f + ";file://;");
      }
      reg.CloseKey();
    }
    return true;
  } catch (const platform::RegistryError& e) {
    ShowNotice(e.what());
    return false;
  }
}

std::string ReadWindowsProductName() {
  try {
    platform::Registry reg(platform::RegistryRoot::kLocalMachine);
    if (!reg.OpenKey("\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", false)) return {};
    return platform::NameFromUtf8(reg.ReadString("ProductName").value_or(""));
  } catch (const platform::RegistryError&) {
    return {};
  }
}
