/*
 * Looks a folder up by reading the settings file as plain text: no shell runs, and a leading $HOME
 * is the one variable expanded, from the caller's home rather than the environment.
 */
#include "platform/user_folders.h"

#include <cstdlib>

#include "platform/files.h"

namespace platform {

std::string XdgUserFolder(std::string_view key, const std::string& home) {
  std::string config;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x != nullptr && *x == '/') {
    config = x;
  } else if (!home.empty()) {
    config = home + "/.config";
  } else {
    return "";
  }
  std::string bytes;
  if (ReadWholeFilePath(config + "/user-dirs.dirs", bytes) != 0) return "";
  std::string folder;
  for (std::string_view rest = bytes; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without a newline must empty the rest here: npos + 1 wraps to 0 and would repeat
    // that line for ever.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    if (!line.starts_with(key) || line.substr(key.size(), 1) != "=") continue;
    std::string_view value = line.substr(key.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value == "$HOME" || value.starts_with("$HOME/")) {
      // Dropping the five characters of $HOME turns $HOME/Docs with home /home/u into
      // /home/u/Docs. An empty home clears what an earlier line gave.
      folder = home.empty() ? std::string() : home + std::string(value.substr(5));
    } else if (value.starts_with("/")) {
      folder = std::string(value);
    }
  }
  return folder;
}

std::string HomeFolder() {
  const char* h = std::getenv("HOME");
  return h != nullptr && *h == '/' ? std::string(h) : std::string();
}

}  // namespace platform
