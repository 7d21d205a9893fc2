// The print system under the printing library: printers, their queues, jobs.
//
// Two systems stand behind one interface:
//   - CUPS (the normal case): printers from the CUPS destinations in the
//     order CUPS returns them, the default as CUPS marks it, queues from the
//     CUPS job list, documents streamed into CUPS jobs.
//   - A print directory, when the environment variable MRV_PRINT_DIR names
//     one (tests, machines without CUPS): every sub-folder is a printer (in
//     byte order of the names), a file "default" holds the default printer's
//     name, and a job is a file in its printer's folder that stays queued
//     until someone removes it:
//         <printer>/job-<id>       the document's bytes
//         <printer>/job-<id>.opt   its options, one "key=value" a line:
//                                  title, format, copies, sides, user
//     Parallel port n is the file "LPT<n>" of the print directory.
// Names crossing this interface are the print system's own (UTF-8).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

// One queued job, as a queue listing shows it.
struct TQueuedJob {
  int Id = 0;
  std::string Title;       // the document name
  int State = 0;           // IPP job state: 3 pending, 4 held, 5 processing, 6 stopped
  std::int64_t Size = 0;   // bytes
  int Pages = 0;
  int PagesPrinted = 0;
  std::string Printer;
  std::string Machine;
  std::string User;
  int Priority = 0;
  int Position = 0;        // 1 for the first job of the queue
};

struct TJobOptions {
  int Copies = 1;
  bool TwoSided = false;   // sides=two-sided-long-edge
};

// A job created on a printer, into which one document is written.
class TSpoolJob {
 public:
  virtual ~TSpoolJob() = default;
  // Opens the job's document of the given MIME type. False on failure.
  virtual bool StartDocument(std::string_view format) = 0;
  virtual bool Write(std::string_view bytes) = 0;
  // Closes the document and hands the job to the queue.
  virtual bool FinishDocument() = 0;
  // Withdraws the job (nothing is printed).
  virtual void Cancel() = 0;
  // The status of the last failure (IPP status for CUPS, I/O result for the
  // print directory).
  virtual int LastStatus() const = 0;
  // The print system's reason for the last failure, in words (UTF-8; ""
  // when it gave none).
  virtual std::string LastReason() const = 0;
};

class TPrintSystem {
 public:
  virtual ~TPrintSystem() = default;
  // The printers in the system's order and the default's name ("" when
  // none). False when the list cannot be read (names is then empty).
  virtual bool ListPrinters(std::vector<std::string>& names, std::string& defaultName) = 0;
  virtual bool HasPrinter(const std::string& printer) = 0;
  // The active jobs of a printer, at most `limit`. False when the printer
  // is unknown or the listing fails.
  virtual bool ListJobs(const std::string& printer, int limit, std::vector<TQueuedJob>& jobs) = 0;
  // A new job titled `title`; nullptr when the printer refuses it, with the
  // refusal's status in `status`.
  virtual std::unique_ptr<TSpoolJob> CreateJob(const std::string& printer, const std::string& title,
                                               const TJobOptions& options, int& status) = 0;
  // Parallel port n (1 = LPT1) opened for writing: the device /dev/lp<n-1>
  // (never created), or the print directory's file LPT<n> (created anew). An
  // invalid descriptor when it cannot be opened.
  virtual platform::UniqueFd OpenPort(int port) = 0;
};

// The print directory when MRV_PRINT_DIR is set and not empty, else CUPS.
std::unique_ptr<TPrintSystem> MakePrintSystem();
std::unique_ptr<TPrintSystem> MakeCupsPrintSystem();
std::unique_ptr<TPrintSystem> MakePrintDirSystem(const std::string& folder);
