#include "recfile/rebuild.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string_view>
#include <vector>

#include "core/codepage.h"
#include "core/recfield.h"
#include "platform/cp852.h"
#include "platform/deferred_signals.h"
#include "platform/durable.h"
#include "platform/file_names.h"
#include "platform/filelock.h"
#include "platform/io_result.h"
#include "platform/files.h"
#include "platform/protected_files.h"
#include "platform/replace_file.h"
#include "recfile/bulkbuild.h"
#include "recfile/engine_faults.h"
#include "recfile/engine_ui.h"
#include "recfile/file_access.h"
#include "recfile/indexfile.h"
#include "recfile/locking.h"
#include "recfile/sort.h"

namespace {

// Sort item of the rebuild, 507 bytes:
//   offset  width  field
//   0       1      key length (0..246)
//   1       246    key bytes
//   247     4      RecNo, signed 32-bit LE
//   251     1      sort key length (0..255)
//   252     255    sort key: the key followed by the ten digits of
//                  2147483647 - RecNo (cut to 255 characters)
// Items are ordered by key (unsigned bytes, a prefix first), then by falling
// record number: the order the sort key stands for, without its cut.
namespace RebuildItemLayout {
constexpr auto kLayout = LayoutFromWidths(507, {{"KeyLen", 1},
                                                {"Key", MaxKeyLength},
                                                {"RecNo", 4},
                                                {"SortKeyLen", 1},
                                                {"SortKey", 255}});
static_assert(kLayout.Valid());
constexpr std::size_t kKeyLenOfs = kLayout.Field("KeyLen").Ofs, kKeyOfs = kLayout.Field("Key").Ofs;
constexpr std::size_t kRecNoOfs = kLayout.Field("RecNo").Ofs;
constexpr std::size_t kSortKeyLenOfs = kLayout.Field("SortKeyLen").Ofs, kSortKeyOfs = kLayout.Field("SortKey").Ofs;
constexpr std::size_t kSortKeyLen = kLayout.Field("SortKey").Len;
constexpr std::size_t kItemLen = kLayout.RecLen;
static_assert(kRecNoOfs == 247 && kSortKeyOfs == 252);
}  // namespace RebuildItemLayout

std::string T(std::string_view v) { return std::string(v); }

constexpr std::string_view kUsage = "Datafile Indexfile Rh D Kp Kh [Kp Kh]...";

// --- Text output --------------------------------------------------------------

void UiWrite(const std::string& text) {
  if (RebuildUi.Write) RebuildUi.Write(text); else std::cerr << EngineTextToUtf8(text);
}
void UiNewLine() {
  if (RebuildUi.NewLine) RebuildUi.NewLine(); else std::cerr << '\n';
}
void UiMark() {
  if (RebuildUi.MarkCount) RebuildUi.MarkCount();
}
void UiCount(std::int64_t n) {
  if (!RebuildUi.ShowCount) return;
  char b[24];
  std::snprintf(b, sizeof b, "%6lld", static_cast<long long>(n));  // picture "######"
  RebuildUi.ShowCount(b);
}

std::string Digits10(std::int64_t n) {  // picture "@@@@@@@@@@"
  char b[24];
  std::snprintf(b, sizeof b, "%010lld", static_cast<long long>(n));
  return b;
}

std::string PadDots(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), '.');
  return s;
}

// --- Specification --------------------------------------------------------------

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) words.push_back(s.substr(i, j - i));
    i = j;
  }
  return words;
}

// A signed 16-bit number; 0 for anything else.
int Int16Of(const std::string& w) {
  std::size_t i = 0;
  bool neg = false;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) neg = w[i++] == '-';
  if (i == w.size()) return 0;
  long v = 0;
  for (; i < w.size(); ++i) {
    if (w[i] < '0' || w[i] > '9') return 0;
    v = v * 10 + (w[i] - '0');
    if (v > 32768) return 0;
  }
  v = neg ? -v : v;
  return v >= -32768 && v <= 32767 ? static_cast<int>(v) : 0;
}

// Parses and checks the specification; on a fault returns the reason.
bool ParseSpec(const std::vector<std::string>& w, TRebuildSpec& spec, std::string& why) {
  if (w.size() < 6) {
    why = T("Hiányos leírás: "_852);
    why += kUsage;
    return false;
  }
  if ((w.size() - 4) % 2 != 0) {
    why = T("Az utolsó kulcsrész hossza hiányzik."_852);
    return false;
  }
  spec.DataName = w[0];
  spec.IndexName = w[1];
  spec.RecLen = Int16Of(w[2]);
  spec.Duplicates = Int16Of(w[3]);
  if (spec.RecLen < MinRecordLen || spec.RecLen > MaxRecordLen) {
    why = T("A rekordhossz "_852) + std::to_string(MinRecordLen) + T(" és "_852) + std::to_string(MaxRecordLen) +
          T(" közötti szám lehet: "_852) + w[2];
    return false;
  }
  if (spec.Duplicates != 0 && spec.Duplicates != 1) {
    why = T("Az ismétlődő kulcsok jelzője 0 vagy 1 lehet: "_852) + w[3];
    return false;
  }
  const std::size_t parts = (w.size() - 4) / 2;
  if (parts > 5) {
    why = T("Legfeljebb 5 kulcsrész lehet."_852);
    return false;
  }
  for (std::size_t p = 0; p < parts; ++p) {
    TKeyPart part{Int16Of(w[4 + 2 * p]), Int16Of(w[5 + 2 * p])};
    if (part.Pos < 1 || part.Len < 1 || part.Pos + part.Len - 1 > spec.RecLen) {
      why = T("A kulcsrész nincs a rekordon belül: "_852) + w[4 + 2 * p] + " " + w[5 + 2 * p];
      return false;
    }
    spec.Parts.push_back(part);
    spec.KeyLength += part.Len;
  }
  if (spec.KeyLength > MaxKeyLength) {
    why = T("A kulcs hossza ("_852) + std::to_string(spec.KeyLength) + T(") több "_852) +
          std::to_string(MaxKeyLength) + T(" karakternél."_852);
    return false;
  }
  return true;
}

void PutI32(std::uint8_t* p, std::int32_t value) { PutInt32(p, 0, value); }
std::int32_t GetI32(const std::uint8_t* p) { return GetInt32(p, 0); }

bool ItemLess(const void* a, const void* b) {
  using namespace RebuildItemLayout;
  const auto* x = static_cast<const std::uint8_t*>(a);
  const auto* y = static_cast<const std::uint8_t*>(b);
  const std::string_view kx(reinterpret_cast<const char*>(x + kKeyOfs), x[kKeyLenOfs]);
  const std::string_view ky(reinterpret_cast<const char*>(y + kKeyOfs), y[kKeyLenOfs]);
  const int c = CompareKeys(kx, ky, 0, 0, false);
  if (c != 0) return c < 0;
  return GetI32(x + kRecNoOfs) > GetI32(y + kRecNoOfs);
}

void SayBadSpec(const std::string& spec, const std::string& why) {
  NoteEngineFault(spec, T("Hibás indexleírás:"_852));
  EngineShowMessage({T("Hibás indexleírás:"_852), spec, why});
}

// The file is named with its folder, and the result with the system's
// reason for it.
void SayIoFault(const std::string& name, int code) {
  std::string where = name;
  if (where.empty() || (where.front() != '/' && where.find(':') == std::string::npos))
    where = platform::NameFromUtf8(platform::CurrentFolderPath()) + "/" + where;
  const std::string result = T("hibakód: "_852) + std::to_string(code) + " (" +
                             platform::NameFromUtf8(platform::IoReasonText(code)) + ")";
  // The noted fault carries the result and its reason too: callers that name
  // the failed file in their own lines give the cause with it.
  NoteEngineFault(where, T("Az index újraépítése nem sikerült, "_852) + result);
  EngineShowMessage({T("Az index újraépítése nem sikerült."_852), where + " - " + result});
}

// Flushes a file written and closed by this process to disk: 0, or the
// errno of the failure.
int SyncClosedFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno;
  const int err = platform::SyncFile(fd, path);
  close(fd);
  return err;
}

void SayInUse(const std::string& name) {
  NoteEngineFault(name, T("Az index nem építhető újra:"_852));
  EngineShowMessage({T("Az index nem építhető újra:"_852),
                     T("a(z) "_852) + BaseFileName(name) + T(" állományt más is használja."_852)});
}

// The Linux path a system name stands for (an existing file under the case
// found on disk, else the name as given); empty when its folder is missing.
std::string PathOf(const std::string& name852) {
  std::string path;
  const int rc = platform::ResolveSystemName(name852, path);
  return rc == 0 || rc == 2 ? path : std::string();
}

// Whether the file a system name leads to now is one the run protects
// (platform/protected_files.h).
bool IsProtectedName(const std::string& name852) {
  const std::string path = PathOf(name852);
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && platform::IsProtectedFile(st);
}

// Removes a file of the rebuild's own by its system name, when it exists.
void RemoveByName(const std::string& name852) {
  const std::string path = PathOf(name852);
  if (!path.empty() && platform::KindOfPath(path) == platform::EntryKind::kFile) RemoveRecordFilePath(path);
}

// The whole rebuild once the specification is sound and the data file held.
struct TRebuild {
  const TRebuildSpec& Spec;
  int DataFd;
  std::int64_t Records = 0;  // file size in records
  TIndexFile Index;
  int IoFault = 0;        // first transfer fault on the data file
  bool DataChanged = false;  // the repair wrote into the data file
  bool IndexFault = false;  // the index refused a key for another reason than a duplicate
  std::vector<std::int32_t> Refused;
  std::string ErrorList;  // the error list's lines

  void Input() {
    using namespace RebuildItemLayout;
    std::vector<std::uint8_t> rec(static_cast<std::size_t>(Spec.RecLen));
    std::array<std::uint8_t, kItemLen> item{};
    std::int32_t freeHead = -1, freeCount = 0;
    std::int64_t items = 0;
    UiWrite(PadDots(BaseFileName(Spec.IndexName) + " beolvasott", 25) + ": ");
    UiMark();
    UiCount(0);  // an empty file shows its 0 too
    // Records are read a block at a time; a deleted one is written back in
    // place from its copy in the block.
    const std::int64_t perBlock = std::max<std::int64_t>(1, (256 * 1024) / Spec.RecLen);
    std::vector<std::uint8_t> block;
    std::int64_t blockFirst = 1, blockCount = 0;
    for (std::int64_t r = 1; r < Records; ++r) {
      const std::int64_t at = r * Spec.RecLen;
      if (r >= blockFirst + blockCount) {
        blockFirst = r;
        blockCount = std::min(perBlock, Records - r);
        block.resize(static_cast<std::size_t>(blockCount * Spec.RecLen));
        if (int rc = ReadRecordBytes(DataFd, block.data(), block.size(), at); rc != 0) {
          IoFault = rc;
          return;
        }
      }
      std::memcpy(rec.data(), block.data() + (r - blockFirst) * Spec.RecLen, rec.size());
      if (rec[RecordRules::kLiveMarkOfs] == 0) {  // deleted: link it into the rebuilt free list
        // Written back only when its link changes: a sound free list is left
        // as it stands.
        if (GetI32(rec.data() + RecordRules::kFreeLinkOfs) != freeHead) {
          PutI32(rec.data() + RecordRules::kFreeLinkOfs, freeHead);
          platform::CriticalSection section;
          DataChanged = true;
          if (int rc = WriteRecordBytes(DataFd, rec.data(), rec.size(), at); rc != 0) {
            IoFault = rc;
            return;
          }
        }
        freeHead = static_cast<std::int32_t>(r);
        ++freeCount;
        continue;
      }
      std::size_t len = 0;
      for (const TKeyPart& p : Spec.Parts) {
        std::memcpy(item.data() + kKeyOfs + len, rec.data() + (p.Pos - 1), static_cast<std::size_t>(p.Len));
        len += static_cast<std::size_t>(p.Len);
      }
      item[kKeyLenOfs] = static_cast<std::uint8_t>(len);
      PutI32(item.data() + kRecNoOfs, static_cast<std::int32_t>(r));
      std::string sortKey(reinterpret_cast<const char*>(item.data() + kKeyOfs), len);
      sortKey += Digits10(2147483647 - r);
      if (sortKey.size() > kSortKeyLen) sortKey.resize(kSortKeyLen);
      item[kSortKeyLenOfs] = static_cast<std::uint8_t>(sortKey.size());
      std::memcpy(item.data() + kSortKeyOfs, sortKey.data(), sortKey.size());
      SortRelease(item.data());
      UiCount(++items);
    }
    // The header, rebuilt from what was found.
    std::vector<std::uint8_t> header(static_cast<std::size_t>(Spec.RecLen), 0);
    PutI32(header.data() + FileHeaderLayout::kFreeListHeadOfs, freeHead);
    PutI32(header.data() + FileHeaderLayout::kFreeCountOfs, freeCount);
    PutI32(header.data() + FileHeaderLayout::kIndexRootOfs, 0);
    PutI32(header.data() + FileHeaderLayout::kStoredSlotsOfs,
           static_cast<std::int32_t>(std::max<std::int64_t>(Records, 1)));
    // Written only when its fields differ from the header the file holds
    // (the rest of record 0 is not interpreted in a data file).
    std::uint8_t old[FileHeaderLayout::kHeaderLen];
    if (ReadRecordBytes(DataFd, old, sizeof old, 0) == 0 && std::memcmp(old, header.data(), sizeof old) == 0) return;
    platform::CriticalSection section;
    DataChanged = true;
    if (int rc = WriteRecordBytes(DataFd, header.data(), header.size(), 0); rc != 0) IoFault = rc;
  }

  void Output() {
    using namespace RebuildItemLayout;
    ErrorList = Spec.IndexName + "\r\n";
    UiNewLine();
    UiWrite(PadDots(BaseFileName(Spec.IndexName) + " indexelt", 25) + ": ");
    UiMark();
    UiCount(0);  // an empty file shows its 0 too
    std::array<std::uint8_t, kItemLen> item{};
    std::int64_t inserted = 0;
    // The keys come in key order and are built into the index bottom-up.
    // Equal keys come with the higher record number first: a unique index
    // keeps that one and refuses the rest, as inserting them in this order
    // would; with duplicates a run of equal keys enters in record-number
    // order, the index's own.
    TIndexBulkBuilder builder(Index);
    std::string lastKey;
    bool any = false;
    std::vector<std::int32_t> run;
    auto endRun = [&] {
      std::sort(run.begin(), run.end());
      for (std::int32_t r : run) builder.Add(r, lastKey);
      run.clear();
    };
    while (!SortEndOfItems()) {
      SortReturn(item.data());
      std::int32_t recNo = GetI32(item.data() + kRecNoOfs);
      std::string key(reinterpret_cast<const char*>(item.data() + kKeyOfs), item[kKeyLenOfs]);
      if (key.size() > static_cast<std::size_t>(Index.KeyLength)) key.resize(static_cast<std::size_t>(Index.KeyLength));
      const bool same = any && key == lastKey;
      if (Index.DuplicatesAllowed) {
        if (!same) {
          endRun();
          lastKey = key;
        }
        run.push_back(recNo);
      } else if (same) {
        Refused.push_back(recNo);
        ErrorList += Digits10(recNo) + T("  kulcs:"_852) + key + "\r\n";
        continue;
      } else {
        builder.Add(recNo, key);
        lastKey = key;
      }
      any = true;
      UiCount(++inserted);
    }
    endRun();
    if (!builder.Finish()) {
      IndexFault = true;
      NoteEngineFault(Index.DataFile, T("Az indexállomány betelt!"_852));
      EngineShowMessage({T("Az indexállomány betelt!"_852), BaseFileName(Index.DataFile.Name)});
    }
  }
};

// A name for the new index beside the old one, in the same folder, that no
// file has: Indexfile + "_" + eight hexadecimal digits + ".idx". The file is
// made (empty, exclusively) so that no other process can take the name.
bool ReserveTemporaryIndex(const std::string& indexFile, std::string& name852, std::string& path) {
  static std::uint32_t seed =
      static_cast<std::uint32_t>(getpid()) * 2654435761u ^ static_cast<std::uint32_t>(time(nullptr));
  for (int attempt = 0; attempt < 100; ++attempt) {
    seed = seed * 1664525u + 1013904223u;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%08X.idx", static_cast<unsigned>(seed));
    name852 = indexFile + suffix;
    int fd = -1;
    const int rc = OpenRecordFileNoFollow(name852, RecordFileOpen::kCreateNew, fd, path);
    if (rc == 0) {
      close(fd);
      return true;
    }
    if (rc != 80) return false;
  }
  return false;
}

// Removes what rebuilds of this index that were stopped left behind: files
// named as ReserveTemporaryIndex names them that no open holds (a rebuild
// at work holds its new index exclusively).
void RemoveStaleTemporaryIndexes(const std::string& indexFile) {
  const std::string probe = PathOf(indexFile + "_00000000.idx");
  if (probe.empty()) return;
  const std::size_t cut = probe.find_last_of('/');
  const std::string folder = cut == std::string::npos ? std::string(".") : probe.substr(0, cut);
  const std::string stem = cut == std::string::npos ? probe.substr(0, probe.size() - 13)
                                                     : probe.substr(cut + 1, probe.size() - cut - 1 - 13);
  std::vector<platform::FolderEntry> entries;
  if (platform::ListFolderPath(folder, entries) != 0) return;
  for (const platform::FolderEntry& e : entries) {
    if (e.kind != platform::EntryKind::kFile || e.name.size() != stem.size() + 13) continue;
    if (!platform::SameNameIgnoringCase(e.name.substr(0, stem.size()), stem)) continue;
    const std::string tail = e.name.substr(stem.size());
    if (tail[0] != '_' || !platform::SameNameIgnoringCase(tail.substr(9), ".idx")) continue;
    if (tail.find_first_not_of("0123456789ABCDEF", 1) != 9) continue;
    const std::string path = folder + "/" + e.name;
    if (!platform::FileHeldByOtherPath(path)) RemoveRecordFilePath(path);
  }
}

}  // namespace

bool ParseRebuildSpec(const std::string& Spec, TRebuildSpec& Parsed) {
  std::string why;
  Parsed = TRebuildSpec{};
  if (ParseSpec(Words(Spec), Parsed, why)) return true;
  SayBadSpec(Spec, why);
  return false;
}

namespace {

// The words of a structured request, each name one word whatever it holds.
std::vector<std::string> RequestWords(const TRebuildSpec& Request) {
  std::vector<std::string> w = {Request.DataName, Request.IndexName, std::to_string(Request.RecLen),
                                std::to_string(Request.Duplicates)};
  for (const TKeyPart& p : Request.Parts) {
    w.push_back(std::to_string(p.Pos));
    w.push_back(std::to_string(p.Len));
  }
  return w;
}

void RunRebuild(bool ShowWindow, const std::vector<std::string>& words, const std::string& specText);

}  // namespace

TRebuildSpec RebuildRequest(std::string DataName, std::string IndexName, int RecLen, bool Duplicates,
                            std::string_view KeyParts) {
  TRebuildSpec r;
  r.DataName = std::move(DataName);
  r.IndexName = std::move(IndexName);
  r.RecLen = RecLen;
  r.Duplicates = Duplicates ? 1 : 0;
  const std::vector<std::string> numbers = Words(std::string(KeyParts));
  for (std::size_t i = 0; i < numbers.size(); i += 2) {
    const TKeyPart part{Int16Of(numbers[i]), i + 1 < numbers.size() ? Int16Of(numbers[i + 1]) : 0};
    r.Parts.push_back(part);
    r.KeyLength += part.Len;
  }
  return r;
}

std::string RebuildSpecText(const TRebuildSpec& Request) {
  std::string text;
  for (const std::string& w : RequestWords(Request)) text += (text.empty() ? "" : " ") + w;
  return text;
}

void RebuildIndex(bool ShowWindow, const TRebuildSpec& Request) {
  OpOk = false;
  RunRebuild(ShowWindow, RequestWords(Request), RebuildSpecText(Request));
}

void RebuildIndexFromSpec(bool ShowWindow, const std::string& Spec) {
  OpOk = false;
  const std::vector<std::string> words = Words(Spec);
  if (words.size() == 1) {
    UiWrite(std::string(kUsage));
    UiNewLine();
    return;
  }
  RunRebuild(ShowWindow, words, Spec);
}

namespace {

void RunRebuild(bool ShowWindow, const std::vector<std::string>& words, const std::string& specText) {
  TRebuildSpec spec;
  std::string why;
  if (!ParseSpec(words, spec, why)) {
    SayBadSpec(specText, why);
    return;
  }
  ReindexErrorListName = spec.IndexName + "_hiba.txt";

  const std::string title = " " + spec.DataName + " ";
  if (RebuildUi.Begin) RebuildUi.Begin(ShowWindow, title);
  auto end = [&] {
    if (RebuildUi.End) RebuildUi.End(ShowWindow);
  };

  // The data file, held alone: the rebuild rewrites its header and free list,
  // which a workstation that has it open (even only to read) relies on.
  const std::string dataName = spec.DataName + ".dat";
  int fd = -1;
  std::string dataPath;
  if (int rc = OpenRecordFileByName(dataName, RecordFileOpen::kReadWrite, fd, dataPath); rc != 0) {
    if (rc != 2 && rc != 3) SayIoFault(dataName, rc);
    end();
    return;
  }
  if (platform::TakeShareLock(fd, platform::ShareMode::kSole) != 0) {
    close(fd);
    SayInUse(dataName);
    end();
    return;
  }
  std::int64_t size = RecordFileSize(fd);
  // A partial tail past the slots the header counts is a torn append: cut off.
  const int tailCut = size <= 0 ? -1 : CutTornAppend(fd, static_cast<std::int16_t>(spec.RecLen), size);
  if (tailCut < 0) {
    close(fd);
    NoteEngineFault(dataName, T("Hibás rekordhossz a(z) "_852) + dataName + T(" állománynál!"_852));
    EngineShowMessage({T("Hibás rekordhossz a(z) "_852) + dataName + T(" állománynál!"_852)});
    end();
    return;
  }

  // The old index, when there is one, is held alone as well until the new
  // one takes its place: nobody may be working through it.
  const std::string indexName = spec.IndexName + ".idx";
  int oldIndexFd = -1;
  std::string oldIndexPath;
  const int oldIndexRc = OpenRecordFileByName(indexName, RecordFileOpen::kReadWrite, oldIndexFd, oldIndexPath);
  if (oldIndexRc == 0 && platform::TakeShareLock(oldIndexFd, platform::ShareMode::kSole) != 0) {
    close(oldIndexFd);
    close(fd);
    SayInUse(indexName);
    end();
    return;
  }
  // An old index that the run protects (its open for writing was refused) is
  // refused as a whole: its name is not taken over by the new one either.
  if (oldIndexRc == platform::kIoAccessDenied && IsProtectedName(indexName)) {
    close(fd);
    SayIoFault(indexName, platform::RefuseProtectedFile());
    end();
    return;
  }
  auto closeAll = [&] {
    if (oldIndexFd >= 0) close(oldIndexFd);
    oldIndexFd = -1;
    if (fd >= 0) close(fd);
    fd = -1;
  };

  // The new index is built under a name of its own in the same folder and
  // renamed over the old one only when it is whole: a rebuild that is cut off
  // leaves the old index (or none), never a partial one that passes for whole.
  RemoveStaleTemporaryIndexes(spec.IndexName);
  std::string tempName, tempPath;
  if (!ReserveTemporaryIndex(spec.IndexName, tempName, tempPath)) {
    closeAll();
    SayIoFault(indexName, 5);
    end();
    return;
  }

  // The new index keeps the old one's permission bits (a shared folder may
  // give the whole group write access).
  if (struct stat st {}; oldIndexFd >= 0 && fstat(oldIndexFd, &st) == 0) chmod(tempPath.c_str(), st.st_mode & 07777);

  SuspendRecordLocking();
  TRebuild job{spec, fd, 0, {}, 0, false, false, {}, {}};
  job.Records = size / spec.RecLen;
  job.DataChanged = tailCut > 0;
  {
    // Built by this workstation alone: held exclusively (header in memory,
    // no record locks) until it is whole.
    TNextOpenModeScope scope(OpenModeExclusive, 0);
    CreateIndexFile(job.Index, tempName, static_cast<std::int16_t>(spec.KeyLength),
                    static_cast<std::int16_t>(spec.Duplicates));
  }
  if (!OpOk) {
    const int rc = LastIoResult;
    closeAll();
    RemoveRecordFilePath(tempPath);
    ResumeRecordLocking();
    SayIoFault(indexName, rc);
    OpOk = false;
    end();
    return;
  }

  // The rebuild's sort may keep much more than the standard plan in memory.
  TSortBudgetScope budget(RebuildSortBudget);
  const std::int16_t sortResult = RunSort(
      static_cast<std::int16_t>(RebuildItemLayout::kItemLen), [&] { job.Input(); }, ItemLess,
      [&] { job.Output(); });
  UiNewLine();

  CloseIndexFile(job.Index);
  bool failed = sortResult != SortOk || job.IoFault != 0 || job.IndexFault;
  int finishFault = 0;
  if (!failed) {
    platform::CriticalSection section;
    // The error list is written whole by temporary file and rename (a link
    // planted under its name is replaced, never written through); without
    // refused keys an old list is removed.
    const std::string listPath = PathOf(ReindexErrorListName);
    if (!job.Refused.empty())
      finishFault = listPath.empty() ? 3 : platform::ReplaceFile(listPath, job.ErrorList);
    else
      RemoveByName(ReindexErrorListName);
    // The data file's repaired free list and header reach the disk first,
    // then the new index, before it takes the old one's name, and the folder
    // entry after: a power cut leaves the old index or the whole new one,
    // never the new one beside a lost repair of the data file. A data file
    // the repair did not change is not synced: there is nothing of the
    // rebuild's to lose, and its sync would only wait for the pages earlier
    // stores left to the system to write.
    const std::string indexPath = PathOf(indexName);
    // Each step gives the system's error of its failure, kept as the
    // reason of the write error reported, never another failure's.
    if (finishFault == 0) {
      int err = indexPath.empty() ? ENOENT : 0;
      if (err == 0 && job.DataChanged) err = platform::SyncFile(fd, dataPath);
      if (err == 0) err = SyncClosedFile(tempPath);
      if (err == 0) err = platform::RenameInto(tempPath, indexPath);
      if (err == 0) err = platform::SyncFolderOf(indexPath);
      if (err != 0) finishFault = platform::NoteIoResult(platform::kIoWriteError, err);
    }
    failed = finishFault != 0;
  }
  closeAll();
  if (failed) {
    // An unfinished index must not pass for a whole one; the old index stays
    // as it was.
    RemoveRecordFilePath(tempPath);
    ResumeRecordLocking();
    if (!job.IndexFault)
      SayIoFault(job.IoFault != 0 ? dataName : indexName,
                 job.IoFault != 0 ? job.IoFault : sortResult != SortOk ? sortResult : finishFault);
    OpOk = false;
    end();
    return;
  }

  if (!job.Refused.empty()) {
    char count[16];
    std::snprintf(count, sizeof count, "%6zu", job.Refused.size());
    const bool remove = ReindexAutoDelete ||
                        EngineAskYesNo({T("Kimaradt rekordok száma: "_852) + count, T("Töröljem?  I/N"_852)});
    if (remove) {
      TDataFile data;
      TNextOpenModeScope scope(OpenModeShared, 0);
      OpenDataFile(data, dataName, static_cast<std::int16_t>(spec.RecLen));
      if (OpOk) {
        for (std::int32_t r : job.Refused)
          if (r > 0) DeleteRecord(data, r);
        CloseDataFile(data);
      }
    }
  }
  ResumeRecordLocking();
  OpOk = true;
  end();
}

}  // namespace

// --- Stale header marks ------------------------------------------------------------

namespace {

std::string Upper(std::string_view s) { return UpperCase852(s); }

// '*' and '?' over upper-cased names; "*.*" matches every name.
bool MaskMatches(std::string_view mask, std::string_view name) {
  if (mask == "*.*") return true;
  std::size_t m = 0, n = 0, star = std::string_view::npos, back = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      back = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++back;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

void ClearStaleHeaderFlags(const std::string& Mask, const std::string& SkipPart, const std::string& SkipList) {
  const std::string skipPart = Upper(SkipPart);
  const std::string skipList = Upper(SkipList);
  const std::size_t cut = Mask.find_last_of("\\/");
  // The folder through the platform's name resolution (drive map, letter
  // case), the names back to 852 through its conversion.
  std::string folder;
  if (cut == std::string::npos) {
    folder = ".";
  } else if (platform::ResolveSystemName(Mask.substr(0, cut + 1), folder) != 0) {
    return;
  }
  const std::string mask = Upper(cut == std::string::npos ? Mask : Mask.substr(cut + 1));

  std::vector<platform::FolderEntry> entries;
  platform::ListFolderPath(folder, entries);
  int counter = 0;
  for (const platform::FolderEntry& entry : entries) {
    const std::string& found = entry.name;
    const std::string name852 = platform::NameFromUtf8(found);
    const std::string upper = Upper(name852);
    if (upper == "." || upper == ".." || !MaskMatches(mask, upper)) continue;
    if (skipList.find(upper) != std::string::npos) continue;
    if (!skipPart.empty() && upper.find(skipPart) != std::string::npos) continue;
    const std::string path = folder + (folder.back() == '/' ? "" : "/") + found;
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      continue;
    }
    char num[16];
    std::snprintf(num, sizeof num, "%5d", ++counter);  // picture "#####"
    UiWrite(std::string(num) + ". " + name852);
    // A file the run protects is never written, by whatever name it is
    // found: named with the reason, as every refused open names it.
    if (platform::IsProtectedFile(st)) {
      close(fd);
      const std::string why = platform::NameFromUtf8(platform::IoReasonText(platform::RefuseProtectedFile()));
      NoteEngineFault(platform::NameFromUtf8(path), why);
      UiWrite(" (" + why + "), kihagyva");
      UiNewLine();
      continue;
    }
    // Holding the file exclusively while it is changed: when another process
    // has it open, its marks may be those of a running transaction.
    if (platform::TakeShareLock(fd, platform::ShareMode::kDenyWrite) != 0) {
      UiWrite(T(" használatban, kihagyva"_852));
      UiNewLine();
      close(fd);
      continue;
    }
    std::uint8_t header[FileHeaderLayout::kHeaderLen];
    if (ReadRecordBytes(fd, header, sizeof header, 0) == 0) {
      const bool transaction = header[FileHeaderLayout::kTransactionOpenOfs] != 0;
      const bool locks = header[FileHeaderLayout::kSharedLockCountOfs] != 0 ||
                         header[FileHeaderLayout::kSharedLockCountOfs + 1] != 0;
      if (transaction) UiWrite(T(" Tranzakció!"_852));
      if (locks) UiWrite(" Lock!");
      if (transaction || locks) {
        header[FileHeaderLayout::kTransactionOpenOfs] = 0;
        header[FileHeaderLayout::kSharedLockCountOfs] = 0;
        header[FileHeaderLayout::kSharedLockCountOfs + 1] = 0;
        WriteRecordBytes(fd, header, sizeof header, 0);
      }
    }
    close(fd);  // drops the share lock
    UiNewLine();
  }
}
