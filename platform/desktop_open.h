// The desktop's "open" action: the program that opens a file of a given kind.
//
// On Linux the desktop's opener is the program "xdg-open", found along $PATH.
// It is started through posix_spawn with the file as its one argument, never
// through a shell; a relative file name is made absolute first, so that a name
// beginning with '-' cannot be taken for an option. It runs without a
// terminal (standard handles on /dev/null, a session of its own), since the
// program keeps the terminal in raw mode meanwhile. The opener is not waited
// for (the desktop's open action returns at once); finished openers are
// reaped at the next call.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// The path of the opener program for an existing file (a Linux path); "" when
// the file does not exist or no opener is installed.
std::string DesktopOpener(const std::string& linuxPath);

// Starts the opener on the file. True when the program started; `pid`, when
// given, receives its process id and the caller then waits for it. On
// failure `why`, when given, receives what failed and the system's own
// reason (UTF-8): "<file>: No such file or directory" for a missing file,
// "xdg-open: No such file or directory" when no opener is installed, the
// opener and the reason posix_spawn gave when it could not start.
bool OpenWithDesktop(const std::string& linuxPath, pid_t* pid = nullptr, std::string* why = nullptr);

// The first executable file called `program` in the folders of $PATH, "" when
// none (the current folder is never searched).
std::string FindOnPath(const std::string& program);

}  // namespace platform
