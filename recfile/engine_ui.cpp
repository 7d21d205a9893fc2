#include "recfile/engine_ui.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/file_names.h"
#include "recfile/engine_screen.h"
#include "screen/uistart.h"

std::string EngineTextToUtf8(const std::string& text852) { return platform::NameToUtf8(text852); }

namespace {

// Every program that links the engine (this source is in each of them) shows
// the engine's texts on the screen while its user interface runs.
[[maybe_unused]] const bool kScreenPartRegistered =
    (RegisterUserInterfacePart({UseScreenForEngine, ReleaseScreenFromEngine}), true);

void WriteLines(const std::vector<std::string>& lines) {
  for (const auto& line : lines) std::fprintf(stderr, "%s\n", EngineTextToUtf8(line).c_str());
  std::fflush(stderr);
}

// Reads one byte of a terminal's input; false at end of input or when
// standard input is not a terminal.
bool ReadTerminalByte(char& c) {
  if (!isatty(STDIN_FILENO)) return false;
  for (;;) {
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace

void EngineShowMessage(const std::vector<std::string>& lines) {
  if (EngineUi.ShowMessage) return EngineUi.ShowMessage(lines);
  WriteLines(lines);
}

bool EngineAskYesNo(const std::vector<std::string>& lines) {
  if (EngineUi.AskYesNo) return EngineUi.AskYesNo(lines);
  WriteLines(lines);
  std::fprintf(stderr, "[I/N] ");
  std::fflush(stderr);
  char c = 0;
  if (!ReadTerminalByte(c)) return true;  // nobody to answer: leave the program
  return c != 'n' && c != 'N' && c != 27;
}

void EngineShowWaitBox(const TEngineBox& box) {
  if (EngineUi.ShowWaitBox) return EngineUi.ShowWaitBox(box);
  std::vector<std::string> lines;
  for (const auto& line : box.Lines) lines.push_back(line.Text);
  WriteLines(lines);
}

void EngineHideWaitBox() {
  if (EngineUi.HideWaitBox) EngineUi.HideWaitBox();
}

int EnginePollKey() {
  if (EngineUi.PollKey) return EngineUi.PollKey();
  return -1;
}

void EngineSleep(int milliseconds) {
  if (EngineUi.Sleep) return EngineUi.Sleep(milliseconds);
  struct timespec ts {};
  ts.tv_sec = milliseconds / 1000;
  ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

std::string EngineLocateFile(const std::string& name) {
  if (EngineUi.LocateFile) return EngineUi.LocateFile(name);
  return name;
}

void EngineExit(int code) {
  if (EngineUi.Exit) EngineUi.Exit(code);
  std::exit(code);
}

void EngineFatalStop(const std::vector<std::string>& lines, int code) {
  if (EngineUi.ShowFatal) {
    EngineUi.ShowFatal(lines);
  } else {
    WriteLines(lines);
  }
  if (EngineUi.WaitKey) {
    EngineUi.WaitKey();
  } else {
    char c = 0;
    ReadTerminalByte(c);
  }
  EngineExit(code);
}
