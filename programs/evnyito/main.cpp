// evnyito [X]: the new-year opener.
//
// Without an argument it opens the new year's installation beside last
// year's and converts every firm; with "X" (any case), started in a firm
// folder of the new installation, it rebuilds that one firm from last year's
// folder. The run's state is one object owned here. Exit codes: 0 after
// "Kész!" or when the user declines, 2 after a failure message (a refused
// settings write or XML file included, its text on standard error), 217 after an
// input/output error no step may meet (its report the log's cause, and on
// standard error once the terminal is given back), 1 after a fatal
// record-file error (the engine's own stop).
#include <optional>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/console.h"
#include "core/progpath.h"
#include "core/refusals.h"
#include "core/station.h"
#include "newyear/ioerror.h"
#include "newyear/opener.h"
#include "payroll/year2025/edition.h"
#include "payroll/year2025/startup.h"
#include "platform/file_names.h"
#include "platform/file_size_signal.h"
#include "platform/system_info.h"
#include "platform/terminal/tty.h"
#include "recfile/datafile.h"
#include "screen/uistart.h"

namespace {

int RunOpenerProgram(const std::vector<std::string>& args) {
  StartProgramDir();
  StartConsole();
  StartDisplayCodePage();
  StartStationTag();
  StartRecordEngine();
  StartUserInterface(args);
  int code = NewYear::kExitDone;
  std::string report;
  {
    Year2025::TEdition E;
    Year2025::InitYear2025Rules(E);
    NewYear::TOpenerRun run;
    try {
      code = NewYear::RunOpener(run, E, args);
    } catch (const NewYear::TUnhandledIoError& e) {
      // The run's log gets the report as its cause; the console gets it
      // once the screen is given back.
      code = NewYear::kUnhandledIoExitCode;
      const std::string report852 = NewYear::UnhandledIoReport(e);
      NewYear::LogUnhandledStop(run.Log, report852);
      report = platform::NameToUtf8(report852) + "\n";
    } catch (...) {
      // A refused settings write or XML file: the screen is given back first.
      const std::optional<std::string> refusal = CurrentRefusalText();
      if (!refusal) throw;
      code = kRefusalExitCode;
      report = "evnyito: " + *refusal + "\n";
    }
    Year2025::DoneYear2025Rules(E);
  }
  StopUserInterface();
  if (!report.empty()) {
    // The terminal given back first: written on the program's screen, the
    // report would go with it.
    platform::StopTerminal();
    platform::WriteStandardError(report);
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();
  const std::vector<std::string> args(argv, argv + argc);
  return RunShowingRefusals("evnyito", [&] { return RunOpenerProgram(args); });
}
