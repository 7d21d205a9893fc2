// The installation folders kept in the registry.
//
// Each yearly installation registers its folder under the current user's
// key "\Software\" + Key (Key for one year, for instance "Marvok\2024"), in
// the string value SetupPath: the folders separated by ';', in the order
// they were added. The next year's opener reads the list to find the old
// installation and offers it as a pick list.
//
// The registry is the file-backed store of platform/registry.h. Texts of the
// system (code page 852) are stored as UTF-8 and read back as 852.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp852.h"

// True when item equals one of the ';'-separated fields of list exactly
// (letter case and a trailing separator count); false for an empty list.
bool IsInList(std::string_view item, std::string_view list);

// The SetupPath value of the key; '' when the key or the value is missing or
// the registry cannot be read.
std::string ReadSetupPath(std::string_view key);

// Adds folder to the key's SetupPath unless it is there already (appended
// after a ';'; a missing key is created with the folder alone). False only
// when the registry cannot be read or written.
bool AddSetupPath(std::string_view key, std::string_view folder);

// The pick list "Program mappák" of the folders of list, followed by the
// entry "A felsorolásban nem szereplő mappa" (which is also appended to list
// for the caller, after a ';' unless list is empty). choice: the 1-based
// number of the chosen folder and folder := that folder; -1 for the last
// entry and 0 for Esc, folder := '' then.
void ChooseSetupFolder(std::string& folder, std::string& list, std::int16_t& choice);

// Adds folder to the help viewer's allow lists (value UrlAllowList of the
// local machine's keys ...\HTMLHelp\1.x\HHRestrictions and
// ...\ItssRestrictions): a new list becomes folder + ";file://;", a list
// without the folder gets it in front. A folder with "c:" or "C:" in it is
// left out. A registry failure is shown and gives false.
bool AllowHelpFromFolder(std::string_view folder);

// The ProductName value of the local machine's Windows version key; '' when
// there is none (as on every Linux machine, unless a user stored one).
std::string ReadWindowsProductName();

// The text of the last entry of ChooseSetupFolder.
inline constexpr std::string_view kFolderNotListed = "A felsorolásban nem szereplő mappa"_852;
