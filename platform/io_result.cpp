#include "platform/io_result.h"

#include <cerrno>

namespace platform {

int IoResultFromErrno(int err) {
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

}  // namespace platform
