// Emptying a folder tree: every file in a folder and in all its sub-folders
// is deleted and the sub-folders are removed; the folder itself stays.
//
// Safety rules, whatever the caller gives:
//  - the folder is resolved (letters without regard to case, links and ".."
//    resolved by realpath) and compared with the current folder component by
//    component: "/data/firm" does not contain "/data/firm2";
//  - the root "/", the user's home folder and every folder that holds it
//    are refused;
//  - the walk is the guarded deletion helper's (platform/delete_files.h): it
//    works through folder descriptors (openat, unlinkat), never follows a
//    symbolic link, never enters another mount (a mount point below the
//    folder, a bind mount included, stops the walk), and never changes the
//    current folder;
//  - only regular files are deleted; a symbolic link or a special file is
//    left in place and stops the walk like a file that cannot be deleted.
// The walk stops at the first failure: what was deleted before stays deleted.
#pragma once

#include <string>
#include <string_view>

// Empties the folder `path` (a code page 852 system name). True when the
// folder was emptied; false after a refusal or a failure, each reported with
// a message (ShowNotice):
//   "Benne állok a törlendő mappában!"   the current folder is the folder or lies in it
//   "A megadott mappa nem létezik!" / "Nem törlök!"   the folder cannot be found
//   "Ezt a mappát nem ürítem ki!" / the folder        the root or the home folder
//   "Hiba!" / the entry                  an entry cannot be deleted or removed
bool DeleteFolderTree(std::string_view path);

// Whether the resolved absolute path `inner` is `outer` or lies inside it,
// compared by whole components.
bool PathWithin(std::string_view inner, std::string_view outer);
