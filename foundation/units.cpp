#include "foundation/units.h"

#include <array>
#include <memory>
#include <utility>

#include "foundation/format.h"
#include "foundation/paths.h"
#include "foundation/run_inputs.h"
#include "foundation/text.h"
#include "platform/console.h"
#include "platform/os.h"
#include "platform/os_failure.h"

namespace {

constexpr int kGeneralUnits = 1000;
constexpr int kSlots = 8;
constexpr int kPauseFlag = 33;

struct Slot {
  bool open = false;
  std::string mode = "  ";
  std::string name;
  int nameLen = 0;
};

struct UnitTables {
  int base = 1000;
  std::array<bool, 36> flags{};                       // 1..35
  std::array<bool, kGeneralUnits + 1> inUse{};        // 1..1000
  std::array<int, kGeneralUnits + 1> fileType{};      // 1..1000
  std::array<Slot, kSlots + 1> slots{};               // 1..8
  // Open files by position: 0..7 the slots (base-7 .. base), 8..1007 the general units (base+1 ..).
  std::array<std::unique_ptr<UnitFile>, kSlots + kGeneralUnits> files;

  UnitTables() { flags[kPauseFlag] = true; }
};

UnitTables& tables() {
  static UnitTables t;
  return t;
}

int slotUnit(int s) { return tables().base + s - kSlots; }
int generalUnit(int i) { return tables().base + i; }

// Position of a unit in the file array, -1 when the number is in neither table.
int filePosition(int unit) {
  int first = tables().base - kSlots + 1;
  int p = unit - first;
  return (p >= 0 && p < kSlots + kGeneralUnits) ? p : -1;
}

// Called for every write of every writer: one look-up, no search.
UnitFile* openFileOn(int unit) {
  UnitTables& t = tables();
  unsigned p = static_cast<unsigned>(unit - (t.base - kSlots + 1));
  if (p >= static_cast<unsigned>(kSlots + kGeneralUnits)) return nullptr;
  UnitFile* f = t.files[p].get();
  return f && f->isOpen() ? f : nullptr;
}

// Closes every open file without a word; false when an output could not be written completely or an
// input failed at its close. The error of the first such file (UnitFile::failureLine) goes to failedLine;
// the lines that name the files left by every failure go to notes.
bool closeEverythingQuietly(std::string& failedLine, std::vector<std::string>& notes) {
  bool ok = true;
  for (auto& f : tables().files) {
    if (f && f->isOpen() && !f->closeQuietly()) {
      if (ok) failedLine = f->failureLine();
      ok = false;
      const std::vector<std::string> left = f->takeFailureNotes();
      notes.insert(notes.end(), left.begin(), left.end());
    }
  }
  return ok;
}

// The end of a run through an error: the outputs not finished are given up (their temporary files
// removed, so files of the same names from earlier runs stay as they were), then the rest is closed.
// The files left on the way are named.
void closeEverythingAfterError() {
  osDiscardUnfinished();
  std::string failedLine, failed;
  OsFailure why;
  std::vector<std::string> notes;
  closeEverythingQuietly(failedLine, notes);
  UnitFile::takeLateFailure(failed, why, notes);
  sayLines(notes);
}

void announceClosed(int unit) { consoleWriteLine("...Closed File Unit:" + fmtI(unit, 4)); }


}  // namespace

namespace {

std::string& noAnswerNote() {
  static std::string note;
  return note;
}

}  // namespace

NoAnswerNote::NoAnswerNote(std::string line) : before_(std::move(noAnswerNote())) { noAnswerNote() = std::move(line); }

NoAnswerNote::~NoAnswerNote() { noAnswerNote() = std::move(before_); }

void noAnswer(std::string_view detail) {
  consoleWriteLine();
  consoleWriteLine();
  std::string line = "ERROR - No answer: the console input has ended.";
  if (!detail.empty()) line += " " + std::string(detail);
  consoleWriteLine(line);
  if (!noAnswerNote().empty()) consoleWriteLine(noAnswerNote());
  EXITS(kExitError);
}

namespace {

std::string answerOrEnd(std::string_view detail) {
  std::string line;
  if (!consoleReadLine(line)) noAnswer(detail);
  return line;
}

struct ModeInfo {
  bool known = false;
  bool input = false;
  bool io = false;
  OpenHow how = OpenHow::Read;
  bool big = false;
};

ModeInfo modeInfo(const std::string& m) {
  struct Row { const char* code; bool input; OpenHow how; bool big; };
  static const Row rows[] = {
      {"I ", true, OpenHow::Read, false},     {"UI", true, OpenHow::Read, false},
      {"BI", true, OpenHow::Read, false},     {"BE", true, OpenHow::Read, true},
      {"O ", false, OpenHow::Replace, false}, {"F ", false, OpenHow::Replace, false},
      {"UO", false, OpenHow::Replace, false}, {"BO", false, OpenHow::Replace, false},
      {"BN", false, OpenHow::Replace, true},  {"A ", false, OpenHow::Append, false},
      {"AB", false, OpenHow::Append, false},  {"S ", false, OpenHow::Keep, false},
      {"SB", false, OpenHow::Keep, false},    {"SE", false, OpenHow::Keep, true},
      {"IO", false, OpenHow::Keep, false},
  };
  ModeInfo info;
  for (const Row& r : rows) {
    if (m == r.code) {
      info.known = true;
      info.input = r.input;
      info.io = (m == "IO");
      info.how = r.how;
      info.big = r.big;
    }
  }
  return info;
}

// The name a file of the mode is opened under: an output keeps the case of its own name, a file to read is
// the one found for its name.
std::string osNameFor(const std::string& name, bool input) { return input ? inputOsPath(name) : osOutputPath(name); }

bool regularFileExists(const std::string& name, bool input) { return osIsFile(osNameFor(name, input)); }

// The unit of this run on which the file is open, 0 when none. The same file under another spelling
// (case, separators) is recognised by the file system.
int unitHolding(const std::string& name, bool input) {
  std::string target = osNameFor(name, input);
  auto& t = tables();
  for (int p = 0; p < kSlots + kGeneralUnits; ++p) {
    const auto& f = t.files[p];
    if (!f || !f->isOpen()) continue;
    // A new output is not on the disk under its name yet (an earlier file of that name may be): its name
    // tells.
    const std::string& pending = f->pendingName();
    const bool same = pending.empty() ? osSameFile(osNameFor(f->name(), f->isInput()), target)
                                      : osSameName(pending, target) || osSameFile(pending, target);
    if (same) return t.base - kSlots + 1 + p;
  }
  return 0;
}

// Closes a unit on behalf of the already-open question, directly: its table mark stays, so its number
// is not handed to another file while its owner still holds it; the owner's CLOSER clears it.
void closeForReuse(int unit) {
  UnitFile* f = openFileOn(unit);
  if (f && !f->closeQuietly()) {
    sayLines(f->takeFailureNotes());
    STOPRUN("  Unable to close file.");
  }
}

// The prompt for another name; returns the new name (or the old one after a blank reply). why says what
// is wrong with name, for the end of the run when no answer can come; input: the name is of a file to read.
std::string askForName(const std::string& name, std::string_view description, bool input,
                       std::string_view why = {}) {
  if (LENSL(description) > 0) {
    std::string question = "What is the " + std::string(contentOf(description)) + " file name? ";
    PROMPT(question, static_cast<int>(question.size()));
  } else {
    consoleWriteLine();
    consoleWrite("Check file exists and press enter or enter another file name: ");
  }
  const std::string what = LENSL(description) > 0 ? std::string(contentOf(description)) + " file name" : "file name";
  std::string reply = answerOrEnd(name.empty() ? "No " + what + " given."
                                               : "No other " + what + " given: " + std::string(why));
  if (BLANK(std::string_view(reply))) {
    consoleWriteLine();
    consoleWriteLine("No file name entered.  Trying file again...");
    return name;
  }
  return fileNameTyped(reply, input);
}

}  // namespace

void INITUNITS(int base) {
  forgetRunInputs();
  auto& t = tables();
  for (auto& f : t.files)
    if (f && !f->closeQuietly()) sayLines(f->takeFailureNotes());
  t.base = base < 9 ? 9 : base;
  for (int s = 1; s <= kSlots; ++s) {
    t.slots[s].mode = "  ";
    t.slots[s].nameLen = 0;
    t.slots[s].open = false;
  }
  for (int i = 1; i <= kGeneralUnits; ++i) {
    t.fileType[i] = 0;
    t.inUse[i] = false;
  }
  t.flags[kPauseFlag] = true;
}

void unitsReset() {
  auto& t = tables();
  for (auto& f : t.files) f.reset();
  t.flags.fill(false);
  for (auto& s : t.slots) s = Slot();
  INITUNITS(1000);
}

bool exitPauseOn() { return tables().flags[kPauseFlag]; }
void setExitPause(bool on) { tables().flags[kPauseFlag] = on; }

bool unitFlag(int letter) { return letter >= 1 && letter <= 26 && tables().flags[letter]; }

void CLOSER(int& unit) {
  auto& t = tables();
  for (int s = 1; s <= kSlots; ++s) {
    if (slotUnit(s) != unit) continue;
    if (t.slots[s].open) {
      if (UnitFile* f = openFileOn(unit)) f->close();
      announceClosed(unit);
      t.slots[s].open = false;
      unit = 0;
    }
    t.slots[s].open = false;
    return;
  }
  for (int i = 1; i <= kGeneralUnits; ++i) {
    if (generalUnit(i) != unit) continue;
    if (t.inUse[i]) {
      if (UnitFile* f = openFileOn(unit)) f->close();
      announceClosed(unit);
      t.inUse[i] = false;
      unit = 0;
    }
    t.inUse[i] = false;
    return;
  }
}

bool pauseWithText(std::string_view text) {
  consoleWrite(text);
  std::string line;
  if (consoleReadLine(line)) return true;
  consoleWriteLine();
  return false;
}

void PAUSER() {
  consoleWriteLine();
  pauseWithText("Press Enter to Continue");
}

void EXITS(int status) {
  if (status != kExitNormal) {
    closeEverythingAfterError();
  } else {
    std::string failedLine, lateName;
    OsFailure lateWhy;
    std::vector<std::string> notes;
    const bool closed = closeEverythingQuietly(failedLine, notes);
    // A group of outputs that could not take its names when its last file was closed.
    const bool late = UnitFile::takeLateFailure(lateName, lateWhy, notes);
    if (!closed || late) {
      if (closed) failedLine = osWithReason("ERROR - Could not write file: " + lateName, lateWhy);
      consoleWriteLine();
      consoleWriteLine(failedLine);
      sayLines(notes);
      osDiscardUnfinished();
      status = kExitError;
    }
  }
  if (exitPauseOn()) {
    consoleWriteLine();
    pauseWithText("Press Enter to Close");
  }
  consoleFlush();
  throw RunEnd{status};
}

void STOPRUN(std::string_view stopText) {
  closeEverythingAfterError();
  consoleWriteLine(stopText);
  consoleFlush();
  throw RunEnd{kExitError};
}

void CLOSEALL() {
  consoleWriteLine();
  consoleWriteLine("Closing all file units...");
  auto& t = tables();
  for (int s = 1; s <= kSlots; ++s)
    if (t.slots[s].open)
      if (UnitFile* f = openFileOn(slotUnit(s))) f->close();
  for (int i = 1; i <= kGeneralUnits; ++i)
    if (t.inUse[i])
      if (UnitFile* f = openFileOn(generalUnit(i))) f->close();
}

int UNITFILETYPE(int unit) {
  int i = unit - tables().base;
  return (i >= 1 && i <= kGeneralUnits) ? tables().fileType[i] : 0;
}

void SETFLAGS() {
  consoleWrite("Set flags: ");
  std::string answer = answerOrEnd("No flags given.");
  for (std::size_t k = 0; k < answer.size() && k < 26; ++k) {
    char c = answer[k];
    if (c >= 'a' && c <= 'z') tables().flags[c - 'a' + 1] = true;
    if (c >= 'A' && c <= 'Z') tables().flags[c - 'A' + 1] = true;
  }
}

bool SAMESIGN(float a, float b) { return !((a < 0.0f && b >= 0.0f) || (a >= 0.0f && b < 0.0f)); }

UnitFile& unitFile(int unit) {
  if (UnitFile* f = openFileOn(unit)) return *f;
  consoleWriteLine();
  consoleWriteLine("SOFTWARE CHECK - No file open on unit" + fmtI(unit, 6));
  EXITS(kExitError);
}

bool unitIsOpen(int unit) { return openFileOn(unit) != nullptr; }

void OPENFREE(int& unit, std::string_view mode, std::string_view fileName, int n) {
  (void)n;
  std::string work = TRIMF(fileName);
  if (work.empty()) {
    closeEverythingAfterError();
    consoleWriteLine();
    consoleWriteLine(std::string("Empty filename specified.  Bailing out.  Please contact ") + kSupportAddress + ".");
    pauseWithText("Press Enter to Close");
    consoleFlush();
    throw RunEnd{kExitError};
  }
  auto& t = tables();
  int i = 1;
  while (i <= kGeneralUnits && t.inUse[i]) ++i;
  if (i > kGeneralUnits) STOPRUN("No free file numbers.");
  unit = generalUnit(i);
  OPENFILE(unit, work, mode, "");
  if (unit != 0 && unitIsOpen(unit)) {
    std::string ext = FILEEXT(work);
    t.fileType[i] = ext == ".mif" ? 101 : ext == ".mid" ? 102 : ext == ".12da" ? 111 : 0;
    t.inUse[i] = true;
  } else {
    // Nothing opened (unknown mode, failed append): the caller gets no unit and the entry stays free.
    unit = 0;
    t.inUse[i] = false;
  }
}

void OPENFILE(int& unit, std::string& fileName, std::string_view mode, std::string_view description) {
  std::string m = fmtA(mode, 2);
  ModeInfo info = modeInfo(m);
  int p = filePosition(unit);
  if (p < 0) {
    consoleWriteLine();
    consoleWriteLine("SOFTWARE CHECK - Unit" + fmtI(unit, 6) + " is not a unit of the file-unit manager");
    EXITS(kExitError);
  }
  auto& slotFile = tables().files[p];
  if (info.input && !contentOf(fileName).empty()) {
    // A file answered for this one before is read again without asking, also where an output of the run
    // has since taken the name.
    const std::string answered = answeredInputFor(fileName);
    if (!answered.empty()) fileName = answered;
  }
  const std::string asked = fileName;
  bool answeredAtPrompt = false;
  bool typedAtPrompt = false;  // the name is an answer (also to the question for a name never given)
  for (;;) {
    if (contentOf(fileName).empty()) {
      fileName = askForName(std::string(), description, info.input);
      typedAtPrompt = true;
      continue;
    }
    CLEANPATH(fileName);
    const std::string shown = info.input ? inputShownName(fileName) : osShownName(fileName, OsNameRole::Output);
    consoleWriteLine();
    consoleWrite("Trying to open file " + shown + "...");
    if (info.how == OpenHow::Replace && !info.input) refuseOutputOverInput(fileName);
    bool exists = regularFileExists(fileName, info.input);
    int holder = unitHolding(fileName, info.input);
    if (holder != 0 && !info.input && m[0] != 'A' && m[0] != 'S') {
      consoleWriteLine();
      consoleWrite(shown + " is already open, close it? ");
      std::string answer = answerOrEnd(shown + " is already open, and was not closed to open it again.");
      if (!answer.empty() && (answer[0] == 'Y' || answer[0] == 'y')) {
        closeForReuse(holder);
      } else {
        fileName = askForName(fileName, description, false, shown + " is already open.");
        continue;
      }
    }
    if (!info.known) {
      consoleWriteLine("  Unrecognised file type " + m + " file " + fmtA(fileName, 80));
      return;
    }
    if (!slotFile) slotFile = std::make_unique<UnitFile>();
    if (slotFile->isOpen()) slotFile->close();
    if (info.input) {
      const OsFileKind kind = fileKind(fileName);
      if (kind == OsFileKind::Regular) {
        if (!slotFile->open(fileName, info.how, info.big)) {
          consoleWriteLine("Can't Open");
          consoleWriteLine();
          consoleWriteLine("ERROR - Could not open file for reading: " + shown);
          EXITS(kExitError);
        }
        noteRunInput(fileName);
        if (answeredAtPrompt) noteAnsweredInput(asked, fileName);
        consoleWriteLine("OK.");
        consoleWriteLine("Opened File Unit:" + fmtI(unit, 4));
        return;
      }
      const std::string why = "\"" + shown + "\" " + inputRefusal(kind);
      if (kind != OsFileKind::Missing && kind != OsFileKind::Folder && !typedAtPrompt) {
        // A pipe or a device named is given on purpose, never by a slip of the keyboard: refused, not asked
        // again. One answered is refused at its prompt, which comes again, so the next answer is for this file.
        consoleWriteLine("Can't Open");
        consoleWriteLine();
        consoleWriteLine("ERROR - Could not open file for reading: " + why + ".");
        EXITS(kExitError);
      }
      consoleWriteLine();
      // There, but no file to read (a folder; a pipe or a device answered): "cannot be found" would send the
      // user looking.
      consoleWriteLine("CHECK 0008 - " + why);
      fileName = askForName(fileName, description, true, why + ".");
      answeredAtPrompt = true;
      typedAtPrompt = true;
      continue;
    }
    if (info.io) {
      slotFile->open(fileName, info.how, info.big);
      return;
    }
    for (;;) {
      if (slotFile->open(fileName, info.how, info.big)) {
        consoleWriteLine("OK.  File Unit:" + fmtI(unit, 4));
        slotFile->sayOpenWarnings();
        return;
      }
      if (m == "A " && exists) {
        consoleWriteLine("FAILED.  No File Unit allocated.");
        unit = 0;
        return;
      }
      const OsFailure why = slotFile->failure();
      consoleWriteLine("Can't Open");
      consoleWriteLine();
      if (osFailureIsNameTooLong(why) || osFailureIsNoRoom(why)) {
        // Trying again cannot help: the name is too long for the system, or the device has no room for
        // the new file (writing over the earlier one instead would lose it when the room runs out).
        consoleWriteLine(osWithReason("ERROR - Could not open file: " + shown, why));
        EXITS(kExitError);
      }
      consoleWriteLine(osWithReason(" Can't open: " + shown, why));
      consoleWriteLine();
      consoleWriteLine(" Another application or user maybe using it,");
      consoleWriteLine("    or the file's folder does not exist.");
      consoleWriteLine(" If so, close the file or create file path.");
      consoleWriteLine();
      consoleWrite("Press Enter to Continue");
      std::string line;
      if (!consoleReadLine(line)) noAnswer(osWithReason("Could not open file: " + shown, why));
    }
  }
}

void PROMPT(std::string_view text, int n) {
  if (n <= 0) return;
  std::string out(text.substr(0, static_cast<std::size_t>(n)));
  out.resize(static_cast<std::size_t>(n), ' ');
  consoleWrite(out);
}

void PROMPTL(std::string_view text) { PROMPT(text, LENSL(text)); }

void ASKLINE(std::string& text, int& n) {
  text = answerOrEnd("No line given.");
  n = LENSL(std::string_view(text));
}

bool ASKYES(std::string_view question) {
  consoleWrite(std::string(question) + "? ");
  std::string answer = answerOrEnd("The question was: " + std::string(question) + "?");
  return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

std::string askValue(std::string_view detail) { return std::string(withoutBlanksAround(answerOrEnd(detail))); }

std::string fileNameTyped(std::string_view typed, bool input) {
  // A file of the name as typed is the one meant; else blanks, TABs (a spreadsheet cell copied) and
  // carriage returns around the name go.
  const auto nameOf = [input](std::string_view t) {
    return input ? inputNameTyped(t) : std::string(withoutBlanksAround(t));
  };
  const std::string answer = nameOf(typed);
  if (answer.size() < 3 || answer.front() != '"' || answer.back() != '"') return answer;
  const std::string_view inner = std::string_view(answer).substr(1, answer.size() - 2);
  // One pair around one name: a quote inside, or nothing but blanks between them, is no such answer.
  if (inner.find('"') != std::string_view::npos || BLANK(inner) || fileExists(answer)) return answer;
  return nameOf(inner);
}

int LENSL(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return static_cast<int>(n);
}

int LENSL(std::string& text) {
  int n = LENSL(std::string_view(text));
  if (n > 0 && static_cast<std::size_t>(n) < text.size()) text[n] = '\0';
  return n;
}

int CTERMINATE(std::string& text) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == ' ' || text[k] == '\0') {
      text[k] = '\0';
      return static_cast<int>(k);
    }
  }
  return static_cast<int>(text.size());
}

// ---- Named slots -------------------------------------------------------------------------------------

void OPENER(int slot, int& unit, std::string_view mode, std::string_view description, int askFlag) {
  if (slot > kSlots || slot < 1) STOPRUN("Incorrect file number - OPENER");
  Slot& s = tables().slots[slot];
  if (s.open) STOPRUN("File already opened - OPENER");
  if (askFlag <= 0 && s.nameLen <= 0) EXITS(kExitError);
  unit = slotUnit(slot);
  s.mode = fmtA(mode, 2);
  std::string name = s.nameLen > 0 ? s.name : std::string();
  OPENFILE(unit, name, mode, description);
  // The typed or cleaned name becomes the slot's name, its length with it.
  s.name = name;
  s.nameLen = static_cast<int>(name.size());
  s.open = unit != 0 && unitIsOpen(unit);
}

void OPENNAMED(int slot, int& unit, std::string_view fileName, std::string_view mode, std::string_view description,
               int askFlag) {
  if (slot > kSlots || slot < 1) STOPRUN("Incorrect file number - OPENER");
  Slot& s = tables().slots[slot];
  s.name = TRIMF(fileName);
  s.nameLen = static_cast<int>(s.name.size());
  OPENER(slot, unit, mode, description, askFlag);
}

void OPENDERIVED(int slot, int& unit, std::string_view mode, std::string_view description, int askFlag,
                 std::string_view prefix) {
  if (slot > kSlots || slot < 1) STOPRUN("Incorrect file number - OPENER");
  Slot& s = tables().slots[slot];
  if (s.nameLen == 0) {
    const Slot& first = tables().slots[1];
    std::string base = first.name.substr(0, static_cast<std::size_t>(first.nameLen));
    if (base.size() >= 2 && base[1] == '_') base.erase(0, 2);
    s.name = std::string(prefix) + base;
    s.nameLen = static_cast<int>(s.name.size());
  }
  OPENER(slot, unit, mode, description, askFlag);
}

void OPENPREFIXED(int& unit, std::string_view mode, std::string_view prefix, std::string_view suffix) {
  const Slot& first = tables().slots[1];
  std::string base = first.name.substr(0, static_cast<std::size_t>(first.nameLen));
  if (base.size() >= 2 && base[1] == '_') base.erase(0, 2);
  OPENFREE(unit, mode, REMOVESPACES(prefix) + base + REMOVESPACES(suffix));
}

void OPENSTD() {
  int inputUnit = 0;
  int outputUnit = 0;
  OPENER(1, inputUnit, "I ", "input", 8);
  OPENER(2, outputUnit, "F ", "output", 9);
}

void CLEARNAME(int slot) {
  if (slot < 1 || slot > kSlots) return;
  tables().slots[slot].name.clear();
  tables().slots[slot].nameLen = 0;
}

bool NAMED(int slot) {
  if (slot < 1 || slot > kSlots) STOPRUN("Invalid file number - NAMED");
  return tables().slots[slot].nameLen > 0;
}

std::string GETNAM(int slot) {
  if (slot < 1 || slot > kSlots) STOPRUN("Invalid file number - GETNAM");
  const Slot& s = tables().slots[slot];
  return s.name.substr(0, 80);
}
