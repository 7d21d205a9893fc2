#include "browse/shellcopy.h"

#include <string_view>

#include "core/codepage.h"
#include "platform/file_names.h"
#include "platform/files.h"

namespace {

bool IEqual(char a, char b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  return lower(a) == lower(b);
}

bool MatchFrom(std::string_view name, std::string_view mask) {
  // Iterative '*' matching with one back-tracking point.
  std::size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || IEqual(mask[m], name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// The switches of copy. Only these words are switches: any other word that
// begins with '/' is a name (a Linux path such as "/srv/mrv24/a.dat").
bool IsSwitch(const std::string& w, bool& textMode) {
  std::string sw = UpperCase852(w);
  if (sw == "/A") textMode = true;
  else if (sw == "/B") textMode = false;
  else if (sw != "/V" && sw != "/Y" && sw != "/-Y" && sw != "/D" && sw != "/N" && sw != "/Z" && sw != "/L")
    return false;
  return true;
}

// One part (name or extension) of a target mask applied to the same part of a
// source name: '*' takes the rest of the source part, '?' its character at
// that place (nothing past its end), any other character stands for itself.
std::string ApplyMaskPart(std::string_view source, std::string_view mask) {
  std::string out;
  std::size_t i = 0;
  for (char c : mask) {
    if (c == '*') {
      if (i < source.size()) out += source.substr(i);
      return out;
    }
    if (c == '?') {
      if (i < source.size()) out += source[i];
    } else {
      out += c;
    }
    ++i;
  }
  return out;
}

// The target name a wildcard target gives a source name, as the shell formed
// it: the part before the last dot and the extension each by its own mask
// ("jelszo.*" gives "jelszo.dat" for "JELSZO.dat", "*.bak" gives "a.bak").
std::string TargetNameFor(std::string_view source, std::string_view mask) {
  auto split = [](std::string_view s, std::string_view& name, std::string_view& ext) {
    auto dot = s.rfind('.');
    name = dot == std::string_view::npos ? s : s.substr(0, dot);
    ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    return dot != std::string_view::npos;
  };
  std::string_view sName, sExt, mName, mExt;
  split(source, sName, sExt);
  bool maskDot = split(mask, mName, mExt);
  std::string out = ApplyMaskPart(sName, mName);
  if (maskDot) {
    std::string ext = ApplyMaskPart(sExt, mExt);
    if (!ext.empty()) out += "." + ext;
  }
  return out;
}

struct Source {
  std::string path;  // Linux path of an existing regular file
  std::string name;  // its name on disk
};

std::string NameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Expands one source part into files; false when the part is not usable.
bool Expand(const std::string& part852, std::vector<Source>& out, bool& wasMask) {
  std::string path;
  if (platform::ToLinuxPath(part852, path) != 0 || path.empty()) return false;
  std::string folder = ".", mask = path;
  if (auto slash = path.rfind('/'); slash != std::string::npos) {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    mask = path.substr(slash + 1);
  }
  if (HasWildcard(mask)) {
    wasMask = true;
    std::vector<platform::FolderEntry> entries;
    if (platform::ListFolderPath(folder, entries) != 0) return false;
    std::string base = folder == "/" ? "/" : folder + "/";
    std::size_t before = out.size();
    for (const platform::FolderEntry& e : entries)
      if (e.kind == platform::EntryKind::kFile && CopyMaskMatch(e.name, mask))
        out.push_back({base + e.name, e.name});
    return out.size() > before;
  }
  std::string resolved;
  if (platform::ResolveName(path, resolved) != 0) return false;
  if (platform::KindOfPath(resolved) != platform::EntryKind::kFile) return false;
  out.push_back({resolved, NameOf(resolved)});
  return true;
}

bool SameFile(const std::string& a, const std::string& b) { return platform::SameFilePath(a, b); }

}  // namespace

bool CopyMaskMatch(std::string_view name, std::string_view mask) {
  if (mask == "*.*") return true;
  if (MatchFrom(name, mask)) return true;
  // A mask ending in ".*" also takes a name without an extension, as the
  // shell did ("fox*.*" matches "foxpro").
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
    return MatchFrom(name, mask.substr(0, mask.size() - 2));
  return false;
}

int CopyCommand(const std::vector<std::string>& args852) {
  bool textMode = false;
  // Words other than switches, with "+" joining its neighbours into one.
  std::vector<std::string> words;
  bool join = false;
  for (const std::string& w : args852) {
    if (IsSwitch(w, textMode)) continue;
    bool startsPlus = !w.empty() && w.front() == '+';
    if (!words.empty() && (join || startsPlus)) words.back() += w;
    else words.push_back(w);
    join = !w.empty() && w.back() == '+';
  }
  if (words.empty() || words.size() > 2) return 1;

  // The source parts.
  std::vector<Source> sources;
  bool wasMask = false;
  std::size_t parts = 0;
  std::string_view rest = words[0];
  while (true) {
    auto plus = rest.find('+');
    std::string part(rest.substr(0, plus));
    if (!part.empty()) {
      ++parts;
      if (!Expand(part, sources, wasMask)) return 1;
    }
    if (plus == std::string_view::npos) break;
    rest.remove_prefix(plus + 1);
  }
  if (sources.empty()) return 1;

  // The target: a folder (files keep their names), a mask that forms each
  // target name from its source name, or one file.
  std::string target = ".";
  if (words.size() == 2) {
    if (platform::ToLinuxPath(words[1], target) != 0 || target.empty()) return 1;
  }
  std::string targetMask;
  if (auto slash = target.rfind('/'); HasWildcard(target.substr(slash == std::string::npos ? 0 : slash + 1))) {
    targetMask = target.substr(slash == std::string::npos ? 0 : slash + 1);
    target = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  }
  std::string resolvedTarget;
  int rc = platform::ResolveName(target, resolvedTarget);
  if (rc != 0 && rc != 2) return 1;
  bool intoFolder = rc == 0 && platform::KindOfPath(resolvedTarget) == platform::EntryKind::kFolder;
  if (!targetMask.empty() && !intoFolder) return 1;
  bool concatenate = parts > 1 || (wasMask && !intoFolder && targetMask.empty());
  auto targetFor = [&](const Source& s) {
    if (!intoFolder) return resolvedTarget;
    std::string base = resolvedTarget == "/" ? "/" : resolvedTarget + "/";
    return base + (targetMask.empty() ? s.name : TargetNameFor(s.name, targetMask));
  };

  auto readSource = [&](const Source& s, std::string& bytes) {
    if (platform::ReadWholeFilePath(s.path, bytes) != 0) return false;
    if (textMode) {
      if (auto eof = bytes.find('\x1a'); eof != std::string::npos) bytes.resize(eof);
    }
    return true;
  };

  if (concatenate) {
    // The target may be the first source ("copy a+b a" appends b to a): every
    // source is read before the target is replaced. A later source that is
    // the target would be read after its own overwriting in the shell: refused.
    std::string out = targetFor(sources.front());
    std::string all, bytes;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      if (i > 0 && SameFile(sources[i].path, out)) return 1;
      if (!readSource(sources[i], bytes)) return 1;
      all += bytes;
    }
    if (textMode) all += '\x1a';
    return platform::ReplaceWholeFilePath(out, all) == 0 ? 0 : 1;
  }

  int result = 0;
  for (const Source& s : sources) {
    std::string out = targetFor(s);
    std::string existing;
    if (platform::ResolveName(out, existing) == 0) out = existing;  // reuse a name in another case
    if (SameFile(s.path, out)) {
      result = 1;
      continue;
    }
    if (textMode) {
      std::string bytes;
      if (!readSource(s, bytes) || platform::ReplaceWholeFilePath(out, bytes + '\x1a') != 0) result = 1;
    } else if (platform::CopyFilePath(s.path, out) != 0) {
      result = 1;
    }
  }
  return result;
}
