// The system's texts are code page 852: a string or character literal with a
// byte above 127 in the system's sources must go through the compile-time
// conversion ("..."_852), or it reaches the screen, a record or a stored file
// as UTF-8 bytes (a 10-letter code-list entry of 11 bytes, a title shown
// garbled). UTF-8 is meant only in comments and in the few places listed in
// kMeantUtf8 below (texts for the terminal of a command-line tool).
//
// The scan lexes C++ as far as literals go: comments, raw strings, prefixes,
// character literals, digit separators, and adjacent literals that are one
// literal (one suffix converts all of them).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TFinding {
  int Line = 0;
  std::string Text;  // the literal's bytes between its quotes
  bool operator==(const TFinding&) const = default;
};

bool IsIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 128;
}

bool HasHighByte(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
}

class TLiteralScan {
 public:
  explicit TLiteralScan(std::string_view src) : s_(src) {}

  // Every literal with a byte above 127 that no "_852" suffix converts.
  std::vector<TFinding> Unconverted() {
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '\n') {
        ++line_;
        ++i_;
      } else if (Starts("//")) {
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      } else if (Starts("/*")) {
        const std::size_t end = s_.find("*/", i_ + 2);
        Advance((end == std::string_view::npos ? s_.size() : end + 2) - i_);
      } else if (c == '"' || StringPrefixAt()) {
        StringRun();
      } else if (c == '\'') {
        CharLiteral();
      } else if (c >= '0' && c <= '9') {
        Number();
      } else if (IsIdentChar(c)) {
        while (i_ < s_.size() && IsIdentChar(s_[i_])) ++i_;
      } else {
        ++i_;
      }
    }
    return found_;
  }

 private:
  bool Starts(std::string_view t) const { return s_.substr(i_, t.size()) == t; }

  void Advance(std::size_t n) {
    for (std::size_t k = 0; k < n && i_ < s_.size(); ++k, ++i_)
      if (s_[i_] == '\n') ++line_;
  }

  // An encoding prefix (u8, u, U, L) and/or R right before a '"', at the
  // start of a token.
  bool StringPrefixAt() const {
    if (i_ > 0 && IsIdentChar(s_[i_ - 1])) return false;
    for (std::string_view p : {"u8R\"", "uR\"", "UR\"", "LR\"", "R\"", "u8\"", "u\"", "U\"", "L\""})
      if (Starts(p)) return true;
    return false;
  }

  void SkipBlanksAndComments() {
    for (;;) {
      if (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) {
        Advance(1);
      } else if (Starts("//")) {
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      } else if (Starts("/*")) {
        const std::size_t end = s_.find("*/", i_ + 2);
        Advance((end == std::string_view::npos ? s_.size() : end + 2) - i_);
      } else {
        return;
      }
    }
  }

  // One string literal at i_: its body, and its suffix in `suffix`.
  TFinding OneString(std::string& suffix) {
    TFinding f{line_, {}};
    bool raw = false;
    while (s_[i_] != '"') raw = raw || s_[i_++] == 'R';
    ++i_;
    std::size_t start = i_, end = i_;
    if (raw) {
      const std::size_t open = s_.find('(', i_);
      const std::string close = ")" + std::string(s_.substr(i_, open - i_)) + "\"";
      start = open + 1;
      end = s_.find(close, start);
      if (end == std::string_view::npos) end = s_.size();
      Advance(std::min(s_.size(), end + close.size()) - i_);
    } else {
      while (i_ < s_.size() && s_[i_] != '"' && s_[i_] != '\n') i_ += s_[i_] == '\\' ? 2 : 1;
      end = std::min(i_, s_.size());
      if (i_ < s_.size() && s_[i_] == '"') ++i_;
    }
    f.Text = std::string(s_.substr(start, end - start));
    const std::size_t sufStart = i_;
    while (i_ < s_.size() && IsIdentChar(s_[i_])) ++i_;
    suffix = std::string(s_.substr(sufStart, i_ - sufStart));
    return f;
  }

  // Adjacent string literals are one literal: converted when any of them
  // carries the suffix.
  void StringRun() {
    std::vector<TFinding> parts;
    bool converted = false;
    for (;;) {
      std::string suffix;
      parts.push_back(OneString(suffix));
      converted = converted || suffix == "_852";
      const std::size_t mark = i_;
      const int markLine = line_;
      SkipBlanksAndComments();
      if (i_ < s_.size() && (s_[i_] == '"' || StringPrefixAt())) continue;
      i_ = mark;
      line_ = markLine;
      break;
    }
    if (converted) return;
    for (TFinding& f : parts)
      if (HasHighByte(f.Text)) found_.push_back(std::move(f));
  }

  void CharLiteral() {
    const int line = line_;
    const std::size_t start = ++i_;
    while (i_ < s_.size() && s_[i_] != '\'' && s_[i_] != '\n') i_ += s_[i_] == '\\' ? 2 : 1;
    const std::string body(s_.substr(start, std::min(i_, s_.size()) - start));
    if (i_ < s_.size() && s_[i_] == '\'') ++i_;
    if (HasHighByte(body)) found_.push_back({line, body});
  }

  // A number, digit separators (1'000) and exponent signs included.
  void Number() {
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if ((c == '+' || c == '-') && (s_[i_ - 1] == 'e' || s_[i_ - 1] == 'E' || s_[i_ - 1] == 'p' || s_[i_ - 1] == 'P')) {
        ++i_;
      } else if (c == '\'' && i_ + 1 < s_.size() && IsIdentChar(s_[i_ + 1])) {
        i_ += 2;
      } else if (IsIdentChar(c) || c == '.') {
        ++i_;
      } else {
        break;
      }
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
  int line_ = 1;
  std::vector<TFinding> found_;
};

std::vector<TFinding> Scan(std::string_view src) { return TLiteralScan(src).Unconverted(); }

TEST(LiteralScan, FindsOnlyUnconvertedTextWithHighBytes) {
  struct Case {
    const char* name;
    std::string src;
    std::vector<TFinding> want;
  };
  const std::vector<Case> cases = {
      {"plain", R"(f("Másod bizt");)", {{1, "Másod bizt"}}},
      {"converted", R"(f("Másod bizt"_852);)", {}},
      {"ascii", R"(f("EKHO"); g('x');)", {}},
      {"other suffix", R"(f("ő"sv);)", {{1, "ő"}}},
      {"line counted", "a;\n\nf(\"é\");", {{3, "é"}}},
      {"comments", "// \"é\"\n/* \"ő\"\n 'ű' */ f(\"x\");", {}},
      {"quote in comment", "// it's \"é\n f(\"á\");", {{2, "á"}}},
      {"escapes", R"(f("a\"é");)", {{1, "a\\\"é"}}},
      {"concatenated, one suffix", "f(\"Egyszer \"\n  \"már\"_852);", {}},
      {"concatenated, no suffix", "f(\"a\" /* c */ \"é\");", {{1, "é"}}},
      {"raw", "f(R\"x(\"é\")x\"); g(R\"(ő)\"_852);", {{1, "\"é\""}}},
      {"prefixes", R"(f(u8"é"); g(L"ő"_852); h(u"ű");)", {{1, "é"}, {1, "ű"}}},
      {"character", "c = 'é'; d = '\\'';", {{1, "é"}}},
      {"digit separators", "n = 1'000'000; f(\"é\");", {{1, "é"}}},
      {"identifier ending in a prefix letter", R"(#define STR(x) #x
 L2 = 1; f(LR); g(u"é"_852);)",
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.src), c.want) << c.name;
}

// UTF-8 meant as such: path relative to the source root, the literal's
// text, and why.
struct TMeant {
  const char* Path;
  const char* Text;
};
const TMeant kMeantUtf8[] = {
    // The sample generator is a command-line tool: its messages go to the
    // terminal, which takes UTF-8.
    {"tools/sample2024/main.cpp",
     "Használat: sample2024 <mappa> [--firms N] [--employees M] [--seed S]\\n"},
    {"tools/sample2024/sample.cpp", "Nem hozható létre: "},
    {"tools/sample2024/sample.cpp", "Írási hiba: "},
    {"tools/sample2024/sample.cpp", "Index nem készült: "},
    {"tools/sample2024/sample.cpp", "Nem található: "},
    {"tools/sample2024/sample.cpp", "A zip program nem található."},
    {"tools/sample2024/sample.cpp", "Hibás paraméter."},
    {"tools/sample2024/sample.cpp", ": a mappa nem üres."},
};

// The folders of the system's own code (tests and benchmarks convert their
// texts where they build stored bytes, and compare readable text elsewhere).
const char* const kSourceFolders[] = {"platform", "core",     "screen",   "recfile", "browse",
                                      "payroll",  "newyear",  "print",    "programs", "tools"};
// The demo programs the end-to-end tests drive are the system's code too:
// what they show goes through the same screen.
const char* const kDemoFolder = "tests/e2e";
const char* const kDemoSuffix = "_demo.cpp";

TEST(SourceLiterals, EveryTextWithAccentsIsConvertedTo852) {
  const fs::path root = MRV_SOURCE_DIR;
  std::vector<std::string> files;
  for (const char* folder : kSourceFolders)
    for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
        files.push_back(fs::relative(e.path(), root).generic_string());
    }
  std::size_t demos = 0;
  for (const auto& e : fs::directory_iterator(root / kDemoFolder)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.size() > std::string_view(kDemoSuffix).size() &&
        name.ends_with(kDemoSuffix)) {
      files.push_back(fs::relative(e.path(), root).generic_string());
      ++demos;
    }
  }
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 100u) << "the sources were not found under " << root;
  ASSERT_GT(demos, 5u) << "the demo programs were not found under " << root / kDemoFolder;

  std::vector<bool> used(std::size(kMeantUtf8), false);
  std::string faults;
  for (const std::string& rel : files) {
    std::ifstream in(root / rel, std::ios::binary);
    const std::string src((std::istreambuf_iterator<char>(in)), {});
    for (const TFinding& f : Scan(src)) {
      bool meant = false;
      for (std::size_t k = 0; k < std::size(kMeantUtf8); ++k)
        if (rel == kMeantUtf8[k].Path && f.Text == kMeantUtf8[k].Text) used[k] = meant = true;
      if (!meant) faults += rel + ":" + std::to_string(f.Line) + ": \"" + f.Text + "\" needs _852\n";
    }
  }
  EXPECT_EQ(faults, "");
  for (std::size_t k = 0; k < std::size(kMeantUtf8); ++k)
    EXPECT_TRUE(used[k]) << "no longer in the sources, take it off the list: " << kMeantUtf8[k].Path << ": \""
                         << kMeantUtf8[k].Text << "\"";
}

}  // namespace
