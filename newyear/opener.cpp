#include "newyear/opener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>

#include "browse/filebrowser.h"
#include "browse/launcher.h"
#include "browse/setuppath.h"
#include "browse/shellcopy.h"
#include "core/codepage.h"
#include "core/pathutil.h"
#include "core/progpath.h"
#include "core/settings.h"
#include "core/station.h"
#include "newyear/codeconvert.h"
#include "newyear/convertframe.h"
#include "newyear/firmdriver.h"
#include "newyear/foldernames.h"
#include "newyear/ioerror.h"
#include "newyear/menus.h"
#include "newyear/paramfile.h"
#include "newyear/recconvert.h"
#include "payroll/year2025/firmsheet.h"
#include "payroll/year2025/smallutils.h"
#include "payroll/year2025/wageparams.h"
#include "platform/cp852.h"
#include "platform/delete_files.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "platform/protected_files.h"
#include "platform/replace_file.h"
#include "platform/spawn.h"
#include "platform/system_info.h"
#include "platform/user_folders.h"
#include "recfile/engine_faults.h"
#include "recfile/engine_ui.h"
#include "recfile/rebuild.h"
#include "screen/clipboard.h"
#include "screen/keys.h"
#include "screen/msgbox.h"
#include "screen/screen.h"

namespace NewYear {

namespace {

constexpr std::string_view kOldYear = "2024";
constexpr std::string_view kNewYear = "2025";
constexpr std::string_view kOldRegistryKey = "Marvok\\2024";
constexpr std::string_view kNewRegistryKey = "marvok\\2025";
constexpr std::string_view kFailedRun = kFailedRunLine;

std::string Str(std::string_view s) { return std::string(s); }

std::string CurrentFolder() { return platform::NameFromUtf8(platform::CurrentFolderPath()); }

// "folder/name"; a folder that already ends in a separator gets none more.
std::string Join(std::string_view folder, std::string_view name) {
  std::string s(folder);
  if (!s.empty() && s.back() != '/' && s.back() != '\\') s += '/';
  return s + std::string(name);
}

std::string WithoutTrailingSeparator(std::string_view path) {
  std::string s(path);
  while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

void Message(std::string_view text) { AskButtons(text, ""); }

void ChangeInto(std::string_view folder) {
  CheckIo(platform::ChangeFolder(folder), std::string(folder));
}

// Enters a folder of the run by its descriptor, never by its name again.
void EnterFolder(const platform::UniqueFd& fd, std::string_view folder) {
  CheckIo(platform::ChangeFolderFd(fd.Get()), std::string(folder));
}

std::string LogName(const TOpenerRun& run) { return Join(run.TemplateDir, "nyitas.log"); }

std::string LogFailure(const TOpenerRun& run, int io) {
  if (run.Log.AttachFault() != platform::InPlaceFault::kNone) {
    return NotOwnFileMessage(LogName(run), run.Log.AttachFault(), run.Log.AttachNames());
  }
  return std::string("A napló nem írható: "_852) + LogName(run) + IoReason(io);
}

// Opens the run's log as ujev/nyitas.log, from now on written line by line:
// in the template folder checked, by its descriptor. The installation
// opening starts the file anew; a single-firm re-opening adds its lines
// after those of the runs before it, so the opening's own log is kept. 0 or
// the I/O result.
int OpenLog(TOpenerRun& run) {
  if (run.Log.Attached()) return 0;
  if (!run.TemplateFd.Valid()) return platform::kIoPathNotFound;
  return run.Log.Attach(platform::FolderFdPath(run.TemplateFd.Get()) + "/nyitas.log", run.XModeActive);
}

// Puts the log on disk beside the templates (opened first once the template
// folder is checked); a failure is said on the console. A log refused for
// what its name stands for is never opened again. 0 or the I/O result.
int SaveLog(TOpenerRun& run) {
  if (!run.Log.Attached()) {
    if (!run.TemplateFd.Valid() || run.Log.AttachFault() != platform::InPlaceFault::kNone) return 0;
    if (int io = OpenLog(run); io != 0) {
      SayLine(LogFailure(run, io));
      return io;
    }
  }
  const int io = run.Log.Sync();
  if (io != 0) SayLine(LogFailure(run, io));
  return io;
}

void LogLines(TOpenerRun& run, std::string_view lead, std::string_view text) { LogLines(run.Log, lead, text); }

// The lines of the closing message that name what could not be examined,
// each on a line of its own after an empty one; "" when there is none.
std::string NotExaminedText(const TOpenerRun& run) {
  std::string text;
  for (const std::string& line : run.NotExamined) text += "\n" + line;
  return text.empty() ? text : "\n" + text;
}

// A failure that stops the run: logged, the log closed, the message shown.
int Fail(TOpenerRun& run, const std::string& detail) {
  LogLines(run, "HIBA: ", detail);
  run.Log.Line(Str(kFailedRun));
  SaveLog(run);
  run.Log.Close();
  Message(detail + "\n" + Str(kFailedRun));
  return kExitFailed;
}

// A message of the run's own that ends it (a wrong folder, a busy program):
// nothing was changed.
int Refuse(TOpenerRun& run, std::string_view text) {
  LogLines(run, "", text);
  Message(text);
  return kExitFailed;
}

void LogFirm(TOpenerRun& run, std::string_view firm, const TFirmResult& r) {
  run.Log.Firm(firm);
  for (const auto& f : r.Files) run.Log.File(f);
  const bool fileFailed = !r.Files.empty() && r.Files.back().Failed;
  if (!r.Ok && !fileFailed) run.Log.Line(std::string("  HIBA: ") + r.Error);
}

// Why a firm failed, as its log records it: the failed file's fault (which
// names the file), else the firm's own error.
std::string FirmCause(const TFirmResult& r) {
  if (!r.Files.empty() && r.Files.back().Failed) {
    const TFileResult& f = r.Files.back();
    const bool named = f.Error.find(f.File) != std::string::npos || f.Error.starts_with("Hibás állomány: "_852);
    return named ? f.Error : f.File + ": " + f.Error;
  }
  return r.Error;
}

// What the files the run protects are, as a refusal to write one says
// (UTF-8, the form of the system's reasons).
std::string ProtectedReason() {
  return platform::NameToUtf8(InPlaceFaultText(platform::InPlaceFault::kProtected, 0));
}

// The step that must come before anything is changed: this run's lock of
// the new installation's folder, open at run.NewFd (named `folder`). ""
// when taken, else the message.
std::string TakeRunLock(TOpenerRun& run, std::string_view folder) {
  switch (run.Lock.Take(platform::FolderFdPath(run.NewFd.Get()), ComputerName)) {
    case TRunLock::TResult::kTaken:
      return "";
    case TRunLock::TResult::kHeld:
      return RunningElsewhereMessage(folder, run.Lock.Holder);
    case TRunLock::TResult::kFailed:
      break;
  }
  if (run.Lock.Fault != platform::InPlaceFault::kNone) {
    return NotOwnFileMessage(Join(folder, kRunLockName), run.Lock.Fault, run.Lock.Names);
  }
  return std::string("A nyitás zárja nem vehető fel: "_852) + Join(folder, kRunLockName) + IoReason(run.Lock.Io);
}

}  // namespace

std::string WageParamsUnusable(std::string_view installDir) {
  const std::string name = Join(installDir, "mrv" + Str(kNewYear.substr(2)) + ".xml");
  const std::string lead = Str("A bérparaméter-állomány nem olvasható: "_852) + name;
  std::string bytes;
  if (int io = platform::ReadWholeFile(name, bytes); io != 0) return lead + IoReason(io);
  if (std::string fault = Payroll::WageParamTextFault(Year2025::WageParamTraits, bytes); !fault.empty()) {
    return lead + "\n" + fault;
  }
  return "";
}

namespace {

// The identity chain of a folder (852 name): empty when it cannot be
// examined.
std::vector<platform::FileId> ChainOf(std::string_view name852) {
  std::vector<platform::FileId> chain;
  std::string path;
  int err = 0;
  if (name852.empty() || platform::ResolveSystemName(name852, path) != 0) return chain;
  platform::FolderChainPath(path, chain, err);
  return chain;
}

// The identity chain of the folder open at dirFd: the folder itself, then
// the folders above where it stands now. Empty when it cannot be examined.
std::vector<platform::FileId> ChainOfOpen(int dirFd) {
  std::vector<platform::FileId> chain;
  struct stat st {};
  if (::fstat(dirFd, &st) != 0 || !S_ISDIR(st.st_mode)) return chain;
  int err = 0;
  platform::FolderChainPath(platform::FolderFdPath(dirFd), chain, err);
  if (chain.empty()) chain.push_back({});
  chain.front() = platform::FileId{st.st_dev, st.st_ino};
  return chain;
}

bool Holds(const std::vector<platform::FileId>& chain, const platform::FileId& id) {
  return std::find(chain.begin(), chain.end(), id) != chain.end();
}

platform::FileId IdOf(const struct stat& st) { return platform::FileId{st.st_dev, st.st_ino}; }

void Sort(std::vector<platform::FileId>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// The folder and, on the next line, where it really is.
std::string Shown(std::string_view folder, int dirFd) {
  const std::string real = platform::RealPath(platform::FolderFdPath(dirFd));
  return Str(folder) + (real.empty() ? std::string() : "\n" + platform::NameFromUtf8(real));
}

// Opens a folder (852 name), links followed; an invalid descriptor when it
// cannot be opened (io says why).
platform::UniqueFd OpenFolder(std::string_view name852, int& io) {
  std::string path;
  io = name852.empty() ? 3 : platform::ResolveSystemName(name852, path);
  if (io != 0) return {};
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.Valid()) io = platform::IoResultFromErrno(errno);
  return fd;
}

// How deep below last year's installation its folders are listed.
constexpr int kMaxOwnedDepth = 64;

}  // namespace

// Lists what stands in the open folder (its real path `real`): each file,
// a linked one where it leads and the folder it stands in there; each
// sub-folder that is no link, and all below it (a folder met twice, by a
// bind mount, is listed once).
void TFolderGuard::Collect(int dirFd, const std::string& real, int depth) {
  std::vector<std::string> names;
  if (!platform::ReadFolderNames(dirFd, names)) return;
  for (const std::string& name : names) {
    struct stat own {}, st{};
    if (::fstatat(dirFd, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const bool link = S_ISLNK(own.st_mode);
    if (!link) {
      st = own;
    } else if (::fstatat(dirFd, name.c_str(), &st, 0) != 0) {
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      // A link to a folder is not read as last year's (a linked firm
      // folder is listed on its own).
      if (link || !folders_.insert(IdOf(st)).second || depth >= kMaxOwnedDepth) continue;
      const platform::UniqueFd sub(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (sub.Valid()) Collect(sub.Get(), real + "/" + name, depth + 1);
    } else {
      files_.push_back(IdOf(st));
      if (!link) continue;
      // A linked file is written over through its folder as well.
      const std::string target = platform::RealPath(real + "/" + name);
      struct stat in {};
      if (const auto slash = target.find_last_of('/'); slash != std::string::npos &&
          ::stat(slash == 0 ? "/" : target.substr(0, slash).c_str(), &in) == 0) {
        folders_.insert(IdOf(in));
      }
    }
  }
}

TFolderGuard::TFolderGuard(std::string_view oldDir, std::string_view mediumDir) {
  auto walk = [this](std::string_view folder) {
    int io = 0;
    const platform::UniqueFd fd = OpenFolder(folder, io);
    struct stat st {};
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0) return;
    folders_.insert(IdOf(st));
    Collect(fd.Get(), platform::RealPath(platform::FolderFdPath(fd.Get())), 1);
  };
  if (!oldDir.empty()) {
    if (std::vector<platform::FileId> chain = ChainOf(oldDir); !chain.empty()) guarded_.push_back({chain, false});
    walk(oldDir);
    // The firm folders that are links: their real folders, read as the
    // firms' own, and all below them.
    for (const std::string& firm : SurveyFirmFolders(oldDir).Folders) {
      const std::string folder = Join(oldDir, firm);
      if (std::vector<platform::FileId> chain = ChainOf(folder); !chain.empty()) {
        guarded_.push_back({chain, false});
      }
      std::string path;
      struct stat l {};
      if (platform::ResolveSystemName(folder, path) == 0 && ::lstat(path.c_str(), &l) == 0 && S_ISLNK(l.st_mode)) {
        walk(folder);
      }
    }
  }
  if (!mediumDir.empty()) {
    if (std::vector<platform::FileId> chain = ChainOf(mediumDir); !chain.empty()) guarded_.push_back({chain, true});
    // The medium's own files, not what lies in its sub-folders.
    int io = 0;
    const platform::UniqueFd fd = OpenFolder(mediumDir, io);
    std::vector<std::string> names;
    if (fd.Valid() && platform::ReadFolderNames(fd.Get(), names)) {
      for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(fd.Get(), name.c_str(), &st, 0) == 0 && !S_ISDIR(st.st_mode)) files_.push_back(IdOf(st));
      }
    }
  }
  Sort(files_);
}

std::string TFolderGuard::Refusal(std::string_view folder) const {
  int io = 0;
  const platform::UniqueFd fd = OpenFolder(folder, io);
  return fd.Valid() ? Refusal(fd.Get(), folder, true) : "";
}

std::string TFolderGuard::Refusal(int dirFd, std::string_view folder, bool emptied) const {
  const std::vector<platform::FileId> chain = ChainOfOpen(dirFd);
  if (chain.empty()) return "";
  const std::string leadsIn = Str("A mappa a 2024. évi programba vezet, nem írok bele:\n"_852);
  for (const TGuarded& g : guarded_) {
    if (g.Medium) {
      if (emptied && chain.front() == g.Chain.front()) {
        return Str("A mappa a telepítőbe vezet, nem írok bele:\n"_852) + Shown(folder, dirFd);
      }
      continue;
    }
    if (Holds(chain, g.Chain.front())) return leadsIn + Shown(folder, dirFd);
    if (Holds(g.Chain, chain.front())) {
      return Str("A mappa a 2024. évi programot tartalmazza, nem írok bele:\n"_852) + Shown(folder, dirFd);
    }
  }
  if (folders_.contains(chain.front())) return leadsIn + Shown(folder, dirFd);
  return "";
}

namespace {

// OpenCheckedFolder of the folder opened by the name openAs (852), named
// `folder` in a refusal.
TCheckedFolder OpenChecked(const TFolderGuard& guard, std::string_view openAs, std::string_view folder, bool emptied) {
  TCheckedFolder checked;
  checked.Fd = OpenFolder(openAs, checked.Io);
  if (!checked.Fd.Valid()) return checked;
  checked.Refusal = guard.Refusal(checked.Fd.Get(), folder, emptied);
  if (!checked.Refusal.empty()) {
    checked.Fd.Reset();
    return checked;
  }
  if (FolderCheckedHook) FolderCheckedHook(folder);
  return checked;
}

}  // namespace

TCheckedFolder OpenCheckedFolder(const TFolderGuard& guard, std::string_view folder, bool emptied) {
  return OpenChecked(guard, folder, folder, emptied);
}

std::string TemplateFolderRefusal(int templateFd, int newFd, std::string_view templateDir) {
  struct statx own {
  }, above{};
  if (::statx(templateFd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_MNT_ID, &own) != 0 ||
      ::statx(newFd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_MNT_ID, &above) != 0) {
    return "";
  }
  struct stat parent {}, newOne{};
  const bool sameMount = (own.stx_mask & above.stx_mask & STATX_MNT_ID) != 0
                             ? own.stx_mnt_id == above.stx_mnt_id
                             : own.stx_dev_major == above.stx_dev_major && own.stx_dev_minor == above.stx_dev_minor;
  if (!S_ISDIR(own.stx_mode) || !sameMount || ::fstatat(templateFd, "..", &parent, 0) != 0 ||
      ::fstat(newFd, &newOne) != 0 || IdOf(parent) != IdOf(newOne)) {
    return Str("Az ujev nem az új program saját mappája, nem írok bele:\n"_852) + Shown(templateDir, templateFd);
  }
  return "";
}

std::string TemplateFolderRefusal(std::string_view templateDir, std::string_view newDir) {
  std::string path;
  if (platform::ResolveSystemName(templateDir, path) != 0) return "";
  int io = 0;
  const platform::UniqueFd above = OpenFolder(newDir, io);
  if (!above.Valid()) return "";
  struct stat l {};
  if (::lstat(path.c_str(), &l) != 0) return "";
  if (S_ISLNK(l.st_mode)) {
    const platform::UniqueFd through = OpenFolder(templateDir, io);
    if (!through.Valid()) return "";
    return Str("Az ujev nem az új program saját mappája, nem írok bele:\n"_852) + Shown(templateDir, through.Get());
  }
  if (!S_ISDIR(l.st_mode)) return "";
  const platform::UniqueFd own(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!own.Valid()) return "";
  return TemplateFolderRefusal(own.Get(), above.Get(), templateDir);
}

namespace {

// ujev of the new installation's folder open at newFd, made when it is not
// there, opened and checked: a folder of no road into last year's or the
// medium (TFolderGuard), and a folder of the new installation's folder
// itself (TemplateFolderRefusal).
TCheckedFolder OpenTemplateFolder(const TFolderGuard& guard, int newFd, std::string_view templateDir) {
  const std::string name = platform::FolderFdPath(newFd) + "/ujev";
  platform::MakeFolder(name);
  TCheckedFolder checked;
  checked.Fd = OpenFolder(name, checked.Io);
  if (!checked.Fd.Valid()) return checked;
  checked.Refusal = guard.Refusal(checked.Fd.Get(), templateDir, true);
  if (checked.Refusal.empty()) {
    std::string path;
    struct stat l {};
    if (platform::ResolveSystemName(name, path) == 0 && ::lstat(path.c_str(), &l) == 0 && S_ISLNK(l.st_mode)) {
      checked.Refusal = Str("Az ujev nem az új program saját mappája, nem írok bele:\n"_852) +
                        Shown(templateDir, checked.Fd.Get());
    } else {
      checked.Refusal = TemplateFolderRefusal(checked.Fd.Get(), newFd, templateDir);
    }
  }
  if (!checked.Refusal.empty()) {
    checked.Fd.Reset();
    return checked;
  }
  if (FolderCheckedHook) FolderCheckedHook(templateDir);
  return checked;
}

}  // namespace

std::string EmptyTemplateFolder(std::string_view folder) {
  int io = 0;
  const platform::UniqueFd fd = OpenFolder(folder, io);
  if (!fd.Valid()) return Str("Nem törölhető: "_852) + Str(folder) + IoReason(io);
  return EmptyTemplateFolder(fd.Get(), folder);
}

std::string EmptyTemplateFolder(int dirFd, std::string_view folder) {
  const std::string path = platform::FolderFdPath(dirFd);
  auto selected = [](std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find('.') != std::string_view::npos;
  };
  // Nothing is deleted while a name the emptying would pass over is there:
  // it is named, never followed.
  std::vector<platform::FolderEntry> entries;
  if (int io = platform::ListFolderPath(path, entries); io != 0) {
    return Str("Nem törölhető: "_852) + Str(folder) + IoReason(io);
  }
  for (const auto& e : entries) {
    if (!selected(e.name) || (!e.symlink && e.kind == platform::EntryKind::kFolder)) continue;
    struct stat st {};
    const std::string named = Join(folder, platform::NameFromUtf8(e.name));
    if (::fstatat(dirFd, e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return Str("Nem törölhető: "_852) + named + IoReason(platform::IoResultFromErrno(errno));
    }
    if (S_ISDIR(st.st_mode)) continue;
    platform::InPlaceFault fault = platform::InPlaceFaultOfMode(st.st_mode);
    if (fault == platform::InPlaceFault::kNone && platform::IsProtectedFile(st)) {
      fault = platform::InPlaceFault::kProtected;
    }
    if (fault == platform::InPlaceFault::kNone) continue;
    return Str("Nem törölhető: "_852) + named + " (" + InPlaceFaultText(fault, 0) + ")";
  }
  const platform::DeleteReport report = platform::DeleteFilesInFolder(path, selected);
  if (report.io != 0) return Str("Nem törölhető: "_852) + Str(folder) + IoReason(report.io);
  if (!report.failures.empty()) {
    const platform::DeleteFailure& f = report.failures.front();
    return Str("Nem törölhető: "_852) + Join(folder, platform::NameFromUtf8(f.name)) + IoReason(f.io);
  }
  return "";
}

namespace {

// Flushes what the run wrote in the folder (its file system).
void FlushFolder(std::string_view folder) {
  std::string path;
  if (platform::ResolveSystemName(folder, path) != 0) return;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

// unzip.exe of the old installation: "-jo" and the archive, unpacked into
// the current folder away from the terminal. "" on success, else the message
// with what the unpacker printed.
std::string Unpack(const TOpenerRun& run, std::string_view archive) {
  std::string output;
  const std::uint16_t code =
      RunProgramQuietly(Join(run.OldInstallDir, "unzip.exe"), {"-jo", std::string(archive)}, output);
  if (code == 0) return "";
  return std::string("Nem sikerült kicsomagolni: "_852) + std::string(archive) + " (" + std::to_string(code) + ")" +
         LastOutputLines(output);
}

// The desktop shortcut of the new installation, made by the shortcut maker
// on the system's path away from the terminal. The log says where it went,
// or why there is none; a maker that fails gives its message for the
// screen, else "".
std::string MakeShortcut(TOpenerRun& run) {
  const std::string none = Str("Nem készült parancsikon: "_852);
  const std::string desktop = ShortcutFolder();
  if (desktop.empty()) {
    run.Log.Line(none + Str("nincs asztal mappa"_852));
    return "";
  }
  const std::string maker = platform::FindProgram("xxmklink", platform::SystemPathFolders());
  if (maker.empty()) {
    run.Log.Line(none + Str("nincs parancsikon-készítő (xxmklink)"_852));
    return "";
  }
  const std::string link = Join(desktop, "M v" + Str(kNewYear));
  std::string output;
  const std::uint16_t code = RunProgramQuietly(
      platform::NameFromUtf8(maker),
      {link, Join(run.NewInstallDir, "fo.bat"), ".", run.NewInstallDir, ".", "1", Join(run.NewInstallDir, "marvok.ico")},
      output);
  if (code == 0) {
    run.Log.Line(Str("Parancsikon: "_852) + link);
    return "";
  }
  const std::string text = none + link + " (" + std::to_string(code) + ")" + LastOutputLines(output);
  LogLines(run, "", text);
  return text;
}

std::string Lower(std::string_view s) {
  std::string l(s);
  for (auto& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return l;
}

// The single-firm conversion inside the framed window: the frame keeps the
// firm folder's title all the while. The first row inside the frame holds
// the captions the index rebuilds put above the current window (cleared
// before each, so no longer caption shows through a shorter one), and the
// conversion writes into the rows under it, one column in from each side so
// that a caption's row stays inside the frame. Put back at the end.
class TConversionArea {
 public:
  TConversionArea() : saved_(RebuildUi.Begin) {
    ClearWindow();
    TWindowRect inside;
    GetWindowRect(inside);
    SetWindow(inside.X1 + 1, inside.Y1 + 1, inside.X2 - 1, inside.Y2);
    RebuildUi.Begin = [this, inside](bool ownWindow, const std::string& title) {
      if (!ownWindow) FillScreenRect(inside.X1, inside.Y1, inside.X2, inside.Y1, ' ', GetTextAttribute());
      if (saved_) saved_(ownWindow, title);
    };
  }
  ~TConversionArea() { RebuildUi.Begin = saved_; }
  TConversionArea(const TConversionArea&) = delete;
  TConversionArea& operator=(const TConversionArea&) = delete;

 private:
  std::function<void(bool, const std::string&)> saved_;
};

}  // namespace

// --- The steps' rules ---------------------------------------------------------

bool XModeArgument(const std::vector<std::string>& args) {
  return args.size() > 1 && UpperCase852(args[1]) == "X";
}

std::string LastComponent(std::string_view path) {
  const std::string s = WithoutTrailingSeparator(path);
  const auto at = s.find_last_of("/\\");
  std::string last = at == std::string::npos ? s : s.substr(at + 1);
  return last == "/" ? std::string() : last;
}

std::string XModeOldFirmDir(std::string_view startDir) {
  const std::string start = WithoutTrailingSeparator(startDir);
  return Join(ParentDir(ParentDir(start)), "mrv" + Str(kOldYear.substr(2)) + "/" + LastComponent(start));
}

std::string XModeRefusal(std::string_view startDir, std::string_view oldFirmDir) {
  const std::string start = WithoutTrailingSeparator(startDir);
  const std::string refusal = Str("Ez nem az MRV25 mappa egy cége!"_852);
  if (UpperCase852(LastComponent(ParentDir(start))) != "MRV" + Str(kNewYear.substr(2))) return refusal;
  const std::vector<platform::FileId> own = ChainOf(start), twin = ChainOf(oldFirmDir);
  if (own.empty() || twin.empty()) return refusal;
  // Last year's folders by any road: the refusal names the folder.
  if (std::string named = TFolderGuard(ParentDir(WithoutTrailingSeparator(oldFirmDir)), "").Refusal(start);
      !named.empty()) {
    return named;
  }
  return platform::FoldersOverlap(own, twin) ? refusal : "";
}

bool IsOldInstallFolder(std::string_view dir) {
  return UpperCase852(LastComponent(dir)) == "MRV" + Str(kOldYear.substr(2));
}

std::string NewInstallDirOf(std::string_view oldDir) {
  const std::string parent = ParentDir(WithoutTrailingSeparator(oldDir));
  return Join(parent.empty() ? std::string("/") : parent, "MRV" + Str(kNewYear.substr(2)));
}

std::string PartName(int i, int n) { return "ujlemez" + std::to_string(i) + std::to_string(n) + ".zip"; }

int PartTotalOf(std::string_view name) {
  const std::string l = Lower(name);
  if (l.size() < 5 || !l.ends_with(".zip")) return 0;
  const char d = l[l.size() - 5];
  return d >= '1' && d <= '9' ? d - '0' : 0;
}

TMediumParts FindMediumParts(std::string_view folder) {
  TMediumParts parts;
  std::vector<platform::FolderEntry> entries;
  if (platform::ListFolder(folder, entries) != 0) return parts;
  for (const auto& e : entries) {
    if (e.kind == platform::EntryKind::kFile && Lower(e.name).starts_with("ujlemez1")) {
      parts.Total = PartTotalOf(e.name);
      if (parts.Total > 0) break;
    }
  }
  for (int i = 1; i <= parts.Total; ++i) {
    const std::string path = Join(folder, PartName(i, parts.Total));
    if (platform::FileExists(path)) {
      parts.Paths.push_back(path);
    } else if (parts.Missing.empty()) {
      parts.Missing = PartName(i, parts.Total);
    }
  }
  return parts;
}

int JoinFiles(const std::vector<std::string>& parts, std::string_view target, std::string& failed) {
  std::string out;
  if (int io = platform::ResolveSystemName(target, out); io != 0 && io != 2) {
    failed = Str(target);
    return io;
  }
  int partIo = 0;
  const int err = platform::ReplaceFileWith(out, [&](int fd) {
    for (const auto& p : parts) {
      std::string path;
      if (int io = platform::ResolveSystemName(p, path); io != 0) {
        failed = p;
        partIo = io;
        return EIO;
      }
      const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (in < 0) {
        failed = p;
        partIo = platform::IoResultFromErrno(errno);
        return EIO;
      }
      char buf[65536];
      for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
          if (errno == EINTR) continue;
          failed = p;
          partIo = platform::IoResultFromErrno(errno);
          ::close(in);
          return EIO;
        }
        if (int w = platform::WriteAll(fd, std::string_view(buf, static_cast<std::size_t>(n))); w != 0) {
          failed = Str(target);
          ::close(in);
          return platform::ErrnoOfIoResult(w);  // the system's reason ("File too large"), not the result
        }
      }
      ::close(in);
    }
    return 0;
  });
  if (partIo != 0) return partIo;
  if (err != 0) {
    if (failed.empty()) failed = Str(target);
    return platform::IoResultFromErrno(err);
  }
  return 0;
}

bool DeleteYearBoundFiles(std::string& error) {
  // Each deletion reports its own failures; the first of them all is named,
  // and a folder that could not be gone through at all is named as well.
  std::string first;
  auto del = [&first](std::string_view nameMask, std::string_view extMask) {
    std::vector<std::string> failed;
    if (!DeleteByMasks(nameMask, extMask, &failed) && first.empty()) first = failed.empty() ? "." : failed.front();
  };
  for (std::string_view mask : {"dt*", "kinap*", "idok*", "eltart*", "karton*", "leto*", "tortenet*", "t1041*",
                                "mrend*", "kod*", "elado*", "etorzs*", "megj*", "mep*", "szja*", "adlap*", "fiz*",
                                "tapind*", "mptar*"}) {
    del(mask, ".dat;.idx");
  }
  for (std::string_view name : {"deminarf.par", "elart.pr4"}) {
    const int io = platform::DeleteOneFile(name);
    if (io != 0 && io != 2 && first.empty()) first = Str(name);
  }
  del("mnelk*", ".par");
  del("mil*", ".par");
  if (first.empty()) return true;
  error = std::string("Nem törölhető: "_852) + first;
  return false;
}

std::string FailedFirmsMessage(const std::vector<TFailedFirm>& firms) {
  std::string names, causes;
  for (const auto& f : firms) {
    names += (names.empty() ? "" : ", ") + f.Name;
    causes += "\n" + (firms.size() > 1 ? f.Name + ": " : std::string()) + f.Cause;
  }
  return std::string("Nem sikerült átírni: "_852) + names + causes;
}

int RemoveLeftTemporaries(std::string_view folder852) {
  std::string path;
  if (platform::ResolveSystemName(folder852, path) != 0) return 0;
  return platform::RemoveStaleTempFiles(path, 0);
}

namespace {

// What stands under a name, for a message (852).
std::string KindText(mode_t mode) { return InPlaceFaultText(platform::InPlaceFaultOfMode(mode), 0); }

// Why a name that stat could not follow cannot be examined (852): a link
// that leads nowhere, or the system's reason.
std::string WhyNotFollowed(const std::string& path, int err) {
  struct stat l {};
  if (err == ENOENT && ::lstat(path.c_str(), &l) == 0) return " (" + Str("a hivatkozás nem vezet sehová"_852) + ")";
  return IoReason(platform::IoResultFromErrno(err));
}

// A firm whose folder name the new installation would not keep, or would
// make one folder with another firm's, fails for its name: shown readably,
// with why (after any cause it has already). Neither of two such folders is
// converted, so no firm's data is merged into another's or lost.
void AddFolderNameFaults(std::vector<TFailedFirm>& firms, const std::vector<std::string>& listedNames) {
  const std::vector<std::string> faults = FolderNameFaults(listedNames);
  for (std::size_t i = 0; i < firms.size(); ++i) {
    if (faults[i].empty()) continue;
    firms[i].Name = ReadableFolderName(listedNames[i]);
    firms[i].Cause += (firms[i].Cause.empty() ? "" : "\n") + faults[i];
  }
}

}  // namespace

TFirmSurvey SurveyFirmFolders(std::string_view installDir) {
  TFirmSurvey survey;
  std::string dir;
  std::vector<platform::FolderEntry> entries;
  if (platform::ResolveSystemName(installDir, dir) != 0 || platform::ListFolderPath(dir, entries) != 0) return survey;
  std::vector<TFailedFirm> candidates;  // firms, failed or not, in listing order: Cause "" for one to convert
  std::vector<std::string> listedNames;  // their names as listed (UTF-8)
  for (const auto& e : entries) {
    const std::string name = platform::NameFromUtf8(e.name), shown = Join(installDir, name);
    const std::string path = dir + "/" + e.name;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      survey.NotExamined.push_back({shown, WhyNotFollowed(path, errno)});
      continue;
    }
    if (!S_ISDIR(st.st_mode)) continue;
    std::vector<platform::FolderEntry> inside;
    if (int io = platform::ListFolderPath(path, inside); io != 0) {
      survey.NotExamined.push_back({shown, IoReason(io)});
      survey.Folders.push_back(name);
      continue;
    }
    const auto sheet = std::find_if(inside.begin(), inside.end(), [](const platform::FolderEntry& f) {
      return platform::SameNameIgnoringCase(f.name, "mber.par");
    });
    if (sheet == inside.end()) continue;  // no data sheet: no firm
    survey.Folders.push_back(name);
    candidates.push_back({name, ""});
    listedNames.push_back(e.name);
    const std::string sheetPath = path + "/" + sheet->name;
    const std::string sheetShown = Join(shown, platform::NameFromUtf8(sheet->name));
    struct stat ss {};
    if (::stat(sheetPath.c_str(), &ss) != 0) {
      candidates.back().Cause = Str("Nem olvasható állomány: "_852) + sheetShown + WhyNotFollowed(sheetPath, errno);
    } else if (!S_ISREG(ss.st_mode)) {
      candidates.back().Cause = Str("Nem olvasható állomány: "_852) + sheetShown + " (" + KindText(ss.st_mode) + ")";
    }
  }
  AddFolderNameFaults(candidates, listedNames);
  survey.Listed = listedNames;
  for (const TFailedFirm& c : candidates) {
    if (c.Cause.empty()) {
      survey.Firms.push_back(c.Name);
    } else {
      survey.Failed.push_back(c);
    }
  }
  return survey;
}

std::vector<std::string> FirmFolders(std::string_view installDir) { return SurveyFirmFolders(installDir).Firms; }

std::string NotExaminedLine(const TFailedFirm& entry) {
  return Str("Nem vizsgálható: "_852) + entry.Name + entry.Cause;
}

std::string XModeOwnOldFirmDir(std::string_view oldInstallDir, std::string_view ownListed, std::string& refusal) {
  refusal.clear();
  const TFirmSurvey survey = SurveyFirmFolders(oldInstallDir);
  const TOwnFolder own = OwnFolderAmong(ownListed, survey.Listed);
  const std::string shown = ReadableFolderName(ownListed);
  if (!own.Fault.empty()) {
    refusal = FailedFirmsMessage({{shown, own.Fault}});
    return "";
  }
  // A folder of the name that could not be examined may be another firm's.
  const std::string ownNew = platform::NameToUtf8(platform::NameFromUtf8(ownListed));
  for (const TFailedFirm& entry : survey.NotExamined) {
    if (platform::SameNameIgnoringCase(platform::NameToUtf8(LastComponent(entry.Name)), ownNew)) {
      refusal = FailedFirmsMessage({{shown, NotExaminedLine(entry)}});
      return "";
    }
  }
  if (!own.Index) return "";
  return Join(WithoutTrailingSeparator(oldInstallDir), platform::NameFromUtf8(survey.Listed[*own.Index]));
}

TBusyFile OldInstallationBusy(std::string_view oldDir) {
  const std::string exe = Join(oldDir, "marvok.exe");
  if (!platform::FileExists(exe)) return {exe, false};
  if (FileInUse(exe)) return {exe, true};
  auto busyDat = [](const std::string& folder) -> std::string {
    std::vector<platform::FolderEntry> entries;
    if (platform::ListFolder(folder, entries) != 0) return "";
    for (const auto& e : entries) {
      if (!Lower(e.name).ends_with(".dat") || ListedKind(folder, e) != platform::EntryKind::kFile) continue;
      const std::string name = Join(folder, platform::NameFromUtf8(e.name));
      if (FileInUse(name)) return name;
    }
    return "";
  };
  if (std::string busy = busyDat(Str(oldDir)); !busy.empty()) return {busy, true};
  for (const auto& firm : FirmFolders(oldDir)) {
    if (std::string busy = busyDat(Join(oldDir, firm)); !busy.empty()) return {busy, true};
  }
  return {};
}

std::string BusyMessage(const TBusyFile& busy) {
  return Str("A programot használják, lépjen ki és kezdje újra!\n"_852) + busy.File +
         (busy.Held ? Str(" - egy másik program használja"_852) : Str(" - nem található"_852));
}

namespace {

// The folder a name stands for, with its letters as found on disk (852);
// "" when there is no such folder.
std::string ExistingFolder(std::string_view name852) {
  std::string path;
  if (platform::ResolveSystemName(name852, path) != 0) return "";
  return platform::KindOfPath(path) == platform::EntryKind::kFolder ? platform::NameFromUtf8(path) : "";
}

// The desktop folder of the user's XDG settings (Linux path), "" when none
// is set or it is the home folder itself.
std::string XdgDesktopFolder(const std::string& home) {
  const std::string folder = platform::XdgUserFolder("XDG_DESKTOP_DIR", home);
  if (folder.empty() || (!home.empty() && platform::SameFilePath(folder, home))) return "";
  return folder;
}

}  // namespace

std::string ShortcutFolder() {
  const char* u = std::getenv("USERPROFILE");
  if (u == nullptr || *u == '\0') u = std::getenv("HOME");
  if (u != nullptr && *u != '\0') {
    const std::string profile = platform::NameFromUtf8(u);
    for (std::string_view sub : {"asztal", "desktop"}) {
      if (std::string found = ExistingFolder(Join(profile, sub)); !found.empty()) return found;
    }
  }
  const char* h = std::getenv("HOME");
  const std::string xdg = XdgDesktopFolder(h != nullptr ? std::string(h) : std::string());
  if (xdg.empty() || platform::KindOfPath(xdg) != platform::EntryKind::kFolder) return "";
  return platform::NameFromUtf8(xdg);
}

// --- The modes ------------------------------------------------------------------

int RunOpener(TOpenerRun& run, Year2025::TEdition& E, const std::vector<std::string>& args) {
  FillWindow(255, GetTextAttribute());
  ResDisabled = true;
  run.XModeActive = XModeArgument(args);
  const TEngineStopLogger engineStopLogged(run.Log);
  const int code = run.XModeActive ? RunSingleFirm(run, E) : RunInstallationOpening(run, E);
  run.Log.Close();
  run.Lock.Release(true);
  return code;
}

int RunSingleFirm(TOpenerRun& run, Year2025::TEdition& E) {
  run.StartDir = CurrentFolder();
  const std::string savedProgramDir = ProgramDir, savedSearchPath = SearchPath;
  run.TemplateDir = Join(ParentDir(run.StartDir), "ujev");
  // Last year's folder of the firm is the one that is its own, taken by
  // the name it is listed under; a folder whose name is not kept or is
  // shared is refused before anything is written.
  const std::string hereListed = platform::CurrentFolderPath();
  std::string nameRefusal;
  run.OldFirmDir = XModeOwnOldFirmDir(ParentDir(XModeOldFirmDir(run.StartDir)),
                                      hereListed.substr(hereListed.find_last_of('/') + 1), nameRefusal);
  if (run.OldFirmDir.empty()) run.OldFirmDir = XModeOldFirmDir(run.StartDir);
  run.Log.Line("X: " + run.StartDir + " <- " + run.OldFirmDir);
  if (!nameRefusal.empty()) return Refuse(run, nameRefusal);

  if (!platform::FileExists(Join(run.OldFirmDir, "mber.par"))) return Refuse(run, "Nem találom a régi bért!"_852);
  // What the run must never write or empty, by identity; from here on no
  // file of it is written, truncated or deleted.
  const TFolderGuard guard(ParentDir(run.OldFirmDir), "");
  const platform::ProtectedFiles protectedFiles(guard.Files(), ProtectedReason());
  if (std::string refusal = XModeRefusal(run.StartDir, run.OldFirmDir); !refusal.empty()) {
    return Refuse(run, refusal);
  }
  // The folder the run deletes and writes in is the current one, as it was
  // checked: by its descriptor.
  const platform::UniqueFd here = platform::OpenCurrentFolder();
  if (!here.Valid()) return Refuse(run, Str("Ez nem az MRV25 mappa egy cége!"_852));
  if (std::string refusal = guard.Refusal(here.Get(), run.StartDir); !refusal.empty()) return Refuse(run, refusal);
  // The new installation's folder, where the lock and ujev are, is the one
  // the checked current folder stands in: opened from it, not by its path
  // text, which another user may have pointed elsewhere meanwhile.
  run.NewFd = platform::UniqueFd(::openat(here.Get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!run.NewFd.Valid()) return Refuse(run, Str("Ez nem az MRV25 mappa egy cége!"_852));
  if (std::string refusal = guard.Refusal(run.NewFd.Get(), ParentDir(run.StartDir), false); !refusal.empty()) {
    return Refuse(run, refusal);
  }
  if (std::string refusal = TakeRunLock(run, ParentDir(run.StartDir)); !refusal.empty()) {
    return Refuse(run, refusal);
  }

  Year2025::ShowFramedMessage(run.StartDir, 10, 5, 70, 20, 0, true);
  WriteLine(std::string("NEM EZZEL A PROGRAMMAL KELL MEGNYITNI A "_852) + std::to_string(2025 + 1) + Str(". ÉVET!"_852));
  WriteLine("");
  WriteLine("Ez a program a 2024.évből újra nyitja a 2025. évet."_852);
  WriteLine("A nyitás után a 2025.januári állapotot fogja látni."_852);
  WriteLine("A cég 2025.évi összes elszámolását törli a program!"_852);
  WriteLine("");
  WriteWrapped("Tovább? (I/N): "_852);
  UpdateScreen();
  for (;;) {
    const std::string key = UpperCase852(std::string(1, WaitKey()));
    if (key == "N") return kExitDone;
    if (key == "I") break;
  }
  WriteLine("");

  if (platform::FolderExists(run.TemplateDir)) {
    TCheckedFolder ujev = OpenTemplateFolder(guard, run.NewFd.Get(), run.TemplateDir);
    if (!ujev.Refusal.empty()) return Refuse(run, ujev.Refusal);
    run.TemplateFd = std::move(ujev.Fd);
    if (int io = OpenLog(run); io != 0) {
      if (run.Log.AttachFault() != platform::InPlaceFault::kNone) return Refuse(run, LogFailure(run, io));
      return Fail(run, LogFailure(run, io));
    }
  }
  EnterFolder(here, run.StartDir);
  RemoveLeftTemporaries(".");
  if (std::string e = WageParamsUnusable(ParentDir(run.StartDir)); !e.empty()) return Fail(run, e);
  if (std::string e = UnreadableOldFile(run.OldFirmDir); !e.empty()) {
    return Fail(run, FailedFirmsMessage({{LastComponent(run.StartDir), e}}));
  }
  std::string error;
  if (!DeleteFirmData(error)) return Fail(run, error);
  SetProgramDir(platform::NameToUtf8(ParentDir(run.StartDir)));
  TFirmResult r;
  {
    TConversionArea area;
    r = ConvertCompany(E, run.OldFirmDir, run.TemplateDir, true);
  }
  ProgramDir = savedProgramDir;
  SearchPath = savedSearchPath;
  LogFirm(run, LastComponent(run.StartDir), r);
  if (!r.Ok) return Fail(run, FailedFirmsMessage({{LastComponent(run.StartDir), FirmCause(r)}}));
  FlushFolder(run.StartDir);
  run.Log.Line(Str("Kész!"_852));
  run.Log.Finish();
  if (int io = SaveLog(run); io != 0) return Fail(run, LogFailure(run, io));
  Message("Kész!"_852);
  return kExitDone;
}

int RunInstallationOpening(TOpenerRun& run, Year2025::TEdition& E) {
  ClearWindow();
  run.StartDir = CurrentFolder();
  run.MediumDir = platform::NameFromUtf8(ExecutableDir());
  if (const auto drive = platform::DriveOfPath(ExecutableDir())) run.MediumDrive = std::string(1, drive->letter) + ":";

  // The old installation: from the registry's list, or looked for by hand.
  std::string list = ReadSetupPath(kOldRegistryKey);
  if (!list.empty()) {
    std::string folder;
    std::int16_t choice = 0;
    ChooseSetupFolder(folder, list, choice);
    if (choice == 0) return kExitDone;
    if (choice > 0) run.OldInstallDir = folder;
  }
  if (run.OldInstallDir.empty()) {
    Message("Keresse a 2024 évi programot: Marvok.exe"_852);
    std::string path = run.MediumDrive;
    if (!ChooseFile(path, false, 63, "marvok.exe", "", 15, 5, 65, 20)) return kExitDone;
    run.OldInstallDir = ParentDir(path);
  }
  run.OldInstallDir = WithoutTrailingSeparator(run.OldInstallDir);
  run.Log.Line(std::string("Régi program: "_852) + run.OldInstallDir);
  if (!IsOldInstallFolder(run.OldInstallDir)) return Refuse(run, "Ez nem MRV24 mappa!"_852);
  run.NewInstallDir = NewInstallDirOf(run.OldInstallDir);
  // What the run must never write or empty, by identity; from here on no
  // file of it is written, truncated or deleted.
  const TFolderGuard guard(run.OldInstallDir, run.MediumDir);
  const platform::ProtectedFiles protectedFiles(guard.Files(), ProtectedReason());

  // One opening at a time: the lock of the new folder, made for it when
  // there is none yet. A run that stops before it changes anything leaves
  // neither the lock file nor the folder it made. The folder is checked
  // once and used from then on by its descriptor.
  const bool madeNewFolder = !platform::FolderExists(run.NewInstallDir);
  if (madeNewFolder) platform::MakeFolder(run.NewInstallDir);
  TCheckedFolder newFolder = OpenCheckedFolder(guard, run.NewInstallDir, false);
  if (!newFolder.Fd.Valid()) {
    if (madeNewFolder) platform::RemoveFolder(run.NewInstallDir);
    return Refuse(run, !newFolder.Refusal.empty()
                           ? newFolder.Refusal
                           : Str("A nyitás zárja nem vehető fel: "_852) + Join(run.NewInstallDir, kRunLockName) +
                                 IoReason(newFolder.Io));
  }
  run.NewFd = std::move(newFolder.Fd);
  if (std::string refusal = TakeRunLock(run, run.NewInstallDir); !refusal.empty()) {
    if (madeNewFolder && !run.Lock.Held()) platform::RemoveFolder(run.NewInstallDir);
    return Refuse(run, refusal);
  }
  auto leaveNothing = [&run, madeNewFolder](int code) {
    run.Lock.Release(true);
    if (madeNewFolder) platform::RemoveFolder(run.NewInstallDir);
    return code;
  };
  if (const TBusyFile busy = OldInstallationBusy(run.OldInstallDir); !busy.File.empty()) {
    return leaveNothing(Refuse(run, BusyMessage(busy)));
  }
  if (platform::FileExists(Join(run.NewInstallDir, "marvok.exe"))) {
    const std::string question = Str("Egyszer már megnyitotta innen a 2025.évi programot!\n"
                                     "Ha folytatja, törölni fogja az összes adatát a 2025 évből!\n\nTovább?"_852);
    if (AskButtons(question, "NI") != 2) return leaveNothing(kExitDone);
  }

  // Every part of the medium must be there before anything is made.
  // A floppy disk: drive A: or B: mapped as a removable medium.
  const auto mediumDrive = platform::DriveOfPath(ExecutableDir());
  const bool floppy = mediumDrive && mediumDrive->removable && (run.MediumDrive == "A:" || run.MediumDrive == "B:");
  TMediumParts parts;
  if (!floppy) {
    parts = FindMediumParts(WithoutTrailingSeparator(run.MediumDir));
    if (!parts.Missing.empty()) {
      return leaveNothing(Refuse(run, std::string("Hiányzik a telepítő része: "_852) + parts.Missing));
    }
  }

  run.TemplateDir = Join(run.NewInstallDir, "ujev");
  TCheckedFolder ujev = OpenTemplateFolder(guard, run.NewFd.Get(), run.TemplateDir);
  if (!ujev.Refusal.empty()) return leaveNothing(Refuse(run, ujev.Refusal));
  if (!ujev.Fd.Valid() || platform::ChangeFolderFd(ujev.Fd.Get()) != 0) {
    Message(run.TemplateDir + "\n" + Str(" mappát nem tudtam létrehozni!"_852));
    ChangeInto(run.StartDir);
    return kExitFailed;
  }
  run.TemplateFd = std::move(ujev.Fd);
  RemoveLeftTemporaries(platform::FolderFdPath(run.NewFd.Get()));
  if (std::string e = EmptyTemplateFolder(run.TemplateFd.Get(), run.TemplateDir); !e.empty()) return Fail(run, e);
  if (int io = OpenLog(run); io != 0) return Fail(run, LogFailure(run, io));

  // The archive parts, joined into ujlemez.zip.
  std::vector<std::string> joined;
  if (floppy) {
    const auto drive = platform::FindDrive(run.MediumDrive[0]);
    int k = 0, n = 1;
    while (k < n) {
      const std::string ask = Str("Tegye be a következő ("_852) + std::to_string(k + 2) + ") lemezt!\nMehet?";
      if (AskButtons(ask, "IN") == 2) {
        ChangeInto(run.StartDir);
        return kExitDone;
      }
      const std::string mask = "ujlemez" + std::to_string(k + 1) + "*.zip";
      std::string found;
      std::vector<platform::FolderEntry> entries;
      if (drive && platform::ListFolderPath(drive->folder, entries) == 0) {
        for (const auto& e : entries) {
          if (e.kind == platform::EntryKind::kFile && CopyMaskMatch(e.name, mask) && PartTotalOf(e.name) > 0) {
            found = platform::NameFromUtf8(e.name);
            break;
          }
        }
      }
      if (found.empty()) {
        Message(Str("Ez nem jó lemez!\n"_852) + run.MediumDrive + "\\" + mask);
        continue;
      }
      n = PartTotalOf(found);
      ++k;
      const std::string source = run.MediumDrive + "\\" + found;
      if (int io = platform::CopyFile(source, found); io != 0) {
        return Fail(run, std::string("Nem sikerült másolni: "_852) + source + IoReason(io));
      }
    }
    for (int i = 1; i <= n; ++i) {
      if (!platform::FileExists(PartName(i, n))) {
        return Fail(run, std::string("Hiányzik a telepítő része: "_852) + PartName(i, n));
      }
      joined.push_back(PartName(i, n));
    }
  } else {
    joined = parts.Paths;
  }
  if (!joined.empty()) {
    std::string failed;
    if (int io = JoinFiles(joined, "ujlemez.zip", failed); io != 0) {
      return Fail(run, std::string("Nem sikerült másolni: "_852) + failed + IoReason(io));
    }
  }
  if (!platform::FileExists("ujlemez.zip")) return Refuse(run, "Nincs zipfájl (ujlemez)"_852);
  if (std::string e = Unpack(run, "ujlemez.zip"); !e.empty()) return Fail(run, e);

  // The program-level files of the old installation, written in the new
  // installation's folder entered by its descriptor, by names relative to
  // it.
  EnterFolder(run.NewFd, run.NewInstallDir);
  std::string error;
  for (std::string_view mask : {"*.men", "*.dat", "*.idx", "*.dll", "*.bini", "*.xsd", "*.res", "adlap.lpar",
                                "konyvelo.par", "kodok.par", "fo.bat", "jelszo.*"}) {
    if (!CopyMatching(run.OldInstallDir, mask, "", error)) return Fail(run, error);
  }
  if (!DeleteYearBoundFiles(error)) return Fail(run, error);

  const std::string exeZip = Join(run.TemplateDir, "exe.zip");
  if (std::string e = Unpack(run, exeZip); !e.empty()) return Fail(run, e);
  const std::string cegZip = Join(run.TemplateDir, "ceg.zip");
  if (platform::FileExists(cegZip)) {
    if (std::string e = Unpack(run, cegZip); !e.empty()) return Fail(run, e);
  }
  AppendSearchPath(platform::NameToUtf8(run.NewInstallDir));

  EditMenuFiles();
  RewriteMenus();
  if (MergeParameterFile("adlap.lpar", "ujev/adlap.lpar") == TMergeResult::kBadHeader) {
    return Fail(run, std::string("Szabálytalan fejléc: "_852) + Join(run.TemplateDir, "adlap.lpar"));
  }

  // The wage parameters every firm loads, read once here.
  if (std::string e = WageParamsUnusable(run.NewInstallDir); !e.empty()) return Fail(run, e);

  // The installation's code files.
  run.Log.Firm(LastComponent(run.NewInstallDir));
  for (const TFileResult& r : ConvertInstallationFiles(run.OldInstallDir, "")) {
    run.Log.File(r);
    if (r.Failed) return Fail(run, r.File + ": " + r.Error);
  }

  // Every firm folder, in the order of the listing. A firm that fails gets
  // no final data version; the others are still converted.
  // What could not be examined is named in the log and in the closing
  // message; a firm that cannot be converted (its data sheet no file, a
  // name the new installation would not keep or would share with another
  // firm) fails, named, before anything of it is touched.
  const TFirmSurvey survey = SurveyFirmFolders(run.OldInstallDir);
  for (const TFailedFirm& entry : survey.NotExamined) {
    run.NotExamined.push_back(NotExaminedLine(entry));
    run.Log.Line(run.NotExamined.back());
  }
  std::vector<TFailedFirm> failedFirms;
  for (const TFailedFirm& firm : survey.Failed) {
    run.Log.Firm(firm.Name);
    LogLines(run, "  HIBA: ", firm.Cause);
    failedFirms.push_back(firm);
  }
  for (const std::string& firm : survey.Firms) {
    // Made, checked and entered in the new installation's folder by its
    // descriptor; converted by names relative to it.
    const std::string newFirm = Join(run.NewInstallDir, firm);
    const std::string inNew = Join(platform::FolderFdPath(run.NewFd.Get()), firm);
    platform::MakeFolder(inNew);
    const TCheckedFolder firmFolder = OpenChecked(guard, inNew, newFirm, true);
    if (!firmFolder.Refusal.empty()) {
      run.Log.Firm(firm);
      LogLines(run, "  HIBA: ", firmFolder.Refusal);
      failedFirms.push_back({firm, firmFolder.Refusal});
      continue;
    }
    if (!firmFolder.Fd.Valid() || platform::ChangeFolderFd(firmFolder.Fd.Get()) != 0) {
      run.Log.Line(firm + Str(" mappát nem tudtam létrehozni!"_852));
      SaveLog(run);
      run.Log.Close();
      Message(firm + Str(" mappát nem tudtam létrehozni!"_852));
      ChangeInto(run.StartDir);
      return kExitFailed;
    }
    RemoveLeftTemporaries(".");
    ClearWindow();
    WriteLine("*************");
    WriteLine(firm);
    WriteLine("*************");
    run.OldFirmDir = Join(run.OldInstallDir, firm);
    const TFirmResult r = ConvertCompany(E, run.OldFirmDir, run.TemplateDir, false);
    LogFirm(run, firm, r);
    if (r.Ok) {
      CheckIo(Year2025::WriteDataVersion(), Join(newFirm, "program.ver"));
    } else {
      failedFirms.push_back({firm, FirmCause(r)});
    }
    EnterFolder(run.NewFd, run.NewInstallDir);
  }
  if (!failedFirms.empty()) return Fail(run, FailedFirmsMessage(failedFirms) + NotExaminedText(run));

  // Done: everything on disk, the new installation registered, "Kész!" in
  // the log; the run is finished from here. The desktop shortcut comes
  // before the "Kész!" box, the log getting what became of it, so nothing
  // that ends the program at the box undoes a finished run.
  FlushFolder(run.NewInstallDir);
  if (!AddSetupPath(kNewRegistryKey, run.NewInstallDir)) {
    return Fail(run, std::string("A program mappája nem jegyezhető be: "_852) + run.NewInstallDir);
  }
  run.Log.Line(Str("Kész!"_852));
  run.Log.Finish();
  EnterFolder(run.NewFd, run.NewInstallDir);
  const std::string shortcutFailure = MakeShortcut(run);
  ChangeInto(run.StartDir);
  if (int io = SaveLog(run); io != 0) return Fail(run, LogFailure(run, io));
  Message(Str("Kész!"_852) + NotExaminedText(run));
  if (!shortcutFailure.empty()) Message(shortcutFailure);
  return kExitDone;
}

}  // namespace NewYear
