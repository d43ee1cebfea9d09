// The files a run reads (see run_inputs.h).
#include "foundation/run_inputs.h"

#include <unordered_map>
#include <vector>

#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "platform/console.h"
#include "platform/os.h"
#include "platform/output_replace.h"

namespace {

struct RunInput {
  std::string name;    // as the run named it
  std::string osName;  // as the operating system was given it
};

std::vector<RunInput>& inputs() {
  static std::vector<RunInput> list;
  return list;
}

// The file found for a name, for the rest of the run.
struct FoundInput {
  std::string name;    // as the run formed it, cleaned
  std::string osName;  // what osPath gave when it was found
  bool there = true;   // false: looked for beside a layer and not there
};

std::vector<FoundInput>& found() {
  static std::vector<FoundInput> list;
  return list;
}

// A name as the run forms it, in one spelling: blanks around it and doubled separators taken off.
std::string formed(std::string_view name) {
  std::string cleaned(name);
  CLEANPATH(cleaned);
  return cleaned;
}

const FoundInput* foundFor(const std::string& formedName) {
  for (const FoundInput& f : found())
    if (f.name == formedName) return &f;
  return nullptr;
}

struct AnsweredInput {
  std::string asked;  // the name as the run formed it (cleaned) of the file that was not there
  std::string answered;
};

std::vector<AnsweredInput>& answers() {
  static std::vector<AnsweredInput> list;
  return list;
}

// The name chosen for a file beside a layer, by the name in the layer's case (cleaned).
struct BesideChoice {
  std::string inLayerCase;
  std::string chosen;
};

std::vector<BesideChoice>& besideChoices() {
  static std::vector<BesideChoice> list;
  return list;
}

// ext (lower case) in the case of the layer's extension, letter by letter: ".mid" after ".MIF" is ".MID",
// ".dbf" after ".Shp" ".Dbf". As given where the two are not of one length.
std::string extInCaseOf(std::string_view ext, std::string_view layerExt) {
  std::string out(ext);
  if (layerExt.size() != out.size()) return out;
  for (std::size_t k = 0; k < out.size(); ++k)
    if (layerExt[k] >= 'A' && layerExt[k] <= 'Z' && out[k] >= 'a' && out[k] <= 'z')
      out[k] = static_cast<char>(out[k] - 'a' + 'A');
  return out;
}

// A name of a file to read that leads to none because it matches several ignoring case and none exactly
// (Linux): refused naming them, since taking any one of them could read a file the user did not mean.
void refuseNameOfSeveral(std::string_view name, const std::string& osName) {
  if (osExists(osName)) return;
  const std::string given(contentOf(name));
  const std::vector<std::string> matches = osCaseMatches(given);
  if (matches.size() < 2) return;
  std::string listed;
  for (std::size_t k = 0; k < matches.size(); ++k)
    listed += (k == 0 ? "" : k + 1 == matches.size() ? " and " : ", ") + matches[k];
  consoleWriteLine();
  consoleWriteLine("ERROR - " + given + " matches " + listed + " ignoring case, and none exactly.");
  consoleWriteLine("   Which one is meant cannot be told: give the one to read as it is spelled.");
  EXITS(kExitError);
}

}  // namespace

void noteRunInput(std::string_view name) {
  const std::string given(contentOf(name));
  if (given.empty()) return;
  const std::string key = formed(given);
  if (!foundFor(key)) found().push_back({key, osPath(given), true});
  const std::string os = inputOsPath(given);
  if (os.empty()) return;
  for (const RunInput& r : inputs())
    if (r.osName == os) return;
  inputs().push_back({given, os});
}

namespace {

// The input of the run at an output's operating-system name, found there (there: something stands at it).
std::string runInputAtOs(const std::string& os, bool there) {
  // The input exists (it was read), so an output that lands on it names that file: the system tells. An
  // output not there yet can be an input by its name alone (a run names all its outputs before the first).
  for (const RunInput& r : inputs())
    if (r.osName == os || (there && osSameFile(os, r.osName))) return r.name;
  return {};
}

}  // namespace

std::string runInputAt(std::string_view outputName) {
  const std::string given(contentOf(outputName));
  if (given.empty() || inputs().empty()) return {};
  const std::string os = osOutputPath(given);
  return runInputAtOs(os, osExists(os));
}

std::string inputOsPath(std::string_view name) {
  const FoundInput* f = foundFor(formed(name));
  if (f) return f->there ? f->osName : std::string();
  std::string os = osPath(name);
  refuseNameOfSeveral(name, os);
  return os;
}

std::string inputShownName(std::string_view name) {
  const FoundInput* f = foundFor(formed(name));
  return std::string(withoutBlanksAround(f ? osShownNameAs(name, f->osName) : osShownName(name)));
}

std::string inputNameTyped(std::string_view typed) {
  const std::string name(withoutBlanksAround(typed));
  if (name.empty() || name.size() == typed.size()) return name;
  const std::string key = formed(name);
  if (foundFor(key)) return name;
  // The leaf letter for letter, as an output's: a file of another case is no file of the name as typed.
  const std::string exact = osOutputPath(typed);
  if (osIsFile(exact)) found().push_back({key, exact, true});
  return name;
}

std::string inputBesideLayer(std::string_view stem, std::string_view ext, std::string_view layer) {
  const std::string asGiven = std::string(stem) + std::string(ext);
  const std::string inLayerCase = std::string(stem) + extInCaseOf(ext, FILEEXTKC(inputOsPath(layer)));
  if (inLayerCase == asGiven) return asGiven;
  const std::string key = formed(inLayerCase);
  for (const BesideChoice& c : besideChoices())
    if (c.inLayerCase == key) return c.chosen;
  const bool exactly = osIsFile(osOutputPath(inLayerCase));
  const std::string chosen = !exactly && osIsFile(osOutputPath(asGiven)) ? asGiven : inLayerCase;
  besideChoices().push_back({key, chosen});
  return chosen;
}

bool inputBesideThere(std::string_view name) {
  const std::string key = formed(name);
  if (const FoundInput* f = foundFor(key)) return f->there;
  const std::string os = osPath(name);
  refuseNameOfSeveral(name, os);
  const bool there = osExists(os);
  found().push_back({key, os, there});
  return there;
}

namespace {

[[noreturn]] void refuseOverInput(std::string_view outputName, const std::string& input, bool lineOpen) {
  if (lineOpen) consoleWriteLine();
  consoleWriteLine();
  consoleWriteLine("ERROR - Output " + osShownName(contentOf(outputName), OsNameRole::Output) + " would replace " +
                   inputShownName(input) + ", an input of this run.");
  consoleWriteLine("   The input is left as it is: give the output another name, or the input another place.");
  EXITS(kExitError);
}

}  // namespace

void refuseOutputOverInput(std::string_view outputName, bool lineOpen) {
  const std::string input = runInputAt(outputName);
  if (!input.empty()) refuseOverInput(outputName, input, lineOpen);
}

bool outputCompletedGoingBack(std::string_view outputName) {
  // A shapefile's .shp and .shx (their headers rewritten with the length and extent) and .dbf (its record
  // count), and an .asc grid (its rows written past the stream at the position the stream tells).
  const std::string ext = FILEEXT(contentOf(outputName));
  for (const char* back : {".shp", ".shx", ".dbf", ".asc"})
    if (ASAME(ext, back)) return true;
  return false;
}

namespace {

// The end of the run for an output that cannot be written: what stands at its name, and what to do.
[[noreturn]] void refuseUnwritable(const std::string& given, OsFileKind kind) {
  const char* why = "the run cannot write it.";
  const char* remedy = "move the folder away";
  switch (kind) {
    case OsFileKind::Pipe:
      why = "the output is completed by going back in it, which a pipe cannot take.";
      remedy = "remove the pipe";
      break;
    case OsFileKind::Socket: remedy = "remove the socket"; break;
    case OsFileKind::LinkLoop: remedy = "remove the link"; break;
    default: break;
  }
  consoleWriteLine();
  consoleWriteLine("ERROR - Output " + osShownName(given, OsNameRole::Output) + " " + inputRefusal(kind) + ": " + why);
  consoleWriteLine(std::string("   Nothing is written: ") + remedy + " or give the output another name, and run again.");
  EXITS(kExitError);
}

// A link at an output's name that leads into a folder that is not there is asked about, as an output
// whose own folder is missing is when it is opened, but now, before the first output: the folder may be
// made (a share mounted) and the run go on. The end of input ends the run, nothing written.
void askForLinkedFolder(const std::string& given, const std::string& folder) {
  const std::string said =
      "Output " + osShownName(given, OsNameRole::Output) + " " + inputRefusal(OsFileKind::LinkIntoNoFolder) + ": " +
      folder;
  consoleWriteLine();
  consoleWriteLine(" " + said);
  consoleWriteLine(" Nothing is written yet: create the folder (or remove the link), then press Enter.");
  consoleWriteLine();
  consoleWrite("Press Enter to Continue");
  std::string line;
  if (!consoleReadLine(line)) noAnswer(said + ".");
}

}  // namespace

void refusePlannedOutput(std::string_view outputName) {
  const std::string given(contentOf(outputName));
  if (given.empty()) return;
  const std::string os = osOutputPath(given);
  // One look at the name, through a link to where it leads (a link that leads nowhere is read through).
  std::string folder;
  OsFileKind kind = osOutputKind(os, folder);
  for (; kind == OsFileKind::LinkIntoNoFolder; kind = osOutputKind(os, folder)) askForLinkedFolder(given, folder);
  // A folder stops every output, a .cpg too: a set can neither write its .cpg there nor remove a stale
  // one (which it does with any file there). A socket or a loop of links stops every output, a .cpg too,
  // which a set may have to write.
  if (kind == OsFileKind::Folder || kind == OsFileKind::Socket || kind == OsFileKind::LinkLoop ||
      (kind == OsFileKind::Pipe && outputCompletedGoingBack(given)))
    refuseUnwritable(given, kind);
  if (inputs().empty()) return;
  const std::string input = runInputAtOs(os, kind != OsFileKind::Missing);
  if (!input.empty()) refuseOverInput(given, input, false);
}

void refuseOutputsSharingAFile(const std::vector<std::string>& outputs) {
  // Each output against those before it whose own name is its name ignoring case (osNameApartKey, as the
  // run keeps its names apart): a run names each file once, so groups stay small.
  std::unordered_map<std::string, std::vector<std::string>> earlier;
  for (const std::string& output : outputs) {
    const std::string given(contentOf(output));
    const std::string os = osOutputPath(given);
    std::vector<std::string>& group = earlier[osNameApartKey(FILENAMEEXT(given))];
    for (const std::string& before : group) {
      if (!osSameName(before, os)) continue;
      consoleWriteLine();
      consoleWriteLine("ERROR - Two outputs of this run would both be written to " +
                       osShownName(given, OsNameRole::Output) + ": the second would replace the first.");
      consoleWriteLine("   Nothing is written: give the inputs they are named after names that keep them apart, "
                       "and run again.");
      EXITS(kExitError);
    }
    group.push_back(os);
  }
}

namespace {

// The answer given for the file of this name, nullptr when none was.
AnsweredInput* answerFor(const std::string& asked) {
  for (AnsweredInput& a : answers())
    if (a.asked == asked) return &a;
  return nullptr;
}

}  // namespace

void noteAnsweredInput(std::string_view asked, std::string_view answered) {
  // By the name as formed, not by the file it leads to: a later output of that name leads elsewhere.
  const std::string key = formed(asked);
  if (AnsweredInput* a = answerFor(key))
    a->answered = std::string(contentOf(answered));
  else
    answers().push_back({key, std::string(contentOf(answered))});
}

std::string answeredInputFor(std::string_view name) {
  const AnsweredInput* a = answerFor(formed(name));
  return a ? a->answered : std::string();
}

void forgetRunInputs() {
  inputs().clear();
  found().clear();
  answers().clear();
  besideChoices().clear();
}
