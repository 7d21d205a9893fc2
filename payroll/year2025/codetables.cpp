/*
 * Opens, creates and reads the code tables, which lie in two files: one for the firm's own kinds
 * and one for the common kinds. SelectCodeFile points E.CurrentCodeFile and E.CurrentCodeIndex at
 * the right one, and the lookups and walks work through those pointers. Each kind has a header
 * record giving its name, code length and text length, and WalkKind cuts the entries to these
 * lengths. LoadCodeLists keeps chosen kinds in memory, where CodeText looks before it turns to the
 * file. The files must be open before any lookup or load.
 */
#include "payroll/year2025/codetables.h"

#include <algorithm>

#include "browse/notice.h"
#include "core/numtext.h"
#include "core/progpath.h"
#include "core/strutil.h"
#include "payroll/shared/fileset.h"
#include "payroll/year2025/yearfiles.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "recfile/locking.h"

namespace Year2025 {

using Payroll::OpenFileSet;
using Payroll::OpenIndexBesideData;

namespace {

constexpr std::int16_t kCodeRecLen = static_cast<std::int16_t>(TCodeRec::Size);
constexpr std::int16_t kCodeKeyLen = 9;
// Must name the same kinds as kCommonHeaders; a kind not listed here is looked up in the firm
// file.
constexpr std::string_view kCommonKinds = "CDEFIJKO";

struct THeader {
  char Kind;
  std::string_view Text;  // code page 852
};

constexpr THeader kFirmHeaders[] = {
    {'A', "Szervezet;4;20;N"_852},  {'B', "Munkakör/beosztás;4;20;N"_852}, {'G', "Számf.csop;2;10;N"_852},
    {'H', "Kifiz.hely;2;15;N"_852}, {'M', "Munkaszám;6;20;C"_852},
};
constexpr THeader kCommonHeaders[] = {
    {'C', "FEOR;4;70;N"_852},          {'D', "Ország;3;25;N"_852},
    {'E', "Irányítószám;4;20;N"_852},  {'F', "Korkedvezményes munkakörök;5;30;N"_852},
    {'I', "Adónemek;3;25;N"_852},      {'J', "T1041 jogviszonyok;4;20;N"_852},
    {'K', "Stat.beosztás kódok;2;30;N"_852}, {'O', "Ország;2;50;C"_852},
};

// A header has a blank where an entry has its kind, and the kind where the code begins. Headers
// therefore sort before the lettered entries and never turn up in a walk over a kind.
std::string HeaderKey(char kind) { return PadRight(std::string(" ") + kind, kCodeKeyLen); }

void ReportCodeFile(const std::string& name, int io) {
  ShowNotice(std::string("A kódtábla nem nyitható meg: "_852) + BaseFileName(name) + "\nIostatus:" +
             IntToText(io));
}

// Opens a code file and its index, making both with their headers when the
// data file is missing.
template <std::size_t N>
void OpenCodeTable(TDataFile& data, TIndexFile& index, const std::string& dataName, const std::string& indexName,
                   const THeader (&headers)[N]) {
  OpenDataFile(data, dataName, kCodeRecLen);
  if (OpOk) {
    OpenIndexBesideData(data, dataName, kCodeRecLen, {&index, indexName, kCodeKeyLen, 0, "1 9"});
    return;
  }
  // Only a missing file (result 2) leads on to creation; after any other error the existing file
  // is left alone and OpOk is false.
  if (LastIoResult != 2) {
    ReportCodeFile(dataName, LastIoResult);
    OpOk = false;
    return;
  }
  CreateDataFile(data, dataName, kCodeRecLen);
  if (!OpOk) {
    ReportCodeFile(dataName, LastIoResult);
    return;
  }
  CreateIndexFile(index, indexName, kCodeKeyLen, 0);
  if (!OpOk) {
    ReportCodeFile(indexName, LastIoResult);
    return;
  }
  for (const THeader& h : headers) {
    TCodeRec rec;
    // The blank fill also leaves the kind position blank, which makes this a header record.
    rec.Fill(' ');
    rec.Bytes[CodeLayout.Field("lock").Ofs] = 0;
    rec.SetText(CodeLayout.Field("code"), std::string(1, h.Kind));
    rec.SetText(CodeLayout.Field("text"), h.Text);
    std::int32_t recNo = 0;
    StoreNewRecord(data, recNo, rec.data());
    // The first nine bytes must equal HeaderKey of the kind, or ReadCodeTableDef would not find
    // the header.
    std::string key(rec.Raw({0, static_cast<std::size_t>(kCodeKeyLen)}));
    InsertKey(index, recNo, key);
  }
  FlushDataFile(data);
  FlushIndexFile(index);
  OpOk = true;
}

// The folder part of a name, separator included ("" when none).
std::string FolderOf(const std::string& name) {
  const std::size_t sep = name.find_last_of("\\/");
  return sep == std::string::npos ? std::string() : name.substr(0, sep + 1);
}

}  // namespace

void OpenCommonCodeFile(TEdition& E) {
  TDataFile& data = E.CommonCodeFile;
  OpenDataFile(data, "kozkod.dat", kCodeRecLen);
  if (OpOk) {
    // The index beside the data file the search found.
    const std::string found = platform::NameFromUtf8(data.Path);
    const std::string folder = FolderOf(found);
    OpenIndexBesideData(data, found, kCodeRecLen, {&E.CommonCodeIndex, folder + "kozkod.idx", kCodeKeyLen, 0, "1 9"});
    return;
  }
  const int io = LastIoResult;
  const std::string folder = platform::NameFromUtf8(ProgramDir) + "/";
  if (io != 2) {
    ReportCodeFile("kozkod.dat", io);
    OpOk = false;
    return;
  }
  // The bare name was not found, so the program folder is tried by full name; OpenCodeTable
  // creates the file there with its headers if it is missing there too.
  OpenCodeTable(data, E.CommonCodeIndex, folder + "kozkod.dat", folder + "kozkod.idx", kCommonHeaders);
}

void OpenCodeFiles(TEdition& E) {
  OpenCodeTable(E.FirmCodeFile, E.FirmCodeIndex, YearFilePath("kod.dat"), YearFilePath("kod.idx"), kFirmHeaders);
  // The common file is tried only after the firm file has opened, so OpOk on return covers both.
  if (OpOk) OpenCommonCodeFile(E);
}

void CloseCommonCodeFile(TEdition& E) {
  CloseDataFile(E.CommonCodeFile);
  CloseIndexFile(E.CommonCodeIndex);
}

void CloseCodeFiles(TEdition& E) {
  CloseDataFile(E.FirmCodeFile);
  CloseIndexFile(E.FirmCodeIndex);
  CloseCommonCodeFile(E);
}

bool IsCommonCodeKind(char Kind) { return Kind != 0 && kCommonKinds.find(Kind) != std::string_view::npos; }

// The selection is shared state that stays until the next call, so a lookup of another kind can
// switch the file under code that still uses the pointers.
void SelectCodeFile(TEdition& E, char Kind) {
  const bool common = IsCommonCodeKind(Kind);
  E.CurrentCodeFile = common ? &E.CommonCodeFile : &E.FirmCodeFile;
  E.CurrentCodeIndex = common ? &E.CommonCodeIndex : &E.FirmCodeIndex;
}

void ReadCodeTableDef(TEdition& E, std::string& Name, char Kind, std::int16_t& CodeLength,
                      std::int16_t& TextLength) {
  // Cleared first, so a kind without a header gives an empty name and lengths of 0. A header text
  // of "FEOR;4;70;N" gives the name FEOR and the lengths 4 and 70; the fourth part is not read.
  Name.clear();
  CodeLength = TextLength = 0;
  SelectCodeFile(E, Kind);
  TCodeRec rec;
  std::string key = HeaderKey(Kind);
  std::int32_t recNo = 0;
  SuspendRecordLocking();
  FindRecordByKey(*E.CurrentCodeIndex, key, *E.CurrentCodeFile, recNo, rec.data());
  // Locking is resumed before OpOk is tested, so that no return leaves it suspended. The test
  // relies on this call keeping the OpOk of the search.
  ResumeRecordLocking();
  if (!OpOk) return;
  const std::string text = rec.Text(CodeLayout.Field("text"));
  Name = NthField(text, ';', 1);
  CodeLength = TextToInt16(NthField(text, ';', 2));
  TextLength = TextToInt16(NthField(text, ';', 3));
}

bool CodeKindHasEntries(TEdition& E, char Kind) {
  SelectCodeFile(E, Kind);
  std::string key(1, Kind);
  std::int32_t recNo = 0;
  FindKeyOrNext(*E.CurrentCodeIndex, recNo, key);
  // The search may stop at the next kind's first key, so the letter is compared. A kind that has
  // only its header counts as empty.
  return OpOk && !key.empty() && key[0] == Kind;
}

bool FindCodeRec(TEdition& E, const std::string& KindAndCode, TCodeRec& Rec) {
  if (KindAndCode.empty()) return false;
  SelectCodeFile(E, KindAndCode[0]);
  // Keys have full length: "C1234" is searched as "C1234" and four blanks.
  std::string key = PadRight(KindAndCode, kCodeKeyLen);
  std::int32_t recNo = 0;
  SuspendRecordLocking();
  FindRecordByKey(*E.CurrentCodeIndex, key, *E.CurrentCodeFile, recNo, Rec.data());
  ResumeRecordLocking();
  return OpOk;
}

namespace {

// Calls add(code, text) for the entries of a kind in code order while it
// answers true.
template <typename Add>
void WalkKind(TEdition& E, char Kind, Add&& add) {
  std::string name;
  std::int16_t codeLength = 0, textLength = 0;
  ReadCodeTableDef(E, name, Kind, codeLength, textLength);
  std::string key(1, Kind);
  std::int32_t recNo = 0;
  TCodeRec rec;
  FindKeyOrNext(*E.CurrentCodeIndex, recNo, key);
  while (OpOk && !key.empty() && key[0] == Kind) {
    ReadRecord(*E.CurrentCodeFile, recNo, rec.data());
    const std::string_view code = rec.Raw(CodeLayout.Field("code"));
    const std::string_view text = rec.Raw(CodeLayout.Field("text"));
    // A negative length would turn into a huge count in the cast, hence the lower bound of 0.
    // Without a header both lengths are 0 and add receives empty strings.
    if (!add(code.substr(0, static_cast<std::size_t>(std::max<std::int16_t>(codeLength, 0))),
             text.substr(0, static_cast<std::size_t>(std::max<std::int16_t>(textLength, 0)))))
      return;
    MoveToNextKey(*E.CurrentCodeIndex, recNo, key);
  }
}

}  // namespace

void BuildCodeList(TEdition& E, char Kind, TCodeList& List) {
  List = TCodeList{};
  WalkKind(E, Kind, [&](std::string_view code, std::string_view text) {
    if (List.Count >= kCodeListMax) return false;
    List.Entries[List.Count++] = {std::string(code.substr(0, 4)), std::string(text.substr(0, 80))};
    // Ends the walk as soon as the last place is filled, without reading another record.
    return List.Count < kCodeListMax;
  });
}

void AddCodeKindToStrings(TEdition& E, char Kind, TStringList& List) {
  WalkKind(E, Kind, [&](std::string_view code, std::string_view text) {
    AddNameValue(List, code, text);
    return true;
  });
}

// Positions count from 1, so that 0 can mean not found. The comparison is exact, trailing blanks
// included: a code held as "12" and two blanks is not found as "12".
std::int16_t CodeListIndex(std::string_view Code, const TCodeList& List) {
  for (std::size_t i = 0; i < List.Count && i < kCodeListMax; ++i)
    if (List.Entries[i].Code == Code) return static_cast<std::int16_t>(i + 1);
  return 0;
}

void CodeListText(std::string& Result, std::string_view Code, const TCodeList& List) {
  const std::int16_t i = CodeListIndex(Code, List);
  Result = i > 0 ? List.Entries[static_cast<std::size_t>(i - 1)].Text : std::string();
}

void CodeListTextOrBlank(std::string& Result, std::string_view Code, const TCodeList& List) {
  const std::int16_t i = CodeListIndex(Code, List);
  Result = i > 0 ? List.Entries[static_cast<std::size_t>(i - 1)].Text : std::string(List.Width, ' ');
}

void LoadCodeLists(TEdition& E, std::string_view Kinds) {
  // Kind i of this string belongs to slot i of CodeListSlots, and CodeText depends on that order.
  // Kinds after the tenth are not loaded, and CodeText reads them from the file.
  E.LoadedCodeKinds = std::string(Kinds.substr(0, 10));
  E.CodeListSlots.clear();
  for (char kind : E.LoadedCodeKinds) {
    E.CodeListSlots.emplace_back();
    BuildCodeList(E, kind, E.CodeListSlots.back());
  }
}

void CodeText(TEdition& E, std::string& Result, const std::string& KindAndCode, std::int16_t Width) {
  const std::string blanks = PadRight("", Width);
  if (KindAndCode.empty()) {
    Result = blanks;
    return;
  }
  const std::size_t slot = E.LoadedCodeKinds.find(KindAndCode[0]);
  // A loaded kind is answered from memory alone: a code missing from the list gives blanks without
  // a file search, and later changes in the file show only after LoadCodeLists runs again. The
  // size test sends a kind whose slot does not exist yet to the file.
  if (slot != std::string::npos && slot < E.CodeListSlots.size()) {
    const TCodeList& list = E.CodeListSlots[slot];
    const std::int16_t i = CodeListIndex(std::string_view(KindAndCode).substr(1), list);
    Result = i > 0 ? PadRight(list.Entries[static_cast<std::size_t>(i - 1)].Text, Width) : blanks;
    return;
  }
  TCodeRec rec;
  Result = FindCodeRec(E, KindAndCode, rec) ? PadRight(rec.Raw(CodeLayout.Field("text")), Width) : blanks;
}

}  // namespace Year2025
