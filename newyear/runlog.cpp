/*
 * Keeps a run's lines in memory and, once a file is attached, writes each one there as it comes.
 * The log object and a signal hook share the file's descriptor through one atomic: the side that
 * takes it out first settles who writes the ending, so a signal cause and a normal ending do not
 * mix. Attach writes the earlier lines and then arms the hook; Finish or Close disarms it. The
 * engine stop logger puts itself in front of the engine's two stop callbacks, ends the log and
 * passes the call on.
 */
#include "newyear/runlog.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/exit_hooks.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "platform/system_info.h"
#include "recfile/engine_ui.h"
#include "screen/msgbox.h"

namespace NewYear {

namespace {

// The attached log as its exit hook sees it, and the lines the hook writes
// for each signal (made when a log is attached: the hook may not allocate).
std::atomic<int> gHookFd{-1};
// Signals 1 to 31 have a text of their own; entry 0 serves every number outside that range.
constexpr int kSignals = 32;
char gCauses[kSignals][160];

// Runs while a signal is ending the process, so it uses prepared text and plain system calls. The
// exchange leaves -1 behind: a second signal, or a Close that comes later, finds the file taken.
void WriteOnSignal(int sig) {
  const int fd = gHookFd.exchange(-1);
  if (fd < 0) return;
  const char* text = gCauses[sig > 0 && sig < kSignals ? sig : 0];
  std::size_t left = std::strlen(text);
  while (left > 0) {
    // A short write goes on with the rest and an interrupted one is repeated; any other failure,
    // or a write of nothing, ends the loop so that the exit cannot hang here.
    const ssize_t n = ::write(fd, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
  ::fdatasync(fd);
}

// Runs once in a process, however many logs are attached in turn: the hook reads the current
// descriptor from gHookFd, so it need not be added again.
void PrepareSignalCauses() {
  static bool done = false;
  if (done) return;
  done = true;
  for (int sig = 0; sig < kSignals; ++sig) {
    const std::string text = "HIBA: " + SignalCauseLine(sig) + "\r\n" + std::string(kFailedRunLine) + "\r\n";
    // At most 159 bytes are copied; the last byte of the static array stays zero and ends the text
    // that the hook measures with strlen.
    std::strncpy(gCauses[sig], text.c_str(), sizeof gCauses[sig] - 1);
  }
  platform::AddSignalExitHook(WriteOnSignal);
}

}  // namespace

std::string SignalCauseLine(int sig) {
  std::string what;
  switch (sig) {
    case SIGINT:
      what = "Ctrl+C (SIGINT)";
      break;
    case SIGHUP:
      what = std::string("a terminál bezárult (SIGHUP)"_852);
      break;
    case SIGTERM:
      what = std::string("leállították (SIGTERM)"_852);
      break;
    default:
      // SIGQUIT, for example, gives "jel: 3 (QUIT)"; a number outside 1 to 31 stands without a
      // name.
      what = std::string("jel: "_852) + std::to_string(sig) + (sig > 0 && sig < kSignals ? std::string(" (") + sigabbrev_np(sig) + ")" : "");
      break;
  }
  return std::string("A nyitás megszakadt: "_852) + what;
}

TRunLog::~TRunLog() { Close(); }

void TRunLog::Line(std::string_view text) {
  lines_.emplace_back(text);
  if (fd_ >= 0) Write(text);
}

void TRunLog::Write(std::string_view line) {
  const int io = platform::WriteAll(fd_, std::string(line) + "\r\n");
  // The first failure is kept, and a later write that succeeds does not clear it.
  if (io != 0 && writeIo_ == 0) writeIo_ = io;
}

int TRunLog::Attach(std::string_view name852, bool append) {
  Close();
  attachFault_ = platform::InPlaceFault::kNone;
  attachNames_ = 0;
  std::string path;
  // Result 2, a missing file, is no obstacle: the open below creates it.
  if (int io = platform::ResolveSystemName(name852, path); io != 0 && io != 2) return io;
  platform::InPlaceFile f = platform::OpenInPlacePath(path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC));
  attachFault_ = f.fault;
  attachNames_ = f.names;
  if (f.io != 0) return f.io;
  PrepareSignalCauses();
  fd_ = f.fd.Release();
  writeIo_ = 0;
  finished_ = false;
  for (const auto& l : lines_) Write(l);
  // Armed last: the cause texts are ready and the earlier lines are in the file, so a signal's
  // cause comes after them.
  gHookFd = fd_;
  return writeIo_;
}

int TRunLog::Sync() {
  if (fd_ >= 0 && ::fsync(fd_) != 0 && writeIo_ == 0) writeIo_ = platform::IoResultFromErrno(errno);
  return writeIo_;
}

void TRunLog::Finish() {
  if (finished_) return;
  // The hook no longer writes here (a finished log has given it up): when
  // it has already taken the file, the process is ending on a signal.
  int expected = fd_;
  // Without a file there is nothing to take back and the run is finished at once; a later Attach
  // sets finished_ to false again.
  if (fd_ < 0 || gHookFd.compare_exchange_strong(expected, -1)) finished_ = true;
}

int TRunLog::Close(const std::vector<std::string>& lines) {
  if (fd_ < 0) return writeIo_;
  // The hook no longer writes here; when it has already taken the file, the
  // process is ending on a signal and the file is its.
  int expected = fd_;
  // A finished log has already put -1 into gHookFd, so the exchange would fail; finished_ is
  // tested first so that such a log is still flushed and closed.
  if (!finished_ && !gHookFd.compare_exchange_strong(expected, -1)) return writeIo_;
  for (const auto& l : lines) Line(l);
  const int io = Sync();
  ::close(fd_);
  fd_ = -1;
  return io;
}

void TRunLog::File(const TFileResult& r) {
  std::string line = "  " + r.File + ": ";
  if (r.Missing) {
    line += "nincs";
  } else {
    line += "megmaradt " + std::to_string(r.Kept);
    for (const auto& [rule, n] : r.Dropped) line += ", " + rule + ": " + std::to_string(n);
  }
  if (r.Failed) line += "; HIBA: " + r.Error;
  Line(line);
}

int TRunLog::Save(std::string_view name852) const {
  std::string bytes;
  for (const auto& l : lines_) bytes += l + "\r\n";
  return platform::ReplaceWholeFile(name852, bytes);
}

std::string InPlaceFaultText(platform::InPlaceFault fault, unsigned long names) {
  switch (fault) {
    case platform::InPlaceFault::kLink: return std::string("hivatkozás"_852);
    case platform::InPlaceFault::kFolder: return std::string("mappa"_852);
    case platform::InPlaceFault::kFifo: return "FIFO";
    case platform::InPlaceFault::kDevice: return std::string("eszköz"_852);
    case platform::InPlaceFault::kSocket: return "socket";
    case platform::InPlaceFault::kMoreNames: return std::to_string(names) + std::string(" neve van"_852);
    case platform::InPlaceFault::kProtected: return std::string("a 2024. évi program vagy a telepítő állománya"_852);
    case platform::InPlaceFault::kOther:
    case platform::InPlaceFault::kNone: break;
  }
  return std::string("nem közönséges állomány"_852);
}

std::string NotOwnFileMessage(std::string_view name852, platform::InPlaceFault fault, unsigned long names) {
  return std::string("Nem írok az állományba:\n"_852) + std::string(name852) + " (" + InPlaceFaultText(fault, names) +
         ")";
}

void LogLines(TRunLog& log, std::string_view lead, std::string_view text) {
  bool first = true;
  for (const std::string& line : SplitDialogText(text)) {
    log.Line((first ? std::string(lead) : std::string("  ")) + line);
    first = false;
  }
}

int LogUnhandledStop(TRunLog& log, std::string_view report852) {
  if (!log.Attached() || log.Finished()) return log.Close();
  LogLines(log, "HIBA: ", report852);
  return log.Close({std::string(kFailedRunLine)});
}

// The callbacks hold references to this object and to the log, so both must outlive every engine
// call made meanwhile.
TEngineStopLogger::TEngineStopLogger(TRunLog& log) : saved_(EngineUi.ShowFatal), savedExit_(EngineUi.Exit) {
  EngineUi.Exit = [this, &log](int code) {
    if (log.Attached() && !log.Finished()) {
      const TEngineFault fault = LastEngineFault();
      const std::string cause = faults_.Moved() && !fault.What.empty()
                                    ? fault.What
                                    : std::string("A rekordkezelő leállította a programot ("_852) +
                                          std::to_string(code) + ")";
      LogLines(log, "HIBA: ", cause);
      // Close makes Attached false. When the engine shows its report and then exits, the first
      // callback has written the ending and the second adds nothing.
      log.Close({std::string(kFailedRunLine)});
    }
    if (savedExit_) savedExit_(code);
  };
  EngineUi.ShowFatal = [this, &log](const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) {
      if (l.find_first_not_of(' ') != std::string::npos) text += (text.empty() ? "" : "\n") + l;
    }
    if (log.Attached() && !log.Finished()) {
      LogLines(log, "HIBA: ", text);
      log.Close({std::string(kFailedRunLine)});
    }
    if (saved_) {
      saved_(lines);
    } else {
      for (const auto& l : lines) platform::WriteStandardError(EngineTextToUtf8(l) + "\n");
    }
  };
}

// Puts back what the constructor found, so nested loggers must end in reverse order of their
// making.
TEngineStopLogger::~TEngineStopLogger() {
  EngineUi.ShowFatal = saved_;
  EngineUi.Exit = savedExit_;
}

}  // namespace NewYear
