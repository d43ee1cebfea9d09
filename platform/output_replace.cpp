#include "platform/output_replace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/code_pages.h"
#include "platform/os.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

// ---- Temporary files made ---------------------------------------------------------------------------

namespace {

// The temporary file of an output is named beside it, in its folder, with this process's number: two
// runs writing one output do not meet, and no input a lookup searches for ends so. Where
// "<name>.kestrum-tmp<process>" would pass the limits of a name, the short form keeps the start of the
// leaf before ".kestrum-tmp<process>-<n>", n counting the short forms of the process (long names that
// begin alike are cut to one start).
constexpr char kTemporaryMark[] = ".kestrum-tmp";

std::atomic<unsigned> shortTemporaryNames{0};

// Where the leaf of an operating-system name starts: after its last separator (Windows: "\", "/" or a
// drive's colon).
std::size_t leafStart(const std::string& name) {
  const std::size_t cut = name.find_last_of(kWindowsBuild ? "\\/:" : "/");
  return cut == std::string::npos ? 0 : cut + 1;
}

// The limits a name meets, in the units the system counts (Linux: bytes; Windows: UTF-16 units): a leaf
// of at most leaf units, a whole name of at most path units; pathUsed of them taken by the name now,
// leafUsed by its leaf.
// Windows under Wine also counts the UTF-8 bytes of each leaf and folder (leafBytes, foldersFit).
struct NameRoom {
  std::size_t leaf = 255;
  std::size_t path = 0;
  std::size_t pathUsed = 0;
  std::size_t leafUsed = 0;
  std::size_t leafBytes = std::numeric_limits<std::size_t>::max();
  std::size_t leafBytesUsed = 0;
  bool foldersFit = true;
  bool fits() const { return leafUsed <= leaf && pathUsed <= path && leafBytesUsed <= leafBytes && foldersFit; }
  // The units a leaf may take in the same folder.
  std::size_t leafRoom() const {
    const std::size_t folder = pathUsed - leafUsed;
    return std::min(leaf, path > folder ? path - folder : 0);
  }
};

#ifndef _WIN32

// Linux counts the bytes of the name as given (PATH_MAX, the terminating NUL included) and of its leaf
// against the NAME_MAX of the folder's file system (255 where it cannot be asked).
NameRoom nameRoomOf(const std::string& name) {
  NameRoom room;
  const std::size_t start = leafStart(name);
  const std::string folder = start == 0 ? std::string(".") : name.substr(0, start);
  errno = 0;
  const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (nameMax > 0) room.leaf = static_cast<std::size_t>(nameMax);
  else if (nameMax < 0 && errno == 0) room.leaf = std::numeric_limits<std::size_t>::max();  // no limit
  room.path = PATH_MAX - 1;
  room.pathUsed = name.size();
  room.leafUsed = name.size() - start;
  return room;
}

// A leaf cut to at most n bytes, on the start of a UTF-8 sequence (a name of another encoding is cut on
// a whole byte, which is as good for a temporary name).
std::string leafCut(const std::string& leaf, std::size_t n) { return std::string(utf8CutToLetters(leaf, n)); }

void failNameTooLong() { errno = ENAMETOOLONG; }

#else

// Under Wine every folder is one of the Linux file system beneath it, where a leaf holds at most 255
// bytes of UTF-8. Wine does not refuse a longer one: it cuts it short (a file made under another name,
// two outputs of one layer in one file) or finds nothing.
bool underWine() {
  static const bool wine = [] {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return wine;
}

std::size_t utf8Bytes(const std::wstring& w) {
  std::size_t bytes = 0;
  for (const wchar_t c : w) bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c >= 0xD800 && c <= 0xDFFF ? 2 : 3;
  return bytes;  // a surrogate pair: 2 + 2
}

// The program keeps the path limit of Windows (no long-path prefix, no long-path manifest): the absolute
// form of a name, in UTF-16 units, of at most MAX_PATH - 1, a leaf of at most 255 (NTFS, FAT32 and exFAT).
// Under Wine also every folder and the leaf in at most 255 bytes of UTF-8, as the Linux program counts.
NameRoom nameRoomOf(const std::string& name) {
  NameRoom room;
  room.path = MAX_PATH - 1;
  const std::wstring wide = osWideName(name);
  const std::wstring leaf = osWideName(name.substr(leafStart(name)));
  room.leafUsed = leaf.size();
  const DWORD size = wide.empty() ? 0 : ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  room.pathUsed = size > 0 ? size - 1 : wide.size();  // size counts the terminating NUL
  if (underWine()) {
    room.leafBytes = 255;
    room.leafBytesUsed = utf8Bytes(leaf);
    std::wstring full(size, L'\0');
    const DWORD length = size > 0 ? ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr) : 0;
    full.resize(length > 0 && length < size ? length : 0);
    const std::size_t folderEnd = full.find_last_of(L"\\/");
    for (std::size_t at = 0; folderEnd != std::wstring::npos && at < folderEnd;) {
      const std::size_t end = std::min(full.find_first_of(L"\\/", at), folderEnd);
      if (utf8Bytes(full.substr(at, end - at)) > 255) room.foldersFit = false;
      at = end + 1;
    }
  }
  return room;
}

// A leaf cut to at most n UTF-16 units, on whole letters, and to at most n bytes in UTF-8 as well: a
// folder whose file system keeps names in UTF-8 (a Linux folder under Wine, a network share) may count
// its leaves in bytes, and a temporary name need not be long.
std::string leafCut(const std::string& leaf, std::size_t n) {
  std::wstring wide = osWideName(leaf);
  std::size_t units = 0, bytes = 0;
  while (units < wide.size()) {
    const wchar_t c = wide[units];
    const bool pair = c >= 0xD800 && c <= 0xDBFF && units + 1 < wide.size();
    const std::size_t letterUnits = pair ? 2 : 1;
    const std::size_t letterBytes = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if (units + letterUnits > n || bytes + letterBytes > n) break;
    units += letterUnits;
    bytes += letterBytes;
  }
  if (units == wide.size()) return leaf;
  wide.resize(units);
  return osInnerName(wide);
}

void failNameTooLong() {
  errno = ENAMETOOLONG;
  ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
}

#endif

// The temporary name for finalName, whose own name fits its limits (room): the long form where it fits
// and is not ruled out (shortForm), else a short form not given before; empty where not even the short
// form fits (a folder within a few letters of the path limit).
std::string temporaryNameOf(const std::string& finalName, NameRoom room, bool shortForm) {
  const std::string process = std::to_string(osProcessId());
  const std::size_t longTail = sizeof kTemporaryMark - 1 + process.size();
  room.leafUsed += longTail;
  room.pathUsed += longTail;
  room.leafBytesUsed += longTail;
  if (room.fits() && !shortForm) return finalName + kTemporaryMark + process;
  room.leafUsed -= longTail;
  room.pathUsed -= longTail;
  room.leafBytesUsed -= longTail;
  const std::string tail = kTemporaryMark + process + "-" + std::to_string(++shortTemporaryNames);
  const std::size_t leafRoom = room.leafRoom();
  if (leafRoom < tail.size()) return std::string();
  const std::size_t start = leafStart(finalName);
  return finalName.substr(0, start) + leafCut(finalName.substr(start), leafRoom - tail.size()) + tail;
}

#ifdef _WIN32

// Whether a file has the read-only attribute (false where its attributes cannot be read).
bool readOnlyFile(const std::string& name) {
  const DWORD attributes = ::GetFileAttributesW(osWideName(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Gives a file the read-only attribute, or takes it away, keeping its other attributes; false, with the
// reason in osLastFailure, where it cannot.
bool setReadOnly(const std::string& name, bool readOnly) {
  osClearFailure();
  const std::wstring wide = osWideName(name);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  DWORD changed = readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~FILE_ATTRIBUTE_READONLY;
  if (changed == 0) changed = FILE_ATTRIBUTE_NORMAL;
  return changed == attributes || ::SetFileAttributesW(wide.c_str(), changed);
}

#endif

// Whether the earlier file of an output's name may be replaced, as opening it tells: it may be written
// (a file held by another program on Windows may not). On Windows a read-only file may be replaced where
// its attributes may be changed, as Linux replaces a file of mode 0444 where the run may write it: its
// replacement takes the attribute, and the earlier file loses it to be removed (dropEarlier). False, with
// the reason in errno (osLastFailure: ENOENT where the file is gone).
bool earlierMayBeReplaced(const std::string& name) {
#ifdef _WIN32
  if (readOnlyFile(name)) {
    const HANDLE h = ::CreateFileW(osWideName(name).c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                   nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      ::CloseHandle(h);
      return true;
    }
    const DWORD error = ::GetLastError();
    errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
    ::SetLastError(error);
    return false;
  }
#endif
  std::FILE* probe = osOpenFile(name, "r+b");
  if (!probe) return false;
  std::fclose(probe);
  return true;
}

// Names a temporary file may be tried under before the output is refused: each one found taken (a file
// or a link that someone else put there) is passed over for the next short form.
constexpr int kTemporaryTries = 16;

// Creates a temporary file where its name is free (osCreateNewFile) and puts it on the list that an
// interruption empties, both in one step.
std::FILE* createListedTemporary(const std::string& temporary);

bool folderOfExists(const std::string& name) {
  const std::size_t start = leafStart(name);
  return osFileKind(start == 0 ? std::string(".") : name.substr(0, start)) == OsFileKind::Folder;
}

// The temporary file for an output of finalName, opened for writing, where nothing or a file (replaces)
// is there now. What stops writing that file in place stops the output as before (a folder, a read-only
// file, one held by another program on Windows), and so does a name past the system's limits. A folder
// that refuses new files by its permissions while its file may be written (a shared folder): the file is
// written in place, as before, unprotected, and temporaryName stays empty; so is one where no temporary
// name fits. A temporary file that cannot be made for another reason (no room or no inode left on the
// device) stops the output: writing in place would lose the earlier file when the room runs out. On
// nullptr errno (and the Windows error) holds the reason.
// The temporary file is made only under a name that is free, never through a link found there: a name
// taken is passed over for another. A long form that the folder refuses for its length, or as not found
// while the folder is there (a file system that counts a leaf in other units than the system's own, as
// the Linux folders under Wine count UTF-8 bytes), is passed over for the short form.
// An earlier file gone when it is opened to see that it may be written (another run over the same
// outputs moved it aside to put its own in place) is no file to replace: replaces turns false and the
// output goes on as a new one.
// The temporary file is made and listed in one step, which holds the interruptions; nothing else here
// is, so that opening a named pipe found at the name waits for its reader where an interruption ends it.
std::FILE* openTemporaryFor(const std::string& finalName, bool& replaces, std::string& temporaryName) {
  const NameRoom room = nameRoomOf(finalName);
  if (!room.fits()) {
    failNameTooLong();
    return nullptr;
  }
  if (replaces && !earlierMayBeReplaced(finalName)) {
    const OsFailure why = osLastFailure();
    if (why.error != ENOENT || osFailureIsNameTooLong(why)) return nullptr;
    replaces = false;
  }
  bool shortForm = false;
  for (int tried = 0; tried < kTemporaryTries; ++tried) {
    const std::string temporary = temporaryNameOf(finalName, room, shortForm);
    if (temporary.empty()) {
      if (!shortForm) return osOpenFile(finalName, "w+b");
      break;
    }
    if (std::FILE* fp = createListedTemporary(temporary)) {
      osNoteCreated(temporary);
      temporaryName = temporary;
      return fp;
    }
    const OsFailure why = osLastFailure();
    const bool taken = why.error == EEXIST;
    const bool tooLongHere =
        !shortForm && (osFailureIsNameTooLong(why) || (why.error == ENOENT && folderOfExists(finalName)));
    if (taken || tooLongHere) {
      shortForm = true;
      continue;
    }
    if (replaces && osFailureIsPermission(why)) return osOpenFile(finalName, "w+b");
    osRestoreFailure(why);
    return nullptr;
  }
  osRestoreFailure(OsFailure{EEXIST, 0});
  return nullptr;
}

#ifndef _WIN32

// As many links in a row as Linux itself follows before it gives up (ELOOP).
constexpr int kLinksFollowed = 40;

// A name spelled as the system knows it (absolute, without links or ".."), where that can be had: its
// folder's spelling for a file not made yet; the name as it is otherwise.
std::string realName(const std::string& name) {
  const std::size_t start = leafStart(name);
  std::string leaf;
  char* real = ::realpath(name.c_str(), nullptr);
  if (!real) {
    real = ::realpath(start == 0 ? "." : name.substr(0, start).c_str(), nullptr);
    leaf = "/" + name.substr(start);
  }
  if (!real) return name;
  std::string spelled = real + leaf;
  std::free(real);
  return spelled;
}

// The name a symbolic link of that name finally leads to, whether a file is there yet or not: each link
// read in turn, a relative target from the folder of its link. The name itself where it is no link;
// false, with the reason in errno, where a link cannot be read or the links go round (ELOOP).
bool linkTarget(const std::string& name, std::string& target) {
  target = name;
  for (int followed = 0; followed <= kLinksFollowed; ++followed) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      if (followed > 0) target = realName(target);
      return true;
    }
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.c_str(), to.data(), to.size());
    if (n < 0) return false;
    if (n == 0 || static_cast<std::size_t>(n) >= to.size()) {
      errno = n == 0 ? ENOENT : ENAMETOOLONG;
      return false;
    }
    to.resize(static_cast<std::size_t>(n));
    target = to.front() == '/' ? to : target.substr(0, leafStart(target)) + to;
  }
  errno = ELOOP;
  return false;
}

// The temporary file of a replaced file takes the earlier file's owner and group and its permission
// bits, where they differ and the run may set them; what it could not set, notKept says with the reason.
// As root, or as the owner who belongs to the earlier group, nothing changes; otherwise the group alone
// may still be kept.
void keepOwnerAndPermissions(int fd, const struct stat& earlier, OsNotKept* notKept) {
  struct stat now;
  if (::fstat(fd, &now) != 0) return;
  if (now.st_uid != earlier.st_uid || now.st_gid != earlier.st_gid) {
    const uid_t uid = now.st_uid != earlier.st_uid ? earlier.st_uid : static_cast<uid_t>(-1);
    const gid_t gid = now.st_gid != earlier.st_gid ? earlier.st_gid : static_cast<gid_t>(-1);
    if (::fchown(fd, uid, gid) != 0) {
      const OsFailure why = osLastFailure();
      if (uid != static_cast<uid_t>(-1) && gid != static_cast<gid_t>(-1)) ::fchown(fd, static_cast<uid_t>(-1), gid);
      if (notKept) notKept->owner = why;
    }
  }
  if ((now.st_mode & 0777) != (earlier.st_mode & 0777) && ::fchmod(fd, earlier.st_mode & 0777) != 0 && notKept)
    notKept->permissions = osLastFailure();
}

std::FILE* createTemporaryFor(const std::string& osName, std::string& temporaryName, std::string& finalName,
                              OsNotKept* notKept) {
  temporaryName.clear();
  finalName = osName;
  if (!linkTarget(osName, finalName)) return nullptr;
  struct stat st;
  const bool replaces = ::stat(finalName.c_str(), &st) == 0;
  if (replaces && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    // A device or a pipe is no file to replace: it is written as it is. A named pipe is opened for
    // writing only, so that the run waits for its reader: opened for reading too, the open would not
    // wait, and what no reader has taken would be lost when it closes.
    return std::fopen(finalName.c_str(), S_ISFIFO(st.st_mode) ? "wb" : "w+b");
  }
  bool replacing = replaces;
  std::FILE* fp = openTemporaryFor(finalName, replacing, temporaryName);
  if (fp && replacing && !temporaryName.empty()) keepOwnerAndPermissions(::fileno(fp), st, notKept);
  return fp;
}

#else

std::FILE* createTemporaryFor(const std::string& osName, std::string& temporaryName, std::string& finalName,
                              OsNotKept*) {
  temporaryName.clear();
  finalName = osName;
  // Past the limits, refused before the name is looked at: under Wine it may lead to another file or
  // folder, one of the name cut short.
  if (!nameRoomOf(osName).fits()) {
    failNameTooLong();
    return nullptr;
  }
  const OsFileKind kind = osFileKind(osName);
  if (kind == OsFileKind::Folder) {
    osRestoreFailure(OsFailure{EISDIR, 0});
    return nullptr;
  }
  // A device (NUL) is no file to replace: it is written as it is.
  if (kind != OsFileKind::Missing && kind != OsFileKind::Regular) return osOpenFile(osName, "w+b");
  bool replaces = kind == OsFileKind::Regular;
  return openTemporaryFor(osName, replaces, temporaryName);
}

#endif

}  // namespace

namespace {

// The temporary files of the run. The handler reads the slots; they change only inside a step, under the
// lock, so that the handler (which waits for the steps running) never meets one half written.
constexpr std::size_t kListSlots = 1024;
static_assert(std::atomic<char*>::is_always_lock_free, "the handler reads the list without a lock");

struct TemporaryList {
  std::mutex lock;
  std::atomic<char*> slots[kListSlots] = {};
};

TemporaryList& temporaryList() {
  static TemporaryList list;
  return list;
}

std::atomic<int> stepsRunning{0};
std::atomic<bool> ending{false};
std::atomic<bool> noExchange{false};

// Listed inside a step. A run that holds more temporary files at once than the list has slots lists the
// first ones only; the rest are removed as before, unless an interruption comes.
void listTemporary(const std::string& name) {
  TemporaryList& list = temporaryList();
  std::lock_guard<std::mutex> hold(list.lock);
  for (std::atomic<char*>& slot : list.slots) {
    if (slot.load() != nullptr) continue;
    char* copy = static_cast<char*>(std::malloc(name.size() + 1));
    if (!copy) return;
    std::memcpy(copy, name.c_str(), name.size() + 1);
    slot.store(copy);
    return;
  }
}

void unlistTemporary(const std::string& name) {
  TemporaryList& list = temporaryList();
  std::lock_guard<std::mutex> hold(list.lock);
  for (std::atomic<char*>& slot : list.slots) {
    char* listed = slot.load();
    if (listed == nullptr || name != listed) continue;
    slot.store(nullptr);
    std::free(listed);
    return;
  }
}

// Waits (a few seconds at most) for the steps running on other threads, then removes every file listed.
// Called once, by the first interruption; the list is not changed any more (see Step). The wait stays
// bounded: the interrupted thread may hold a lock of the C library that a step waits for. A step that
// outlasts it (a rename stalled on a network file system) may leave a file, but never loses one: a
// temporary name leaves the list before it may hold an earlier file.
void removeListedTemporaries() {
#ifndef _WIN32
  for (int waited = 0; waited < 1000 && stepsRunning.load() > 0; ++waited) ::poll(nullptr, 0, 10);
#else
  for (int waited = 0; waited < 1000 && stepsRunning.load() > 0; ++waited) ::Sleep(10);
#endif
  for (std::atomic<char*>& slot : temporaryList().slots) {
    const char* name = slot.load();
    if (name == nullptr) continue;
#ifndef _WIN32
    ::unlink(name);
#else
    // Open files of the run were opened with leave to delete them: they go when the process ends.
    ::DeleteFileW(osWideName(name).c_str());
#endif
  }
}

// Waits for the end of the run, which an interruption on another thread is bringing.
[[noreturn]] void waitForTheEnd() {
  for (;;) {
#ifndef _WIN32
    ::pause();
#else
    ::Sleep(INFINITE);
#endif
  }
}

#ifndef _WIN32
// SIGPIPE: a console that is a pipe closed by its reader (a pager quit early, `| head`).
const int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

sigset_t interruptSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kInterrupts) sigaddset(&set, sig);
  return set;
}
#endif

// A change to the list and to the files it names that an interruption must not cut in half. On Linux
// the interruptions are held on this thread meanwhile (delivered at its end), so the handler runs on
// another thread and waits for it.
class Step {
 public:
  Step() {
#ifndef _WIN32
    const sigset_t set = interruptSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &held_);
#endif
    stepsRunning.fetch_add(1);
    if (ending.load()) {
      stepsRunning.fetch_sub(1);
      waitForTheEnd();
    }
  }
  ~Step() {
    stepsRunning.fetch_sub(1);
#ifndef _WIN32
    ::pthread_sigmask(SIG_SETMASK, &held_, nullptr);
#endif
  }
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;

 private:
#ifndef _WIN32
  sigset_t held_;
#endif
};

std::FILE* createListedTemporary(const std::string& temporary) {
  std::FILE* fp = nullptr;
  OsFailure why;
  {
    Step step;
    fp = osCreateNewFile(temporary);
    if (fp)
      listTemporary(temporary);
    else
      why = osLastFailure();
  }
  if (!fp) osRestoreFailure(why);
  return fp;
}

#ifndef _WIN32

void onInterrupt(int sig) {
  if (ending.exchange(true)) waitForTheEnd();  // another thread's handler ends the run
  removeListedTemporaries();
  // The signal's own action: the run ends as killed by it.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(sig, &byDefault, nullptr);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &self, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

#else

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: break;
    default: return FALSE;
  }
  if (ending.exchange(true)) waitForTheEnd();
  removeListedTemporaries();
  // As the system's own handler ends the process, without the run's exit code (no static destructors,
  // which would give up outputs again on a list that no longer changes).
  ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

#endif

// ---- Names taken together ---------------------------------------------------------------------------

enum class How { Moved, Swapped, SetAside };

struct Done {
  How how = How::Moved;
  std::string aside;
  std::string earlier;  // the earlier file's own name, which on Windows may differ in case from the final name
  bool earlierInTemporary = false;  // the temporary name holds the earlier file: never removed
};

bool exists(const std::string& name) {
#ifndef _WIN32
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0;
#else
  return ::GetFileAttributesW(osWideName(name).c_str()) != INVALID_FILE_ATTRIBUTES;
#endif
}

// Removes a name; one already gone counts as removed.
bool removeName(const std::string& name, OsFailure& why) {
  osClearFailure();  // Windows: the call below sets no errno
#ifndef _WIN32
  if (::unlink(name.c_str()) == 0 || errno == ENOENT) return true;
#else
  if (::DeleteFileW(osWideName(name).c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND) return true;
#endif
  why = osLastFailure();
  return false;
}

#ifndef _WIN32
bool swapNames(const std::string& a, const std::string& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

bool unsupported(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP; }
#endif

enum class Move { Done, NameTaken, Failed };

// Moves from to the name to, only where nothing has that name: a file there is never replaced. A second
// link made on the way that cannot be removed again is left at to (stray true, with why).
Move moveToFreeName(const std::string& from, const std::string& to, [[maybe_unused]] bool& stray,
                    [[maybe_unused]] OsFailure& strayWhy) {
#ifndef _WIN32
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Move::Done;
  if (errno == EEXIST) return Move::NameTaken;
  if (!unsupported(errno)) return Move::Failed;
  // A file system without that flag: a second link made only where the name is free, then the first
  // one removed.
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return Move::Done;
    const OsFailure why = osLastFailure();
    if (::unlink(to.c_str()) != 0 && errno != ENOENT) {
      stray = true;
      strayWhy = osLastFailure();
    }
    osRestoreFailure(why);
    return Move::Failed;
  }
  if (errno == EEXIST) return Move::NameTaken;
  if (errno != EPERM && !unsupported(errno)) return Move::Failed;
  // Nor links (FAT): the name is looked at first.
  if (exists(to)) return Move::NameTaken;
  return ::rename(from.c_str(), to.c_str()) == 0 ? Move::Done : Move::Failed;
#else
  osClearFailure();
  if (::MoveFileExW(osWideName(from).c_str(), osWideName(to).c_str(), 0)) return Move::Done;
  const DWORD error = ::GetLastError();
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Move::NameTaken : Move::Failed;
#endif
}

// A name of the run's own beside final, short so that it fits wherever final's temporary name fits.
std::string asideNameFor(const std::string& final) {
  static std::atomic<unsigned long> count{0};
  return final.substr(0, leafStart(final)) + "kestrum-old" + std::to_string(osProcessId()) + "-" +
         std::to_string(++count);
}

// The name the earlier file at final has in its folder: on Windows, where final finds it whatever the
// case, its own spelling, so that a file put back keeps it; elsewhere final itself.
std::string earlierNameAt(const std::string& final) {
#ifdef _WIN32
  WIN32_FIND_DATAW found;
  HANDLE h = ::FindFirstFileW(osWideName(final).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return final;
  ::FindClose(h);
  const std::string leaf = osInnerName(found.cFileName);
  const std::size_t start = leafStart(final);
  // Only a spelling of the same name: a short (8.3) form given finds a leaf that is no spelling of it.
  if (leaf.empty() || leaf.size() != final.size() - start || !osSameName(final, final.substr(0, start) + leaf))
    return final;
  return final.substr(0, start) + leaf;
#else
  return final;
#endif
}

// The earlier file set aside goes back under its own name. Where that name differs from the final one
// in case only, the new file there is removed first, since a file moved onto another spelling of a name
// takes the spelling given; one that cannot be removed is replaced under the final name, as it would be.
bool putAsideBack(const std::string& final, const Done& done) {
  if (done.earlier.empty() || done.earlier == final) return osReplaceFile(done.aside, final);
  OsFailure why;
  if (exists(final) && !removeName(final, why)) return osReplaceFile(done.aside, final);
  return osReplaceFile(done.aside, done.earlier);
}

// Moves the earlier file at final aside, to the first name of the run's own that is not taken. A second
// link to it left there on a failure is an entry of left (the earlier file stays at final too).
bool moveAside(const std::string& final, std::size_t at, std::string& aside, OsFailure& why,
               std::vector<OsLeftFile>& left) {
  constexpr int kTries = 10000;
  for (int i = 0; i < kTries; ++i) {
    aside = asideNameFor(final);
    bool stray = false;
    OsFailure strayWhy;
    switch (moveToFreeName(final, aside, stray, strayWhy)) {
      case Move::Done: return true;
      case Move::NameTaken: continue;
      case Move::Failed:
        why = osLastFailure();
        if (stray) left.push_back(OsLeftFile{at, aside, true, false, strayWhy});
        return false;
    }
  }
  why = osFailureOf(EEXIST);
  return false;
}

// The temporary file takes its final name; an earlier file there is kept (swapped into the temporary
// name, or moved aside) until every file of the product has taken its name. The temporary name leaves
// the list first: from then on it may hold the earlier file, which an interruption must not remove.
// An earlier file that could not be put back after a failure here is an entry of left.
bool takeName(const OsReplacement& f, std::size_t at, Done& done, OsFailure& why, std::vector<OsLeftFile>& left) {
  unlistTemporary(f.temporary);
  if (!exists(f.final)) {
    done.how = How::Moved;
    if (osReplaceFile(f.temporary, f.final)) return true;
    why = osLastFailure();
    return false;
  }
#ifndef _WIN32
  if (!noExchange.load()) {
    done.how = How::Swapped;
    if (swapNames(f.temporary, f.final)) {
      done.earlierInTemporary = true;
      return true;
    }
    if (!unsupported(errno)) {
      why = osLastFailure();
      return false;
    }
  }
#endif
  done.how = How::SetAside;
  done.earlier = earlierNameAt(f.final);
  if (!moveAside(f.final, at, done.aside, why, left)) return false;
  if (osReplaceFile(f.temporary, f.final)) return true;
  why = osLastFailure();
  if (!putAsideBack(f.final, done)) left.push_back(OsLeftFile{at, done.aside, true, true, osLastFailure()});
  return false;
}

// Undoes takeName: the earlier file goes back to its name, the new one (given up) to its temporary name
// or away. Where that fails, the earlier file stays where it is (an entry of left), never removed.
void putBack(const OsReplacement& f, std::size_t at, Done& done, std::vector<OsLeftFile>& left) {
  OsFailure why;
  switch (done.how) {
    case How::Moved:
      // No earlier file: the new one only has to go.
      if (!removeName(f.final, why)) left.push_back(OsLeftFile{at, f.final, false, false, why});
      break;
    case How::Swapped:
#ifndef _WIN32
      if (swapNames(f.temporary, f.final))
        done.earlierInTemporary = false;
      else
        left.push_back(OsLeftFile{at, f.temporary, true, true, osLastFailure()});
#endif
      break;
    case How::SetAside:
      if (!putAsideBack(f.final, done)) left.push_back(OsLeftFile{at, done.aside, true, true, osLastFailure()});
      break;
  }
}

// Every file took its name: the earlier ones go. On Windows a read-only earlier file gives its attribute
// to the new file and loses it to be removed (one that still cannot be removed gets it back).
void dropEarlier(const OsReplacement& f, std::size_t at, Done& done, std::vector<OsLeftFile>& left) {
  const std::string* earlier = done.how == How::Swapped    ? &f.temporary
                               : done.how == How::SetAside ? &done.aside
                                                           : nullptr;
  done.earlierInTemporary = false;
  if (!earlier) return;
  OsFailure why;
#ifdef _WIN32
  const bool readOnly = readOnlyFile(*earlier);
  if (readOnly && !setReadOnly(*earlier, false)) {
    left.push_back(OsLeftFile{at, *earlier, true, false, osLastFailure()});
  } else if (!removeName(*earlier, why)) {
    left.push_back(OsLeftFile{at, *earlier, true, false, why});
    if (readOnly) setReadOnly(*earlier, true);
  }
  if (readOnly && !setReadOnly(f.final, true)) {
    OsLeftFile notSet{at, f.final, false, false, osLastFailure()};
    notSet.readOnlyNotSet = true;
    left.push_back(notSet);
  }
#else
  if (!removeName(*earlier, why)) left.push_back(OsLeftFile{at, *earlier, true, false, why});
#endif
}

bool takeNamesTogether(const std::vector<OsReplacement>& files, std::size_t& failedAt, OsFailure& why,
                       std::vector<Done>& done, std::vector<OsLeftFile>& left) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (takeName(files[i], i, done[i], why, left)) continue;
    failedAt = i;
    for (std::size_t j = i; j-- > 0;) putBack(files[j], j, done[j], left);
    return false;
  }
  for (std::size_t i = 0; i < files.size(); ++i) dropEarlier(files[i], i, done[i], left);
  return true;
}

// ---- One run at a time in a folder ------------------------------------------------------------------
// Runs that write one layer at once take its names one after the other: each holds a lock on every folder
// of the layer's files from its first move to the removal of the earlier files (or to putting them back),
// so the layer ends whole, as the last of them made it. The lock is advisory and only this step takes it;
// a folder where none can be had (a file system that refuses it) goes on without, as before. Folders are
// locked in one order (the same in every run), so two runs over the same folders cannot wait for each other.
// The wait lies outside the step: an interruption ends it, and the end of the process lets go of the lock.

std::string folderOf(const std::string& name) {
  const std::size_t start = leafStart(name);
  return start == 0 ? std::string(".") : name.substr(0, start);
}

#ifndef _WIN32

// flock on the folder, opened for reading. One folder given under two names is locked once: a second
// lock of it on another descriptor would wait for the first.
class FolderLocks {
 public:
  // Nothing is locked unless take.
  FolderLocks(const std::vector<OsReplacement>& files, bool take) {
    struct Folder {
      dev_t device;
      ino_t inode;
      int fd;
    };
    if (!take) return;
    std::vector<Folder> folders;
    for (const OsReplacement& f : files) {
      const int fd = ::open(folderOf(f.final).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat st;
      const bool seen = ::fstat(fd, &st) != 0 || std::any_of(folders.begin(), folders.end(), [&](const Folder& g) {
                          return g.device == st.st_dev && g.inode == st.st_ino;
                        });
      if (seen)
        ::close(fd);
      else
        folders.push_back(Folder{st.st_dev, st.st_ino, fd});
    }
    std::sort(folders.begin(), folders.end(), [](const Folder& a, const Folder& b) {
      return a.device != b.device ? a.device < b.device : a.inode < b.inode;
    });
    for (const Folder& f : folders) {
      int result;
      do result = ::flock(f.fd, LOCK_EX);
      while (result != 0 && errno == EINTR);
      if (result == 0)
        held_.push_back(f.fd);
      else
        ::close(f.fd);
    }
  }
  ~FolderLocks() {
    const int saved = errno;
    for (auto fd = held_.rbegin(); fd != held_.rend(); ++fd) ::close(*fd);
    errno = saved;
  }
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;

 private:
  std::vector<int> held_;
};

#else

// The folder's name as the system knows it (links and junctions followed, a mapped drive as its share,
// short 8.3 names long), in capitals: two spellings of one folder give one name.
std::wstring folderKey(const std::string& folder) {
  const std::wstring wide = osWideName(folder);
  std::wstring name;
  const HANDLE h = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    const DWORD size = ::GetFinalPathNameByHandleW(h, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (size > 0) {
      name.resize(size);
      const DWORD length = ::GetFinalPathNameByHandleW(h, name.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
      name.resize(length > 0 && length < size ? length : 0);
    }
    ::CloseHandle(h);
  }
  if (name.empty()) {
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size > 0) {
      name.resize(size);
      const DWORD length = ::GetFullPathNameW(wide.c_str(), size, name.data(), nullptr);
      name.resize(length > 0 && length < size ? length : 0);
    }
  }
  // The final name's "\\?\" or "\\?\UNC\" start, as the full name of the same folder lacks it.
  if (name.rfind(L"\\\\?\\UNC\\", 0) == 0)
    name.replace(0, 8, L"\\\\");
  else if (name.rfind(L"\\\\?\\", 0) == 0)
    name.erase(0, 4);
  while (name.size() > 1 && (name.back() == L'\\' || name.back() == L'/')) name.pop_back();
  if (name.empty()) return name;
  std::wstring upper(name.size(), L'\0');
  const int n = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.c_str(), static_cast<int>(name.size()),
                                upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
  return n == static_cast<int>(upper.size()) ? upper : name;
}

// A named mutex of each folder, in the Global namespace: runs of other sessions of the machine (a
// scheduled task, a second remote desktop) meet in the same folders, as every run does on Linux. A
// mutex whose holder was killed is abandoned, which hands it on. The name is a hash of the folder's
// (mutex names take no "\" and no long paths); two folders of one hash merely wait for each other.
class FolderLocks {
 public:
  // Nothing is locked unless take.
  FolderLocks(const std::vector<OsReplacement>& files, bool take) {
    if (!take) return;
    std::vector<std::wstring> names;
    for (const OsReplacement& f : files) {
      const std::wstring key = folderKey(folderOf(f.final));
      if (key.empty()) continue;
      std::uint64_t hash = 14695981039346656037ull;
      for (const wchar_t c : key) {
        hash ^= static_cast<std::uint16_t>(c);
        hash *= 1099511628211ull;
      }
      wchar_t text[17];
      for (int i = 15; i >= 0; --i, hash >>= 4) text[i] = L"0123456789abcdef"[hash & 15];
      text[16] = L'\0';
      names.push_back(std::wstring(L"Global\\kestrum-folder-") + text);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::wstring& name : names) {
      const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
      if (!mutex) continue;
      const DWORD waited = ::WaitForSingleObject(mutex, INFINITE);
      if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        held_.push_back(mutex);
      else
        ::CloseHandle(mutex);
    }
  }
  ~FolderLocks() {
    const DWORD saved = ::GetLastError();
    const int savedErrno = errno;
    for (auto mutex = held_.rbegin(); mutex != held_.rend(); ++mutex) {
      ::ReleaseMutex(*mutex);
      ::CloseHandle(*mutex);
    }
    ::SetLastError(saved);
    errno = savedErrno;
  }
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;

 private:
  std::vector<HANDLE> held_;
};

#endif

}  // namespace

#ifndef _WIN32

OsFileKind osOutputKind(const std::string& osName, std::string& missingFolder) {
  missingFolder.clear();
  struct stat st;
  if (::lstat(osName.c_str(), &st) != 0) return OsFileKind::Missing;
  // Only a link takes a second look, and only one that leads nowhere a third (its chain read).
  if (S_ISLNK(st.st_mode) && ::stat(osName.c_str(), &st) != 0) {
    if (errno == ELOOP) return OsFileKind::LinkLoop;
    if (errno != ENOENT && errno != ENOTDIR) return OsFileKind::Missing;
    std::string target;
    if (!linkTarget(osName, target)) return errno == ELOOP ? OsFileKind::LinkLoop : OsFileKind::Missing;
    if (folderOfExists(target)) return OsFileKind::Missing;
    const std::size_t start = leafStart(target);
    missingFolder = start == 0 ? std::string(".") : target.substr(0, start > 1 ? start - 1 : start);
    return OsFileKind::LinkIntoNoFolder;
  }
  if (S_ISREG(st.st_mode)) return OsFileKind::Regular;
  if (S_ISDIR(st.st_mode)) return OsFileKind::Folder;
  if (S_ISFIFO(st.st_mode)) return OsFileKind::Pipe;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return OsFileKind::Device;
  if (S_ISSOCK(st.st_mode)) return OsFileKind::Socket;
  return OsFileKind::Other;
}

#else

OsFileKind osOutputKind(const std::string& osName, std::string& missingFolder) {
  missingFolder.clear();
  return osFileKind(osName);
}

#endif

void osCatchInterrupts() {
#ifndef _WIN32
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
  struct sigaction catching {};
  catching.sa_handler = onInterrupt;
  catching.sa_mask = interruptSet();
  for (int sig : kInterrupts) {
    struct sigaction before {};
    if (::sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &catching, nullptr);
  }
#else
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#endif
}

std::FILE* osOpenOutput(const std::string& osName, std::string& temporaryName, std::string& finalName,
                        OsNotKept* notKept) {
  // Only the temporary file's making and listing is a step (createListedTemporary): a named pipe, which
  // may appear at the name at any moment, is opened outside one, where an interruption ends the wait for
  // its reader. Nothing is listed for a pipe or a device (written as they are) nor for a folder (refused).
  return createTemporaryFor(osName, temporaryName, finalName, notKept);
}

bool osFinishTogether(const std::vector<OsReplacement>& files, bool ok, std::size_t& failedAt, OsFailure& why,
                      std::vector<OsLeftFile>& left) {
  failedAt = files.size();
  why = OsFailure{};
  // Taken before the step, whose held signals would keep an interruption from ending the wait.
  const FolderLocks locks(files, ok);
  Step step;
  std::vector<Done> done(files.size());
  const bool named = ok && takeNamesTogether(files, failedAt, why, done, left);
  for (std::size_t i = 0; i < files.size(); ++i) {
    OsFailure notRemoved;
    if (!named && !done[i].earlierInTemporary && !removeName(files[i].temporary, notRemoved))
      left.push_back(OsLeftFile{i, files[i].temporary, false, false, notRemoved});
    unlistTemporary(files[i].temporary);
  }
  return named;
}

bool osFinishTemporary(const std::string& temporaryName, const std::string& finalName, bool ok,
                       std::vector<OsLeftFile>& left) {
  std::size_t failedAt = 0;
  OsFailure why;
  return osFinishTogether({OsReplacement{temporaryName, finalName}}, ok, failedAt, why, left);
}

std::vector<OsLeftFile> osRemoveTemporary(const std::string& temporaryName) {
  Step step;
  std::vector<OsLeftFile> left;
  OsFailure why;
  if (!removeName(temporaryName, why)) left.push_back(OsLeftFile{0, temporaryName, false, false, why});
  unlistTemporary(temporaryName);
  return left;
}

void osSimulateNoExchange(bool on) { noExchange.store(on); }

std::vector<std::string> osListedTemporaries() {
  TemporaryList& list = temporaryList();
  std::lock_guard<std::mutex> hold(list.lock);
  std::vector<std::string> names;
  for (std::atomic<char*>& slot : list.slots)
    if (const char* name = slot.load()) names.emplace_back(name);
  return names;
}
