#include "core/refusals.h"

#include <string_view>

#include "core/codepage.h"
#include "core/settings.h"
#include "core/xmldom.h"
#include "core/xmlfile.h"
#include "platform/file_names.h"
#include "platform/io_result.h"
#include "platform/system_info.h"
#include "platform/terminal/tty.h"

namespace {

// A file of the system's naming (852, perhaps "C:\...") as the Linux path
// it stands for; the name converted as it is when it has none.
std::string LinuxPathOf(std::string_view name852) {
  std::string path;
  if (platform::ToLinuxPath(name852, path) == 0 && !path.empty()) return path;
  return Cp852ToUtf8(std::string(name852));
}

// " (<the system's reason>)" for an I/O result.
std::string Reason(int io) { return io == 0 ? std::string() : " (" + platform::IoReasonText(io) + ")"; }

// "settings file <path>: <rest>": the path given as the Linux path, and the
// system's reason after an I/O result.
std::string SettingsRefusalText(const SettingsIoError& e) {
  constexpr std::string_view kLead = "settings file ";
  constexpr std::string_view kResult = ": I/O result ";
  const std::string what = e.what();
  if (!what.starts_with(kLead)) return Cp852ToUtf8(what);
  std::size_t end = what.rfind(kResult);
  const bool result = end != std::string::npos && end >= kLead.size();
  if (!result) end = what.find(": ", kLead.size());
  if (end == std::string::npos) return Cp852ToUtf8(what);
  const std::string name = what.substr(kLead.size(), end - kLead.size());
  return std::string(kLead) + LinuxPathOf(name) + Cp852ToUtf8(what.substr(end)) + (result ? Reason(e.Io()) : "");
}

}  // namespace

std::optional<std::string> CurrentRefusalText() {
  try {
    throw;
  } catch (const XmlError& e) {
    return std::string(e.what());
  } catch (const XmlIoError& e) {
    return "I/O error " + std::to_string(e.result) + ": " + LinuxPathOf(e.fileName) + Reason(e.result);
  } catch (const SettingsIoError& e) {
    return SettingsRefusalText(e);
  } catch (...) {
    return std::nullopt;
  }
}

int RunShowingRefusals(const std::string& program, const std::function<int()>& body) {
  try {
    return body();
  } catch (...) {
    const std::optional<std::string> text = CurrentRefusalText();
    if (!text) throw;
    // The terminal given back first: written on the program's screen, the
    // message would go with it.
    platform::StopTerminal();
    platform::WriteStandardError(program + ": " + *text + "\n");
    return kRefusalExitCode;
  }
}
