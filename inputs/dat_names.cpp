// .dat output file names (see dat_names.h).
#include "inputs/dat_names.h"

#include <algorithm>
#include <set>
#include <vector>

#include "driver/options.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/run_inputs.h"
#include "foundation/text.h"
#include "foundation/units.h"
#include "outputs/vector_arrows.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

[[noreturn]] void noExtension() {
  consoleWriteLine();
  consoleWriteLine(std::string("ERROR - Should not be here [adding extension type], contact ") + kSupportAddress);
  EXITS();
}

// Decimals of the time in names. A -dttol run keeps at least the decimals of a run without it (2 for a
// "_times" file, else 4), so that two output times do not collapse into one name.
int nameDecimals(const Options& o, const std::string& inFile) {
  int d = o.timeDecimals;
  if (o.dttolGiven) d = std::max(d, FILE___EXT(FILENAMEEXT(inFile)) == "_times" ? 2 : 4);
  return d;
}

}  // namespace

std::string vectorComponentPart(const Options& o, bool isVector) {
  switch (vectorPartWritten(o, isVector)) {
    case VectorPart::X:
      return "_Vx";
    case VectorPart::Y:
      return "_Vy";
    case VectorPart::Direction:
      return "_Vdir";
    case VectorPart::Whole:
      break;
  }
  return {};
}

std::string datTimeNamePart(float t, int decimals, bool& levelFamily) {
  levelFamily = false;
  if (isTimeCode(t, kTimeMaximum)) return "Max";
  if (isTimeCode(t, kTimeMinimum)) return "Min";
  if (isTimeCode(t, kTimePeakLevel)) return "_time_hMax";
  if (isTimeCode(t, kTimePeakVelocity)) return "_time_VMax";
  if (isTimeCode(t, kTimeMaxValue)) return "_MaxValue";
  if (isTimeCode(t, kTimeMaxSource)) return "_MaxSource";
  if (t >= kTimeExceedBase && t < kTimeDurationBase) {
    levelFamily = true;
    return "time_exceed_" + AREALD(t - kTimeExceedBase, 2);
  }
  if (t >= kTimeDurationBase && t < 300000.0f) {
    levelFamily = true;
    return "durn_above_" + AREALD(t - kTimeDurationBase, 2);
  }
  return "_t" + AREALD(t, decimals);
}

void datOutputFileName(Dataset& d, const Options& o, const std::string& inFile, bool oneOutput, bool quiet) {
  if (o.out && !o.allTimes && oneOutput) {
    const char* ext = o.mif ? ".mif" : o.shp ? ".shp" : o.asc ? ".asc" : o.lp ? ".csv" : nullptr;
    if (ext) {
      // The one rule of -out names: only the output's own extension counts as one ("x.mif2" is a name).
      d.outputName = outputNameWithExtension(o.outName, ext);
      return;
    }
    if (o.txt) {
      d.outputName = o.outName;
      return;
    }
    noExtension();
  }
  std::string stem;
  if (o.out) {
    if (!quiet) {
      consoleWriteLine();
      // One -out name for every step of the file would leave only the last step's output.
      consoleWriteLine(o.allTimes ? "WARNING - Output filename specified with -tAll, adding output time to filename."
                                  : "WARNING - Output filename specified for more than one output, adding output time "
                                    "to filename.");
    }
    // Only the output's own extension leaves the name: "run.v1" keeps its ".v1".
    stem = outputNameStem(o.outName, o.mif ? ".mif" : o.shp ? ".shp" : o.asc ? ".asc" : "");
  } else {
    stem = FILENAMEPATH(inFile);
  }
  bool levelFamily = false;
  std::string timePart = datTimeNamePart(d.time, nameDecimals(o, inFile), levelFamily);
  // The level outputs drop the input's data-type suffix ("M01_h" gives "M01time_exceed_0.30"); an -out
  // name has none and is kept whole, so that every output of the run goes where -out says.
  std::string name = levelFamily && !o.out ? FILENAMEPATHNO_(inFile) + timePart : stem + timePart;
  name += vectorComponentPart(o, d.isVector);
  if ((o.asc || o.grid) && !o.sgs) name += o.gridSizeText;
  if (o.mif)
    d.outputName = name + ".mif";
  else if (o.shp)
    d.outputName = name + ".shp";
  else if (o.asc)
    d.outputName = name + ".asc";
  else if (o.lp || o.cp || o.txt)
    d.outputName = FILENAME(inFile);  // the calibration and profile writers name their files from it
  else
    noExtension();
}

int datDistinctTimeDecimals(const std::vector<float>& times, const Options& o, const std::string& inFile,
                            TimeNamePart timePart) {
  std::vector<float> sorted(times);
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t k = 1; k < sorted.size(); ++k) {
    if (sorted[k] == sorted[k - 1]) {
      consoleWriteLine();
      consoleWriteLine("ERROR - Output time " + AREAL(sorted[k]) + " appears more than once in " +
                       inputShownName(inFile) + ": its outputs would replace each other.");
      EXITS();
    }
  }
  // Names are written with a 20-character time field, so decimals beyond 18 cannot help.
  for (int d = nameDecimals(o, inFile); d <= 18; ++d) {
    std::set<std::string> parts;
    bool apart = true;
    for (float t : times) {
      bool levelFamily = false;
      if (!parts.insert(timePart ? timePart(t, d) : datTimeNamePart(t, d, levelFamily)).second) {
        apart = false;
        break;
      }
    }
    if (apart) return d;
  }
  consoleWriteLine();
  consoleWriteLine("ERROR - Two output times of " + inputShownName(inFile) + " cannot be told apart in output names.");
  EXITS();
}
