#include "print/docoutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <vector>

#include "browse/entryform.h"
#include "browse/launcher.h"
#include "browse/notice.h"
#include "core/codepage.h"
#include "core/progpath.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "platform/delete_files.h"
#include "platform/desktop_open.h"
#include "platform/durable.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "platform/private_temp.h"
#include "platform/replace_file.h"
#include "platform/user_folders.h"
#include "print/graphicprint.h"
#include "print/printstate.h"
#include "print/rtf.h"
#include "screen/fieldedit.h"
#include "screen/keys.h"
#include "screen/msgbox.h"
#include "screen/screen.h"

namespace {

constexpr std::size_t kMailFieldWidth = 40;
// How many names KeepDocumentIn tries: name, name-2 .. name-99.
constexpr int kKeptNameTries = 99;
// The rows of a message box around its text lines: frame, gaps, buttons.
constexpr int kMessageBoxFrameRows = 6;
// The most characters the message box shows of a line.
constexpr std::size_t kMessageLineWidth = 255;

std::string LinuxPath(std::string_view name852) {
  std::string path;
  if (platform::ResolveSystemName(name852, path) != 0 || path.empty()) platform::ToLinuxPath(name852, path);
  if (!path.empty() && path[0] != '/') path = platform::CurrentFolderPath() + "/" + path;
  return path;
}

// A field's text up to its first zero byte, trailing blanks removed.
std::string FieldText(std::string_view field) {
  const std::size_t zero = field.find('\0');
  return TrimRight(field.substr(0, zero));
}

// The file-name part of a name (after the last '\' or '/').
std::string NamePart(std::string_view name) {
  const std::size_t cut = name.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

std::string DateTextOf(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
  return buf;
}

std::string TodayText() { return DateTextOf(std::time(nullptr)); }

// The configured mail program line of prog.res, "" when none. The slot is
// loaded for the read when the application has not loaded it.
std::string MailProgramLine() {
  const bool wasLoaded = SettingsStore.slots[1].loaded;
  if (!wasLoaded) {
    try {
      ResLoad(1);
    } catch (const SettingsIoError&) {
      return "";
    }
  }
  std::string value;
  std::int32_t index = -1;
  ResRead(value, 1, "posta", "program", index);
  if (!wasLoaded) ResFree(1);
  return TrimBoth(value);
}

std::string ReplaceAll(std::string s, std::string_view what, std::string_view with) {
  for (std::size_t p = 0; (p = s.find(what, p)) != std::string::npos; p += with.size()) s.replace(p, what.size(), with);
  return s;
}

// Whether a file (852 name) lies in the run's private temporary folder.
bool InPrivateFolder(std::string_view name852) {
  const std::string temp = platform::ExistingPrivateTempDir();
  const std::string path = LinuxPath(name852);
  return !temp.empty() && (path == temp || path.rfind(temp + "/", 0) == 0);
}

// Where a document that was not sent is kept, in the order tried (852
// names): the folder asked for, then the user's documents folder, then the
// home folder, so that it outlives the run whenever any of them takes it.
std::vector<std::string> KeepFolders(std::string_view first) {
  std::vector<std::string> folders{std::string(first)};
  const std::string home = platform::HomeFolder();
  const std::string documents = platform::XdgUserFolder("XDG_DOCUMENTS_DIR", home);
  for (const std::string& f : {documents, home})
    if (!f.empty()) folders.push_back(platform::NameFromUtf8(f));
  return folders;
}

// A notice of a program that failed: the system's own sentences (head and
// tail) always whole, and between them the program's last lines as far as
// the message box has room for them on the screen (a long line takes the
// rows it wraps onto).
std::string FailureNotice(std::string_view head, std::string_view output, std::string_view tail) {
  const auto width = static_cast<std::size_t>(std::max(1, ScreenCols - 2));
  auto rows = [width](std::string_view text) {
    std::size_t n = 0;
    for (const std::string& line : SplitDialogText(text)) n += WrapDialogLine(line, width).size();
    return n;
  };
  const std::size_t most = static_cast<std::size_t>(std::max(0, ScreenRows - kMessageBoxFrameRows));
  std::string_view closing = tail;  // its lines follow the program's: no row for the first line end
  if (!closing.empty() && closing.front() == '\n') closing.remove_prefix(1);
  const std::size_t own = rows(head) + (tail.empty() ? 0 : rows(closing));
  std::size_t room = most > own ? most - own : 0;
  std::vector<std::string> lines = SplitDialogText(LastOutputLines(output));
  std::string shown;
  for (std::size_t i = lines.size(); i-- > 0 && !lines[i].empty();) {
    if (lines[i].size() > kMessageLineWidth) lines[i].resize(kMessageLineWidth);  // as the box shows it
    const std::size_t need = WrapDialogLine(lines[i], width).size();
    if (need > room) break;
    room -= need;
    shown = "\n" + lines[i] + shown;
  }
  return std::string(head) + shown + std::string(tail);
}

// Why a program of the system cannot be run (852): which program and what
// is wrong with it; "" when it is found.
std::string MissingProgramText(std::string_view what, std::string_view program) {
  if (!ResolveProgram(program).empty()) return "";
  std::string reason;
  if (program.find_first_of("\\/") == std::string_view::npos) {
    reason = std::string("nincs a program mappájában és a keresési úton sem"_852);
  } else {
    std::string path;
    struct stat st {};
    if (platform::ResolveSystemName(program, path) != 0 || ::stat(path.c_str(), &st) != 0)
      reason = std::string("nincs ilyen fájl"_852);
    else if (!S_ISREG(st.st_mode))
      reason = std::string("nem fájl"_852);
    else
      reason = std::string("nem futtatható"_852);
  }
  return std::string(what) + std::string(" nem indítható: "_852) + std::string(program) + " (" + reason + ")";
}

// The post archive as the system keeps it: a regular file with one name,
// opened as a file written in place is (platform::OpenInPlacePath). Anything
// else standing at its name (a symbolic link, a second name of a file kept
// elsewhere, a pipe, a folder) is neither read, written, deleted nor taken
// for the archive: what is done to the archive would reach another file.
// One check for the day's clean-up and for the packing.
struct MailArchive {
  int io = 0;       // 0 the archive is open; 2 there is none; else refused
  std::string why;  // why it is refused (852)
  platform::UniqueFd fd;
};

MailArchive OpenMailArchive(const std::string& path) {
  platform::InPlaceFile f = platform::OpenInPlacePath(path, O_RDONLY);
  MailArchive a;
  a.io = f.io;
  a.fd = std::move(f.fd);
  switch (f.fault) {
    case platform::InPlaceFault::kNone:
      if (a.io != 0 && a.io != platform::kIoFileNotFound) a.why = platform::IoReasonText(a.io);
      break;
    case platform::InPlaceFault::kLink:
      a.why = std::string("a helyén hivatkozás áll"_852);
      break;
    case platform::InPlaceFault::kMoreNames:
      a.why = std::string("a fájlnak más neve is van"_852);
      break;
    default:
      a.why = std::string("nem fájl"_852);
      break;
  }
  return a;
}

// Copies what is left of `from` to `to`: 0 or an errno value.
int CopyRest(int from, int to) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(from, buf, sizeof buf);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += w;
    }
  }
}

}  // namespace

std::string FullPathName(std::string_view name852) { return platform::NameFromUtf8(LinuxPath(name852)); }

void TextToPdf(std::string_view textFile, std::string_view pdfFile, std::string_view titles, bool show) {
  if (!platform::FileExists(textFile)) return;
  std::string pdf(pdfFile);
  if (pdf.empty()) {
    pdf = std::string(textFile);
    const std::size_t dot = pdf.find_last_of('.');
    const std::size_t sep = pdf.find_last_of("\\/");
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) pdf.resize(dot);
    pdf += ".pdf";
  }
  TPrintModule& s = PrintState();
  s.PrintErrorCode = 0;
  const std::string error = RenderTextToPdf(std::string(textFile), pdf, 0, 4, std::string(titles));
  if (!error.empty()) {
    s.PrintErrorText = error;
    ShowNotice(error);
    return;
  }
  if (!platform::FileExists(pdf)) {
    ShowNotice(std::string("A fájl nem található:\n"_852) + pdf);
    return;
  }
  std::string why;
  if (show && !platform::OpenWithDesktop(LinuxPath(pdf), nullptr, &why)) {
    ShowNotice(std::string("A fájlt nem tudom megjeleníteni!\nA file az alábbi helyen található:\n"_852) + pdf +
               "\n" + platform::NameFromUtf8(why));
  }
}

bool DeleteStaleMailArchive() {
  const std::string& zip = PrintState().MailZipName;
  if (zip.empty()) return false;
  std::string path;
  if (platform::ResolveSystemName(zip, path) != 0) return false;
  const MailArchive archive = OpenMailArchive(path);
  struct stat st {};
  if (archive.io != 0 || ::fstat(archive.fd.Get(), &st) != 0) return false;
  if (DateTextOf(st.st_mtime) == TodayText()) return true;
  platform::DeleteOneFilePath(path);
  return platform::FileExists(zip);
}

std::string CleanDocumentName(std::string_view name, std::string_view ext) {
  std::string base;
  for (char c : FieldText(name)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '/' || u < 32 || u == 127) continue;
    base += c;
  }
  base = LowerCase852(TrimBoth(base));
  if (base.empty() || base == "." || base == "..") return "";
  const std::size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  if (base.empty() || base == "." || base == "..") return "";
  return base + std::string(ext);
}

std::string MailDocumentPath() {
  TPrintModule& s = PrintState();
  const std::string base = CleanDocumentName(s.MailFileName, s.PdfOutput ? ".pdf" : ".rtf");
  if (base.empty()) {
    ShowNotice(std::string("Hibás fájlnév!\n"_852) + FieldText(s.MailFileName));
    return "";
  }
  const std::string temp = platform::PrivateTempDir();
  if (temp.empty()) {
    ShowNotice(std::string("Az ideiglenes mappát nem tudom létrehozni!"_852));
    return "";
  }
  return platform::NameFromUtf8(temp) + "/" + base;
}

std::string MakeMailDocument(std::string_view fileName) {
  TPrintModule& s = PrintState();
  const std::string target = MailDocumentPath();
  if (target.empty()) return "";
  platform::DeleteOneFile(target);
  if (s.PdfOutput) {
    TextToPdf(FullPathName(fileName), target, s.OutputTitles, false);
    s.ConversionOk = platform::FileExists(target);
  } else {
    s.ConversionOk = TextToRtf(fileName, target, 0, true, s.OutputTitles);
  }
  if (!s.ConversionOk) {
    ShowNotice(s.PdfOutput ? std::string("Txt->Pdf konvertálási hiba!"_852) : std::string("Txt->Rtf konvertálási hiba!"_852));
    return "";
  }
  return target;
}

bool AddToMailArchive(std::string_view fileName, bool announce, std::string_view keepIn) {
  TPrintModule& s = PrintState();
  const std::string target = MakeMailDocument(fileName);
  if (target.empty()) return false;
  const std::string archiveName = FullPathName(s.MailZipName);
  const std::string path = LinuxPath(s.MailZipName);
  // On failure the notice says why and the document is kept.
  auto fail = [&](const std::string& head, std::string_view output = {}) {
    const std::string folder = keepIn.empty() ? ListKeepFolder(fileName) : std::string(keepIn);
    ShowNotice(FailureNotice(head, output, KeepAfterFailure(target, folder, fileName)));
    return false;
  };
  auto failWith = [&](std::string_view why) {
    return fail(std::string("A postába tétel nem sikerült!\n"_852) + archiveName + "\n(" + std::string(why) + ")");
  };
  // zip never touches the archive's name: it works on a copy in the private
  // folder, which replaces the archive by rename once it is whole and on
  // disk (mode 0600). What stands at the name is checked first, and the
  // rename replaces the name itself, never a file it leads to.
  MailArchive archive = OpenMailArchive(path);
  if (archive.io != 0 && archive.io != platform::kIoFileNotFound) return failWith(archive.why);
  const std::string temp = platform::PrivateTempDir();
  if (temp.empty()) return fail(std::string("Az ideiglenes mappát nem tudom létrehozni!"_852));
  const std::string work = temp + "/" + path.substr(path.find_last_of('/') + 1);
  ::unlink(work.c_str());
  struct WorkCopy {
    const std::string& name;
    ~WorkCopy() { ::unlink(name.c_str()); }
  } workGuard{work};
  if (archive.fd.Valid()) {
    platform::UniqueFd copy(::open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    const int err = copy.Valid() ? CopyRest(archive.fd.Get(), copy.Get()) : errno;
    if (err != 0) return failWith(std::strerror(err));
    if (::close(copy.Release()) != 0) return failWith(std::strerror(errno));
    archive.fd.Reset();
  }
  // zip runs away from the terminal as the mail program does; the document
  // goes only once its exit code says it is packed. On failure the notice
  // says so with zip's last lines, and the document is kept.
  const std::string zip = platform::NameFromUtf8(ProgramDir) + "/zip.exe";
  if (const std::string missing = MissingProgramText("A zip program"_852, zip); !missing.empty()) return fail(missing);
  std::string output;
  const std::uint16_t rc = RunProgramQuietly(zip, {"-qj", platform::NameFromUtf8(work), target}, output);
  if (rc == kRunProgramFailed) return fail(std::string("A zip program nem indítható: "_852) + zip, output);
  if (rc != 0)
    return fail(std::string("A postába tétel nem sikerült (hibakód: "_852) + std::to_string(rc) + ")!\n" + archiveName,
                output);
  // The archive is the owner's alone, as the documents it holds: a mode
  // that cannot be set fails the packing.
  platform::UniqueFd packed(::open(work.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!packed.Valid()) return failWith(std::strerror(errno));
  const int err = platform::ReplaceFileWith(
      path, [&packed](int fd) { return CopyRest(packed.Get(), fd); }, S_IRUSR | S_IWUSR);
  if (err != 0) return failWith(std::strerror(err));
  platform::DeleteOneFile(target);
  if (announce) ShowNotice(std::string("Postába: \n"_852) + archiveName + ":\n" + NamePart(target));
  return true;
}

bool IsPlainMailAddress(std::string_view a) {
  if (a.empty() || a.front() == '-' || a.size() > kMailFieldWidth) return false;
  const std::size_t at = a.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == a.size() || a.find('@', at + 1) != std::string_view::npos)
    return false;
  for (char c : a) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 32 || u == 127 || c == '"' || c == '\'' || c == '`') return false;
  }
  return true;
}

std::vector<std::string> MailCommandWords(std::string_view address, std::string_view file) {
  const std::string line = MailProgramLine();
  std::vector<std::string> words;
  if (line.empty()) return words;
  const std::string subject = PrintState().ProductTitle + std::string(" listák"_852);
  for (int i = 1;; ++i) {
    std::string w = NthWord(line, i);
    if (w.empty()) break;
    w = ReplaceAll(std::move(w), "{address}", address);
    w = ReplaceAll(std::move(w), "{subject}", subject);
    w = ReplaceAll(std::move(w), "{file}", file);
    words.push_back(std::move(w));
  }
  return words;
}

std::string KeepDocumentIn(std::string_view fileName, std::string_view folder, int* folderSyncError) {
  if (folderSyncError != nullptr) *folderSyncError = 0;
  std::string bytes;
  if (platform::ReadWholeFile(fileName, bytes) != 0) return "";
  const std::string name = NamePart(fileName);
  const std::size_t dot = name.find_last_of('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  std::string base(folder);
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  std::string folderPath;
  if (platform::ResolveSystemName(folder, folderPath) != 0 || folderPath.empty()) return "";
  if (folderPath.back() != '/') folderPath += '/';

  // The copy is written whole under a temporary name of the folder (mkostemp:
  // a new file, mode 0600, no link followed) and takes the document's name
  // only once it is on disk: a crash meanwhile leaves no short file that
  // looks like the document. A payroll document is the owner's alone, as it
  // was in the private folder.
  std::string temp =
      folderPath + std::string(platform::kTempPrefix) + platform::NameToUtf8(name).substr(0, 200) + ".XXXXXX";
  platform::UniqueFd out(::mkostemp(temp.data(), O_CLOEXEC));
  if (!out.Valid()) return "";
  if (::fchmod(out.Get(), S_IRUSR | S_IWUSR) != 0 || platform::WriteAll(out.Get(), bytes) != 0 ||
      platform::SyncFile(out.Get(), temp) != 0) {
    out.Reset();
    ::unlink(temp.c_str());
    return "";
  }
  out.Reset();
  for (int n = 1; n <= kKeptNameTries; ++n) {
    const std::string target = base + stem + (n == 1 ? "" : "-" + std::to_string(n)) + ext;
    std::string path;
    const int io = platform::ResolveSystemName(target, path);
    if (io == 0) continue;  // taken in some letter case: never over another file
    if (io != platform::kIoFileNotFound) break;
    const int err = platform::RenameNoReplace(temp, path);
    if (err == EEXIST) continue;
    if (err != 0) break;
    // The copy is whole on disk under its name; a folder that cannot be
    // synced leaves it in place all the same, and the caller says so.
    const int synced = platform::SyncFolderOf(path);
    if (folderSyncError != nullptr) *folderSyncError = synced;
    platform::DeleteOneFile(fileName);
    return target;
  }
  ::unlink(temp.c_str());
  return "";
}

std::string ListKeepFolder(std::string_view listName) {
  const std::string current = platform::NameFromUtf8(platform::CurrentFolderPath());
  const std::size_t cut = listName.find_last_of("\\/");
  if (cut == std::string_view::npos) return current;
  const std::string folder(listName.substr(0, cut + 1));
  // A list in the private folder: that goes with the run.
  std::string path;
  if (platform::ResolveSystemName(folder, path) != 0 || path.empty() || InPrivateFolder(folder)) return current;
  return folder;
}

std::string KeepAfterFailure(std::string_view fileName, std::string_view keepIn, std::string_view listName) {
  const std::string file = FullPathName(fileName);
  std::string where;
  int folderSync = 0;
  if (!keepIn.empty()) {
    for (const std::string& folder : KeepFolders(keepIn)) {
      where = KeepDocumentIn(fileName, folder, &folderSync);
      if (!where.empty()) break;
    }
  }
  if (where.empty() && InPrivateFolder(fileName)) {
    std::string text = std::string("\nA dokumentumot nem tudtam megőrizni!"_852);
    if (!listName.empty() && !InPrivateFolder(listName))
      text += std::string("\nA lista:\n"_852) + FullPathName(listName);
    return text;
  }
  std::string text = std::string("\nA fájl megmaradt:\n"_852) + (where.empty() ? file : FullPathName(where));
  if (folderSync != 0)
    text += std::string("\n(a mappa lemezre írása nem sikerült: "_852) + std::strerror(folderSync) + ")";
  return text;
}

bool SendMail(std::string_view fileName, std::string_view keepIn, std::string_view listName) {
  TPrintModule& s = PrintState();
  const std::string address = FieldText(s.MailAddress);
  const std::string file = FullPathName(fileName);
  // The notice's last lines: where the document that was not sent is kept,
  // or, when no lasting folder took it, that it is lost and where the list
  // is. A path in the private folder is never named: it goes with the run.
  auto kept = [&] { return KeepAfterFailure(fileName, keepIn, listName); };
  if (!IsPlainMailAddress(address)) {
    ShowNotice(std::string("Hibás e-mail cím: "_852) + address + kept());
    return false;
  }
  std::vector<std::string> words = MailCommandWords(address, file);
  if (words.empty()) {
    ShowNotice(std::string("Nincs levelező program beállítva (prog.res, posta, program)!"_852) + kept());
    return false;
  }
  const std::string program = words.front();
  words.erase(words.begin());
  if (const std::string missing = MissingProgramText("A levelező program"_852, program); !missing.empty()) {
    ShowNotice(missing + kept());
    return false;
  }
  // Away from the terminal: what the program prints would land under the
  // screen. Its last lines go into the notice instead.
  std::string output;
  const std::uint16_t rc = RunProgramQuietly(program, words, output);
  if (rc == kRunProgramFailed) {
    ShowNotice(std::string("A levelező program nem indítható: "_852) + program + kept());
    return false;
  }
  if (rc != 0) {
    ShowNotice(FailureNotice(std::string("A levél küldése nem sikerült (hibakód: "_852) + std::to_string(rc) + ")!",
                             output, kept()));
    return false;
  }
  platform::DeleteOneFile(fileName);
  return true;
}

bool EditMailForm(int mode) {
  TPrintModule& s = PrintState();
  s.MailAddress.assign(kMailFieldWidth, ' ');
  s.MailFileName = PadRight(LowerCase852(s.ListDocumentName), static_cast<int>(kMailFieldWidth));
  if (mode != 2) {
    std::string bytes;
    if (platform::ReadWholeFile("email.par", bytes) == 0) {
      const std::size_t end = bytes.find_first_of("\r\n");
      const std::string line = bytes.substr(0, end);
      if (!line.empty()) s.MailAddress = PadRight(line, static_cast<int>(kMailFieldWidth));
    }
  }
  TEditOptionsGuard guard;
  EditUpperCase = false;
  TEntryField* last = nullptr;
  const int w = static_cast<int>(kMailFieldWidth);
  if (mode != 2) AddEntryField(last, "CIM", std::string("E-mail cím: "_852), 'C', 'C', w, 0, 0, 0, "", 2, 2, 0, "", 0);
  if (mode != 1)
    AddEntryField(last, "FAJL", std::string("Fájlnév   : "_852), 'C', 'C', w, 0, 0, 0, "", 2, mode == 0 ? 3 : 2, 0, "", 0);
  TEntryField* first = last;
  while (first && first->Prev) first = first->Prev;
  std::string buffer;
  if (mode != 2) buffer += s.MailAddress;
  if (mode != 1) buffer += s.MailFileName;
  TEntryWindowSave* save = nullptr;
  OpenEntryForm(first, save, " Paraméterek "_852, 10, 11, 70, mode == 0 ? 16 : 15, 2, 0x1F);
  char key = 0;
  TKeySet store, quit;
  store.set(kc::F10);
  quit.set(27);
  RunEntryForm(0, first, nullptr, reinterpret_cast<unsigned char*>(buffer.data()), store, quit, key, nullptr);
  CloseEntryWindow(save);
  ReleaseEntryFields(first);
  const bool ok = static_cast<std::uint8_t>(key) == kc::F10;
  if (ok) {
    std::size_t at = 0;
    if (mode != 2) {
      s.MailAddress = buffer.substr(0, kMailFieldWidth);
      at = kMailFieldWidth;
    }
    if (mode != 1) s.MailFileName = buffer.substr(at, kMailFieldWidth);
    if (mode != 2) platform::ReplaceWholeFile("email.par", s.MailAddress + "\r\n");
  }
  return ok;
}
