// What the record engine shows to the user: messages, the question of a
// failed open, the wait boxes and the fatal I/O report.
//
// The engine stands below the screen's message box, so it calls these hooks
// and the user interface plugs its own routines in at start-up (engine_screen.h).
// A hook left empty falls back to the built-in default, which writes the
// texts to standard error (code page 852 converted to UTF-8), answers the
// question with "leave the program" and never waits for a key unless standard
// input is a terminal. Tests put in their own hooks (to press Esc, to record
// what was shown, to skip real pauses).
//
// All texts are code page 852.
#pragma once

#include <functional>
#include <string>
#include <vector>

// One line of a wait box: window row and column (1-based, inside the frame)
// and the text; CentreWidth > 0 centres the text in that many columns.
struct TEngineBoxLine {
  int Row = 1;
  int Column = 1;
  int CentreWidth = 0;
  std::string Text;
};

// A framed wait box (frame style 2, empty title, the inverse of the current
// text attribute) at screen columns Left..Right, rows Top..Bottom.
struct TEngineBox {
  int Left = 30, Top = 11, Right = 60, Bottom = 16;
  std::vector<TEngineBoxLine> Lines;
};

struct TEngineUi {
  // A message box with one acknowledging button, one text per line.
  std::function<void(const std::vector<std::string>& lines)> ShowMessage;
  // A question with the buttons "IN" (Igen, Nem): true for Igen; Nem and Esc
  // give false.
  std::function<bool(const std::vector<std::string>& lines)> AskYesNo;
  // Shows a wait box (discarding waiting keys first); HideWaitBox puts back
  // what it covered (and discards waiting keys again).
  std::function<void(const TEngineBox& box)> ShowWaitBox;
  std::function<void()> HideWaitBox;
  // The next waiting key (one-byte key code, 27 for Esc), -1 when none waits.
  // Never waits.
  std::function<int()> PollKey;
  // Pauses between two tries of a lock.
  std::function<void(int milliseconds)> Sleep;
  // The fatal report: the whole screen cleared, the lines written one under
  // the other. WaitKey then waits for any key.
  std::function<void(const std::vector<std::string>& lines)> ShowFatal;
  std::function<void()> WaitKey;
  // Ends the program with the code. When it returns, the engine ends the
  // program itself (std::exit).
  std::function<void(int code)> Exit;
  // Finds a file the way the user interface's LocateFile does (a name with a
  // folder as it stands, else the first hit along the current folder, the
  // program folder and the search path). Empty: the name as given.
  std::function<std::string(const std::string& name)> LocateFile;
};

// The hooks in force. Assign single members or replace the whole set.
inline TEngineUi EngineUi;

// Calls through EngineUi with the defaults for empty hooks.
void EngineShowMessage(const std::vector<std::string>& lines);
bool EngineAskYesNo(const std::vector<std::string>& lines);
void EngineShowWaitBox(const TEngineBox& box);
void EngineHideWaitBox();
int EnginePollKey();
void EngineSleep(int milliseconds);
std::string EngineLocateFile(const std::string& name);
// Shows the fatal report, waits for a key and ends the program with `code`.
[[noreturn]] void EngineFatalStop(const std::vector<std::string>& lines, int code);
// Ends the program with `code` without a report.
[[noreturn]] void EngineExit(int code);

// Code page 852 to UTF-8 for the default hooks' output.
std::string EngineTextToUtf8(const std::string& text852);
