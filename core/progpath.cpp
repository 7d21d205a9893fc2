#include "core/progpath.h"

#include <unistd.h>

#include <vector>

void SetProgramDir(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  // The folders appended so far stay behind the program folder.
  std::string rest = SearchPath;
  if (!ProgramDir.empty() && rest.compare(0, ProgramDir.size(), ProgramDir) == 0 &&
      (rest.size() == ProgramDir.size() || rest[ProgramDir.size()] == ';'))
    rest.erase(0, ProgramDir.size());
  else if (!rest.empty())
    rest.insert(0, ";");
  ProgramDir = std::string(folder);
  SearchPath = ProgramDir + rest;
}

void AppendSearchPath(std::string_view folder) {
  if (folder.empty()) return;
  if (!SearchPath.empty()) SearchPath += ';';
  SearchPath += folder;
}

std::string ExecutableDir() {
  std::vector<char> buf(256);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buf.size()) {
      std::string path(buf.data(), static_cast<std::size_t>(n));
      std::size_t slash = path.rfind('/');
      if (slash == std::string::npos) return {};
      return slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    buf.resize(buf.size() * 2);  // the link was cut: try a larger buffer
  }
}

bool StartProgramDir() {
  std::string dir = ExecutableDir();
  if (dir.empty()) return false;
  SetProgramDir(dir);
  return true;
}
