#include "foundation/unit_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/byte_order.h"
#include "foundation/run_inputs.h"
#include "foundation/units.h"
#include "platform/console.h"
#include "platform/output_replace.h"

namespace {

// Each flush is one large write to the system; a layer's three or four open files do not hold megabytes
// of buffer between them (large blocks go past it through writeThrough).
constexpr std::size_t kBufferSize = 1 << 18;

}  // namespace

// Outputs that take their names together: those still open, and those closed cleanly that wait, under
// their temporary names, for the last one.
struct OutputNames {
  struct Waiting {
    std::string temporary;
    std::string final;
    std::string shown;  // the name as console lines show it
    int hold = 0;
  };
  int open = 0;  // members not closed yet, and the scope that made the group until it ends
  bool givenUp = false;
  std::vector<Waiting> waiting;  // closed cleanly, under their temporary names
};

namespace {

std::shared_ptr<OutputNames>& currentGroup() {
  static std::shared_ptr<OutputNames> group;
  return group;
}

// A group whose files could not all take their names when its scope ended, found by the run's end: the
// file that could not, why, and the lines that name the files it left.
struct LateFailure {
  std::string name;
  OsFailure why;
  std::vector<std::string> notes;
};

LateFailure& lateFailure() {
  static LateFailure late;
  return late;
}

// The last of a group closed: every file waiting takes its name, or, when one was given up or one cannot
// take its name, none does and the earlier files stay (osFinishTogether). failed receives the name not
// taken and why; it stays empty when the group was given up. notes receives the lines that name the
// files left.
bool nameTogether(OutputNames& g, std::string& failed, OsFailure& why, std::vector<std::string>& notes) {
  std::vector<OsReplacement> files;
  std::vector<std::string> shown;
  for (const OutputNames::Waiting& w : g.waiting) {
    files.push_back(OsReplacement{w.temporary, w.final});
    shown.push_back(w.shown);
  }
  std::size_t failedAt = 0;
  std::vector<OsLeftFile> left;
  const bool ok = osFinishTogether(files, !g.givenUp, failedAt, why, left);
  notes = leftFileLines(left, shown);
  if (!ok && failedAt < g.waiting.size()) failed = g.waiting[failedAt].shown;
  for (const OutputNames::Waiting& w : g.waiting) osLetGoUnfinished(w.hold);
  g.waiting.clear();
  return ok;
}

}  // namespace

std::vector<std::string> leftFileLines(const std::vector<OsLeftFile>& left, const std::vector<std::string>& shown) {
  auto earlierOf = [&](const OsLeftFile& f) { return f.of < shown.size() ? shown[f.of] : std::string("file"); };
  std::vector<std::string> lines;
  for (const OsLeftFile& f : left)
    if (f.kept) lines.push_back("   The earlier " + earlierOf(f) + " is kept as " + f.name + ".");
  for (const OsLeftFile& f : left) {
    if (f.kept) continue;
    lines.emplace_back();
    if (f.readOnlyNotSet) {
      lines.push_back(osWithReason("WARNING - Could not set the permissions of file: " + earlierOf(f), f.why));
      continue;
    }
    lines.push_back(osWithReason("WARNING - Could not remove file: " + f.name, f.why));
    if (f.earlier) lines.push_back("   It holds the earlier " + earlierOf(f) + ".");
  }
  return lines;
}

void sayLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) consoleWriteLine(line);
}

OutputGroupScope::OutputGroupScope() : previous_(currentGroup()) {
  if (currentGroup()) return;
  currentGroup() = std::make_shared<OutputNames>();
  currentGroup()->open = 1;
  made_ = currentGroup();
}

OutputGroupScope::OutputGroupScope(const UnitFile& member) : previous_(currentGroup()) {
  if (member.together_) currentGroup() = member.together_;
}

OutputGroupScope::~OutputGroupScope() {
  currentGroup() = previous_;
  if (!made_ || --made_->open > 0) return;
  std::string failed;
  OsFailure why;
  std::vector<std::string> notes;
  if (!nameTogether(*made_, failed, why, notes) && !failed.empty() && lateFailure().name.empty())
    lateFailure() = LateFailure{failed, why, std::move(notes)};
  else
    sayLines(notes);
}

bool UnitFile::takeLateFailure(std::string& name, OsFailure& why, std::vector<std::string>& notes) {
  if (lateFailure().name.empty()) return false;
  name = std::move(lateFailure().name);
  why = lateFailure().why;
  notes.insert(notes.end(), lateFailure().notes.begin(), lateFailure().notes.end());
  lateFailure() = LateFailure{};
  return true;
}

bool fileExists(std::string_view name) { return osExists(inputOsPath(name)); }

bool outputExists(std::string_view name) { return osExists(osOutputPath(name)); }

OsFileKind fileKind(std::string_view name) { return osFileKind(inputOsPath(name)); }

bool inputToAskFor(std::string_view name) {
  const OsFileKind kind = fileKind(name);
  return kind == OsFileKind::Missing || kind == OsFileKind::Folder;
}

std::string inputRefusal(OsFileKind kind) {
  switch (kind) {
    case OsFileKind::Regular: return std::string();
    case OsFileKind::Missing: return "cannot be found";
    case OsFileKind::Folder: return "is a folder, not a file";
    case OsFileKind::Pipe: return "is a pipe, not a regular file";
    case OsFileKind::Device: return "is a device, not a regular file";
    case OsFileKind::Socket: return "is a socket, not a regular file";
    case OsFileKind::LinkLoop: return "is a symbolic link that leads round in a loop";
    case OsFileKind::LinkIntoNoFolder: return "is a symbolic link into a folder that is not there";
    case OsFileKind::Other: break;
  }
  return "is not a regular file";
}

UnitFile::~UnitFile() {
  if (temporary_.empty() && !together_)
    closeQuietly();
  else
    discard();
  sayLines(takeFailureNotes());
}

bool UnitFile::open(std::string_view name, OpenHow how, bool bigEndian) {
  closeQuietly();
  sayLines(takeFailureNotes());
  name_ = std::string(name);
  shown_ = how == OpenHow::Read ? inputShownName(name) : osShownName(name, OsNameRole::Output);
  failedAs_.clear();
  bigEndian_ = bigEndian;
  input_ = how == OpenHow::Read;
  failed_ = false;
  failure_ = OsFailure{};
  crLineEnds_ = false;
  openWarnings_.clear();
  // Only a file to read may be one whose name differs in case (the one found for the name before, if it
  // was); an output keeps its own name.
  std::string p = how == OpenHow::Read ? inputOsPath(name) : osOutputPath(name);
  if (how == OpenHow::Replace) {
    OsNotKept notKept;
    fp_ = osOpenOutput(p, temporary_, final_, &notKept);
    if (!fp_) {
      failure_ = osLastFailure();
      return false;
    }
    if (notKept.owner.error != 0)
      openWarnings_.push_back(osWithReason("WARNING - Could not set the owner of file: " + shown_, notKept.owner));
    if (notKept.permissions.error != 0)
      openWarnings_.push_back(
          osWithReason("WARNING - Could not set the permissions of file: " + shown_, notKept.permissions));
    if (!temporary_.empty()) hold_ = osHoldUnfinished([this] { discard(); });
    // One written in place (a device, a pipe) has no name to take, but its failure stops its group.
    together_ = currentGroup();
    if (together_) ++together_->open;
  } else {
    const char* mode = "rb";
    switch (how) {
      case OpenHow::Append: mode = "ab"; break;
      case OpenHow::Keep: mode = osExists(p) ? "r+b" : "w+b"; break;
      default: break;
    }
    const bool creates = how != OpenHow::Read && !osExists(p);
    fp_ = osOpenFile(p, mode);
    if (!fp_) {
      failure_ = osLastFailure();
      return false;
    }
    if (creates) osNoteCreated(p);
  }
  buffer_ = new char[kBufferSize];
  std::setvbuf(fp_, buffer_, _IOFBF, kBufferSize);
  return true;
}

void UnitFile::sayOpenWarnings() {
  for (const std::string& line : openWarnings_) {
    consoleWriteLine();
    consoleWriteLine(line);
  }
  openWarnings_.clear();
}

bool UnitFile::readLine(std::string& line) {
  line.clear();
  if (!fp_) return false;
  // NUL bytes inside a damaged line are kept instead of cutting the line there.
  if (!osReadLine(fp_, line)) return false;
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool UnitFile::readLineAnyEnd(std::string& line) {
  line.clear();
  if (!fp_) return false;
  // The second byte of a pair that ends a line, consumed when it follows.
  auto takePair = [this](int partner) {
    const int c = std::fgetc(fp_);
    if (c != partner && c != EOF) std::ungetc(c, fp_);
  };
  if (!crLineEnds_) {
    // Lines ended by "\n" or "\r\n" are taken whole, as readLine takes them.
    if (!osReadLine(fp_, line)) return false;
    const bool lf = line.back() == '\n';
    const std::size_t end = line.size() - (lf ? 1 : 0);
    const std::size_t cr = line.find('\r');
    if (cr == std::string::npos) {
      line.resize(end);
      if (lf) takePair('\r');
      return true;
    }
    if (cr + 1 == end) {  // "\r\n", or a "\r" that ends the file
      line.resize(cr);
      return true;
    }
    // A "\r" inside ends the line there: the stream is put back after it, and the rest of the file is
    // read byte by byte, since a line of getline may run to the end of a file that has no "\n".
    std::uint64_t at = 0;
    if (!osTell(fp_, at) || !osSeek(fp_, at - (line.size() - cr - 1))) {
      line.clear();
      return false;
    }
    line.resize(cr);
    crLineEnds_ = true;
    return true;
  }
  int c = 0;
  while ((c = std::fgetc(fp_)) != EOF) {
    if (c == '\n' || c == '\r') {
      takePair(c == '\n' ? '\r' : '\n');
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
  return !line.empty();
}

// Text goes out with the platform's line end: "\n" inside text becomes "\r\n" on Windows.
void UnitFile::write(std::string_view text) {
  const std::string_view end = osLineEnd();
  if (end == "\n") {
    writeBytes(text.data(), text.size());
    return;
  }
  std::size_t from = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n', from)) {
    writeBytes(text.data() + from, nl - from);
    writeBytes(end.data(), end.size());
    from = nl + 1;
  }
  writeBytes(text.data() + from, text.size() - from);
}

void UnitFile::writeLine(std::string_view text) {
  write(text);
  writeBytes(osLineEnd().data(), osLineEnd().size());
}

void UnitFile::writeBytes(const void* data, std::size_t n) {
  if (!writeBytesQuietly(data, n)) writeFailed();
}

bool UnitFile::writeBytesQuietly(const void* data, std::size_t n) {
  if (!fp_) return false;
  if (n == 0) return true;
  if (std::fwrite(data, 1, n, fp_) == n) return true;
  noteFailure(osLastFailure());
  return false;
}

bool UnitFile::writeThrough(const void* data, std::size_t n) {
  if (!fp_ || failed_) return false;
  if (n == 0) return true;
  std::uint64_t at = 0;
  // The stream is put at the end of the block again, so that its own idea of the position holds.
  if (std::fflush(fp_) != 0 || !osTell(fp_, at) || !osWriteRaw(fp_, data, n) || !osSeek(fp_, at + n)) {
    noteFailure(osLastFailure());
    return false;
  }
  return true;
}

void UnitFile::writeI16(std::int16_t v) {
  unsigned char b[2];
  auto u = static_cast<std::uint16_t>(v);
  if (bigEndian_) {
    b[0] = static_cast<unsigned char>(u >> 8);
    b[1] = static_cast<unsigned char>(u);
  } else {
    putLE16(b, u);
  }
  writeBytes(b, 2);
}

void UnitFile::writeI32(std::int32_t v) {
  unsigned char b[4];
  bigEndian_ ? putBEi32(b, v) : putLEi32(b, v);
  writeBytes(b, 4);
}

void UnitFile::writeF32(float v) {
  unsigned char b[4];
  bigEndian_ ? putBEf32(b, v) : putLEf32(b, v);
  writeBytes(b, 4);
}

void UnitFile::writeF64(double v) {
  unsigned char b[8];
  bigEndian_ ? putBEf64(b, v) : putLEf64(b, v);
  writeBytes(b, 8);
}

bool UnitFile::readBytes(void* data, std::size_t n) {
  if (!fp_) return false;
  return std::fread(data, 1, n, fp_) == n;
}

std::size_t UnitFile::readAt(std::uint64_t offset, void* data, std::size_t n) {
  if (!fp_ || n == 0) return 0;
  return osReadAt(fp_, offset, data, n);
}

bool UnitFile::readI16(std::int16_t& v) {
  unsigned char b[2];
  if (!readBytes(b, 2)) return false;
  v = static_cast<std::int16_t>(bigEndian_ ? ((b[0] << 8) | b[1]) : getLE16(b));
  return true;
}

bool UnitFile::readI32(std::int32_t& v) {
  unsigned char b[4];
  if (!readBytes(b, 4)) return false;
  v = bigEndian_ ? getBEi32(b) : getLEi32(b);
  return true;
}

bool UnitFile::readF32(float& v) {
  unsigned char b[4];
  if (!readBytes(b, 4)) return false;
  v = bigEndian_ ? getBEf32(b) : getLEf32(b);
  return true;
}

bool UnitFile::readF64(double& v) {
  unsigned char b[8];
  if (!readBytes(b, 8)) return false;
  v = bigEndian_ ? getBEf64(b) : getLEf64(b);
  return true;
}

void UnitFile::readAhead(std::uint64_t n) {
  if (fp_) osReadAhead(fp_, tell(), n);
}

bool UnitFile::atEnd() {
  if (!fp_) return true;
  int c = std::fgetc(fp_);
  if (c == EOF) return true;
  std::ungetc(c, fp_);
  return false;
}

void UnitFile::seek(std::uint64_t offset) {
  if (fp_ && !osSeek(fp_, offset)) {
    noteFailure(osLastFailure());
    writeFailed();
  }
}

std::uint64_t UnitFile::tell() {
  std::uint64_t p = 0;
  if (!fp_ || !osTell(fp_, p)) return 0;
  return p;
}

// What the file system holds, or more while written bytes still wait in the buffer: they end at the
// current position.
std::uint64_t UnitFile::size() {
  std::uint64_t onDisk = 0;
  if (!fp_ || !osFileSize(fp_, onDisk)) return 0;
  return std::max(onDisk, tell());
}

bool UnitFile::closeQuietly() { return finish(closeStream()); }

bool UnitFile::closeStream() {
  bool ok = true;
  if (fp_) {
    if (std::ferror(fp_)) ok = false;
    if (std::fclose(fp_) != 0) {
      // The buffer's last bytes are written at the close: its failure is the first one met.
      const OsFailure why = osLastFailure();
      if (ok && !failed_) failure_ = why;
      ok = false;
    }
    fp_ = nullptr;
  }
  delete[] buffer_;
  buffer_ = nullptr;
  return ok && !failed_;
}

// After the stream is closed (cleanly when ok): a new output takes its name, alone or with its group, or
// is removed.
bool UnitFile::finish(bool ok) {
  if (together_) return finishTogether(ok);
  if (!temporary_.empty()) {
    std::size_t failedAt = 0;
    OsFailure why;
    std::vector<OsLeftFile> left;
    if (!osFinishTogether({OsReplacement{temporary_, final_}}, ok, failedAt, why, left) && ok) {
      failure_ = why;
      ok = false;
    }
    noteLeft(leftFileLines(left, {shown_}), ok);
    letGoOfTemporary();
  }
  return ok;
}

// Lines that name files left: at once after a clean end, else after the error that reports the failure.
void UnitFile::noteLeft(std::vector<std::string> lines, bool ok) {
  if (ok) {
    sayLines(lines);
    return;
  }
  failureNotes_.insert(failureNotes_.end(), lines.begin(), lines.end());
}

std::vector<std::string> UnitFile::takeFailureNotes() { return std::exchange(failureNotes_, {}); }

// Closed (cleanly when ok): the file waits for the rest of its group under its temporary name, which is
// then all that its hold on the run's unfinished outputs removes; the last one names them all.
bool UnitFile::finishTogether(bool ok) {
  const std::shared_ptr<OutputNames> group = std::move(together_);
  --group->open;
  if (!ok) {
    group->givenUp = true;
    if (!temporary_.empty()) noteLeft(leftFileLines(osRemoveTemporary(temporary_), {}), false);
  } else if (!temporary_.empty()) {
    OutputNames::Waiting waiting{temporary_, final_, shown_};
    waiting.hold = osHoldUnfinished(
        [temporary = temporary_] { sayLines(leftFileLines(osRemoveTemporary(temporary), {})); });
    group->waiting.push_back(std::move(waiting));
  }
  letGoOfTemporary();
  std::string failed;
  OsFailure why;
  std::vector<std::string> notes;
  if (group->open == 0 && !nameTogether(*group, failed, why, notes)) {
    if (ok && !failed.empty()) {
      failedAs_ = failed;
      failure_ = why;
    }
    ok = false;
  }
  noteLeft(std::move(notes), ok);
  return ok;
}

// The first failure of a file is its reason: later ones follow from it.
void UnitFile::noteFailure(const OsFailure& why) {
  if (!failed_) failure_ = why;
  failed_ = true;
}

// Nothing reports the failure of a file given up: the files it left are named at once.
void UnitFile::discard() {
  closeStream();
  finish(false);
  sayLines(takeFailureNotes());
}

void UnitFile::letGoOfTemporary() {
  osLetGoUnfinished(hold_);
  hold_ = 0;
  temporary_.clear();
  final_.clear();
}

void UnitFile::close() {
  if (!closeQuietly()) {
    failed_ = false;
    writeFailed();
  }
}

std::string UnitFile::failureLine() const {
  return osWithReason((input_ ? "ERROR - Could not read file: " : "ERROR - Could not write file: ") + failedName(),
                      failure_);
}

void UnitFile::writeFailed() {
  failed_ = true;
  consoleWriteLine();
  consoleWriteLine(failureLine());
  sayLines(takeFailureNotes());
  EXITS();
}
