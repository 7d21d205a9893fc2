// Where the XML tools print their console lines: tree dumps without a file
// name, nesting reports, and the notes of the writer and the document class.
//
// The lines go to standard output unless a program (or a test) installs its
// own sink, for example one that shows them through the console text layer.
#pragma once

#include <functional>
#include <string_view>

// Receives one line, without its line end. Empty: standard output.
inline std::function<void(std::string_view line)> XmlConsoleSink;

// Prints one line through XmlConsoleSink.
void XmlConsoleLine(std::string_view line);
