// The files a run reads (see run_inputs.h).
#include "foundation/run_inputs.h"

#include <vector>

#include "foundation/text.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

struct RunInput {
  std::string name;    // as the run named it
  std::string osName;  // as the operating system was given it
};

std::vector<RunInput>& inputs() {
  static std::vector<RunInput> list;
  return list;
}

struct AnsweredInput {
  std::string askedOs;  // the operating-system name of the file that was not there
  std::string answered;
};

std::vector<AnsweredInput>& answers() {
  static std::vector<AnsweredInput> list;
  return list;
}

}  // namespace

void noteRunInput(std::string_view name) {
  const std::string given(contentOf(name));
  if (given.empty()) return;
  const std::string os = osPath(given);
  for (const RunInput& r : inputs())
    if (r.osName == os) return;
  inputs().push_back({given, os});
}

std::string runInputAt(std::string_view outputName) {
  const std::string given(contentOf(outputName));
  if (given.empty() || inputs().empty()) return {};
  // The input exists (it was read), so an output that lands on it names that file: the system tells.
  const std::string os = osOutputPath(given);
  for (const RunInput& r : inputs())
    if (osSameFile(os, r.osName)) return r.name;
  return {};
}

void refuseOutputOverInput(std::string_view outputName, bool lineOpen) {
  const std::string input = runInputAt(outputName);
  if (input.empty()) return;
  if (lineOpen) consoleWriteLine();
  consoleWriteLine();
  consoleWriteLine("ERROR - Output " + osShownName(contentOf(outputName), OsNameRole::Output) + " would replace " +
                   osShownName(input) + ", an input of this run.");
  consoleWriteLine("   The input is left as it is: give the output another name, or the input another place.");
  EXITS(kExitError);
}

namespace {

// The answer given for the file of this name, nullptr when none was.
AnsweredInput* answerFor(const std::string& askedOs) {
  for (AnsweredInput& a : answers())
    if (a.askedOs == askedOs) return &a;
  return nullptr;
}

}  // namespace

void noteAnsweredInput(std::string_view asked, std::string_view answered) {
  const std::string os = osPath(std::string(contentOf(asked)));
  if (AnsweredInput* a = answerFor(os))
    a->answered = std::string(contentOf(answered));
  else
    answers().push_back({os, std::string(contentOf(answered))});
}

std::string answeredInputFor(std::string_view name) {
  const AnsweredInput* a = answerFor(osPath(std::string(contentOf(name))));
  return a ? a->answered : std::string();
}

void forgetRunInputs() {
  inputs().clear();
  answers().clear();
}
