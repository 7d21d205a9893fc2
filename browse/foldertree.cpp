/*
 * Empties a folder after a chain of checks and reports each refusal or failure through ShowNotice.
 * DeleteFolderTree resolves the 852 name to a real path, has GuardFolder accept it, and only then
 * tests the current folder and calls EmptyFolderTree. The last two steps use the path that the
 * guard handed back, so the order must stay.
 */
#include "browse/foldertree.h"

#include <string>

#include "browse/notice.h"
#include "platform/cp852.h"
#include "platform/delete_files.h"
#include "platform/file_names.h"
#include "platform/files.h"

bool PathWithin(std::string_view inner, std::string_view outer) { return platform::PathWithin(inner, outer); }

bool DeleteFolderTree(std::string_view path) {
  std::string linux;
  std::string resolved;
  std::string real;
  if (platform::ToLinuxPath(path, linux) == 0 && !linux.empty() &&
      platform::ResolveName(linux, resolved) == 0) {
    real = platform::RealPath(resolved);
  }
  if (real.empty() || platform::KindOfPath(real) != platform::EntryKind::kFolder) {
    ShowNotice("A megadott mappa nem létezik!\nNem törlök!"_852);
    return false;
  }
  std::string guarded;
  if (platform::GuardFolder(real, guarded) != 0) {
    ShowNotice(std::string("Ezt a mappát nem ürítem ki!\n"_852) + platform::NameFromUtf8(real));
    return false;
  }
  std::string cur = platform::RealPath(platform::CurrentFolderPath());
  if (!cur.empty() && platform::PathWithin(cur, guarded)) {
    ShowNotice("Benne állok a törlendő mappában!"_852);
    return false;
  }
  platform::DeleteReport report = platform::EmptyFolderTree(guarded, platform::OnFailure::kStop);
  if (report.io != 0) {
    ShowNotice("A megadott mappa nem létezik!\nNem törlök!"_852);
    return false;
  }
  if (!report.failures.empty()) {
    const std::string& failed = report.failures.front().name;
    // A failure named "." concerns the folder itself; other names are joined to its path for the
    // message.
    std::string where = failed == "." ? report.real : report.real + "/" + failed;
    ShowNotice(std::string("Hiba!\n"_852) + platform::NameFromUtf8(where));
    return false;
  }
  return true;
}
