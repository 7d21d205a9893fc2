// Starting a child program and waiting for it, without a shell.
//
// The program is started with posix_spawn and an argument vector: no text is
// ever read by a shell, so blanks, quotes, '$', ';' or '|' in an argument are
// just characters of that argument. The child gets SIGINT and SIGQUIT at
// their defaults and an empty signal mask (the parent may ignore them while
// it waits, as a shell does), SIGPIPE and SIGXFSZ at their defaults too
// (the program ignores SIGXFSZ: file_size_signal.h), and inherits standard
// input, output and error;
// every other descriptor of the program is close-on-exec.
//
// SpawnQuietly is for programs the system runs for itself (an unpacker, a
// link maker): they get no terminal at all, and what they print is kept for
// the caller to log or show.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The result of a program that could not be started at all (missing, not
// executable, no memory). A Linux exit code is 0..255, so this value never
// comes from a program.
inline constexpr int kNotStarted = 0xFFFF;

// Finds a program by name: a name with a '/' is taken as it stands (relative
// names are relative to the current folder, as the caller wrote them);
// otherwise the name is looked up in each folder of `folders` in order, with
// the case-insensitive lookup of the file layer. Empty and relative folders
// are passed over, so the current folder is never searched implicitly. Only
// a regular file that the user may execute counts. "" when none is found.
std::string FindProgram(std::string_view name, const std::vector<std::string>& folders);

// The absolute folders of $PATH, in order (empty and relative entries, which
// would mean the current folder, left out).
std::vector<std::string> SystemPathFolders();

// Starts `program` (a path) with argv[0] = the program path and the given
// arguments, waits until it ends and gives its exit code; 128 + the signal
// number when a signal ended it; kNotStarted when it could not be started.
int SpawnAndWait(const std::string& program, const std::vector<std::string>& args);

// The most of a quiet child's output that is kept: its last bytes.
inline constexpr std::size_t kQuietOutputLimit = 64 * 1024;

// Starts `program` as SpawnAndWait does, but away from the terminal: standard
// input reads /dev/null, standard output and error go to one unnamed file in
// the process's private temporary folder, and the child leads a session of
// its own, so it has no controlling terminal to write to or prompt on. When
// it has ended, `output` receives what it printed (the last
// kQuietOutputLimit bytes, as the child wrote them). A child that leaves a
// process of its own behind does not hold the caller up. When a signal ends
// the program meanwhile, the child's process group gets SIGTERM and, after a
// short grace, SIGKILL: nothing of it outlives the run. Results as
// SpawnAndWait; kNotStarted also when the output file cannot be made, and
// `output` then says why (PrivateTempFailure, as UTF-8).
int SpawnQuietly(const std::string& program, const std::vector<std::string>& args, std::string& output);

}  // namespace platform
