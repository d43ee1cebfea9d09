// Outputs replaced whole at every edge: the temporary files of the run kept on a list that an
// interruption empties, and the files of one product taking their names together or not at all.
//
// Interruptions. SIGINT, SIGTERM, SIGHUP and SIGPIPE (a console that is a pipe closed by its reader) on
// Linux, and Ctrl-C, Ctrl-Break and closing the console window on Windows, remove every temporary file the
// run holds and then end the run as that signal ends a program by default (Linux: killed by the signal;
// Windows: status 0xC000013A). Outputs that had taken their names stay; the earlier files of the names
// still being written stay as they were. A signal ignored when the run starts (as nohup ignores SIGHUP)
// stays ignored. SIGXFSZ is ignored: a write past the process's
// file-size limit then fails (EFBIG) as any failed write does, and the run ends with its error.
// Only a kill that cannot be caught (SIGKILL, a closed process on Windows) may leave a temporary file.
//
// Every change to the list runs as one step that an interruption waits for: a file created and listed,
// renamed and taken off the list, the files of a product taking their names. The interruption never sees
// half of one (on Linux the signals are held while the step runs on its thread; a thread that starts a
// step once the interruption has begun waits for the end of the run). The handler itself only reads the
// list and removes files (async-signal-safe). A temporary file leaves the list before it takes its name,
// since from then on its name may hold the earlier file, which no interruption may remove.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/os.h"
#include "platform/os_failure.h"

// Installs the handlers of the interruptions and ignores SIGXFSZ (Linux); once, at the start of the run.
void osCatchInterrupts();

// Outputs written under a temporary name. A new output is written to a temporary file beside it in its
// folder and takes its real name only when it is complete and closed without error, so that a run ended
// part-way leaves the files of the same names from earlier runs as they were, and no part-written file.
//
// Creates and opens ("w+b") the temporary file for an output of this operating-system name, and puts it
// on the list that an interruption removes. finalName receives the name the finished file goes to: the
// name itself, or on Linux the file a symbolic link of that name leads to, through links to links, made
// there when it is not there yet (the link stays; a missing folder there refuses it). The temporary
// file is "<name>.kestrum-tmp<process id>", or, where that would pass the limits of a name (a leaf of 255
// bytes on Linux; on Windows also the path limit of MAX_PATH the program keeps), the start of the leaf
// before ".kestrum-tmp<process id>-<n>".
// nullptr, with nothing created and the reason in errno (osLastFailure), where writing the output in
// place would fail too: its folder is missing, the name is taken by a folder or by a file that cannot be
// written (read-only on Linux, or held by another program on Windows; a Windows file that is read-only
// by its attribute alone is replaced, see osFinishTogether), or the name passes the system's limits;
// and where the temporary file cannot be made for want of room (no space or no inode left, a quota).
// temporaryName stays empty where the output is written under its own name, as before: a device or a
// pipe, a file whose folder refuses new files by its permissions (not protected: a run ended part-way
// leaves it cut), or a name in a folder so near the path limit that no temporary name fits.
// The temporary file of a replaced file takes the earlier file's owner and group and its permission
// bits (Linux); what the run may not set (the owner, as another user than root) notKept receives, each
// with the system's reason: the earlier file's owner, group or permissions are not those of the new one.
// The temporary file is made only where its name is free, never through a link someone put there: a
// name taken is passed over for another short form, and after a few the output is refused (EEXIST).
// An earlier file that is gone by the time it is opened to see that it may be written (another run over
// the same outputs has moved it aside for a moment) counts as no file there: the output is made as a
// new one, and takes its name over whatever file is there at the end.
// A named pipe at the name, there before the run or made there while the output is opened, is opened
// where no interruption is held: the wait for its reader ends on SIGINT, SIGTERM and SIGHUP as any
// moment of the run does, removing every temporary file.
struct OsNotKept {
  OsFailure owner;        // error 0 where the owner and the group were kept
  OsFailure permissions;  // error 0 where the permission bits were kept
};
std::FILE* osOpenOutput(const std::string& osName, std::string& temporaryName, std::string& finalName,
                        OsNotKept* notKept = nullptr);

// What an output of this operating-system name meets where osOpenOutput opens it, told by one look at the
// name (lstat) where no link stands there: what stands at the name (osFileKind's kinds, a socket Socket),
// through a link what stands where it leads. A link whose links go round (or run past the 40 in a row that
// Linux follows): LinkLoop. A link whose last one leads to a name in a folder that is not there (or is no
// folder): LinkIntoNoFolder, with that folder in missingFolder; a link to a name not there in a folder
// that is leads where the output is made: Missing. A name whose own folder is missing: Missing, as osOpenOutput
// refuses it. Windows: osFileKind.
OsFileKind osOutputKind(const std::string& osName, std::string& missingFolder);

// A temporary file and the name it is to take.
struct OsReplacement {
  std::string temporary;
  std::string final;
};

// A file that the end of a product leaves under a name of the run's own, for the caller to name; or
// (readOnlyNotSet, Windows) a new file that could not take the read-only attribute of the earlier file it
// replaced.
struct OsLeftFile {
  std::size_t of = 0;     // the file of the product (its place in the list given) whose name it belongs to
  std::string name;       // where it is
  bool earlier = false;   // it holds the earlier file of that name, else a new file of the run
  bool kept = false;      // an earlier file that could not be put back: kept on purpose, never removed
  OsFailure why;          // why it could not be removed (or put back, or given the attribute)
  bool readOnlyNotSet = false;  // no file left: the new file at name is not read-only as the earlier was
};

// The end of the temporary files of one product. When ok, each takes its final name, replacing a file
// of that name, or, when one cannot, none does: the files moved before it are put back, so every earlier
// file is as it was. Otherwise, or after such a failure, the temporary files are removed. Each leaves the
// list. True when every file took its name; else failedAt gives the file that could not (files.size()
// when ok was false) and why the system's reason.
// Each file replaced keeps its earlier one until the new one is in place: on Linux the two names swap in
// one step (RENAME_EXCHANGE), or, where the file system cannot swap, and on Windows, the earlier file is
// first moved aside in its folder to a name not taken (kestrum-old<process id>-<n>), removed at the end.
// On Windows an earlier file that is read-only gives that attribute to the new file, and loses it so
// that it can be removed (as the new file of a replaced file keeps its permission bits on Linux).
// A file that another program holds open without leave to delete it (Windows) cannot be moved aside:
// nothing changes.
// Nothing that may hold an earlier file is ever removed: where putting one back fails as well, it stays
// where it is (an entry of left, kept). Every file that could not be removed is an entry of left too.
// While the files take their names (from the first move to the removal of the earlier files, or to putting
// them back) the run holds a lock of each of their folders: on Linux flock on the folder, on Windows a
// named mutex of its full name. Runs over one layer then take its names one after the other and it ends
// whole, as the last of them made it. A folder where no lock can be had goes on without. The wait for a
// lock is no step: an interruption ends it.
bool osFinishTogether(const std::vector<OsReplacement>& files, bool ok, std::size_t& failedAt, OsFailure& why,
                      std::vector<OsLeftFile>& left);
// One temporary file: osFinishTogether of it alone. True when it took its name.
bool osFinishTemporary(const std::string& temporaryName, const std::string& finalName, bool ok,
                       std::vector<OsLeftFile>& left);
// Removes a temporary file that will not take its name, and takes it off the list. A file that could not
// be removed is returned (a new file of the run).
std::vector<OsLeftFile> osRemoveTemporary(const std::string& temporaryName);

// Tests only: as a file system that cannot swap two names, so that the earlier files are moved aside (Linux).
void osSimulateNoExchange(bool on);
// Tests only: the temporary files on the list now.
std::vector<std::string> osListedTemporaries();
