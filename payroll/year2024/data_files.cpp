#include "payroll/year2024/data_files.h"

#include <cstring>
#include <string>

#include "browse/notice.h"
#include "core/numtext.h"
#include "core/pathutil.h"
#include "core/progpath.h"
#include "core/station.h"
#include "core/strutil.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/temp_folder.h"
#include "payroll/shared/fileset.h"
#include "platform/cp852.h"
#include "platform/delete_files.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "platform/private_temp.h"
#include "recfile/engine_faults.h"
#include "recfile/engine_ui.h"
#include "recfile/locking.h"
#include "recfile/rebuild.h"
#include "screen/clipboard.h"
#include "screen/screen.h"

namespace Year2024 {
namespace {

// The Linux folder and the file name of a Linux path.
std::string FolderOf(const std::string& path) {
  // "/a" gives "/" and not an empty text, and a bare "a" gives ".", so the result can be handed to
  // a folder change as it is.
  std::size_t cut = path.rfind('/');
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut == 0 ? 1 : cut);
}
std::string FileOf(const std::string& path) {
  std::size_t cut = path.rfind('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}
// The name without its last extension.
std::string StemOf(const std::string& name) {
  // Takes a name without its folder, since a dot in a folder name would be taken for the
  // extension.
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// An empty folder gives the bare name, which is then looked up in the current folder.
std::string Join852(std::string_view folder852, std::string_view name) {
  if (folder852.empty()) return std::string(name);
  return std::string(folder852) + "\\" + std::string(name);
}

// Rebuilds index `indexName` of the data file at `dataPath` from the key
// parts, inside the data file's folder (the specification names files
// without folders, so a folder holding blanks cannot split it).
bool RebuildBeside(const std::string& dataPath, std::string_view indexName, std::int16_t recLen, bool dup,
                   std::string_view keyParts) {
  // Back by the descriptor of the folder it came from, never by its name.
  const platform::UniqueFd back = platform::OpenCurrentFolder();
  // The descriptor is taken before the folder changes; without a way back nothing is touched and
  // the rebuild counts as failed.
  if (!back.Valid() || platform::ChangeFolderPath(FolderOf(dataPath)) != 0) return false;
  // The blank-parted order is data stem, index stem, record length, duplicate flag, key parts. For
  // kinap.dat that is "kinap kinap", the length, "1" and "1 11 44 8". Key parts are pairs of
  // position and length, and the lengths add up to the index's key length, here 11 + 8 = 19.
  const std::string spec = platform::NameFromUtf8(StemOf(FileOf(dataPath))) + " " +
                           StemOf(std::string(indexName)) + " " + std::to_string(recLen) + " " +
                           (dup ? "1" : "0") + " " + std::string(keyParts);
  RebuildIndexFromSpec(false, spec);
  // Kept before the folder is changed back. A failed way back makes the whole rebuild fail even
  // when the index was built, because relative names would then point into the wrong folder.
  const bool ok = OpOk;
  if (platform::ChangeFolderFd(back.Get()) != 0) return false;
  return ok;
}

// The folder of a file's Linux path as a message names it (852): whole, a
// relative path being relative to the current folder.
std::string ShownFolderOf(const std::string& path) {
  // With /home/x as the current folder, "." is shown as /home/x, and both "data" and "./data" as
  // /home/x/data.
  std::string folder = FolderOf(path);
  if (folder.front() != '/') {
    const std::string here = platform::CurrentFolderPath();
    folder = folder == "." ? here : here + "/" + (folder.starts_with("./") ? folder.substr(2) : folder);
  }
  return platform::NameFromUtf8(folder);
}

// One line of a message that may hold several: a line ending in ':' runs on
// into the next, the others are parted by "; ".
std::string OneLine(std::string_view text) {
  // "a:\nb\nc" becomes "a: b; c".
  std::string line;
  for (char c : text) {
    if (c != '\n') {
      line += c;
    } else {
      line += !line.empty() && line.back() == ':' ? " " : "; ";
    }
  }
  return line;
}

// Last year's file `name` (in folder852) is missing and nothing can stand in
// for it where the read-only edition may write (why: the lines that say
// why). Shown, and noted with the file and why as the record engine notes
// its faults, so that no code above takes the file for empty data: the step
// that opened it fails, naming it. OpOk is false.
bool NoStandIn(std::string_view folder852, std::string_view name, bool index, const std::string& why) {
  // The first text is for the user on the screen; the one noted below carries the folder as well,
  // for the step that reports the failed open.
  ShowNotice(std::string(index ? "Az indexállomány hiányzik: "_852 : "Az állomány hiányzik: "_852) +
             std::string(name) + "\n" + why);
  NoteEngineFault(std::string(folder852) + "/" + std::string(name),
                  std::string(index ? "Az indexállomány hiányzik, és nem építhető újra: "_852
                                    : "Az állomány hiányzik, és nem pótolható üresen: "_852) +
                      OneLine(why));
  // Set last, so that neither the notice nor the noting can leave it true. The constant false lets
  // callers return this call directly.
  OpOk = false;
  return false;
}

// Opens the data file or provides an empty one when it is missing. standIn comes back true only
// for an empty file in the private folder; created is true for that one and for a file made by the
// writing edition. OpenIndexFor takes its path by standIn, and OpenCodeFile fills a file reported
// as created.
bool OpenDataFor(TEdition& ed, TDataFile& data, std::string_view dataName, std::int16_t recLen,
                 const TFileSetOptions& opt, bool& standIn, bool& created) {
  standIn = created = false;
  std::string name(dataName);
  if (opt.Search) name = EngineLocateFile(name);
  if (ed.ReadOnly) {
    SetNextOpenMode(OpenModeReadOnlyDenyWrite, 0);
    OpenDataFile(data, name, recLen);
    RestoreNextOpenMode();
    // Result 2 is "file not found". Any other error, such as a refused or locked file, is returned
    // as a failure, so that an existing file is not passed over for an empty one.
    if (OpOk || LastIoResult != 2) return OpOk;
    // Missing: an empty stand-in in the private folder reads as empty.
    const std::string temp = PrivateTempFolder852();
    if (temp.empty()) {
      // A name without a folder is reported with the current folder. In that case sep is npos, and
      // sep + 1 wraps to 0, so substr below still yields the whole name.
      const std::size_t sep = name.find_last_of("\\/");
      const std::string folder = sep == std::string::npos ? platform::NameFromUtf8(platform::CurrentFolderPath())
                                                          : name.substr(0, sep);
      return NoStandIn(folder, name.substr(sep + 1), false, platform::PrivateTempFailure());
    }
    // Built from dataName, not from name, which may have gained a folder from the search.
    CreateDataFile(data, Join852(temp, dataName), recLen);
    standIn = created = OpOk;
    return OpOk;
  }
  OpenDataFile(data, name, recLen);
  if (OpOk || LastIoResult != 2) return OpOk;
  // Only a missing file is created (where the options say).
  std::string target(dataName);
  // Without CreateFolder the file is made under its plain name, in the current folder.
  if (!opt.CreateFolder.empty()) target = Join852(opt.CreateFolder, dataName);
  OpenOrCreateDataFile(data, target, recLen);
  created = OpOk;
  return OpOk;
}

// Opens one index for data that is already open. The read-only edition tries the index beside the
// data, then a rebuild on a private copy, then an empty index if the data is empty. The writing
// edition leaves the choice to the shared opener.
bool OpenIndexFor(TEdition& ed, TDataFile& data, std::int16_t recLen, TIndexFile& index, const TIndexDef& def,
                  bool standIn) {
  // Taken from the path actually opened, so that data found by a search gets the index lying
  // beside it and not one from the current folder.
  const std::string dataFolder852 = platform::NameFromUtf8(FolderOf(data.Path));
  const std::int16_t dup = def.Duplicates ? 1 : 0;
  if (ed.ReadOnly) {
    if (!standIn) {
      SetNextOpenMode(OpenModeReadOnlyDenyWrite, 0);
      OpenIndexFile(index, Join852(dataFolder852, def.Name), def.KeyLength, dup);
      RestoreNextOpenMode();
      if (OpOk || LastIoResult != 2) return OpOk;
      // Missing beside its data: rebuilt from a copy in the private folder,
      // or, when the data is empty, made empty there. Whatever stops that
      // fails the open, named with why; the file is never read as empty.
      const std::string shown = ShownFolderOf(data.Path);
      const std::string rebuildIt = std::string("Építse újra az indexet!"_852);
      // Without key parts, as with leto.idx, there is nothing to rebuild from, so data with
      // records fails here. With no used records the code falls through to the empty index below.
      if (def.KeyParts.empty() && CountUsedRecords(data) > 0) return NoStandIn(shown, def.Name, true, rebuildIt);
      if (PrivateTempFolder852().empty()) return NoStandIn(shown, def.Name, true, platform::PrivateTempFailure());
      // The data's own folder must not be written, so the rebuild runs on the copy. The index then
      // serves the original file, which stays open: the copy has the same records under the same
      // numbers.
      if (!def.KeyParts.empty()) {
        const std::string copy = PrivateTempFolder() + "/" + FileOf(data.Path);
        if (const int io = platform::CopyFilePath(data.Path, copy); io != 0) {
          return NoStandIn(shown, def.Name, true,
                           std::string("Nem másolható: "_852) + platform::NameFromUtf8(FileOf(data.Path)) + " (" +
                               platform::NameFromUtf8(platform::IoResultWithReason(io)) + ")");
        }
        // The rebuild's own report says why it failed.
        const TEngineFaultWatch rebuild;
        if (!RebuildBeside(copy, def.Name, recLen, def.Duplicates, def.KeyParts)) {
          // Moved tells whether a fault was noted since the watch began; if none was, the general
          // advice to rebuild the index is shown as the reason.
          return NoStandIn(shown, def.Name, true, rebuild.Moved() ? LastEngineFault().What : rebuildIt);
        }
        SetNextOpenMode(OpenModeReadOnlyDenyWrite, 0);
        OpenIndexFile(index, Join852(PrivateTempFolder852(), def.Name), def.KeyLength, dup);
        RestoreNextOpenMode();
        return OpOk;
      }
    }
    // The data is empty: so is its index.
    const std::string temp = PrivateTempFolder852();
    if (temp.empty()) return NoStandIn(ShownFolderOf(data.Path), def.Name, true, platform::PrivateTempFailure());
    CreateIndexFile(index, Join852(temp, def.Name), def.KeyLength, dup);
    return OpOk;
  }
  // Created with an empty data file, rebuilt beside data that holds records,
  // never created empty over them: the opener both editions share.
  const std::size_t sep = data.Name.find_last_of("\\/");
  // The folder is cut from data.Name with its separator, so the index name points beside the data;
  // without a separator the plain index name is enough.
  const std::string indexName =
      sep == std::string::npos ? std::string(def.Name) : data.Name.substr(0, sep + 1) + std::string(def.Name);
  const std::string dataName = data.Name;
  Payroll::OpenIndexBesideData(data, dataName, recLen,
                                {&index, indexName, def.KeyLength, dup, std::string(def.KeyParts)});
  return OpOk;
}

// Stores one definition record per line and its key. Each line needs the letter and '=' in front
// and '\n' behind, the last line too: without it nl would be npos, nl + 1 would wrap to 0, and the
// loop would start over.
void WriteCodeDefinitions(TDataFile& data, TIndexFile& index, std::string_view defs) {
  // defs: letter, '=', text, '\n' ...
  std::size_t at = 0;
  while (at < defs.size()) {
    std::size_t nl = defs.find('\n', at);
    std::string_view line = defs.substr(at, nl - at);
    TCodeRec rec;
    rec.Fill(' ');
    // Byte 0 stays blank and the letter goes to byte 1. Entries have their letter first, so a
    // definition cannot be mistaken for an entry of its own table.
    rec.Bytes[1] = static_cast<unsigned char>(line[0]);
    PutText(rec.data(), CodeRecLayout.Field("Text"), line.substr(2));
    rec.Bytes[CodeRecLen - 1] = 0;
    std::int32_t recNo = 0;
    StoreNewRecord(data, recNo, rec.data());
    // Taken from the finished record, so the index agrees with the stored bytes. For
    // "C=FEOR;4;70;N" it is the blank and C that ReadCodeTableDef looks up.
    std::string key(reinterpret_cast<const char*>(rec.data()), CodeKeyLen);
    InsertKey(index, recNo, key);
    at = nl + 1;
  }
  FlushDataFile(data);
  FlushIndexFile(index);
}

// After the '=' come the table's name, code length and text length, as ReadCodeTableDef reads
// them: "C=FEOR;4;70;N" gives FEOR, 4 and 70. The letters must be those SelectCodeFile sends to
// the common file, or the definitions would not be found.
constexpr std::string_view kCommonCodeDefs =
    "C=FEOR;4;70;N\nD=Ország;3;25;N\nE=Irányítószám;4;20;N\nF=Korkedvezményes munkakörök;5;30;N\n"
    "I=Adónemek;3;25;N\nJ=T1041 jogviszonyok;4;20;N\nK=Stat.beosztás kódok;2;30;N\nO=Ország;2;50;C\n"_852;
// These letters must stay out of SelectCodeFile's common list, since a letter missing there leads
// to the firm's file.
constexpr std::string_view kFirmCodeDefs =
    "A=Szervezet;4;20;N\nB=Munkakör/beosztás;4;20;N\nG=Számf.csop;2;10;N\nH=Kifiz.hely;2;15;N\n"
    "M=Munkaszám;6;20;C\n"_852;

void OpenCodeFile(TEdition& ed, std::string_view base, TDataFile& data, TIndexFile& index, bool search,
                  std::string_view defs) {
  bool created = false;
  // A searched table is created in the program's folder. Otherwise the text is empty and the file
  // is made in the current folder.
  const std::string program852 = search ? platform::NameFromUtf8(ProgramDir) : std::string();
  TFileSetOptions opt;
  opt.Search = search;
  opt.CreateFolder = program852;
  opt.Created = &created;
  const std::string dat = std::string(base) + ".dat", idx = std::string(base) + ".idx";
  // Both conditions count: created may be true although the index failed to open, and then there
  // is no index to put the keys into.
  if (OpenFileSet(ed, dat, CodeRecLen, data, {{&index, {idx, CodeKeyLen, false, "1 9"}}}, opt) && created)
    WriteCodeDefinitions(data, index, defs);
}

}  // namespace

// Passing a closed file does nothing, so a Close function may follow an open that failed halfway,
// or be called twice.
void CloseIfOpen(TDataFile& f) {
  if (f.IsOpen()) CloseDataFile(f);
}
// An index keeps its open state in its own DataFile member, not in the data file it belongs to.
void CloseIfOpen(TIndexFile& f) {
  if (f.DataFile.IsOpen()) CloseIndexFile(f);
}

// Closes each file or index that is open, in the order given.
template <typename... Files>
void CloseInOrder(Files&... files) {
  (CloseIfOpen(files), ...);
}

// Opens the data, then the indexes in the order given, and stops at the first failure. What was
// opened until then stays open; the matching Close function skips the rest.
bool OpenFileSet(TEdition& ed, std::string_view dataName, std::int16_t recLen, TDataFile& data,
                 std::initializer_list<std::pair<TIndexFile*, TIndexDef>> indexes, const TFileSetOptions& opt) {
  bool standIn = false, created = false;
  if (opt.Created) *opt.Created = false;
  if (!OpenDataFor(ed, data, dataName, recLen, opt, standIn, created)) return false;
  // Reported before the indexes are opened, so it can be true even when the function returns
  // false.
  if (opt.Created) *opt.Created = created;
  for (const auto& [index, def] : indexes)
    if (!OpenIndexFor(ed, data, recLen, *index, def, standIn)) return false;
  return true;
}

// --- The file table --------------------------------------------------------------

void OpenFileWithNameIndex(TEdition& ed, std::string_view base, TDataFile& data, TIndexFile& index,
                           TIndexFile& nameIndex) {
  // From "Dt" come Dt.dat, Dt.idx and Dtn.idx.
  const std::string b(base);
  const std::string idx = b + ".idx", nidx = b + "n.idx";
  if (!OpenFileSet(ed, b + ".dat", EmployeeRecLen, data,
                   {{&index, {idx, 11, true, "1 11"}}, {&nameIndex, {nidx, 30, true, "12 30"}}}))
    OpOk = false;
}

void OpenPeriodFiles(TEdition& ed) {
  TFileHandles& f = ed.Files;
  // The first key holds 2 + 11 + 4 + 8 = 25 characters with the period type in front.
  // FindRelationshipRecord depends on that order when it searches for "01", "03" or "04" followed
  // by the person's key.
  OpenFileSet(ed, "idok.dat", EmployeeRecLen, f.PeriodFile,
              {{&f.PeriodIndex, {"idok.idx", 25, true, "881 2 1 11 883 4 258 8"}},
               {&f.PeriodNameIndex, {"idokn.idx", 38, true, "12 30 258 8"}}});
}
void ClosePeriodFiles(TEdition& ed) {
  CloseInOrder(ed.Files.PeriodNameIndex, ed.Files.PeriodIndex, ed.Files.PeriodFile);
}

void OpenEmployeeFiles(TEdition& ed) {
  OpenFileWithNameIndex(ed, "Dt", ed.Files.EmployeeFile, ed.Files.EmployeeIndex, ed.Files.EmployeeNameIndex);
  // OpOk tells of the whole set: the period files are not opened over a
  // failed open of the Dt files, so a success of theirs cannot hide it.
  if (OpOk) OpenPeriodFiles(ed);
}
void CloseEmployeeFiles(TEdition& ed) {
  CloseIfOpen(ed.Files.EmployeeNameIndex);
  CloseIfOpen(ed.Files.EmployeeIndex);
  CloseIfOpen(ed.Files.EmployeeFile);
  ClosePeriodFiles(ed);
}

void OpenAbsenceFiles(TEdition& ed) {
  OpenFileSet(ed, "kinap.dat", AbsenceRecLen, ed.Files.AbsenceFile,
              {{&ed.Files.AbsenceIndex, {"kinap.idx", 19, true, "1 11 44 8"}}});
}
void CloseAbsenceFiles(TEdition& ed) {
  CloseInOrder(ed.Files.AbsenceIndex, ed.Files.AbsenceFile);
}

void OpenGarnishmentFiles(TEdition& ed) {
  // Empty key parts mean that the read-only edition cannot rebuild this index: if it is missing
  // beside data with records, the open fails with a notice.
  OpenFileSet(ed, "leto.dat", GarnishmentRecLen, ed.Files.GarnishmentFile,
              {{&ed.Files.GarnishmentIndex, {"leto.idx", 14, false, ""}}});
}
void CloseGarnishmentFiles(TEdition& ed) {
  CloseInOrder(ed.Files.GarnishmentIndex, ed.Files.GarnishmentFile);
}

void OpenPayCardFiles(TEdition& ed) {
  // The four key parts are 11 + 4 + 4 + 2 = 21 characters, the key length given; a change to one
  // needs a change to the other.
  OpenFileSet(ed, "karton.dat", PayCardRecLen, ed.Files.PayCardFile,
              {{&ed.Files.PayCardIndex, {"karton.idx", 21, true, "1 11 51 4 42 4 63 2"}}});
}
void ClosePayCardFiles(TEdition& ed) {
  CloseInOrder(ed.Files.PayCardIndex, ed.Files.PayCardFile);
}

void OpenDependantFiles(TEdition& ed) {
  OpenFileSet(ed, "eltart.dat", DependantRecLen, ed.Files.DependantFile,
              {{&ed.Files.DependantIndex, {"eltart.idx", 13, false, "1 11 42 2"}}});
}
void CloseDependantFiles(TEdition& ed) {
  CloseInOrder(ed.Files.DependantIndex, ed.Files.DependantFile);
}

void OpenPaymentFiles(TEdition& ed) {
  // The firm data must be loaded first, because the first two characters of berido choose the
  // files: "24" gives fiz24.dat, fizelsz24.idx and fizbev24.idx.
  const std::string yy(RawText(ed.FirmData.data(), FirmLayout.Field("berido")).substr(0, 2));
  const std::string fizelsz = "fizelsz" + yy + ".idx", fizbev = "fizbev" + yy + ".idx";
  // Both indexes run over the same records in different orders; OpenMonthExtract picks one of them
  // by its mode.
  OpenFileSet(ed, "fiz" + yy + ".dat", PaymentRecLen, ed.Files.PaymentFile,
              {{&ed.Files.FizelszIndex, {fizelsz, 19, true, ""}}, {&ed.Files.FizbevIndex, {fizbev, 19, true, ""}}});
}
void ClosePaymentFiles(TEdition& ed) {
  CloseInOrder(ed.Files.FizbevIndex, ed.Files.FizelszIndex, ed.Files.PaymentFile);
}

void OpenBenefitFiles(TEdition& ed) {
  OpenFileSet(ed, "tapind.dat", BenefitRecLen, ed.Files.BenefitFile,
              {{&ed.Files.BenefitNameIndex, {"tapind.idx", 38, true, ""}},
               {&ed.Files.BenefitIdIndex, {"tapindk.idx", 21, false, ""}}});
}
void CloseBenefitFiles(TEdition& ed) {
  CloseInOrder(ed.Files.BenefitIdIndex, ed.Files.BenefitNameIndex, ed.Files.BenefitFile);
}

void OpenTbexFiles(TEdition& ed) {
  OpenFileSet(ed, "tbex2024.dat", TbexRecLen, ed.Files.TbexFile,
              {{&ed.Files.TbexIndex, {"tbex2024.idx", 36, true, ""}}});
}
void CloseTbexFiles(TEdition& ed) {
  CloseInOrder(ed.Files.TbexIndex, ed.Files.TbexFile);
}

void OpenT1041Files(TEdition& ed) {
  OpenFileSet(ed, "t1041.dat", Form1041RecLen, ed.Files.Form1041File,
              {{&ed.Files.Form1041Index, {"t1041.idx", 24, false, ""}},
               {&ed.Files.Form1041DateIndex, {"t1041b.idx", 32, false, ""}}});
}
void CloseT1041Files(TEdition& ed) {
  CloseInOrder(ed.Files.Form1041DateIndex, ed.Files.Form1041Index, ed.Files.Form1041File);
}

void OpenT1042eFiles(TEdition& ed) {
  OpenFileSet(ed, "t1042e.dat", Form1042eRecLen, ed.Files.Form1042eFile,
              {{&ed.Files.Form1042eIndex, {"t1042e.idx", 21, false, ""}},
               {&ed.Files.Form1042eDateIndex, {"t1042eb.idx", 29, false, ""}}});
}
void CloseT1042eFiles(TEdition& ed) {
  CloseInOrder(ed.Files.Form1042eDateIndex, ed.Files.Form1042eIndex, ed.Files.Form1042eFile);
}

void OpenTrainingFactorFile(TEdition& ed) {
  TFileSetOptions opt;
  // Looked for by the engine's search, but with no CreateFolder, so a writing edition that finds
  // none makes it in the current folder.
  opt.Search = true;
  OpenFileSet(ed, "szakszor.dat", TrainingFactorRecLen, ed.Files.TrainingFactorFile,
              {{&ed.Files.TrainingFactorIndex, {"szakszor.idx", 12, false, ""}}}, opt);
}
void CloseTrainingFactorFile(TEdition& ed) {
  CloseInOrder(ed.Files.TrainingFactorIndex, ed.Files.TrainingFactorFile);
}

void OpenYearEarningsFiles(TEdition& ed) {
  // Both years use the same key of 11 + 4 = 15 characters, so ReadYearEarningsPair can look up
  // both files with one key.
  OpenFileSet(ed, "ker2024.dat", YearEarningsRecLen, ed.Files.YearEarningsFile,
              {{&ed.Files.YearEarningsIndex, {"ker2024.idx", 15, false, "1 11 42 4"}}});
  OpenFileSet(ed, "ker2023.dat", YearEarningsRecLen, ed.Files.PrevYearEarningsFile,
              {{&ed.Files.PrevYearEarningsIndex, {"ker2023.idx", 15, false, "1 11 42 4"}}});
}
void CloseYearEarningsFiles(TEdition& ed) {
  CloseInOrder(ed.Files.PrevYearEarningsIndex, ed.Files.PrevYearEarningsFile, ed.Files.YearEarningsIndex,
               ed.Files.YearEarningsFile);
}

// --- Lookups ----------------------------------------------------------------------

namespace {

// Person data copied from the master into a period record: offset, length,
// and whether the field is text (copied up to a zero byte, blank-padded) or
// binary (copied byte for byte).
struct TCopyField {
  // One offset serves both sides, so the master and the period record must keep these fields in
  // the same places.
  std::uint16_t Ofs, Len;
  bool Text;
};
// Copied for each period type.
constexpr TCopyField kAlways[] = {
    {82, 25, true},   {107, 25, true},  {132, 8, true},   {140, 20, true},  {160, 1, true},
    {161, 8, true},   {169, 4, true},   {173, 20, true},  {193, 20, true},  {213, 6, true},
    {219, 10, true},  {229, 4, true},   {1495, 20, true}, {1515, 20, true}, {1535, 6, true},
    {1541, 10, true}, {277, 2, true},   {1643, 21, true}, {292, 9, true},   {301, 10, true},
    {311, 20, true},  {331, 2, true},   {589, 1, true},   {896, 2, true},   {898, 25, true},
    {923, 25, true},  {998, 25, true},  {1023, 25, true}, {948, 25, true},  {973, 25, true},
    {349, 25, true},  {1150, 11, true}, {2000, 2, false}, {1599, 20, true}, {1619, 24, true},
    {1715, 40, true}, {1048, 11, true}, {1059, 40, true}, {1099, 11, true}, {1110, 40, true},
};
// Copied as well unless the period is of type 1.
constexpr TCopyField kNotType1[] = {
    {1755, 55, false}, {1810, 2, false}, {1812, 1, true}, {728, 8, false}, {1813, 95, false},
    {744, 8, false},   {1908, 90, false}, {1998, 2, false}, {760, 8, false},
};
// Copied on top of the other two lists for type 3.
constexpr TCopyField kType3[] = {
    {1170, 8, true},  {1178, 8, true},  {680, 8, false},  {1262, 20, false}, {1250, 8, true},  {1322, 10, true},
    {1282, 40, true}, {1332, 8, true},  {2025, 1, true},  {696, 8, false},   {1340, 95, false}, {1186, 1, true},
    {1187, 8, false}, {1475, 10, true}, {1435, 40, true}, {1240, 1, true},   {712, 8, false},
};

template <std::size_t N>
void CopyFields(const TEmployeeRec& from, TPeriodRec& to, const TCopyField (&fields)[N]) {
  for (const TCopyField& f : fields) {
    if (!f.Text) {
      std::memcpy(to.data() + f.Ofs, from.data() + f.Ofs, f.Len);
      continue;
    }
    // An 8-byte field holding "AB", a zero and leftovers arrives as "AB" and six blanks; what
    // stands after the zero is not carried over. Without a zero byte n reaches Len and nothing is
    // padded.
    std::size_t n = 0;
    while (n < f.Len && from.Bytes[f.Ofs + n] != 0) ++n;
    std::memcpy(to.data() + f.Ofs, from.data() + f.Ofs, n);
    std::memset(to.data() + f.Ofs + n, ' ', f.Len - n);
  }
}

std::string KeyText(std::string_view s, std::size_t len) { return PadRight(s, static_cast<int>(len)); }

}  // namespace

// The type is read from the period record itself, so rec must have been read before the call. Type
// 1 gets the first list, type 3 all three, and the others the first two.
void CopyPersonDataToPeriod(const TEmployeeRec& master, TPeriodRec& rec) {
  CopyFields(master, rec, kAlways);
  const std::int16_t type = TextToInt16(RawText(rec.data(), Emp::PeriodType));
  if (type != 1) CopyFields(master, rec, kNotType1);
  if (type == 3) CopyFields(master, rec, kType3);
}

// Finds the record for a person's key, which needs at least 11 characters. kind 1 means the master
// record, with recNo in the employee file; kind 2 means a period record, with recNo in the period
// file. The two numbers are not interchangeable.
bool FindRelationshipRecord(TEdition& ed, bool periodFlag, std::string_view key, std::int32_t& recNo,
                            TEmployeeRec& rec, std::int16_t& kind) {
  // A search that finds nothing clears OpOk; the value from before is put back, so that a plain
  // miss does not look like a file failure to the caller.
  const bool savedOk = OpOk;
  TFileHandles& f = ed.Files;
  if (!f.EmployeeIndex.DataFile.IsOpen() || key.size() < 11) return false;
  std::string k(key);
  std::int32_t rn = 0;
  FindKeyOrNext(f.EmployeeIndex, rn, k);
  // The search may stop at the next person's key, which comes back in k, so the first 11
  // characters are compared.
  if (!OpOk || k.compare(0, 11, key.substr(0, 11)) != 0) {
    OpOk = savedOk;
    return false;
  }
  TEmployeeRec master;
  ReadRecord(f.EmployeeFile, rn, master.data());
  if (!RecordLive) return false;
  const std::string masterKey = std::string(RawText(master.data(), Emp::Id)) +
                                std::string(RawText(master.data(), Emp::RelationshipNo));
  // Without periodFlag the master found is taken whatever relationship number the key holds. With
  // it, the key padded to 15 must equal the master's id and relationship number, or the period
  // files are searched.
  if (!periodFlag || KeyText(key, 15) == masterKey) {
    rec = master;
    recNo = rn;
    kind = 1;
    OpOk = savedOk;
    return true;
  }
  if (f.PeriodIndex.DataFile.IsOpen()) {
    // The order is a ranking: the first type with a matching period record wins, and a miss goes
    // on to the next type.
    for (const char* type : {"01", "03", "04"}) {
      const std::string prefix = type + std::string(key);
      std::string pk = prefix;
      std::int32_t pn = 0;
      FindKeyOrNext(f.PeriodIndex, pn, pk);
      if (!OpOk || pk.compare(0, prefix.size(), prefix) != 0) continue;
      // Reads straight into rec, so rec may be overwritten although the function then returns
      // false; recNo and kind are set only on success.
      ReadRecord(f.PeriodFile, pn, rec.data());
      if (!RecordLive) return false;
      // The period keeps its own values, but the listed person fields come from the master, so
      // that later changes there show in the period too.
      CopyPersonDataToPeriod(master, rec);
      recNo = pn;
      kind = 2;
      OpOk = savedOk;
      return true;
    }
  }
  OpOk = savedOk;
  return false;
}

bool IsFlaggedEmployee(TEdition& ed, std::string_view id) {
  if (!ed.Files.EmployeeIndex.DataFile.IsOpen()) return false;
  std::string key(id);
  std::int32_t rn = 0;
  TEmployeeRec rec;
  FindRecordByKey(ed.Files.EmployeeIndex, key, ed.Files.EmployeeFile, rn, rec.data());
  // Kept at once, so that the lock call below cannot change the answer.
  const bool found = OpOk;
  if (found && RecordLockingOn) SetRecordLock(ed.Files.EmployeeFile, rn, 1);
  return found && GetChar(rec.data(), Emp::FlaggedOfs) == 'I';
}

// False means a closed index, an unknown key or a record that is not live; rec is to be used only
// after true.
bool FindBenefitById(TEdition& ed, std::string_view key, std::int32_t& recNo,
                     std::array<unsigned char, BenefitRecLen>& rec) {
  if (!ed.Files.BenefitIdIndex.DataFile.IsOpen()) return false;
  std::string k(key);
  FindExactKey(ed.Files.BenefitIdIndex, recNo, k);
  if (!OpOk) return false;
  ReadRecord(ed.Files.BenefitFile, recNo, rec.data());
  return RecordLive;
}

bool FindTrainingFactorRec(TEdition& ed, std::string_view key,
                           std::array<unsigned char, TrainingFactorRecLen>& rec) {
  if (!ed.Files.TrainingFactorIndex.DataFile.IsOpen()) return false;
  std::string k(key);
  // Codes beginning with 4 share the records of those beginning with 2: "4123" is looked up as
  // "2123".
  if (!k.empty() && k[0] == '4') k[0] = '2';
  SuspendRecordLocking();
  std::int32_t rn = 0;
  FindRecordByKey(ed.Files.TrainingFactorIndex, k, ed.Files.TrainingFactorFile, rn, rec.data());
  // Saved before locking is resumed; Suspend and Resume must stay paired on every way out, so no
  // return may come between them.
  const bool found = OpOk;
  ResumeRecordLocking();
  return found;
}

void ReadYearEarningsPair(TEdition& ed, const TEmployeeRec& master,
                          std::array<unsigned char, YearEarningsRecLen>& previous,
                          std::array<unsigned char, YearEarningsRecLen>& current) {
  const std::string key = std::string(RawText(master.data(), Emp::Id)) +
                          std::string(RawText(master.data(), Emp::RelationshipNo));
  // Leaves out zeroed when the index is closed, the key is missing or the record is not live, so
  // that the caller never sees leftovers. The key is copied for each file because the search takes
  // a changeable text.
  auto readOne = [&](TIndexFile& index, TDataFile& data, std::array<unsigned char, YearEarningsRecLen>& out) {
    out.fill(0);
    if (!index.DataFile.IsOpen()) return;
    std::string k = key;
    std::int32_t rn = 0;
    FindExactKey(index, rn, k);
    if (!OpOk) return;
    ReadRecord(data, rn, out.data());
    if (!RecordLive) out.fill(0);
  };
  readOne(ed.Files.PrevYearEarningsIndex, ed.Files.PrevYearEarningsFile, previous);
  readOne(ed.Files.YearEarningsIndex, ed.Files.YearEarningsFile, current);
}

// --- Code tables ---------------------------------------------------------------------

void OpenCommonCodeFile(TEdition& ed) {
  OpenCodeFile(ed, "kozkod", ed.Files.CommonCodeFile, ed.Files.CommonCodeIndex, true, kCommonCodeDefs);
}
void CloseCommonCodeFile(TEdition& ed) {
  CloseInOrder(ed.Files.CommonCodeIndex, ed.Files.CommonCodeFile);
}
void OpenCodeFiles(TEdition& ed) {
  // The firm's table lies in the current folder, while the common one is searched for and, if new,
  // made in the program's folder.
  OpenCodeFile(ed, "kod", ed.Files.FirmCodeFile, ed.Files.FirmCodeIndex, false, kFirmCodeDefs);
  OpenCommonCodeFile(ed);
}
void CloseCodeFiles(TEdition& ed) {
  CloseIfOpen(ed.Files.FirmCodeIndex);
  CloseIfOpen(ed.Files.FirmCodeFile);
  CloseCommonCodeFile(ed);
}

// Sets the current file and index, which the lookups below share, so each of them calls this
// first. A letter outside the list, a blank too, leads to the firm's file.
void SelectCodeFile(TEdition& ed, char letter) {
  const bool common = std::string_view("CDEFIJKO").find(letter) != std::string_view::npos;
  ed.Files.CurrentCodeFile = common ? &ed.Files.CommonCodeFile : &ed.Files.FirmCodeFile;
  ed.Files.CurrentCodeIndex = common ? &ed.Files.CommonCodeIndex : &ed.Files.FirmCodeIndex;
}

namespace {
// The letter is passed apart from the key, because a definition's key begins with a blank and
// would not tell which file to use.
bool FindCodeKey(TEdition& ed, char letter, const std::string& key9, TCodeRec& rec) {
  SelectCodeFile(ed, letter);
  if (!ed.Files.CurrentCodeIndex->DataFile.IsOpen()) return false;
  SuspendRecordLocking();
  std::string k = key9;
  std::int32_t rn = 0;
  FindRecordByKey(*ed.Files.CurrentCodeIndex, k, *ed.Files.CurrentCodeFile, rn, rec.data());
  const bool found = OpOk;
  ResumeRecordLocking();
  return found;
}
}  // namespace

bool FindCodeRec(TEdition& ed, std::string_view letterAndCode, TCodeRec& rec) {
  return FindCodeKey(ed, letterAndCode.empty() ? ' ' : letterAndCode[0], KeyText(letterAndCode, CodeKeyLen), rec);
}

void ReadCodeTableDef(TEdition& ed, std::string& name, char letter, std::int16_t& codeLength,
                      std::int16_t& textLength) {
  name.clear();
  codeLength = textLength = 0;
  TCodeRec rec;
  // A definition is stored under a blank followed by its letter, as WriteCodeDefinitions writes
  // it.
  std::string key = " ";
  key += letter;
  if (!FindCodeKey(ed, letter, KeyText(key, CodeKeyLen), rec)) return;
  const std::string text = GetText(rec.data(), CodeRecLayout.Field("Text"));
  // A value is taken when another field follows it: "FEOR;4;70;N" has four fields and fills all
  // three results. A shorter text leaves the later ones empty or 0.
  const int fields = FieldCountAnsi(text, ';');
  if (fields > 1) name = NthFieldAnsi(text, ';', 1);
  if (fields > 2) codeLength = TextToInt16(NthFieldAnsi(text, ';', 2));
  if (fields > 3) textLength = TextToInt16(NthFieldAnsi(text, ';', 3));
}

bool CodeKindHasEntries(TEdition& ed, char letter) {
  SelectCodeFile(ed, letter);
  if (!ed.Files.CurrentCodeIndex->DataFile.IsOpen()) return false;
  std::string k(1, letter);
  std::int32_t rn = 0;
  // Finds the first key at or after the letter, so the letter must be checked again: with no
  // entries the search lands on a later table. Definitions begin with a blank and do not count.
  FindKeyOrNext(*ed.Files.CurrentCodeIndex, rn, k);
  return OpOk && !k.empty() && k[0] == letter;
}

// --- Work schedules ------------------------------------------------------------------

void LoadWorkSchedules(TEdition& ed, std::string_view period) {
  // Cleared before the open, so that a missing file leaves no schedules of another period. A zero
  // first byte marks an empty place for GetWorkSchedule.
  for (auto& s : ed.WorkSchedules) s.Fill(0);
  TDataFile f;
  const std::string name = "mrend" + std::string(period.substr(0, 2)) + ".dat";
  if (ed.ReadOnly) SetNextOpenMode(OpenModeReadOnlyDenyWrite, 0);
  OpenDataFile(f, name, WorkScheduleRecLen);
  if (ed.ReadOnly) RestoreNextOpenMode();
  if (!OpOk) return;
  // Records are numbered from 1 and the count includes place 0, so with 5 slots records 1 to 4 are
  // read.
  const std::int32_t slots = CountRecordSlots(f);
  TWorkScheduleRec rec;
  for (std::int32_t r = 1; r < slots; ++r) {
    ReadRecord(f, r, rec.data());
    if (!RecordLive) continue;
    // The record's first character is its number: '3' goes to place 3. Other characters are
    // skipped, and of two live records with the same digit the later one stays.
    const int slot = rec.Bytes[0] - '0';
    if (slot >= 0 && slot <= 9) ed.WorkSchedules[static_cast<std::size_t>(slot)] = rec;
  }
  CloseDataFile(f);
}

// Nothing is left open: LoadWorkSchedules closes the file itself, and the schedules stay in
// memory.
void CloseWorkSchedules(TEdition&) {}

bool GetWorkSchedule(const TEdition& ed, std::string_view number, TWorkScheduleRec& rec) {
  const std::int16_t n = TextToInt16(number);
  // Numbers outside 1 to 8 and empty places give false and leave rec as it was.
  if (n < 1 || n > 8 || ed.WorkSchedules[static_cast<std::size_t>(n)].Bytes[0] == 0) return false;
  rec = ed.WorkSchedules[static_cast<std::size_t>(n)];
  return true;
}

// --- Month extracts ------------------------------------------------------------------

std::string ExtractMonthOfName(std::string_view name) {
  // "$ho2405x.dat" gives "2405". The capitals are used only for the search and do not change the
  // length, so the position also fits the original name; a name without "$ho" gives an empty text.
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const std::size_t at = upper.find("$HO");
  if (at == std::string::npos) return "";
  return std::string(name.substr(at + 3, 4));
}

// A name without a month is opened as an ordinary payment file. Otherwise the month's records are
// copied into a new extract: mode 2 scans in file order, mode 0 follows the fizelsz index, other
// modes the fizbev index. For an extract, true means at least one record was copied, and file then
// stays open until CloseMonthExtract.
bool OpenMonthExtract(TEdition& ed, int mode, TDataFile& file, std::string_view name) {
  const std::string month = ExtractMonthOfName(name);
  if (month.empty()) {
    if (ed.ReadOnly) SetNextOpenMode(OpenModeReadOnlyDenyWrite, 0);
    OpenDataFile(file, std::string(name), PaymentRecLen);
    if (ed.ReadOnly) RestoreNextOpenMode();
    return OpOk;
  }
  WriteWrapped("Állomány képzése..."_852);
  TFileHandles& f = ed.Files;
  // Opened here unless this edition holds them open already.
  const bool openedHere = !f.PaymentFile.IsOpen();
  if (openedHere) OpenPaymentFiles(ed);
  const std::string extract = "$ho" + month + StationTag + ".dat";
  // Only the month is taken from name; the extract's own name carries the station tag, so that
  // stations with different tags do not write to one file. The read-only edition puts it in the
  // private folder.
  const std::string target = ed.ReadOnly ? PrivateTempFolder852() + "\\" + extract : extract;
  CreateDataFile(file, target, PaymentRecLen);
  bool any = false;
  if (OpOk && f.PaymentFile.IsOpen()) {
    std::array<unsigned char, PaymentRecLen> rec;
    auto append = [&](std::int32_t rn) {
      ReadRecord(f.PaymentFile, rn, rec.data());
      if (!RecordLive) return;
      std::int32_t newNo = 0;
      StoreNewRecord(file, newNo, rec.data());
      any = true;
    };
    if (mode == 2) {
      const std::int32_t slots = CountRecordSlots(f.PaymentFile);
      for (std::int32_t r = 1; r < slots; ++r) {
        ReadRecord(f.PaymentFile, r, rec.data());
        // The four characters at offset 50 hold the record's month, compared here because this
        // mode uses no index.
        if (!RecordLive || RawText(rec.data(), TField{50, 4}) != month) continue;
        std::int32_t newNo = 0;
        StoreNewRecord(file, newNo, rec.data());
        any = true;
      }
    } else {
      TIndexFile& index = mode == 0 ? f.FizelszIndex : f.FizbevIndex;
      if (index.DataFile.IsOpen()) {
        std::string k = month;
        std::int32_t rn = 0;
        // The month alone is the beginning of the key, so this stops at its first record, and the
        // walk below ends at the first key with another beginning.
        FindKeyOrNext(index, rn, k);
        while (OpOk && k.compare(0, month.size(), month) == 0) {
          // Both calls report through OpOk, and the loop tests it after the move, so a record that
          // is not live does not end the walk.
          append(rn);
          MoveToNextKey(index, rn, k);
        }
      }
    }
  }
  // Closes the payment files only if they were opened here, so that handles the caller already had
  // open stay usable.
  if (openedHere) ClosePaymentFiles(ed);
  MoveCursor(0, CursorRow());
  ClearToEol();
  if (any) return true;
  if (file.IsOpen()) {
    // The path is copied before closing, because it is needed afterwards to delete the empty
    // extract.
    const std::string path = file.Path;
    CloseDataFile(file);
    platform::DeleteOneFilePath(path);
  }
  return false;
}

void CloseMonthExtract(TDataFile& file) {
  if (!file.IsOpen()) return;
  // Decided on the name without its folder, so that a folder containing "$ho" does not get an
  // ordinary payment file deleted. Extracts are temporary and go away on closing.
  const bool erase = !ExtractMonthOfName(BaseFileName(file.Name)).empty();
  const std::string path = file.Path;
  CloseDataFile(file);
  if (erase) platform::DeleteOneFilePath(path);
}

}  // namespace Year2024
