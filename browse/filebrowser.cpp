/*
 * Lets the user walk through drives, folders and files in a list window and returns the path of
 * the entry picked. FileBrowserRun fills its list through BuildDirList or BuildDriveList,
 * BrowseRecordTable shows it, and the key that ends the browsing decides whether to list again, go
 * on or finish. The process's current folder is shared state: listing, path building and entering
 * a folder all work from it, so it has to be changed before a new listing, and RunFileBrowser puts
 * it back afterwards. Shown names are code page 852 text, while paths are built from the real
 * names kept with the list.
 */
#include "browse/filebrowser.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "browse/drives.h"
#include "browse/listbrowse.h"
#include "browse/notice.h"
#include "core/codepage.h"
#include "core/pathutil.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "recfile/engine_ui.h"
#include "screen/colours.h"
#include "screen/input_link.h"
#include "screen/keys.h"
#include "screen/window.h"

namespace {

// The table's starting size; BuildDirList swaps the table for a larger one when a folder needs
// more.
constexpr std::int16_t kListCapacity = 1000;

std::string DrivesEntryName() { return std::string(":EGYSÉGEK"_852); }

// A folder that already ends in '/' gets no second one, so "/" and "etc" give "/etc"; an empty
// folder gives the bare name.
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// "/home/x" gives "/home", "/home" gives "/", the root gives itself, and a path without '/' gives
// ''.
std::string ParentOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A path that ends in '/' gives '', which is why Run strips trailing separators before it asks for
// the entry to highlight.
std::string LastComponent(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The dot belongs to the extension and the last one counts: "a.tar.gz" gives ".gz", a name without
// a dot gives ''.
std::string ExtensionOf(std::string_view name852) {
  auto dot = name852.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name852.substr(dot));
}

bool MatchesMasks(std::string_view name852, std::string_view nameMask, std::string_view extMask) {
  return MaskMatch(name852, nameMask) && MaskMatch(ExtensionOf(name852), extMask);
}

// The attributes of an entry of the current folder. What the listing found
// out stands for everything but a symbolic link, which is followed.
std::int32_t AttrOf(const platform::FolderEntry& fe, bool& isFolder, std::int64_t& size) {
  isFolder = false;
  size = 0;
  bool writable = false;
  if (!fe.symlink && fe.kind != platform::EntryKind::kOther) {
    isFolder = fe.kind == platform::EntryKind::kFolder;
    size = fe.size;
    writable = fe.writable;
  } else {
    platform::PathInfo info;
    // The name is relative, so the lookup is right only while the listed folder is the current
    // one. An entry that cannot be looked up, such as a dangling link, is listed as a plain file
    // of size 0.
    if (!platform::PathInfoOf(fe.name, info)) return kAttrArchive;
    isFolder = info.kind == platform::EntryKind::kFolder;
    size = info.size;
    writable = info.writable;
  }
  if (isFolder) {
    // A folder's own size must not enter the total that BuildDirList adds up.
    size = 0;
    return static_cast<std::int32_t>(kAttrFolder);
  }
  // The bits add up: a file ".profile" that the user may not write gets 32 + 1 + 2 = 35.
  std::int32_t attr = kAttrArchive;
  if (!writable) attr |= kAttrReadOnly;
  if (!fe.name.empty() && fe.name.front() == '.') attr |= kAttrHidden;
  return attr;
}

// The wait box of a listing that takes more than a moment: shown by the
// first Tick after DirListWaitBoxMs, removed when the listing is done.
class TListingWait {
 public:
  // The clock starts with the object, so it has to be made before the folder is read if the
  // reading time is to count.
  TListingWait() : start_(MonotonicMs()) {}
  ~TListingWait() {
    // Taking the box down here covers each way out of the listing, an exception included.
    if (shown_) EngineHideWaitBox();
  }
  TListingWait(const TListingWait&) = delete;
  TListingWait& operator=(const TListingWait&) = delete;

  void Tick() {
    if (shown_ || MonotonicMs() - start_ < DirListWaitBoxMs) return;
    shown_ = true;
    TEngineBox box;
    box.Lines = {{2, 1, 29, std::string("A mappa olvasása folyik"_852)}, {3, 1, 29, std::string("Várjon!"_852)}};
    EngineShowWaitBox(box);
  }

 private:
  std::int64_t start_;
  bool shown_ = false;
};

// Whether a full path can be handed to a caller that takes code page 852:
// its 852 form leads back to the same bytes.
bool HasCp852Form(const std::string& path) { return platform::NameToUtf8(platform::NameFromUtf8(path)) == path; }

// Whether F10 may pick the entry; the masks are matched against its real
// name (`real852`), not the shown one (cut and re-cased).
bool Selectable(const TDirEntryRec& e, std::string_view real852, std::uint8_t attrFilter,
                std::string_view nameMask, std::string_view extMask) {
  if (e.Kind != TDirKind::kEntry) return false;
  if (attrFilter != 63 && !HasAttr(static_cast<std::uint32_t>(e.Attr), attrFilter)) return false;
  // Refuses the folder itself and names with a colon in second place, the shape of a drive such as
  // "C:".
  if (e.Name == "." || (e.Name.size() > 1 && e.Name[1] == ':')) return false;
  // ".." passes whatever the masks are; FullPathOf then turns it into the parent folder's path.
  return real852 == ".." || MatchesMasks(real852, nameMask, extMask);
}

// The browser's state between key presses.
class FileBrowserRun {
 public:
  FileBrowserRun(bool hideParent, std::uint8_t attrFilter, std::string_view nameMask, std::string_view extMask,
                 int x1, int y1, int x2, int y2, bool need852)
      : hideParent_(hideParent), attrFilter_(attrFilter), nameMask_(nameMask), extMask_(extMask), x1_(x1),
        y1_(y1), x2_(x2), y2_(y2), need852_(need852) {}

  // The chosen entry's full path as it stands on disk, '' when none.
  std::string Run(std::string_view startPath);

 private:
  // Lists the current folder; false (after saying so, with the system's
  // reason) when it cannot be listed, the list then holding only [..].
  bool ListFolder() {
    // BuildDirList initialises the list anew, so the old contents have to be released first.
    ReleaseDirList(list_);
    int err = 0;
    std::int32_t leftOut = 0;
    BuildDirList(list_, hideParent_, nameMask_, extMask_, attrFilter_, &err, &leftOut);
    const std::string folder = platform::NameFromUtf8(platform::CurrentFolderPath());
    // Too many entries is only worth a notice: the part that fits is listed, and the result
    // depends on err alone.
    if (leftOut > 0)
      ShowNotice(std::string("A mappában több bejegyzés van, mint amennyit a lista meg tud jeleníteni:\n"_852) +
                 folder + "\n" + std::to_string(leftOut) + std::string(" bejegyzés nem fért a listába."_852));
    if (err == 0) return true;
    ShowNotice(std::string("A mappa tartalma nem listázható:\n"_852) + folder + "\n" +
               Utf8ToCp852(std::strerror(err)));
    return false;
  }
  // Whether the choice of this full path may end the run: a caller that
  // takes code page 852 cannot take a name the code page cannot write.
  bool Acceptable(const std::string& path) {
    if (!need852_ || HasCp852Form(path)) return true;
    // The name at fault: the entry's own, or the folder's path above it.
    const std::string name = LastComponent(path);
    ShowNotice(std::string("A név olyan jelet tartalmaz, amelyet a program nem tud kezelni:\n"_852) +
               platform::NameFromUtf8(HasCp852Form(name) ? path : name));
    return false;
  }
  // Position of the entry with this real name (any case), 0 when none.
  std::int32_t FindEntry(const std::string& realName) {
    // Compares real names, since the shown ones are cut and re-cased. Of "a.txt" and "A.TXT" the
    // one higher in the list is found.
    for (std::int32_t i = 1; i <= list_.Table.Count; ++i) {
      TDirEntryRec e = LoadDirEntry(list_.Table.Item(static_cast<std::int16_t>(i)));
      if (platform::SameNameIgnoringCase(RealNameOf(list_, e), realName)) return i;
    }
    return 0;
  }
  std::string FullPathOf(const TDirEntryRec& e) {
    std::string cwd = platform::CurrentFolderPath();
    std::string real = RealNameOf(list_, e);
    // In the root the parent is "/" again; the current folder itself is the answer when its path
    // has no '/'.
    if (real == "..") return ParentOf(cwd).empty() ? cwd : ParentOf(cwd);
    return Join(cwd, real);
  }

  bool hideParent_;
  std::uint8_t attrFilter_;
  std::string nameMask_, extMask_;
  int x1_, y1_, x2_, y2_;
  bool need852_;
  // Entries need this list to find their real names, so an entry loaded from it should not be used
  // after the next listing.
  TDirList list_;
};

// Builds the first list from startPath, then loops: the browser runs until an exit key, and that
// key either ends the run with a path or '' or leads to another list.
std::string FileBrowserRun::Run(std::string_view startPath) {
  std::string result;
  std::string start = TrimRight(startPath);
  std::string highlight;
  std::string title;
  if (start == ":" || (start.size() == 2 && start[1] == ':')) {
    // The drive level: a drive letter alone shows the drive list too.
    title = platform::NameFromUtf8(platform::CurrentFolderPath());
    if (start.size() == 2) {
      // Only an existing drive changes the title; for an unknown letter the current folder stays
      // in it. The drive list is shown in both cases.
      if (DriveExists(start[0])) title = UpperCase852(start) + "\\";
      else ShowNotice("Érvénytelen egység!"_852);
    }
    BuildDriveList(list_);
  } else {
    std::string p;
    // An empty start skips the conversion, and a failed one clears p; either way the current
    // folder is listed.
    if (!start.empty() && platform::ToLinuxPath(start, p) != 0) {
      ShowNotice("Érvénytelen egység!"_852);
      p.clear();
    }
    if (!p.empty()) {
      // A path ending in a separator names the folder to list, not an
      // entry of its parent.
      const bool folderGiven = p.size() > 1 && p.back() == '/';
      while (p.size() > 1 && p.back() == '/') p.pop_back();
      // "/data/firm/" lists /data/firm itself, "/data/firm/a.dat" lists the same folder with a.dat
      // highlighted, and a bare name stays in the current folder.
      std::string folder = folderGiven ? p : p.find('/') == std::string::npos ? std::string(".") : ParentOf(p);
      if (!folderGiven) highlight = LastComponent(p);
      if (platform::ChangeFolderPath(folder) != 0) ShowNotice("Érvénytelen egység/fájlnév/mappa"_852);
    }
    // The result is not needed here, as there is no earlier folder to go back to.
    ListFolder();
    title = platform::NameFromUtf8(platform::CurrentFolderPath());
  }
  // This happens when hideParent drops [..] and nothing passes the masks. The window is not open
  // yet, so there is nothing to close.
  if (list_.Table.Count == 0) {
    ShowNotice("Nincs megfelelő!"_852);
    ReleaseDirList(list_);
    return result;
  }

  TWindow window(x1_, y1_, x2_, y2_);
  window.SetFrameStyle(1);
  window.EnableVScrollBar(1);
  window.EnableHScrollBar(x2_ - x1_ - 1 > 5 ? x2_ - x1_ - 6 : 1);
  window.SetWindowTitle(DirTitle(title, x1_, x2_));
  window.SetTitleAttr(InverseAttr(GetTextAttribute()));
  window.Draw();

  // F10 picks folders, so it is an exit key only when the filter holds the folder bit 16: 63 holds
  // it, 32 does not.
  bool folders = (attrFilter_ & kAttrFolder) != 0;
  TKeySet exitKeys = folders ? MakeKeySet({13, 27, kc::F10}) : MakeKeySet({13, 27});
  std::string hotText = folders ? std::string("F10-kiválaszt Esc-kilép"_852) : std::string();
  std::string frame = GetFrameChars(1);
  int column = 1;
  // Starts the highlight near the middle of the window: with y1 = 1 and y2 = 25 that is row 11.
  int row = (y2_ - y1_ - 1) / 2;
  std::int32_t current = highlight.empty() ? 0 : FindEntry(highlight);
  std::vector<unsigned char> buffer(kDirEntrySize);
  TRowFormatter format = [](int, int& col, void* buf, std::int32_t recNo) -> std::string {
    if (recNo == 0) return {};
    return FormatDirRow(LoadDirEntry(static_cast<unsigned char*>(buf)), col);
  };

  while (true) {
    char key = 0;
    BrowseRecordTable(list_.Table, 0, column, row, current, buffer.data(), hotText, exitKeys, key, frame, nullptr,
                      format);
    auto code = static_cast<std::uint8_t>(key);
    // key was set to 0 before the call, so a browser that returns without a key ends the run just
    // as Esc does.
    if (code == 27 || code == 0) break;
    TDirEntryRec e = LoadDirEntry(buffer.data());
    if (code == kc::F10) {
      // A refused entry leads straight back into the browser with the list unchanged.
      if (!Selectable(e, platform::NameFromUtf8(RealNameOf(list_, e)), attrFilter_, nameMask_, extMask_)) continue;
      const std::string path = FullPathOf(e);
      if (!Acceptable(path)) continue;
      result = path;
      break;
    }
    if (code != 13) continue;
    if (e.Kind == TDirKind::kDrives) {
      BuildDriveList(list_);
      row = 1;
      current = 1;
      continue;
    }
    std::string left;  // the folder just left, after ".."
    std::string entered;  // a folder of the list entered
    // Remembered so that entering a folder that turns out to be unlistable can be taken back.
    const std::string from = platform::CurrentFolderPath();
    if (e.Kind != TDirKind::kEntry) {
      // For a drive or mount the real name is the folder to change to. After a failure the code
      // still goes on and lists whatever folder is current, in place of the drive list.
      if (platform::ChangeFolderPath(RealNameOf(list_, e)) != 0) {
        std::string text = std::string("Nem tudok kapcsolódni!\n"_852) + e.Name;
        if (e.Kind != TDirKind::kMount) text += "\n" + std::string(ReconnectUnavailableText());
        ShowNotice(text);
      }
    } else if ((e.Attr & kAttrFolder) != 0) {
      std::string real = RealNameOf(list_, e);
      // Has to be read before the change, because afterwards the current folder is already the
      // parent.
      if (real == "..") left = LastComponent(platform::CurrentFolderPath());
      if (platform::ChangeFolderPath(real) != 0) {
        ShowNotice("Érvénytelen egység/fájlnév/mappa"_852);
        left.clear();
      } else if (real != "..") {
        entered = real;
      }
    } else {
      const std::string path = FullPathOf(e);
      if (!Acceptable(path)) continue;
      result = path;
      break;
    }
    column = 1;
    row = 1;
    current = 1;
    // Only a folder entered from the list is taken back. After ".." or a drive, the failed listing
    // stays as it is.
    if (!ListFolder() && !entered.empty() && platform::ChangeFolderPath(from) == 0) {
      // A folder that was entered but cannot be listed: back where the user
      // stood, on that folder.
      ListFolder();
      left = entered;
    }
    window.RetitleWindow(DirTitle(platform::NameFromUtf8(platform::CurrentFolderPath()), x1_, x2_));
    if (!left.empty()) {
      // Going up from /data/firm therefore puts the highlight on [FIRM] rather than on the first
      // row.
      current = FindEntry(left);
      row = (y2_ - y1_ - 1) / 2;
    }
  }
  window.Done();
  ReleaseDirList(list_);
  return result;
}

}  // namespace

bool DirEntryBefore(const TDirList& list, const TDirEntryRec& a, const TDirEntryRec& b) {
  const bool folderA = (a.Attr & kAttrFolder) != 0, folderB = (b.Attr & kAttrFolder) != 0;
  if (folderA != folderB) return folderA;
  const int c = CompareAnsiOrder(a.Name, b.Name);
  if (c != 0) return c < 0;
  // Two real names can share one shown form, as the folders "a" and "A" do; the real name then
  // settles the order, whatever order the system read them in.
  return RealNameOf(list, a) < RealNameOf(list, b);
}

double BuildDirList(TDirList& list, bool hideParent, std::string_view nameMask, std::string_view extMask,
                    std::uint8_t attrFilter, int* listError, std::int32_t* leftOut) {
  TListingWait wait;
  InitDirList(list, kListCapacity);
  std::string cwd = platform::CurrentFolderPath();
  std::vector<platform::FolderEntry> entries;
  int err = 0;
  platform::ListFolderPath(cwd, entries, err);
  if (listError != nullptr) *listError = err;
  bool atRoot = cwd == "/";
  struct TListed {
    TDirEntryRec entry;
    std::int64_t size;
  };
  std::vector<TListed> listed;
  listed.reserve(entries.size() + 1);
  if (!atRoot && !hideParent)
    listed.push_back({MakeDirEntry(list, "..", "..", static_cast<std::int32_t>(kAttrFolder), TDirKind::kEntry), 0});
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The clock is looked at once in 256 entries, because the loop may also have to look up links
    // one by one.
    if (i % 256 == 0) wait.Tick();
    const platform::FolderEntry& fe = entries[i];
    bool isFolder = false;
    std::int64_t size = 0;
    std::int32_t attr = AttrOf(fe, isFolder, size);
    // The comparison is exact for files: filter 32 leaves out a read-only file, whose attributes
    // are 33. Folders pass any filter.
    if (attrFilter != 63 && attr != attrFilter && !isFolder) continue;
    std::string name852 = platform::NameFromUtf8(fe.name);
    if (!isFolder && !MatchesMasks(name852, nameMask, extMask)) continue;
    std::string shown = isFolder ? UpperCase852(name852) : LowerCase852(name852);
    listed.push_back({MakeDirEntry(list, shown, fe.name, attr, TDirKind::kEntry), size});
  }
  // The last chance for the box to appear before the sort, which calls no Tick itself.
  wait.Tick();
  std::stable_sort(listed.begin(), listed.end(), [&list](const TListed& a, const TListed& b) {
    return DirEntryBefore(list, a.entry, b.entry);
  });
  // Room for every entry at once (and the drives entry), as far as the
  // table's positions reach; what lies beyond them is left out and counted.
  const bool drivesEntry = atRoot && !hideParent;
  const std::size_t fits = std::min<std::size_t>(
      listed.size(), static_cast<std::size_t>(kMaxTableCapacity) - (drivesEntry ? 1 : 0));
  if (leftOut != nullptr) *leftOut = static_cast<std::int32_t>(listed.size() - fits);
  const std::size_t room = std::min<std::size_t>(fits + 1, static_cast<std::size_t>(kMaxTableCapacity));
  // The table is still empty, so it can simply be replaced: 1500 entries need 1501 places, more
  // than the starting 1000.
  if (room > static_cast<std::size_t>(kListCapacity)) {
    ReleaseRecordTable(list.Table);
    InitRecordTable(list.Table, static_cast<std::int16_t>(room), kDirEntrySize);
  }
  double total = 0;
  for (std::size_t i = 0; i < fits; ++i) {
    AppendDirEntry(list, listed[i].entry);
    total += static_cast<double>(listed[i].size);
  }
  if (drivesEntry) {
    TDirEntryRec drives = MakeDirEntry(list, DrivesEntryName(), "", static_cast<std::int32_t>(kAttrFolder),
                                       TDirKind::kDrives);
    unsigned char item[kDirEntrySize];
    StoreDirEntry(drives, item);
    // Put in after the sorted entries, so that it stands first whatever their names are.
    InsertTableRecord(list.Table, 1, item);
  }
  return total;
}

std::string FormatDirRow(const TDirEntryRec& entry, int column) {
  // The brackets are part of the text that scrolls: "[DATA]" from column 3 gives "ATA]" and 14
  // blanks. A column past the end gives an empty row.
  std::string s = (entry.Attr & kAttrFolder) ? "[" + entry.Name + "]" : entry.Name;
  s = PadRight(s, std::max<int>(20, static_cast<int>(s.size())));
  if (column < 1) column = 1;
  return static_cast<std::size_t>(column - 1) < s.size() ? s.substr(static_cast<std::size_t>(column - 1))
                                                         : std::string();
}

std::string DirTitle(std::string_view folder852, int x1, int x2) {
  // For x1 = 1 and x2 = 30 there is room for 22 characters, so a 40-character folder keeps its
  // last 22, the first of those overwritten by the arrow.
  int w = x2 - x1 - 7;
  if (w <= 0) return {};
  if (static_cast<int>(folder852.size()) <= w) return std::string(folder852);
  std::string t(folder852.substr(folder852.size() - static_cast<std::size_t>(w)));
  t[0] = static_cast<char>(27);
  return t;
}

namespace {

void RunFileBrowser(std::string& realPath, std::string_view startPath, bool hideParent, std::uint8_t attrFilter,
                    std::string_view nameMask, std::string_view extMask, int x1, int y1, int x2, int y2,
                    bool need852) {
  std::string entry = platform::CurrentFolderPath();
  FileBrowserRun run(hideParent, attrFilter, nameMask, extMask, x1, y1, x2, y2, need852);
  realPath = run.Run(startPath);
  // Checked after the result is set; a starting folder whose path was unknown ('') is not entered
  // again.
  if (!entry.empty() && platform::ChangeFolderPath(entry) != 0)
    throw std::runtime_error("I/O error: the current folder cannot be entered again");
}

}  // namespace

void FileBrowser(std::string& result, std::string_view startPath, bool hideParent, std::uint8_t attrFilter,
                 std::string_view nameMask, std::string_view extMask, int x1, int y1, int x2, int y2) {
  RunFileBrowser(result, startPath, hideParent, attrFilter, nameMask, extMask, x1, y1, x2, y2, true);
  // The run was told to refuse paths without an exact 852 form, so this conversion loses nothing.
  result = platform::NameFromUtf8(result);
}

void FileBrowserPath(std::string& realPath, std::string_view startPath, bool hideParent, std::uint8_t attrFilter,
                     std::string_view nameMask, std::string_view extMask, int x1, int y1, int x2, int y2) {
  RunFileBrowser(realPath, startPath, hideParent, attrFilter, nameMask, extMask, x1, y1, x2, y2, false);
}

bool ChooseFile(std::string& path, bool hideParent, std::uint8_t attrFilter, std::string_view nameMask,
                std::string_view extMask, int x1, int y1, int x2, int y2) {
  // FileBrowser overwrites its result argument, so a local one keeps path intact when the user
  // leaves without a choice.
  std::string result;
  FileBrowser(result, TrimRight(path), hideParent, attrFilter, nameMask, extMask, x1, y1, x2, y2);
  if (result.empty()) return false;
  path = result;
  return true;
}
