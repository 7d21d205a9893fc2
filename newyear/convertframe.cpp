/*
 * Moves fixed-length records from one data file to another through a caller's rule and keeps the
 * indexes in step. Walk reads the live records, lets the rule fill a zeroed buffer and passes kept
 * ones to StoreWithKeys, which adds the record and its keys. ConvertRecordFile creates and closes
 * the target itself and can rebuild an index afterwards; ConvertIntoOpenFiles adds to files the
 * caller has open and leaves them open. Failures collect in one TFileResult, whose Failed flag
 * ends the walk. The engine reports through the globals OpOk and LastIoResult, so they are read
 * right after the call they belong to.
 */
#include "newyear/convertframe.h"

#include <cstring>

#include "newyear/ioerror.h"
#include "platform/cp852.h"
#include "platform/files.h"
#include "recfile/engine_faults.h"
#include "recfile/engine_status.h"
#include "recfile/rebuild.h"

namespace NewYear {

namespace {

const std::string kKeyRefused = std::string("kulcsütközés"_852);

std::string ShortName(const std::string& path) {
  const std::size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string IoText(int io) { return IoReason(io); }

// The old file opened, or the result says why not.
bool OpenOld(const TConvertJob& job, TDataFile& old, TFileResult& r) {
  OpenOldFile(old, job.OldFile, job.RecLen);
  if (OpOk) return true;
  if (LastIoResult == 2) {
    r.Missing = true;
  } else {
    r.Fail(std::string("A régi állomány nem nyitható meg: "_852) + job.OldFile + IoText(LastIoResult));
  }
  return false;
}

// Walks the old file; Store puts a kept record into the target and reports
// whether it stayed there.
void Walk(TDataFile& old, const TConvertJob& job, const TRecordRule& rule, TFileResult& r,
          const std::function<bool(unsigned char* rec, std::string& rule)>& store) {
  std::vector<unsigned char> in(job.RecLen), out(job.RecLen);
  // Record numbers run from 1 to slots - 1, so slot 0 is not read: 4 slots mean records 1, 2 and
  // 3.
  const std::int32_t slots = CountRecordSlots(old);
  for (std::int32_t n = 1; n < slots && !r.Failed; ++n) {
    ReadRecord(old, n, in.data());
    if (LastIoResult != 0) {
      r.Fail(std::string("Olvasási hiba: "_852) + job.OldFile + IoText(LastIoResult));
      break;
    }
    if (!RecordLive) continue;
    // The buffer is reused, so it is zeroed for each record; otherwise bytes a rule does not set
    // would carry over from the record before.
    std::fill(out.begin(), out.end(), 0);
    std::string dropRule;
    // Taken afresh just before the rule, so Moved() tells of faults during this one call. It is
    // asked before keep is looked at, because a rule that searched a damaged index may have
    // answered wrongly either way.
    const TEngineFaultWatch faults;
    const bool keep = rule(in.data(), out.data(), dropRule);
    if (faults.Moved()) {
      r.Fail(EngineFaultText());
      break;
    }
    if (!keep) {
      r.Drop(dropRule);
      continue;
    }
    // A false answer has two meanings: a refused key is counted as a drop, while a failed write
    // has already set Failed and must not count as a drop too.
    if (store(out.data(), dropRule)) {
      ++r.Kept;
    } else if (!r.Failed) {
      r.Drop(dropRule);
    }
  }
}

// Adds the record and its keys; a refused key takes the record (and the keys
// already added) out again.
bool StoreWithKeys(TDataFile& data, const std::vector<std::pair<TIndexFile*, TRecordKey>>& indexes,
                   unsigned char* rec, std::string& dropRule, TFileResult& r, const std::string& name) {
  std::int32_t recNo = 0;
  StoreNewRecord(data, recNo, rec);
  if (LastIoResult != 0 || recNo <= 0) {
    r.Fail(std::string("Írási hiba: "_852) + name + IoText(LastIoResult));
    return false;
  }
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    std::string key = indexes[i].second(rec);
    std::int32_t no = recNo;
    InsertKey(*indexes[i].first, no, key);
    if (!OpOk) {
      // Only a key that is already present counts as a refusal. Another index fault fails the
      // whole file, and nothing is taken back.
      if (LastIndexFault != TIndexFault::kPresent) {
        r.Fail(std::string("Indexhiba: "_852) + indexes[i].first->DataFile.GivenName);
        return false;
      }
      // Undoes indexes 0 to i - 1: when the third index refuses, i is 2 and keys 0 and 1 come out.
      // The keys are cut from rec again, so rec must not have changed since they went in.
      for (std::size_t j = 0; j < i; ++j) {
        std::string k = indexes[j].second(rec);
        std::int32_t m = recNo;
        RemoveKey(*indexes[j].first, m, k);
      }
      DeleteRecord(data, recNo);
      dropRule = kKeyRefused;
      return false;
    }
  }
  return true;
}

// The refused keys of a rebuild, from its error list (one line per key after
// the first); the list stays beside the index for the clerk. An index named
// without a folder stands beside the new data file.
int RefusedByRebuild(const TRebuildSpec& spec, const std::string& newFile) {
  // "dt" with the new file "x/dt.dat" reads x/dt_hiba.txt, while "x/fox" is used as it stands. A
  // list that cannot be read counts as no refusals, and one of 4 lines as 3.
  const bool hasFolder = spec.IndexName.find_first_of("\\/") != std::string::npos;
  const std::size_t slash = newFile.find_last_of("\\/");
  const std::string dir = hasFolder || slash == std::string::npos ? "" : newFile.substr(0, slash + 1);
  std::string bytes;
  if (platform::ReadWholeFile(dir + spec.IndexName + "_hiba.txt", bytes) != 0) return 0;
  int lines = 0;
  for (char c : bytes) lines += c == '\n';
  return lines > 0 ? lines - 1 : 0;
}

}  // namespace

std::string EngineFaultText() {
  const TEngineFault f = LastEngineFault();
  std::string text = std::string("Hibás állomány: "_852) + f.File;
  if (!f.What.empty() && f.What.find(f.File) == std::string::npos) text += " (" + f.What + ")";
  return text;
}

void CopyRanges(const unsigned char* from, unsigned char* to, std::initializer_list<TByteRange> ranges) {
  for (const auto& r : ranges) std::memcpy(to + r.Ofs, from + r.Ofs, r.Len);
}

// Takes off one trailing separator, so "new/" and "new" both give "new/kod.dat". An empty dir
// gives the bare name, a file in the current folder.
std::string InFolder(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string d(dir);
  if (d.back() == '\\' || d.back() == '/') d.pop_back();
  return d + "/" + std::string(name);
}

void OpenOldFile(TDataFile& f, const std::string& name, std::int16_t recLen) {
  SetNextOpenMode(OpenModeReadOnlyDenyWrite, 0);
  OpenDataFile(f, name, recLen);
  // Kept across RestoreNextOpenMode so that the caller sees the outcome of the open itself.
  const bool ok = OpOk;
  const std::int16_t io = LastIoResult;
  RestoreNextOpenMode();
  OpOk = ok;
  LastIoResult = io;
}

TFileResult ConvertRecordFile(const TConvertJob& job, const TRecordRule& rule) {
  TFileResult r;
  r.File = ShortName(job.OldFile);
  TDataFile old;
  if (!OpenOld(job, old, r)) return r;
  Say(job.Caption);
  TDataFile data;
  // The pairs in indexes point at these files; unique_ptr keeps their addresses fixed while the
  // vector grows.
  std::vector<std::unique_ptr<TIndexFile>> owned;
  std::vector<std::pair<TIndexFile*, TRecordKey>> indexes;
  // The new files are this run's alone until the firm is done: held
  // exclusively, they are written without record locks, and the indexes keep
  // their changed pages until the close.
  {
    TNextOpenModeScope exclusive(OpenModeExclusive, 0);
    CreateDataFile(data, job.NewFile, job.RecLen);
    if (!OpOk) {
      r.Fail(std::string("Nem hozható létre: "_852) + job.NewFile + IoText(LastIoResult));
    }
    for (const auto& ix : job.Indexes) {
      if (r.Failed) break;
      owned.push_back(std::make_unique<TIndexFile>());
      CreateIndexFile(*owned.back(), ix.Name, ix.KeyLength, ix.Duplicates ? 1 : 0);
      if (!OpOk) {
        r.Fail(std::string("Nem hozható létre: "_852) + ix.Name + IoText(LastIoResult));
        break;
      }
      indexes.emplace_back(owned.back().get(), ix.Key);
    }
  }
  if (!r.Failed) {
    Walk(old, job, rule, r, [&](unsigned char* rec, std::string& dropRule) {
      return StoreWithKeys(data, indexes, rec, dropRule, r, job.NewFile);
    });
  }
  CloseDataFile(old);
  for (auto& ix : owned) {
    if (ix->DataFile.IsOpen()) CloseIndexFile(*ix);
  }
  if (data.IsOpen()) {
    FlushDataFile(data);
    CloseDataFile(data);
  }
  EndLine();
  // Comes after the close, since the new file was held exclusively until then.
  if (!r.Failed && !job.RebuildSpec.DataName.empty()) {
    const bool saved = ReindexAutoDelete;
    ReindexAutoDelete = true;
    RebuildIndex(false, job.RebuildSpec);
    const bool ok = OpOk;
    ReindexAutoDelete = saved;
    if (!ok) {
      r.Fail(std::string("Az index nem építhető fel: "_852) + RebuildSpecText(job.RebuildSpec));
    } else {
      const int refused = RefusedByRebuild(job.RebuildSpec, job.NewFile);
      for (int i = 0; i < refused; ++i) r.Drop(kKeyRefused);
      // The walk counted these records as kept: 100 kept with 3 refused keys becomes 97 kept and 3
      // dropped.
      r.Kept -= refused;
    }
  }
  return r;
}

TFileResult ConvertIntoOpenFiles(const TConvertJob& job, const TOpenTarget& target, const TRecordRule& rule) {
  TFileResult r;
  r.File = ShortName(job.OldFile);
  if (job.CaptionFirst) Say(job.Caption);
  TDataFile old;
  if (!OpenOld(job, old, r)) {
    if (job.CaptionFirst) EndLine();
    return r;
  }
  if (!job.CaptionFirst) Say(job.Caption);
  if (target.Data == nullptr || !target.Data->IsOpen()) {
    r.Fail(std::string("Az új állomány nincs nyitva: "_852) + job.NewFile);
  } else {
    Walk(old, job, rule, r, [&](unsigned char* rec, std::string& dropRule) {
      return StoreWithKeys(*target.Data, target.Indexes, rec, dropRule, r, job.NewFile);
    });
  }
  CloseDataFile(old);
  EndLine();
  return r;
}

}  // namespace NewYear
