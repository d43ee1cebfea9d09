// The datasets of the -txt maximum-depth and time-wet layer (see xmdf_depth_duration.h).
#include "inputs/xmdf_depth_duration.h"

#include <span>

#include "foundation/text.h"
#include "foundation/units.h"
#include "inputs/xmdf_read.h"
#include "inputs/xmdf_search.h"
#include "inputs/xmdf_times.h"
#include "platform/console.h"
#include "platform/xmdf/xmdf.h"

namespace {

// Step 1 of one dataset into values [1..nNodes] and, when flags is given, its wet flags [1..nCells].
void readFirstStep(const XmdfFile& f, const std::string& path, int nNodes, int nCells, std::vector<float>& values,
                   std::vector<float>* flags) {
  consoleWriteLine("Getting data from group: " + path);
  int group = xmdfOpenGroup(f, path);
  // The counts of the dataset against the mesh before anything is read into the mesh-sized arrays.
  xmdfCheckCounts(group, path, nNodes, nCells);
  if (values.size() < static_cast<std::size_t>(nNodes) + 1) values.resize(static_cast<std::size_t>(nNodes) + 1);
  if (xfreadscalarvaluestimestep_f(group, 1, nNodes, std::span<float>(values.data() + 1, static_cast<std::size_t>(nNodes))) < 0)
    xmdfFailNaming("ERROR - Reading maximums [XF_READ_SCALAR_VALUES_TIMESTEP] while reading " + f.shownName(), path, f.shownName());
  xmdfRefuseNonFinite(std::span<const float>(values.data() + 1, static_cast<std::size_t>(nNodes)), false, path, 1, "", f.shownName());
  if (flags) {
    std::vector<std::int32_t> step(static_cast<std::size_t>(nCells));
    if (xfreadactivitytimestep_f(group, 1, nCells, std::span<std::int32_t>(step)) < 0)
      xmdfFailNaming("ERROR - Reading cell/wet dry flags [XF_READ_ACTIVITY_TIMESTEP] while reading " + f.shownName(), path, f.shownName());
    if (flags->size() < static_cast<std::size_t>(nCells) + 1) flags->resize(static_cast<std::size_t>(nCells) + 1);
    for (int j = 1; j <= nCells; ++j) (*flags)[static_cast<std::size_t>(j)] = static_cast<float>(step[static_cast<std::size_t>(j - 1)]);
  }
  consoleWriteLine("Closing Group");
  xmdfCloseGroup(group);
  consoleWriteLine("   Done.");
}

}  // namespace

bool xmdf_get_depth_duration(XmdfFileSet& set, const std::string& name, int nCells, int nNodes,
                             std::vector<float>& maxValues, std::vector<float>& activity,
                             std::vector<float>& durations) {
  const XmdfFile& f = set.files[1];
  const std::string searched(contentOf(name));
  consoleWriteLine();
  consoleWriteLine("Searching for Maximum " + searched + " and period of inundation datasets in " + f.shownName());
  // Of the Maximums datasets whose path holds the name, the one named by it: Depth, not Depth Difference.
  XmdfMatchChoice maximum(searched);
  int iDuration = 0;
  for (int j = 1; j <= f.scalar.nDatasets; ++j) {
    const std::string& path = f.scalar.paths[static_cast<std::size_t>(j)];
    if (FLAGEXISTS(path, searched)) {
      consoleWriteLine("   Found: " + xmdfQuoted(path) + ".");
      if (FLAGEXISTS(path, "/Maximums/")) maximum.offer(j, path);
    }
    if (FLAGEXISTS(path, "Duration Above")) {
      consoleWriteLine("   Found: " + xmdfQuoted(path) + ".");
      if (FLAGEXISTS(path, "/Times/") && iDuration == 0) iDuration = j;
    }
  }
  const int iMax = maximum.chosen();
  if (iMax == 0) consoleWriteLine("Warning - No maximum depth dataset found for file: " + f.shownName());
  if (iDuration == 0) consoleWriteLine("Warning - No duration dataset found for file: " + f.shownName());
  if (iMax == 0 && iDuration == 0) {
    consoleWriteLine("ERROR - Required water level data could not be found in " + f.shownName());
    EXITS();
  }
  // The layer holds both values of every cell: one of the two datasets alone cannot make it. The text
  // table does not need them (a vector quantity has no scalar Maximums dataset at all), so the layer alone
  // is left out.
  if (iMax == 0 || iDuration == 0) {
    consoleWriteLine();
    consoleWriteLine("WARNING - The maximum depth and time wet layer (-txt) is left out: it needs both a scalar "
                     "Maximums dataset of " +
                     xmdfQuoted(searched) + " and a \"Duration Above\" dataset in the Times folder of " + f.shownName());
    return false;
  }
  readFirstStep(f, f.scalar.paths[static_cast<std::size_t>(iMax)], nNodes, nCells, maxValues, &activity);
  readFirstStep(f, f.scalar.paths[static_cast<std::size_t>(iDuration)], nNodes, nCells, durations, nullptr);
  return true;
}
