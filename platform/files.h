// The file layer: every file and folder the system opens, creates, reads,
// replaces, lists, copies or renames goes through these routines.
//
// Contract common to all of them:
//  - Names come in two forms. A *system name* (std::string_view name852) is
//    code page 852 text written the Windows way; it is turned into a Linux
//    path by ToLinuxPath (file_names.h). A *Linux path* (const std::string&
//    path, functions ending in "Path") is UTF-8 and used as it stands.
//  - Existing names are found without regard to letter case (ResolveName):
//    opening "Dt.dat" opens "dt.dat".
//  - Creating a file first looks for an existing name that differs only in
//    case and reuses it; a new name keeps the case given.
//  - Results are I/O result codes (io_result.h): 0 success, 2 the file is
//    missing, 3 a folder of the path (or the drive) is missing, 5 access
//    denied (a folder opened as a file, no permission), 80 the name exists
//    (exclusive creation). Only 2 means "not there"; callers create a file
//    after result 2 only.
//  - Every descriptor is opened with O_CLOEXEC.
//  - Whole-file replacement writes a temporary file in the target's folder
//    and renames it over the target: a crash leaves the old or the new file.
//  - Deleting files is not here: see delete_files.h (the guarded helper).
#pragma once

#include <sys/types.h>

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A file descriptor that is closed when it goes out of scope.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& o) noexcept {
    if (this != &o) {
      Reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Gives up ownership: the caller closes the descriptor.
  int Release() { return std::exchange(fd_, -1); }
  void Reset();

 private:
  int fd_ = -1;
};

enum class OpenMode {
  kRead,         // existing file, read only
  kWrite,        // existing file, write only
  kReadWrite,    // existing file, read and write
  kCreate,       // create, or truncate an existing file (any case); read and write
  kCreateNew,    // create; result 80 when the name exists in any case
  kOpenAlways,   // open an existing file (any case) read-write, else create it
};

struct OpenedFile {
  UniqueFd fd;
  int io = 0;        // I/O result; fd is valid exactly when io is 0
  std::string path;  // the Linux path opened (with the case found on disk)
  bool created = false;  // kOpenAlways / kCreate / kCreateNew made a new file
  explicit operator bool() const { return io == 0; }
};

// Opens a file. A folder is never opened as a file (result 5); nor is a
// protected file (protected_files.h) opened for writing: it is refused
// before anything of it is truncated. New files get mode 0666 less the
// umask.
OpenedFile OpenFile(std::string_view name852, OpenMode mode);
OpenedFile OpenFilePath(const std::string& path, OpenMode mode);

// Reads a whole file. Only a regular file is read (a FIFO, a device or a
// folder gives 5, without waiting), and only up to kMaxWholeFileBytes (a
// larger file gives 100). 0 on success; 2, 3, 5, 100 ... otherwise.
inline constexpr std::int64_t kMaxWholeFileBytes = std::int64_t{64} << 20;
int ReadWholeFile(std::string_view name852, std::string& bytes);
int ReadWholeFilePath(const std::string& path, std::string& bytes);

// Replaces (or creates) a whole file by temporary file and rename. An
// existing file is replaced under its own case and keeps its permission bits.
// 0 on success; 3 when the folder is missing; 5, 101 ... otherwise. On failure
// the old file is left as it was and no temporary file remains.
int ReplaceWholeFile(std::string_view name852, std::string_view bytes);
int ReplaceWholeFilePath(const std::string& path, std::string_view bytes);

// Writes all bytes at the descriptor's position (or at `offset` for the
// positioned forms). 0 on success, else an I/O result (101 for a short write).
int WriteAll(int fd, std::string_view bytes);
int WriteAllAt(int fd, std::string_view bytes, std::int64_t offset);
// Reads exactly `size` bytes at `offset`. 0 on success, 100 on a short read.
int ReadExactAt(int fd, char* buffer, std::size_t size, std::int64_t offset);
// Reads exactly `size` bytes at the descriptor's position. 0 on success, 100
// on a short read, 103 for a descriptor that is not open.
int ReadExact(int fd, char* buffer, std::size_t size);

// --- Names and folders ----------------------------------------------------------

enum class EntryKind { kMissing, kFile, kFolder, kOther };

// What stands under the name (symbolic links followed), case-insensitively.
EntryKind KindOf(std::string_view name852);
EntryKind KindOfPath(const std::string& path);
inline bool FileExists(std::string_view name852) { return KindOf(name852) == EntryKind::kFile; }
inline bool FolderExists(std::string_view name852) { return KindOf(name852) == EntryKind::kFolder; }

// What a listing shows of an entry (symbolic links followed): its kind, its
// size and whether this user may write it. False when the path cannot be
// examined.
struct PathInfo {
  EntryKind kind = EntryKind::kMissing;
  std::int64_t size = 0;
  bool writable = false;
};
bool PathInfoOf(const std::string& path, PathInfo& info);

// Whether the Linux path (found case-insensitively) is a folder this user
// may enter.
bool FolderEnterablePath(const std::string& path);

// Whether two paths name the same file (the same device and inode).
bool SameFilePath(const std::string& a, const std::string& b);

// The identity of a file or folder: its device and inode, the same by any
// name, link or bind mount that leads to it.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  auto operator<=>(const FileId&) const = default;
};

// A path that leads to the folder open at dirFd by the descriptor itself
// ("/proc/self/fd/N"), whatever its name has become: names under it are
// names relative to that folder.
std::string FolderFdPath(int dirFd);

// The folder a path leads to (links followed) and every folder above it up
// to the root, by identity: the folder first, then its parents as ".." of
// each leads to them (above a bind mount, the folder it is mounted in).
// False, with an empty chain, when the path leads to no folder that can be
// examined; osError is the errno then.
bool FolderChainPath(const std::string& path, std::vector<FileId>& chain, int& osError);

// Whether two folders, given by their chains, are one, or one lies inside
// the other.
bool FoldersOverlap(const std::vector<FileId>& a, const std::vector<FileId>& b);

// What stands in the way of writing a file in place.
enum class InPlaceFault {
  kNone,
  kLink,       // a symbolic link
  kFolder,
  kFifo,
  kDevice,
  kSocket,
  kOther,
  kMoreNames,  // a regular file with a second name (a hard link)
  kProtected,  // a file the run must not write (protected_files.h)
};

// What a file of the mode (st_mode, as lstat gives it) is, for writing in
// place: kNone for a regular file.
InPlaceFault InPlaceFaultOfMode(unsigned mode);

// A file the program writes in place (a log, a lock file, an archive it
// replaces), opened from a Linux path without following a symbolic link and
// without waiting on a FIFO (a name that stands for anything else than a
// regular file is not opened at all), and kept only when it is a regular
// file with one name that is not protected (protected_files.h): `flags` are
// open(2)'s (O_RDONLY, O_WRONLY or O_RDWR, O_CREAT, O_APPEND, O_TRUNC);
// O_TRUNC empties the file only once it is found to be such a file.
struct InPlaceFile {
  UniqueFd fd;
  int io = 0;                               // 0 when fd is valid
  InPlaceFault fault = InPlaceFault::kNone;  // why io is 5 because of what the name stands for
  unsigned long names = 0;                  // the file's names, for kMoreNames
};
InPlaceFile OpenInPlacePath(const std::string& path, int flags, unsigned mode = 0666);

// Creates one folder (mode 0777 less the umask). 0, or 80 when a name that
// differs only in case already exists, 3 when the parent is missing, 5 ...
int MakeFolder(std::string_view name852);
int MakeFolderPath(const std::string& path);

// Removes one empty folder, never following a symbolic link. 0, 3, 5 ...
int RemoveFolder(std::string_view name852);
int RemoveFolderPath(const std::string& path);

// Changes the current folder. 0, 3, 5 ...
int ChangeFolder(std::string_view name852);
int ChangeFolderPath(const std::string& path);

// Changes the current folder to the folder open at dirFd, whatever its
// name has become. 0, 3 (also for a folder removed meanwhile), 5 ...
int ChangeFolderFd(int dirFd);
// The current folder opened, to come back to by ChangeFolderFd; invalid
// when it cannot be opened.
UniqueFd OpenCurrentFolder();

// The current folder as a Linux path ("" when it cannot be read).
std::string CurrentFolderPath();
// A Linux path as a message shows it: a relative one joined to the current
// folder's path ("./" dropped). Only for messages: files are opened, made and
// deleted by the path itself, relative to the folder the process is in.
std::string ShownPath(const std::string& path);

// Renames a file or folder; an existing target is replaced (a file only).
// The source is found case-insensitively; an existing target name in another
// case is reused. 0, 2, 3, 5 ...
int RenameFile(std::string_view from852, std::string_view to852);

// Copies a regular file's bytes and permission bits to `target`, replacing an
// existing target (by temporary file and rename). 0, 2, 3, 5, 100, 101 ...
int CopyFile(std::string_view source852, std::string_view target852);
int CopyFilePath(const std::string& source, const std::string& target);

struct FolderEntry {
  std::string name;  // UTF-8, as on disk
  EntryKind kind = EntryKind::kOther;  // a symbolic link is kOther: never followed
  bool symlink = false;
  std::int64_t size = 0;
  bool writable = false;  // by its permission bits (see ListFolderPath)
};

// Lists a folder (without "." and ".."), names in byte order. 0, 3, 5 ...
// A folder that opens but cannot be read to its end gives a failure and no
// entries, never a part of its listing. `writable` comes from the permission
// bits (root writes everything, a read-only file system nothing), without a
// system call per entry; PathInfoOf asks the system for one path.
int ListFolder(std::string_view folder852, std::vector<FolderEntry>& entries);
int ListFolderPath(const std::string& folder, std::vector<FolderEntry>& entries);
// The same; osError := the errno of a failure (for the system's reason in a
// message), 0 on success.
int ListFolderPath(const std::string& folder, std::vector<FolderEntry>& entries, int& osError);

// Free and total bytes of the file system that holds the folder; false when
// it cannot be read.
bool FolderSpace(const std::string& folder, std::uint64_t& freeBytes, std::uint64_t& totalBytes);

}  // namespace platform
