// What the program asks of the system about itself: the computer's name, the
// user's login name, the folder of the running executable, and a line on
// standard error for the moments when no console exists.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The host name as the system reports it; "" when it cannot be read.
std::string HostName();

// The login name of the user running the program; "" when unknown.
std::string LoginName();

// The folder of the running executable (from /proc/self/exe, without a
// trailing '/', "/" for the root); "" when it cannot be read.
std::string ExecutableFolder();

// Writes the bytes to standard error as they are (for the last words of a
// program that has no console).
void WriteStandardError(std::string_view bytes);

}  // namespace platform
