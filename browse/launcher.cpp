/*
 * Turns a command name and its arguments into a running program, a native copy or a change of
 * folder. RunProgram cuts the argument text into a list and passes it to RunProgramArgs, which
 * deals with the two built-in commands and looks up everything else with ResolveProgram. RunChild
 * then saves the screen, gives the terminal away, waits, and puts both back in the reverse order.
 * RunProgramQuietly shares the lookup but goes around RunChild, so it leaves screen and terminal
 * alone. Text stays in code page 852 until it is handed to the platform calls as UTF-8.
 */
#include "browse/launcher.h"

#include "browse/shellcopy.h"
#include "core/codepage.h"
#include "core/progpath.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/spawn.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/tty.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/uistart.h"

namespace {

// The length test keeps a lone quote, which is first and last character at once, from being taken
// as a pair.
std::string StripQuotes(std::string s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// The name without a Windows program extension.
std::string WithoutWindowsExtension(std::string name) {
  auto sep = name.find_last_of("\\/");
  auto dot = name.rfind('.');
  // A dot before the last separator belongs to a folder: "a.b\run" has no extension and comes back
  // whole.
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return name;
  std::string ext = UpperCase852(name.substr(dot));
  if (ext == ".EXE" || ext == ".COM" || ext == ".BAT" || ext == ".CMD") name.resize(dot);
  return name;
}

// Folders are listed in search order, SearchPath first and the system path after it. Empty entries
// are dropped, so "a;;b" gives two folders.
std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  std::string_view rest = SearchPath;
  while (!rest.empty()) {
    auto semi = rest.find(';');
    std::string_view entry = rest.substr(0, semi);
    if (!entry.empty()) folders.emplace_back(entry);
    // The last entry has no semicolon. Without this break npos + 1 would wrap to 0, nothing would
    // be removed and the loop would not end.
    if (semi == std::string_view::npos) break;
    rest.remove_prefix(semi + 1);
  }
  for (std::string& f : platform::SystemPathFolders()) folders.push_back(std::move(f));
  return folders;
}

// After the child: the pause line and one key, on the terminal as the child
// left it.
void PauseForKey(platform::Terminal* term) {
  if (!term) return;
  platform::TerminalIo& io = term->Io();
  io.Write("\r\n\x1b[K");
  io.Write(platform::NameToUtf8("Tovább bármivel..."_852));
  // Raw mode lets a single key end the read; in the normal line mode the user would have to press
  // Enter.
  io.SetRaw(true);
  std::string in;
  io.Read(in, -1);
}

// Saving, handing over, running, taking back and restoring form one bracket, so a new exit between
// them would leave the terminal with the child's settings or the screen layer stopped. Without an
// active screen layer the save and restore parts are skipped.
std::uint16_t RunChild(const std::string& program, const std::vector<std::string>& args852, bool isCopy,
                       bool pause) {
  // The screen and output state go aside, the console layers stop, and the
  // terminal goes to the child in its normal settings.
  bool screenUp = ScreenLayerActive();
  TOutputState state;
  std::vector<TCell> cells;
  if (screenUp) {
    SaveOutputState(state);
    SaveScreenRect(1, 1, ScreenCols, ScreenRows, true, cells);
    UpdateScreen();
    DoneConsoleUnits();
  }
  platform::Terminal* term = platform::CurrentTerminal();
  // Pending output goes out before the child can write, so the two do not mix.
  if (term) term->Flush();
  platform::HandTerminalToChild();

  int rc;
  // CopyCommand takes the arguments still in code page 852; only a real child gets them converted.
  if (isCopy) {
    rc = CopyCommand(args852);
  } else {
    std::vector<std::string> args;
    args.reserve(args852.size());
    for (const std::string& a : args852) args.push_back(platform::NameToUtf8(a));
    rc = platform::SpawnAndWait(program, args);
  }
  if (pause) PauseForKey(term);

  // Back: raw mode and a full repaint, the keys typed meanwhile dropped, the
  // screen and the output state as they were.
  platform::TakeTerminalBack();
  if (term) {
    term->Poll();
    term->DropKeys();
    term->DropMice();
    term->Invalidate();
  }
  if (screenUp) {
    InitConsoleUnits();
    FlushKeyboard();
    RestoreScreenRect(1, 1, ScreenCols, ScreenRows, true, cells);
    RestoreOutputState(state);
    UpdateScreen(true);
  } else if (term) {
    term->Flush();
  }
  // The cast keeps the low 16 bits, so a result of -1 becomes 65535, which equals
  // kRunProgramFailed.
  return static_cast<std::uint16_t>(rc);
}

}  // namespace

// inWord is kept apart from the word's text so that a quoted empty string still counts: x "" "a
// b"c gives x, an empty argument and a bc. A quote left open runs to the end of the text.
std::vector<std::string> SplitCommandLine(std::string_view args) {
  std::vector<std::string> out;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : args) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) out.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) out.push_back(std::move(word));
  return out;
}

std::string ResolveProgram(std::string_view cmd852) {
  std::string given = StripQuotes(TrimRight(cmd852));
  std::string name = WithoutWindowsExtension(given);
  // A name that is only an extension, such as ".exe", ends here.
  if (name.empty()) return {};
  if (name.find_first_of("\\/") != std::string::npos || (name.size() >= 2 && name[1] == ':')) {
    std::string path;
    std::string found;
    if (platform::ToLinuxPath(name, path) == 0) {
      // The prefix makes it a path, so it does not look like a bare name.
      if (path.find('/') == std::string::npos) path = "./" + path;
      found = platform::FindProgram(path, {});
    }
    // A Windows program named by its path ("<old folder>\unzip.exe") that has
    // no Linux program beside it stands for the system's program of that
    // name, searched as a bare name is.
    if (found.empty() && name != given) {
      // The part after the last separator or drive colon is searched. It can be empty, as for
      // "C:\.exe", which was cut to "C:\".
      std::string base = name.substr(name.find_last_of("\\/:") + 1);
      if (!base.empty()) found = platform::FindProgram(platform::NameToUtf8(base), SearchFolders());
    }
    return found;
  }
  return platform::FindProgram(platform::NameToUtf8(name), SearchFolders());
}

std::uint16_t RunProgramArgs(std::string_view cmd, const std::vector<std::string>& args, bool pause) {
  std::string name = StripQuotes(TrimRight(cmd));
  std::string upper = UpperCase852(name);
  // Both built-in names are tested before any lookup, so a program called cd or copy in the search
  // folders is not started in their place.
  if (upper == "CD") {
    // Only the first argument names the folder; further ones are ignored.
    std::string folder = args.empty() ? std::string() : args.front();
    if (folder.empty()) return kRunProgramFailed;
    return platform::ChangeFolder(folder) == 0 ? 0 : kRunProgramFailed;
  }
  if (upper == "COPY") {
    // Done here, nothing for the terminal to show unless the user must see it.
    if (!pause) return static_cast<std::uint16_t>(CopyCommand(args));
    return RunChild({}, args, true, pause);
  }
  std::string program = ResolveProgram(name);
  if (program.empty()) return kRunProgramFailed;
  return RunChild(program, args, false, pause);
}

std::uint16_t RunProgramQuietly(std::string_view cmd, const std::vector<std::string>& args, std::string& output) {
  output.clear();
  const std::string upper = UpperCase852(StripQuotes(TrimRight(cmd)));
  if (upper == "CD" || upper == "COPY") return kRunProgramFailed;
  const std::string program = ResolveProgram(cmd);
  if (program.empty()) return kRunProgramFailed;
  std::vector<std::string> utf8;
  utf8.reserve(args.size());
  for (const std::string& a : args) utf8.push_back(platform::NameToUtf8(a));
  std::string printed;
  const int rc = platform::SpawnQuietly(program, utf8, printed);
  output = platform::NameFromUtf8(printed);
  return static_cast<std::uint16_t>(rc);
}

// With ten non-blank lines and a limit of 8, the loop at the end starts at index 2. Control
// characters become blanks before the trim, so a closing carriage return disappears and a line
// holding nothing else is left out.
std::string LastOutputLines(std::string_view output, std::size_t most) {
  std::vector<std::string> lines;
  for (std::string_view rest = output; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    std::string line(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    line = TrimRight(line);
    if (!line.empty()) lines.push_back(std::move(line));
  }
  std::string tail;
  for (std::size_t i = lines.size() > most ? lines.size() - most : 0; i < lines.size(); ++i) tail += "\n" + lines[i];
  return tail;
}

std::uint16_t RunProgram(std::string_view cmd, std::string_view args, bool pause) {
  std::string line = TrimRight(args);
  if (UpperCase852(StripQuotes(TrimRight(cmd))) == "CD") {
    // The whole rest is the folder: a folder name may hold blanks.
    std::string folder = StripQuotes(TrimBoth(line));
    // Passed as one element: split at blanks, "My Folder" would reach RunProgramArgs as two
    // arguments and only "My" would be used.
    return RunProgramArgs(cmd, {folder}, pause);
  }
  return RunProgramArgs(cmd, SplitCommandLine(line), pause);
}
