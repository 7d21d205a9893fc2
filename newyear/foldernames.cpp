#include "newyear/foldernames.h"

#include <algorithm>
#include <optional>

#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/utf8.h"

namespace NewYear {

namespace {

// The 852 byte of a code point other than a control character; nothing when
// the code page lacks it.
std::optional<char> Cp852Byte(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F) return std::nullopt;
  if (cp < 0x80) return static_cast<char>(cp);
  for (int b = 0x80; b < 256; ++b) {
    if (kCp852ToUnicode[static_cast<std::size_t>(b)] == cp) return static_cast<char>(b);
  }
  return std::nullopt;
}

std::string Hex(unsigned long value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) s[static_cast<std::size_t>(i)] = kHex[value & 15];
  return s;
}

// One character (or stray byte) of a name as ReadableFolderName shows it.
std::string Shown(char32_t cp) {
  if (cp >= platform::kNotUtf8) return "\\x" + Hex(cp - platform::kNotUtf8, 2);
  if (std::optional<char> b = Cp852Byte(cp)) return std::string(1, *b);
  if (cp < 0x80) return "\\x" + Hex(cp, 2);
  return cp > 0xFFFF ? "\\U" + Hex(cp, 8) : "\\u" + Hex(cp, 4);
}

// The name as the new installation would make it, in UTF-8.
std::string AsNewName(const std::string& utf8) { return platform::NameToUtf8(platform::NameFromUtf8(utf8)); }

std::string JoinNames(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// Adds a reason and the names it concerns as a line of its own.
void AddReason(std::string& text, std::string_view reason, const std::vector<std::string>& names) {
  if (names.empty()) return;
  text += (text.empty() ? "" : "\n") + std::string(reason) + JoinNames(names);
}

}  // namespace

std::string ReadableFolderName(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t len = 1;
    out += Shown(platform::DecodeUtf8(utf8, i, len));
    i += len;
  }
  return out;
}

std::string NameNotKeptReason(std::string_view utf8) {
  std::vector<std::string> missing, bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t len = 1;
    const char32_t cp = platform::DecodeUtf8(utf8, i, len);
    i += len;
    if (cp < 0x80) continue;  // ASCII comes back as it is, control characters too
    if (cp < platform::kNotUtf8 && Cp852Byte(cp)) continue;
    std::vector<std::string>& list = cp >= platform::kNotUtf8 ? bytes : missing;
    if (std::find(list.begin(), list.end(), Shown(cp)) == list.end()) list.push_back(Shown(cp));
  }
  std::string reason;
  AddReason(reason, "A mappa nevében a program kódlapjában (852) nem szereplő jel van: "_852, missing);
  AddReason(reason, "A mappa nevében nem UTF-8 bájt van: "_852, bytes);
  return reason;
}

std::vector<std::string> FolderNameFaults(const std::vector<std::string>& names) {
  std::vector<std::string> faults(names.size()), newNames(names.size());
  std::transform(names.begin(), names.end(), newNames.begin(), AsNewName);
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string& fault = faults[i];
    fault = NameNotKeptReason(names[i]);
    // The others that would be this one's folder of the new installation:
    // those that differ only in letter case, and those that would become so.
    std::vector<std::string> caseTwins, twins;
    for (std::size_t j = 0; j < names.size(); ++j) {
      if (j == i || !platform::SameNameIgnoringCase(newNames[i], newNames[j])) continue;
      (platform::SameNameIgnoringCase(names[i], names[j]) ? caseTwins : twins).push_back(ReadableFolderName(names[j]));
    }
    AddReason(fault, "A mappa neve csak kis- és nagybetűben tér el ettől: "_852, caseTwins);
    AddReason(fault, "A mappa neve a 2025. évi programban egybeesne ezzel: "_852, twins);
  }
  return faults;
}

TOwnFolder OwnFolderAmong(std::string_view own, const std::vector<std::string>& names) {
  const std::string ownName(own), ownNew = AsNewName(ownName);
  std::vector<std::size_t> matches;
  std::vector<std::string> compared = {ownName};  // own and the names it would be the folder of
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!platform::SameNameIgnoringCase(AsNewName(names[i]), ownNew)) continue;
    matches.push_back(i);
    if (names[i] != ownName) compared.push_back(names[i]);
  }
  const bool kept = NameNotKeptReason(ownName).empty();
  TOwnFolder result;
  if (kept && matches.empty()) return result;
  if (kept && matches.size() == 1 && NameNotKeptReason(names[matches.front()]).empty()) {
    result.Index = matches.front();
    return result;
  }
  result.Fault = FolderNameFaults(compared).front();
  if (kept && matches.size() == 1) {
    // The one name it matches is not its own: that name is not kept.
    const std::string& other = names[matches.front()];
    result.Fault += "\n" + ReadableFolderName(other) + ": " + NameNotKeptReason(other);
  }
  return result;
}

}  // namespace NewYear
