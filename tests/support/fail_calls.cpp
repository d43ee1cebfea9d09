// Preloaded into the program under test (LD_PRELOAD) by end-to-end cases of a system call that fails:
// each call named in KESTRUM_FAIL_CALLS ("fchown", "fchmod", or both, separated by commas) fails with
// EPERM, as on a file system that keeps no owner or no permission bits; every other call is the C
// library's own.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool failing(const char* call) {
  const char* list = std::getenv("KESTRUM_FAIL_CALLS");
  if (list == nullptr) return false;
  const std::size_t n = std::strlen(call);
  for (const char* p = list; (p = std::strstr(p, call)) != nullptr; p += n)
    if ((p == list || p[-1] == ',') && (p[n] == '\0' || p[n] == ',')) return true;
  return false;
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fchown(int fd, uid_t owner, gid_t group) {
  if (failing("fchown")) {
    errno = EPERM;
    return -1;
  }
  static const auto call = real<int (*)(int, uid_t, gid_t)>("fchown");
  return call(fd, owner, group);
}

extern "C" int fchmod(int fd, mode_t mode) {
  if (failing("fchmod")) {
    errno = EPERM;
    return -1;
  }
  static const auto call = real<int (*)(int, mode_t)>("fchmod");
  return call(fd, mode);
}
