// A refusal raised as an exception that reaches a program's entry point ends
// it with its text on standard error and exit code 2; anything else passes.
#include "core/refusals.h"

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/xmldom.h"
#include "core/xmlfile.h"

namespace {

// Runs body with standard error caught; its result and what it wrote.
std::pair<int, std::string> WithStandardError(const std::function<int()>& body) {
  int pipeFds[2];
  EXPECT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  const int saved = dup(2);
  dup2(pipeFds[1], 2);
  close(pipeFds[1]);
  const int result = body();
  dup2(saved, 2);
  close(saved);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  return {result, text};
}

TEST(Refusals, EachRefusalEndsTheProgramWithItsTextAndExitCode2) {
  std::string deep;
  for (int i = 0; i < 3000; ++i) deep += "<a>";
  for (int i = 0; i < 3000; ++i) deep += "</a>";
  struct Case {
    const char* what;
    std::function<void()> thrower;
    std::string expected;  // part of the text written
  };
  const Case cases[] = {
      {"a document nested too deep", [&] { XmlDocument::Parse(deep); }, "XML"},
      {"text that is not XML", [] { XmlDocument::Parse("<a><b></a>"); }, "XML"},
      {"an XML file not written", [] { throw XmlIoError(5, "b\x82r.xml"); }, "bér.xml"},
      {"a settings entry refused", [] { throw SettingsIoError(5, "mrv.ini", "key holds '='"); }, "mrv.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [code, text] = WithStandardError(
        [&] { return RunShowingRefusals("prog", [&] { c.thrower(); return 0; }); });
    EXPECT_EQ(code, kRefusalExitCode);
    EXPECT_EQ(text.rfind("prog: ", 0), 0u) << text;
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
  }
}

TEST(Refusals, ABodyThatEndsNormallyOrFailsOtherwiseIsLeftAlone) {
  const auto [code, text] = WithStandardError([] { return RunShowingRefusals("prog", [] { return 7; }); });
  EXPECT_EQ(code, 7);
  EXPECT_EQ(text, "");
  EXPECT_THROW(RunShowingRefusals("prog", []() -> int { throw std::logic_error("other"); }), std::logic_error);
}

}  // namespace
