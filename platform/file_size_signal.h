// The file-size limit (RLIMIT_FSIZE, `ulimit -f`) and the programs.
//
// A write past the limit sends the process SIGXFSZ, whose default action
// ends it on the spot: the terminal stays in raw mode on the alternate
// screen, the private temporary folder stays behind, and a half-written file
// looks like any other. Every program of the system ignores the signal from
// the first line of its main: such a write then fails with EFBIG ("File too
// large", I/O result 101) and is reported and cleaned up as any failed write
// is. The programs it starts get the signal back at its default (spawn.h,
// desktop_open.h), as a shell would start them.
#pragma once

namespace platform {

// Ignores SIGXFSZ for the rest of the process. Call it first in main.
void IgnoreFileSizeSignal();

}  // namespace platform
