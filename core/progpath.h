// The program folder and the search path built from it.
//
// ProgramDir is the folder of the running program; SearchPath is the
// ';'-separated list of folders the program launcher and the file lookup
// search, beginning with ProgramDir. They are two values: appending a folder
// to the search path never changes the program folder. Both hold Linux paths
// (UTF-8), without a trailing '/'.
#pragma once

#include <string>
#include <string_view>

inline std::string ProgramDir;
inline std::string SearchPath;

// Sets the program folder (a trailing '/' removed, except for "/" itself) and
// puts it at the head of the search path in place of the former program
// folder; folders appended to the search path stay.
void SetProgramDir(std::string_view folder);

// Appends folder to the search path (";" + folder; just folder when the path
// is empty). An empty folder is ignored: an empty entry would search the
// current folder, which the launcher never does.
void AppendSearchPath(std::string_view folder);

// The folder of the running executable (from /proc/self/exe), "" when it
// cannot be read.
std::string ExecutableDir();

// Start-up: SetProgramDir(ExecutableDir()). False when the folder cannot be
// found.
bool StartProgramDir();
