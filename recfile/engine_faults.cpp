#include "recfile/engine_faults.h"

#include "platform/file_names.h"
#include "platform/files.h"
#include "recfile/datafile.h"

namespace {

std::uint64_t faultCount = 0;
TEngineFault lastFault;

}  // namespace

void NoteEngineFault(std::string_view file, std::string_view what) {
  ++faultCount;
  lastFault.File = std::string(file);
  lastFault.What = std::string(what);
}

void NoteEngineFault(const TDataFile& file, std::string_view what) {
  if (file.Path.empty()) return NoteEngineFault(file.Name, what);
  // A path found from a relative name is relative to the current folder,
  // which is where the fault is met.
  NoteEngineFault(platform::NameFromUtf8(platform::ShownPath(file.Path)), what);
}

std::uint64_t EngineFaultCount() { return faultCount; }

TEngineFault LastEngineFault() { return lastFault; }
