// The clipboard of the field editors (copy 241, paste 242), a direct copy of
// the console's own cells of the current window, and the test whether a file
// is held open by another program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The clipboard lives inside the process as ANSI (code page 1250) text, the
// form the system hands to clipboards; a copy is also offered to the
// terminal's clipboard (OSC 52) as UTF-8.
//
// Text := the clipboard's first 255 characters, converted to code page 852;
// '' when the clipboard is empty.
void GetClipboardText(std::string& text);
// Puts text (code page 852) on the clipboard; true when it was handed over.
bool PutClipboardText(std::string_view text);
// Empties the clipboard (start-up and tests).
void ClearClipboard();

// A console cell as the console stores it: character in the low 16 bits,
// attribute in the high 16 bits.
using TConsoleCell = std::uint32_t;

// With allocate the buffer first gets ScreenCols x ScreenRows cells; then the
// console's cells of the current window go into it row by row, WindowWidth
// cells a row, from the start of the buffer.
void SaveConsoleArea(std::vector<TConsoleCell>& buffer, bool allocate);
// Writes the buffer's cells back into the current window of the console;
// with free the buffer is released.
void RestoreConsoleArea(std::vector<TConsoleCell>& buffer, bool free);

// True when the file exists and another open holds it as a writer or
// exclusively (the share-mode lock byte of the record files); a missing file
// is not in use. The file is opened read-only for the test and closed again.
bool FileInUse(std::string_view name852);
