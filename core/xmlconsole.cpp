#include "core/xmlconsole.h"

#include <cstdio>

void XmlConsoleLine(std::string_view line) {
  if (XmlConsoleSink) {
    XmlConsoleSink(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
