/*
 * Splits a print file into lines with one line read ahead, so that Eof is known before Read is
 * called. Open and Rewind load the first line into next_; Read hands that line out and has Fetch
 * load the following one. Fetch scans block_ from at_ and calls Fill when the bytes run out, so a
 * line may span several blocks.
 */
#include "print/printlines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_names.h"
#include "platform/io_result.h"

namespace {

constexpr std::size_t kBlockSize = 1 << 16;

}  // namespace

int TPrintLines::Open(std::string_view name852) {
  *this = TPrintLines{};
  std::string path;
  if (int io = platform::ResolveSystemName(name852, path); io != 0) return io;
  // Non-blocking, so that opening a FIFO does not wait for a writer; only a
  // regular file is read.
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) return platform::IoResultFromErrno(errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return platform::NoteIoResult(platform::kIoAccessDenied, errno);
  if (!S_ISREG(st.st_mode)) return platform::NoteIoResult(platform::kIoAccessDenied, S_ISDIR(st.st_mode) ? EISDIR : 0);
  ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
  fd_ = std::move(fd);
  Fetch();
  return 0;
}

std::string TPrintLines::Read() {
  if (!hasNext_) return std::string();
  std::string line = std::move(next_);
  ++number_;
  Fetch();
  return line;
}

void TPrintLines::Rewind() {
  if (!fd_.Valid()) return;
  block_.clear();
  at_ = 0;
  // Fill refuses to read while either flag is set, so a rewind after the last line would otherwise
  // find nothing.
  endOfFile_ = failed_ = false;
  number_ = 0;
  if (::lseek(fd_.Get(), 0, SEEK_SET) != 0) {
    failed_ = true;
    hasNext_ = false;
    return;
  }
  Fetch();
}

bool TPrintLines::Fill() {
  if (endOfFile_ || failed_ || !fd_.Valid()) return false;
  block_.erase(0, at_);
  at_ = 0;
  const std::size_t had = block_.size();
  block_.resize(had + kBlockSize);
  ssize_t n;
  do {
    n = ::read(fd_.Get(), block_.data() + had, kBlockSize);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    failed_ = true;
    platform::NoteIoResult(platform::kIoReadError, errno);  // the reason Failed() reports
  }
  block_.resize(had + static_cast<std::size_t>(n > 0 ? n : 0));
  if (n <= 0) endOfFile_ = true;
  return n > 0;
}

void TPrintLines::Fetch() {
  next_.clear();
  hasNext_ = false;
  // No bytes left here means no further line: "a" CR LF gives one line, not a second empty one.
  if (at_ >= block_.size() && !Fill()) return;
  hasNext_ = true;
  for (;;) {
    const std::size_t end = block_.find_first_of("\r\n", at_);
    const std::size_t stop = end == std::string::npos ? block_.size() : end;
    if (next_.size() < kMaxPrintLine)
      next_.append(block_, at_, std::min(stop - at_, kMaxPrintLine - next_.size()));
    at_ = stop;
    if (end != std::string::npos) {
      // A CR may be followed by its LF in the next block.
      const bool cr = block_[end] == '\r';
      at_ = end + 1;
      // Fill drops the consumed bytes and sets at_ to 0, so the LF is looked for at at_; end no
      // longer fits the block.
      if (cr && at_ >= block_.size()) Fill();
      if (cr && at_ < block_.size() && block_[at_] == '\n') ++at_;
      return;
    }
    if (!Fill()) return;  // the last line, without a line end
  }
}
