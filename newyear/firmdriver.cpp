/*
 * Carries one firm's data, and the installation's shared files, from last year's folders into the
 * new year. ConvertCompany checks that the old files can be read, empties the current folder,
 * copies what moves over unchanged, resets the data sheet to January 2025 and runs the converters
 * in turn until one fails. The order matters: the data sheet is read from the copied mber.par, the
 * wage parameters are loaded before employee records are built, and the employee files are opened
 * only after their conversion.
 */
#include "newyear/firmdriver.h"

#include <sys/stat.h>

#include <chrono>

#include "browse/shellcopy.h"
#include "core/pathutil.h"
#include "core/concat.h"
#include "newyear/codeconvert.h"
#include "newyear/convertframe.h"
#include "newyear/ioerror.h"
#include "newyear/paramfile.h"
#include "newyear/recconvert.h"
#include "newyear/yearcrossing.h"
#include "payroll/year2025/smallutils.h"
#include "payroll/year2025/firmsheet.h"
#include "payroll/year2025/wagerules.h"
#include "payroll/year2025/yearfiles.h"
#include "platform/cp852.h"
#include "platform/delete_files.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "recfile/datafile.h"
#include "recfile/engine_faults.h"
#include "recfile/file_access.h"
#include "recfile/indexfile.h"
#include "recfile/engine_status.h"
#include "screen/clipboard.h"

namespace NewYear {

namespace {

std::string Str(std::string_view s) { return std::string(s); }

std::string Lower(std::string_view s) {
  std::string l(s);
  // The cast to unsigned char keeps bytes above 127, such as accented letters, from reaching
  // tolower as negative values, for which it is undefined.
  for (auto& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return l;
}

}  // namespace

void WriteInitialDataVersion() {
  CheckIo(platform::ReplaceWholeFile("program.ver", Concat({kInitialDataVersion, "\r\n"})),
          platform::NameFromUtf8(platform::CurrentFolderPath()) + "/program.ver");
}

// Decides by name alone, ignoring case: "DT.DAT" matches, and so does "jelszo." with whatever
// follows it. A name that is nothing but an extension, such as ".dat", does not match, because
// something must stand before the dot.
bool IsFirmDataFile(std::string_view name) {
  const std::string l = Lower(name);
  if (l.starts_with("jelszo.")) return true;
  for (std::string_view ext : {".dat", ".idx", ".par", ".lpar", ".ver"}) {
    if (l.size() > ext.size() && l.ends_with(ext)) return true;
  }
  return false;
}

bool DeleteFirmData(std::string& error) {
  std::vector<platform::FolderEntry> entries;
  if (int io = platform::ListFolder(".", entries); io != 0) {
    error = std::string("A mappa nem olvasható"_852) + IoReason(io);
    return false;
  }
  // The whole folder is tested for files in use before the first deletion, so a file found locked
  // here stops the firm with its present data still complete.
  for (const auto& e : entries) {
    if (e.kind == platform::EntryKind::kFile && IsFirmDataFile(e.name) && FileInUse(platform::NameFromUtf8(e.name))) {
      error = std::string("Az állományt használják: "_852) + platform::NameFromUtf8(e.name);
      return false;
    }
  }
  const platform::DeleteReport rep = platform::DeleteFilesInFolder(
      ".", [](std::string_view n) { return !n.starts_with(".") && IsFirmDataFile(n); });
  if (!rep.Ok()) {
    error = std::string("Nem törölhető: "_852) + (rep.failures.empty() ? std::string(".") : rep.failures.front().name);
    return false;
  }
  return true;
}

// An entry that is no link keeps the kind the listing gave it. A link is judged by what it leads
// to, and counts as missing when the folder's name cannot be resolved.
platform::EntryKind ListedKind(std::string_view folder852, const platform::FolderEntry& entry) {
  if (!entry.symlink) return entry.kind;
  std::string folder;
  if (platform::ResolveSystemName(folder852, folder) != 0) return platform::EntryKind::kMissing;
  return platform::KindOfPath(folder + "/" + entry.name);
}

namespace {

// Why a listed entry that is no file or folder cannot be read (852).
std::string NotAFileText(std::string_view folder852, const platform::FolderEntry& entry) {
  std::string why = Str("nem közönséges állomány"_852);
  std::string folder;
  struct stat st {};
  // stat follows links, so a failure here is reported as a link that leads nowhere. A kind that
  // none of the branches below names keeps the general text set above.
  if (platform::ResolveSystemName(folder852, folder) != 0 || ::stat((folder + "/" + entry.name).c_str(), &st) != 0) {
    why = Str("a hivatkozás nem vezet sehová"_852);
  } else if (S_ISFIFO(st.st_mode)) {
    why = "FIFO";
  } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
    why = Str("eszköz"_852);
  } else if (S_ISSOCK(st.st_mode)) {
    why = "socket";
  }
  return Str("Nem olvasható állomány: "_852) + InFolder(folder852, platform::NameFromUtf8(entry.name)) + " (" + why +
         ")";
}

}  // namespace

// Returns an empty text when nothing stands in the way, otherwise the message to show. Folders
// with a matching name are let through because CopyMatching skips them.
std::string UnreadableOldFile(std::string_view oldDir) {
  std::vector<platform::FolderEntry> entries;
  if (int io = platform::ListFolder(oldDir, entries); io != 0) {
    return std::string("A mappa nem olvasható: "_852) + std::string(oldDir) + IoReason(io);
  }
  for (const auto& e : entries) {
    if (!IsFirmDataFile(e.name)) continue;
    const platform::EntryKind kind = ListedKind(oldDir, e);
    if (kind != platform::EntryKind::kFile && kind != platform::EntryKind::kFolder) return NotAFileText(oldDir, e);
  }
  return "";
}

// Having no file that matches the mask counts as success. The first failure ends the copying, and
// the files copied before it stay in newDir. The mask is tested on the listed name, while the
// paths are built from the converted one.
bool CopyMatching(std::string_view oldDir, std::string_view mask, std::string_view newDir, std::string& error) {
  std::vector<platform::FolderEntry> entries;
  int io = platform::ListFolder(oldDir, entries);
  if (io != 0) {
    error = std::string("A mappa nem olvasható: "_852) + std::string(oldDir);
    return false;
  }
  for (const auto& e : entries) {
    if (!CopyMaskMatch(e.name, mask)) continue;
    const platform::EntryKind kind = ListedKind(oldDir, e);
    if (kind == platform::EntryKind::kFolder) continue;
    if (kind != platform::EntryKind::kFile) {
      error = NotAFileText(oldDir, e);
      return false;
    }
    const std::string name = platform::NameFromUtf8(e.name);
    if (int c = platform::CopyFile(InFolder(oldDir, name), InFolder(newDir, name)); c != 0) {
      error = std::string("Nem másolható: "_852) + name + IoReason(c);
      return false;
    }
  }
  return true;
}

// Reads a record file that is carried over unconverted, to find damage before it reaches the new
// year. A data file that does not exist gives a result that has not failed, and a missing index
// merely skips the index test.
TFileResult CheckCopiedRecordFile(std::string_view dir, const TCopiedRecordFile& file) {
  TFileResult r;
  r.File = std::string(file.Name) + ".dat";
  const TEngineFaultWatch faults;
  const std::string data = InFolder(dir, r.File), index = InFolder(dir, std::string(file.Name) + ".idx");
  TDataFile f;
  OpenOldFile(f, data, file.RecLen);
  if (!OpOk) {
    const int io = LastIoResult;
    // An engine fault is looked at first because its text says more than the I/O code. Code 2,
    // file not found, is left as no failure.
    if (faults.Moved()) {
      r.Fail(EngineFaultText());
    } else if (io != 2) {
      r.Fail(std::string("A régi állomány nem nyitható meg: "_852) + data + IoReason(io));
    }
    return r;
  }
  // Copied as it is, the file must be whole records: a part of a record
  // past the slots its header counts (which a read-only open leaves alone)
  // would be carried into the new year.
  if (const std::int64_t size = RecordFileSize(f.Handle); size < 0 || size % file.RecLen != 0) {
    NoteEngineFault(f, std::string("Csonka rekord az állomány végén!"_852));
  }
  if (!faults.Moved() && platform::FileExists(index)) {
    TIndexFile ix;
    // The mode set here is meant for the next open, so it is restored straight after, before OpOk
    // is tested, and a failed open cannot leave it behind.
    SetNextOpenMode(OpenModeReadOnlyDenyWrite, 0);
    OpenIndexFile(ix, index, file.KeyLength, file.Duplicates ? 1 : 0);
    RestoreNextOpenMode();
    if (!OpOk) {
      if (!faults.Moved()) {
        r.Fail(std::string("A régi állomány nem nyitható meg: "_852) + index + IoReason(LastIoResult));
      }
    } else {
      const std::int32_t slots = CountRecordSlots(f);
      RewindIndex(ix);
      std::int32_t recNo = 0;
      std::string key;
      // OpOk turns false both at the end of the index and on an error, so the loop alone cannot
      // tell them apart. The fault watch does, and it is asked again after the files are closed.
      for (MoveToNextKey(ix, recNo, key); OpOk && !faults.Moved(); MoveToNextKey(ix, recNo, key)) {
        // Record numbers must lie between 1 and slots - 1. With 5 slots, 1 to 4 pass, while 0 or 5
        // marks the index as damaged.
        if (recNo <= 0 || recNo >= slots) {
          NoteEngineFault(index, std::string("Az indexállomány sérült!"_852));
          break;
        }
      }
      CloseIndexFile(ix);
    }
  }
  CloseDataFile(f);
  if (!r.Failed && faults.Moved()) r.Fail(EngineFaultText());
  return r;
}

// The list ends with the first failure. When all goes well it holds three results, since the check
// of the copied common codes is added only if it fails.
std::vector<TFileResult> ConvertInstallationFiles(std::string_view oldInstallDir, std::string_view newInstallDir) {
  std::vector<TFileResult> results;
  for (int i = 0; i < 3; ++i) {
    // A fresh watch for each round ties a fault to the file during whose conversion it arose.
    const TEngineFaultWatch faults;
    TFileResult r = i == 0   ? ConvertPayItemFile(oldInstallDir, newInstallDir)
                    : i == 1 ? ConvertDeductionFile(oldInstallDir, newInstallDir)
                             : ConvertFundFile(oldInstallDir, newInstallDir, "ptar");
    if (!r.Failed && faults.Moved()) r.Fail(EngineFaultText());
    results.push_back(r);
    if (r.Failed) return results;
  }
  if (TFileResult r = CheckCopiedRecordFile(oldInstallDir, kCommonCodesCopy); r.Failed) results.push_back(r);
  return results;
}

// The current folder must already be the firm's new folder, and its parent the installation
// folder. A failure returns at once and leaves in place what was written so far; the result's
// Files show how far it came.
TFirmResult ConvertCompany(Year2025::TEdition& E, std::string_view oldFirmDir, std::string_view templateDir,
                           bool xMode) {
  TFirmResult res;
  // Any fault the record engine reports from here on fails the firm, even
  // when the step it happened in read it as "not found" or "no more data".
  const TEngineFaultWatch faults;
  const std::string O(oldFirmDir);
  // The firm's new folder is the current one, entered by its descriptor:
  // its files are written by names relative to it (N is ""), never through
  // its path; the path (`here`) only names it and finds the installation's
  // wage parameters.
  const std::string N;
  const std::string here = platform::NameFromUtf8(platform::CurrentFolderPath());
  auto fail = [&res](std::string error) {
    res.Ok = false;
    res.Error = std::move(error);
    SayLine(res.Error);
    return res;
  };
  std::string error;
  // Nothing is deleted while a file the firm's conversion reads would stop
  // it.
  if (std::string unreadable = UnreadableOldFile(O); !unreadable.empty()) return fail(unreadable);
  // With xMode set, the files already in the folder are not deleted beforehand.
  if (!xMode && !DeleteFirmData(error)) return fail(error);

  // The yearly earnings are copied as they are: checked first.
  if (TFileResult c = CheckCopiedRecordFile(O, kYearEarningsCopy); c.Failed) {
    res.Files.push_back(c);
    return fail(c.Error);
  }
  // This has to come before the data sheet is read below, because mber.par is taken from the new
  // folder. It is covered by "*.par" as well as by its own mask.
  for (std::string_view mask : {"*.par", "*.lpar", "fox*.*", "jarkod.*", "levkod.*", "ptar.*", "kod.*", "etorzs*.*",
                                "mber.par", "jelszo.*", "ker2024.*"}) {
    if (!CopyMatching(O, mask, N, error)) return fail(error);
  }
  // The "*.par" mask may just have brought these over, so they are removed after the copying and
  // not before it.
  for (std::string_view name : {"szakfelad.par", "bekiceg.par", "cst.par"}) platform::DeleteOneFile(name);
  std::vector<std::string> failed;
  if (!DeleteByMasks("bszamf*", ".par", &failed)) {
    return fail(std::string("Nem törölhető: "_852) + (failed.empty() ? here : failed.front()));
  }
  EndLine();

  if (!Year2025::ReadFirmDataSheet(E, E.FirmData)) return fail(std::string("Hiányzik: mber.par"_852));
  // Both periods are in "YYMM" form, so "2501" is January 2025. The changes are made in E.FirmData
  // and reach mber.par with the write below.
  E.FirmData.SetText(Year2025::FirmRecLayout.Field("berido"), "2501");
  E.FirmData.SetText(Year2025::FirmRecLayout.Field("tbido"), "2501");
  E.FirmData.SetText(Year2025::FirmRecLayout.Field("adoformtol"), "00");
  E.FirmData.SetText(Year2025::FirmRecLayout.Field("eadoforma"), "");
  E.FirmData.SetText(Year2025::FirmRecLayout.Field("veszes"), "N");
  if (std::string why; !Year2025::WriteFirmDataSheet(E, E.FirmData, &why))
    return fail(Concat({"Az adatlap nem írható: mber.par"_852, " (", why, ")"}));

  // For a firm folder base/firm1 this gives base, and the parameters are looked for under
  // base/mrv. ConvertEmployeeRecord needs them, so they are loaded before the first converter
  // runs.
  const std::string installDir = ParentDir(here);
  if (!Year2025::LoadWageParams(E, installDir + "/mrv", "2501")) {
    return fail(std::string("A bérparaméterek nem tölthetők be: "_852) + installDir + "/mrv25.xml");
  }

  // Each step's result is timed from the end of the step before it (its
  // argument, the conversion, runs just before the call).
  auto last = std::chrono::steady_clock::now();
  // Records the result even when it failed and returns whether the conversion may go on. A fault
  // the converter did not report itself turns its result into a failure. The calls are chained
  // with && and ||, so a converter after a failed one is never started.
  auto step = [&res, &last, &faults](TFileResult r) {
    const auto now = std::chrono::steady_clock::now();
    r.Seconds = std::chrono::duration<double>(now - last).count();
    last = now;
    if (!r.Failed && faults.Moved()) r.Fail(EngineFaultText());
    res.Files.push_back(r);
    if (r.Failed) {
      res.Ok = false;
      res.Error = r.File + ": " + r.Error;
    }
    return !r.Failed;
  };
  if (!step(ConvertPayItemFile(O, N)) || !step(ConvertDeductionFile(O, N)) || !step(ConvertCodeFile(O, N)) ||
      !step(ConvertFoxFile(E, O, N)) || !step(ConvertEmployeeFile(E, O, N))) {
    SayLine(res.Error);
    return res;
  }

  // When this copy does not succeed, the merge is skipped and the firm goes on. Of the merge's
  // outcomes, only a bad header fails the firm.
  if (Year2025::CopyOneFile(InFolder(O, "adlap.lpar"), InFolder(N, "adlap.lpar"))) {
    SayLine(std::string("Adatlap konvertálás..."_852));
    if (MergeParameterFile("adlap.lpar", std::string(templateDir) + "/adlap.lpar") == TMergeResult::kBadHeader) {
      return fail(std::string("Szabálytalan fejléc: "_852) + std::string(templateDir) + "/adlap.lpar");
    }
  }

  // ConvertPeriodFile expects these files open, as it keeps a period only when its employee is in
  // the new master. That master was written by ConvertEmployeeFile above.
  Year2025::OpenEmployeeFiles(E);
  if (!OpOk) {
    Year2025::CloseEmployeeFiles(E);
    return fail(std::string("Az új év dolgozói állományai nem nyithatók meg"_852));
  }
  const bool ok = step(ConvertPeriodFile(E, O, N)) && step(ConvertWorkScheduleFile(O, N)) &&
                  step(ConvertAbsenceFile(E, O, N)) && step(ConvertGarnishmentFile(E, O, N)) &&
                  step(ConvertDependantFile(E, O, N)) && step(ConvertNoteFile(E, O, N)) &&
                  step(ConvertExternalPostingFile(O, N)) && step(CarryOverRemainingLeave(E, O, N)) &&
                  step(ConvertFundFile(O, N, "ptar")) && step(ConvertBenefitFile(E, O, N)) &&
                  step(ConvertForm1041File(E, O, N)) && step(ConvertForm1042eFile(O, N));
  // Closing comes before ok is tested, so the files are closed on both paths.
  Year2025::CloseEmployeeFiles(E);
  if (!ok) {
    SayLine(res.Error);
    return res;
  }
  // Catches a fault raised after the last step took its result, for instance while the employee
  // files were being closed.
  if (faults.Moved()) return fail(EngineFaultText());
  // A firm that failed in a step above has already returned, so it gets no version file from here.
  WriteInitialDataVersion();
  // A failed upgrade is recorded by step like the others, so the result returned below carries its
  // error.
  if (!step(UpgradeCompanyDataQuietly(E, O))) SayLine(res.Error);
  return res;
}

}  // namespace NewYear
