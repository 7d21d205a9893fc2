// The new-year opener's two modes over one run object.
//
// Without "X" the installation opening builds MRV25 beside the chosen MRV24
// installation: the medium's archive parts gathered and joined in MRV25/ujev
// and unpacked, the program-level files of MRV24 copied and the year-bound
// ones among them deleted, the program archive unpacked, the menus rewritten,
// the data-sheet parameters merged, the installation's code files and every
// firm folder converted, MRV25 registered, "Kész!" in the log, the desktop
// shortcut, and the "Kész!" box.
// With "X" the single-firm re-opening rebuilds the firm folder of MRV25 it is
// started in from the same firm's folder in MRV24: the one firm folder there
// that is its own (XModeOwnOldFirmDir), never another firm's whose name
// would become the same in code page 852 or in another letter case.
//
// Last year's installation is only read: what it owns (its folders and
// files, the real folders of its linked firms, the folders its linked files
// stand in) and the medium's files are listed by device and inode before
// anything is written (TFolderGuard). A folder the run writes or empties
// (MRV25, ujev, a firm folder) that is one of them, lies inside or holds
// last year's installation, or (ujev, a firm folder) is the medium's own
// folder is refused before anything is written there; no file of them is
// written, truncated or deleted (platform::ProtectedFiles). A folder once
// checked is used by its descriptor only. ujev, emptied wholesale, must be
// a folder of MRV25 itself. A file the run writes in place (the log, the run
// lock) is opened without following a link and used only as a regular file
// with one name. A step that fails stops the run with
// a message that names the file and the result; "Kész!" comes only when every
// step succeeded, after the log ujev/nyitas.log is written and the new files
// are flushed to disk. The log is written as the run goes: however the run
// ends (a failure, the engine's fatal stop, Ctrl+C, a closed terminal,
// SIGTERM, exit 217) it holds the lines so far and, last, the cause.
//
// One opening of an installation at a time: both modes take the run lock of
// the new installation's folder (runlock.h) before they change anything; a
// second opener is refused at once and changes nothing. Holding the lock, a
// run removes the temporary files (".mrvtmp.*") that a killed run left in
// the folders it writes. Exit codes: 0 after "Kész!" or when the user declines,
// 2 after a failure message; a step that must not fail (changing into a
// folder of the run, writing program.ver) throws TUnhandledIoError, which the
// program turns into exit code 217.
//
// Paths are code page 852 texts with '/' between folders (Linux paths); the
// file layer finds their letters without regard to case.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "newyear/runlock.h"
#include "newyear/runlog.h"
#include "payroll/year2025/edition.h"
#include "platform/files.h"

namespace NewYear {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 2;

// The state of one run, owned by the program's main.
struct TOpenerRun {
  bool XModeActive = false;  // first argument "X" (any case)
  std::string StartDir;      // the current folder at start; the run ends there
  std::string MediumDir;     // the folder of the running program (the medium)
  std::string MediumDrive;   // "A:" .. when a mapped drive holds MediumDir, else ""
  std::string OldInstallDir; // MRV24
  std::string NewInstallDir; // MRV25 beside it
  std::string TemplateDir;   // MRV25/ujev
  std::string OldFirmDir;    // the firm being converted, in MRV24
  TRunLog Log;               // written as TemplateDir/nyitas.log
  TRunLock Lock;             // held in NewInstallDir for the whole run
  // NewInstallDir and TemplateDir, opened once checked: the run enters
  // them and writes in them by these descriptors.
  platform::UniqueFd NewFd, TemplateFd;
  // The folders of MRV24 that could not be examined (whether they are
  // firms), each with the reason: logged, and said in the closing message.
  std::vector<std::string> NotExamined;
};

// The start steps of both modes (the window filled with blank cells, the
// settings store switched off), then the mode the first argument selects.
// args[0] is the program. Returns the exit code.
int RunOpener(TOpenerRun& run, Year2025::TEdition& E, const std::vector<std::string>& args);

int RunSingleFirm(TOpenerRun& run, Year2025::TEdition& E);
int RunInstallationOpening(TOpenerRun& run, Year2025::TEdition& E);

// --- The steps' rules -------------------------------------------------------

// Whether the first argument after the program is "X" in either case.
bool XModeArgument(const std::vector<std::string>& args);

// The last folder name of a path ("" for none); a trailing separator is
// ignored.
std::string LastComponent(std::string_view path);

// X mode: the firm's folder in last year's installation, "mrv24/<firm>"
// beside the new installation folder.
std::string XModeOldFirmDir(std::string_view startDir);
// X mode: the firm folder of last year's installation (852) that the
// current folder, listed as `ownListed` (UTF-8), is re-opened from: the one
// firm folder of oldInstallDir that is its own (OwnFolderAmong). "" when
// there is none, with `refusal` "" when no firm folder has the name (so
// that the data sheet is not found), else the refusal that names the folder
// and why: its name not kept, shared with more firm folders than its own
// or with one not kept, or a folder of that name that could not be
// examined.
std::string XModeOwnOldFirmDir(std::string_view oldInstallDir, std::string_view ownListed, std::string& refusal);
// X mode deletes and rewrites the current folder: only a firm folder whose
// parent is called MRV25 (any case), that neither is, lies inside nor holds
// its twin, last year's installation or a firm folder of it (TFolderGuard).
// "" when allowed, else the message.
std::string XModeRefusal(std::string_view startDir, std::string_view oldFirmDir);

// What last year's installation owns, which a run must never write or
// empty, by device and inode, so that no link, bind mount or second name
// leads past it: last year's installation, the real folder of each of its
// firm folders (which may be links to folders elsewhere), every folder
// below them, the folder a linked file stands in, and every file of them (links followed, as reading
// goes); and the medium: its folder and its files. Listed once, before
// anything is written.
class TFolderGuard {
 public:
  // oldDir: MRV24; mediumDir "" for none.
  TFolderGuard(std::string_view oldDir, std::string_view mediumDir);
  // "" when the folder (852), which the run empties (ujev, a firm folder),
  // is none of the folders last year owns, lies in none and holds none of
  // last year's installation and its firms' real folders, and is not the
  // medium's own folder; else the refusal that names it. A folder that
  // cannot be examined is left to the step that uses it.
  std::string Refusal(std::string_view folder) const;
  // The same for the folder open at dirFd, named `folder` in the refusal.
  // A folder the run only writes its own files in (MRV25: emptied false)
  // may be the medium's folder or hold it: the medium's files are
  // protected one by one (Files).
  std::string Refusal(int dirFd, std::string_view folder, bool emptied = true) const;
  // The files last year owns and the medium's, by identity, sorted: the
  // files the run protects (platform::ProtectedFiles).
  const std::vector<platform::FileId>& Files() const { return files_; }

 private:
  void Collect(int dirFd, const std::string& real, int depth);
  struct TGuarded {
    std::vector<platform::FileId> Chain;
    bool Medium = false;
  };
  std::vector<TGuarded> guarded_;
  std::set<platform::FileId> folders_;
  std::vector<platform::FileId> files_;    // sorted once listed
};

// A folder the run writes in, opened and checked (TFolderGuard, and for
// ujev TemplateFolderRefusal): the run then works in it by its descriptor
// (fchdir, names relative to it), never by its name again.
struct TCheckedFolder {
  platform::UniqueFd Fd;  // valid when Refusal is ""
  std::string Refusal;    // "" when the folder may be used
  int Io = 0;             // why it could not be opened (Refusal "" then)
};
// Opens `folder` (852) and checks it (emptied: as TFolderGuard::Refusal).
// FolderCheckedHook runs after the check.
TCheckedFolder OpenCheckedFolder(const TFolderGuard& guard, std::string_view folder, bool emptied);

// Called after a folder of the run is checked, before it is used, with its
// name (852): a seam for tests, which change what the name stands for
// there. The run goes on in the folder it checked.
inline std::function<void(std::string_view folder)> FolderCheckedHook;

// ujev, which the opening empties wholesale and the log is written in, must
// be a folder of the new installation's folder itself: not a link, not a
// folder mounted there. "" when it is (or does not exist), else the refusal
// that names it.
std::string TemplateFolderRefusal(std::string_view templateDir, std::string_view newDir);
// The same for ujev open at templateFd (opened without following a link),
// named `templateDir`, and the new installation's folder open at newFd.
std::string TemplateFolderRefusal(int templateFd, int newFd, std::string_view templateDir);

// Empties the template folder as the opening starts it anew: every file
// whose name has an extension (and does not begin with '.'). Only regular
// files are deleted; a link, FIFO, device or socket with such a name, or a
// protected file (last year's, the medium's), is not followed and not
// deleted, and stops the emptying before anything is deleted, named. ""
// when done, else the message naming what could not be deleted and why.
std::string EmptyTemplateFolder(std::string_view folder);
// The same in the folder open at dirFd, named `folder` in the message.
std::string EmptyTemplateFolder(int dirFd, std::string_view folder);

// Whether the folder's own name, upper-cased, is "MRV24".
bool IsOldInstallFolder(std::string_view dir);
// The parent of oldDir (a trailing separator removed) + "/MRV25".
std::string NewInstallDirOf(std::string_view oldDir);

// The archive parts "ujlemez" + i + n + ".zip" of a folder: n read from the
// first name found that begins with "ujlemez1" (its digit before ".zip").
struct TMediumParts {
  int Total = 0;                   // 0: no first part found
  std::vector<std::string> Paths;  // the parts present, in part order (852)
  std::string Missing;             // the first part that is not there
};
TMediumParts FindMediumParts(std::string_view folder);

// The name of archive part i of n: "ujlemez" + i + n + ".zip".
std::string PartName(int i, int n);
// The total of parts a part's name gives (its digit before ".zip"), 0 when
// the name has none.
int PartTotalOf(std::string_view name);

// Joins the files, in order, into target (temporary file and rename: a
// failure leaves no target that looks whole). 0 or the I/O result; failed
// names the file the failure concerns.
int JoinFiles(const std::vector<std::string>& parts, std::string_view target, std::string& failed);

// Deletes from the current folder the year-bound data files that came with
// the program-level copy (the record files of the firms' year, the old
// year's parameter files). False with the name of a file that could not be
// deleted.
bool DeleteYearBoundFiles(std::string& error);

// The failure message of firms that could not be converted: "Nem sikerült
// átírni: " and their names, then one line per firm with its cause (the
// file and the fault, as the log records them).
struct TFailedFirm {
  std::string Name;
  std::string Cause;  // 852
};
std::string FailedFirmsMessage(const std::vector<TFailedFirm>& firms);

// Removes the temporary files of a replaced write (".mrvtmp.*", left by a
// killed run) from the folder; only regular files. The number removed.
int RemoveLeftTemporaries(std::string_view folder852);

// The sub-folders of an installation, as firms (a link to a folder
// included), in the order of the folder listing. Only a folder that plainly
// holds no mber.par (in any case) is no firm. A folder whose mber.par is no
// regular file (a link that leads nowhere, a FIFO, a folder ...) is a firm
// that fails, named; so is a folder whose name does not come back unchanged
// from code page 852, named readably, and so are two folders whose names
// would become one folder of the new installation (names that differ only
// in letter case, or that become so in code page 852: foldernames.h). What
// cannot be examined (a folder that cannot be read, a link that leads
// nowhere) is named with the reason, so that no folder is passed over unsaid.
struct TFirmSurvey {
  std::vector<std::string> Firms;        // to convert
  std::vector<TFailedFirm> Failed;       // firms that cannot be converted, with the cause
  std::vector<TFailedFirm> NotExamined;  // Name: the entry's path; Cause: why
  std::vector<std::string> Folders;      // every folder that is or may be a firm
  std::vector<std::string> Listed;       // every firm folder, failed or not, as listed (UTF-8)
};
TFirmSurvey SurveyFirmFolders(std::string_view installDir);
// The firms to convert (SurveyFirmFolders' Firms).
std::vector<std::string> FirmFolders(std::string_view installDir);
// The line that names an entry that could not be examined (852).
std::string NotExaminedLine(const TFailedFirm& entry);

// The wage parameters every firm loads (mrv25.xml of the installation
// folder), read and checked whole once, before the first firm and before
// any firm data is deleted: "" when they load, else the message naming the
// file, and on its next line the element and the value at fault.
std::string WageParamsUnusable(std::string_view installDir);

// Whether the old installation is in use: its marvok.exe missing or held
// open by a writer, or a record file of it or of a firm folder held open.
struct TBusyFile {
  std::string File;  // "" when the installation is free
  bool Held = false; // the file's lock says another program has it open
};
TBusyFile OldInstallationBusy(std::string_view oldDir);
// The message that refuses a busy installation: "A programot használják,
// lépjen ki és kezdje újra!" and, on the next line, the file with what keeps
// it from the opener (held by another program, or not there).
std::string BusyMessage(const TBusyFile& busy);

// The folder the desktop shortcut goes into, as it is named on disk: U/asztal,
// else U/desktop, each found without regard to letter case, with U
// $USERPROFILE or else $HOME; else the desktop folder of the user's
// XDG_DESKTOP_DIR setting (user-dirs.dirs in $XDG_CONFIG_HOME, else in
// $HOME/.config) when it exists and is not the home folder itself; "" when
// there is none.
std::string ShortcutFolder();

}  // namespace NewYear
