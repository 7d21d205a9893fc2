#include "recfile/rebuild.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>
#include <vector>

#include "platform/cp852.h"
#include "platform/filelock.h"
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
constexpr std::size_t kKeyLenOfs = 0, kKeyOfs = 1, kKeyLen = MaxKeyLength;
constexpr std::size_t kRecNoOfs = 247, kRecNoLen = 4;
constexpr std::size_t kSortKeyLenOfs = 251, kSortKeyOfs = 252, kSortKeyLen = 255;
constexpr std::size_t kItemLen = 507;
static_assert(kKeyOfs + kKeyLen == kRecNoOfs);
static_assert(kRecNoOfs + kRecNoLen == kSortKeyLenOfs);
static_assert(kSortKeyOfs + kSortKeyLen == kItemLen);
}  // namespace RebuildItemLayout

std::string T(std::string_view v) { return std::string(v); }

constexpr std::string_view kUsage = "Datafile Indexfile Rh D Kp Kh [Kp Kh]...";

struct TKeyPart {
  int Pos = 0;  // 1-based
  int Len = 0;
};

struct TRebuildSpec {
  std::string DataName, IndexName;
  int RecLen = 0;
  int Duplicates = 0;
  std::vector<TKeyPart> Parts;
  int KeyLength = 0;
};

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

void PutI32(std::uint8_t* p, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::int32_t GetI32(const std::uint8_t* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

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

// Writes all of `text` to fd; false on a failure.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void SayBadSpec(const std::string& spec, const std::string& why) {
  EngineShowMessage({T("Hibás indexleírás:"_852), spec, why});
}

void SayIoFault(const std::string& name, int code) {
  EngineShowMessage({T("Az index újraépítése nem sikerült."_852),
                     BaseFileName(name) + T(" - hibakód: "_852) + std::to_string(code)});
}

// The whole rebuild once the specification is sound and the data file open.
struct TRebuild {
  const TRebuildSpec& Spec;
  int DataFd;
  std::string DataName;   // Datafile + ".dat"
  std::string IndexName;  // Indexfile + ".idx"
  std::int64_t Records = 0;  // file size in records
  TIndexFile Index;
  int IoFault = 0;        // first transfer fault on the data file or the error list
  bool IndexFault = false;  // the index refused a key for another reason than a duplicate
  std::vector<std::int32_t> Refused;
  int ListFd = -1;

  void Input() {
    using namespace RebuildItemLayout;
    std::vector<std::uint8_t> rec(static_cast<std::size_t>(Spec.RecLen));
    std::array<std::uint8_t, kItemLen> item{};
    std::int32_t freeHead = -1, freeCount = 0;
    std::int64_t items = 0;
    UiWrite(PadDots(BaseFileName(Spec.IndexName) + " beolvasott", 25) + ": ");
    UiMark();
    for (std::int64_t r = 1; r < Records; ++r) {
      const std::int64_t at = r * Spec.RecLen;
      if (int rc = ReadRecordBytes(DataFd, rec.data(), rec.size(), at); rc != 0) {
        IoFault = rc;
        return;
      }
      if (rec[4] == 0) {  // deleted: link it into the rebuilt free list
        PutI32(rec.data(), freeHead);
        if (int rc = WriteRecordBytes(DataFd, rec.data(), rec.size(), at); rc != 0) {
          IoFault = rc;
          return;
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
    if (int rc = WriteRecordBytes(DataFd, header.data(), header.size(), 0); rc != 0) IoFault = rc;
  }

  void Output() {
    using namespace RebuildItemLayout;
    std::string path;
    if (int rc = OpenRecordFileByName(ReindexErrorListName, RecordFileOpen::kOpenAlways, ListFd, path); rc != 0) {
      IoFault = rc;
      return;
    }
    if (ftruncate(ListFd, 0) != 0 || !WriteAll(ListFd, Spec.IndexName + "\r\n")) {
      IoFault = 101;
      return;
    }
    UiNewLine();
    UiWrite(PadDots(BaseFileName(Spec.IndexName) + " indexelt", 25) + ": ");
    UiMark();
    std::array<std::uint8_t, kItemLen> item{};
    std::int64_t inserted = 0;
    while (!SortEndOfItems()) {
      SortReturn(item.data());
      std::int32_t recNo = GetI32(item.data() + kRecNoOfs);
      std::string key(reinterpret_cast<const char*>(item.data() + kKeyOfs), item[kKeyLenOfs]);
      InsertKey(Index, recNo, key);
      if (OpOk) {
        UiCount(++inserted);
      } else if (LastIndexFault == TIndexFault::kPresent) {
        Refused.push_back(recNo);
        if (!WriteAll(ListFd, Digits10(recNo) + T("  kulcs:"_852) + key + "\r\n")) {
          IoFault = 101;
          return;
        }
      } else {
        IndexFault = true;  // damaged or full: already reported
        return;
      }
    }
  }
};

}  // namespace

void RebuildIndexFromSpec(bool ShowWindow, const std::string& Spec) {
  OpOk = false;
  const std::vector<std::string> words = Words(Spec);
  if (words.size() == 1) {
    UiWrite(std::string(kUsage));
    UiNewLine();
    return;
  }
  TRebuildSpec spec;
  std::string why;
  if (!ParseSpec(words, spec, why)) {
    SayBadSpec(Spec, why);
    return;
  }
  ReindexErrorListName = spec.IndexName + "_hiba.txt";

  const std::string title = " " + spec.DataName + " ";
  if (RebuildUi.Begin) RebuildUi.Begin(ShowWindow, title);
  auto end = [&] {
    if (RebuildUi.End) RebuildUi.End(ShowWindow);
  };

  const std::string dataName = spec.DataName + ".dat";
  int fd = -1;
  std::string dataPath;
  if (int rc = OpenRecordFileByName(dataName, RecordFileOpen::kReadWrite, fd, dataPath); rc != 0) {
    if (rc != 2 && rc != 3) SayIoFault(dataName, rc);
    end();
    return;
  }
  const std::int64_t size = RecordFileSize(fd);
  if (size < 0 || size % spec.RecLen != 0) {
    close(fd);
    EngineShowMessage({T("Hibás rekordhossz a(z) "_852) + dataName + T(" állománynál!"_852)});
    end();
    return;
  }

  SuspendRecordLocking();
  TRebuild job{spec, fd, dataName, spec.IndexName + ".idx", 0, {}, 0, false, {}, -1};
  job.Records = size / spec.RecLen;
  // The index is built by this workstation alone: it is held exclusively
  // (header in memory, no record locks) until it is whole.
  SetNextOpenMode(OpenModeExclusive, NextOpenGroup);
  CreateIndexFile(job.Index, job.IndexName, static_cast<std::int16_t>(spec.KeyLength),
                  static_cast<std::int16_t>(spec.Duplicates));
  RestoreNextOpenMode();
  if (!OpOk) {
    const int rc = LastIoResult;
    close(fd);
    ResumeRecordLocking();
    SayIoFault(job.IndexName, rc);
    OpOk = false;
    end();
    return;
  }

  const std::int16_t sortResult = RunSort(
      static_cast<std::int16_t>(RebuildItemLayout::kItemLen), [&] { job.Input(); }, ItemLess,
      [&] { job.Output(); });
  UiNewLine();
  if (job.ListFd >= 0) close(job.ListFd);
  close(fd);

  const std::string indexPath = job.Index.DataFile.Path;
  CloseIndexFile(job.Index);
  const bool failed = sortResult != SortOk || job.IoFault != 0 || job.IndexFault;
  if (failed) {
    // An unfinished index must not pass for a whole one; the data file's own
    // header and free list stay as the input left them.
    RemoveRecordFilePath(indexPath);
    std::string listPath;
    int listFd = -1;
    if (OpenRecordFileByName(ReindexErrorListName, RecordFileOpen::kReadOnly, listFd, listPath) == 0) {
      close(listFd);
      RemoveRecordFilePath(listPath);
    }
    ResumeRecordLocking();
    if (!job.IndexFault) SayIoFault(job.IoFault != 0 ? dataName : job.IndexName, job.IoFault != 0 ? job.IoFault : sortResult);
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
      OpenDataFile(data, dataName, static_cast<std::int16_t>(spec.RecLen));
      if (OpOk) {
        for (std::int32_t r : job.Refused)
          if (r > 0) DeleteRecord(data, r);
        CloseDataFile(data);
      }
    }
  } else {
    std::string listPath;
    int listFd = -1;
    if (OpenRecordFileByName(ReindexErrorListName, RecordFileOpen::kReadOnly, listFd, listPath) == 0) {
      close(listFd);
      RemoveRecordFilePath(listPath);
    }
  }
  ResumeRecordLocking();
  OpOk = true;
  end();
}

// --- Stale header marks ------------------------------------------------------------

namespace {

// Upper case of Latin letters by code point (ASCII, Latin-1, Latin Extended-A).
constexpr char32_t UpperCodePoint(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddUpper) return c % 2 == 0 ? c - 1 : c;
    return c % 2 == 1 ? c - 1 : c;
  }
  return c;
}

constexpr std::array<unsigned char, 256> kUpper852 = [] {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b) {
    t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    const char32_t up = UpperCodePoint(kCp852ToUnicode[static_cast<std::size_t>(b)]);
    for (int u = 0; u < 256; ++u)
      if (kCp852ToUnicode[static_cast<std::size_t>(u)] == up) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(u);
  }
  return t;
}();

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(kUpper852[static_cast<unsigned char>(c)]);
  return s;
}

std::string PathFrom852(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    char32_t cp = c == '\\' ? U'/' : kCp852ToUnicode[c];
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::string NameTo852(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = c;
    std::size_t len = 1;
    if (c >= 0xF0) { cp = c & 0x07; len = 4; }
    else if (c >= 0xE0) { cp = c & 0x0F; len = 3; }
    else if (c >= 0xC0) { cp = c & 0x1F; len = 2; }
    for (std::size_t k = 1; k < len && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += len;
    char b = '?';
    for (int u = 0; u < 256; ++u)
      if (kCp852ToUnicode[static_cast<std::size_t>(u)] == cp) { b = static_cast<char>(u); break; }
    out += b;
  }
  return out;
}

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
  const std::string folder = cut == std::string::npos ? std::string(".") : PathFrom852(Mask.substr(0, cut + 1));
  const std::string mask = Upper(cut == std::string::npos ? Mask : Mask.substr(cut + 1));

  std::vector<std::string> names;  // as found (UTF-8)
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
    closedir(d);
  }
  int counter = 0;
  for (const std::string& found : names) {
    const std::string name852 = NameTo852(found);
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
