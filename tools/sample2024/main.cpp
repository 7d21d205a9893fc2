// sample2024 <folder> [--firms N --employees M --seed S]
//
// Writes a generated 2024 installation into folder (see sample.h). The same
// seed gives the same bytes. Exit code 0 on success, 2 after a message.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/file_size_signal.h"
#include "tools/sample2024/sample.h"

namespace {

int Usage() {
  std::fprintf(stderr, "Használat: sample2024 <mappa> [--firms N] [--employees M] [--seed S]\n");
  return 2;
}

bool ReadNumber(const char* text, long lo, long hi, long& out) {
  char* end = nullptr;
  out = std::strtol(text, &end, 10);
  // strtol leaves end at the first character it did not take, so end == text means no digits and a
  // nonzero *end means a tail: "12x" fails. The out value is written even when the result is
  // false.
  return end != text && *end == '\0' && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();
  if (argc < 2) return Usage();
  Sample2024::TOptions o;
  o.Mrv24Xml = MRV_SOURCE_DIR "/tests/data/mrv24.xml";
  o.Mrv25Xml = MRV_SOURCE_DIR "/data/mrv25.xml";
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    long v = 0;
    if (a == "--firms" || a == "--employees" || a == "--seed") {
      if (i + 1 >= argc) return Usage();
      // MakeSample also refuses more than 9 firms. The seed's limit is the largest 32-bit value,
      // so the cast below loses nothing.
      const long hi = a == "--firms" ? 9 : a == "--employees" ? 1000000 : 4294967295L;
      // Stepping i here keeps the value from being taken for the folder on the next round.
      if (!ReadNumber(argv[++i], a == "--firms" ? 1 : 0, hi, v)) return Usage();
      if (a == "--firms") o.Firms = static_cast<int>(v);
      else if (a == "--employees") o.Employees = static_cast<int>(v);
      else o.Seed = static_cast<std::uint32_t>(v);
    } else if (folder.empty() && !a.empty() && a[0] != '-') {
      folder = std::string(a);
    } else {
      // A second folder, an empty argument or an unknown option ends here.
      return Usage();
    }
  }
  if (folder.empty()) return Usage();
  const std::string error = Sample2024::MakeSample(folder, o);
  // An empty string means success; otherwise it is the message to print.
  if (!error.empty()) {
    std::fprintf(stderr, "sample2024: %s\n", error.c_str());
    return 2;
  }
  return 0;
}
