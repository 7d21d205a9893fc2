// texttopdf TEXTFILE PDFFILE [-show] [-k TITLES | -kTITLES]
//
// Draws a list text file (code page 852, with the system's printer meta
// codes) into a PDF file on A4 with a fixed-pitch font, as page printing
// draws it: a form feed or the page-break meta code starts a page. The names
// arrive as UTF-8 arguments. Exit code 0 once the PDF is written; 1 with a
// message on standard error otherwise (a text file that cannot be read:
// "Textfile nincs!", the file and the system's reason).
//
// The text after -k (the next argument, or the rest of the same one) is the
// ';'-separated list of the title boxes' titles, and it names the document:
// it becomes the PDF's title. With -show the PDF is opened with the
// desktop's opener once it is written.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/desktop_open.h"
#include "platform/file_names.h"
#include "platform/file_size_signal.h"
#include "print/graphicprint.h"

namespace {

// " <file>: <the system's reason>" when the text file cannot be opened for
// reading, else "".
std::string UnreadableReason(const std::string& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return "";
  }
  return " " + file + ": " + std::strerror(errno);
}

}  // namespace

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();
  std::string files[2];
  std::string titles;
  bool show = false;
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "-show") {
      show = true;
      continue;
    }
    if (a == "-k") {
      if (i + 1 < argc) titles = argv[++i];
      continue;
    }
    if (a.substr(0, 2) == "-k") {
      titles = std::string(a.substr(2));
      continue;
    }
    if (count == 2) {
      std::fprintf(stderr, "texttopdf: too many arguments\n");
      return 1;
    }
    files[count++] = std::string(a);
  }
  if (count != 2) {
    std::fprintf(stderr, "usage: texttopdf TEXTFILE PDFFILE [-show] [-k TITLES]\n");
    return 1;
  }
  const std::string titles852 = platform::NameFromUtf8(titles);
  const std::string error = RenderTextToPdf(platform::NameFromUtf8(files[0]), platform::NameFromUtf8(files[1]), 0, 4,
                                            titles852, titles852);
  if (!error.empty()) {
    std::fprintf(stderr, "texttopdf: %s%s\n", platform::NameToUtf8(error).c_str(), UnreadableReason(files[0]).c_str());
    return 1;
  }
  std::string why;
  if (show && !platform::OpenWithDesktop(files[1], nullptr, &why)) {
    std::fprintf(stderr, "texttopdf: the PDF cannot be shown: %s (%s)\n", files[1].c_str(), why.c_str());
    return 1;
  }
  return 0;
}
