/*
 * Turns one option string into a print run and carries out the two raw ways of printing.
 * PrintTextFile cuts off the title list, reads the switches into a PrintRequest and hands the file
 * to PrintToPort, PrintRawSpooled or PrintTextGraphic. The raw ways read the file through
 * TPrintLines, rewinding it for each copy, and expand its lines with the control records that
 * PrintTextFile stores in the module state beforehand. The outcome comes back as PrintErrorText in
 * that same state.
 */
#include "print/rawprint.h"

#include "core/codepage.h"
#include "core/numtext.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "print/controlrec.h"
#include "print/graphicprint.h"
#include "print/printers.h"
#include "print/printlines.h"
#include "print/printstate.h"

namespace {

constexpr std::size_t kPortLineCapacity = 255;
constexpr std::size_t kSpoolLineCapacity = 999;
constexpr std::size_t kPortBlock = 1 << 16;

// The end of the first word of the options (quoted stretches kept together,
// as NthWord reads them).
std::size_t FirstWordEnd(std::string_view s) {
  std::size_t i = s.find_first_not_of(' ');
  if (i == std::string_view::npos) return s.size();
  while (i < s.size() && s[i] != ' ') {
    // In "C:\a /K\b.txt" /KX the quoted blank does not end the word, so the /K of the path lies
    // before the returned position. A quote without a partner counts as a plain character.
    if (s[i] == '"') {
      std::size_t close = s.find('"', i + 1);
      if (close != std::string_view::npos) {
        i = close + 1;
        continue;
      }
    }
    ++i;
  }
  return i;
}

struct PrintRequest {
  std::int16_t port = 0, kind = 0, printer = -1, copies = 1, font = 1, width = 0;
  bool duplex = false;
};

void ReadSwitch(std::string_view word, PrintRequest& r) {
  if (word.size() < 2 || word[0] != '/') return;
  char letter = word[1] >= 'a' && word[1] <= 'z' ? static_cast<char>(word[1] - 'a' + 'A') : word[1];
  std::int16_t v = 0;
  bool ok = TryTextToInt16(word.substr(2), v);
  switch (letter) {
    case 'P': r.printer = ok ? v : -1; break;
    // /C0 and /C-3 both give 0, on which the raw ways return after opening the file, without
    // output.
    case 'C': r.copies = ok && v >= 1 ? v : 0; break;
    case 'H': r.width = ok ? v : 0; break;
    case 'B': r.font = ok && v >= 1 && v <= 4 ? v : 1; break;
    case '2': r.duplex = true; break;
    case 'D': r.port = ok ? v : 1; break;
    case 'V': r.kind = ok ? v : 1; break;
    default: break;
  }
}

}  // namespace

std::string PrintTextFile(const std::string& options) {
  TPrintModule& s = PrintState();
  s.PrintErrorText.clear();
  s.TitleList.clear();
  std::string opts = options;
  std::size_t k = opts.find("/K", FirstWordEnd(opts));
  if (k != std::string::npos) {
    std::string titles = opts.substr(k + 2);
    if (titles.size() >= 2 && titles.front() == '"' && titles.back() == '"') titles = titles.substr(1, titles.size() - 2);
    s.TitleList = titles;
    // The titles are cut off before words are counted, so a title with a blank and a slash in it
    // is not read as a switch.
    opts.resize(k);
  }
  int words = WordCount(opts);
  if (words == 0) return std::string("Hibás paraméterezés"_852);

  std::string fileName = NthWord(opts, 1);
  PrintRequest r;
  for (int i = 2; i <= words; ++i) ReadSwitch(NthWord(opts, i), r);
  s.DuplexRequested = r.duplex;

  // Only page printing needs this check: the port way uses no printer, and the queue way looks its
  // printer up itself.
  if (r.port == 0 && r.kind == 0 && RefreshedPrinterCount() == 0) {
    ReportPrintError(2);
  } else if (fileName.empty()) {
    ReportPrintError(1);
  } else {
    s.PrinterControls = BuildControlRecords();
    // /D1 /V2 goes to port 1 with kind 2, /D1 alone to port 1 with kind 1.
    if (r.port > 0) PrintToPort(fileName, r.port, r.kind == 0 ? std::int16_t(1) : r.kind, r.copies);
    else if (r.kind > 0) PrintRawSpooled(fileName, r.printer, r.kind, r.copies);
    else PrintTextGraphic(fileName, r.printer, r.copies, r.width, r.font, "", "");
  }
  return s.PrintErrorText;
}

void PrintToPort(const std::string& fileName, std::int16_t port, std::int16_t kind, std::int16_t copies) {
  TPrintModule& s = PrintState();
  s.PrintErrorCode = 0;
  TPrintLines in;
  // The file is opened first, so an unreadable one leaves the port unopened.
  if (in.Open(fileName) != 0) return ReportPrintError(1);
  if (copies < 1) return;  // nothing to print: the port is not touched
  platform::UniqueFd fd = s.System ? s.System->OpenPort(port) : platform::UniqueFd();
  if (!fd.Valid()) return ReportPrintError(2);
  // Written a block at a time: a print file may be larger than memory holds
  // in copies.
  std::string bytes;
  for (int copy = 0; copy < copies; ++copy) {
    in.Rewind();
    while (!in.Eof()) {
      bytes += ExpandMetaCodes(s.PrinterControls, kind, in.Read(), kPortLineCapacity) + "\r\n";
      if (bytes.size() >= kPortBlock) {
        if (platform::WriteAll(fd.Get(), bytes) != 0) return ReportPrintError(2);
        bytes.clear();
      }
    }
    // A failed read also ends the loop through Eof, so it must be told apart from the real end
    // before the next copy starts.
    if (in.Failed()) return ReportPrintError(1);
  }
  if (platform::WriteAll(fd.Get(), bytes) != 0) return ReportPrintError(2);
}

void PrintRawSpooled(const std::string& fileName, std::int16_t printer, std::int16_t kind, std::int16_t copies) {
  TPrintModule& s = PrintState();
  s.PrintErrorCode = 0;
  TPrintLines in;
  if (in.Open(fileName) != 0) return ReportPrintError(1);
  if (copies < 1) return;  // nothing to print: no job is made

  if (printer == -1) printer = RefreshedDefaultPrinter();
  std::string name = PrinterName(printer);
  // "Matrix on LPT1" is found at 6 and cut to "Matrix". The position comes from the upper-cased
  // copy but is applied to the name itself, so both must have the same length.
  std::size_t on = UpperCase852(name).find(" ON ");
  if (on != std::string::npos) name.resize(on);
  name = TrimRight(name);
  std::string systemName = SystemPrinterName(name);
  if (name.empty() || !s.System || !s.System->HasPrinter(systemName)) return ReportPrintError(2);

  int status = 0;
  std::unique_ptr<TSpoolJob> job = s.System->CreateJob(systemName, PrintJobTitle(fileName), {}, status);
  if (!job) {
    s.PrintErrorCode = status;
    return ReportPrintError(3);
  }
  if (!job->StartDocument("application/vnd.cups-raw")) {
    s.PrintErrorCode = job->LastStatus();
    // The job already exists at this point, so it is withdrawn rather than left without a
    // document.
    job->Cancel();
    return ReportPrintError(3);
  }
  bool ok = true;
  for (int copy = 0; copy < copies && ok; ++copy) {
    in.Rewind();
    while (!in.Eof() && ok) {
      std::string line = in.Read();
      // Read has already fetched the following line, so Eof tells here whether this one was the
      // last.
      if (!in.Eof()) line += "\r\n";
      ok = job->Write(ExpandMetaCodes(s.PrinterControls, kind, line, kSpoolLineCapacity));
    }
  }
  if (!ok) {
    // A document cut short is no print: the job is withdrawn, and the
    // printer and the system's reason are said.
    s.PrintErrorCode = job->LastStatus();
    const std::string reason = platform::NameFromUtf8(job->LastReason());
    job->Cancel();
    s.PrintErrorText = std::string("A nyomtatóra nem írható:\n"_852) + name + "\n" + reason;
    return;
  }
  if (!job->FinishDocument()) {
    s.PrintErrorCode = job->LastStatus();
    ReportPrintError(7);
  }
}

// True only when the platform copy gives 0; the I/O result itself is not passed on.
bool CopyFileTo(const std::string& source, const std::string& target) {
  return platform::CopyFile(source, target) == 0;
}
