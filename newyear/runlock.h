// One opening of an installation at a time.
//
// The opener holds, for its whole run, an exclusive lock on the file
// "nyitas.lck" in the new installation's folder (MRV25): an open-file-
// description lock (filelock.h), as the record engine's locks are, so the
// system drops it when the holder ends in any way, a crash or SIGKILL
// included, and it works between workstations on a shared folder. The holder
// writes its computer name into the file, so that a second opener can say
// where the opening runs. A second opener, in either mode, finds the lock
// taken and stops before it changes anything. The lock file is opened
// without following a link and used only as a regular file with one name.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace NewYear {

inline constexpr std::string_view kRunLockName = "nyitas.lck";

class TRunLock {
 public:
  enum class TResult {
    kTaken,   // this run holds the lock
    kHeld,    // another run holds it: Holder says where, when it can be read
    kFailed,  // the lock file cannot be made or opened: Io says why
  };

  TRunLock() = default;
  ~TRunLock();
  TRunLock(const TRunLock&) = delete;
  TRunLock& operator=(const TRunLock&) = delete;

  // Takes the lock of folder (852), which must exist; writes `computer`
  // into the lock file when taken.
  TResult Take(std::string_view folder852, std::string_view computer);
  bool Held() const { return fd_ >= 0; }

  // Releases the lock; with removeFile also removes the lock file (while
  // still holding it), for a run that leaves nothing behind.
  void Release(bool removeFile = false);

  std::string Holder;  // the holder's computer name (852), "" when unknown
  int Io = 0;
  // kFailed because the lock file is no regular file with one name (a
  // link, a FIFO, a second name of another file): what it is. Nothing is
  // written into it.
  platform::InPlaceFault Fault = platform::InPlaceFault::kNone;
  unsigned long Names = 0;

 private:
  int fd_ = -1;
  std::string path_;  // Linux path of the lock file
};

// The message that refuses a second opener: the folder whose opening runs,
// and the workstation the lock names.
std::string RunningElsewhereMessage(std::string_view folder852, std::string_view holder);

}  // namespace NewYear
