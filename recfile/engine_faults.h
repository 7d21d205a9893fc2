// The faults the record engine has reported in this process.
//
// Every report of a fault goes through NoteEngineFault at the point where the
// engine tells the user about it: a damaged index or data file (impossible
// pages, an update left halfway, no header, a wrong record length, a broken
// free list, an index entry outside its data file), an I/O error (a failed
// transfer, an open that failed for another reason than a missing file), a
// refused change (a write on a read-only file, a full index, an index that
// another workstation holds exclusively while changing it) and a rebuild
// that could not be done. The count only grows, and no state guard puts it
// back: code above the engine that reads it before and after a piece of
// work knows whether any fault was reported meanwhile, whatever the results
// of the single calls told it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TEngineFault {
  std::string File;  // the file's name as the engine knows it (code page 852)
  std::string What;  // the first line of the engine's message (code page 852)
};

struct TDataFile;

// Counts one fault and keeps it as the last one.
void NoteEngineFault(std::string_view file, std::string_view what);
// The same for an open file, named by the whole path it was found under (the
// name it was opened by may be relative or differ in letter case).
void NoteEngineFault(const TDataFile& file, std::string_view what);

// Faults reported so far in this process.
std::uint64_t EngineFaultCount();

// The last fault reported (empty before the first).
TEngineFault LastEngineFault();

// Watches the count from its construction: Moved() tells whether a fault was
// reported since.
class TEngineFaultWatch {
 public:
  TEngineFaultWatch() : start_(EngineFaultCount()) {}
  bool Moved() const { return EngineFaultCount() != start_; }
  // Starts watching afresh from now.
  void Restart() { start_ = EngineFaultCount(); }

 private:
  std::uint64_t start_;
};
