// The workstation tag: four hexadecimal digits derived from the computer name.
//
// The tag makes every per-workstation name of the system unique: the settings
// file "user<tag>.res", the record engine's private files, the sort work file
// "SOWRK<tag>.$$$", "temp<tag>.xml", the print and list files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// 0 for an empty string; otherwise the sum over 1-based positions i of
// (i * code(i)) mod 256, kept in 16 bits, taken mod 65535, plus 1.
// "abc" gives 335 (tag 014F), "A" gives 66 (tag 0042).
std::uint16_t NameChecksum(std::string_view s);

// The computer name: the host name cut at its first '.', upper-cased (ASCII),
// at most 15 characters. Empty when the host name cannot be read.
std::string ComputerNameFromHost();

// The computer name read at start-up.
inline std::string ComputerName;
// Four upper-case hexadecimal digits of NameChecksum(ComputerName), or empty.
inline std::string ComputerTag;
// The user interface's copy of ComputerTag (at most four characters).
inline std::string StationTag;

// Sets ComputerName, ComputerTag and StationTag from the given computer name.
void SetStationFromName(std::string_view computerName);

// Start-up: reads the host name and sets the three values. Returns false when
// no tag can be derived (empty host name); the caller stops the program then,
// since every per-workstation file name would lose its suffix.
bool StartStationTag();
