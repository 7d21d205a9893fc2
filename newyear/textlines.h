// Text files of the opener (menus, parameter files): code page 852 lines
// ending in CR LF, read and written whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace NewYear {

// Reads the lines of `name852` (LF or CR LF ends; a last line without an end
// counts; each line cut to maxLen characters). Returns the I/O result: 0, or
// 2 when the file is missing, or another failure.
int ReadTextLines(std::string_view name852, std::size_t maxLen, std::vector<std::string>& lines);
// Replaces `name852` by the lines, each ended by CR LF, through a temporary
// file renamed over it. 0 or the I/O result.
int WriteTextLines(std::string_view name852, const std::vector<std::string>& lines);

}  // namespace NewYear
