// The 2025 edition's temporary output folder, text to PDF and key lists
// (payroll/shared/outputfiles.h), the key list held by the edition object.
#pragma once

#include <string_view>

#include "payroll/shared/outputfiles.h"
#include "payroll/year2025/edition.h"

namespace Year2025 {

using Payroll::CleanTempFolder;
using Payroll::TempFolder;
using Payroll::TextToPdfAndZip;

inline void NewKeyFileList(TEdition& E) { Payroll::NewKeyFileList(E.KeyFileList); }
inline void AddKeyFileEntry(TEdition& E, std::string_view Key, std::string_view Value, std::string_view Path) {
  Payroll::AddKeyFileEntry(E.KeyFileList, Key, Value, Path);
}
inline void AddKeyFileLine(TEdition& E, std::string_view Text) { Payroll::AddKeyFileLine(E.KeyFileList, Text); }
inline int SaveKeyFileList(TEdition& E, std::string_view FileName, std::string_view FirstLine) {
  return Payroll::SaveKeyFileList(E.KeyFileList, FileName, FirstLine);
}

}  // namespace Year2025
