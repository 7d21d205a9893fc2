#include "core/refusals.h"

#include "core/codepage.h"
#include "core/settings.h"
#include "core/xmldom.h"
#include "core/xmlfile.h"
#include "platform/system_info.h"

std::optional<std::string> CurrentRefusalText() {
  try {
    throw;
  } catch (const XmlError& e) {
    return std::string(e.what());
  } catch (const XmlIoError& e) {
    return Cp852ToUtf8(e.what());
  } catch (const SettingsIoError& e) {
    return Cp852ToUtf8(e.what());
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
    platform::WriteStandardError(program + ": " + *text + "\n");
    return kRefusalExitCode;
  }
}
