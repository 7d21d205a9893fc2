// texttopdf TEXTFILE PDFFILE [-kTITLE]
//
// Draws a list text file (code page 852, with the system's printer meta
// codes) into a PDF file on A4 with a fixed-pitch font, as page printing
// draws it: a form feed or the page-break meta code starts a page. The names
// arrive as UTF-8 arguments. Exit code 0 once the PDF is written; 1 with a
// message on standard error otherwise.
//
// The text after -k names the document: it becomes the PDF's title.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/file_names.h"
#include "print/graphicprint.h"

int main(int argc, char** argv) {
  std::string files[2];
  std::string title;
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a.substr(0, 2) == "-k") {
      title = std::string(a.substr(2));
      continue;
    }
    if (count == 2) {
      std::fprintf(stderr, "texttopdf: too many arguments\n");
      return 1;
    }
    files[count++] = std::string(a);
  }
  if (count != 2) {
    std::fprintf(stderr, "usage: texttopdf TEXTFILE PDFFILE [-kTITLE]\n");
    return 1;
  }
  const std::string error = RenderTextToPdf(platform::NameFromUtf8(files[0]), platform::NameFromUtf8(files[1]), 0, 1, "",
                                          platform::NameFromUtf8(title));
  if (!error.empty()) {
    std::fprintf(stderr, "texttopdf: %s\n", platform::NameToUtf8(error).c_str());
    return 1;
  }
  return 0;
}
