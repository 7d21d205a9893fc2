// Replacing a whole file so that a crash leaves either the old or the new
// contents, never a truncated file.
//
// The new contents go to a temporary file made with mkstemp in the target's
// own folder, are flushed to disk, the temporary file is renamed over the
// target and the folder is flushed (platform/durable.h). On any failure
// before the rename the temporary file is removed and the target is left as
// it was; a failed folder flush after it is reported as a failure.
//
// Temporary files have one recognisable name: kTempPrefix + the target's
// name (cut to 200 bytes) + "." + six random characters. The writer holds a
// write lock (an open-file-description lock on byte 0) on its temporary file
// while it writes. A process killed meanwhile leaves its temporary file
// behind: the first replacement in a folder in a process removes every such
// file of the folder that is older than kStaleTempAge and not locked.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kTempPrefix = ".mrvtmp.";
inline constexpr int kStaleTempAge = 24 * 60 * 60;  // seconds

// Whether a file name has the temporary files' pattern.
bool IsReplaceTempName(std::string_view name);

// Removes the stale temporary files of `folder` (older than minAge seconds,
// not locked, regular files only); the number removed. A caller that knows
// no writer of its own kind can be at work there (it holds a lock that keeps
// them out) passes 0.
int RemoveStaleTempFiles(const std::string& folder, int minAge = kStaleTempAge);

// Writes `bytes` as the new contents of `path` (a Linux path, UTF-8). Returns
// 0 on success, else the errno value of the step that failed. An existing
// target keeps its permission bits; a new one gets 0644 less the umask.
int ReplaceFile(const std::string& path, std::string_view bytes);

// As ReplaceFile, with the contents written by `writer` to the temporary
// file's descriptor (it returns 0 or an errno value). `mode`, when not
// negative, gives the permission bits of the new file in place of the rule
// above.
int ReplaceFileWith(const std::string& path, const std::function<int(int fd)>& writer, int mode = -1);

}  // namespace platform
