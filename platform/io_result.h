// I/O result codes: the numbers by which file operations of the system report
// a failure, and the one place where Linux errno values become those numbers.
//
//     0   success
//     2   file not found            (the last name of the path is missing)
//     3   path not found            (a folder of the path, or its drive, is missing)
//     4   too many open files
//     5   access denied or sharing violation (also: a folder opened as a file,
//         a lock held by another workstation, a read-only file system)
//     80  file exists               (exclusive creation of an existing name)
//     100 short read / disk read error
//     101 short write / disk write error (also: disk full)
//     103 file not open
//     104 file not open for input, 105 file not open for output
//     31  any other failure of the operating system
//
// Only result 2 means "the file is not there": callers may create a file after
// result 2 and after no other result.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr int kIoOk = 0;
inline constexpr int kIoFileNotFound = 2;
inline constexpr int kIoPathNotFound = 3;
inline constexpr int kIoTooManyFiles = 4;
inline constexpr int kIoAccessDenied = 5;
inline constexpr int kIoGeneralFailure = 31;
inline constexpr int kIoFileExists = 80;
inline constexpr int kIoReadError = 100;
inline constexpr int kIoWriteError = 101;
inline constexpr int kIoNotOpen = 103;
inline constexpr int kIoNotForInput = 104;
inline constexpr int kIoNotForOutput = 105;

// The I/O result for an errno value. ENOENT gives 2: callers that know a
// folder of the path is missing (not the last name) report 3 themselves;
// the file layer's opens do that already. 0 gives 0.
int IoResultFromErrno(int err);

// For a result that was not made by IoResultFromErrno: records `err` (the
// errno of the failure, 0 when the failure has none) as this thread's reason
// for `io`, so that the reason of an earlier, unrelated failure is not given
// for it. Returns io.
int NoteIoResult(int io, int err = 0);

// The same for a failure that no errno describes: records `reason` (in
// words, UTF-8) as this thread's reason for `io`. Returns io.
int NoteIoResultReason(int io, std::string_view reason);

// The errno of this thread's latest failure with result `io`, else (none was
// noted, or the failure had none or a reason in words) the usual errno of
// the result (ENOSPC for 101); 0 only for 0. For code that hands a
// failure on as an errno value (a writer of ReplaceFileWith), so that the
// reason of the result it came from is kept.
int ErrnoOfIoResult(int io);

// The system's reason for an I/O result, in words ("No space left on
// device"): the text of the errno of this thread's latest failure with that
// result (IoResultFromErrno, NoteIoResult), or the reason noted for it in
// words (NoteIoResultReason), else, when that failure had none, the usual
// reason for the result. "" for 0. For messages that carry an I/O
// result: "<text> (<result>: <reason>)", see IoResultWithReason.
std::string IoReasonText(int io);
// "<io>: <reason>", the form messages carry in their parentheses.
std::string IoResultWithReason(int io);

}  // namespace platform
