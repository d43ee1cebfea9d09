// Output names of .xmdf datasets (see xmdf_names.h).
#include "inputs/xmdf_names.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "driver/data_types.h"
#include "driver/options.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/units.h"
#include "inputs/dat_names.h"
#include "inputs/dataset.h"
#include "inputs/xmdf_times.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

constexpr std::size_t kPartLength = 40;

std::string cut40(const std::string& s) { return std::string(contentOf(xmdfCutName(s, kPartLength))); }

// Folder and name of a path, each held in 40 characters (this naming splits the path afresh).
void splitForNames(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t first = path.find('/');
  const std::size_t last = path.rfind('/');
  folder.clear();
  if (first == std::string::npos) {
    name = cut40(path);
    return;
  }
  if (last > first + 1) folder = cut40(path.substr(first + 1, last - first - 1));
  name = cut40(path.substr(last + 1));
}

// A "Times" dataset that cannot be converted: reported, and left out of every selection.
void skipTimesDataset(XmdfOutput& out, const std::string& message) {
  xmdfBlankThen(message);
  consoleWriteLine("   This dataset is skipped.");
  out.skipped = true;
}

void nameTimesDataset(XmdfOutput& out, const std::string& stem, const std::string& name, bool isVector) {
  if (isVector) {
    skipTimesDataset(out, "WARNING - Unexpected vector dataset in \\Times\\ folder: " + name);
    return;
  }
  out.baseName = stem + "_times_" + xmdfNamePart(name);
  double x = 0.0;
  const bool duration = FLAGEXISTS(name, "Duration Above");
  const bool firstDepth = !duration && FLAGEXISTS(name, "Time of First Depth");
  if (duration || firstDepth) {
    if (!xmdfNameNumber(name, 1, x, true)) {
      skipTimesDataset(out, "WARNING - Extracting output time for " + name);
      return;
    }
    out.timeCode = x + (duration ? 100000.0 : 200000.0);
  } else if (FLAGEXISTS(name, "Time of Peak V")) {
    out.timeCode = 900002.0;
  } else if (FLAGEXISTS(name, "Time of Peak h")) {
    out.timeCode = 900001.0;
  } else {
    skipTimesDataset(out, "WARNING - Unexpected of data name - " + name);
  }
}

void nameOtherDataset(XmdfOutput& out, const std::string& stem, const std::string& folder, const std::string& name,
                      bool isVector) {
  if (ASAME(folder, "Maximums")) {
    out.kind = 2;
    out.timeCode = 99999.0;
  } else if (ASAME(folder, "Minimums")) {
    out.kind = 3;
    out.timeCode = -99999.0;
  } else {
    out.kind = ASAME(folder, "Temporal") ? 1 : 4;
    out.allTimes = true;
  }
  const int row = dataTypeRowOfName(name);
  if (row > 0) {
    out.baseName = stem + "_" + dataTypeCode(row);
  } else {
    xmdfBlankThen("WARNING - Unexpected data name - " + name);
    out.baseName = stem + (folder.empty() ? std::string() : xmdfNamePart(folder)) + xmdfNamePart(name);
  }
  if (isVector) out.baseName += "vec";
}

void nameCatalogue(XmdfCatalogue& c, const std::string& stem, bool isVector) {
  for (int j = 1; j <= c.nDatasets; ++j) {
    XmdfOutput& out = c.outputs[static_cast<std::size_t>(j)];
    const std::string& path = c.paths[static_cast<std::size_t>(j)];
    std::string folder, name;
    splitForNames(path, folder, name);
    out.allTimes = false;
    out.skipped = false;
    out.timeDecimals = 4;
    if (ASAME(folder, "Times")) {
      nameTimesDataset(out, stem, name, isVector);
    } else {
      nameOtherDataset(out, stem, folder, name, isVector);
    }
    if (out.skipped) continue;
    xmdfBlankThen("Input data: " + path);
    consoleWriteLine((isVector ? "Output file prefix: " : "Output file: ") +
                     osShownName(out.baseName, OsNameRole::Output));
  }
}

// Whether the run writes a single file: one dataset selected, converted at one time (or holding one).
bool writesOneFile(const XmdfFile& f, const Options& o, int nTimes) {
  int selected = 0;
  for (const XmdfCatalogue* c : {&f.scalar, &f.vector})
    for (int j = 1; j <= c->nDatasets; ++j)
      if (c->outputs[static_cast<std::size_t>(j)].export_) ++selected;
  return selected <= 1 && (o.timeGiven || nTimes == 1);
}

}  // namespace

std::string xmdfNamePart(const std::string& text) {
  const unsigned codePage = osNameCodePage();
  const std::string trimmed = TRIMF(text);
  std::string s;
  bool afterUnderscore = false;  // the last letter written is "_" (a letter of two bytes may end in 0x5F)
  for (std::size_t i = 0; i < trimmed.size();) {
    const std::size_t letter = nameLetterLength(trimmed, i, codePage);
    const char c = trimmed[i];
    const bool gap = letter == 1 && (c == ' ' || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*');
    if (!gap)
      s.append(trimmed, i, letter);
    else if (!afterUnderscore)
      s.push_back('_');
    afterUnderscore = gap || (letter == 1 && c == '_');
    i += letter;
  }
  return safeNamePart(s, codePage);
}

void xmdf_set_output_names(XmdfFileSet& set) {
  for (int i = 1; i <= set.nFiles; ++i) {
    XmdfFile& f = set.files[static_cast<std::size_t>(i)];
    const std::string stem = FILENAMEPATH(f.name);
    nameCatalogue(f.scalar, stem, false);
    nameCatalogue(f.vector, stem, true);
  }
}

void xmdf_register_outputs(XmdfFileSet& set, XmdfOutputFileList& list) {
  if (list.names.size() < static_cast<std::size_t>(kXmdfMaxOutputFiles)) list.names.resize(kXmdfMaxOutputFiles);
  auto visit = [&list](XmdfCatalogue& c) {
    for (int j = 1; j <= c.nDatasets; ++j) {
      XmdfOutput& out = c.outputs[static_cast<std::size_t>(j)];
      int slot = 0;
      for (int k = 1; k <= kXmdfMaxOutputFiles && slot == 0; ++k)
        if (ASAME(out.baseName, list.names[static_cast<std::size_t>(k - 1)])) slot = k;
      if (slot == 0) {
        // The list holds 100 names; a later one shares no slot and gets no number.
        if (list.count >= kXmdfMaxOutputFiles) {
          out.fileNumber = 0;
          continue;
        }
        list.names[static_cast<std::size_t>(list.count)] = out.baseName;
        slot = ++list.count;
        xmdfBlankThen("New Output File Detected: " + osShownName(out.baseName, OsNameRole::Output));
      }
      out.fileNumber = slot;
    }
  };
  for (int i = 1; i <= set.nFiles; ++i) {
    visit(set.files[static_cast<std::size_t>(i)].scalar);
    visit(set.files[static_cast<std::size_t>(i)].vector);
  }
}

namespace {

// The output name of the selected dataset of the pass at d.time (see xmdf_output_filename); quiet: the
// -out warning is not printed.
void composeOutputName(Dataset& d, const XmdfFileSet& set, const Options& o, int file, bool vectorPass, bool quiet) {
  const XmdfFile& f = set.files[static_cast<std::size_t>(file)];
  const XmdfCatalogue& c = f.catalogue(vectorPass);
  const char* ext = o.mif ? ".mif" : o.shp ? ".shp" : o.asc ? ".asc" : o.lp || o.cp || o.txt ? "" : nullptr;
  if (!ext) {
    xmdfBlankThen(std::string("ERROR - Should not be here [adding extension type], contact ") + kSupportAddress);
    EXITS();
  }
  const std::size_t k = static_cast<std::size_t>(c.iSelected);
  const XmdfPath& p = c.parsed[k];
  // The writers read the dataset's name and folder (a water level's cut-off depth, a column's name, the
  // time of a Maximums row): -out changes the file's name and nothing else.
  const bool oneStep = c.nTimes == 1;
  d.name = p.name;
  if (!oneStep || !BLANK(std::string_view(p.folder))) d.folder = p.folder;
  if (o.out && writesOneFile(f, o, c.nTimes)) {
    // As for .dat results: the folder the user gave is kept, and only the output's own extension is
    // taken for one ("run.v1" gives run.v1.mif, "x.mif" stays x.mif).
    d.outputName = outputNameWithExtension(o.outName, ext);
    return;
  }
  std::string name = c.outputs[k].baseName;
  if (o.out) {
    // One -out name for several outputs would leave only the last: the -out name takes the place of
    // the .xmdf name, and the dataset and time parts keep the files apart.
    if (!quiet)
      xmdfBlankThen("WARNING - Output filename specified for more than one output, adding dataset and time to filename.");
    name = outputNameStem(o.outName, ext) + name.substr(std::min(name.size(), FILENAMEPATH(f.name).size()));
  }
  if ((o.asc || o.grid) && !o.sgs) name += o.gridSizeText;
  if (oneStep) {
    if (!BLANK(std::string_view(p.folder))) name += "_" + xmdfNamePart(xmdfCutName(p.folder, 3));
  } else {
    name += "_t" + AREALD(d.time, c.outputs[k].timeDecimals);
  }
  name += vectorComponentPart(o, vectorPass);
  d.outputName = name + ext;
}

}  // namespace

void xmdf_output_filename(Dataset& d, const XmdfFileSet& set, const Options& o, int file, int timeStep,
                          bool vectorPass) {
  (void)timeStep;
  composeOutputName(d, set, o, file, vectorPass, false);
}

namespace {

// The steps of one selected dataset that a pass writes: the step nearest the time asked for (one step
// alone, whatever the time), or every step.
std::vector<int> plannedSteps(const XmdfCatalogue& c, const Options& o) {
  std::vector<int> steps;
  if (o.timeGiven) {
    steps.push_back(c.nTimes == 1 ? 1 : xmdfNearestStep(c.times, c.nTimes, o.time));
  } else {
    for (int k = 1; k <= c.nTimes; ++k) steps.push_back(k);
  }
  return steps;
}

// One selected dataset and the names of everything the run will write for it.
struct PlannedOutputs {
  bool isVector = false;
  int dataset = 0;
  int nTimes = 0;                  // time steps of the dataset
  std::vector<float> times;        // the time of each step written
  std::vector<std::string> names;  // the output name at each of those times
};

// Output names compare as the file systems of the users see them: ignoring case.
std::string nameKey(const std::string& name) { return osNameApartKey(std::string(contentOf(name))); }

void composeAll(PlannedOutputs& p, XmdfFileSet& set, const Options& o, int file) {
  XmdfCatalogue& c = set.files[static_cast<std::size_t>(file)].catalogue(p.isVector);
  c.iSelected = p.dataset;
  c.nTimes = p.nTimes;
  p.names.clear();
  Dataset scratch;
  for (float t : p.times) {
    scratch.time = t;
    composeOutputName(scratch, set, o, file, p.isVector, true);
    p.names.push_back(scratch.outputName);
  }
}

bool distinctNames(const std::vector<std::string>& names) {
  std::set<std::string> keys;
  for (const std::string& n : names)
    if (!keys.insert(nameKey(n)).second) return false;
  return true;
}

// The times of one dataset the run writes, with names of as many decimals as tell them apart (as the
// times of a .dat file are); a time held twice, or one too wide for a name, ends the run.
PlannedOutputs planDataset(XmdfFileSet& set, const Options& o, int file, bool isVector, int j) {
  XmdfFile& f = set.files[static_cast<std::size_t>(file)];
  XmdfCatalogue& c = f.catalogue(isVector);
  const std::string& path = c.paths[static_cast<std::size_t>(j)];
  PlannedOutputs p;
  p.isVector = isVector;
  p.dataset = j;
  c.iSelected = j;
  xmdf_get_num_times(set, true, file, isVector, j);
  xmdf_get_times(set, true, file, isVector, j);
  p.nTimes = c.nTimes;
  for (int k : plannedSteps(c, o)) p.times.push_back(static_cast<float>(c.times[static_cast<std::size_t>(k)]));
  if (c.nTimes > 1 && !o.timeGiven) {
    std::vector<float> sorted(p.times);
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 1; k < sorted.size(); ++k)
      if (sorted[k] == sorted[k - 1])
        xmdfFail("ERROR - Output time " + AREAL(sorted[k]) + " appears more than once in dataset " + xmdfQuoted(path) +
                 " of " + f.shownName() + ": its outputs would replace each other.");
  }
  XmdfOutput& out = c.outputs[static_cast<std::size_t>(j)];
  // Names are written with a 20-character time field, so decimals beyond 18 cannot help.
  for (out.timeDecimals = 4;; ++out.timeDecimals) {
    composeAll(p, set, o, file);
    if (distinctNames(p.names)) break;
    if (out.timeDecimals >= 18)
      xmdfFail("ERROR - Two output times of dataset " + xmdfQuoted(path) + " of " + f.shownName() +
               " cannot be told apart in output names.");
  }
  return p;
}

// The part of a path that tells it from another's: the group where the groups differ, else the folder;
// "" where both are alike.
std::string tellingPart(const XmdfPath& mine, const XmdfPath& theirs) {
  if (!ASAME(mine.group, theirs.group) && !BLANK(std::string_view(mine.group))) return xmdfNamePart(mine.group);
  if (!ASAME(mine.folder, theirs.folder) && !BLANK(std::string_view(mine.folder))) return xmdfNamePart(mine.folder);
  return {};
}

}  // namespace

void xmdfDistinctOutputNames(XmdfFileSet& set, const Options& o) {
  // A text table takes every dataset into one file: the names are never file names there.
  if (o.txt && !o.cp && !o.lp) return;
  for (int i = 1; i <= set.nFiles; ++i) {
    XmdfFile& f = set.files[static_cast<std::size_t>(i)];
    const int selectedScalar = f.scalar.iSelected, selectedVector = f.vector.iSelected;
    std::vector<PlannedOutputs> plans;
    for (bool isVector : {false, true}) {
      const XmdfCatalogue& c = f.catalogue(isVector);
      for (int j = 1; j <= c.nDatasets; ++j)
        if (c.outputs[static_cast<std::size_t>(j)].export_) plans.push_back(planDataset(set, o, i, isVector, j));
    }
    // Each name goes to the first dataset (in the order of writing) that wants it; a later one is named
    // apart by the part of its path that differs, else by a number, and told so. owner: each name taken
    // (by its key), the dataset that takes it and the name as that one writes it.
    std::map<std::string, std::pair<const PlannedOutputs*, std::string>> owner;
    // The first of the names of q that another dataset took, and that dataset; nullptr when none is.
    auto clash = [&owner](const PlannedOutputs& q, std::size_t& at) -> const PlannedOutputs* {
      for (at = 0; at < q.names.size(); ++at) {
        auto it = owner.find(nameKey(q.names[at]));
        if (it != owner.end()) return it->second.first;
      }
      return nullptr;
    };
    for (PlannedOutputs& p : plans) {
      std::size_t at = 0;
      if (const PlannedOutputs* first = clash(p, at)) {
        XmdfCatalogue& c = f.catalogue(p.isVector);
        const XmdfCatalogue& theirs = f.catalogue(first->isVector);
        XmdfOutput& out = c.outputs[static_cast<std::size_t>(p.dataset)];
        const std::string shared = owner[nameKey(p.names[at])].second;
        const std::string base = out.baseName;
        const std::string part = tellingPart(c.parsed[static_cast<std::size_t>(p.dataset)],
                                             theirs.parsed[static_cast<std::size_t>(first->dataset)]);
        std::size_t unused = 0;
        bool apart = false;
        if (!part.empty()) {
          out.baseName = base + "_" + part;
          composeAll(p, set, o, i);
          apart = clash(p, unused) == nullptr;
        }
        for (int number = 2; !apart; ++number) {
          out.baseName = base + "_" + std::to_string(number);
          composeAll(p, set, o, i);
          apart = clash(p, unused) == nullptr;
        }
        const std::string& mine = c.paths[static_cast<std::size_t>(p.dataset)];
        xmdfBlankThen("WARNING - Datasets " + xmdfQuoted(theirs.paths[static_cast<std::size_t>(first->dataset)]) + " and " +
                      xmdfQuoted(mine) + " would both write " + osShownName(shared, OsNameRole::Output) + ".");
        consoleWriteLine("   " + xmdfQuoted(mine) + " is written to " + osShownName(p.names[at], OsNameRole::Output) +
                         (p.names.size() > 1 ? " (and its other times alike)" : "") + " instead.");
      }
      for (const std::string& n : p.names) owner.emplace(nameKey(n), std::make_pair(&p, n));
    }
    for (bool isVector : {false, true}) {
      XmdfCatalogue& c = f.catalogue(isVector);
      c.iSelected = isVector ? selectedVector : selectedScalar;
      c.nTimes = 0;
      c.times.clear();
    }
  }
}

std::vector<Dataset> xmdfPlannedSteps(XmdfFileSet& set, const Options& o) {
  constexpr int kFile = 1;
  XmdfFile& f = set.files[static_cast<std::size_t>(kFile)];
  std::vector<Dataset> steps;
  // One record through both passes, as the run's own: a dataset of one step outside a folder keeps the
  // folder of the one before it.
  Dataset d;
  for (bool isVector : {false, true}) {
    XmdfCatalogue& c = f.catalogue(isVector);
    const int selected = c.iSelected;
    for (int j = 1; j <= c.nDatasets; ++j) {
      if (!c.outputs[static_cast<std::size_t>(j)].export_) continue;
      c.iSelected = j;
      xmdf_get_num_times(set, true, kFile, isVector, j);
      xmdf_get_times(set, true, kFile, isVector, j);
      d.isVector = isVector;
      for (int k : plannedSteps(c, o)) {
        d.time = static_cast<float>(c.times[static_cast<std::size_t>(k)]);
        composeOutputName(d, set, o, kFile, isVector, true);
        steps.push_back(d);
      }
    }
    c.iSelected = selected;
    c.nTimes = 0;
    c.times.clear();
  }
  return steps;
}
