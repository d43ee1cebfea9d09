// The .xmdf listing and water-level readers (see xmdf_listing.h).
#include "inputs/xmdf_listing.h"

#include <cmath>
#include <span>

#include "foundation/format.h"
#include "foundation/number_text.h"
#include "foundation/text.h"
#include "foundation/units.h"
#include "inputs/xmdf_read.h"
#include "inputs/xmdf_times.h"
#include "outputs/result_writer.h"
#include "platform/console.h"
#include "platform/xmdf/xmdf.h"

namespace {

// An empty catalogue writes nothing, not even its heading. Each dataset's group is opened and
// closed in turn, and each writes its path, its time count and its times 15 wide with 3 decimals.
void listCatalogue(UnitFile& out, const XmdfFile& f, const XmdfCatalogue& c, const char* heading) {
  if (c.nDatasets <= 0) return;
  out.writeLine("");
  out.writeLine(heading);
  out.writeLine("Number Datasets: " + fmtI(c.nDatasets, 3));
  // Reused across datasets; assign resizes it to each dataset's count.
  std::vector<double> times;
  for (int d = 1; d <= c.nDatasets; ++d) {
    const std::string& path = c.paths[static_cast<std::size_t>(d)];
    int group = xmdfOpenGroup(f, path);
    out.writeLine("");
    out.writeLine(path);
    int n = 0;
    if (xfgetdatasetnumtimes_f(group, n) < 0)
      xmdfFail(xmdfFileDatasetFailure("ERROR - Extracting number of times [XF_GET_DATASET_NUM_TIMES] from xmdf file " + f.shownName(),
                                      path));
    out.writeLine("Num Times" + fmtI(n, 3));
    // Going over the limit only prints an error. All n times are still read, but only the first
    // kXmdfListingMaxTimes are written.
    if (n > kXmdfListingMaxTimes) consoleWriteLine("ERROR - Maximum of 1000 output times for xnfo option.");
    // A dataset without steps lists no time: nothing is read from an empty list.
    if (n > 0) {
      times.assign(static_cast<std::size_t>(n), 0.0);
      if (xfgetdatasettimes_f(group, n, std::span<double>(times)) < 0)
        xmdfFail(xmdfFileDatasetFailure("ERROR - Extracting times [XF_GET_DATASET_TIMES] from xmdf file " + f.shownName(), path));
      for (int t = 0; t < n && t < kXmdfListingMaxTimes; ++t) out.writeLine(fmtF(times[static_cast<std::size_t>(t)], 15, 3));
    }
    xmdfCloseGroup(group);
  }
}

}  // namespace

void xmdf_write_info(XmdfFileSet& set, ResultWriter& w) {
  for (int i = 1; i <= set.nFiles; ++i) {
    XmdfFile& f = set.files[static_cast<std::size_t>(i)];
    // Without a name set by the caller, each file gets its own "<name>_xmdf_info.txt", because
    // fileNameSet itself is never changed here.
    if (!w.fileNameSet) w.fileName = f.name + "_xmdf_info.txt";
    resOpenOutput(w);
    UnitFile& out = unitFile(w.unit);
    out.writeLine(f.name);
    xmdfBlankThen("Extracting number of outputs for temporal data in " + xmdfQuoted(f.shownName()) + ".");
    // Vector datasets are listed before scalar ones.
    listCatalogue(out, f, f.vector, "Vector Datasets");
    listCatalogue(out, f, f.scalar, "Scalar Datasets");
    const int status = xfclosefile_f(f.fileId);
    // The library file is closed and the id zeroed here, whether or not the close worked.
    f.fileId = 0;
    if (status < 0) xmdfFail("ERROR - Closing XMDF file [XF_CLOSE_FILE] " + f.shownName());
  }
}

void xmdf_find_water_level(XmdfFileSet& set, WaterLevelData& wl, int file) {
  const XmdfFile& f = xmdfFileOf(set, file);
  xmdfBlankThen("Searching for water level datasets in " + f.shownName());
  // A later match overwrites an earlier one, so the last matching dataset of each folder wins.
  // Matches in other folders are only printed.
  for (int d = 1; d <= f.scalar.nDatasets; ++d) {
    const std::string& path = f.scalar.paths[static_cast<std::size_t>(d)];
    if (!FLAGEXISTS(path, "Water Level")) continue;
    consoleWriteLine("   Found: " + xmdfQuoted(path) + ".");
    if (FLAGEXISTS(path, "/Maximums/"))
      wl.iMaxWaterLevel = d;
    else if (FLAGEXISTS(path, "/Temporal/"))
      wl.iTemporalWaterLevel = d;
  }
  if (wl.iMaxWaterLevel <= 0) consoleWriteLine("Warning - No maximum water level dataset found for file: " + f.shownName());
  if (wl.iTemporalWaterLevel <= 0)
    consoleWriteLine("Warning - No temporal water level dataset found for file: " + f.shownName());
  if (wl.iMaxWaterLevel <= 0 && wl.iTemporalWaterLevel <= 0) {
    consoleWriteLine("ERROR - Required water level data could not be found in " + f.shownName());
    EXITS();
  }
}

void xmdf_get_water_level(XmdfFileSet& set, WaterLevelData& wl, int file, float time, float tolerance, int dataset,
                          int step) {
  XmdfFile& f = xmdfFileOf(set, file);
  int n = dataset, k = step;
  // A dataset and step of at least 1 are used as given. Otherwise the time picks them: 99999
  // within tolerance takes the Maximums dataset at step 1, and -99999 or 99999.1 end the run. Any
  // other time, 3.5 for instance, takes the Temporal dataset at its closest step. The 99999 test
  // runs first, so with a tolerance above 0.1 a time of 99999.1 also matches it.
  if (n < 1 || k < 1) {
    if (std::fabs(time - 99999.0f) < tolerance) {
      xmdfBlankThen("Using /Maximums/ folder.");
      n = wl.iMaxWaterLevel;
      k = 1;
    } else if (std::fabs(time - -99999.0f) < tolerance) {
      xmdfBlankThen("ERROR - Minimums data not supported for difference.");
      EXITS();
    } else if (std::fabs(time - 99999.1f) < tolerance) {
      xmdfBlankThen("ERROR - Times data not supported for difference.");
      EXITS();
    } else {
      xmdfBlankThen("Using /Temporal/ folder.");
      n = wl.iTemporalWaterLevel;
      k = xmdfClosestTime(f.scalar.times, f.scalar.nTimes, time, tolerance);
    }
  }
  const std::string& path = xmdfDatasetPath(f, false, n, "xmdf_get_water_level");
  xmdfBlankThen("Getting data from: " + f.shownName());
  xmdfBlankThen("Getting data from group: " + path);
  xmdfBlankThen("Opening Group.");
  int group = xmdfOpenGroup(f, path);
  xmdfBlankThen("Done.");
  // The flags are counted on the dataset read: the dataset that gave the file's count may have none
  // (0) while this one has them. A dataset without flags has every cell of the file's count wet; where
  // both counts are known they must agree.
  int nActive = 0;
  if (xfgetdatasetnumactive_f(group, nActive) < 0)
    xmdfFail(xmdfDatasetFailure("ERROR - Exracting Number Active in Dataset [XF_GET_DATASET_NUMACTIVE].", path, f.shownName()));
  // The mesh count of flags is the file's when known, else this dataset's own.
  xmdfCheckCounts(group, path, f.nValues, f.nActive > 0 ? f.nActive : nActive);
  // For example, with the file's count 500 and this dataset's 0, 500 flags are read; with the
  // file's 0 and this dataset's 500, the check and the read both use 500.
  if (nActive == 0) nActive = f.nActive;
  consoleWriteLine("Reading scalar data at timestep " + AINTEGER(k));
  if (wl.values.size() < static_cast<std::size_t>(f.nValues) + 1) wl.values.resize(static_cast<std::size_t>(f.nValues) + 1);
  if (xfreadscalarvaluestimestep_f(group, k, f.nValues,
                                   std::span<float>(wl.values.data() + 1, static_cast<std::size_t>(f.nValues))) < 0)
    xmdfFailNaming("ERROR - Reading data [XF_READ_SCALAR_VALUES_TIMESTEP] while reading " + f.shownName(), path, f.shownName());
  xmdfRefuseNonFinite(std::span<const float>(wl.values.data() + 1, static_cast<std::size_t>(f.nValues)), false, path, k,
                      "", f.shownName());
  // Sized nActive + 1 and zero-filled, with entry 0 unused.
  wl.active.assign(static_cast<std::size_t>(nActive) + 1, 0);
  if (xfreadactivitytimestep_f(group, k, nActive,
                               std::span<std::int32_t>(wl.active.data() + 1, static_cast<std::size_t>(nActive))) < 0)
    xmdfFailNaming("ERROR - Reading cell/wet dry flags [XF_READ_ACTIVITY_TIMESTEP] while reading " + f.shownName(), path, f.shownName());
  // Only the low 8 bits of each flag are kept, as a signed byte. For example, 1 stays 1 and 256
  // becomes 0.
  for (std::size_t j = 1; j < wl.active.size(); ++j) wl.active[j] = static_cast<std::int8_t>(wl.active[j] & 0xFF);
  consoleWriteLine("Processing final timestep... closing group");
  xmdfCloseGroup(group);
  consoleWriteLine("   Done");
  consoleWriteLine("Finished getting water level data");
}
