#include "platform/os.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/code_pages.h"
#include "platform/name_case.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include <cerrno>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/os_failure.h"

// Offsets and sizes pass through 64-bit types on every build: a .dat file of several GiB is read on the
// 32-bit program too.
static_assert(sizeof(long long) == 8, "64-bit file offsets need a 64-bit long long");
#ifndef _WIN32
static_assert(sizeof(off_t) == 8, "build with 64-bit off_t (_FILE_OFFSET_BITS=64)");
#endif

namespace {

// Blocks from this size on are mapped from the system; smaller ones come zeroed from the C heap.
constexpr std::size_t kFreshMapBytes = std::size_t{1} << 20;

std::uint64_t& simulatedArrayLimit() {
  static std::uint64_t limit = 0;
  return limit;
}

OsNameForm& nameForm() {
  static OsNameForm form = OsNameForm::CodePage;
  return form;
}

// The command line as the C start-up gave it: the bytes of each argument as they are.
OsCommandLine narrowCommandLine(int argc, char** argv) {
  OsCommandLine line;
  for (int i = 0; i < argc; ++i) line.arguments.emplace_back(argv[i] ? argv[i] : "");
  return line;
}

#ifndef _WIN32

// The entries of a folder by their names ignoring case (nameCaseKey), as read when the folder had the
// modification time kept here. A run that writes thousands of files into one folder looks each new name up ignoring case:
// reading the whole folder again for every one of them made such runs quadratic. A listing is used
// while the folder's modification time is unchanged; the files this program creates there are added to
// it (osNoteCreated), so its own outputs do not make it read the folder again.
struct FolderListing {
  struct timespec mtime {};
  std::unordered_map<std::string, std::set<std::string>> byCaseKey;
};

struct FolderListings {
  std::mutex lock;
  std::map<std::string, FolderListing> folders;
};

FolderListings& folderListings() {
  static FolderListings listings;
  return listings;
}

bool folderTime(const std::string& folder, struct timespec& t) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return false;
  t = st.st_mtim;
  return true;
}

bool sameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The folder part of an operating-system name as osPath builds it ("." for none), and the leaf.
void splitFolder(const std::string& osName, std::string& folder, std::string& leaf) {
  const std::size_t slash = osName.rfind('/');
  folder = slash == std::string::npos ? std::string(".") : osName.substr(0, slash + 1);
  leaf = slash == std::string::npos ? osName : osName.substr(slash + 1);
}

// Brings the kept listing of folder, if there is one, up to what this program has just done there:
// edit changes its entries, and it takes the folder's modification time now. Without that time the
// listing is dropped (read again when needed).
template <class Edit>
void editListing(const std::string& folder, Edit edit) {
  FolderListings& all = folderListings();
  std::lock_guard<std::mutex> hold(all.lock);
  auto it = all.folders.find(folder);
  if (it == all.folders.end()) return;
  struct timespec now {};
  if (!folderTime(folder, now)) {
    all.folders.erase(it);
    return;
  }
  edit(it->second.byCaseKey);
  it->second.mtime = now;
}

// The entries of folder that match leaf ignoring case, in the order of their bytes.
std::vector<std::string> entriesIgnoringCase(const std::string& folderGiven, const std::string& leaf) {
  const std::string folder = folderGiven.empty() ? std::string(".") : folderGiven;
  struct timespec now {};
  if (!folderTime(folder, now)) return {};
  FolderListings& all = folderListings();
  std::lock_guard<std::mutex> hold(all.lock);
  FolderListing& listing = all.folders[folder];
  if (listing.byCaseKey.empty() || !sameTime(listing.mtime, now)) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) {
      all.folders.erase(folder);
      return {};
    }
    listing.byCaseKey.clear();
    listing.mtime = now;  // taken before the read: a change while reading shows at the next lookup
    while (dirent* e = ::readdir(d)) listing.byCaseKey[nameCaseKey(e->d_name)].insert(e->d_name);
    ::closedir(d);
  }
  const auto it = listing.byCaseKey.find(nameCaseKey(leaf));
  if (it == listing.byCaseKey.end()) return {};
  return std::vector<std::string>(it->second.begin(), it->second.end());
}

#else

// The msvcrt start-up's own split of the command line, in the wide form: the same split as the narrow
// argv (quotes, backslashes, and wildcards when the program expands them).
struct CrtStartupInfo {
  int newMode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expandWildcards,
                              CrtStartupInfo* startup);
extern "C" int _dowildcard;
extern "C" int _newmode;

// Bytes of the code page (the system's, as its narrow functions read them, unless another is named) as
// wide text.
std::wstring fromCodePage(const char* bytes, std::size_t n, UINT codePage = CP_ACP) {
  if (n == 0) return std::wstring();
  const int in = static_cast<int>(std::min<std::size_t>(n, 0x7FFFFFFF));
  const int size = ::MultiByteToWideChar(codePage, 0, bytes, in, nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring w(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(codePage, 0, bytes, in, w.data(), size);
  return w;
}

// The bytes of wide text in a code page; with exact, empty and false when a character has no exact
// form there (no best-fit look-alikes, no "?" put in its place).
bool toCodePage(const std::wstring& w, UINT codePage, bool exact, std::string& out) {
  out.clear();
  if (w.empty()) return true;
  const int in = static_cast<int>(std::min<std::size_t>(w.size(), 0x7FFFFFFF));
  // UTF-8 takes neither the best-fit flag nor a default character; a lone surrogate fails it.
  const bool utf8 = codePage == CP_UTF8;
  const DWORD flags = utf8 ? (exact ? WC_ERR_INVALID_CHARS : 0) : (exact ? WC_NO_BEST_FIT_CHARS : 0);
  BOOL usedDefault = FALSE;
  BOOL* used = utf8 || !exact ? nullptr : &usedDefault;
  const int size = ::WideCharToMultiByte(codePage, flags, w.data(), in, nullptr, 0, nullptr, used);
  if (size <= 0 || usedDefault) return false;
  out.resize(static_cast<std::size_t>(size));
  ::WideCharToMultiByte(codePage, flags, w.data(), in, out.data(), size, nullptr, used);
  return !usedDefault;
}

// A name of a UTF-8 run as wide text: UTF-8 where it is well formed, the code page for the other bytes.
std::wstring fromUtf8ElseCodePage(const std::string& name) {
  std::wstring w;
  w.reserve(name.size());
  std::size_t odd = std::string::npos;  // start of a run of bytes that are no UTF-8
  for (std::size_t i = 0; i < name.size();) {
    char32_t cp = 0;
    const std::size_t len = utf8Sequence(name, i, cp);
    if (len == 0) {
      if (odd == std::string::npos) odd = i;
      ++i;
      continue;
    }
    if (odd != std::string::npos) {
      w += fromCodePage(name.data() + odd, i - odd);
      odd = std::string::npos;
    }
    if (cp >= 0x10000) {
      w += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
      w += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      w += static_cast<wchar_t>(cp);
    }
    i += len;
  }
  if (odd != std::string::npos) w += fromCodePage(name.data() + odd, name.size() - odd);
  return w;
}

bool statOf(const std::string& osName, struct _stat64& st) { return ::_wstat64(osWideName(osName).c_str(), &st) == 0; }

// The volume and file index of a file: what tells two spellings of one file apart on Windows (stat's
// inode number is always 0 there).
bool fileIdentity(const std::string& osName, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE h = ::CreateFileW(osWideName(osName).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
  ::CloseHandle(h);
  return ok;
}

#endif

}  // namespace

namespace {

// Whether text from inside a layer has made the run's names UTF-8 (osNameOfText): the arguments are
// still the code page's bytes.
bool& namesMadeUtf8ByText() {
  static bool made = false;
  return made;
}

}  // namespace

OsNameForm osNameForm() { return nameForm(); }

void osSetNameForm(OsNameForm form) {
  nameForm() = form;
  namesMadeUtf8ByText() = false;
}

// HDF5's form is the form-free one: UTF-8 on Windows, the name itself on Linux.
std::string osNameLetters(const std::string& name) { return osHdf5Name(name); }

#ifndef _WIN32

namespace {

// osPath and osOutputPath: each missing component replaced by its single case-insensitive match, the
// last one only when leafToo. With several, where a component has more than one such match: those, each
// as the whole name it would make (the rest as given), and the name as given.
std::string matchingCase(std::string_view name, bool leafToo, std::vector<std::string>* several = nullptr) {
  std::string p(name);
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.empty() || osExists(p)) return p;
  std::string built;
  std::size_t pos = 0;
  if (p[0] == '/') {
    built = "/";
    pos = 1;
  }
  while (pos <= p.size()) {
    std::size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    std::string part = p.substr(pos, next - pos);
    if (!part.empty()) {
      std::string candidate = built + part;
      const bool leaf = next == p.size();
      if ((leafToo || !leaf) && !osExists(candidate) && part != "." && part != "..") {
        // Nothing matches: the component as given (a file about to be made keeps the folders found).
        const std::vector<std::string> matches = entriesIgnoringCase(built.empty() ? std::string(".") : built, part);
        if (matches.size() == 1) candidate = built + matches.front();
        if (matches.size() > 1 && several) {
          // Each as the whole name it leads to, where that is there.
          for (const std::string& m : matches) {
            const std::string whole = matchingCase(built + m + p.substr(next), leafToo);
            if (osExists(whole)) several->push_back(whole);
          }
          return p;
        }
      }
      built = candidate;
    }
    if (next < p.size()) built += '/';
    pos = next + 1;
  }
  return built;
}

}  // namespace

std::string osPath(std::string_view name) { return matchingCase(name, true); }

std::string osOutputPath(std::string_view name) { return matchingCase(name, false); }

std::vector<std::string> osCaseMatches(std::string_view name) {
  std::vector<std::string> several;
  matchingCase(name, true, &several);
  return several;
}

std::string osShownName(std::string_view name, OsNameRole role) {
  return osShownNameAs(name, matchingCase(name, role == OsNameRole::Input));
}

std::string osShownNameAs(std::string_view name, const std::string& disk) {
  // matchingCase keeps every component, empty ones too, in its place: only their letters differ.
  std::string shown;
  shown.reserve(name.size());
  std::size_t from = 0;
  for (const char c : name) {
    if (c == '/' || c == '\\') {
      const std::size_t slash = disk.find('/', from);
      if (slash == std::string::npos) return std::string(name);
      shown.append(disk, from, slash - from);
      shown += c;
      from = slash + 1;
    }
  }
  if (disk.find('/', from) != std::string::npos) return std::string(name);
  shown.append(disk, from, std::string::npos);
  return shown;
}

void osNoteCreated(const std::string& osName) {
  std::string folder, leaf;
  splitFolder(osName, folder, leaf);
  editListing(folder, [&](auto& byCaseKey) { byCaseKey[nameCaseKey(leaf)].insert(leaf); });
}

bool osExists(const std::string& osName) {
  struct stat st;
  return ::stat(osName.c_str(), &st) == 0;
}

bool osIsFile(const std::string& osName) {
  struct stat st;
  return ::stat(osName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

OsFileKind osFileKind(const std::string& osName) {
  struct stat st;
  if (::stat(osName.c_str(), &st) != 0) return OsFileKind::Missing;
  if (S_ISREG(st.st_mode)) return OsFileKind::Regular;
  if (S_ISDIR(st.st_mode)) return OsFileKind::Folder;
  if (S_ISFIFO(st.st_mode)) return OsFileKind::Pipe;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return OsFileKind::Device;
  return OsFileKind::Other;
}

bool osSameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool osModificationTime(const std::string& osName, long long& seconds) {
  struct stat st;
  if (::stat(osName.c_str(), &st) != 0) return false;
  seconds = static_cast<long long>(st.st_mtime);
  return true;
}

bool osFileSizeOf(const std::string& osName, std::uint64_t& size) {
  struct stat st;
  if (::stat(osName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

OsCommandLine osCommandLine(int argc, char** argv) { return narrowCommandLine(argc, argv); }

std::FILE* osOpenFile(const std::string& osName, const char* mode) { return std::fopen(osName.c_str(), mode); }

std::FILE* osCreateNewFile(const std::string& osName) {
  const int fd = ::open(osName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* fp = ::fdopen(fd, "w+b");
  if (!fp) {
    const OsFailure why = osLastFailure();
    ::close(fd);
    ::unlink(osName.c_str());
    osRestoreFailure(why);
  }
  return fp;
}

bool osRemoveFile(const std::string& osName) { return std::remove(osName.c_str()) == 0 || !osExists(osName); }

std::string osHdf5Name(const std::string& osName) { return osName; }

std::string osNameOfText(std::string_view text, unsigned codePage) {
  std::string letters;
  if (codePageToUtf8(text, codePage, letters)) return letters;
  return std::string(text);
}

std::string osConsoleTextOf(std::string_view text, unsigned codePage) { return osNameOfText(text, codePage); }

bool osTextFitsNameForm(std::string_view, unsigned) { return true; }

void osMakeNamesUtf8(std::vector<std::string>&) {}

unsigned osNameCodePage() { return kOsTextUndeclared; }

std::string osNameInRunForm(const std::string& name) { return name; }

std::string osAbsolutePath(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(std::filesystem::path(name), ec);
  return ec ? name : abs.string();
}

bool osSeek(std::FILE* fp, std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  return ::fseeko(fp, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool osTell(std::FILE* fp, std::uint64_t& offset) {
  const off_t p = ::ftello(fp);
  if (p < 0) return false;
  offset = static_cast<std::uint64_t>(p);
  return true;
}

bool osFileSize(std::FILE* fp, std::uint64_t& size) {
  struct stat st;
  if (::fstat(::fileno(fp), &st) != 0) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool osReadLine(std::FILE* fp, std::string& line) {
  // getline's buffer, kept between lines and freed at the end of the thread.
  struct Buffer {
    char* data = nullptr;
    std::size_t capacity = 0;
    ~Buffer() { std::free(data); }
  };
  thread_local Buffer buffer;
  const ssize_t n = ::getline(&buffer.data, &buffer.capacity, fp);
  if (n < 0) {
    line.clear();
    return false;
  }
  line.assign(buffer.data, static_cast<std::size_t>(n));
  return true;
}

void osReadAhead(std::FILE* fp, std::uint64_t offset, std::uint64_t length) {
  if (length == 0) return;
  ::posix_fadvise(::fileno(fp), static_cast<off_t>(offset), static_cast<off_t>(length), POSIX_FADV_WILLNEED);
}

bool osWriteRaw(std::FILE* fp, const void* data, std::size_t n) {
  const int fd = ::fileno(fp);
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t k = ::write(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

std::size_t osReadAt(std::FILE* fp, std::uint64_t offset, void* data, std::size_t n) {
  const int fd = ::fileno(fp);
  std::size_t done = 0;
  while (done < n) {
    if (offset + done > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) break;
    const ssize_t got = ::pread(fd, static_cast<char*>(data) + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::tm osLocalTime(std::time_t t) {
  std::tm local{};
  ::localtime_r(&t, &local);
  return local;
}

std::string_view osLineEnd() { return "\n"; }

#else

OsCommandLine osCommandLineFromWide(const std::vector<std::wstring>& wide) {
  OsCommandLine line;
  // The program's own name takes no part in the choice: nothing is opened by it.
  bool fits = true;
  for (std::size_t k = 0; k < wide.size(); ++k) {
    std::string bytes;
    if (!toCodePage(wide[k], CP_ACP, true, bytes) && k > 0) fits = false;
    line.arguments.push_back(std::move(bytes));
  }
  nameForm() = fits ? OsNameForm::CodePage : OsNameForm::Utf8;
  if (fits) {
    if (!wide.empty() && line.arguments[0].empty()) toCodePage(wide[0], CP_ACP, false, line.arguments[0]);
    return line;
  }
  for (std::size_t k = 0; k < wide.size(); ++k) {
    if (!toCodePage(wide[k], CP_UTF8, true, line.arguments[k])) {
      if (k > 0 && line.refusal.empty())
        line.refusal = "Argument " + std::to_string(k) +
                       " of the command line holds a UTF-16 code that is no character (a lone surrogate): no "
                       "file can be opened by that name.";
      toCodePage(wide[k], CP_UTF8, false, line.arguments[k]);
    }
  }
  return line;
}

OsCommandLine osCommandLine(int argc, char** argv) {
  int wideCount = 0;
  wchar_t** wideArgs = nullptr;
  wchar_t** wideEnv = nullptr;
  CrtStartupInfo startup{_newmode};  // what the start-up handed over
  if (__wgetmainargs(&wideCount, &wideArgs, &wideEnv, _dowildcard, &startup) >= 0 && wideArgs &&
      wideCount == argc) {
    std::vector<std::wstring> wide;
    for (int i = 0; i < wideCount; ++i) wide.emplace_back(wideArgs[i] ? wideArgs[i] : L"");
    return osCommandLineFromWide(wide);
  }
  // No wide command line, or one split otherwise: the narrow one, in the code page.
  nameForm() = OsNameForm::CodePage;
  return narrowCommandLine(argc, argv);
}

std::wstring osWideName(const std::string& name) {
  return nameForm() == OsNameForm::Utf8 ? fromUtf8ElseCodePage(name) : fromCodePage(name.data(), name.size());
}

std::string osInnerName(const std::wstring& wide) {
  std::string out;
  toCodePage(wide, nameForm() == OsNameForm::Utf8 ? CP_UTF8 : CP_ACP, false, out);
  return out;
}

unsigned osNameCodePage() { return nameForm() == OsNameForm::Utf8 ? kOsTextUtf8 : ::GetACP(); }

namespace {
// Layer text as letters in the form of the run's names: the system code page's bytes while the names are
// the code page's and it has every letter; else UTF-8 (inCodePage false).
std::string textInNameForm(std::string_view text, unsigned codePage, bool& inCodePage) {
  const std::string bytes(text);
  const bool named = codePage != kOsTextUndeclared && codePage != kOsTextUtf8 && ::IsValidCodePage(codePage);
  const std::wstring wide = named ? codePageToWide(bytes, codePage) : fromUtf8ElseCodePage(bytes);
  std::string out;
  inCodePage = nameForm() == OsNameForm::CodePage && toCodePage(wide, CP_ACP, true, out);
  if (!inCodePage) toCodePage(wide, CP_UTF8, false, out);
  return out;
}
}  // namespace

// A console line takes the letters as a name would, without changing the form of the run's names.
std::string osConsoleTextOf(std::string_view text, unsigned codePage) {
  bool inCodePage = false;
  return textInNameForm(text, codePage, inCodePage);
}

bool osTextFitsNameForm(std::string_view text, unsigned codePage) {
  if (nameForm() == OsNameForm::Utf8) return true;
  bool inCodePage = false;
  textInNameForm(text, codePage, inCodePage);
  return inCodePage;
}

void osMakeNamesUtf8(std::vector<std::string>& arguments) {
  if (nameForm() == OsNameForm::Utf8) return;
  for (std::string& a : arguments) {
    std::string utf8;
    toCodePage(fromCodePage(a.data(), a.size()), CP_UTF8, false, utf8);
    a = std::move(utf8);
  }
  nameForm() = OsNameForm::Utf8;
  namesMadeUtf8ByText() = false;
}

std::string osNameOfText(std::string_view text, unsigned codePage) {
  bool inCodePage = false;
  std::string out = textInNameForm(text, codePage, inCodePage);
  if (inCodePage) return out;
  if (nameForm() == OsNameForm::CodePage) namesMadeUtf8ByText() = true;
  nameForm() = OsNameForm::Utf8;
  return out;
}

std::string osNameInRunForm(const std::string& name) {
  if (!namesMadeUtf8ByText() || nameForm() != OsNameForm::Utf8) return name;
  std::string out;
  toCodePage(fromCodePage(name.data(), name.size()), CP_UTF8, false, out);
  return out;
}

// A failed Windows call as the C library reports one: errno for the usual failures (otherwise for the
// rest), and the Windows error kept for osLastFailure, which tells more (a file held by another program).
namespace {
void failWithWindowsError(DWORD error, int otherwise) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE: errno = ENOENT; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    case ERROR_TOO_MANY_OPEN_FILES: errno = EMFILE; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    default: errno = otherwise; break;
  }
  ::SetLastError(error);
}

// Files are opened with leave for others to delete them (FILE_SHARE_DELETE), which _wfopen does not give:
// an interrupted run removes its temporary files while they are still open (platform/output_replace).
// createNew: only where the name is free (CREATE_NEW), whatever the mode.
std::FILE* openStream(const std::string& osName, const char* mode, bool createNew) {
  const std::string m(mode);
  const bool update = m.find('+') != std::string::npos;
  DWORD access = 0, disposition = 0;
  int flags = m.find('b') != std::string::npos ? _O_BINARY : _O_TEXT;
  switch (m.empty() ? 'r' : m[0]) {
    case 'w': access = GENERIC_WRITE; disposition = CREATE_ALWAYS; break;
    case 'a': access = GENERIC_WRITE; disposition = OPEN_ALWAYS; flags |= _O_APPEND; break;
    default: access = GENERIC_READ; disposition = OPEN_EXISTING; break;
  }
  if (createNew) disposition = CREATE_NEW;
  if (update) access = GENERIC_READ | GENERIC_WRITE;
  flags |= update ? _O_RDWR : (access == GENERIC_READ ? _O_RDONLY : _O_WRONLY);
  const HANDLE h = ::CreateFileW(osWideName(osName).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    failWithWindowsError(::GetLastError(), EACCES);  // as _wfopen reports it
    return nullptr;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), flags);
  if (fd < 0) {
    ::CloseHandle(h);
    return nullptr;
  }
  std::FILE* fp = ::_fdopen(fd, mode);
  if (!fp) ::_close(fd);
  return fp;
}
}  // namespace

std::FILE* osOpenFile(const std::string& osName, const char* mode) { return openStream(osName, mode, false); }

std::FILE* osCreateNewFile(const std::string& osName) { return openStream(osName, "w+b", true); }

bool osRemoveFile(const std::string& osName) {
  return ::_wremove(osWideName(osName).c_str()) == 0 || !osExists(osName);
}

std::string osHdf5Name(const std::string& osName) {
  std::string utf8;
  toCodePage(osWideName(osName), CP_UTF8, false, utf8);
  return utf8;
}

std::string osAbsolutePath(const std::string& name) {
  const std::wstring wide = osWideName(name);
  if (wide.empty()) return name;
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return name;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return name;
  full.resize(length);
  // A current folder with letters that the code page lacks: the name as given still leads to the file.
  std::string out;
  return toCodePage(full, nameForm() == OsNameForm::Utf8 ? CP_UTF8 : CP_ACP, true, out) ? out : name;
}

std::string osPath(std::string_view name) { return std::string(name); }

std::string osOutputPath(std::string_view name) { return std::string(name); }

std::vector<std::string> osCaseMatches(std::string_view) { return {}; }

std::string osShownName(std::string_view name, OsNameRole) { return std::string(name); }

std::string osShownNameAs(std::string_view name, const std::string&) { return std::string(name); }

void osNoteCreated(const std::string&) {}

bool osExists(const std::string& osName) {
  struct _stat64 st;
  return statOf(osName, st);
}

bool osIsFile(const std::string& osName) {
  struct _stat64 st;
  return statOf(osName, st) && (st.st_mode & _S_IFMT) != _S_IFDIR;
}

OsFileKind osFileKind(const std::string& osName) {
  struct _stat64 st;
  if (!statOf(osName, st)) return OsFileKind::Missing;
  if ((st.st_mode & _S_IFMT) == _S_IFDIR) return OsFileKind::Folder;
  // The system's own answer where a handle can be had without access (a device name such as CON or
  // NUL.2dm can pass stat as a file); stat's where it cannot.
  HANDLE h = ::CreateFileW(osWideName(osName).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    const DWORD type = ::GetFileType(h);
    ::CloseHandle(h);
    if (type == FILE_TYPE_DISK) return OsFileKind::Regular;
    if (type == FILE_TYPE_CHAR) return OsFileKind::Device;
    if (type == FILE_TYPE_PIPE) return OsFileKind::Pipe;
    return OsFileKind::Other;
  }
  switch (st.st_mode & _S_IFMT) {
    case _S_IFREG: return OsFileKind::Regular;
    case _S_IFIFO: return OsFileKind::Pipe;
    case _S_IFCHR: return OsFileKind::Device;
    default: return OsFileKind::Other;
  }
}

bool osSameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (!fileIdentity(a, ia) || !fileIdentity(b, ib)) return false;
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
         ia.nFileIndexLow == ib.nFileIndexLow;
}

bool osModificationTime(const std::string& osName, long long& seconds) {
  struct _stat64 st;
  if (!statOf(osName, st)) return false;
  seconds = static_cast<long long>(st.st_mtime);
  return true;
}

bool osFileSizeOf(const std::string& osName, std::uint64_t& size) {
  struct _stat64 st;
  if (!statOf(osName, st) || (st.st_mode & _S_IFMT) != _S_IFREG) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool osSeek(std::FILE* fp, std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<__int64>::max())) return false;
  return ::_fseeki64(fp, static_cast<__int64>(offset), SEEK_SET) == 0;
}

bool osTell(std::FILE* fp, std::uint64_t& offset) {
  const __int64 p = ::_ftelli64(fp);
  if (p < 0) return false;
  offset = static_cast<std::uint64_t>(p);
  return true;
}

bool osFileSize(std::FILE* fp, std::uint64_t& size) {
  const __int64 n = ::_filelengthi64(::_fileno(fp));
  if (n < 0) return false;
  size = static_cast<std::uint64_t>(n);
  return true;
}

bool osReadLine(std::FILE* fp, std::string& line) {
  line.clear();
  ::_lock_file(fp);
  int c;
  while ((c = _getc_nolock(fp)) != EOF) {
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  ::_unlock_file(fp);
  return !line.empty();
}

void osReadAhead(std::FILE*, std::uint64_t, std::uint64_t) {}

// WriteFile on the stream's handle: the C library's _write takes a part written for a failure and leaves
// no reason for it, where the next WriteFile says why (the disk is full).
bool osWriteRaw(std::FILE* fp, const void* data, std::size_t n) {
  const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(fp)));
  if (h == INVALID_HANDLE_VALUE) return false;
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const DWORD part = static_cast<DWORD>(n < (1u << 30) ? n : (1u << 30));
    DWORD written = 0;
    if (!::WriteFile(h, p, part, &written, nullptr)) {
      failWithWindowsError(::GetLastError(), EIO);
      return false;
    }
    if (written == 0) return false;
    p += written;
    n -= written;
  }
  return true;
}

std::size_t osReadAt(std::FILE* fp, std::uint64_t offset, void* data, std::size_t n) {
  const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(fp)));
  if (h == INVALID_HANDLE_VALUE) return 0;
  std::size_t done = 0;
  while (done < n) {
    const std::uint64_t at = offset + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, std::size_t{1} << 30));
    DWORD got = 0;
    if (!::ReadFile(h, static_cast<char*>(data) + done, want, &got, &where) || got == 0) break;
    done += got;
  }
  return done;
}

std::tm osLocalTime(std::time_t t) {
  std::tm local{};
  ::localtime_s(&local, &t);
  return local;
}

std::string_view osLineEnd() { return "\r\n"; }

#endif

std::uint64_t osArrayByteLimit() {
  const std::uint64_t real = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max());
  const std::uint64_t simulated = simulatedArrayLimit();
  return simulated != 0 && simulated < real ? simulated : real;
}

bool osArrayFits(std::uint64_t count, std::uint64_t elementSize) {
  if (elementSize == 0) return true;
  return count <= osArrayByteLimit() / elementSize;
}

void osSimulateArrayByteLimit(std::uint64_t bytes) { simulatedArrayLimit() = bytes; }

#ifndef _WIN32

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

void* osFreshAlloc(std::size_t bytes) {
  if (bytes < kFreshMapBytes) return std::calloc(bytes > 0 ? bytes : 1, 1);
  if (bytes > std::numeric_limits<std::size_t>::max() - 2 * kHugePage) return nullptr;
  // Mapped with a huge page of slack, then trimmed to start on a 2 MiB boundary. The length stays a
  // multiple of 4 KiB: the tail short of a whole huge page keeps small pages, so no memory is made
  // that the array does not use.
  const std::size_t length = roundUp(bytes, kPage);
  const std::size_t mapped = length + kHugePage;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = roundUp(start, kHugePage);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::size_t tail = mapped - (aligned - start) - length;
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + length), tail);
#ifdef MADV_HUGEPAGE
  ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);  // advice only: failure is harmless
#endif
  return reinterpret_cast<void*>(aligned);
}

void osFreshFree(void* p, std::size_t bytes) {
  if (!p) return;
  if (bytes < kFreshMapBytes) {
    std::free(p);
    return;
  }
  ::munmap(p, roundUp(bytes, kPage));
}

#else

void* osFreshAlloc(std::size_t bytes) {
  if (bytes < kFreshMapBytes) return std::calloc(bytes > 0 ? bytes : 1, 1);
  return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void osFreshFree(void* p, std::size_t bytes) {
  if (!p) return;
  if (bytes < kFreshMapBytes) {
    std::free(p);
    return;
  }
  ::VirtualFree(p, 0, MEM_RELEASE);
}

#endif

void osReturnFreeMemory() {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

// The memory of the machine, for the arrays of a step taken together (see os.h).
namespace {

std::uint64_t& simulatedMemoryLimit() {
  static std::uint64_t limit = 0;
  return limit;
}

std::uint64_t& simulatedAddressSpaceLimit() {
  static std::uint64_t limit = 0;
  return limit;
}

// Kept free below the address-space limit: a large block is mapped with 2 MiB of slack for its alignment
// before the slack is given back, and small allocations come and go beside the arrays.
constexpr std::uint64_t kAddressSpaceSlack = std::uint64_t{4} << 20;

#ifndef _WIN32

// The number at the start of a small file (a control file, /proc/self/statm), read without allocating:
// the question is asked where memory may be short. False where the file cannot be read, starts with
// no digit ("max") or holds a number past 64 bits.
bool numberAtStartOf(const char* name, std::uint64_t& value) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[64];
  const ssize_t n = ::read(fd, text, sizeof text);
  ::close(fd);
  if (n <= 0 || text[0] < '0' || text[0] > '9') return false;
  std::uint64_t v = 0;
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
    if (v > (UINT64_MAX - digit) / 10) return false;
    v = v * 10 + digit;
  }
  value = v;
  return true;
}

// The lowest limit of file in the group folder path under root and in every folder above it up to root:
// a limit set on a parent holds for its children too. A path that is not there (another namespace)
// leaves the limits that are.
void lowestLimitUp(const std::string& root, std::string path, const char* file, std::uint64_t& lowest) {
  for (;;) {
    std::uint64_t v = 0;
    const std::string folder = path.empty() || path.back() != '/' ? path + "/" : path;
    if (numberAtStartOf((root + folder + file).c_str(), v)) lowest = std::min(lowest, v);
    if (path.empty() || path == "/") return;
    const std::size_t slash = path.find_last_of('/');
    path = slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
  }
}

// The lowest limit of the control groups named in a /proc/<pid>/cgroup file: version 2 "memory.max"
// (under the root itself, or under "unified" where both versions are mounted), version 1
// "memory.limit_in_bytes" under "memory" (its "no limit" is a number near 2^63).
std::uint64_t controlGroupLimit(const std::string& procFile, const std::string& root) {
  std::uint64_t lowest = UINT64_MAX;
  std::FILE* fp = std::fopen(procFile.c_str(), "r");
  if (!fp) return lowest;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, fp)) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      lowestLimitUp(root, path, "memory.max", lowest);
      lowestLimitUp(root + "/unified", path, "memory.max", lowest);
    } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
      lowestLimitUp(root + "/memory", path, "memory.limit_in_bytes", lowest);
    }
  }
  std::fclose(fp);
  return lowest;
}

// The process's own address-space limit (RLIMIT_AS, as `ulimit -v`, `prlimit --as` and batch schedulers
// set it); UINT64_MAX where none is set. Asked on every call: it may be changed from outside during a run.
std::uint64_t addressSpaceLimit() {
  const std::uint64_t simulated = simulatedAddressSpaceLimit();
  if (simulated != 0) return simulated;
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

// The address space the process has mapped now (its virtual size: what the limit is held against, thread
// stacks and the allocator's reserves included); 0 where it cannot be read.
std::uint64_t virtualSize() {
  std::uint64_t pages = 0;
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (!numberAtStartOf("/proc/self/statm", pages) || pageSize <= 0) return 0;
  return pages * static_cast<std::uint64_t>(pageSize);
}

// Total physical memory and the control-group limit, the lower of the two; 0 when neither is known.
std::uint64_t machineMemory() {
  std::uint64_t total = 0;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) total = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  const std::uint64_t group = controlGroupLimit("/proc/self/cgroup", "/sys/fs/cgroup");
  if (total == 0) return group == UINT64_MAX ? 0 : group;
  return std::min(total, group);
}

#else

std::uint64_t controlGroupLimit(const std::string&, const std::string&) { return UINT64_MAX; }

// Windows has no limit of a process's own address space (job objects are left to the machine figure).
std::uint64_t addressSpaceLimit() {
  const std::uint64_t simulated = simulatedAddressSpaceLimit();
  return simulated != 0 ? simulated : UINT64_MAX;
}

std::uint64_t virtualSize() { return 0; }

std::uint64_t machineMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return 0;
  return static_cast<std::uint64_t>(status.ullTotalPhys);
}

#endif

// What the address-space limit leaves for the arrays of a step: the limit less what the process has
// mapped now, the part of it that are those arrays already held given back.
std::uint64_t addressSpaceRoom(std::uint64_t held) {
  const std::uint64_t limit = addressSpaceLimit();
  if (limit == UINT64_MAX) return UINT64_MAX;
  const std::uint64_t mapped = virtualSize();
  const std::uint64_t used = mapped - std::min(held, mapped) + kAddressSpaceSlack;
  return limit > used ? limit - used : 0;
}

}  // namespace

std::uint64_t osMemoryByteLimit(std::uint64_t held) {
  const std::uint64_t simulated = simulatedMemoryLimit();
  // The machine does not change during a run: asked once.
  static const std::uint64_t machine = machineMemory();
  const std::uint64_t memory = simulated != 0 ? simulated : machine;
  const std::uint64_t addressSpace = std::min(osArrayByteLimit(), addressSpaceRoom(held));
  return memory != 0 && memory < addressSpace ? memory : addressSpace;
}

bool osMemoryFits(std::uint64_t bytes, std::uint64_t held) { return bytes <= osMemoryByteLimit(held); }

void osSimulateMemoryByteLimit(std::uint64_t bytes) { simulatedMemoryLimit() = bytes; }

void osSimulateAddressSpaceLimit(std::uint64_t bytes) { simulatedAddressSpaceLimit() = bytes; }

std::uint64_t osAddressSpaceRoom() { return addressSpaceRoom(0); }

std::uint64_t osVirtualSize() { return virtualSize(); }

std::uint64_t osControlGroupMemoryLimit(const std::string& procCgroupFile, const std::string& cgroupRoot) {
  return controlGroupLimit(procCgroupFile, cgroupRoot);
}

// ---- Outputs finished or given up (see os.h) -----------------------------------------------------------

namespace {

struct UnfinishedOutputs {
  std::mutex lock;
  std::map<int, std::function<void()>> held;
  int next = 1;
};

UnfinishedOutputs& unfinishedOutputs() {
  static UnfinishedOutputs outputs;
  return outputs;
}

#ifndef _WIN32

// The listing of the folder (when kept) loses the temporary name and gains the final one.
void noteRenamed(const std::string& from, const std::string& to) {
  std::string folder, fromLeaf, toFolder, toLeaf;
  splitFolder(from, folder, fromLeaf);
  splitFolder(to, toFolder, toLeaf);
  if (toFolder != folder) {
    FolderListings& all = folderListings();
    std::lock_guard<std::mutex> hold(all.lock);
    all.folders.erase(folder);
    return;
  }
  editListing(folder, [&](auto& byCaseKey) {
    const auto old = byCaseKey.find(nameCaseKey(fromLeaf));
    if (old != byCaseKey.end()) {
      old->second.erase(fromLeaf);
      if (old->second.empty()) byCaseKey.erase(old);
    }
    byCaseKey[nameCaseKey(toLeaf)].insert(toLeaf);
  });
}

#endif

}  // namespace

#ifndef _WIN32

bool osReplaceFile(const std::string& temporaryName, const std::string& finalName) {
  if (::rename(temporaryName.c_str(), finalName.c_str()) != 0) return false;
  noteRenamed(temporaryName, finalName);
  return true;
}

#else

bool osReplaceFile(const std::string& temporaryName, const std::string& finalName) {
  return ::MoveFileExW(osWideName(temporaryName).c_str(), osWideName(finalName).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
}

#endif

unsigned long osProcessId() {
#ifdef _WIN32
  return ::GetCurrentProcessId();
#else
  return static_cast<unsigned long>(::getpid());
#endif
}

bool osDeviceName([[maybe_unused]] const std::string& name) {
#ifndef _WIN32
  return false;
#else
  // Read as wide text: the second byte of a double-byte letter may be that of "\\".
  const std::wstring wide = osWideName(name);
  const std::size_t cut = wide.find_last_of(L"\\/");
  std::wstring leaf = wide.substr(cut == std::wstring::npos ? 0 : cut + 1);
  if (cut == std::wstring::npos && leaf.size() >= 2 && leaf[1] == L':') leaf.erase(0, 2);  // "C:nul"
  std::wstring base = leaf.substr(0, leaf.find_first_of(L".:"));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  for (wchar_t& c : base)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return true;
  return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
         base[3] >= L'1' && base[3] <= L'9';
#endif
}

bool osSameName(const std::string& a, const std::string& b) {
  if (a == b) return true;
#ifdef _WIN32
  // Compared by letters: a name of the code page and one of UTF-8 (made before and after the run's names
  // became UTF-8) name one file when their letters do.
  auto form = [](const std::string& name) {
    std::string f = osNameLetters(osAbsolutePath(name));
    std::replace(f.begin(), f.end(), '\\', '/');
    return nameCaseKey(f);
  };
#else
  auto form = [](const std::string& name) {
    std::string f = osAbsolutePath(name);
    std::replace(f.begin(), f.end(), '\\', '/');
    return f;
  };
#endif
  return form(a) == form(b);
}

std::string osNameApartKey(const std::string& name) {
#ifdef _WIN32
  return nameCaseKey(osNameLetters(name));
#else
  std::string key = name;
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
#endif
}

int osHoldUnfinished(std::function<void()> giveUp) {
  UnfinishedOutputs& u = unfinishedOutputs();
  std::lock_guard<std::mutex> hold(u.lock);
  const int id = u.next++;
  u.held.emplace(id, std::move(giveUp));
  return id;
}

void osLetGoUnfinished(int hold) {
  UnfinishedOutputs& u = unfinishedOutputs();
  std::lock_guard<std::mutex> lock(u.lock);
  u.held.erase(hold);
}

void osDiscardUnfinished() {
  // Taken out of the table first: giving one up lets go of its own hold.
  std::map<int, std::function<void()>> all;
  {
    UnfinishedOutputs& u = unfinishedOutputs();
    std::lock_guard<std::mutex> lock(u.lock);
    all.swap(u.held);
  }
  for (auto& [id, giveUp] : all) giveUp();
}
