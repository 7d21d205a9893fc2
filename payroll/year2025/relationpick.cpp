/*
 * Gathers employment relationships from two record files into one in-memory list, sorts it and
 * lets the user choose a row. PickRelationship drives the steps: build the list, find the row to
 * start on, show it, copy the chosen record out. The list holds whole employee records, so the
 * result comes from that copy and the files are not read again after the choice.
 */
#include "payroll/year2025/relationpick.h"

#include <cstring>

#include "core/concat.h"
#include "core/strutil.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"
#include "screen/picklist.h"

namespace Year2025 {

namespace {

constexpr TField kName = EmployeeLayout.Field("name");
constexpr TField kRel = EmployeeLayout.Field("relCode");
constexpr TField kEntry = EmployeeLayout.Field("entryDate");
constexpr TField kType = EmployeeLayout.Field("periodType");

// Every live record of Data in the order of Index that passes the test.
template <typename Pred>
void AddByIndex(TDataFile& Data, TIndexFile& Index, TRECLIST& List, Pred pass) {
  RewindIndex(Index);
  std::int32_t recNo = 0;
  std::string key;
  TEmployeeRec rec;
  for (;;) {
    MoveToNextKey(Index, recNo, key);
    // OpOk reports on the key step and RecordLive on the record just read, so each is tested
    // before another file call can change it.
    if (!OpOk) break;
    ReadRecord(Data, recNo, rec.data());
    if (RecordLive && pass(rec)) List.Add(rec.data());
  }
}

}  // namespace

std::string RelationshipSortKey(const TEmployeeRec& Rec) {
  return std::string(Rec.Raw(kName)) + std::string(Rec.Raw(kRel)) + std::string(Rec.Raw(kEntry));
}

int CompareRelationships(const TEmployeeRec& A, const TEmployeeRec& B) {
  const std::string a = RelationshipSortKey(A), b = RelationshipSortKey(B);
  const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (c != 0) return c;
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

void FormatRelationshipLine(std::string& Line, const TEmployeeRec& Rec) {
  Line = Concat({Rec.Raw(kName), " ", FillMask("#/#", Rec.Raw(kRel)), " ", FillMask("####.##.##", Rec.Raw(kEntry))});
}

void BuildRelationshipList(TEdition& E, TRECLIST& List) {
  List.Clear();
  // Compared as text: a blank date sorts below the zeros and is dropped like "00000000", while
  // "20250101" passes.
  AddByIndex(E.EmployeeFile, E.EmployeeNameIndex, List,
             [](const TEmployeeRec& r) { return r.Raw(kEntry) > "00000000"; });
  AddByIndex(E.PeriodFile, E.PeriodNameIndex, List,
             [](const TEmployeeRec& r) { return r.Raw(kEntry) > "00000000" && r.Raw(kType) != "02"; });
  List.Sort([](const void* a, const void* b) {
    // The list passes untyped record pointers, so both are copied into typed records before their
    // fields are compared.
    TEmployeeRec ra, rb;
    std::memcpy(ra.data(), a, ra.size());
    std::memcpy(rb.data(), b, rb.size());
    return CompareRelationships(ra, rb);
  });
}

// The match is exact by byte, case included. "Kov  " is trimmed to "Kov"; a blank Start gives an
// empty prefix, which matches row 0.
std::int32_t RelationshipStartLine(const TRECLIST& List, std::string_view Start) {
  const std::string prefix = TrimRight(Start);
  TEmployeeRec rec;
  for (std::int32_t i = 0; i < List.Count(); ++i) {
    List.GetRecord(i, rec.data());
    if (rec.Raw(kName).substr(0, prefix.size()) == prefix) return i;
  }
  return 0;
}

bool PickRelationship(TEdition& E, std::string_view Start, int X, int Y, TEmployeeRec& Rec) {
  TRECLIST list(static_cast<std::int32_t>(TEmployeeRec::Size));
  BuildRelationshipList(E, list);
  // An empty list returns the same false as Esc, and Rec stays unchanged.
  if (list.Count() == 0) return false;
  const std::int32_t chosen = PickFromRecordList(
      "Jogviszonyok", X, Y, 0, list, static_cast<std::int32_t>(TEmployeeRec::Size),
      [](std::string& line, const void* rec) {
        TEmployeeRec r;
        std::memcpy(r.data(), rec, r.size());
        FormatRelationshipLine(line, r);
      },
      RelationshipStartLine(list, Start));
  // Row 0 is a valid choice, so only a negative result means that nothing was chosen.
  if (chosen < 0) return false;
  return list.GetRecord(chosen, Rec.data());
}

}  // namespace Year2025
