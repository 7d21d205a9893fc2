// The record engine's way to the file system: opening a record file by its
// system name, and positioned whole-record transfers, all reporting I/O
// result codes.
//
// Every record and index file the engine opens or creates goes through
// OpenRecordFileByName, so the name lookup lives in one place.
#pragma once

#include <cstdint>
#include <string>

enum class RecordFileOpen {
  kReadOnly,    // an existing file, read only
  kReadWrite,   // an existing file, read and write
  kOpenAlways,  // an existing file read and write, else a new empty file; never truncates
  kCreateNew,   // a new file; 80 when the name exists
};

// Opens `name852` (code page 852, '\' or '/' between folders). On success
// returns 0 and sets `fd` (O_CLOEXEC) and `path` (the Linux path opened);
// otherwise returns the I/O result (2 the file is missing, 3 a folder of the
// path is missing, 5 access denied or a folder in the way, 80 the name exists
// for kCreateNew) and leaves no descriptor open. Only a regular file is
// accepted. No open truncates: a file the engine empties is emptied by the
// caller, after the open has checked it. An open that may write refuses a
// protected file (platform/protected_files.h) with result 5 and the
// protection's reason (IoReasonText), before anything of it is changed.
int OpenRecordFileByName(const std::string& name852, RecordFileOpen how, int& fd, std::string& path);

// The same, never through a symbolic link in the last component: a link
// there gives 5 and its target is not touched. For fixed names in shared
// folders that the engine creates or empties (station files, files being
// created), where a link planted by another user would make the engine write
// into that user's file.
int OpenRecordFileNoFollow(const std::string& name852, RecordFileOpen how, int& fd, std::string& path);

// Reads exactly `size` bytes at `offset`: 0, 100 short read, or the I/O
// result of the error.
int ReadRecordBytes(int fd, void* buffer, std::size_t size, std::int64_t offset);

// Writes exactly `size` bytes at `offset`: 0, 101 short write or disk full,
// 105 the file is open for reading only, or the I/O result of the error.
int WriteRecordBytes(int fd, const void* buffer, std::size_t size, std::int64_t offset);

// The size of the open file in bytes, -1 when it cannot be read.
std::int64_t RecordFileSize(int fd);

// Removes a file by its Linux path: 0 or the I/O result.
int RemoveRecordFilePath(const std::string& path);
