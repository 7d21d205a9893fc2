// Another workstation's exclusive session beside this one's handle of an
// index, in one process: the handle is opened again read-only (mode 1, the
// only mode an exclusive session lets beside it), and a second handle holds
// the index exclusively (mode 2) with a change made, so its update mark is on
// disk until End (or the destructor) closes it.
#pragma once

#include <cstdint>
#include <string>

#include "recfile/indexfile.h"

class TExclusiveSessionBeside {
 public:
  explicit TExclusiveSessionBeside(TIndexFile& reader) {
    const std::string name = reader.DataFile.Name;
    const std::int16_t keyLength = reader.KeyLength;
    const std::int16_t duplicates = reader.DuplicatesAllowed ? 1 : 0;
    CloseIndexFile(reader);
    {
      TNextOpenModeScope scope(OpenModeReadOnly, 0);
      OpenIndexFile(reader, name, keyLength, duplicates);
    }
    Started = OpOk;
    {
      TNextOpenModeScope scope(OpenModeExclusive, 0);
      OpenIndexFile(session_, name, keyLength, duplicates);
    }
    Started = Started && OpOk;
    // A key past every real one of the tests' files.
    std::int32_t recNo = 1;
    std::string key(static_cast<std::size_t>(keyLength), '9');
    InsertKey(session_, recNo, key);
    Started = Started && OpOk;
  }
  ~TExclusiveSessionBeside() { End(); }
  TExclusiveSessionBeside(const TExclusiveSessionBeside&) = delete;
  TExclusiveSessionBeside& operator=(const TExclusiveSessionBeside&) = delete;

  // Closes the session: its pages are written and its mark cleared.
  void End() {
    if (session_.DataFile.IsOpen()) CloseIndexFile(session_);
  }

  bool Started = false;

 private:
  TIndexFile session_;
};
