// Dataset selection (see xmdf_select.h).
#include "inputs/xmdf_select.h"

#include <utility>
#include <vector>

#include "driver/data_types.h"
#include "driver/options.h"
#include "foundation/number_text.h"
#include "foundation/text.h"
#include "foundation/units.h"
#include "inputs/dataset.h"
#include "inputs/xmdf_search.h"
#include "platform/console.h"

namespace {

void exportDataset(XmdfCatalogue& c, int j) {
  if (j < 1 || j > c.nDatasets) return;
  XmdfOutput& out = c.outputs[static_cast<std::size_t>(j)];
  if (!out.skipped) out.export_ = true;
}

void exportAll(XmdfCatalogue& c) {
  for (int j = 1; j <= c.nDatasets; ++j) exportDataset(c, j);
}

// Exports the datasets of the folder; false when no dataset of the catalogue is in it.
bool exportFolder(XmdfCatalogue& c, const std::string& folder) {
  bool held = false;
  for (int j = 1; j <= c.nDatasets; ++j) {
    if (!xmdfSameName(c.parsed[static_cast<std::size_t>(j)].folder, folder)) continue;
    held = true;
    exportDataset(c, j);
  }
  return held;
}

// The folder that the text of -folder names: the text less the separators (and quote marks) around it, so
// that "Maximums/" and "/Maximums" name the folder as a path holds it between its separators, as
// -pathTemporal/ finds the datasets of Temporal.
std::string folderNamed(const std::string& text) {
  constexpr std::string_view kAround = "/\\\"' \t\r";
  const std::size_t first = text.find_first_not_of(kAround);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(kAround) - first + 1);
}

// A -folder text that names no folder of the file: refused, naming what -folder takes and the folders
// the file holds, rather than converting nothing and ending with "No data processed".
[[noreturn]] void noSuchFolder(const XmdfFile& f, const std::string& text) {
  xmdfBlankThen("ERROR - -folder" + text + " names no folder of " + f.shownName() +
                ": -folder takes the name of a folder of the file written after it, as -folderMaximums.");
  std::vector<std::string> folders;
  for (const XmdfCatalogue* c : {&f.scalar, &f.vector}) {
    for (int j = 1; j <= c->nDatasets; ++j) {
      const std::string& folder = c->parsed[static_cast<std::size_t>(j)].folder;
      bool listed = folder.empty();
      for (const std::string& l : folders) listed = listed || xmdfSameName(l, folder);
      if (!listed) folders.push_back(folder);
    }
  }
  std::string list;
  for (std::size_t k = 0; k < folders.size(); ++k)
    list += (k == 0 ? "" : k + 1 == folders.size() ? " and " : ", ") + xmdfQuoted(folders[k]);
  consoleWriteLine(folders.empty() ? "   No dataset of " + f.shownName() + " is in a folder."
                                   : "   The folders of " + f.shownName() + ": " + list + ".");
  EXITS();
}

void keepOnlyFolder(XmdfCatalogue& c, const std::string& folder) {
  for (int j = 1; j <= c.nDatasets; ++j) {
    XmdfOutput& out = c.outputs[static_cast<std::size_t>(j)];
    if (out.export_ && !ASAME(c.parsed[static_cast<std::size_t>(j)].folder, folder)) out.export_ = false;
  }
}

void sayDataTypeCodes() {
  consoleWriteLine("   The data-type codes, each beside the dataset name it stands for (-typeAll takes every dataset):");
  for (const std::string& line : dataTypeCodeLines()) consoleWriteLine(line);
}

void selectByType(XmdfFile& f, const Options& o) {
  bool matched = false;
  for (int k = 1; k <= kDataTypeCount; ++k) {
    const std::size_t r = static_cast<std::size_t>(k);
    if (!f.typePresent[r] || !ASAME(dataTypeCode(k), o.typeText)) continue;
    matched = true;
    if (f.typeIsVector[r]) {
      xmdfBlankThen("Processing vector type data for " + dataTypeName(k));
      exportDataset(f.vector, f.vectorMaxIndex[r]);
      exportDataset(f.vector, f.vectorMinIndex[r]);
      exportDataset(f.vector, f.vectorTemporalIndex[r]);
    } else {
      xmdfBlankThen("Processing scalar type data for " + dataTypeName(k));
      exportDataset(f.scalar, f.scalarMaxIndex[r]);
      exportDataset(f.scalar, f.scalarMinIndex[r]);
      exportDataset(f.scalar, f.scalarTemporalIndex[r]);
    }
  }
  if (matched) return;
  xmdfBlankThen("ERROR - Specified " + o.typeText + " not found.");
  // A code of the table that no dataset of the file carries needs no more; any other text was most
  // likely meant as a dataset name.
  if (!dataTypeNameOfCode(o.typeText).empty()) return;
  consoleWriteLine("   -type takes a data-type code (as -typed), not a dataset name; " + o.typeText +
                   " is no data-type code.");
  const int row = dataTypeRowOfName(o.typeText);
  if (row > 0)
    consoleWriteLine("   " + dataTypeName(row) + " is the dataset name of data-type code " + dataTypeCode(row) +
                     ": give -type" + dataTypeCode(row) + ".");
  sayDataTypeCodes();
}

// The time code of the time-of-peak datasets of a -type code: "h" the peak levels, "v" the peak
// velocities; 0 for any other code.
float peakCodeOf(const std::string& typeText) {
  if (ASAME(typeText, "h")) return kTimePeakLevel;
  if (ASAME(typeText, "v")) return kTimePeakVelocity;
  return 0.0f;
}

// -tmax asks for the time of peak: the Times folder's "Time of Peak" datasets (of the type's quantity,
// or every one when peakCode is 0), the only ones that hold it.
void keepOnlyPeak(XmdfFile& f, float peakCode) {
  std::vector<bool> peak(static_cast<std::size_t>(f.scalar.nDatasets) + 1, false);
  for (int p = 1; p <= f.nPeak; ++p) {
    const int j = f.peakIndex[static_cast<std::size_t>(p)];
    if (j >= 1 && j <= f.scalar.nDatasets && (peakCode == 0.0f || f.peakCode[static_cast<std::size_t>(p)] == peakCode))
      peak[static_cast<std::size_t>(j)] = true;
  }
  for (int j = 1; j <= f.scalar.nDatasets; ++j)
    if (!peak[static_cast<std::size_t>(j)]) f.scalar.outputs[static_cast<std::size_t>(j)].export_ = false;
  for (XmdfOutput& out : f.vector.outputs) out.export_ = false;
}

void selectPeakByType(XmdfFile& f, const Options& o) {
  const float code = peakCodeOf(o.typeText);
  if (code == 0.0f) return;
  xmdfBlankThen(std::string("Processing scalar type data for ") +
                (code == kTimePeakLevel ? "Time of Peak h" : "Time of Peak V"));
  exportAll(f.scalar);
  keepOnlyPeak(f, code);
}

bool anyExported(const XmdfFile& f) {
  for (const XmdfCatalogue* c : {&f.scalar, &f.vector})
    for (const XmdfOutput& out : c->outputs)
      if (out.export_) return true;
  return false;
}

// The time of peak that no dataset holds: said plainly rather than searched as a time.
[[noreturn]] void noPeakDataset(const XmdfFile& f, const Options& o) {
  const float code = o.typeAll ? 0.0f : peakCodeOf(o.typeText);
  if (code == 0.0f && o.typeGiven && !o.typeAll) {
    // Only levels and velocities have a time of peak: a dataset of any other type cannot exist, so the
    // refusal says what -tmax takes rather than naming one.
    xmdfBlankThen("ERROR - Nothing to convert at the time of peak (-tmax) of type " + o.typeText +
                  ": -tmax converts \"Time of Peak h\" or \"Time of Peak V\" and takes -typeh or -typeV.");
    EXITS();
  }
  const std::string what = code == kTimePeakLevel      ? "\"Time of Peak h\" dataset"
                           : code == kTimePeakVelocity ? "\"Time of Peak V\" dataset"
                                                       : "time of peak dataset";
  xmdfBlankThen("ERROR - No " + what + " in the Times folder of " + f.shownName() +
                ": nothing to convert at the time of peak (-tmax).");
  EXITS();
}

// The folder a time asked for is read from: Maximums for the maximum, Minimums for the minimum, else
// Temporal.
const char* timeFolder(float time) {
  if (isTimeCode(time, kTimeMaximum)) return "Maximums";
  if (isTimeCode(time, kTimeMinimum)) return "Minimums";
  return "Temporal";
}

// Keeps, of what the options selected, what the requested time asks for (see xmdf_select.h); with no
// time, datasets named directly switch the run to all times.
void filterByTime(XmdfFile& f, Options& o, bool namedDirectly, bool peakTime) {
  if (!o.timeGiven) {
    if (o.allTimes) return;
    if (namedDirectly) {
      xmdfBlankThen("Warning - No time input specified, outputting all times.");
      o.allTimes = true;
      return;
    }
    xmdfBlankThen("ERROR - Expecting an output time flag (-t, -max or -min)");
    EXITS();
  }
  if (namedDirectly) return;
  if (peakTime) {
    keepOnlyPeak(f, o.typeAll ? 0.0f : peakCodeOf(o.typeText));
    if (!anyExported(f)) noPeakDataset(f, o);
    return;
  }
  const char* folder = timeFolder(o.time);
  keepOnlyFolder(f.scalar, folder);
  keepOnlyFolder(f.vector, folder);
}

// A type and folder hold one dataset in the tables: of two mesh groups with the same type, the later
// is converted. The one passed over is named, with the options that reach it, so its results are not
// lost without a word.
void warnPassedOver(const XmdfFile& f, const Options& o) {
  for (const XmdfPassedOver& p : f.passedOver) {
    const XmdfCatalogue& c = f.catalogue(p.vector);
    const int kept = f.rowIndex(p.vector, p.folder, p.row);
    if (kept < 1 || kept > c.nDatasets || p.dataset < 1 || p.dataset > c.nDatasets) continue;
    if (!c.outputs[static_cast<std::size_t>(kept)].export_ || c.outputs[static_cast<std::size_t>(p.dataset)].skipped)
      continue;
    const std::string& passed = c.paths[static_cast<std::size_t>(p.dataset)];
    const std::string& folder = c.parsed[static_cast<std::size_t>(p.dataset)].folder;
    const std::string option = "-type" + o.typeText;
    xmdfBlankThen("WARNING - Dataset " + xmdfQuoted(passed) + " is passed over: " + option + " converts one " +
                  (p.vector ? "vector " : "scalar ") + dataTypeName(p.row) + " dataset of the " + folder +
                  " folder, the last listed, " + xmdfQuoted(c.paths[static_cast<std::size_t>(kept)]) + ".");
    consoleWriteLine("   To convert " + xmdfQuoted(passed) + ", run again with " + (p.vector ? "-v" : "-s") +
                     AINTEGER(p.dataset) + " in place of " + option + ", or with -Folder\"" + folder +
                     "\" for every dataset of that folder.");
  }
}

// The datasets selected (vector flag and number), before the time filter.
std::vector<std::pair<bool, int>> selectedDatasets(const XmdfFile& f) {
  std::vector<std::pair<bool, int>> list;
  for (bool vector : {false, true}) {
    const XmdfCatalogue& c = f.catalogue(vector);
    for (int j = 1; j <= c.nDatasets; ++j)
      if (c.outputs[static_cast<std::size_t>(j)].export_) list.emplace_back(vector, j);
  }
  return list;
}

// A time whose folder holds no dataset of what was selected: said, with the datasets the selection held
// in other folders, rather than left to the end's "No data processed".
void noDatasetAtTime(const XmdfFile& f, const Options& o, const std::vector<std::pair<bool, int>>& selected) {
  const std::string folder = timeFolder(o.time);
  std::string what = "Temporal dataset", how = "a time asked for is read";
  if (isTimeCode(o.time, kTimeMaximum)) {
    what = "maximum dataset";
    how = "the maximum asked for is read";
  } else if (isTimeCode(o.time, kTimeMinimum)) {
    what = "minimum dataset";
    how = "the minimum asked for is read";
  }
  std::string of;
  if (!o.typeAll) {
    for (int k = 1; k <= kDataTypeCount; ++k)
      if (f.typePresent[static_cast<std::size_t>(k)] && ASAME(dataTypeCode(k), o.typeText))
        of += (of.empty() ? " of " : " or ") + dataTypeName(k);
  }
  xmdfBlankThen("ERROR - No " + what + of + " in " + f.shownName() + ": " + how + " from the " + folder + " folder.");
  if (o.typeAll) return;
  std::string held;
  for (const auto& [vector, j] : selected)
    held += (held.empty() ? "" : ", ") + xmdfQuoted(f.catalogue(vector).paths[static_cast<std::size_t>(j)]);
  consoleWriteLine("   Datasets" + of + " in " + f.shownName() + ": " + held + ".");
}

}  // namespace

void xmdfCheckTypeCode(const Options& o) {
  if (!o.typeGiven || o.typeAll || !o.typeText.empty()) return;
  xmdfBlankThen("ERROR - No data-type code given to -type.");
  consoleWriteLine("   -type takes a data-type code written after it, without a blank (-typed).");
  sayDataTypeCodes();
  EXITS();
}

bool xmdfSelectsById(const Options& o) { return o.idGiven && !o.typeAll && !o.typeGiven; }

bool xmdfNamesDatasetsDirectly(const Options& o) {
  return !o.typeAll && !o.typeGiven && (o.idGiven || o.pathGiven || o.folderGiven);
}

void xmdf_select_datasets(XmdfFileSet& set, Options& o) {
  const bool namedDirectly = xmdfNamesDatasetsDirectly(o);
  const bool peakTime = o.timeGiven && isTimeCode(o.time, kTimeOfPeakRequest);
  for (int i = 1; i <= set.nFiles; ++i) {
    XmdfFile& f = set.files[static_cast<std::size_t>(i)];
    for (XmdfCatalogue* c : {&f.scalar, &f.vector})
      for (XmdfOutput& out : c->outputs) out.export_ = false;

    if (o.typeAll) {
      exportAll(f.scalar);
      exportAll(f.vector);
    } else if (o.typeGiven && peakTime) {
      selectPeakByType(f, o);
    } else if (o.typeGiven) {
      selectByType(f, o);
    } else if (o.idGiven) {
      if (o.sGiven) exportDataset(f.scalar, o.sId);
      if (o.vGiven) exportDataset(f.vector, o.vId);
    } else if (o.pathGiven) {
      xmdf_find_type(set, o.pathText, true);
      if (xmdfPathTakesVector(f, xmdfSearchedText(o.pathText)))
        exportDataset(f.vector, f.vector.iSelected);
      else
        exportDataset(f.scalar, f.scalar.iSelected);
    } else if (o.folderGiven) {
      const std::string folder = folderNamed(o.folderText);
      const bool scalar = !folder.empty() && exportFolder(f.scalar, folder);
      const bool vector = !folder.empty() && exportFolder(f.vector, folder);
      if (!scalar && !vector) noSuchFolder(f, o.folderText);
    } else {
      xmdfBlankThen("ERROR - Expecting one of -type, -path, -s<id>, -v<id> or -folder argument.");
      xmdfBlankThen("  Please use one of the above to specify which dataset are to be exported.");
      xmdfBlankThen("  To export all dataset use -typeAll");
      EXITS();
    }

    const std::vector<std::pair<bool, int>> selected = selectedDatasets(f);
    filterByTime(f, o, namedDirectly, peakTime);
    if (o.timeGiven && !namedDirectly && !peakTime && !selected.empty() && !anyExported(f))
      noDatasetAtTime(f, o, selected);
    if (o.typeGiven && !o.typeAll && !peakTime) warnPassedOver(f, o);
  }
}
