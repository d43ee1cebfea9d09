#include "platform/os_failure.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#endif

namespace {

// The C library's words differ between systems (and follow the locale where one was set): the usual
// reasons are spelled here once, as Linux says them.
const char* errnoWords(int error) {
  switch (error) {
    case ENOSPC: return "No space left on device";
    case EFBIG: return "File too large";
#ifdef EDQUOT
    case EDQUOT: return "Disk quota exceeded";
#endif
    case EACCES: return "Permission denied";
    case EPERM: return "Operation not permitted";
    case EROFS: return "Read-only file system";
    case ENAMETOOLONG: return "File name too long";
    case ENOENT: return "No such file or directory";
    case ENOTDIR: return "Not a directory";
    case EISDIR: return "Is a directory";
    case EEXIST: return "File exists";
    case EIO: return "Input/output error";
    case EMFILE: return "Too many open files";
    case EBUSY: return "Device or resource busy";
    case EXDEV: return "Invalid cross-device link";
    case EINVAL: return "Invalid argument";
    default: return nullptr;
  }
}

#ifdef _WIN32
const char* windowsWords(unsigned long system) {
  switch (system) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return "The file is in use by another program";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "No space left on device";
    case ERROR_FILE_TOO_LARGE: return "File too large";
    case ERROR_ACCESS_DENIED: return "Permission denied";
    case ERROR_WRITE_PROTECT: return "Read-only file system";
    case ERROR_FILENAME_EXCED_RANGE: return "File name too long";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "No such file or directory";
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return "File exists";
    case ERROR_TOO_MANY_OPEN_FILES: return "Too many open files";
    default: return nullptr;
  }
}
#endif

}  // namespace

OsFailure osLastFailure() {
  OsFailure f;
  f.error = errno;
#ifdef _WIN32
  f.system = ::GetLastError();
#endif
  return f;
}

void osClearFailure() {
  errno = 0;
#ifdef _WIN32
  ::SetLastError(0);
#endif
}

void osRestoreFailure(const OsFailure& failure) {
  errno = failure.error;
#ifdef _WIN32
  ::SetLastError(failure.system);
#endif
}

std::string osWithReason(std::string line, const OsFailure& failure) {
  const std::string words = osFailureText(failure);
  if (!words.empty()) line += " (" + words + ")";
  return line;
}

bool osFailureIsNoRoom(const OsFailure& failure) {
#ifdef _WIN32
  if (failure.system == ERROR_DISK_FULL || failure.system == ERROR_HANDLE_DISK_FULL) return true;
#endif
#ifdef EDQUOT
  if (failure.error == EDQUOT) return true;
#endif
  return failure.error == ENOSPC;
}

bool osFailureIsNameTooLong(const OsFailure& failure) {
#ifdef _WIN32
  // The C library takes this Windows error for ENOENT.
  if (failure.system == ERROR_FILENAME_EXCED_RANGE) return true;
#endif
  return failure.error == ENAMETOOLONG;
}

bool osFailureIsPermission(const OsFailure& failure) {
#ifdef _WIN32
  // The C library also says EACCES for a file held by another program.
  if (failure.system != 0) return failure.system == ERROR_ACCESS_DENIED;
#endif
  return failure.error == EACCES || failure.error == EPERM;
}

std::string osFailureText(const OsFailure& failure) {
#ifdef _WIN32
  // The Windows error tells more than the C library's mapping of it (a file held by another program is
  // only EACCES there).
  if (const char* words = windowsWords(failure.system)) return words;
#endif
  if (const char* words = errnoWords(failure.error)) return words;
#ifdef _WIN32
  if (failure.system != 0) return "Windows error " + std::to_string(failure.system);
#endif
  if (failure.error == 0) return {};
#ifndef _WIN32
  // Not one of the usual reasons: the C library's words in its own language, whatever the locale.
  if (locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
    std::string words = ::strerror_l(failure.error, c);
    ::freelocale(c);
    return words;
  }
#endif
  return "error " + std::to_string(failure.error);
}
