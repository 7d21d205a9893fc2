#include "recfile/engine_faults.h"

#include "platform/file_names.h"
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
  NoteEngineFault(file.Path.empty() ? file.Name : platform::NameFromUtf8(file.Path), what);
}

std::uint64_t EngineFaultCount() { return faultCount; }

TEngineFault LastEngineFault() { return lastFault; }
