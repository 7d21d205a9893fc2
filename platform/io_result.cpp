#include "platform/io_result.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// For each I/O result, the errno of this thread's latest failure with that
// result (0: a failure without one, or none yet). Kept per result, so that
// other failures in between (a lookup of a missing name) do not lose it.
constexpr int kResults = 256;
thread_local int gReason[kResults] = {};
// A reason in words noted in place of an errno (NoteIoResultReason).
thread_local std::string gReasonText[kResults];

int ResultOf(int err) {
  switch (err) {
    case 0:
      return kIoOk;
    case ENOENT:
      return kIoFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kIoPathNotFound;
    case EMFILE:
    case ENFILE:
      return kIoTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
    case EISDIR:
    case ENOTEMPTY:
      return kIoAccessDenied;
    case EEXIST:
      return kIoFileExists;
    case EIO:
      return kIoReadError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kIoWriteError;
    case EBADF:
      return kIoNotOpen;
    default:
      return kIoGeneralFailure;
  }
}

// An errno that stands for the result when none was seen.
int TypicalErrno(int io) {
  switch (io) {
    case kIoFileNotFound:
    case kIoPathNotFound:
      return ENOENT;
    case kIoTooManyFiles:
      return EMFILE;
    case kIoAccessDenied:
      return EACCES;
    case kIoFileExists:
      return EEXIST;
    case kIoReadError:
      return EIO;
    case kIoWriteError:
      return ENOSPC;
    case kIoNotOpen:
    case kIoNotForInput:
    case kIoNotForOutput:
      return EBADF;
    default:
      return EIO;
  }
}

}  // namespace

int IoResultFromErrno(int err) {
  const int io = ResultOf(err);
  if (err != 0) NoteIoResult(io, err);
  return io;
}

int NoteIoResult(int io, int err) {
  if (io > 0 && io < kResults) {
    gReason[io] = err;
    gReasonText[io].clear();
  }
  return io;
}

int NoteIoResultReason(int io, std::string_view reason) {
  if (io > 0 && io < kResults) {
    gReason[io] = 0;
    gReasonText[io] = reason;
  }
  return io;
}

int ErrnoOfIoResult(int io) {
  if (io == 0) return 0;
  const int err = io > 0 && io < kResults ? gReason[io] : 0;
  return err != 0 ? err : TypicalErrno(io);
}

std::string IoReasonText(int io) {
  if (io == 0) return "";
  if (io > 0 && io < kResults && !gReasonText[io].empty()) return gReasonText[io];
  const int err = io > 0 && io < kResults ? gReason[io] : 0;
  return std::strerror(err != 0 ? err : TypicalErrno(io));
}

std::string IoResultWithReason(int io) { return std::to_string(io) + ": " + IoReasonText(io); }

}  // namespace platform
