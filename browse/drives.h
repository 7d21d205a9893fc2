// The drive list of the file browser, and the network connections.
//
// Linux has no drive letters. The drive list shows:
//  - the drives of the drive map (platform/file_names.h) that can be
//    entered, "C:" always (a removable drive, such as a configured floppy,
//    only while it can be entered; no floppy exists unless configured);
//  - the file systems mounted now (from /proc/self/mountinfo) that hold user
//    files: the root first, then the others in mount order, each shown by its
//    mount point;
//  - among them the network file systems (cifs, smb, nfs) as the network
//    connections, shown as mount point, blank, remote name.
// A connection that is not mounted cannot be made again from here:
// ReconnectShare only reports whether the place can be entered, and the
// browser says that re-connecting is not available.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "browse/direntry.h"

// One network connection: the local place and the remote name (UTF-8).
struct TShareLine {
  std::string Local;   // the mount point
  std::string Remote;  // "//server/share", "server:/export"
};

// The network file systems mounted now; true when there is at least one.
bool ListRememberedShares(std::vector<TShareLine>& list);

// remote := the remote name (852) of the network file system that holds the
// folder of mapped drive `letter` (either case); '' when the letter is not
// mapped or its folder is not on a network file system.
void RemotePathOfDrive(std::string& remote, char letter);

// path: a drive letter with or without its colon, or a network line
// (mount point, blank, remote name). True when that place can be entered now
// (the current folder is left as it was). Re-connecting a connection that is
// gone is not available: false then.
bool ReconnectShare(std::string_view path);

// The message line the browser adds when a connection cannot be made.
std::string_view ReconnectUnavailableText();

// Appends the remembered connections that are not connected now. A Linux
// system keeps no such memory, so nothing is appended.
void AddDisconnectedShares(TDirList& list);

// Builds the drive list (capacity 32, grown as needed): the mapped drives,
// then the mounted file systems, each an entry with Attr 16 whose real name
// is its folder.
void BuildDriveList(TDirList& list);
