/*
 * Runs the external programs that turn a text into a zipped PDF, and builds key files in memory
 * before writing them out. Key lines stay in a string list in key=value form, because
 * AddKeyFileEntry finds an earlier line by its '='. SaveKeyFileList changes that sign only in the
 * written copy and then frees the list, so it comes last. The adding functions create the list
 * themselves when there is none.
 */
#include "payroll/shared/outputfiles.h"

#include <string>
#include <vector>

#include "browse/launcher.h"
#include "core/codepage.h"
#include "core/pathutil.h"
#include "core/progpath.h"
#include "core/strutil.h"
#include "platform/delete_files.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "platform/private_temp.h"
#include "platform/replace_file.h"
#include "screen/screen.h"

namespace Payroll {

namespace {

std::string ProgramInProgramDir(std::string_view name) {
  return platform::NameFromUtf8(ProgramDir) + "/" + std::string(name);
}

// Only a-z are folded, by their distance of 32 from A-Z; accented letters of the code page must
// match byte for byte.
bool SameKeyIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string TempFolder() {
  const std::string dir = platform::PrivateTempDir();
  if (dir.empty()) return "";
  return platform::NameFromUtf8(dir) + "/";
}

void CleanTempFolder() {
  const std::string dir = platform::PrivateTempDir();
  if (dir.empty()) return;
  DeleteByMasksIn(dir, "*", ".*");
}

void TextToPdfAndZip(std::string_view TextFile, std::string_view PdfFile, std::string_view ZipFile,
                     std::string_view Extra) {
  LockScreenUpdate();
  std::vector<std::string> args = {std::string(TextFile), std::string(PdfFile)};
  if (!Extra.empty()) args.push_back("-k" + std::string(Extra));
  RunProgramArgs(ProgramInProgramDir("texttopdf.exe"), args, false);
  // The file's presence is the only sign that the conversion worked, since the program's result is
  // not kept. Without a PDF no archive is attempted.
  if (platform::FileExists(PdfFile)) {
    RunProgramArgs(ProgramInProgramDir("zip.exe"), {std::string(ZipFile), "-qj", std::string(PdfFile)}, false);
    platform::DeleteOneFile(PdfFile);
  }
  UnlockScreenUpdate();
}

void NewKeyFileList(TStringListPtr& List) { CreateStringList(List, false); }

void AddKeyFileEntry(TStringListPtr& List, std::string_view Key, std::string_view Value, std::string_view Path) {
  if (!List) NewKeyFileList(List);
  const std::string key = TrimRight(Key), value = TrimRight(Value);
  const std::size_t cut = Path.find_last_of("\\/:");
  const std::string name = TrimRight(cut == std::string_view::npos ? Path : Path.substr(cut + 1));
  for (int i = 0; i < List->Count(); ++i) {
    const std::string& line = List->Get(i);
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos && SameKeyIgnoringCase(std::string_view(line).substr(0, eq), key)) {
      // Only the name is added, so the Value of the first call stays: a1=x;b.pdf becomes
      // a1=x;b.pdf,c.pdf whatever Value comes with c.pdf.
      List->Put(i, line + "," + name);
      return;
    }
  }
  List->Add(key + "=" + value + ";" + name);
}

void AddKeyFileLine(TStringListPtr& List, std::string_view Text) {
  if (!List) NewKeyFileList(List);
  List->Add(OemToAnsiStr(TrimRight(Text)));
}

int SaveKeyFileList(TStringListPtr& List, std::string_view FileName, std::string_view FirstLine) {
  std::string bytes = std::string(FirstLine) + "\r\n";
  // Without a list the file still gets its first line.
  if (List) {
    for (std::string line : List->Lines()) {
      // The test for an empty line must come first, as front() needs a character. A line
      // a1=x;b.pdf is written as a1;x;b.pdf.
      if (line.empty() || line.front() != '*') {
        if (const std::size_t eq = line.find('='); eq != std::string::npos) line[eq] = ';';
      }
      bytes += line + "\r\n";
    }
  }
  // The list goes before the name is resolved, so it is gone after a failure too; a caller that
  // wants to try again has to build it anew.
  ReleaseStringList(List);
  std::string path;
  int io = platform::ResolveSystemName(FileName, path);
  // A name that is not found is no failure here, because the file may be about to be written for
  // the first time.
  if (io != platform::kIoOk && io != platform::kIoFileNotFound) return io;
  const int err = platform::ReplaceFile(path, bytes);
  return err == 0 ? 0 : platform::IoResultFromErrno(err);
}

}  // namespace Payroll
