// The user's own folders, as the desktop's XDG settings name them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A folder of the user's XDG settings (Linux path): the last line `key`=...
// (for example "XDG_DOCUMENTS_DIR") of user-dirs.dirs in $XDG_CONFIG_HOME
// (an absolute one), else in `home`/.config; its value "$HOME/..." or
// absolute, in double quotes or not. "" when none is set.
std::string XdgUserFolder(std::string_view key, const std::string& home);

// $HOME when it is set and absolute, else "".
std::string HomeFolder();

}  // namespace platform
