// The XML tools on one long line: a file of n tags written on a single line
// (as some exporters write XML), read by the nesting check, by the path
// tracking of the insertion tool, and by the tree reader's sibling walk over
// an element with n attributes. Each must grow linearly with n: compare the
// times at 10^4 and 10^5.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/xmlconsole.h"
#include "core/xmldom.h"
#include "core/xmllines.h"
#include "core/xmltree.h"

namespace {

// <r><a>1</a><a>2</a>...</r> on one line: 2n + 2 tags.
std::string OneLine(int n) {
  std::string s = "<r>";
  for (int i = 0; i < n / 2; ++i) s += "<a k=\"v\">" + std::to_string(i) + "</a>";
  return s + "</r>";
}

void BM_CheckXmlNestingOneLine(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = std::filesystem::temp_directory_path() / "xmllines_bench";
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/one_line.xml";
  std::ofstream(file, std::ios::binary) << OneLine(n);
  long lines = 0;
  XmlConsoleSink = [&lines](std::string_view) { ++lines; };
  for (auto _ : state) CheckXmlNesting(file);
  XmlConsoleSink = nullptr;
  benchmark::DoNotOptimize(lines);
  std::filesystem::remove_all(dir);
  state.SetComplexityN(n);
}
BENCHMARK(BM_CheckXmlNestingOneLine)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_TrackXmlPathOneLine(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string line = OneLine(n);
  for (auto _ : state) {
    std::string path;
    benchmark::DoNotOptimize(TrackXmlPath(path, line));
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_TrackXmlPathOneLine)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_NextXmlNodeManyAttributes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string text = "<r><e";
  for (int i = 0; i < n; ++i) text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  text += "/></r>";
  XmlDocument doc = XmlDocument::Parse(text);
  for (auto _ : state) {
    XmlNode node = FindXmlPath(doc.Node(), "r/e");
    std::string name, value, names, values, childName, childValue;
    NextXmlNode(node, name, value, names, values, childName, childValue);
    benchmark::DoNotOptimize(names);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_NextXmlNodeManyAttributes)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
