// The console window, the console font, and the start-up and shut-down of
// the user-interface module.
//
// The console is the terminal layer's fixed 80 x 25. A terminal has no
// console font, window position or size that a program can set, so the font
// layer reports itself unavailable (FontApiAvailable stays false): the font
// fitting, centring and resizing do nothing, Alt+Up / Alt+Down change
// nothing, and the settings only the font layer reads are not read. The
// routines keep their contracts over a TConsoleFontApi so that a console
// with a font interface could supply one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// --- The console font layer ---------------------------------------------------

struct TConsoleFontInfo {
  std::uint32_t Size = 0;  // 84 when valid
  std::uint32_t FontIndex = 0;
  std::int16_t CellWidth = 0;
  std::int16_t CellHeight = 0;
  std::uint32_t Family = 0;
  std::uint32_t Weight = 0;
  std::string Face;  // at most 31 characters
};
inline constexpr std::uint32_t kFontInfoSize = 84;

struct TCellSize {
  int Columns = 0;
  int Rows = 0;
};

// What a console with a settable font offers. None exists on a terminal.
class TConsoleFontApi {
 public:
  virtual ~TConsoleFontApi() = default;
  virtual bool SetFont(const TConsoleFontInfo& info) = 0;
  virtual bool GetFont(TConsoleFontInfo& info) = 0;
  // The largest console window in cells at the current font.
  virtual TCellSize LargestWindow() = 0;
  // Window (0,0,0,0), buffer cols x rows, window (0,0,cols-1,rows-1).
  virtual void SetBuffer(int cols, int rows) = 0;
  virtual void CentreWindow() = 0;
  // Gives the console window the size of 80 x 25 cells of the current font
  // (at most the work area).
  virtual void ResizeWindow() {}
};

// The console font layer in use; nullptr on a terminal (LoadConsoleFunctions
// leaves it so). Tests may install one.
inline TConsoleFontApi* ConsoleFontApi = nullptr;

inline bool FontApiAvailable = false;
inline constexpr std::string_view DefaultFontFace = "Lucida Console";
inline std::string FontFace{DefaultFontFace};
inline constexpr std::int16_t DefaultFontSize = 20;
inline constexpr std::int16_t MinFontSize = 14;
inline std::int16_t FontSize = DefaultFontSize;
inline std::int16_t MaxFontSize = 0;
inline bool TerminalMode = false;

struct TWindowsVersion {
  std::int32_t Major = 0;
  std::int32_t Build = 0;
};
inline TWindowsVersion WindowsVersion;

// FontApiAvailable := whether a font layer is installed (none on a terminal).
void LoadConsoleFunctions();
void UnloadConsoleFunctions();

// The console title: set through the terminal (OSC 2); empty titles are
// ignored. The terminal's own title is kept on its title stack at start-up
// and given back at shut-down.
void SetConsoleTitleText(std::string_view title);
// The title the console had at start; '' when it cannot be known.
std::string GetOriginalTitle();

bool GetConsoleFontInfo(TConsoleFontInfo& info);
bool SetConsoleFontInfo(const TConsoleFontInfo& info);
bool SetConsoleFont(std::string_view face, int width, int height);
void ApplyScreenMode();
// Chooses the largest font size at which the largest console window still
// holds 81 x 26 cells (every search is bounded). Nothing when unavailable.
void FitConsoleFont(int requested, std::int16_t& size, std::string_view titleText);
void CentreConsoleWindow();
// Not used by the system's own flow.
void ResizeConsoleWindow();
void ApplyFontSize(std::int16_t& size);
void SaveConsoleState();
void RestoreConsoleState();
void LoadConsoleSettings();
void SaveConsoleSettings();
// Writes "Current font info:", "Char size: WxH" and "Name: face" to the
// standard output; nothing when unavailable. Not used by the system's flow.
void DumpFontInfo();
// No version on Linux: Major and Build stay 0.
void GetWindowsVersion();
// Any argument after the program name equal to "terminal" (case-sensitive).
bool HasTerminalArgument(const std::vector<std::string>& args);

// --- Start-up values -----------------------------------------------------------

// The date at start-up, "YYYYMMDD".
inline std::string TodayDate;
// The normal text attribute: 7, or the "program"/"NORMATTR" setting.
inline std::uint8_t NormalAttr = 7;

void InitConsoleUnits();
void DoneConsoleUnits();

// The first non-empty of: name in the current folder, in ProgramDir, along
// SearchPath; the name itself when found nowhere. A name holding a folder
// separator is returned unchanged without searching.
std::string LocateFile(std::string_view name);

void LoadNormalAttr();
void SaveNormalAttr();

// Start-up of the user-interface module (args as the command line, argument
// 0 the program file). Shut-down gives the console back.
void StartUserInterface(const std::vector<std::string>& args);
void StopUserInterface();

// What a higher layer adds to the user interface (the record engine's screen
// hooks, recfile/engine_screen.h): Start runs at the end of every
// StartUserInterface, Stop at the start of StopUserInterface, the parts in
// the reverse order. A layer registers its part once, by a static object in
// a source every user of the layer links, so that every program that starts
// the user interface gets it without a call of its own.
struct TUserInterfacePart {
  void (*Start)() = nullptr;
  void (*Stop)() = nullptr;
};
void RegisterUserInterfacePart(const TUserInterfacePart& part);
