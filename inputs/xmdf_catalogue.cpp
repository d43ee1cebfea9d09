// The .xmdf catalogue (see xmdf_catalogue.h).
#include "inputs/xmdf_catalogue.h"

#include <algorithm>
#include <span>

#include "foundation/format.h"
#include "foundation/number_read.h"
#include "foundation/number_text.h"
#include "foundation/run_inputs.h"
#include "foundation/substrings.h"
#include "foundation/text.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "platform/code_pages.h"
#include "platform/console.h"
#include "platform/xmdf/xmdf.h"

namespace {

// Byte limits that xmdfSplitPath gives the name and folder parts. xmdfCutName applies them, so a
// UTF-8 character that straddles the limit is dropped whole rather than split.
constexpr std::size_t kNameLength = 40;
constexpr std::size_t kFolderLength = 100;

// Counts reported by the library are sizes of what follows: a negative one is no size.
int notBelowZero(int n) { return n < 0 ? 0 : n; }

// Opens one file of the set and records its library id, version, and the scalar and vector dataset
// counts and maximum path lengths; xmdfAllocatePaths later sizes the catalogues from these. Any
// failed library call ends the run. A count below one only warns, because xmdf_get_data_info
// refuses a file only when both kinds are empty.
void openFile(XmdfFile& f) {
  xmdfBlankThen("Opening XMDF file " + xmdfQuoted(f.shownName()) + ".");
  // Asked before the library opens it: a pipe would hold the open until another program writes to it.
  const OsFileKind kind = fileKind(f.name);
  if (kind != OsFileKind::Regular && kind != OsFileKind::Missing)
    xmdfFail("ERROR - Could not open XMDF file " + xmdfQuoted(f.shownName()) + ": it " + inputRefusal(kind) + ".");
  // The close on a failed open is given whatever id the open call left here, starting from 0.
  int id = 0;
  if (xfopenfile_f(inputOsPath(f.name), true, id) < 0) {
    // Taken before the close, whose call clears it: what the file lacks, such as its "File Type".
    const std::string cause = xflastfailurecause();
    xfclosefile_f(id);
    xmdfBlankThen("ERROR - Could not open XMDF file " + xmdfQuoted(f.shownName()) + ".");
    if (!cause.empty()) consoleWriteLine("   File " + f.shownName() + ": " + cause + ".");
    EXITS();
  }
  f.fileId = id;
  noteRunInput(f.name);
  consoleWriteLine("    Done.");
  // The version is stored and printed before its status is tested, so a failed query still shows
  // the value it left before the run ends.
  float version = 0.0f;
  int status = xfgetlibraryversionfile_f(f.fileId, version);
  f.version = version;
  consoleWriteLine("XMDF Version: " + AREAL(f.version));
  if (status < 0) xmdfFailNaming("ERROR - Determining XMDF Library Version.", "", f.shownName());

  xmdfBlankThen("Extracting filepath information for array allocation...");
  xmdfBlankThen("Getting scalar dataset information");
  if (xfgetscalardatasetsinfo_f(f.fileId, f.scalar.nDatasets, f.scalar.maxPathLength) < 0)
    xmdfFail(xmdfWithCause("ERROR - Getting scalar data set information."));
  if (f.scalar.nDatasets < 1) xmdfBlankThen("Warning - Number of scalar paths less than or equal to zero.");
  consoleWriteLine("   Number of scalar datasets: " + AINTEGER(f.scalar.nDatasets));
  consoleWriteLine("   Maximum character length of dataset names: " + AINTEGER(f.scalar.maxPathLength));

  xmdfBlankThen("Getting vector dataset information");
  if (xfgetvectordatasetsinfo_f(f.fileId, f.vector.nDatasets, f.vector.maxPathLength) < 0)
    xmdfFail(xmdfWithCause("ERROR - Getting vector data set information."));
  if (f.vector.nDatasets < 1) xmdfBlankThen("Warning - Number of vector paths less than or equal to zero.");
  consoleWriteLine("   Maximum character length of dataset names: " + AINTEGER(f.vector.maxPathLength));
}

}  // namespace

// True without opening for anything but a regular file. When the open fails, the short-circuit
// skips the query and fits stays true. A failed query also gives true. The close is called on both
// paths with whatever id the open left.
bool xmdfNamesFitNameForm(const std::string& fileName) {
  // A pipe or a device is never opened here: the run refuses it where it opens the file.
  if (fileKind(fileName) != OsFileKind::Regular) return true;
  int id = 0;
  bool fits = true;
  if (xfopenfile_f(inputOsPath(fileName), true, id) >= 0 && xfnamesfitnameform_f(id, fits) < 0) fits = true;
  xfclosefile_f(id);
  return fits;
}

// Negative counts are clamped to 0 and written back, so every later 1..nDatasets loop runs zero
// times. The buffer holds n NUL-filled slots of maxPathLength bytes. The three vectors get n + 1
// entries for 1-based use. For example, n = 3 and maxPathLength = 50 give a 150-byte buffer and
// vectors of 4 entries.
void xmdfAllocatePaths(XmdfCatalogue& c) {
  const int n = notBelowZero(c.nDatasets);
  c.nDatasets = n;
  c.maxPathLength = notBelowZero(c.maxPathLength);
  c.pathBuffer.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(c.maxPathLength), '\0');
  c.paths.assign(static_cast<std::size_t>(n) + 1, std::string());
  c.parsed.assign(static_cast<std::size_t>(n) + 1, XmdfPath{});
  c.outputs.assign(static_cast<std::size_t>(n) + 1, XmdfOutput{});
}

namespace {

// Needs pathBuffer already filled by the library and the vectors sized by xmdfAllocatePaths. Each
// path is printed with its number right-aligned in 5 columns, then split for classification.
void listPaths(XmdfCatalogue& c) {
  for (int j = 1; j <= c.nDatasets; ++j) {
    c.paths[static_cast<std::size_t>(j)] = xmdfPathFromBuffer(c.pathBuffer, j, c.maxPathLength);
    consoleWriteLine(fmtI(j, 5) + ": " + c.paths[static_cast<std::size_t>(j)]);
    c.parsed[static_cast<std::size_t>(j)] = xmdfSplitPath(c.paths[static_cast<std::size_t>(j)]);
  }
}

// The per-row table of a kind and folder.
template <class File>
auto& rowTable(File& f, bool isVector, XmdfRowFolder folder) {
  // Maximums breaks to the final return, so every enumerator yields a table and no default is
  // needed. The returned reference lets recordRow write into the file's own array.
  switch (folder) {
    case XmdfRowFolder::Temporal: return isVector ? f.vectorTemporalIndex : f.scalarTemporalIndex;
    case XmdfRowFolder::Minimums: return isVector ? f.vectorMinIndex : f.scalarMinIndex;
    case XmdfRowFolder::Maximums: break;
  }
  return isVector ? f.vectorMaxIndex : f.scalarMaxIndex;
}

// Records dataset j as the dataset of row k in its folder (Maximums, Temporal or Minimums); one it takes
// the place of goes to the passed-over list, so that a selection by type can say so.
void recordRow(XmdfFile& f, bool isVector, const std::string& folder, int j, int k) {
  XmdfRowFolder which;
  // Any other folder, "Times" or one of the caller's own, returns without recording a row. The
  // caller has already marked the type present.
  if (ASAME(folder, "Maximums"))
    which = XmdfRowFolder::Maximums;
  else if (ASAME(folder, "Temporal"))
    which = XmdfRowFolder::Temporal;
  else if (ASAME(folder, "Minimums"))
    which = XmdfRowFolder::Minimums;
  else
    return;
  // k comes from dataTypeRowOfName and is at least 1; a slot of 0 means no dataset yet. For
  // example, if datasets 4 and then 9 are both Maximums of row 12, the slot goes 4 → 9 and
  // passedOver gains {row 12, Maximums, dataset 4}. Recording the same j again adds nothing.
  int& slot = rowTable(f, isVector, which)[static_cast<std::size_t>(k)];
  if (slot > 0 && slot != j) f.passedOver.push_back({isVector, k, which, slot});
  slot = j;
}

// The cut-off of a "Times" name; an unreadable one is reported and keeps its value.
void readCutoff(const std::string& name, int from, float& cutoff) {
  double v = 0.0;
  // `from` is 1-based. The callers pass 22 and 16, the positions just past "Time of First Depth >"
  // and "Duration Above ".
  if (xmdfNameNumber(name, from, v)) {
    cutoff = static_cast<float>(v);
  } else {
    consoleWriteLine("WARNING - Extracting cutoff depth from " + name);
  }
}

}  // namespace

int XmdfFile::rowIndex(bool isVector, XmdfRowFolder folder, int row) const {
  // Rows outside 1..kXmdfTypeRows give 0 without indexing the table.
  if (row < 1 || row > kXmdfTypeRows) return 0;
  return rowTable(*this, isVector, folder)[static_cast<std::size_t>(row)];
}

XmdfFile& xmdfFileOf(XmdfFileSet& set, int file) {
  // Both nFiles and the vector's real size are checked; entry 0 is unused, so a valid file number
  // must also be below files.size().
  if (file < 1 || file > set.nFiles || static_cast<std::size_t>(file) >= set.files.size())
    xmdfFail("ERROR - No XMDF file " + AINTEGER(file) + " to read.");
  return set.files[static_cast<std::size_t>(file)];
}

void xmdfBlankThen(const std::string& text) {
  consoleWriteLine();
  consoleWriteLine(text);
}

std::string xmdfQuoted(const std::string& text) { return "\"" + text + "\""; }

// Only an ASCII lowercase first letter is raised. For example, a cause of "missing attribute"
// gives "<message> Missing attribute."
std::string xmdfWithCause(const std::string& message) {
  std::string cause = xflastfailurecause();
  if (cause.empty()) return message;
  if (cause[0] >= 'a' && cause[0] <= 'z') cause[0] = static_cast<char>(cause[0] - 'a' + 'A');
  return message + " " + cause + ".";
}

std::string xmdfDatasetFailure(const std::string& message, const std::string& path, const std::string& fileName) {
  const std::string cause = xflastfailurecause();
  return message + " Dataset " + xmdfQuoted(path) + (fileName.empty() ? "" : " of " + fileName) +
         (cause.empty() ? "" : ": " + cause) + ".";
}

std::string xmdfFileDatasetFailure(const std::string& message, const std::string& path) {
  const std::string cause = xflastfailurecause();
  return message + ", dataset " + xmdfQuoted(path) + (cause.empty() ? "" : ": " + cause) + ".";
}

std::string xmdfCutName(std::string_view text, std::size_t n) { return std::string(utf8CutToLetters(text, n)); }

// The group is zeroed before the status is tested, so it reads 0 whether or not the close worked.
void xmdfCloseGroup(int& group) {
  const int status = xfclosegroup_f(group);
  group = 0;
  if (status < 0) {
    consoleWriteLine("ERROR - Closing group [XF_CLOSE_GROUP]");
    EXITS();
  }
}

// Two entries, because entry 0 is unused and file 1 is the one named.
XmdfFileSet xmdfNewFileSet(const std::string& name) {
  XmdfFileSet set;
  set.nFiles = 1;
  set.files.assign(2, XmdfFile{});
  set.files[1].name = name;
  return set;
}

void xmdfFail(const std::string& text) {
  xmdfBlankThen(text);
  EXITS();
}

void xmdfFailNaming(const std::string& text, const std::string& path, const std::string& fileName) {
  xmdfBlankThen(text);
  if (!path.empty()) {
    consoleWriteLine(xmdfDatasetFailure("  ", path, fileName));  // "   Dataset "..." of <file>: <cause>."
  } else {
    // With no dataset to name, the line names the file and, when the library has one, the cause.
    const std::string cause = xflastfailurecause();
    consoleWriteLine("   File " + fileName + (cause.empty() ? "" : ": " + cause) + ".");
  }
  EXITS();
}

// Slot j starts at (j - 1) * maxPathLength, and the last byte of each slot is left for the
// terminating NUL. For example, maxPathLength 8 and j 3 read bytes 16..22, stopping early at a NUL
// or the buffer's end. A j below 1 or a length below 1 gives an empty path.
std::string xmdfPathFromBuffer(const std::string& buffer, int j, int maxPathLength) {
  std::string path;
  if (j < 1 || maxPathLength < 1) return path;
  const std::size_t start = static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(maxPathLength);
  for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(maxPathLength) && start + i < buffer.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(buffer[start + i]);
    if (c == 0) break;
    path.push_back(static_cast<char>(c));
  }
  return path;
}

// For example, "Mesh/Maximums/Depth" gives group "Mesh", folder "Maximums" and name "Depth".
// "Mesh/Depth" has first == last and so no folder, and "Mesh//Depth" has last == first + 1 and
// also no folder. The group is never cut.
XmdfPath xmdfSplitPath(const std::string& path) {
  XmdfPath p;
  const std::size_t first = path.find('/');
  const std::size_t last = path.rfind('/');
  if (first == std::string::npos) {
    p.name = xmdfCutName(path, kNameLength);
    return p;
  }
  p.group = path.substr(0, first);
  if (last > first + 1) p.folder = xmdfCutName(std::string_view(path).substr(first + 1, last - first - 1), kFolderLength);
  p.name = xmdfCutName(std::string_view(path).substr(last + 1), kNameLength);
  return p;
}

bool xmdfNameNumber(const std::string& name, int from, double& value, bool withMinus) {
  std::string joined;
  const std::string_view content = contentOf(name);
  // Characters before `from` are skipped; the others are kept only when digits, points or, with
  // withMinus, minus signs. For example, "Duration Above 0.5 m" from 16 joins "0.5".
  for (std::size_t i = from > 1 ? static_cast<std::size_t>(from - 1) : 0; i < content.size(); ++i) {
    const char c = content[i];
    if ((c >= '0' && c <= '9') || c == '.' || (withMinus && c == '-')) joined.push_back(c);
  }
  // When the joined text does not count as exactly one number, false returns with value untouched,
  // as it does on a failed read.
  if (NUMBEROFNUMBERS(joined) != 1) return false;
  double v = 0.0;
  if (readFreeReal(joined, v) != FreeRead::Ok) return false;
  value = v;
  return true;
}

// Times datasets fill three tables by name marker, and a name with no known marker only warns. Any
// other dataset is looked up by name in the data-type table and recorded in its row.
void xmdfClassifyScalar(XmdfFile& f, int j) {
  const XmdfPath& p = f.scalar.parsed[static_cast<std::size_t>(j)];
  if (ASAME(p.folder, "Times")) {
    if (FLAGEXISTS(p.name, "Time of First Depth >")) {
      // The counter is raised before the test, so the dataset past the limit ends the run before
      // it is written past the array, which holds entries 0..100.
      if (++f.nFirstDepth > kXmdfMaxFirstDepth)
        xmdfFail("ERROR - Exceeded maximum number of time outputs, limit is 100.");
      f.firstDepthIndex[static_cast<std::size_t>(f.nFirstDepth)] = j;
      readCutoff(p.name, 22, f.firstDepthCutoff[static_cast<std::size_t>(f.nFirstDepth)]);
    } else if (FLAGEXISTS(p.name, "Duration Above")) {
      if (++f.nDuration > kXmdfMaxDuration)
        xmdfFail("ERROR - Exceeded maximum number of duration outputs, limit is 100.");
      f.durationIndex[static_cast<std::size_t>(f.nDuration)] = j;
      readCutoff(p.name, 16, f.durationCutoff[static_cast<std::size_t>(f.nDuration)]);
    } else if (FLAGEXISTS(p.name, "Time of Peak h") || FLAGEXISTS(p.name, "Time of Peak V")) {
      const bool level = FLAGEXISTS(p.name, "Time of Peak h");
      if (++f.nPeak > kXmdfMaxPeak) xmdfFail("ERROR - Exceeded maximum number of peak time outputs, limit is 10.");
      f.peakIndex[static_cast<std::size_t>(f.nPeak)] = j;
      // The level ("h") and velocity ("V") peaks are told apart by these two codes, which match
      // the timeCode values of XmdfOutput.
      f.peakCode[static_cast<std::size_t>(f.nPeak)] = level ? 900001.0f : 900002.0f;
    } else {
      xmdfBlankThen("WARNING - Unable to determine /Time/ output type.");
    }
    return;
  }
  // A name that is not in the data-type table gives a row below 1 and leaves the dataset
  // unclassified.
  const int k = dataTypeRowOfName(p.name);
  if (k < 1) return;
  f.typePresent[static_cast<std::size_t>(k)] = true;
  recordRow(f, false, p.folder, j, k);
}

void xmdfClassifyVector(XmdfFile& f, int j) {
  const XmdfPath& p = f.vector.parsed[static_cast<std::size_t>(j)];
  // "Vector Velocity" is looked up as "Velocity": the vector rows of the table serve .dat names only.
  std::string lookup = ASAME(p.name.substr(0, 6), "Vector") ? (p.name.size() > 7 ? p.name.substr(7) : "") : p.name;
  // Cut to 20 characters before the lookup.
  lookup = lookup.substr(0, std::min<std::size_t>(lookup.size(), 20));
  const int k = dataTypeRowOfName(lookup);
  if (k < 1) return;
  f.typePresent[static_cast<std::size_t>(k)] = true;
  f.typeIsVector[static_cast<std::size_t>(k)] = true;
  recordRow(f, true, p.folder, j, k);
}

void xmdf_open_files(XmdfFileSet& set) {
  xmdfBlankThen("Opening all .xmdf files to extract header information.");
  for (int i = 1; i <= set.nFiles; ++i) openFile(set.files[static_cast<std::size_t>(i)]);
}

namespace {

// Reads, lists, splits and classifies the paths of one kind.
void readPaths(XmdfFile& f, bool isVector) {
  // The library fills pathBuffer through the span only when there are datasets. Listing and
  // classifying then run in dataset order, so passedOver follows the listing and the later dataset
  // wins a row.
  XmdfCatalogue& c = f.catalogue(isVector);
  consoleWriteLine(isVector ? "Vector datasets available: " : "Scalar datasets available: ");
  const std::span<char> buffer(c.pathBuffer.data(), c.pathBuffer.size());
  if (c.nDatasets > 0) {
    const int status = isVector ? xfgetvectordatasetpaths_f(f.fileId, c.nDatasets, c.maxPathLength, buffer)
                                : xfgetscalardatasetpaths_f(f.fileId, c.nDatasets, c.maxPathLength, buffer);
    if (status < 0)
      xmdfFail(xmdfWithCause(isVector ? "ERROR - Exracting Vector Dataset Paths [XF_GET_VECTOR_DATASET_PATHS]."
                                      : "ERROR - Exracting Scalar Dataset Paths [XF_GET_SCALAR_DATASET_PATHS]."));
  }
  listPaths(c);
  for (int j = 1; j <= c.nDatasets; ++j) isVector ? xmdfClassifyVector(f, j) : xmdfClassifyScalar(f, j);
}

}  // namespace

void xmdf_get_dataset_names(XmdfFileSet& set) {
  for (int i = 1; i <= set.nFiles; ++i) {
    XmdfFile& f = set.files[static_cast<std::size_t>(i)];
    for (XmdfCatalogue* c : {&f.scalar, &f.vector})
      if (c->paths.size() != static_cast<std::size_t>(c->nDatasets < 0 ? 0 : c->nDatasets) + 1) xmdfAllocatePaths(*c);
    xmdfBlankThen("Getting dataset names from XMDF file " + xmdfQuoted(f.shownName()) + ".");
    // Scalars are read before vectors, and only the vector pass sets typeIsVector.
    readPaths(f, false);
    readPaths(f, true);
  }
}

void xmdf_get_data_info(XmdfFileSet& set) {
  for (int i = 1; i <= set.nFiles; ++i) {
    XmdfFile& f = set.files[static_cast<std::size_t>(i)];
    xmdfBlankThen("Getting time units, number of cells and nodes from XMDF file " + xmdfQuoted(f.shownName()) + ".");
    // The counts come from scalar dataset 1; a file of vector datasets only has them from vector dataset 1,
    // as every dataset of a file holds one value per node and one flag per cell.
    if (f.scalar.nDatasets < 1 && f.vector.nDatasets < 1)
      xmdfFail("ERROR - No datasets in XMDF file " + xmdfQuoted(f.shownName()) + ": nothing to convert.");
    // paths[1] exists here, because the chosen kind has at least one dataset and its paths were
    // sized to nDatasets + 1.
    f.countingPath = f.scalar.nDatasets >= 1 ? f.scalar.paths[1] : f.vector.paths[1];
    const std::string& path = f.countingPath;
    int group = 0;
    if (xfopengroup_f(f.fileId, path, group) < 0)
      xmdfFail("ERROR - Could not open data group " + xmdfQuoted(path) + " in XMDF file.");
    if (xfgetdatasetnumvals_f(group, f.nValues) < 0)
      xmdfFail(xmdfDatasetFailure("ERROR - Exracting Number of Values in Dataset [XF_GET_DATASET_NUMVALS].", path, f.shownName()));
    consoleWriteLine("   Number of nodes:    " + AINTEGER(f.nValues));
    if (xfgetdatasetnumactive_f(group, f.nActive) < 0)
      xmdfFail(xmdfDatasetFailure("ERROR - Exracting Number Active in Dataset [XF_GET_DATASET_NUMACTIVE].", path, f.shownName()));
    consoleWriteLine("   Number of cells:    " + AINTEGER(f.nActive));
    if (xfgetdatasettimeunits_f(group, f.timeUnits) < 0)
      xmdfFailNaming("ERROR - Exracting Time Unit Dataset [XF_GET_DATASET_TIME_UNITS].", path, f.shownName());
    // The time units are cut to 40 characters for this line only; f.timeUnits keeps the whole
    // string.
    consoleWriteLine("   Time Units:         " + f.timeUnits.substr(0, std::min<std::size_t>(f.timeUnits.size(), 40)));
    xmdfCloseGroup(group);
  }
}
