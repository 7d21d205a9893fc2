// Refusals that the core layer raises as exceptions end a program as a
// message and exit code 2, never as a crash:
//   XmlError         a document that is not XML, or nested deeper than
//                    kMaxXmlDepth, or a tree operation refused;
//   XmlIoError       an XML file that cannot be read or written where the
//                    caller must know;
//   SettingsIoError  a settings file that cannot be written, or an entry it
//                    could not give back as written, or a write to a
//                    settings file that could not be read.
// Code that can go on after one catches it itself and says so; a program's
// entry point runs its body through RunShowingRefusals, which catches what
// still reaches it.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

inline constexpr int kRefusalExitCode = 2;

// The text of the exception being handled when it is one of the refusals
// above (a file named by its Linux path, an I/O result followed by the
// system's reason), else nothing. Call it inside a catch
// block only.
std::optional<std::string> CurrentRefusalText();

// Runs body and returns its result; a refusal that reaches it is written to
// standard error as "<program>: <text>", after the terminal is given back
// (so that the program's screen does not take the message with it), and
// gives kRefusalExitCode. Other
// exceptions pass through.
int RunShowingRefusals(const std::string& program, const std::function<int()>& body);
