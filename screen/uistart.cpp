/*
 * Brings the user interface up and down and fits the console font to the screen.
 * StartUserInterface runs its steps in a fixed order: screen and mouse, program folder, setting
 * paths, console settings, and at the end the registered parts; StopUserInterface begins with the
 * parts and gives the console back. The font routines share FontApiAvailable, and while it is
 * false they return without touching ConsoleFontApi. Settings are read and written between a
 * ResLoad and a ResFree of the same slot. LocateFile stands apart and finds a file by name along
 * the program and search folders.
 */
#include "screen/uistart.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/codepage.h"
#include "core/console.h"
#include "core/numtext.h"
#include "core/progpath.h"
#include "core/settings.h"
#include "core/station.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "screen/terminal_link.h"

// --- the console font layer -------------------------------------------------------

void LoadConsoleFunctions() { FontApiAvailable = ConsoleFontApi != nullptr; }

// The installed ConsoleFontApi stays in place and just the flag falls, so a later
// LoadConsoleFunctions can switch the layer on again.
void UnloadConsoleFunctions() { FontApiAvailable = false; }

namespace {

std::string originalTitle;
// True from the first title sent until PopTitleIfSet, which keeps one push matched with one pop.
bool titleSet = false;

}  // namespace

void SetConsoleTitleText(std::string_view title) {
  if (title.empty()) return;
  // The push has to come before the first title is sent, or the stack would hold the program's
  // title instead of the terminal's.
  if (!titleSet) TerminalPushTitle();
  titleSet = true;
  TerminalSetTitle(title);
}

std::string GetOriginalTitle() { return originalTitle.substr(0, 255); }

namespace {

// Gives the terminal its own title back when the system set one.
void PopTitleIfSet() {
  if (titleSet) TerminalPopTitle();
  titleSet = false;
}

}  // namespace

bool GetConsoleFontInfo(TConsoleFontInfo& info) {
  info = TConsoleFontInfo{};
  info.Size = kFontInfoSize;
  if (!FontApiAvailable || !ConsoleFontApi->GetFont(info)) {
    // Size 0 marks the record as invalid; SetConsoleFontInfo refuses it, so a failed read is not
    // applied later as a font.
    info.Size = 0;
    return false;
  }
  info.Size = kFontInfoSize;
  return true;
}

bool SetConsoleFontInfo(const TConsoleFontInfo& info) {
  if (!FontApiAvailable || info.Size != kFontInfoSize) return false;
  return ConsoleFontApi->SetFont(info);
}

bool SetConsoleFont(std::string_view face, int width, int height) {
  if (!FontApiAvailable) return false;
  TConsoleFontInfo info;
  info.Size = kFontInfoSize;
  info.Weight = 400;
  info.CellWidth = static_cast<std::int16_t>(width);
  info.CellHeight = static_cast<std::int16_t>(height);
  info.Face = std::string(face.substr(0, 31));
  return ConsoleFontApi->SetFont(info);
}

void ApplyScreenMode() {
  if (!FontApiAvailable) return;
  ScreenCols = 80;
  ScreenRows = 25;
  SetWindow(1, 1, 80, 25);
}

namespace {

// Bounds of the font-size searches: a console that never reports a fitting
// window must not keep the search going.
constexpr int kSmallestFontSize = 1;
constexpr int kLargestFontSize = 200;

// A window can be too small and too large at once: 100 x 20 cells against 81 x 26 has too few rows
// and too many columns.
bool TooSmall(const TCellSize& l, int cols, int rows) { return l.Columns < cols || l.Rows < rows; }
bool TooLarge(const TCellSize& l, int cols, int rows) { return l.Columns > cols || l.Rows > rows; }

}  // namespace

// Sets a font, asks how many cells the largest window then holds, and steps the size until that is
// close to the wanted cells. The size found becomes MaxFontSize; size receives the one finally in
// use, which is smaller when less was requested.
void FitConsoleFont(int requested, std::int16_t& size, std::string_view titleText) {
  if (!FontApiAvailable) return;
  if (FontFace.empty()) FontFace = DefaultFontFace;
  const int wantCols = ScreenCols + 1, wantRows = ScreenRows + 1;
  auto setFont = [&](int s) { return SetConsoleFont(FontFace, 0, s); };
  auto setBuffer = [&] { ConsoleFontApi->SetBuffer(ScreenCols, ScreenRows); };
  auto largest = [&] { return ConsoleFontApi->LargestWindow(); };

  int s = requested > 0 ? requested : MinFontSize;
  // A refused face is replaced by the face the console has now, and the same size is tried once
  // more.
  if (!setFont(s)) {
    TConsoleFontInfo cur;
    if (GetConsoleFontInfo(cur)) {
      FontFace = cur.Face;
      setFont(s);
    }
  }
  // Estimate from the largest window at the requested size.
  TCellSize l = largest();
  // A larger font leaves fewer cells, so the estimate scales by the tighter direction. At size 20
  // with 120 x 40 cells, rows give 29 and columns 26; 26 is above MinFontSize, and less one the
  // search starts at 25.
  s = std::max(std::min(static_cast<int>(l.Rows / 27.0 * s), static_cast<int>(l.Columns / 90.0 * s)),
               static_cast<int>(MinFontSize)) - 1;
  s = std::clamp(s, kSmallestFontSize, kLargestFontSize);
  setFont(s);
  setBuffer();

  l = largest();
  if (TooSmall(l, wantCols, wantRows)) {
    while (TooSmall(l, wantCols, wantRows) && s > kSmallestFontSize) {
      --s;
      setFont(s);
      l = largest();
    }
    if (TooLarge(l, wantCols, wantRows) && s < kLargestFontSize) ++s;
  } else if (TooLarge(l, wantCols, wantRows)) {
    while (TooLarge(l, wantCols, wantRows) && s < kLargestFontSize) {
      ++s;
      setFont(s);
      l = largest();
    }
    // The loop ends at the first size whose window exceeds the wanted cells in neither direction;
    // if that one falls short, the size before it is taken.
    if (TooSmall(l, wantCols, wantRows) && s > kSmallestFontSize) --s;
  }
  setFont(s);
  setBuffer();
  MaxFontSize = static_cast<std::int16_t>(s);

  // With a fit of 25, a request of 18 is set here, while a request of 30 is cut to 25 and changes
  // nothing.
  const int r = std::min(requested, static_cast<int>(MaxFontSize));
  if (r > 0 && r != s) {
    s = r;
    if (setFont(r)) {
      l = largest();
      while (TooSmall(l, wantCols, wantRows) && s > kSmallestFontSize) {
        --s;
        setFont(s);
        l = largest();
      }
      setBuffer();
    }
  }
  size = static_cast<std::int16_t>(s);

  std::string title(titleText.empty() ? GetOriginalTitle() : std::string(titleText));
  title += std::string(10, ' ');
  title += "Ablakméret: Alt+Up Alt+Down"_852;
  SetConsoleTitleText(title);
}

void CentreConsoleWindow() {
  if (FontApiAvailable) ConsoleFontApi->CentreWindow();
}

void ResizeConsoleWindow() {
  TConsoleFontInfo info;
  if (FontApiAvailable && GetConsoleFontInfo(info)) ConsoleFontApi->ResizeWindow();
}

void DumpFontInfo() {
  TConsoleFontInfo info;
  if (!FontApiAvailable || !GetConsoleFontInfo(info)) return;
  std::printf("Current font info:\nChar size: %dx%d\nName: %s\n", info.CellWidth, info.CellHeight,
              info.Face.c_str());
}

void ApplyFontSize(std::int16_t& size) {
  // MaxFontSize starts at 0 and gets its value in FitConsoleFont; while it is 0 no size passes
  // this test.
  if (!FontApiAvailable || size < MinFontSize || size > MaxFontSize) return;
  SetConsoleFont(FontFace, 0, size);
  CentreConsoleWindow();
}

namespace {

TConsoleFontInfo savedFont;

}  // namespace

void SaveConsoleState() {
  if (!FontApiAvailable) return;
  GetConsoleFontInfo(savedFont);
}

void RestoreConsoleState() {
  if (!FontApiAvailable) return;
  SetConsoleFontInfo(savedFont);
  ConsoleFontApi->SetBuffer(ScreenCols, ScreenRows);
}

void LoadConsoleSettings() {
  LoadConsoleFunctions();
  if (!FontApiAvailable) return;
  // Taken before any font change, because RestoreConsoleState puts this font back at shut-down.
  SaveConsoleState();
  // The machine-wide console settings (slot 4).
  ResLoad(4);
  std::string value;
  int index = -1;
  ResRead(value, 4, "cmdwindow", "font", index);
  // A negative index stands for an absent setting, for which the default is used.
  FontFace = index >= 0 ? value : std::string(DefaultFontFace);
  ResRead(value, 4, "windowtip", "wintip", index);
  if (index >= 0 && value == "terminal") TerminalMode = true;
  ResRead(value, 4, "cmdwindow", "fontsize", index);
  FontSize = index >= 0 ? TextToInt16(value) : DefaultFontSize;
  ResFree(4);
  ApplyScreenMode();
  if (!TerminalMode) {
    // FontSize is passed twice: requested is a copy, so writing the result through size does not
    // disturb the comparison with the request.
    FitConsoleFont(FontSize, FontSize, "");
    CentreConsoleWindow();
  }
}

void SaveConsoleSettings() {
  if (!FontApiAvailable) return;
  ResLoad(4);
  ResWrite(4, "cmdwindow", "font", FontFace);
  ResWrite(4, "cmdwindow", "fontsize", std::to_string(FontSize));
  ResSave(4);
  ResFree(4);
}

void GetWindowsVersion() { WindowsVersion = TWindowsVersion{}; }

bool HasTerminalArgument(const std::vector<std::string>& args) {
  // Argument 0 is the program itself and is skipped; an empty list has no such element, so its
  // search starts at begin().
  return std::find(args.begin() + (args.empty() ? 0 : 1), args.end(), "terminal") != args.end();
}

// --- start-up and shut-down ----------------------------------------------------------

void InitConsoleUnits() {
  InitScreenLayer();
  ResetMouseMachine();
}

void DoneConsoleUnits() {
  DoneScreenLayer();
  ResetMouseMachine();
  MousePresent = false;
  MouseVisible = false;
}

namespace {

bool HasSeparator(std::string_view name) { return name.find_first_of("\\/") != std::string_view::npos; }

std::string InFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '/';
  path += name;
  return path;
}

// The name found in one of the ';'-separated folders, or ''.
std::string SearchAlong(std::string_view folders, std::string_view name) {
  while (!folders.empty()) {
    const auto semi = folders.find(';');
    const std::string_view folder = folders.substr(0, semi);
    // Empty entries as in "a;;b" are passed over, since InFolder would turn them into the bare
    // name, which LocateFile has already tried.
    if (!folder.empty()) {
      std::string candidate = InFolder(folder, name);
      if (platform::FileExists(candidate)) return candidate;
    }
    if (semi == std::string_view::npos) break;
    folders.remove_prefix(semi + 1);
  }
  return {};
}

}  // namespace

std::string LocateFile(std::string_view name) {
  if (HasSeparator(name)) return std::string(name);
  if (platform::FileExists(name)) return std::string(name);
  // ProgramDir and SearchPath hold Linux paths; the result is a system name.
  if (!ProgramDir.empty()) {
    std::string candidate = InFolder(platform::NameFromUtf8(ProgramDir), name);
    if (platform::FileExists(candidate)) return candidate;
  }
  std::string found = SearchAlong(platform::NameFromUtf8(SearchPath), name);
  if (!found.empty()) return found;
  return std::string(name);
}

void LoadNormalAttr() {
  ScreenCodePage = DisplayCodePage;
  NormalAttr = 7;
  ResLoad(2);
  std::string value;
  int index = -1;
  ResRead(value, 2, "program", "NORMATTR", index);
  if (index >= 0) NormalAttr = static_cast<std::uint8_t>(TextToInt16(value));
  ResFree(2);
}

void SaveNormalAttr() {
  ResLoad(2);
  ResWrite(2, "program", "NORMATTR", std::to_string(NormalAttr));
  ResSave(2);
  ResFree(2);
}

namespace {

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
  return buf;
}

// Made on first use: parts register from static objects of other sources.
std::vector<TUserInterfacePart>& UserInterfaceParts() {
  static std::vector<TUserInterfacePart> parts;
  return parts;
}

}  // namespace

void RegisterUserInterfacePart(const TUserInterfacePart& part) { UserInterfaceParts().push_back(part); }

void StartUserInterface(const std::vector<std::string>& args) {
  InitConsoleUnits();
  // The program folder first: the settings file of the installation lies there.
  if (!StartProgramDir() && !args.empty()) {
    // No /proc: the folder of argument 0.
    const auto slash = args.front().find_last_of('/');
    SetProgramDir(slash == std::string::npos ? "." : args.front().substr(0, slash));
  }
  ResPaths();
  GetWindowsVersion();
  // LoadConsoleSettings reads this flag to decide on font fitting and can switch it on but not
  // off, so it is set first.
  TerminalMode = HasTerminalArgument(args) || (WindowsVersion.Major == 11 && WindowsVersion.Build > 26099) ||
                 WindowsVersion.Major > 11;
  LoadConsoleSettings();
  // The screen layer starts again so that it takes the console's size.
  DoneScreenLayer();
  InitScreenLayer();
  StationTag = ComputerTag.substr(0, 4);
  BaseAttr = CurrentTextAttribute;
  TodayDate = Today();
  LoadNormalAttr();
  ClearAllHotKeys();
  InitMouseState();
  ShowCursor();
  // Parts start last, when the screen, mouse, settings and colours have been set up for them.
  for (const TUserInterfacePart& part : UserInterfaceParts())
    if (part.Start) part.Start();
}

void StopUserInterface() {
  const auto& parts = UserInterfaceParts();
  for (auto it = parts.rbegin(); it != parts.rend(); ++it)
    if (it->Stop) it->Stop();
  // Saving and restoring both need FontApiAvailable, so they come before UnloadConsoleFunctions
  // clears it.
  SaveConsoleSettings();
  RestoreConsoleState();
  UnloadConsoleFunctions();
  DoneConsoleUnits();
  PopTitleIfSet();
}
