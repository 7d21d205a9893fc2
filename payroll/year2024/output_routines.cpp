/*
 * Writes the list and CSV text files, builds page heads, looks up codes in built-in tables and
 * handles the voluntary fund file with its settings. Text output runs from CreateText through
 * WriteText to CloseText, and a failure there throws TListIoError. Table lookups return a row
 * counted from 1, with 0 for no match. The fund open, load and save routines set OpOk and
 * LastIoResult, though a failed settings write or a short settings file throws instead.
 */
#include "payroll/year2024/output_routines.h"

#include <cerrno>
#include <cstdio>
#include <span>
#include <vector>

#include "browse/notice.h"
#include "core/recfield.h"
#include "core/strutil.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2024/small_rules.h"
#include "platform/delete_files.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "recfile/engine_status.h"
#include "recfile/engine_ui.h"
#include "screen/choice.h"
#include "screen/metacodes.h"
#include "screen/options.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace Year2024 {

namespace {

constexpr std::string_view kFundSettingsName = "ptarmod.par";

// The length test comes first, so a shortened key cannot match the start of a longer one. The
// first matching row wins.
std::int16_t RowOfKey(std::span<const std::string_view> table, std::string_view key, std::size_t keyLen) {
  if (key.size() != keyLen) return 0;
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].substr(0, keyLen) == key) return static_cast<std::int16_t>(i + 1);
  return 0;
}

[[noreturn]] void Fail(const std::string& name, int io) {
  throw TListIoError("I/O error " + std::to_string(io) + ": " + platform::NameToUtf8(name), io);
}

// A file left open under the same object is closed first so that its handle is not lost.
void CreateText(TTextOut& f, const std::string& name852) {
  if (f.File) {
    std::fclose(f.File);
    f.File = nullptr;
  }
  f.Name = name852;
  std::string path;
  const int io = platform::ResolveSystemName(name852, path);
  // A name that does not exist yet is expected here, because the file is about to be created.
  if (io != platform::kIoOk && io != platform::kIoFileNotFound) Fail(name852, io);
  // Binary mode keeps the explicit "\r\n" line ends as written and empties an existing file.
  f.File = std::fopen(path.c_str(), "wb");
  if (!f.File) Fail(name852, platform::IoResultFromErrno(errno));
}

void CloseText(TTextOut& f) {
  if (!f.File) Fail(f.Name, platform::kIoNotOpen);
  // Buffered data may reach the disk only now, so a full disk can show up here. Both results are
  // kept and the pointer is cleared before Fail throws, so the file is never closed twice.
  const bool ok = std::fflush(f.File) == 0;
  const bool closed = std::fclose(f.File) == 0;
  f.File = nullptr;
  if (!ok || !closed) Fail(f.Name, platform::kIoWriteError);
}

void AddLine(std::string& out, std::string_view s) {
  out += s;
  out += "\r\n";
}

}  // namespace

// --- Page heads and list files -------------------------------------------------

std::string PageHeadText(const TEdition& ed, int width, int page, bool withDate) {
  // The floor of 78 keeps the padding widths below positive for narrow lists.
  width = std::max(width, 78);
  std::string out;
  // The break stands before page 2 and later ones, so the first page does not begin with an empty
  // sheet.
  if (page > 1) AddLine(out, PageBreakCode);
  const std::string name(ed.FirmData.Stored("vall").substr(0, 14));
  AddLine(out, withDate ? name + PadLeft(PrintDateText(), width - 15) : name);
  std::string third = FillMask("########-#-##", ed.FirmData.Stored("adoszam"));
  // The mask takes 13 columns, so at width 78 the page text is padded to 65 and ends in column 78.
  // Page 0 prints no number.
  if (page > 0) third += PadLeft(PadLeft(std::to_string(page), 5) + ".OLDAL", width - 13);
  AddLine(out, third);
  return out;
}

void WritePageHeadWithDate(const TEdition& ed, TTextOut& f, int width, int page) {
  WriteText(f, PageHeadText(ed, width, page, true));
}
void WritePageHead(const TEdition& ed, TTextOut& f, int width, int page) {
  WriteText(f, PageHeadText(ed, width, page, false));
}

// An open file is required even for an empty text; a short write counts as a write error.
void WriteText(TTextOut& f, std::string_view text) {
  if (!f.File) Fail(f.Name, platform::kIoNotOpen);
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f.File) != text.size())
    Fail(f.Name, platform::kIoWriteError);
}

void WriteLine(TTextOut& f, std::string_view text) {
  WriteText(f, text);
  WriteText(f, "\r\n");
}

std::string CsvFileName(const TEdition& ed) {
  std::string name = ed.ListFileName;
  const std::size_t dot = name.find_last_of('.');
  const std::size_t sep = name.find_last_of("\\/");
  // A dot counts only behind the last separator: "a.lst" gives "a.csv", while "out.d/list" gives
  // "out.d/list.csv".
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) name.resize(dot);
  return name + ".csv";
}

void OpenListFile(TEdition& ed) {
  CreateText(ed.ListFile, ed.ListFileName);
  // Removes the CSV of an earlier run under the same name. OpenCsvFile must therefore come after
  // this call, or its file would be deleted.
  platform::DeleteOneFile(CsvFileName(ed));
}

void CloseListFile(TEdition& ed) {
  // PageHeadText breaks only before a following page, so the last page gets its break here.
  WriteText(ed.ListFile, PageBreakCode);
  CloseText(ed.ListFile);
}

void OpenCsvFile(TEdition& ed) { CreateText(ed.CsvFile, CsvFileName(ed)); }
void CloseCsvFile(TEdition& ed) { CloseText(ed.CsvFile); }

bool CopyOneFile(std::string_view source, std::string_view target) { return platform::CopyFile(source, target) == 0; }

void ShowFramedMessage(std::string_view title, int x1, int y1, int x2, int y2, bool shadow) {
  // A zero x1 selects the default window, and the other three coordinates passed in are then
  // ignored.
  if (x1 == 0) {
    x1 = 10;
    y1 = 6;
    x2 = 70;
    y2 = 19;
  }
  if (shadow) DrawShadow(x1, y1, x2, y2);
  SetWindow(x1, y1, x2, y2);
  const std::uint8_t attr = GetTextAttribute();
  FillWindow(' ', attr);
  DrawWindowFrame(title, GetFrameChars(2), attr, attr);
}

// --- Built-in code tables ----------------------------------------------------------

std::int16_t RelQualityIndex(std::string_view key) { return RowOfKey(RelQualityTable, key, 4); }

// Offers only the rows whose first character equals that of the key. Positions in this shorter
// list differ from table rows, so the choice is turned back into a four-character key and looked
// up again.
std::int16_t PickQualityCode(std::string_view key, int x, int y) {
  const char kind = key.empty() ? ' ' : key[0];
  std::vector<std::string> items;
  std::int16_t current = 0;
  for (std::string_view row : RelQualityTable) {
    if (row[0] != kind) continue;
    std::string item(2, '\0');  // no hot keys
    item += row.substr(1, 3);
    item += ' ';
    item += row.substr(4);
    items.push_back(std::move(item));
    // The size after the push is the item's position counted from 1; 0 remains when the key is not
    // in the table.
    if (row.substr(0, 4) == key) current = static_cast<std::int16_t>(items.size());
  }
  if (items.empty()) {
    ShowNotice("Erre a jogviszonyra\nnincs kód!"_852);
    return 0;
  }
  const std::uint8_t attr = GetTextAttribute();
  // The attribute's low four bits and high four bits are passed as separate colours. The menu's
  // position is read back from current afterwards.
  const char last = RunChoiceMenu(static_cast<int>(items.size()), x, y, false, " Alkalmazás minösége "_852,
                                  attr & 0x0F, attr >> 4, items, MakeKeySet("\x1b"), current, true);
  if (last == '\x1b' || current < 1 || current > static_cast<std::int16_t>(items.size())) return 0;
  std::string chosen(1, kind);
  // Skips the two zero bytes in front of each item to reach the three-character quality code.
  chosen += items[static_cast<std::size_t>(current - 1)].substr(2, 3);
  return RelQualityIndex(chosen);
}

bool IsKnownRelationKind(std::string_view rel) {
  if (rel.empty()) return false;
  for (std::string_view row : RelQualityTable)
    if (row[0] == rel[0]) return true;
  return false;
}

// An unknown key gives 15 blanks, not an empty text.
std::string RelQualityText(std::string_view key) {
  const std::int16_t row = RelQualityIndex(key);
  return row == 0 ? std::string(15, ' ') : std::string(RelQualityTable[static_cast<std::size_t>(row - 1)].substr(4));
}

bool IsKnownRelationQuality(std::string_view rel, std::string_view qual) {
  if (rel.empty()) return false;
  std::string key(1, rel[0]);
  // The lookup needs exactly four characters, so a short quality code is padded with blanks and a
  // long one cut to three.
  key += PadRight(qual.substr(0, 3), 3);
  return RelQualityIndex(key) > 0;
}

std::int16_t AbsenceCodeIndex(std::string_view code) { return RowOfKey(AbsenceCodeTable, code, 2); }

std::int16_t PickAbsenceCode(std::string_view code, int x, int y) {
  // 32 entries in 256-byte slots, each a length byte and 13 characters.
  std::vector<char> list(AbsenceCodeTable.size() * 256, ' ');
  for (std::size_t i = 0; i < AbsenceCodeTable.size(); ++i) {
    // Slot i starts at i * 256: for i = 2 the length byte is at 512 and the text begins at 513.
    list[i * 256] = 13;
    std::copy(AbsenceCodeTable[i].begin(), AbsenceCodeTable[i].end(), list.begin() + static_cast<std::ptrdiff_t>(i * 256 + 1));
  }
  return PickOption("Távollét kódok"_852, x, y, 13, list.data(), static_cast<int>(list.size()), 256,
                    AbsenceCodeIndex(code));
}

std::string AbsenceCodeText(std::string_view code) {
  const std::int16_t row = AbsenceCodeIndex(code);
  // The text starts after the two-character code and the one character that follows it.
  return row == 0 ? std::string(10, ' ') : std::string(AbsenceCodeTable[static_cast<std::size_t>(row - 1)].substr(3));
}

// --- Voluntary funds --------------------------------------------------------------

void OpenFundFile(TEdition& ed) {
  // With a read-only edition a missing fund file is reported as result 5 before OpenFileSet is
  // reached.
  if (ed.ReadOnly && !platform::FileExists(EngineLocateFile("ptar.dat"))) {
    OpOk = false;
    LastIoResult = 5;
    return;
  }
  TFileSetOptions opt;
  opt.Search = true;
  OpenFileSet(ed, "ptar.dat", 250, ed.FundFile, {{&ed.FundIndex, {"ptar.idx", 4, false, "1 4"}}}, opt);
}

void CloseFundFile(TEdition& ed) {
  CloseIfOpen(ed.FundFile);
  CloseIfOpen(ed.FundIndex);
}

// Clears the whole record first, so every byte outside the four values set here is zero.
void DefaultFundSettings(TFundSettingsRec& rec) {
  rec.Bytes.fill(0);
  PutInt16(rec.data(), 0, 1);
  PutDouble(rec.data(), 2, 1.0);
  PutInt16(rec.data(), 26, 1);
  PutInt16(rec.data(), 62, 1);
}

// A readable file fills the settings, and bytes beyond the record size are ignored. In the other
// cases that return, the defaults are in memory: an absent file is created from them, while a read
// error or a read-only edition leaves OpOk false.
void LoadFundSettings(TEdition& ed) {
  std::string bytes;
  const int io = platform::ReadWholeFile(kFundSettingsName, bytes);
  if (io == platform::kIoOk) {
    if (bytes.size() < ed.FundSettings.Bytes.size()) Fail(std::string(kFundSettingsName), platform::kIoReadError);
    std::copy_n(bytes.begin(), ed.FundSettings.Bytes.size(), ed.FundSettings.Bytes.begin());
    OpOk = true;
    LastIoResult = 0;
    return;
  }
  DefaultFundSettings(ed.FundSettings);
  if (io != platform::kIoFileNotFound || ed.ReadOnly) {
    // Only an absent file is made, and never in last year's folder.
    OpOk = false;
    LastIoResult = static_cast<std::int16_t>(ed.ReadOnly && io == platform::kIoFileNotFound ? 5 : io);
    return;
  }
  // Sets OpOk and LastIoResult itself, so a newly made file counts as a successful load.
  SaveFundSettings(ed);
}

void SaveFundSettings(TEdition& ed) {
  if (ed.ReadOnly) {
    OpOk = false;
    LastIoResult = 5;
    return;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(ed.FundSettings.data()), ed.FundSettings.Bytes.size());
  const int io = platform::ReplaceWholeFile(kFundSettingsName, bytes);
  if (io != 0) Fail(std::string(kFundSettingsName), io);
  OpOk = true;
  LastIoResult = 0;
}

// False when the index is closed, the key is missing or the record is not live. In the last case
// rec has already been passed to the read, so callers must go by the result and not by its
// contents.
bool FindFundRec(TEdition& ed, std::string_view code, TFundRec& rec) {
  if (!ed.FundIndex.DataFile.IsOpen()) return false;
  std::string key(code);
  std::int32_t rn = 0;
  FindExactKey(ed.FundIndex, rn, key);
  if (!OpOk) return false;
  ReadRecord(ed.FundFile, rn, rec.data());
  return RecordLive;
}

}  // namespace Year2024
