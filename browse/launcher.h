// The program launcher: runs an external program, or the shell's copy, from
// inside the text-mode user interface and waits for it; "CD" changes the
// current folder of this process.
//
// Programs are started with an argument vector (platform/spawn.h), never
// through a shell:
//  - A name with a '\' or '/' is a path: it goes through the file layer
//    (drive map, letters found without regard to case) and is started as
//    it stands. A Windows program named by a path (".exe" and the others
//    below) is started from that folder when the Linux program is there;
//    otherwise its name is searched as a bare name is ("<old installation>
//    \unzip.exe" runs the system's unzip).
//  - A bare name is searched in the folders of SearchPath, in order, and then
//    in the absolute folders of $PATH; never in the current folder, so a
//    program planted there is not run. A Windows extension (.exe, .com, .bat,
//    .cmd, any case) is dropped first: "unzip.exe" runs unzip.
//  - "copy" is the shell's copy command, done natively (shellcopy.h).
//  - A program that cannot be found or started gives kRunProgramFailed, a
//    value no program's exit code can have.
// While the child runs it has the terminal: the terminal is handed over and
// taken back afterwards (raw mode, full repaint, waiting keys dropped), so
// the screen shows again what it showed before the call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The result when the program could not be found or started.
inline constexpr std::uint16_t kRunProgramFailed = 0xFFFF;

// Runs cmd with the command line args (code page 852 text; trailing blanks of
// both are removed). args is split into arguments at blanks; a double quote
// starts a stretch that runs to the next double quote, keeps its blanks and
// loses the quotes (so "a b" is one argument). Nothing else in args has a
// meaning: '$', ';', '|', '&', '<', '>', '`', '*' are characters of their
// argument. Each argument reaches the child converted to UTF-8.
//
// cmd "CD" (any case) changes the current folder to args (no child, the
// screen untouched): 0 on success, kRunProgramFailed when the folder cannot be
// entered.
//
// When pause is set, "Tovább bármivel..." is shown under the child's output
// and one key is awaited before the screen is restored.
//
// Result: the child's exit code; 128 + the signal number when a signal ended
// it; kRunProgramFailed when it could not be started.
std::uint16_t RunProgram(std::string_view cmd, std::string_view args, bool pause);

// The same with the arguments already separated (code page 852 texts, each
// passed as one argument whatever it holds).
std::uint16_t RunProgramArgs(std::string_view cmd, const std::vector<std::string>& args, bool pause);

// The same for a program the system runs for itself (an unpacker, a link
// maker): found as RunProgramArgs finds it, started without the terminal
// (platform::SpawnQuietly), so the screen stays as it is. `output` receives
// what it printed, converted to code page 852 (the last 64 KiB). "copy" and
// "CD" are not programs here: kRunProgramFailed.
std::uint16_t RunProgramQuietly(std::string_view cmd, const std::vector<std::string>& args, std::string& output);

// The last lines a quiet program printed, for a message: each after a line
// end, control characters as blanks, blank lines left out, at most `most`.
std::string LastOutputLines(std::string_view output, std::size_t most = 8);

// The splitting of RunProgram's command line.
std::vector<std::string> SplitCommandLine(std::string_view args);

// The Linux program a command name stands for (UTF-8 path), "" when none is
// found: the name's Windows extension dropped, then searched as RunProgram
// searches.
std::string ResolveProgram(std::string_view cmd852);
