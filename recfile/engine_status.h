// The record engine's status globals and limits.
//
// Every engine operation reports through three globals that the caller tests
// right after the call (the in-memory record table shares them):
//   OpOk          the last operation succeeded: file opened or created, key
//                 found, entry exists, key inserted or removed, live record
//                 reached;
//   RecordLive    the record last read is in use: always for record 0, else
//                 byte 4 of the record is non-zero;
//   LastIoResult  the I/O result of the last transfer or open: 0 success,
//                 2 file not found, 3 path not found, 5 access denied or
//                 sharing violation (a lock held elsewhere), 33 a record held
//                 by another workstation, 100 short read, 101 short write,
//                 103 file not open, 105 file not open for output.
#pragma once

#include <cstdint>

// The longest record (and the size of the engine's record work buffer).
inline constexpr int MaxRecordLen = 10000;
// The shortest record: the 19 header bytes and the lock byte.
inline constexpr int MinRecordLen = 20;

inline bool OpOk = false;
inline bool RecordLive = false;
inline std::int16_t LastIoResult = 0;

// The exit code of every fatal stop of the engine.
inline constexpr int EngineFatalExitCode = 1;
