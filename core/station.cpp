/*
 * Turns the machine's host name into a short checksum tag and keeps it in shared globals.
 * StartStationTag runs the whole chain: host name, shortened upper-case name, checksum,
 * hexadecimal text. It must run before ResPaths, which puts ComputerTag into a file name.
 */
#include "core/station.h"

#include <cstdio>

#include "platform/system_info.h"

std::uint16_t NameChecksum(std::string_view s) {
  if (s.empty()) return 0;
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned code = static_cast<unsigned char>(s[i]);
    sum = static_cast<std::uint16_t>(sum + ((i + 1) * code) % 256);
  }
  // Adding 1 keeps the result within 1 to 65535, so 0 stays reserved for the empty name.
  return static_cast<std::uint16_t>(sum % 65535 + 1);
}

std::string ComputerNameFromHost() {
  std::string name = platform::HostName();
  if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  if (name.size() > 15) name.resize(15);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

void SetStationFromName(std::string_view computerName) {
  ComputerName = std::string(computerName);
  ComputerTag.clear();
  if (!ComputerName.empty()) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(NameChecksum(ComputerName)));
    ComputerTag = hex;
  }
  StationTag = ComputerTag.substr(0, 4);
}

bool StartStationTag() {
  SetStationFromName(ComputerNameFromHost());
  return !StationTag.empty();
}
