// Where the XML tools print their console lines: tree dumps without a file
// name, nesting reports, and the notes of the writer and the document class.
//
// The lines go through the console text layer (ConsoleWriteLine), which
// shows every byte as a cell, so a control byte or an escape sequence inside
// an XML text can never reach the terminal. Without a terminal they go to
// standard output as UTF-8 text, each byte below 32 and 127 written as '?'.
// A program (or a test) may install its own sink instead.
#pragma once

#include <functional>
#include <string_view>

// Receives one line, without its line end. Empty: the console.
inline std::function<void(std::string_view line)> XmlConsoleSink;

// Prints one line through XmlConsoleSink.
void XmlConsoleLine(std::string_view line);
