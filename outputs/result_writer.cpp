/*
 * Drives one result output through open, header, time steps and close, and each call picks its
 * path from the writer's kind flag: a text unit, a binary .dat file written card by card, or an
 * XMDF file reached through the xf* calls. The ResultWriter holds the shared state. That is the
 * unit or file id, the group and dataset ids, and the value and cell counts fixed by the header,
 * which checkStep holds every step to. An XMDF failure closes each id above 0, reports the files
 * left and ends the run. resCloseOutput zeroes the ids so that no later close reaches them.
 */
#include "outputs/result_writer.h"

#include <cmath>
#include <span>
#include <vector>

#include "foundation/byte_order.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "inputs/dat_binary.h"
#include "inputs/dataset.h"
#include "platform/console.h"
#include "platform/os.h"
#include "platform/xmdf/xmdf.h"

namespace {

// Width of the .dat name card. A longer name keeps its tail and a shorter one is blank-padded (see
// datWriteHeader).
constexpr int kNameCardLength = 40;
constexpr float kNegativeTimeOnDat = 111111.0f;
constexpr const char* kUnits = "m";
constexpr const char* kTimeUnits = "Hours";
// Passed as the compression argument each time an XMDF dataset is created.
constexpr std::int32_t kNoCompression = 0;

std::string trimmed(std::string_view text) { return std::string(contentOf(text)); }

// The output's name as console lines show it: its folders as they are on disk.
std::string shownName(const ResultWriter& writer) { return osShownName(trimmed(writer.fileName), OsNameRole::Output); }

void line(std::string_view text) { consoleWriteLine(text); }
void emptyLineThen(std::string_view text) {
  consoleWriteLine();
  consoleWriteLine(text);
}

// Prints a blank line and the message, then ends the run. It never returns, so callers need no
// else after it.
[[noreturn]] void fail(std::string_view text) {
  emptyLineThen(text);
  EXITS();
}

// A step must fit the header: otherwise the file would hold steps of different sizes, which no reader
// takes back.
void checkStep(const ResultWriter& writer, const Dataset& dataset) {
  if (!writer.headerWritten) fail("ERROR - Time step written before the header to: " + shownName(writer));
  // Values and activity are read from index 1, so each array needs one slot more than its count.
  // For 3 values, values.size() must be at least 4.
  const bool fits = dataset.nValues == writer.nValues && dataset.nCells == writer.nCells &&
                    dataset.values.size() > static_cast<std::size_t>(dataset.nValues) &&
                    dataset.active.size() > static_cast<std::size_t>(dataset.nCells);
  if (!fits)
    fail("ERROR - Time step of " + AINTEGER(dataset.nValues) + " values and " + AINTEGER(dataset.nCells) +
         " cells does not match the header of " + AINTEGER(writer.nValues) + " values and " +
         AINTEGER(writer.nCells) + " cells: " + shownName(writer));
}

// The files that the close of an XMDF output left, named (after its error, if any).
void sayXmdfLeft(const ResultWriter& writer) { sayLines(leftFileLines(xftakeleftfiles(), {shownName(writer)})); }

// Callers close their open ids before this, so only the report and the exit remain.
[[noreturn]] void exitAfterXmdfFailure(const ResultWriter& writer) {
  sayXmdfLeft(writer);
  EXITS();
}

// Closes one XMDF dataset, the group and the file after a failed write or create.
void closeAfterFailure(const ResultWriter& writer, std::int32_t datasetId) {
  // Closes the innermost first: the dataset, then its group, then the file. An id of 0 marks one
  // never created or already spent.
  if (datasetId > 0) xfclosegroup_f(datasetId);
  if (writer.groupId > 0) xfclosegroup_f(writer.groupId);
  if (writer.unit > 0) xfclosefile_f(writer.unit);
}

std::span<const std::int8_t> activeFlags(const Dataset& dataset) {
  // Skips slot 0 of the 1-based activity array. checkStep has already shown that nCells entries
  // follow it.
  return {dataset.active.data() + 1, static_cast<std::size_t>(dataset.nCells)};
}

}  // namespace

// Opens by kind, tested in the order text, XMDF, .dat. With no kind flag set it only prints an
// error, and the flags below are still set.
void resOpenOutput(ResultWriter& writer) {
  const std::string name = trimmed(writer.fileName);
  if (writer.isText) {
    emptyLineThen("Output Text File: " + shownName(writer));
    OPENFREE(writer.unit, "O ", name);
  } else if (writer.isXmdf) {
    emptyLineThen("Output XMDF File: " + shownName(writer));
    xmdfCreateOutputFile(writer);
  } else if (writer.isDat) {
    emptyLineThen("Output .dat File: " + shownName(writer));
    OPENFREE(writer.unit, "BO", name);
  } else {
    line("ERROR - Determining output file type.");
  }
  // Every open starts without a header, so resWriteHeader may follow it once.
  writer.headerWritten = false;
  writer.isOpen = true;
}

void resWriteHeader(ResultWriter& writer, const Dataset& dataset) {
  if (writer.headerWritten) fail("ERROR - Header already written to: " + shownName(writer));
  // The file name without its folder: a folder's separators have no place in an XMDF dataset name.
  if (BLANK(std::string_view(writer.datasetName))) writer.datasetName = FILENAMEEXT(trimmed(writer.fileName));
  // By the name-card rule, the .dat card takes datasetName without its folder or extension.
  const std::string datName = FILENAME(trimmed(writer.datasetName));
  // A text writer returns before the counts and headerWritten are set, and resWriteTimestep writes
  // nothing for it. The caller writes its lines to the unit.
  if (writer.isText) return;
  if (writer.isXmdf) {
    // Prefixes the folder once: folder Results and groupPath Depth become Results/Depth. The check
    // at the top keeps a second header from prefixing it again.
    writer.groupPath = trimmed(writer.folder) + "/" + trimmed(writer.groupPath);
    emptyLineThen("Creating Folder: " + writer.groupPath);
    xmdfCreateOutputDatasets(writer);
    line("   Done");
  } else if (writer.isDat) {
    emptyLineThen("Writing header inforamtion to .dat file: " + shownName(writer));
    datWriteHeader(writer.unit, datName, writer.isVector, dataset.nValues, dataset.nCells);
    line("   Done");
  } else {
    return;
  }
  // The counts are recorded only once the file side exists. Every later step is compared with them
  // by checkStep.
  writer.nValues = dataset.nValues;
  writer.nCells = dataset.nCells;
  writer.headerWritten = true;
}

void resWriteTimestep(ResultWriter& writer, Dataset& dataset) {
  if (writer.isXmdf)
    xmdfWriteOutputTimestep(writer, dataset);
  else if (writer.isDat)
    datWriteTimestep(writer.unit, dataset, writer);
}

void resCloseOutput(ResultWriter& writer) {
  if (writer.isXmdf) {
    emptyLineThen("Closing XMDF File: " + shownName(writer));
    // Children close before their parent: the vector dataset (vector writers only), then the
    // scalar dataset, then the group.
    if (writer.isVector && writer.vectorId > 0) xfclosegroup_f(writer.vectorId);
    if (writer.scalarId > 0) xfclosegroup_f(writer.scalarId);
    if (writer.groupId > 0) xfclosegroup_f(writer.groupId);
    // The file's last data reach the disk at its close: a failure there is a lost output.
    const bool closed = writer.unit <= 0 || xfclosefile_f(writer.unit) >= 0;
    // The ids are spent: a later close of this writer must not reach ids handed out since.
    writer.vectorId = writer.scalarId = writer.groupId = writer.unit = 0;
    writer.isOpen = false;
    // The ids are zeroed before the run can end here, so the report and exit never meet a live id.
    if (!closed) {
      emptyLineThen(osWithReason("ERROR - Could not write file: " + shownName(writer), xflastsystemfailure()));
      exitAfterXmdfFailure(writer);
    }
    sayXmdfLeft(writer);
    emptyLineThen("Done.");
  } else if (writer.isDat) {
    emptyLineThen("Writing END cards");
    // The end card follows the last step and closes the card sequence before the unit is closed.
    unitFile(writer.unit).writeI32(kCardEnd);
    emptyLineThen("Closing output file.");
    CLOSER(writer.unit);
    line("   Done");
  } else if (writer.isText) {
    emptyLineThen("Closing output file.");
    CLOSER(writer.unit);
    line("   Done");
  }
  writer.isOpen = false;
}

// ---- .dat ----------------------------------------------------------------------------------------------

void datWriteHeader(int unit, std::string_view name, bool isVector, int nValues, int nCells) {
  std::string card = trimmed(name);
  // A 50-character name keeps its last 40 characters. A 12-character name is padded with 28 spaces
  // below.
  if (card.size() > kNameCardLength) card = card.substr(card.size() - kNameCardLength);
  card.resize(kNameCardLength, ' ');
  UnitFile& file = unitFile(unit);
  // The fixed header cards in order. Only the scalar/vector card and the two counts vary, and the
  // name card's text follows the last word.
  const std::int32_t words[] = {3000, 100, 3, 110, 4, 120, 1, isVector ? 140 : 130, 170, nValues, 180, nCells, 190};
  for (std::int32_t w : words) file.writeI32(w);
  file.writeBytes(card.data(), card.size());
}

void datWriteTimestep(int unit, const Dataset& dataset, const ResultWriter& writer) {
  checkStep(writer, dataset);
  emptyLineThen("Writing output data to: " + shownName(writer));
  UnitFile& file = unitFile(unit);
  file.writeI32(kCardTimeStep);
  file.writeI8(1);
  file.writeF32(dataset.time < 0.0f ? kNegativeTimeOnDat : dataset.time);
  // Activity is written as raw bytes from index 1, one byte per cell.
  file.writeBytes(dataset.active.data() + 1, static_cast<std::size_t>(dataset.nCells));
  const std::size_t n = static_cast<std::size_t>(dataset.nValues);
  // Values are packed little-endian into one buffer and written at once. A vector step of 3 values
  // takes 3 × 8 = 24 bytes, x then y for each value.
  const std::size_t perValue = writer.isVector ? 8 : 4;
  std::vector<unsigned char> bytes(n * perValue);
  for (std::size_t i = 0; i < n; ++i) {
    const DatasetValue& v = dataset.values[i + 1];
    putLEf32(bytes.data() + i * perValue, v.x);
    if (writer.isVector) putLEf32(bytes.data() + i * perValue + 4, v.y);
  }
  file.writeBytes(bytes.data(), bytes.size());
  line("Done.");
}

// ---- XMDF ----------------------------------------------------------------------------------------------

void xmdfCreateOutputFile(ResultWriter& writer) {
  const std::string name = trimmed(writer.fileName);
  std::int32_t fileId = 0;
  // A failed create leaves nothing open, so no stale id is closed here.
  if (xfcreatefile_f(name, fileId, true) < 0) {
    writer.unit = 0;
    consoleWriteLine(osWithReason("ERROR - Creating file [XF_CREATE_FILE]" + shownName(writer), xflastsystemfailure()));
    EXITS();
  }
  writer.unit = fileId;
  // A new file has no group or datasets yet. The zeroed ids keep closeAfterFailure and
  // resCloseOutput from closing ids left by an earlier file.
  writer.groupId = writer.scalarId = writer.vectorId = 0;
}

void xmdfCreateOutputDatasets(ResultWriter& writer) {
  const std::string group = trimmed(writer.groupPath);
  // Each failed create zeroes the id it was meant to fill before closing, so closeAfterFailure
  // closes only what exists. Then the run ends.
  if (xfcreategenericgroup_f(writer.unit, group, writer.groupId) < 0) {
    writer.groupId = 0;
    closeAfterFailure(writer, 0);
    consoleWriteLine("ERROR - Creating group [XF_CREATE_GENERIC_GROUP]" + group);
    exitAfterXmdfFailure(writer);
  }
  const std::string name = trimmed(writer.datasetName);
  auto createScalar = [&](const std::string& scalarName) {
    if (xfcreatescalardataset_f(writer.groupId, scalarName, kUnits, kTimeUnits, kNoCompression, writer.scalarId) <
        0) {
      writer.scalarId = 0;
      closeAfterFailure(writer, 0);
      consoleWriteLine("ERROR - Creating group [XF_CREATE_SCALAR_DATASET]" + group);
      exitAfterXmdfFailure(writer);
    }
  };
  if (writer.isVector) {
    line("Creating vector dataset: " + name);
    if (xfcreatevectordataset_f(writer.groupId, name, kUnits, kTimeUnits, kNoCompression, writer.vectorId) < 0) {
      writer.vectorId = 0;
      closeAfterFailure(writer, 0);
      consoleWriteLine("ERROR - Creating group [XF_CREATE_VECTOR_DATASET]" + group);
      exitAfterXmdfFailure(writer);
    }
    // "Vector Velocity" has the magnitude "Velocity"; another name gets "_mag".
    writer.magnitudeName = writer.datasetName.compare(0, 6, "Vector") == 0
                               ? (writer.datasetName.size() > 7 ? trimmed(writer.datasetName.substr(7)) : "")
                               : name + "_mag";
    // The prefix test reads the untrimmed datasetName. A name of just Vector (size 6, not above 7)
    // gives an empty magnitude name.
    line("Creating scalar dataset: " + writer.magnitudeName);
    createScalar(writer.magnitudeName);
  } else {
    // A scalar writer has one dataset, in scalarId, and vectorId stays 0.
    createScalar(name);
    line("Creating scalar dataset: " + name);
  }
  line("Done.");
}

void xmdfWriteOutputTimestep(ResultWriter& writer, Dataset& dataset) {
  checkStep(writer, dataset);
  // XMDF takes the time as a double, so the float step time is widened.
  const double time = dataset.time;
  const std::size_t n = static_cast<std::size_t>(dataset.nValues);
  const std::string group = trimmed(writer.groupPath);
  // One work array: the x, y pairs of a vector step, then the scalar values in its first half.
  std::vector<float> work(writer.isVector ? 2 * n : n);
  if (writer.isVector) {
    for (std::size_t i = 0; i < n; ++i) {
      work[2 * i] = dataset.values[i + 1].x;
      work[2 * i + 1] = dataset.values[i + 1].y;
    }
    line("Writing vector data at " + AREAL(dataset.time));
    // Activity is written to each dataset that gets values, here the vector one.
    if (xfwritevectortimestep_f(writer.vectorId, time, dataset.nValues, 2, work) < 0 ||
        xfwriteactivitytimestep_f(writer.vectorId, dataset.nCells, activeFlags(dataset)) < 0) {
      const OsFailure why = xflastsystemfailure();
      closeAfterFailure(writer, writer.vectorId);
      consoleWriteLine(osWithReason("ERROR - Writing data [XF_WRITE_VECTOR_TIMESTEP] " + group, why));
      exitAfterXmdfFailure(writer);
    }
    line("   Done.");
    // Magnitudes overwrite x in the caller's 1-based Dataset, computed in float, so the scalar
    // pass below writes them. For example, x 3 and y 4 leave x = 5.
    for (std::size_t i = 1; i <= n; ++i) {
      DatasetValue& v = dataset.values[i];
      v.x = std::sqrt(v.x * v.x + v.y * v.y);
    }
  }
  line("Writing scalar data at " + AREAL(dataset.time));
  // For a vector writer this reuses the first n slots of work, overwriting the x, y pairs already
  // written.
  for (std::size_t i = 0; i < n; ++i) work[i] = dataset.values[i + 1].x;
  if (xfwritescalartimestep_f(writer.scalarId, time, dataset.nValues, std::span<const float>(work.data(), n)) < 0 ||
      xfwriteactivitytimestep_f(writer.scalarId, dataset.nCells, activeFlags(dataset)) < 0) {
    const OsFailure why = xflastsystemfailure();
    closeAfterFailure(writer, writer.scalarId);
    consoleWriteLine(osWithReason("ERROR - Writing data [XF_WRITE_SCALAR_TIMESTEP] " + group, why));
    exitAfterXmdfFailure(writer);
  }
  line("   Done.");
}

// Closes by id without zeroing, since the writer is const here. The order matches resCloseOutput.
void xmdfCloseOutputGroups(const ResultWriter& writer) {
  if (writer.vectorId > 0) xfclosegroup_f(writer.vectorId);
  if (writer.scalarId > 0) xfclosegroup_f(writer.scalarId);
  if (writer.groupId > 0) xfclosegroup_f(writer.groupId);
}
