#include "core/progpath.h"

#include "core/concat.h"
#include "platform/system_info.h"

void SetProgramDir(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  // The folders appended so far stay behind the program folder.
  std::string rest = SearchPath;
  if (!ProgramDir.empty() && rest.compare(0, ProgramDir.size(), ProgramDir) == 0 &&
      (rest.size() == ProgramDir.size() || rest[ProgramDir.size()] == ';'))
    rest.erase(0, ProgramDir.size());
  else if (!rest.empty())
    rest = Concat({";", rest});
  ProgramDir = std::string(folder);
  // Without a program folder the list must not begin with an empty entry.
  if (ProgramDir.empty() && !rest.empty()) rest.erase(0, 1);
  SearchPath = ProgramDir + rest;
}

void AppendSearchPath(std::string_view folder) {
  if (folder.empty()) return;
  if (!SearchPath.empty()) SearchPath += ';';
  SearchPath += folder;
}

std::string ExecutableDir() { return platform::ExecutableFolder(); }

bool StartProgramDir() {
  std::string dir = ExecutableDir();
  if (dir.empty()) return false;
  SetProgramDir(dir);
  return true;
}
