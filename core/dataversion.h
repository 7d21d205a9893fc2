// The data version file program.ver: a one-line text file in a folder naming
// the version of the data layout the folder's files have been brought to.
//
// Its first line is the version; further lines are ignored; lines end in
// CR LF. Versions compare as plain texts of their first 20 characters, byte
// by byte; an empty version compares lower than every other. Both payroll
// editions (and the new-year opener) read and write it through these helpers.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kDataVersionFileName = "program.ver";
inline constexpr std::size_t kDataVersionCompareLen = 20;

// Reads the first line of program.ver of the current folder (cut to 255
// characters) into version. Returns the I/O result of the read; version is
// changed only when the file was read and is not empty.
int ReadDataVersionFile(std::string& version);

// Replaces program.ver of the current folder by one holding the line text
// followed by CR LF, through a temporary file and a rename: on failure the
// old file is left as it was. Returns the I/O result (0 written).
int WriteDataVersionFile(std::string_view text);

// Negative, 0 or positive as a's first 20 characters compare below, equal to
// or above b's.
int CompareDataVersions(std::string_view a, std::string_view b);
// Whether a folder at version `have` still needs a step introduced by `gate`.
inline bool DataVersionBelow(std::string_view have, std::string_view gate) {
  return CompareDataVersions(have, gate) < 0;
}
