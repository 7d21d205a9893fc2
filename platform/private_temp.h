// The process's private temporary folder.
//
// The system writes its temporary output (lists, PDF files, archives) into
// one folder. Each process gets its own: made on first use (mode 0700, a
// name no other holds) in a temporary parent no other user can change,
// by preference the per-user TempDir(), so one run never sees,
// and never deletes, another live run's or another user's files. The
// machine-wide temporary names of the system ("C:\Kelvarion Bt\temp",
// "C:\TEMP" ...) resolve to it (file_names.h), so every module of one run
// shares it.
//
// How a run's folder is named, held and removed:
//  - it is made in a parent that no other user can change: the parent is
//    this user's and writable by the user only, and every folder on the way
//    to it is this user's or root's and writable by no one else (unless
//    sticky, as /tmp). The parents are tried in turn, and the first that
//    passes and takes the folder serves: the per-user TempDir()
//    ($XDG_RUNTIME_DIR/mrv/temp), the cache folder's (CacheDir()/temp), then
//    a parent of the process's own made by mkdtemp ("mrv-XXXXXX", mode 0700)
//    in the system's temporary folder ($TMPDIR, else /tmp), removed with the
//    run's folder. A per-user parent's missing folders are made (mode 0700)
//    only below a folder found trusted, never in another user's folder. When
//    none serves no folder is made (""), and PrivateTempFailure says why;
//  - its name tells the machine and the process: "run-<host>-<pid>-XXXXXX",
//    the host name's letters, digits and '.' as they are and any other byte
//    as '_' and two hexadecimal digits;
//  - it holds the lock file ".run-lock", whose write lock (an open file
//    description lock) the process holds as long as it lives; the file gets
//    its name only once locked. A child made by fork() drops its copy when
//    it makes a folder of its own;
//  - at process end (exit or return from main, and a signal that ends the
//    process: exit_hooks.h) the process that made it removes it with what it
//    holds;
//  - making a folder first removes the folders of this machine's ended runs
//    (killed with SIGKILL, or a power cut): those whose lock file's lock is
//    free. A folder whose lock is held, or that has no lock file, is kept,
//    whatever its process number says (a run of another machine or
//    container of the same name that shares the folder);
//  - every removal works through a descriptor of the folder opened without
//    following links, checks it is this user's folder (and at the end of
//    the run the very folder made), never a home folder nor one above it,
//    and follows no link inside it nor enters another file system.
#pragma once

#include <string>

namespace platform {

// The private folder (Linux path, no trailing '/'), made now when this
// process has none or it has gone. "" when it cannot be made.
std::string PrivateTempDir();

// Why the last PrivateTempDir made no folder (852), "" when it made one:
// "Nem készíthető ideiglenes mappa, a kipróbált helyek:" and, a line each,
// every parent tried with why it did not serve ("más felhasználóé:", "mások
// is írhatnak bele:" and the folder at fault, or what could not be opened or
// made, with the system's reason).
std::string PrivateTempFailure();

// The private folder when this process has made one that still exists, else
// "" (makes nothing).
std::string ExistingPrivateTempDir();

// Removes the private folder with everything in it (no symbolic link is
// followed) and forgets it; the next PrivateTempDir makes a new one. Runs by
// itself at process end.
void RemovePrivateTempDir();

}  // namespace platform
