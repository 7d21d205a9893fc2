/*
 * Hands a line to the first taker present: the installed sink, the terminal, or standard output.
 */
#include "core/xmlconsole.h"

#include <cstdio>
#include <string>

#include "core/codepage.h"
#include "core/console.h"
#include "platform/terminal/terminal.h"

void XmlConsoleLine(std::string_view line) {
  if (XmlConsoleSink) {
    XmlConsoleSink(line);
    return;
  }
  if (platform::CurrentTerminal()) {
    ConsoleWriteLine(line);
    return;
  }
  std::string safe(line);
  // Masked before the conversion, while one character is still one byte; tabs and line breaks
  // inside the line become '?' too.
  for (char& c : safe)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  std::string text = Cp852ToUtf8(safe) + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}
