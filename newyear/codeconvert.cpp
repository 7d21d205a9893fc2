/*
 * Copies five tables of last year record by record into the new year's folder, adjusting a few
 * bytes on the way. Each converter describes its files, record length and indexes in a job and
 * hands ConvertRecordFile a rule that fills the new record or names the reason for a drop. Four
 * have their indexes filled key by key; the fox conversion has its index rebuilt at the end and
 * needs the new firm's pay items loaded before its rule runs.
 */
#include "newyear/codeconvert.h"

#include <cstring>

#include "core/pathutil.h"
#include "core/progpath.h"
#include "core/recfield.h"
#include "newyear/convertframe.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "payroll/year2025/wagerules.h"

namespace NewYear {

namespace {

// The key is cut from the new record once the rule has filled it, so ofs is an offset in the new
// layout. Both numbers are captured by value because the function outlives this call; len is both
// key length and cut width, so the two cannot differ.
TKeyIndex KeyOf(std::string_view dir, std::string_view name, std::int16_t len, bool dup, std::uint16_t ofs) {
  return {InFolder(dir, name), len, dup,
          [ofs, len](const unsigned char* rec) { return std::string(reinterpret_cast<const char*>(rec) + ofs, len); }};
}

TConvertJob Job(std::string_view oldDir, std::string_view newDir, std::string_view base, std::int16_t recLen,
                std::string caption) {
  TConvertJob j;
  j.OldFile = InFolder(oldDir, std::string(base) + ".dat");
  j.NewFile = InFolder(newDir, std::string(base) + ".dat");
  j.RecLen = recLen;
  j.Caption = std::move(caption);
  return j;
}

// Unlike InFolder, which takes off one separator, this strips the whole run: "new//" becomes
// "new". A lone "/" stays, since an empty name would mean the current folder.
std::string Trimmed(std::string_view dir) {
  std::string d(dir);
  while (d.size() > 1 && (d.back() == '\\' || d.back() == '/')) d.pop_back();
  return d;
}

}  // namespace

TFileResult ConvertPayItemFile(std::string_view oldDir, std::string_view newDir) {
  TConvertJob j = Job(oldDir, newDir, "jarkod", 80, std::string("Jogcímek..."_852));
  j.Indexes.push_back(KeyOf(newDir, "jarkod.idx", 3, false, 0));
  return ConvertRecordFile(j, [](const unsigned char* old, unsigned char* rec, std::string& rule) {
    if ((GetUInt16(old, 20) & 0xFF) == 57) {
      rule = std::string("57-es típus"_852);
      return false;
    }
    std::memcpy(rec, old, 80);
    std::memset(rec + 75, 0, 5);
    return true;
  });
}

TFileResult ConvertDeductionFile(std::string_view oldDir, std::string_view newDir) {
  TConvertJob j = Job(oldDir, newDir, "levkod", 40, std::string("Levonási kódok..."_852));
  j.Indexes.push_back(KeyOf(newDir, "levkod.idx", 3, false, 0));
  return ConvertRecordFile(j, [](const unsigned char* old, unsigned char* rec, std::string&) {
    std::memcpy(rec, old, 40);
    std::memset(rec + 18, 0, 2);
    return true;
  });
}

TFileResult ConvertCodeFile(std::string_view oldDir, std::string_view newDir) {
  TConvertJob j = Job(oldDir, newDir, "kod", 80, std::string("Kódok..."_852));
  j.Indexes.push_back(KeyOf(newDir, "kod.idx", 9, false, 0));
  return ConvertRecordFile(j, [](const unsigned char* old, unsigned char* rec, std::string&) {
    std::memset(rec, ' ', 80);
    // One byte short of the record: byte 79 keeps the blank set above, whatever the old record
    // held there.
    std::memcpy(rec, old, 79);
    return true;
  });
}

TFileResult ConvertPrimaryProducerFile(std::string_view oldDir, std::string_view newDir) {
  TConvertJob j = Job(oldDir, newDir, "etorzs", 300, std::string("Őstermelő..."_852));
  j.Indexes.push_back(KeyOf(newDir, "etorzs.idx", 30, true, 0));
  j.Indexes.push_back(KeyOf(newDir, "etorzs2.idx", 10, false, 82));
  return ConvertRecordFile(j, [](const unsigned char* old, unsigned char* rec, std::string&) {
    std::memcpy(rec, old, 300);
    return true;
  });
}

TFileResult ConvertFoxFile(Year2025::TEdition& E, std::string_view oldDir, std::string_view newDir) {
  const std::string oldD = Trimmed(oldDir), newD = Trimmed(newDir);
  TConvertJob j = Job(oldD, newD, "fox", 50, "Fox...");
  j.RebuildSpec = RebuildRequest(InFolder(newD, "fox"), InFolder(newD, "fox"), 50, false, "1 4");
  // The new installation is the program folder from here on: the pay-item
  // loader finds the new year's wage parameters there.
  TDataFile probe;
  // Tried before anything global changes: if the old file is missing or cannot be opened, the
  // program folder stays as it was and no pay items are loaded.
  OpenOldFile(probe, j.OldFile, 50);
  if (!OpOk) {
    TFileResult r;
    r.File = "fox.dat";
    if (LastIoResult == 2) {
      r.Missing = true;
    } else {
      r.Fail(std::string("A régi állomány nem nyitható meg: "_852) + j.OldFile);
    }
    return r;
  }
  CloseDataFile(probe);
  // An empty newDir is the current folder (the firm's, entered by its
  // descriptor): its path only finds the installation to read from.
  const std::string newFolder = newD.empty() ? platform::NameFromUtf8(platform::CurrentFolderPath()) : newD;
  std::string linuxNew;
  if (platform::ToLinuxPath(ParentDir(newFolder), linuxNew) == 0) SetProgramDir(linuxNew);
  Year2025::LoadEarningsItems(E, "2512", true);
  Year2025::LoadDeductionItems(E, "23459", true);
  TFileResult r = ConvertRecordFile(j, [&E](const unsigned char* old, unsigned char* rec, std::string& rule) {
    const std::string code(reinterpret_cast<const char*>(old), 3);
    std::array<unsigned char, 80> item{};
    // A code on the fixed list ends the test at once; the others are looked up in the table loaded
    // above.
    if (kFixedFoxCodes.find(code) == std::string_view::npos && !Year2025::GetPayItem(E, code, item)) {
      rule = std::string("nincs ilyen jogcím"_852);
      return false;
    }
    std::memcpy(rec, old, 50);
    return true;
  });
  // The rule reads the table during the walk, so it is freed only now, whether or not the
  // conversion failed.
  Year2025::FreePayItemTable(E);
  return r;
}

}  // namespace NewYear
