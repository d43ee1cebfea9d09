// The open file behind an I/O unit: text lines or a byte stream in a chosen byte order, written through a
// large buffer. Every write and the close are checked; a failure prints an error naming the file and
// ends the run (EXITS), so a caller never goes on with a half-written output.
// A new output (OpenHow::Replace) is written under a temporary name beside it and takes its real name at
// a clean close; until then the file of that name from an earlier run stays as it was. An output given
// up (discard, the run's end through an error, an object destroyed before its close) leaves nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os.h"
#include "platform/os_failure.h"

struct OsLeftFile;

// How an output is opened.
enum class OpenHow {
  Read,     // the file must exist; read only
  Replace,  // created afresh under a temporary name, renamed at the close; may be read back and rewritten
  Append,   // positioned at the end; created when missing
  Keep,     // opened without being replaced; created when missing; positioned at the start
};

// osPath (platform/os.h) gives the name handed to the operating system; for a file to read, the file found
// for the name before in the run, if it was (inputOsPath, foundation/run_inputs.h).
// Whether a file of that name exists (after the mapping of inputOsPath).
bool fileExists(std::string_view name);
// Whether a file of that exact name exists where an output of it would be made (osOutputPath).
bool outputExists(std::string_view name);
// What keeps a file of that kind (osFileKind, found without opening it) from being read as an input:
// empty for a regular file, else "cannot be found", "is a folder, not a file", "is a pipe, not a regular
// file", "is a device, not a regular file" or "is not a regular file"; of the kinds that osOutputKind
// also tells, "is a socket, not a regular file", "is a symbolic link that leads round in a loop" and "is a
// symbolic link into a folder that is not there". Inputs are read again and checked
// against their size; a pipe would also hold its open until a writer comes, and a device may never end.
std::string inputRefusal(OsFileKind kind);
// The kind of the file a name leads to (after the mapping of inputOsPath).
OsFileKind fileKind(std::string_view name);
// Whether a name given for a file to read is asked for at the console in place of being read: nothing is
// there, or a folder is (a slip of the keyboard as a missing name is). A pipe or a device named is there on
// purpose: it is refused where it is opened, without asking. (An answer at a prompt that names no regular
// file is refused at that prompt, which comes again.)
bool inputToAskFor(std::string_view name);

// The lines that name the files an end of outputs left (osFinishTogether): for each earlier file that is
// not back under its own name "   The earlier <x> is kept as <where>.", first; then for each file that
// could not be removed an empty line, "WARNING - Could not remove file: <where> (<reason>)" and, where it
// holds an earlier file, "   It holds the earlier <x>."; for a new file that could not take the read-only
// attribute of the earlier one (Windows) an empty line and "WARNING - Could not set the permissions of
// file: <x> (<reason>)". shown holds the names of the product's files as the program knows them, in the
// order given to osFinishTogether.
std::vector<std::string> leftFileLines(const std::vector<OsLeftFile>& left, const std::vector<std::string>& shown);
void sayLines(const std::vector<std::string>& lines);

struct OutputNames;

class UnitFile {
 public:
  UnitFile() = default;
  // A new output still open is given up (discard): only a close finishes it.
  ~UnitFile();
  UnitFile(const UnitFile&) = delete;
  UnitFile& operator=(const UnitFile&) = delete;

  // Opens name (mapped through inputOsPath to read, else osOutputPath). False when it cannot be opened
  // (failure() says why); nothing is printed.
  bool open(std::string_view name, OpenHow how, bool bigEndian = false);
  // Prints what the last open has to say once its own line is out: for a new output over an earlier
  // file whose owner or permissions it cannot take, "WARNING - Could not set the owner of file: <name>
  // (<reason>)" and "WARNING - Could not set the permissions of file: <name> (<reason>)", each after an
  // empty line. Said once.
  void sayOpenWarnings();
  // Why the file could not be opened, or the first write, flush or close that failed: the system's
  // failure, read where it happened (on a pool thread for the writes made there); empty when unknown.
  const OsFailure& failure() const { return failure_; }
  bool isOpen() const { return fp_ != nullptr; }
  bool isInput() const { return input_; }
  const std::string& name() const { return name_; }
  // The name as console lines show it: as it is on disk (osShownName).
  const std::string& shownName() const { return shown_; }
  // The operating-system name a new output still open will take; empty for other files.
  const std::string& pendingName() const { return final_; }
  bool bigEndian() const { return bigEndian_; }
  void setBigEndian(bool big) { bigEndian_ = big; }

  // Text. readLine drops the line end ("\n" or "\r\n"); false at the end of the file.
  bool readLine(std::string& line);
  // As readLine, with "\r" alone and the pairs "\r\n" and "\n\r" also taken as one line end each, as GIS
  // packages read MapInfo text: no "\r" is left in a line. The whole end is consumed, so tell() stands at
  // the start of the next line.
  bool readLineAnyEnd(std::string& line);
  void write(std::string_view text);
  void writeLine(std::string_view text);  // text and the line end ("\n"; "\r\n" on Windows)

  // Byte stream; numbers in the file's byte order.
  void writeBytes(const void* data, std::size_t n);
  // A write through the buffer that does not end the run, for a write made on a pool thread: false when it
  // failed; the caller then ends the run with writeFailed() once it is back in order.
  bool writeBytesQuietly(const void* data, std::size_t n);
  // A large block of bytes straight to the file in one call, past the buffer (flushed first), which
  // would only copy it. Prints nothing: false on failure, which writeFailed then reports. For writers
  // that work on the thread pool, where nothing may end the run.
  bool writeThrough(const void* data, std::size_t n);
  void writeI8(std::int8_t v) { writeBytes(&v, 1); }
  void writeI16(std::int16_t v);
  void writeI32(std::int32_t v);
  void writeF32(float v);
  void writeF64(double v);
  // Reads exactly n bytes; false (and nothing promised about data) when the file ends first.
  bool readBytes(void* data, std::size_t n);
  // Reads at most n bytes at a byte offset, past the stream, and returns how many: fewer only at the end
  // of the file (or a read error). Calls on one file may run at once on threads. On Windows the system's
  // file position moves under the stream: seek before reading the stream again.
  std::size_t readAt(std::uint64_t offset, void* data, std::size_t n);
  bool readI8(std::int8_t& v) { return readBytes(&v, 1); }
  bool readI16(std::int16_t& v);
  bool readI32(std::int32_t& v);
  bool readF32(float& v);
  bool readF64(double& v);

  // Has the system read the next n bytes from the current position into its cache in the background
  // (where it offers that), so that reading them later does not wait for the disk. Nothing moves.
  void readAhead(std::uint64_t n);

  // Position.
  bool atEnd();
  void rewind() { seek(0); }
  void seek(std::uint64_t offset);
  std::uint64_t tell();
  std::uint64_t size();

  // Flushes and closes; a new output then takes its real name. False when a write, the close or the
  // renaming failed (the error is not printed here): a new output is then removed, and the lines that
  // name the files this left wait for the error (failureNotes). Files left by a clean end are named at once.
  bool closeQuietly();
  // The lines (leftFileLines) to print after the error of a failed close, taken once.
  std::vector<std::string> takeFailureNotes();
  // Closes without finishing: a new output's temporary file is removed, its real name keeps what it had.
  void discard();
  // Flushes and closes; a failure prints failureLine() and ends the run.
  void close();
  // Prints failureLine(), then the lines that name the files the failure left, and ends the run.
  [[noreturn]] void writeFailed();
  // The error of a failed write, seek or close: "ERROR - Could not write file: <name> (<reason>)" (the
  // reason where failure() knows one); for a file opened to be read, "ERROR - Could not read file: ...",
  // since nothing of it was being written.
  std::string failureLine() const;
  // The name a failed close reports (as shown): the file's own, or that of a file of its group that could
  // not take its name when this close named them all.
  const std::string& failedName() const { return failedAs_.empty() ? shown_ : failedAs_; }
  // The name of a file of a group that could not take its name when the group's scope ended (its last
  // file having been closed inside it), and why, and the lines that name the files it left (added to
  // notes); false when there is none. Taken once, by the run's end.
  static bool takeLateFailure(std::string& name, OsFailure& why, std::vector<std::string>& notes);

 private:
  std::FILE* fp_ = nullptr;
  std::string name_;
  std::string shown_;
  bool bigEndian_ = false;
  bool failed_ = false;
  bool input_ = false;  // opened to be read (OpenHow::Read)
  OsFailure failure_;
  bool crLineEnds_ = false;  // a lone "\r" was met: readLineAnyEnd goes on byte by byte
  char* buffer_ = nullptr;
  // A new output: the temporary file written, the name it goes to at the close, its hold on the list of
  // the run's unfinished outputs. Empty when the file is written under its own name.
  std::string temporary_;
  std::string final_;
  int hold_ = 0;
  std::shared_ptr<OutputNames> together_;  // the files it takes its name with (OutputGroupScope)
  std::string failedAs_;
  std::vector<std::string> failureNotes_;
  std::vector<std::string> openWarnings_;

  bool closeStream();  // false when a write or the close failed
  void noteLeft(std::vector<std::string> lines, bool ok);
  void noteFailure(const OsFailure& why);
  bool finish(bool ok);
  void letGoOfTemporary();
  bool finishTogether(bool ok);
  friend class OutputGroupScope;
};

// While one is alive, the new outputs opened take their names together, when the last of them has been
// closed cleanly and the scope has ended: the files of one product (a layer's .shp, .shx, .dbf, .prj and
// .cpg; a grid and its .prj; the -txt table and its layer) appear together or not at all. One made inside
// another joins it; one given a file joins the group of that file (an output still open). An output
// written in place (a device, a pipe) joins too: when it cannot be written, no file of the group takes its
// name.
class OutputGroupScope {
 public:
  OutputGroupScope();
  explicit OutputGroupScope(const UnitFile& member);
  ~OutputGroupScope();
  OutputGroupScope(const OutputGroupScope&) = delete;
  OutputGroupScope& operator=(const OutputGroupScope&) = delete;

 private:
  std::shared_ptr<OutputNames> previous_;
  std::shared_ptr<OutputNames> made_;  // the group this scope made, which it holds open until it ends
};
