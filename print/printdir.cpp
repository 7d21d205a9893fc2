// The print system over a print directory (see printsystem.h): printers are
// folders, jobs are files.
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>

#include "platform/durable.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "print/printers.h"
#include "print/printsystem.h"

namespace {

std::string UserName() {
  // The record belongs to the C library and may be overwritten by a later call, so the name is
  // copied out at once. A user without an entry gives "".
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_name;
  return "";
}

// The job number of a name "job-<digits>", else 0.
int JobNumber(const std::string& name) {
  // Other names give 0, and so does "job-" with nothing after it.
  if (name.rfind("job-", 0) != 0 || name.size() == 4) return 0;
  int n = 0;
  for (std::size_t i = 4; i < name.size(); ++i) {
    // The limit is tested before the multiplication, so the largest result is 99999999 * 10 + 9 =
    // 999999999, which fits an int. The dot in "job-7.opt" fails the digit test, which keeps
    // option and part files out of the job list.
    if (name[i] < '0' || name[i] > '9' || n > 99999999) return 0;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

// One job being written, made by CreateJob with its options file already open. StartDocument opens
// the ".part" file, Write fills it and FinishDocument renames it to the job's name. Until that
// rename ListJobs does not see the job.
class DirJob : public TSpoolJob {
 public:
  DirJob(std::string base, platform::UniqueFd opt) : base_(std::move(base)), opt_(std::move(opt)) {}
  ~DirJob() override {
    // A job dropped before it was finished or cancelled takes its files with it, so its claimed
    // number becomes free again.
    if (!finished_) Cancel();
  }

  bool StartDocument(std::string_view format) override {
    // Goes on in the options file behind the lines CreateJob wrote, through the same descriptor.
    int io = platform::WriteAll(opt_.Get(), "format=" + std::string(format) + "\n");
    if (io != 0) return Failed(io);
    platform::OpenedFile f = platform::OpenFilePath(base_ + ".part", platform::OpenMode::kCreate);
    if (!f) return Failed(f.io);
    data_ = std::move(f.fd);
    return true;
  }
  bool Write(std::string_view bytes) override {
    // Refuses data before StartDocument and after FinishDocument or Cancel, as data_ is open only
    // between them.
    if (!data_.Valid()) return Failed(platform::kIoNotOpen);
    int io = platform::WriteAll(data_.Get(), bytes);
    return io == 0 || Failed(io);
  }
  // The options and the document reach the disk before the document takes
  // its job name, and the folder after (platform/durable.h). A folder that
  // cannot be synced after the rename leaves the job queued all the same:
  // the job is in place, so the document counts as handed over (LastStatus
  // keeps the sync's I/O result).
  bool FinishDocument() override {
    if (!data_.Valid()) return Failed(platform::kIoNotOpen);
    const std::string part = base_ + ".part";
    int err = platform::SyncFile(opt_.Get(), base_ + ".opt");
    if (err == 0) err = platform::SyncFile(data_.Get(), part);
    // Both files are closed whether or not the syncs worked, so a second FinishDocument fails with
    // kIoNotOpen.
    data_.Reset();
    opt_.Reset();
    if (err == 0) err = platform::RenameInto(part, base_);
    // finished_ is still false here, so the destructor removes the files. The helpers return errno
    // values, which are turned into the I/O results that LastStatus gives.
    if (err != 0) return Failed(platform::IoResultFromErrno(err));
    finished_ = true;
    if (int folder = platform::SyncFolderOf(base_); folder != 0) status_ = platform::IoResultFromErrno(folder);
    return true;
  }
  void Cancel() override {
    data_.Reset();
    opt_.Reset();
    unlink((base_ + ".part").c_str());
    unlink((base_ + ".opt").c_str());
    finished_ = true;
  }
  int LastStatus() const override { return status_; }
  std::string LastReason() const override { return reason_; }

 private:
  // Always returns false, so a caller can note the error and leave in one statement.
  bool Failed(int io) {
    status_ = io;
    reason_ = platform::IoReasonText(io);
    return false;
  }
  std::string base_;
  platform::UniqueFd opt_;
  platform::UniqueFd data_;
  bool finished_ = false;
  int status_ = 0;
  std::string reason_;
};

class DirSystem : public TPrintSystem {
 public:
  explicit DirSystem(std::string folder) : folder_(std::move(folder)) {}

  bool ListPrinters(std::vector<std::string>& names, std::string& defaultName) override {
    names.clear();
    defaultName.clear();
    std::vector<platform::FolderEntry> entries;
    if (platform::ListFolderPath(folder_, entries) != 0) return false;
    for (const platform::FolderEntry& e : entries)
      if (e.kind == platform::EntryKind::kFolder) names.push_back(e.name);
    std::string text;
    // The default is optional: without the file the name stays empty and the list still counts as
    // read. Line ends and blanks are cut from its end because the name is later compared exactly
    // with the folder names.
    if (platform::ReadWholeFilePath(folder_ + "/default", text) == 0) {
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
      defaultName = text;
    }
    return true;
  }

  bool HasPrinter(const std::string& printer) override {
    // The name becomes one part of a path, so whatever would lead out of the print folder or name
    // the folder itself is refused before the disk is asked.
    return !printer.empty() && printer.find('/') == std::string::npos && printer != "." && printer != ".." &&
           platform::KindOfPath(folder_ + "/" + printer) == platform::EntryKind::kFolder;
  }

  bool ListJobs(const std::string& printer, int limit, std::vector<TQueuedJob>& jobs) override {
    jobs.clear();
    if (!HasPrinter(printer)) return false;
    std::vector<platform::FolderEntry> entries;
    if (platform::ListFolderPath(folder_ + "/" + printer, entries) != 0) return false;
    std::vector<std::pair<int, std::int64_t>> found;
    for (const platform::FolderEntry& e : entries)
      if (e.kind == platform::EntryKind::kFile)
        if (int n = JobNumber(e.name)) found.emplace_back(n, e.size);
    // Sorts by number, not by text, so job 9 comes before job 10. Sorting before the limit is
    // applied means that the lowest numbers are the ones kept.
    std::sort(found.begin(), found.end());
    for (const auto& [id, size] : found) {
      if (static_cast<int>(jobs.size()) >= limit) break;
      TQueuedJob j;
      j.Id = id;
      j.State = 3;
      j.Size = size;
      j.Printer = printer;
      j.Position = static_cast<int>(jobs.size()) + 1;
      std::string opt;
      // The result is ignored on purpose of the loop below: without an options file the text is
      // empty and the job is listed with no title or user.
      platform::ReadWholeFilePath(folder_ + "/" + printer + "/job-" + std::to_string(id) + ".opt", opt);
      std::size_t at = 0;
      while (at < opt.size()) {
        std::size_t end = opt.find('\n', at);
        // A last line without a line end is still taken, and at then moves past the size and ends
        // the loop.
        if (end == std::string::npos) end = opt.size();
        std::string line = opt.substr(at, end - at);
        at = end + 1;
        if (line.rfind("title=", 0) == 0) j.Title = line.substr(6);
        if (line.rfind("user=", 0) == 0) j.User = line.substr(5);
      }
      jobs.push_back(std::move(j));
    }
    return true;
  }

  std::unique_ptr<TSpoolJob> CreateJob(const std::string& printer, const std::string& title,
                                       const TJobOptions& options, int& status) override {
    if (!HasPrinter(printer)) {
      status = platform::kIoPathNotFound;
      return nullptr;
    }
    std::string folder = folder_ + "/" + printer;
    // The next number above every job and claim of the folder; the options
    // file, created exclusively, claims it against another process.
    int next = 1;
    std::vector<platform::FolderEntry> entries;
    // A failed listing leaves entries empty and next at 1. The exclusive create below then finds
    // the free number or reports the error.
    platform::ListFolderPath(folder, entries);
    for (const platform::FolderEntry& e : entries) {
      std::string name = e.name;
      // A number counts as used even if only its options or part file exists: "job-12.part" is cut
      // to "job-12", and next becomes 13.
      for (std::string_view ext : {".opt", ".part"})
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
          name.resize(name.size() - ext.size());
      next = std::max(next, JobNumber(name) + 1);
    }
    // Each value must stay on one line. A line end inside a title would otherwise start a new
    // line, which ListJobs could read as another key.
    std::string opt = "title=" + OneLineOptionValue(title) + "\ncopies=" + std::to_string(options.Copies) + "\n";
    if (options.TwoSided) opt += "sides=two-sided-long-edge\n";
    opt += "user=" + OneLineOptionValue(UserName()) + "\n";
    for (int tries = 0; tries < 1000; ++tries, ++next) {
      std::string base = folder + "/job-" + std::to_string(next);
      platform::OpenedFile f = platform::OpenFilePath(base + ".opt", platform::OpenMode::kCreateNew);
      // Another process took this number after the folder was listed, so the next one is tried, up
      // to 1000 times.
      if (f.io == platform::kIoFileExists) continue;
      if (!f) {
        status = f.io;
        return nullptr;
      }
      if (int io = platform::WriteAll(f.fd.Get(), opt); io != 0) {
        // Gives the claim back, as no DirJob exists yet that would remove the file.
        unlink((base + ".opt").c_str());
        status = io;
        return nullptr;
      }
      status = 0;
      // From here the job owns the open options file and its removal.
      return std::make_unique<DirJob>(base, std::move(f.fd));
    }
    status = platform::kIoFileExists;
    return nullptr;
  }

  platform::UniqueFd OpenPort(int port) override {
    if (port < 1) return platform::UniqueFd();
    std::string path = folder_ + "/LPT" + std::to_string(port);
    // The port is a plain file such as LPT1 in the print folder, emptied on each opening.
    // ListPrinters takes folders only and so doesn't list it. A symbolic link in its place makes
    // the open fail.
    return platform::UniqueFd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
  }

 private:
  std::string folder_;
};

}  // namespace

std::unique_ptr<TPrintSystem> MakePrintDirSystem(const std::string& folder) {
  return std::make_unique<DirSystem>(folder);
}
