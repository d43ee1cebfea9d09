// Why a call on a file failed, in words a user can act on ("No space left on device", "File too large",
// "The file is in use by another program"), the same words from the Linux and the Windows program.
#pragma once

#include <string>

struct OsFailure {
  int error = 0;               // errno
  unsigned long system = 0;    // Windows: the last Windows error; 0 on Linux
};

// The failure of the call just made: read it before any other call can change errno (or the Windows error).
OsFailure osLastFailure();
// The failure of an errno value alone (a failure met on one thread and reported on another).
inline OsFailure osFailureOf(int error) { return OsFailure{error, 0}; }
// The words for a failure; empty when nothing is known of it (no error recorded).
std::string osFailureText(const OsFailure& failure);
// Clears errno (and the Windows error) before a call whose failure may not set them, so that an old
// value is not taken for its reason.
void osClearFailure();
// Sets errno (and the Windows error) to a failure again: a routine that failed hands its reason to its
// caller's osLastFailure after calls of its own that may have changed it.
void osRestoreFailure(const OsFailure& failure);
// A message line with the reason of the failure after it in parentheses ("ERROR - Could not write file:
// x.asc (No space left on device)"); the line as it is when nothing is known of the failure.
std::string osWithReason(std::string line, const OsFailure& failure);

// Kinds of failure that decide what happens next.
// The device has no room left: no block or no inode (ENOSPC), or the user's quota is spent.
bool osFailureIsNoRoom(const OsFailure& failure);
// A name longer than the system takes (a component, or the whole path).
bool osFailureIsNameTooLong(const OsFailure& failure);
// Refused by permissions (of a folder that takes no new file, or of a file).
bool osFailureIsPermission(const OsFailure& failure);
