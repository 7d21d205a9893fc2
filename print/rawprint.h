// The one entry of printing a finished print file, and the two raw roads.
//
// PrintTextFile takes one option string: the print file's name (in double
// quotes when it holds blanks), then switches, each a word starting with '/'
// whose letter counts in upper case and whose digits are its 16-bit value:
//
//   /P<n>  printer index in the printer list   default -1 (the default printer); invalid -1
//   /C<n>  copies                              default 1; below 1 (or invalid) 0: nothing printed
//   /H<n>  line width for page printing        default 0 (measure); invalid 0
//   /B<n>  font number 1..4 for page printing  default 1; anything else 1
//   /2     two-sided printing
//   /D<n>  raw output to parallel port n       default 0 (none); invalid 1
//   /V<n>  raw output through the print queue with printer control kind n
//                                              default 0 (none); invalid 1
//   /K<text> the title list: everything after "/K" to the end (one pair of
//          enclosing double quotes removed); it must come last. Only a "/K"
//          after the file name counts (a path may hold "/K").
//
// Other words and letters are ignored. The road: a port when /D is above 0
// (control kind /V, Epson when none), else the queue raw when /V is above 0,
// else page printing (graphicprint.h). Raw output is the print file's text
// with every meta code replaced by the control kind's bytes; escape
// sequences already in the text go through unchanged.
#pragma once

#include <cstdint>
#include <string>

// The empty text on success, else the error message ("Hibás paraméterezés"
// for an option string without words, else the texts of graphicprint.h).
std::string PrintTextFile(const std::string& options);

// The print file's lines, meta codes expanded (at most 255 bytes a line),
// each followed by CR LF, `copies` times, written to parallel port `port`.
// The print file is only read. Errors: 1 the print file cannot be read, 2
// the port cannot be opened or written.
void PrintToPort(const std::string& fileName, std::int16_t port, std::int16_t kind, std::int16_t copies);

// One raw document (application/vnd.cups-raw) on printer `printer` (-1: the
// default; a name "model on port" is taken as the model alone) holding the
// print file `copies` times: every line but the last followed by CR LF, meta
// codes expanded (at most 999 bytes a line). Errors: 1 the print file, 2 no
// such printer, 3 the job was refused (PrintErrorCode its status), 7 the
// document could not be finished. A write that fails withdraws the job
// (nothing of it is printed) and answers "A nyomtatóra nem írható:", the
// printer's name and the system's reason, each on a line of its own.
void PrintRawSpooled(const std::string& fileName, std::int16_t printer, std::int16_t kind, std::int16_t copies);

// Copies a file over the target (852 names).
bool CopyFileTo(const std::string& source, const std::string& target);
