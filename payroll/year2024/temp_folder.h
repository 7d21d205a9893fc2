// The process's private temporary folder.
//
// Made on first use (mode 0700) in the first temporary parent that no other
// user can change (platform/private_temp.h), so no other process or user
// shares it. Files the edition must not write into last
// year's folder (an index rebuilt from a read-only data file, an empty
// stand-in for a missing file, a month extract) are made here.
#pragma once

#include <string>

namespace Year2024 {

// The folder's Linux path; "" when it cannot be made.
std::string PrivateTempFolder();
// The same as a system name (code page 852).
std::string PrivateTempFolder852();

// Deletes the files the process made in its private folder (creating the
// folder chain when it is missing). Nothing outside it is touched.
void EmptyTempFolder();

// Removes the private folder with its files (shut-down of the process).
void RemovePrivateTempFolder();

}  // namespace Year2024
