/*
 * Holds the print module's one shared state and the printer list in it, and answers queue
 * questions through the print system. StartPrintModule installs a system and loads the list, and
 * StopPrintModule clears everything. The refresh functions reload the list in between, which also
 * cancels the print job in hand, so they must not be called while a job is being written. The
 * print system works with UTF-8 names and the rest of the program with code page 852, and the
 * conversion is made here.
 */
#include "print/printers.h"

#include <unistd.h>

#include "core/station.h"
#include "platform/file_names.h"
#include "print/printstate.h"

namespace {

constexpr int kMaxListedJobs = 1000;

}  // namespace

TPrintModule& PrintState() {
  static TPrintModule state;
  return state;
}

void StartPrintModule(std::unique_ptr<TPrintSystem> system) {
  TPrintModule& s = PrintState();
  // Has to run before the state is replaced, since the job and the path of its temporary PDF are
  // kept there.
  ReleasePrintJob();
  s = TPrintModule{};
  s.System = system ? std::move(system) : MakePrintSystem();
  // The maker's temporary folder: the process's private folder, made when
  // the name is first used.
  s.PrintFileName = std::string(kPrivateTempName) + "print" + StationTag + ".txt";
  s.MailZipName = "posta" + StationTag + ".zip";
  // Comes last because it asks the System set above.
  LoadPrinterList();
}

namespace {

std::string JobTitleText(std::string_view fileName852) {
  const TPrintModule& s = PrintState();
  if (!s.ListDocumentName.empty()) return platform::NameToUtf8(s.ListDocumentName);
  std::string_view name = fileName852;
  // The print file is only a prepared copy, so the title names the file it was made from.
  if (name == s.PrintFileName && !s.PreparedFrom.empty()) name = s.PreparedFrom;
  std::string path;
  if (platform::ToLinuxPath(name, path) == 0 && !path.empty()) return path;
  return platform::NameToUtf8(name);
}

}  // namespace

std::string OneLineOptionValue(std::string value) {
  for (char& c : value)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return value;
}

std::string PrintJobTitle(std::string_view fileName852) { return OneLineOptionValue(JobTitleText(fileName852)); }

void StopPrintModule() {
  // Cancels a job in hand while the print system still exists.
  FreePrinterList();
  PrintState() = TPrintModule{};
}

void ReleasePrintJob() {
  TPrintJobState& job = PrintState().PrinterList.Job;
  if (job.Job) job.Job->Cancel();
  job.Surface.reset();
  // Only a temporary PDF is deleted. Any other path is just forgotten.
  if (job.PdfIsTemporary && !job.PdfPath.empty()) unlink(job.PdfPath.c_str());
  job = TPrintJobState{};
}

std::int32_t GetPlatformId() { return 2; }

void LoadPrinterList() {
  TPrintModule& s = PrintState();
  // Emptied first, so a missing system or a failed listing leaves no old printers behind.
  s.PrinterList.PrinterCount = 0;
  s.PrinterList.DefaultPrinter = 0;
  s.PrinterList.Names.clear();
  s.PdfPrinterIndex = -1;
  if (!s.System) return;
  std::vector<std::string> names;
  std::string defaultName;
  if (!s.System->ListPrinters(names, defaultName)) return;
  for (std::size_t i = 0; i < names.size(); ++i) {
    s.PrinterList.Names.push_back(platform::NameFromUtf8(names[i]));
    // Compared before conversion, as both names come from the print system. Without a match the
    // default stays 0, the first printer.
    if (!defaultName.empty() && names[i] == defaultName)
      s.PrinterList.DefaultPrinter = static_cast<std::int16_t>(i);
  }
  s.PrinterList.PrinterCount = static_cast<std::int32_t>(names.size());
}

void FreePrinterList() {
  ReleasePrintJob();
  TPrinterList& list = PrintState().PrinterList;
  list.PrinterCount = 0;
  list.DefaultPrinter = 0;
  list.Names.clear();
}

void RefreshPrinterList() {
  FreePrinterList();
  LoadPrinterList();
}

std::int16_t RefreshedDefaultPrinter() {
  RefreshPrinterList();
  return PrintState().PrinterList.DefaultPrinter;
}

std::int16_t RefreshedPrinterCount() {
  RefreshPrinterList();
  return static_cast<std::int16_t>(PrintState().PrinterList.PrinterCount);
}

std::string PrinterName(std::int16_t index) {
  const TPrinterList& list = PrintState().PrinterList;
  // -1 stands for the default printer. Any other index outside the list, or an empty list, gives
  // "".
  if (index == -1) index = list.DefaultPrinter;
  if (list.PrinterCount == 0 || index < 0 || index >= list.PrinterCount) return "";
  return list.Names[static_cast<std::size_t>(index)];
}

std::string SystemPrinterName(const std::string& name852) { return platform::NameToUtf8(name852); }

namespace {

bool QueueOf(const std::string& printer, std::vector<TQueuedJob>& jobs) {
  TPrintModule& s = PrintState();
  return s.System && s.System->ListJobs(SystemPrinterName(printer), kMaxListedJobs, jobs);
}

}  // namespace

std::int32_t ListPrintJobs(const std::string& printer, std::vector<std::string>& lines) {
  lines.clear();
  std::vector<TQueuedJob> jobs;
  if (!QueueOf(printer, jobs)) return 0;
  for (const TQueuedJob& j : jobs) {
    std::string line;
    for (const std::string& f :
         {std::to_string(j.Id), platform::NameFromUtf8(j.Title), std::to_string(j.State), std::to_string(j.Size),
          std::to_string(j.Pages), std::to_string(j.PagesPrinted), platform::NameFromUtf8(j.Printer),
          platform::NameFromUtf8(j.Machine), platform::NameFromUtf8(j.User), std::to_string(j.Priority),
          std::to_string(j.Position)})
      line += f + ";";
    lines.push_back(std::move(line));
  }
  return static_cast<std::int32_t>(jobs.size());
}

bool IsDocumentQueued(const std::string& printer, const std::string& document) {
  std::vector<TQueuedJob> jobs;
  if (!QueueOf(printer, jobs)) return false;
  for (const TQueuedJob& j : jobs)
    if (platform::NameFromUtf8(j.Title) == document) return true;
  return false;
}
