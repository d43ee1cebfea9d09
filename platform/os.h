// What the Linux and Windows builds do differently, in one place: how a name reaches the file system,
// file sizes and offsets past 2 GiB, reading a line that may hold NUL bytes, the local date, the line
// end of text outputs, "/" as an option mark, how large one array may be in the address space, and
// memory fresh from the system for the large arrays.
// Everything else in the program is the same text on both.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>
#include <string_view>

#ifdef _WIN32
inline constexpr bool kWindowsBuild = true;
#else
inline constexpr bool kWindowsBuild = false;
#endif

// The name handed to the operating system. Linux: "\" becomes "/", and where the exact name does not
// exist, each missing component is replaced by the single entry of its folder that matches it ignoring
// case (models come from Windows); one without such an entry keeps its spelling. Windows: the name as given (drive letters, "\" and "/" alike; the file
// system ignores case itself).
std::string osPath(std::string_view name);
// Tells osPath's case-insensitive lookups that the program has just created this operating-system name
// (as osPath gave it), so that they need not read its folder again.
void osNoteCreated(const std::string& osName);
// Whether something (file or folder) of that exact operating-system name exists.
bool osExists(const std::string& osName);
// Whether something other than a folder exists under that operating-system name.
bool osIsFile(const std::string& osName);
// Whether two operating-system names lead to the same existing file (another spelling, a link).
bool osSameFile(const std::string& a, const std::string& b);
// The last modification of a file in seconds since 1970; false when it cannot be had.
bool osModificationTime(const std::string& osName, long long& seconds);

// Byte offsets of an open stream, 64-bit on every build (Windows' long is 32 bits). False on failure.
bool osSeek(std::FILE* fp, std::uint64_t offset);
bool osTell(std::FILE* fp, std::uint64_t& offset);
// The size the file system gives for an open file (bytes still in the stream's buffer not counted). No
// flush: on Windows a flush of a stream open for reading drops its buffer and moves the read position.
bool osFileSize(std::FILE* fp, std::uint64_t& size);
// Reads one line up to and with its "\n" into line (NUL bytes kept); false at the end of the file.
bool osReadLine(std::FILE* fp, std::string& line);
// Writes n bytes to the file under an open stream at the file's own position, past the stream's buffer
// (the caller flushes it before and seeks the stream after): a large block in one call, not copied
// through the buffer. False when the file takes less.
bool osWriteRaw(std::FILE* fp, const void* data, std::size_t n);
// Asks the system to read the bytes [offset, offset + length) of the file under an open stream into its
// cache in the background, so that reading them later does not wait for the disk. Advice only: nothing
// happens where the system offers no such request, and nothing is reported.
void osReadAhead(std::FILE* fp, std::uint64_t offset, std::uint64_t length);
// Reads at most n bytes of the file under the stream at a byte offset, bypassing the stream's buffer and
// position; the count read, fewer only at the end of the file or on an error. Threads may read parts of
// one file at once.
std::size_t osReadAt(std::FILE* fp, std::uint64_t offset, void* data, std::size_t n);

// The local calendar date and time of t.
std::tm osLocalTime(std::time_t t);

// The line end of text outputs: "\n" on Linux, "\r\n" on Windows.
std::string_view osLineEnd();
// Whether "/" starts an option: on Windows builds only (on Linux it starts an absolute path).
inline constexpr bool kSlashIsOptionMark = kWindowsBuild;

// How many bytes one array may take: what the address space can give (PTRDIFF_MAX, 2 GiB less one on a
// 32-bit build). Counts of nodes, cells or grid cells are checked against it before anything is sized,
// so a 32-bit program refuses a model too large for it instead of allocating a wrapped-around size.
std::uint64_t osArrayByteLimit();
// Whether count elements of elementSize bytes fit osArrayByteLimit (no overflow on the way).
bool osArrayFits(std::uint64_t count, std::uint64_t elementSize);
// Tests only: simulate a smaller address space (for example a 32-bit one on a 64-bit build); 0 ends it.
void osSimulateArrayByteLimit(std::uint64_t bytes);

// How many bytes the arrays of one step may take together: the machine's total physical memory, or
// the memory limit of the Linux control group the process runs in where that is lower, and never more
// than osArrayByteLimit (the address space of a 32-bit build). Linux lends memory lazily, so arrays
// whose sum passes it would be "allocated" and then fill the machine; they are refused before they are
// sized. Total rather than free memory: the answer is the same for every run on a machine, and a run is
// refused only where it cannot fit whatever else is running. Swap is not counted.
std::uint64_t osMemoryByteLimit();
// Whether bytes fit osMemoryByteLimit.
bool osMemoryFits(std::uint64_t bytes);
// Tests only: simulate a machine with that much memory; 0 ends it.
void osSimulateMemoryByteLimit(std::uint64_t bytes);
// The lowest memory limit that the control groups named in a /proc/<pid>/cgroup file set, read below
// cgroupRoot ("/sys/fs/cgroup" for this process); UINT64_MAX where none is set, and on Windows.
std::uint64_t osControlGroupMemoryLimit(const std::string& procCgroupFile, const std::string& cgroupRoot);

// Memory of bytes, all zero, that nothing has touched yet: a large block comes straight from the system,
// so its pages are made (zero) by the thread that first writes them, and on Linux it starts on a 2 MiB
// boundary, advised for huge pages (a page fault then maps 2 MiB instead of 4 KiB). nullptr when the
// memory is not there. Free it with osFreshFree and the same size.
void* osFreshAlloc(std::size_t bytes);
void osFreshFree(void* p, std::size_t bytes);

// Hands the free memory the C library keeps for later allocations back to the system (where the library
// offers that), so that a large block made next does not come on top of memory nothing uses.
void osReturnFreeMemory();
