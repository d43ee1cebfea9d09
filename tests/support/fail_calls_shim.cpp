// A library preloaded into the program under test (LD_PRELOAD) that makes chosen calls on names fail, as
// a file system that fails part-way would. Set by the environment of the program:
//   KESTRUM_SHIM_NO_EXCHANGE=1      renameat2 with RENAME_EXCHANGE fails with EINVAL, as on a file system
//                                   that cannot swap two names
//   KESTRUM_SHIM_NO_NOREPLACE=1     renameat2 with RENAME_NOREPLACE fails with EINVAL, as on one that
//                                   cannot move a name without replacing (the caller falls back to links)
//   KESTRUM_SHIM_SLOW_RENAMES=40    each rename waits a random time of up to 40 ms before it is made, as
//                                   on a slow network share
//   KESTRUM_SHIM_FAIL_RENAMES=3,4   the 3rd and 4th renames of the run (rename, renameat, renameat2) fail
//                                   with EIO, without changing anything
//   KESTRUM_SHIM_FAIL_REMOVE=text   unlink, unlinkat and remove of a name that holds text fail with EACCES
//   KESTRUM_SHIM_FAIL_UNLINKS=4,5   the 4th and 5th removals of the run (unlink, unlinkat, remove) fail
//                                   with EIO, without changing anything
//   KESTRUM_SHIM_STALL_RENAME=2:11  the 2nd rename is made (and logged), then its caller waits 11 seconds
//                                   (a rename stalled on a network file system)
//   KESTRUM_SHIM_GATE=file          before its first rename or exclusive flock the process makes
//                                   "file.<process id>" and waits until file exists (20 s at most): runs
//                                   started one after another then take their names at one moment
//   KESTRUM_SHIM_LOG=file           each rename and removal is written to file, one line each
//   KESTRUM_SHIM_FAIL_OWNER=1       fchown fails with EPERM, as on a file system that keeps no owner
//   KESTRUM_SHIM_FAIL_MODE=1        fchmod fails with EPERM, as on one that keeps no permission bits
//   KESTRUM_SHIM_PIPE_AT_LSTAT=leaf the first lstat of a name of that leaf finds a named pipe made there
//                                   just before (the program looks at an output with stat, then follows
//                                   its links with lstat): a pipe made by another program between the two
//   KESTRUM_SHIM_PROBE_WHEN_GONE=leaf:mark
//                                   an fopen "r+" of a name of that leaf (the look whether an earlier file
//                                   may be written) makes "mark.waiting", waits until no file has that name
//                                   (another run moved it aside; 20 s at most), makes "mark" and is made
//   KESTRUM_SHIM_HOLD_ASIDE=mark    each rename to a name holding "kestrum-old" (an earlier file moved
//                                   aside) waits after it until mark exists (20 s at most)
//   KESTRUM_SHIM_FAIL_CLOSE=text    fclose of a stream on a file whose name holds text closes it, then
//                                   fails with EIO, as a file system that reports a late error at the close
// Linux only.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<int> renames{0};
std::atomic<int> removals{0};

const char* setting(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// Whether n is in a comma-separated list of numbers.
bool listed(const char* list, int n) {
  while (list && *list) {
    char* end = nullptr;
    if (std::strtol(list, &end, 10) == n) return true;
    if (end == list) return false;
    list = *end == ',' ? end + 1 : end;
  }
  return false;
}

void log(const char* what, const char* a, const char* b, int result) {
  const char* file = setting("KESTRUM_SHIM_LOG");
  if (!file) return;
  const int saved = errno;
  if (FILE* f = std::fopen(file, "a")) {
    std::fprintf(f, "%s %s %s -> %d\n", what, a, b ? b : "", result);
    std::fclose(f);
  }
  errno = saved;
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Counts a rename; true when it is to fail.
bool renameFails(int& n) {
  n = ++renames;
  return listed(setting("KESTRUM_SHIM_FAIL_RENAMES"), n);
}

// A wait of up to KESTRUM_SHIM_SLOW_RENAMES milliseconds, different in each process and each call.
void slowDown() {
  const char* slow = setting("KESTRUM_SHIM_SLOW_RENAMES");
  if (!slow) return;
  const int most = std::atoi(slow);
  if (most <= 0) return;
  static std::atomic<unsigned long long> state{0};
  unsigned long long x = state.load();
  if (x == 0) x = 0x9E3779B97F4A7C15ull ^ (static_cast<unsigned long long>(::getpid()) << 20);
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  state.store(x);
  ::poll(nullptr, 0, static_cast<int>(x % static_cast<unsigned long long>(most + 1)));
}

void passGate() {
  static std::atomic<bool> passed{false};
  const char* gate = setting("KESTRUM_SHIM_GATE");
  if (!gate || passed.exchange(true)) return;
  const int saved = errno;
  const std::string mark = std::string(gate) + "." + std::to_string(::getpid());
  if (FILE* f = std::fopen(mark.c_str(), "w")) std::fclose(f);
  for (int waited = 0; waited < 4000 && ::access(gate, F_OK) != 0; ++waited) ::poll(nullptr, 0, 5);
  errno = saved;
}

void stallAfter(int n) {
  const char* stall = setting("KESTRUM_SHIM_STALL_RENAME");
  if (!stall) return;
  char* end = nullptr;
  if (std::strtol(stall, &end, 10) != n || *end != ':') return;
  ::sleep(static_cast<unsigned>(std::atoi(end + 1)));
}

// Whether a name is leaf or ends in "/leaf".
bool hasLeaf(const char* name, const char* leaf) {
  if (!name || !leaf) return false;
  const std::size_t n = std::strlen(name), l = std::strlen(leaf);
  return n >= l && std::strcmp(name + n - l, leaf) == 0 && (n == l || name[n - l - 1] == '/');
}

// Waits (20 s at most, in steps of 1 ms) until what is true.
template <typename Test>
bool waitUntil(Test what) {
  for (int waited = 0; waited < 20000; ++waited) {
    if (what()) return true;
    ::poll(nullptr, 0, 1);
  }
  return what();
}

void makeMark(const std::string& mark) {
  if (FILE* f = std::fopen(mark.c_str(), "w")) std::fclose(f);
}

void pipeBefore(const char* name) {
  static std::atomic<bool> made{false};
  const char* leaf = setting("KESTRUM_SHIM_PIPE_AT_LSTAT");
  if (!hasLeaf(name, leaf) || made.exchange(true)) return;
  const int saved = errno;
  ::mkfifo(name, 0644);
  errno = saved;
}

// The open for reading and writing of an earlier output, made only once it is gone from its name.
void probeWhenGone(const char* name, const char* mode) {
  const char* how = setting("KESTRUM_SHIM_PROBE_WHEN_GONE");
  if (!how || !mode || std::strncmp(mode, "r+", 2) != 0) return;
  const char* colon = std::strchr(how, ':');
  if (!colon) return;
  const std::string leaf(how, colon);
  if (!hasLeaf(name, leaf.c_str())) return;
  const int saved = errno;
  makeMark(std::string(colon + 1) + ".waiting");
  struct stat st;
  if (waitUntil([&] { return ::stat(name, &st) != 0 && errno == ENOENT; })) makeMark(colon + 1);
  errno = saved;
}

void holdAside(const char* to, int result) {
  const char* mark = setting("KESTRUM_SHIM_HOLD_ASIDE");
  if (!mark || result != 0 || !to || !std::strstr(to, "kestrum-old")) return;
  const int saved = errno;
  waitUntil([&] { return ::access(mark, F_OK) == 0; });
  errno = saved;
}

// Counts a removal; the error it is to fail with, else 0.
int removeFails(const char* name) {
  const int n = ++removals;
  if (listed(setting("KESTRUM_SHIM_FAIL_UNLINKS"), n)) return EIO;
  const char* text = setting("KESTRUM_SHIM_FAIL_REMOVE");
  return text && name && std::strstr(name, text) != nullptr ? EACCES : 0;
}

// A rename: counted, failed when chosen, logged, stalled after when chosen.
template <typename Call>
int aRename(const char* what, const char* from, const char* to, Call call) {
  int n = 0;
  int result = -1;
  passGate();
  slowDown();
  if (renameFails(n))
    errno = EIO;
  else
    result = call();
  log(what, from, to, result);
  stallAfter(n);
  holdAside(to, result);
  return result;
}

template <typename Call>
int aRemoval(const char* what, const char* name, Call call) {
  int result = -1;
  if (const int error = removeFails(name))
    errno = error;
  else
    result = call();
  log(what, name, nullptr, result);
  return result;
}

}  // namespace

extern "C" {

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  const char* what = flags & RENAME_EXCHANGE ? "exchange" : flags & RENAME_NOREPLACE ? "noreplace" : "renameat2";
  if (((flags & RENAME_EXCHANGE) && setting("KESTRUM_SHIM_NO_EXCHANGE")) ||
      ((flags & RENAME_NOREPLACE) && setting("KESTRUM_SHIM_NO_NOREPLACE"))) {
    errno = EINVAL;
    log(what, from, to, -1);
    return -1;
  }
  return aRename(what, from, to, [&] {
    return next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(fromDir, from, toDir, to, flags);
  });
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  return aRename("renameat", from, to, [&] {
    return next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
  });
}

int rename(const char* from, const char* to) {
  return aRename("rename", from, to, [&] { return next<int (*)(const char*, const char*)>("rename")(from, to); });
}

int unlink(const char* name) {
  return aRemoval("unlink", name, [&] { return next<int (*)(const char*)>("unlink")(name); });
}

int unlinkat(int dir, const char* name, int flags) {
  return aRemoval("unlinkat", name, [&] { return next<int (*)(int, const char*, int)>("unlinkat")(dir, name, flags); });
}

int remove(const char* name) {
  return aRemoval("remove", name, [&] { return next<int (*)(const char*)>("remove")(name); });
}

int flock(int fd, int operation) {
  if (operation & LOCK_EX) passGate();
  return next<int (*)(int, int)>("flock")(fd, operation);
}

int lstat(const char* name, struct stat* st) {
  pipeBefore(name);
  return next<int (*)(const char*, struct stat*)>("lstat")(name, st);
}

int lstat64(const char* name, struct stat64* st) {
  pipeBefore(name);
  return next<int (*)(const char*, struct stat64*)>("lstat64")(name, st);
}

FILE* fopen(const char* name, const char* mode) {
  probeWhenGone(name, mode);
  return next<FILE* (*)(const char*, const char*)>("fopen")(name, mode);
}

FILE* fopen64(const char* name, const char* mode) {
  probeWhenGone(name, mode);
  return next<FILE* (*)(const char*, const char*)>("fopen64")(name, mode);
}

int fclose(FILE* stream) {
  const char* text = setting("KESTRUM_SHIM_FAIL_CLOSE");
  bool fail = false;
  if (text && stream) {
    // The name the stream was opened on, as the system keeps it for its descriptor.
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", ::fileno(stream));
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n > 0) {
      target[n] = '\0';
      fail = std::strstr(target, text) != nullptr;
    }
  }
  const int result = next<int (*)(FILE*)>("fclose")(stream);
  if (!fail) return result;
  errno = EIO;
  return EOF;
}

int fchown(int fd, uid_t owner, gid_t group) {
  if (setting("KESTRUM_SHIM_FAIL_OWNER")) {
    errno = EPERM;
    return -1;
  }
  return next<int (*)(int, uid_t, gid_t)>("fchown")(fd, owner, group);
}

int fchmod(int fd, mode_t mode) {
  if (setting("KESTRUM_SHIM_FAIL_MODE")) {
    errno = EPERM;
    return -1;
  }
  return next<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

}  // extern "C"
