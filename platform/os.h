// What the Linux and Windows builds do differently, in one place: the command line and how a name
// reaches the file system, file sizes and offsets past 2 GiB, reading a line that may hold NUL bytes, the
// local date, the line end of text outputs, "/" as an option mark, how large one array may be in the address space, and
// memory fresh from the system for the large arrays.
// Everything else in the program is the same text on both.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
inline constexpr bool kWindowsBuild = true;
#else
inline constexpr bool kWindowsBuild = false;
#endif

// Names are bytes inside the program (the inner form) and change form only where they are handed to the
// system, through the functions below. Linux: the bytes as the command line gives them, handed over as
// they are. Windows: the form is chosen once, from the command line read in its wide form (osCommandLine):
// - every argument is text of the system code page (the ANSI code page, 1252 on a Western system):
//   names are that code page's bytes, as the narrow command line has always given them, so every file
//   and console line that holds a name keeps the bytes it had;
// - an argument holds a letter the code page lacks (ω on a Western system): every name of the run is
//   UTF-8, the arguments included, and so are the names written into outputs and console lines.
// - text inside a layer that the run will show or make a name of (a field name, a label, a polyline's
//   name) holds a letter the code page lacks: every name of the run is UTF-8 from the start, decided
//   before the first console line (osMakeNamesUtf8), so that the console lines of one run are in one
//   encoding. A name made from such text that no one saw coming still makes the run's names UTF-8 from
//   then on (osNameOfText).
// At the boundary a name goes to the system in its wide (UTF-16) form: from the code page, or from
// UTF-8, where a byte that starts no well-formed UTF-8 sequence is read as a code-page byte (names read
// from inside files written in the code page). HDF5 reads a name as UTF-8 on Windows: osHdf5Name.
// An argument that no form can carry (a lone UTF-16 surrogate) is refused by osCommandLine.
// Console lines carry a name's bytes: a console window shows them in its own code page, as always (a
// code-page name as before; a UTF-8 name as two or three signs per letter outside ASCII, unless the
// console is set to UTF-8, code page 65001); a file or a pipe gets the bytes as they are.
enum class OsNameForm { CodePage, Utf8 };
struct OsCommandLine {
  std::vector<std::string> arguments;  // argv[0] (the program as started) and every argument, inner form
  std::string refusal;                 // why an argument cannot be taken; empty when every one can
};
// The command line in the inner form of names; on Windows it is read from the system in its wide form
// (argc and argv, the narrow one, stand in when it cannot be had), and fixes the form for the run.
OsCommandLine osCommandLine(int argc, char** argv);
// The form of names of this run (CodePage until osCommandLine chose; always CodePage on Linux), and
// switching it (tests).
OsNameForm osNameForm();
void osSetNameForm(OsNameForm form);
#ifdef _WIN32
// The choice of osCommandLine on the wide argv (argv[0], the program's name, takes no part); sets the form.
OsCommandLine osCommandLineFromWide(const std::vector<std::wstring>& wide);
// A name in the inner form as the system's wide form, and back (names the system gives the program).
std::wstring osWideName(const std::string& name);
std::string osInnerName(const std::wstring& wide);
#endif

// The name handed to the operating system. Linux: "\" becomes "/", and where the exact name does not
// exist, each missing component is replaced by the single entry of its folder that matches it ignoring
// case as Windows does, letters beyond ASCII included (platform/name_case.h; models come from Windows);
// one without such an entry keeps its spelling. Windows: the name as given, in the inner form (drive
// letters, "\" and "/" alike; the file system ignores case itself).
std::string osPath(std::string_view name);
// Where a name leads to no file of its own spelling because one of its components matches more than one
// entry of its folder ignoring case (Linux: "a.2Dm" with "a.2dm" and "A.2DM" there), so that osPath takes
// none of them: each name those entries lead to that is there, spelled as on disk ("/" as separator).
// Empty otherwise, and always on Windows, whose file systems take one of them themselves.
std::vector<std::string> osCaseMatches(std::string_view name);
// The name an output is made, replaced or removed under: as osPath, but the file's own name (the last
// component) is kept as given on Linux, so that an output never lands on a file whose name differs from
// it in case only. Its folders are still found ignoring case.
std::string osOutputPath(std::string_view name);
// The name of a file as a console line shows it: as it is on disk. Linux: each component that osPath
// (a file to read) or osOutputPath (an output, whose own name is kept letter for letter) finds in another
// case takes its spelling on disk; the separators stay as given. Windows: the name as given.
enum class OsNameRole { Input, Output };
std::string osShownName(std::string_view name, OsNameRole role = OsNameRole::Input);
// The same for a file to read that was found before as osName (what osPath gave then): the separators as
// given, each component as osName spells it. Windows: the name as given.
std::string osShownNameAs(std::string_view name, const std::string& osName);
// An operating-system name opened as a C stream (fopen's modes); nullptr when it cannot be opened.
std::FILE* osOpenFile(const std::string& osName, const char* mode);
// Creates a file of an operating-system name and opens it ("w+b"), only where the name is free: never
// over a file there and never through a symbolic link of that name (Linux: O_EXCL and O_NOFOLLOW;
// Windows: CREATE_NEW, with the leave for others to delete it that osOpenFile gives). nullptr when it
// cannot be made, with errno EEXIST where the name is taken.
std::FILE* osCreateNewFile(const std::string& osName);
// Removes the file of an operating-system name; true when it is gone (or was never there).
bool osRemoveFile(const std::string& osName);
// An operating-system name in the form the HDF5 library opens and creates files by: UTF-8 on Windows
// (its file driver converts from UTF-8 to the wide form), the name itself on Linux.
std::string osHdf5Name(const std::string& osName);
// Text from inside a file (a layer's attribute) that becomes part of a name is in the encoding the file
// declares: a Windows code page number (kOsTextUtf8 for UTF-8), or kOsTextUndeclared for the bytes as
// they are (UTF-8 where they are well formed, the system code page elsewhere, as GIS packages write
// layers of Charset "Neutral").
inline constexpr unsigned kOsTextUndeclared = 0;
inline constexpr unsigned kOsTextUtf8 = 65001;
// The text in the inner form of names, naming the letters it holds. Linux: the letters of a code page
// the system knows as UTF-8 (platform/code_pages.h), the bytes as they are for UTF-8 and undeclared text.
// Windows: the code page's bytes while the run's names are the code page's and it has every letter;
// else UTF-8, and the run's names are UTF-8 from then on (osNameForm). Names made before still lead to
// their files, as the UTF-8 form reads bytes that are no UTF-8 as the code page; osNameInRunForm
// rewrites one that a new name is made from. A code page the system does not know counts as undeclared.
std::string osNameOfText(std::string_view text, unsigned codePage);
// Layer text shown in a console line (a record, a polyline's name, a field name). Linux: its letters, as
// osNameOfText gives them. Windows: its letters in the form of the run's names, as a name of them is
// shown: the code page's bytes while the names are the code page's and it has every letter, else UTF-8;
// the form of the run's names stays as it is.
std::string osConsoleTextOf(std::string_view text, unsigned codePage);
// Whether layer text keeps every letter in the form of the run's names (osNameOfText then leaves the form
// as it is): Windows, while the names are the code page's, where that code page has each of its letters;
// always on Linux, and once the names are UTF-8.
bool osTextFitsNameForm(std::string_view text, unsigned codePage);
// The run's names UTF-8 from here on, the arguments given (names of the code page) rewritten as UTF-8:
// a run decides it before its first console line, so that every line of the run is in one encoding
// (Windows, where some text the run will show lacks letters of the code page). Linux: nothing.
void osMakeNamesUtf8(std::vector<std::string>& arguments);
// The encoding of the run's names, as a code page for the text routines: UTF-8 on Windows once the names
// are UTF-8, else the system code page; kOsTextUndeclared on Linux (the bytes as the command line gives them).
unsigned osNameCodePage();
// A name made from the arguments (in the form the command line chose) in the form of the run's names
// now: the code page's bytes as UTF-8 once osNameOfText has made the run's names UTF-8 (Linux: as it is).
std::string osNameInRunForm(const std::string& name);
// The letters of a name as UTF-8, whatever the form it was made in: the same text for one name made in
// either form (Linux: the name as it is).
std::string osNameLetters(const std::string& name);
// The absolute form of a name (the current folder put before a relative one), in the inner form; the
// name as given when there is none.
std::string osAbsolutePath(const std::string& name);
// Tells osPath's case-insensitive lookups that the program has just created this operating-system name
// (as osOutputPath gave it), so that they need not read its folder again.
void osNoteCreated(const std::string& osName);
// Whether something (file or folder) of that exact operating-system name exists.
bool osExists(const std::string& osName);
// Whether something other than a folder exists under that operating-system name.
bool osIsFile(const std::string& osName);
// What an operating-system name leads to, found without opening it: opening a named pipe for reading
// waits until another program opens its other end, and a device (a terminal, /dev/zero, CON) may give
// bytes without end. On Windows a device name (CON, NUL) is a device wherever the system says so.
// osFileKind gives the first six (a socket is Other, and a link that leads nowhere Missing); the last
// three are what osOutputKind (output_replace.h) tells of a name to write.
enum class OsFileKind { Missing, Regular, Folder, Pipe, Device, Other, Socket, LinkLoop, LinkIntoNoFolder };
OsFileKind osFileKind(const std::string& osName);
// Whether a name (of an output to make) names a device of the system rather than a file, whatever is on
// disk: on Windows where its leaf, before its first dot or colon and less blanks at the end, is CON, PRN,
// AUX, NUL, COM1 to COM9 or LPT1 to LPT9, in any case ("nul", "Con.mif", "out\com1.v2.asc"), which every
// folder holds as a device; never on Linux, where CON.mif is a name as any other.
bool osDeviceName(const std::string& name);
// Whether two operating-system names lead to the same existing file (another spelling, a link).
bool osSameFile(const std::string& a, const std::string& b);
// The last modification of a file in seconds since 1970; false when it cannot be had.
bool osModificationTime(const std::string& osName, long long& seconds);
// The size of a file by its operating-system name; false when it cannot be had.
bool osFileSizeOf(const std::string& osName, std::uint64_t& size);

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
// than osArrayByteLimit (the address space of a 32-bit build) nor than the room the process's own
// address-space limit leaves (RLIMIT_AS, as `ulimit -v` and batch schedulers set it: the limit less what
// the process has mapped now). Linux lends memory lazily, so arrays whose sum passes it would be
// "allocated" and then fill the machine; they are refused before they are sized. Total rather than free
// memory: the answer is the same for every run on a machine, and a run is refused only where it cannot
// fit whatever else is running. Swap is not counted. held: the bytes of those arrays that the process
// holds already (they are mapped, so the address-space room counts them as its own).
std::uint64_t osMemoryByteLimit(std::uint64_t held = 0);
// Whether bytes, held of them already, fit osMemoryByteLimit.
bool osMemoryFits(std::uint64_t bytes, std::uint64_t held = 0);
// Tests only: simulate a machine with that much memory; 0 ends it.
void osSimulateMemoryByteLimit(std::uint64_t bytes);
// Tests only: simulate an address-space limit of bytes (what the process has mapped still counts against
// it); 0 ends it.
void osSimulateAddressSpaceLimit(std::uint64_t bytes);
// What the process's own address-space limit leaves it now (a little kept back for the allocator), as
// osMemoryByteLimit counts it; UINT64_MAX where no limit is set.
std::uint64_t osAddressSpaceRoom();
// The address space the process has mapped now (its virtual size); 0 where it is not known (Windows).
std::uint64_t osVirtualSize();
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

// Outputs are written under a temporary name beside them (platform/output_replace.h).
// Moves a finished temporary file onto its final name in one step, replacing a file there (Windows:
// MoveFileExW with MOVEFILE_REPLACE_EXISTING); the case-insensitive lookups of osPath see the final name
// from then on. False when it could not be moved; the temporary file is then still there.
bool osReplaceFile(const std::string& temporaryName, const std::string& finalName);
// The number of this process, which names the run's own temporary files.
unsigned long osProcessId();
// Whether two operating-system names name one file by their text alone (for a file not made yet): their
// absolute forms compared with "\" and "/" alike. On Windows ignoring case as its file systems do, letters
// beyond ASCII too (nameCaseKey), and by their letters, whatever form of names each was made in.
bool osSameName(const std::string& a, const std::string& b);
// The key by which a run keeps apart the names it makes for its own outputs (a polyline's .csv, the
// layers and grids of .xmdf datasets): two names of one key are given as one, and the later is named
// apart. Windows: by its letters ignoring case as its file systems do (nameCaseKey), whatever form of names
// it was made in. Linux: ignoring the case of ASCII letters alone, as the names' bytes are there.
std::string osNameApartKey(const std::string& name);
// The outputs of the run not finished yet: each holds how it is given up (its file closed, its temporary
// file removed) and is let go once finished or given up. osDiscardUnfinished gives up every one still held,
// for a run that ends with an error.
int osHoldUnfinished(std::function<void()> giveUp);
void osLetGoUnfinished(int hold);
void osDiscardUnfinished();
