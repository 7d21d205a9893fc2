// The payroll editions' bridges to the external output programs: the
// temporary output folder, a list text turned into a PDF and packed into a
// zip archive, and the key files that name attached files.
//
// The temporary folder is the process's private folder (platform/
// private_temp.h): made on first use, mode 0700, removed at process end.
// Both editions and the printing module share it within one run.
#pragma once

#include <string>
#include <string_view>

#include "screen/stringlist.h"

namespace Payroll {

// The temporary folder as a name of the system (852) with a closing '/',
// made when it is missing; "" when it cannot be made.
std::string TempFolder();

// Deletes every file with an extension in the temporary folder (sub-folders,
// names without a '.' and names beginning with '.' stay), through the guarded
// deletion helper, without changing the current folder. A folder that
// cannot be made or listed is left alone.
void CleanTempFolder();

// Runs ProgramDir's texttopdf with the arguments TextFile, PdfFile and, when
// Extra is not empty, "-k" + Extra (each one argument whatever it holds);
// then, when PdfFile exists, ProgramDir's zip with ZipFile, "-qj", PdfFile
// and deletes PdfFile. Names are 852. The programs' results are not looked
// at; screen updates are held back meanwhile.
void TextToPdfAndZip(std::string_view TextFile, std::string_view PdfFile, std::string_view ZipFile,
                     std::string_view Extra);

// --- Key files -----------------------------------------------------------------
// A key line reads key=value;name[,name...]; lines added whole may hold
// anything.

void NewKeyFileList(TStringListPtr& List);
// Appends ",name" to the first line whose key (the text before its first
// '=') equals Key without regard to the case of A-Z; else adds
// Key=Value;Name. Key and Value lose trailing blanks; Name is the file-name
// part of Path (after the last '\', '/' or ':') without trailing blanks.
void AddKeyFileEntry(TStringListPtr& List, std::string_view Key, std::string_view Value, std::string_view Path);
// Adds Text without trailing blanks, turned into the ANSI code page.
void AddKeyFileLine(TStringListPtr& List, std::string_view Text);
// Writes FirstLine and then the lines (the first '=' of every line not
// beginning with '*' made a ';'), CR LF each, to FileName (852) through a
// temporary file and a rename, and frees the list. The I/O result: 0, or
// the failure (the old file then stays whole).
int SaveKeyFileList(TStringListPtr& List, std::string_view FileName, std::string_view FirstLine);

}  // namespace Payroll
