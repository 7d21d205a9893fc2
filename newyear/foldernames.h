// Firm folder names on their way from last year's installation to the new one.
//
// The system holds a folder's name in code page 852: the listed name (UTF-8)
// is converted to 852, and the new installation's folder is made from that
// name converted back, found and made without regard to letter case
// (file_names.h). A name that does not come back unchanged (a character the
// code page lacks, such as an en dash; bytes that are no UTF-8, such as the
// 852 bytes a copy from another system leaves) would give a folder of
// another name and lead back to either of two folders, and two names that
// come back as one name in any letter case would give one folder for two
// firms. Such firms are not converted; these functions tell them and why.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace NewYear {

// A listed name (UTF-8) as a message shows it (852): the characters of the
// code page as they are, any other character as \u and four (or \U and
// eight) hexadecimal digits, a byte that begins no UTF-8 character and a
// control character as \x and two: "Kovács \u2013 Bt", "\xB5RV\xD6Z".
std::string ReadableFolderName(std::string_view utf8);

// Why a listed name does not come back unchanged from code page 852 (852,
// one line a reason), "" when it does: the characters the code page lacks
// and the bytes that are no UTF-8, each named once, as ReadableFolderName
// shows them.
std::string NameNotKeptReason(std::string_view utf8);

// For each listed name (UTF-8), "" or why its firm cannot be converted for
// its name (852, one line a reason): it does not come back unchanged, or it
// would be one folder of the new installation with others of the names,
// which are named ("A mappa neve csak kis- és nagybetűben tér el ettől: " for
// names that differ only in letter case, else "A mappa neve a 2025. évi
// programban egybeesne ezzel: ").
std::vector<std::string> FolderNameFaults(const std::vector<std::string>& names);

// Which of last year's firm folders (`names`, as listed) is the own folder
// of the new installation's firm folder listed as `own`: the one the new
// installation would make as `own` (in any letter case), when it is the
// only one and both names come back unchanged from code page 852. Otherwise
// no index, and Fault says why there is none (852, one line a reason, as
// FolderNameFaults words them): the own name does not come back unchanged,
// it would be the folder of each of the names it matches (named), or the
// one name it matches does not come back unchanged (named, with why). Fault
// is "" when no name matches.
struct TOwnFolder {
  std::optional<std::size_t> Index;
  std::string Fault;
};
TOwnFolder OwnFolderAmong(std::string_view own, const std::vector<std::string>& names);

}  // namespace NewYear
