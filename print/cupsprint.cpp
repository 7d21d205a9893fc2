// The print system over CUPS (libcups): destinations, job lists, and jobs
// whose one document is streamed to the scheduler.
//
// A job's document goes over a connection of its own. A write that fails
// leaves its request cut off in mid-stream, and no later request can be
// read on that connection (finishing the document would wait for an answer
// that never comes): the job then closes its connection, and the
// cancellation goes over the default one, which the document never used.
#include <cups/cups.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "print/printsystem.h"

namespace {

class CupsJob : public TSpoolJob {
 public:
  CupsJob(std::string printer, std::string title, int id)
      : printer_(std::move(printer)), title_(std::move(title)), id_(id) {}
  ~CupsJob() override {
    if (streaming_) cupsFinishDocument(http_, printer_.c_str());
    Disconnect();
  }

  bool StartDocument(std::string_view format) override {
    std::string fmt(format);
    if (!http_) {
      http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
      if (!http_) {
        status_ = static_cast<int>(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
        reason_ = std::strerror(errno);
        return false;
      }
    }
    if (cupsStartDocument(http_, printer_.c_str(), id_, title_.c_str(), fmt.c_str(), 1) != HTTP_STATUS_CONTINUE) {
      Disconnect();
      return Failed();
    }
    streaming_ = true;
    return true;
  }
  bool Write(std::string_view bytes) override {
    if (!streaming_) return false;
    if (bytes.empty()) return true;
    if (cupsWriteRequestData(http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
      Failed();
      streaming_ = false;
      Disconnect();
      return false;
    }
    return true;
  }
  bool FinishDocument() override {
    if (!streaming_) return false;
    streaming_ = false;
    const bool ok = cupsFinishDocument(http_, printer_.c_str()) == IPP_STATUS_OK;
    if (!ok) Failed();
    Disconnect();
    return ok;
  }
  // A document in mid-stream is cut off with its connection, never finished:
  // nothing of it reaches the queue.
  void Cancel() override {
    streaming_ = false;
    Disconnect();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, printer_.c_str(), id_, 0);
  }
  int LastStatus() const override { return status_; }
  std::string LastReason() const override { return reason_; }

 private:
  bool Failed() {
    status_ = static_cast<int>(cupsLastError());
    const char* why = cupsLastErrorString();
    reason_ = why ? why : "";
    return false;
  }
  void Disconnect() {
    if (http_) httpClose(http_);
    http_ = nullptr;
  }
  std::string printer_;
  std::string title_;
  int id_;
  http_t* http_ = nullptr;
  bool streaming_ = false;
  int status_ = 0;
  std::string reason_;
};

class CupsSystem : public TPrintSystem {
 public:
  bool ListPrinters(std::vector<std::string>& names, std::string& defaultName) override {
    names.clear();
    defaultName.clear();
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < n; ++i) {
      if (dests[i].instance) continue;  // instances are option sets of a printer named already
      names.emplace_back(dests[i].name);
      if (dests[i].is_default) defaultName = dests[i].name;
    }
    cupsFreeDests(n, dests);
    return n > 0 || cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
  }

  bool HasPrinter(const std::string& printer) override {
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    bool found = cupsGetDest(printer.c_str(), nullptr, n, dests) != nullptr;
    cupsFreeDests(n, dests);
    return found;
  }

  bool ListJobs(const std::string& printer, int limit, std::vector<TQueuedJob>& jobs) override {
    jobs.clear();
    if (!HasPrinter(printer)) return false;
    cups_job_t* list = nullptr;
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, printer.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    if (n < 0) return false;
    for (int i = 0; i < n && i < limit; ++i) {
      TQueuedJob j;
      j.Id = list[i].id;
      j.Title = list[i].title ? list[i].title : "";
      j.State = static_cast<int>(list[i].state);
      j.Size = static_cast<std::int64_t>(list[i].size) * 1024;  // CUPS counts kilobytes
      j.Printer = list[i].dest ? list[i].dest : "";
      j.User = list[i].user ? list[i].user : "";
      j.Priority = list[i].priority;
      j.Position = i + 1;
      jobs.push_back(std::move(j));
    }
    cupsFreeJobs(n, list);
    return true;
  }

  std::unique_ptr<TSpoolJob> CreateJob(const std::string& printer, const std::string& title,
                                       const TJobOptions& options, int& status) override {
    cups_option_t* opts = nullptr;
    int count = 0;
    count = cupsAddOption("copies", std::to_string(options.Copies).c_str(), count, &opts);
    if (options.TwoSided) count = cupsAddOption("sides", "two-sided-long-edge", count, &opts);
    int id = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), title.c_str(), count, opts);
    cupsFreeOptions(count, opts);
    if (id <= 0) {
      status = static_cast<int>(cupsLastError());
      return nullptr;
    }
    status = 0;
    return std::make_unique<CupsJob>(printer, title, id);
  }

  platform::UniqueFd OpenPort(int port) override {
    if (port < 1) return platform::UniqueFd();
    std::string device = "/dev/lp" + std::to_string(port - 1);
    return platform::UniqueFd(open(device.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  }
};

}  // namespace

std::unique_ptr<TPrintSystem> MakeCupsPrintSystem() { return std::make_unique<CupsSystem>(); }

std::unique_ptr<TPrintSystem> MakePrintSystem() {
  const char* dir = std::getenv("MRV_PRINT_DIR");
  if (dir && *dir) return MakePrintDirSystem(dir);
  return MakeCupsPrintSystem();
}
