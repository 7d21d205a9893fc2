// The process's private temporary folder.
//
// The system writes its temporary output (lists, PDF files, archives) into
// one folder. Each process gets its own: made on first use with mkdtemp
// (mode 0700) under the per-user TempDir(), so one run never sees, and never
// deletes, another run's or another user's files. The machine-wide temporary
// names of the system ("C:\Kelvarion Bt\temp", "C:\TEMP" ...) resolve to it
// (file_names.h), so every module of one run shares it.
//
// At process end (exit or return from main, and a signal that ends the
// process: exit_hooks.h) the folder and what it holds are removed, by the
// process that made it only: a child made by fork() that asks for the folder
// gets one of its own. Its name tells the machine and the process
// ("run-<host>-<pid>-XXXXXX"): making a folder first removes the folders of
// this machine's runs whose process is gone (a run killed with SIGKILL).
#pragma once

#include <string>

namespace platform {

// The private folder (Linux path, no trailing '/'), made now when this
// process has none or it has gone. "" when it cannot be made.
std::string PrivateTempDir();

// The private folder when this process has made one that still exists, else
// "" (makes nothing).
std::string ExistingPrivateTempDir();

// Removes the private folder with everything in it (no symbolic link is
// followed) and forgets it; the next PrivateTempDir makes a new one. Runs by
// itself at process end.
void RemovePrivateTempDir();

}  // namespace platform
