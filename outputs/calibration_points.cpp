#include "outputs/calibration_points.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "driver/options.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/run_inputs.h"
#include "foundation/text.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "geometry/mesh_sampling.h"
#include "geometry/plane.h"
#include "gis/dbase.h"
#include "gis/gis_layers.h"
#include "gis/mapinfo.h"
#include "gis/mi_coordsys.h"
#include "gis/shapefile.h"
#include "gis/text_encoding.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

void blankThen(std::string_view line) {
  consoleWriteLine();
  consoleWriteLine(line);
}

[[noreturn]] void stopWith(std::string_view line, bool blankAfter = false) {
  blankThen(line);
  if (blankAfter) consoleWriteLine();
  EXITS();
}

// Square brackets opened and not yet closed in a WKT text.
int bracketDepth(std::string_view text) {
  int depth = 0;
  for (char c : text) depth += c == '[' ? 1 : c == ']' ? -1 : 0;
  return depth;
}

// The projection of one input layer: the text that the layers written from it carry (a CoordSys line or
// a .prj definition) and the form in which other input layers of its format are compared with it.
struct LayerProjection {
  bool mapInfo = false;
  std::string text;
  std::string reference;
};

// The option that names a layer, and what the layer is, for the lines that refuse it.
struct LayerOption {
  const char* option;
  const char* what;
};
constexpr LayerOption kPointsOption{"-cp", "calibration-point layer"};
constexpr LayerOption kProfilesOption{"-lp", "long-profile layer"};

bool layerName(std::string_view name) {
  const std::string ext = FILEEXT(name);
  return ASAME(ext, ".shp") || ASAME(ext, ".mif");
}

// The start of a line that refuses a layer: the option and the name as given ("   -cp g.shp: the
// calibration-point layer"), so that the user sees which of the two layers is meant.
std::string layerGiven(const LayerOption& given, const std::string& name) {
  return "   " + std::string(given.option) + " " + inputShownName(name) + ": the " + given.what;
}

// A name that can be no layer, its extension being neither .mif nor .shp: said so, with the option and
// the name it is about.
[[noreturn]] void refuseNoLayer(const LayerOption& given, const std::string& name) {
  blankThen("ERROR - Unable to determine gis file type, expecting .mif or .shp.");
  consoleWriteLine(layerGiven(given, name) + " must be a MapInfo .mif or a shapefile .shp.");
  consoleWriteLine();
  EXITS();
}

// A layer that is not there, or a folder of any name, is named as such and asked for again (a missing .prj
// would send the user looking for the wrong file); without an answer the refusal names the option too. A
// pipe or a device is refused here, before the files beside it are looked for. The name answered is the
// layer of the run from then on, and decides its format, as a name on the command line does.
void askForMissingLayer(std::string& source, const LayerOption& given) {
  const OsFileKind kind = fileKind(source);
  if (kind == OsFileKind::Regular || (kind == OsFileKind::Missing && !layerName(source))) return;
  const NoAnswerNote note(layerGiven(given, source) + " must be a file that can be read.");
  int unit = 0;
  OPENFREE(unit, "BI", source);
  source = unitFile(unit).name();
  CLOSER(unit);
}

// Reads the projection of a .shp (its .prj) or .mif layer, with the messages that show it; source becomes
// the name answered for a layer that is not there. When required is false, a shapefile without a .prj or
// PROJCS line, or a .mif without a CoordSys line, gives false instead of ending the run. A name that is
// no layer is refused as one that given names.
bool readProjection(std::string& source, bool required, LayerProjection& p, const LayerOption& given) {
  blankThen("Getting Projection...");
  askForMissingLayer(source, given);
  const std::string ext = FILEEXT(source);
  if (ASAME(ext, ".shp")) {
    const std::string& layer = source;
    // Named from the layer's name as it is: "B .shp" has "B .prj" beside it, "g.SHP" "g.PRJ" first.
    const std::string prjName = shpInputSetFiles(layer).prj;
    if (!inputBesideThere(prjName)) {
      if (!required) return false;
      stopWith("ERROR - Projection file does not exist in folder: " + inputShownName(prjName));
    }
    int unit = 0;
    OPENFREE(unit, "I ", prjName);
    blankThen("Extracting projection from: " + inputShownName(layer));
    std::string line;
    bool found = false;
    while (unitFile(unit).readLine(line)) {
      // PROJCS, or the PROJCRS / PROJECTEDCRS of the newer WKT forms.
      if (prjHasProjection(line)) {
        found = true;
        break;
      }
    }
    if (!found) {
      CLOSER(unit);
      if (!required) return false;
      stopWith("ERROR - Unable to find PROJCS line in " + inputShownName(prjName));
    }
    // A definition laid out over several lines is taken whole, so the .prj files written carry all of it.
    std::string definition = TRIMF(line);
    for (std::string more; bracketDepth(definition) > 0 && unitFile(unit).readLine(more);) definition += TRIMF(more);
    p = {false, definition, TRIMF(prjProjcsName(line))};
    blankThen("shp Projection: " + TRIMF(line));
    CLOSER(unit);
    return true;
  }
  if (ASAME(ext, ".mif")) {
    int unit = 0;
    OPENFREE(unit, "I ", source);
    blankThen("Extracting projection from: " + inputShownName(source));
    const std::string line = TRIMF(miFindCoordSysLine(unit));
    const bool found = !line.empty() || required;
    if (found) {
      p = {true, line, miCleanCoordSysLine(line)};
      blankThen("mif Projection: " + line);
    }
    CLOSER(unit);
    return found;
  }
  refuseNoLayer(given, source);
}

// Makes a projection that of every layer written from here on (and, withReference, the one that input
// layers of its format are compared with); the texts of the other format keep what they hold.
void applyProjection(const LayerProjection& p, bool withReference) {
  GisState& g = gisState();
  (p.mapInfo ? g.gisCoordSys : g.gisPrjText) = p.text;
  if (withReference) (p.mapInfo ? g.gisMiProjection : g.gisShpProjection) = p.reference;
}

// The output columns: the input layer's, then the result and its difference. False: differences are
// skipped (the first column is not a Float).
bool fillCopyColumns(int input, bool shapefile, const std::string& outputName, const std::string& cpFileName) {
  GisState& g = gisState();
  gisAttributeDefs& at = g.gisAttributes;
  at.clear();
  at.nrec = 0;
  const int n = shapefile ? g.dbfLayer[kShpPoints][input].nfields : g.mifLayer[input].nattr;
  if (n < 1) stopWith("ERROR - Unable to detect any existing attributes.", true);
  // Said before anything is written: the table writer would only say that it has too many fields.
  const int most = shapefile ? kDbfMaxFields : kGisMaxAttributes;
  if (n + 2 > most) {
    blankThen("ERROR - The calibration-point layer " + inputShownName(cpFileName) + " has " + AINTEGER(n) +
              (shapefile ? " fields" : " columns") + ": the two result columns would take its copy past the " +
              AINTEGER(most) + (shapefile ? " fields that a .dbf file holds." : " columns that a layer holds."));
    consoleWriteLine("Remove " + AINTEGER(n + 2 - most) + " of them, or save the layer with fewer, and run again.");
    EXITS();
  }
  std::string firstType;
  for (int i = 1; i <= n; ++i) {
    CopiedColumn c;
    std::string name;
    if (shapefile) {
      const DbfLayer& d = g.dbfLayer[kShpPoints][input];
      c = copiedDbfColumn(d.fieldType[i], d.fieldLength[i]);
      name = d.fieldName[i];
    } else {
      const MifLayer& m = g.mifLayer[input];
      std::string why;
      if (!copiedMifColumn(m.attrType[i], c, &why)) {
        blankThen("ERROR - Reading mif and/or mid file");
        const std::string column = TRIMF(m.attrName[i] + " " + m.attrType[i]);
        consoleWriteLine("Column " + AINTEGER(i) + " (" + column + ") of " + unitFile(m.mifUnit).shownName() + " " + why +
                         ".");
        EXITS();
      }
      name = m.attrName[i];
    }
    if (i == 1) firstType = c.type;
    at.add(name, c.type, c.width, c.decimals);
  }
  // A Decimal column holds a real number as a Float does (GIS packages write a real field to MIF as
  // Decimal(20,5)); an Integer column may be an identifier, not an observation.
  bool differences = true;
  if (!ASAME(firstType, "Float") && !ASAME(firstType, "Decimal")) {
    blankThen("WARNING - 1st GIS attribute is not a float type.  Skipping difference calculation.");
    consoleWriteLine();
    blankThen("Attribute 1 type: " + TRIMF(firstType));
    consoleWriteLine();
    differences = false;
  }
  // The two columns named after the output hold its letters in the encoding the output declares (a copy
  // of the input's), a letter that encoding lacks dropped; the layer writer makes column names of them.
  const std::string trimmed = textOfName(cpLpResultName(outputName), gisTextCodePage(input), "");
  at.add(trimmed, "Float");
  at.add("diff_" + trimmed, "Float");
  return differences;
}

// A multipoint object of one point is that point; one of several cannot be a single calibration point
// (one of none is an empty object).
bool singlePoint(const gisObject& obj) { return obj.point || (obj.multiPoint && obj.nparts == 1); }
bool severalPoints(const gisObject& obj) { return obj.multiPoint && obj.nparts > 1; }

[[noreturn]] void refuseMultiPoint(int input, const gisObject& obj) {
  blankThen("ERROR - Multi-point object found in the calibration-point layer.  Please split the object.");
  consoleWriteLine("The object holds " + AINTEGER(obj.nparts) +
                   " points; each calibration point must be an object of one point.");
  consoleWriteLine("Where: " + gisObjectPlace(input));
  EXITS();
}

// A number text without its sign's "+", leading zeros and trailing decimal zeros ("-0" and "0" alike);
// empty for a text that is no plain decimal number (an exponent, a letter).
std::string plainDecimal(std::string_view t) {
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  const std::size_t dot = t.find('.');
  std::string_view whole = t.substr(0, dot), fraction = dot == std::string_view::npos ? "" : t.substr(dot + 1);
  if (whole.empty() && fraction.empty()) return {};
  for (std::string_view part : {whole, fraction})
    for (char c : part)
      if (c < '0' || c > '9') return {};
  while (!whole.empty() && whole[0] == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  if (whole.empty() && fraction.empty()) return "0";
  return std::string(negative ? "-" : "") + std::string(whole) + (fraction.empty() ? "" : "." + std::string(fraction));
}

// How the values of a MapInfo layer's records are told apart, for a refusal.
std::string delimiterSaid(const MifLayer& m) {
  const std::string said = "Its values are read as separated by ";
  if (!m.delimiterDeclared) return said + "TABs: the layer's header has no Delimiter line.";
  if (m.delimiter == "\t") return said + "TABs, as the layer's Delimiter line declares.";
  if (m.delimiter == "\\t")
    return said + "\"\\t\" (a backslash and a t), as the layer's Delimiter line declares; a TAB is declared by a TAB "
                  "between the quotes.";
  return said + "\"" + m.delimiter + "\", as the layer's Delimiter line declares.";
}

// A MapInfo record read by its layer's delimiter and given "," between its values, the form that the record
// reader and the copy take. A record whose values do not match the header's columns is refused, naming the
// file and line: its values would land in other columns. One that leaves a quote open is left as it is,
// to be refused as unreadable.
void recordWithCommas(int input, std::string& record, unsigned codePage) {
  const MifLayer& m = gisState().mifLayer[input];
  if (recordQuoteLeftOpen(record)) return;
  std::string line;
  const int values = mifRecordWithCommas(record, m.delimiter, codePage, line);
  if (values != m.nattr) {
    blankThen("ERROR - A record of the calibration-point layer holds " + AINTEGER(values) +
              (values == 1 ? " value" : " values") + " where its header declares " + AINTEGER(m.nattr) +
              (m.nattr == 1 ? " column." : " columns."));
    consoleWriteLine(delimiterSaid(m));
    consoleWriteLine("Record: " + osConsoleTextOf(contentOf(record), codePage));
    consoleWriteLine("Where: " + gisRecordPlace(input));
    EXITS();
  }
  record = std::move(line);
}

// Whether a number of a .dbf field reads back as the input held it once copied into the output's Float
// field (16 places): it fits, or the shorter form written is the same whole number (a field without
// decimals) or the same real (a field with decimals: 151.209305120000010 and 151.209305120000 alike).
bool copiedNumberKeptWhole(std::string_view text, bool wholeNumber) {
  const std::string stored = dbfStoredNumber(text, kDbfFloatLength, true);
  if (stored.empty()) return false;
  if (stored == text) return true;
  if (wholeNumber) {
    const std::string a = plainDecimal(text);
    return !a.empty() && a == plainDecimal(stored);
  }
  double a = 0.0, b = 0.0;
  std::string_view ta = text.substr(!text.empty() && text[0] == '+' ? 1 : 0);
  const auto ra = std::from_chars(ta.data(), ta.data() + ta.size(), a);
  const auto rb = std::from_chars(stored.data(), stored.data() + stored.size(), b);
  return ra.ec == std::errc() && rb.ec == std::errc() && a == b;
}

// Reads every record before the output layer is opened, then brings the layer back to its start:
// refuses a multipoint object of several points (only a MIF layer or a shapefile of multipoints can hold
// one), and gives a numeric .dbf field whose numbers would lose digits in the output's Float field the
// input field's width and decimals instead (a Decimal column), so that each copied number reads back as
// the input held it: a 64-bit identifier such as -9007199254740992.
void surveyRecords(int input, bool shapefile) {
  GisState& g = gisState();
  const bool multiPoints = !shapefile || g.shpHeader[1][input].shapeType == 8;
  const DbfLayer& d = g.dbfLayer[kShpPoints][input];
  std::vector<int> wide;  // numeric fields wider than the Float field
  if (shapefile) {
    for (int i = 1; i <= d.nfields; ++i)
      if (dbfNumericField(d.fieldType[i]) && d.fieldLength[i] > kDbfFloatLength) wide.push_back(i);
  }
  if (!multiPoints && wide.empty()) return;
  const unsigned codePage = gisTextCodePage(input);
  std::vector<bool> widen(static_cast<std::size_t>(d.nfields) + 1, false);
  DbfRecordScratch scratch;
  std::string record;
  while (!g.gisEoF[input]) {
    if (!gisObjectType(input, g.gisO_)) break;
    gisReadRecord(input, g.gisO_, record);
    if (severalPoints(g.gisO_)) refuseMultiPoint(input, g.gisO_);
    if (!shapefile && singlePoint(g.gisO_)) recordWithCommas(input, record, codePage);
    passOverObject(input, g.gisO_);
    if (wide.empty() || !dbfSplitDataLine(record, d.nfields, scratch)) continue;
    for (int i : wide) {
      std::string_view value = scratch.values[i];
      while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
      if (!widen[i] && !value.empty() && !copiedNumberKeptWhole(value, d.fieldDecimals[i] == 0)) widen[i] = true;
    }
  }
  gisAttributeDefs& at = g.gisAttributes;
  for (int i : wide) {
    if (!widen[i]) continue;
    at.type[i] = "Decimal";
    at.width[i] = d.fieldLength[i];
    at.decimals[i] = d.fieldDecimals[i];
  }
  gisGotoBeginningOfData(input);
}

// Refuses a point whose first value, the observation its difference is taken from, is empty (a NULL of a
// .dbf) or not a number (firstValue), naming the record, its file and the column.
[[noreturn]] void refuseObservedValue(int input, bool shapefile, const std::string& record, bool empty,
                                      const std::string& firstValue, unsigned codePage) {
  GisState& g = gisState();
  const std::string column =
      osConsoleTextOf(shapefile ? g.dbfLayer[kShpPoints][input].fieldName[1] : g.mifLayer[input].attrName[1], codePage);
  blankThen("ERROR - Calibration point without an observed value: column 1 (" + column + ") of its record " +
            (empty ? std::string("is empty.")
                   : "holds \"" + osConsoleTextOf(firstValue, codePage) + "\", which is not a number."));
  consoleWriteLine("Record: " + osConsoleTextOf(contentOf(record), codePage));
  consoleWriteLine("Where: " + gisRecordPlace(input));
  consoleWriteLine("The first column holds the observed values that the differences are taken from: give the point "
                   "its observed value there, or remove the point from the layer, and run again.");
  EXITS();
}

// The observed value and the label of a point from its record line. Where differences are taken, the
// first value must be a number. Where they are skipped, the first column is no observation: whatever it
// holds, it is the point's label, and the point has no observed value.
void readPointRecord(int input, bool shapefile, const std::string& record, bool differences, unsigned codePage,
                     CalibrationPoint& p) {
  if (!differences) {
    p.hasObserved = false;
    if (!readCalibrationLabel(record, p.label, codePage)) layerRecordUnreadable(input, record);
    return;
  }
  std::string firstValue;
  switch (readCalibrationRecordAs(record, p.observed, p.label, &firstValue, codePage)) {
    case CalibrationRecordRead::Read:
      return;
    case CalibrationRecordRead::ObservedEmpty:
      refuseObservedValue(input, shapefile, record, true, firstValue, codePage);
    case CalibrationRecordRead::ObservedNotANumber:
      refuseObservedValue(input, shapefile, record, false, firstValue, codePage);
    case CalibrationRecordRead::Unreadable:
      break;
  }
  layerRecordUnreadable(input, record);
}

// The calibration-point layer open for reading: its columns and records read through, nothing written yet.
struct CalibrationInput {
  int input = 0;
  bool shapefile = false;
  bool differences = true;
};

// Opens the calibration-point layer, settles the columns of its copy and reads every record, so that a
// layer that cannot be copied is refused before any output of the run is written.
CalibrationInput openCalibrationLayer(const Dataset& dataset, const Options& options) {
  const std::string cpFile = TRIMF(options.cpFile);
  CalibrationInput c;
  c.input = gisOpenLayer(cpFile, "", "I ", false);
  gisReadHeader(c.input);
  c.shapefile = ASAME(FILEEXT(cpFile), ".shp");
  c.differences = fillCopyColumns(c.input, c.shapefile, dataset.outputName, cpFile);
  surveyRecords(c.input, c.shapefile);
  return c;
}

// The points, and in labelCodePage the encoding of their labels (that of the layer).
std::vector<CalibrationPoint> calibrationStep(const Mesh& mesh, const Dataset& dataset, const Options& options,
                                              std::string_view timeTag, unsigned& labelCodePage,
                                              const CalibrationInput& layer) {
  GisState& g = gisState();
  std::vector<CalibrationPoint> points;
  const std::string cpFile = TRIMF(options.cpFile);
  int input = layer.input;
  const bool shapefile = layer.shapefile;
  const bool differences = layer.differences;
  const unsigned textCodePage = gisTextCodePage(input);
  labelCodePage = textCodePage;

  // The copy declares the encoding of its own input, whichever layer was read last.
  g.gisTextSource = input;
  int output = gisOpenLayer(cpLpOutputName(cpFile, dataset, timeTag), "P", "O ", false);
  gisWriteHeader(output);
  gisInitialiseObject(g.gisO_);

  blankThen("Searching for Points...");
  consoleWriteLine();
  std::vector<double> x(3), y(3);
  std::string record;
  // Objects other than points (lines, regions, empty ones) are passed over, and told: the output layer
  // then holds fewer points than the input, or none.
  LayerObjectTally tally;
  // Points that no cell of the mesh holds: the first few named, all counted.
  constexpr std::size_t kOutsideNamed = 10;
  std::vector<std::string> outside;
  int outsideCount = 0;
  while (!g.gisEoF[input]) {
    if (!gisObjectType(input, g.gisO_)) break;  // no object after the last one
    gisReadRecord(input, g.gisO_, record);
    if (severalPoints(g.gisO_)) refuseMultiPoint(input, g.gisO_);
    if (!singlePoint(g.gisO_)) {
      tally.passOver(input, g.gisO_);
      continue;
    }
    tally.converted();
    CalibrationPoint p;
    int n = 0;
    float angle = 0.0f, length = 0.0f;
    gisReadObject(input, g.gisO_, x, y, 2, n, p.x, p.y, angle, length, true);
    if (!shapefile) recordWithCommas(input, record, textCodePage);
    readPointRecord(input, shapefile, record, differences, textCodePage, p);

    float value2d = 0.0f, value1d = 0.0f, bed2d = 0.0f, lb = 0.0f, bed1d = 0.0f, rb = 0.0f;
    int cell = 0;
    cpInterpolate(&p.x, &p.y, &value2d, &value1d, &bed2d, &lb, &bed1d, &rb, &cell, dataset, options, mesh, 1,
                  false);
    p.result = std::max(value2d, value1d);
    // A point without a value is told when no cell holds it; one in dry cells is an ordinary result.
    if (p.result <= kGeomNoValue && !meshHoldsPoint(p.x, p.y, dataset, mesh)) {
      if (outside.size() < kOutsideNamed)
        outside.push_back(osConsoleTextOf(p.label, textCodePage) + ": " + gisRecordPlace(input));
      ++outsideCount;
    }
    const double difference = differences ? calibrationDifference(p.result, p.observed) : 99999.0;
    // A value too wide for F12.3 (1e8 and more) is written whole, never as asterisks.
    g.gisDataLine =
        std::string(contentOf(record)) + "," + fmtFWhole(p.result, 12, 3) + "," + fmtFWhole(difference, 12, 3);
    g.gisNp = 1;
    g.gisX[1] = p.x;
    g.gisY[1] = p.y;
    g.gisO_.multiPoint = false;  // written as the point it is
    g.gisO_.point = true;
    gisWriteObject(output, g.gisO_);
    gisWriteRecord(output, g.gisO_);
    points.push_back(std::move(p));
  }
  tally.warn({"calibration-point", "point", "is not a point and was", "are not points and were",
              "lines, regions or empty objects", "no point is sampled"},
             cpFile);
  if (outsideCount > 0) {
    blankThen("WARNING - " + AINTEGER(outsideCount) +
              (outsideCount == 1 ? " calibration point lies outside the mesh: it gets"
                                 : " calibration points lie outside the mesh: they get") +
              " -99999 (no value) as " + (differences ? "value and difference." : "value."));
    for (const std::string& point : outside) consoleWriteLine("   " + point);
    if (outsideCount > static_cast<int>(outside.size()))
      consoleWriteLine("   and " + AINTEGER(outsideCount - static_cast<int>(outside.size())) + " more.");
  }
  gisCloseLayer(input);
  gisCloseLayer(output);
  return points;
}

// The layers and profiles a step writes, each file checked as planned (refusePlannedOutput): one that
// would replace an input, or whose name holds a folder or a pipe it cannot go into, ends the run here,
// before the first of them is written, rather than after the layers before it. So do the two layers' outputs under one name (layers of one name in two folders: both outputs go to
// one folder, where the run stands for .dat results, beside them for .xmdf results), where the markers
// would replace the points just written.
// polylines: the names of the profiles' polylines (openProfileLayer), profileCodePage their encoding.
// The files of the step are added to planned.
void refuseOutputsOverInputs(const std::string& cpFile, const std::string& lpFile, const Dataset& dataset,
                             std::string_view timeTag, const std::vector<std::string>& polylines,
                             unsigned profileCodePage, std::vector<std::string>& planned) {
  std::vector<std::string> files;
  if (!cpFile.empty()) files = gisOutputLayerFiles(cpLpOutputName(cpFile, dataset, timeTag), "P");
  if (!lpFile.empty()) {
    const std::string stem = cpLpOutputStem(lpFile, dataset, timeTag);
    const std::vector<std::string> markers = gisOutputLayerFiles(stem + FILEEXT(lpFile), "LP");
    for (const std::string& marker : markers)
      for (const std::string& point : files)
        if (osSameName(osOutputPath(marker), osOutputPath(point))) {
          blankThen("ERROR - The calibration points of " + inputShownName(cpFile) +
                    " and the long-profile markers of " + inputShownName(lpFile) + " would both be written to " +
                    osShownName(point, OsNameRole::Output) + ".");
          consoleWriteLine("   Give the two layers different names, and run again.");
          EXITS();
        }
    files.insert(files.end(), markers.begin(), markers.end());
    const std::vector<std::string> profiles = profileCsvNames(stem, polylines, profileCodePage);
    files.insert(files.end(), profiles.begin(), profiles.end());
  }
  for (const std::string& file : files) refusePlannedOutput(file);
  planned.insert(planned.end(), files.begin(), files.end());
}

}  // namespace

void refuseCpLpNamesOfNoLayer(const Options& options) {
  for (const auto& [file, given] : {std::pair<const std::string&, LayerOption>{options.cpFile, kPointsOption},
                                    std::pair<const std::string&, LayerOption>{options.lpFile, kProfilesOption}}) {
    const std::string name = TRIMF(file);
    // A folder is asked for where the layer is opened, as one of a layer's name is.
    if (!name.empty() && !layerName(name) && fileKind(name) != OsFileKind::Folder) refuseNoLayer(given, name);
  }
}

bool cpLpLayerTextFitsNames(const std::string& layerFile) {
  GisState& g = gisState();
  const std::string file = TRIMF(layerFile);
  int input = gisOpenLayer(file, "", "I ", false);
  gisReadHeader(input);
  const unsigned codePage = gisTextCodePage(input);
  const bool shapefile = ASAME(FILEEXT(file), ".shp");
  bool fits = true;
  for (int k = 1; fits && k <= gisNumberAttributes(input); ++k)
    fits = osTextFitsNameForm(shapefile ? g.dbfLayer[1][input].fieldName[k] : g.mifLayer[input].attrName[k], codePage);
  gisInitialiseObject(g.gisO_);
  std::string record;
  while (fits && !g.gisEoF[input]) {
    if (!gisObjectType(input, g.gisO_)) break;
    gisReadRecord(input, g.gisO_, record);
    fits = osTextFitsNameForm(record, codePage);
    passOverObject(input, g.gisO_);
  }
  gisCloseLayer(input);
  return fits;
}

std::string cpLpTimeTag(const Dataset& dataset, int decimals) {
  if (!BLANK(std::string_view(dataset.folder))) return {};
  return cpLpTimeTagOf(dataset.time, decimals);
}

std::string cpLpTimeTagOf(float time, int decimals) {
  if (std::fabs(time - kTimeMaximum) < 0.01f) return "Max";
  if (std::fabs(time + kTimeMaximum) < 0.01f) return "Min";
  // As many decimals as the other outputs of the run give times, so that a time of 1000.6 is not named
  // 1001 and two steps never share a name; the zeros behind them cut, so 1.5 stays "1.5".
  return arealAtLeast(time, decimals);
}

std::string cpLpResultName(std::string_view outputName) { return FILENAMEEXT(TRIMF(outputName)); }

std::string cpLpOutputStem(std::string_view layerFile, const Dataset& dataset, std::string_view timeTag) {
  // An .xmdf dataset's output name carries the result file's folder: the outputs go there, beside the
  // other products of that result, with the layer's name in front of the file part.
  const std::string outputName = TRIMF(dataset.outputName);
  std::string name = FILEFOLDERPATH(outputName) + FILENAME(layerFile) + "_" + cpLpResultName(outputName);
  if (!TRIMF(timeTag).empty()) name += "_" + TRIMF(timeTag);
  return name;
}

std::string cpLpOutputName(std::string_view layerFile, const Dataset& dataset, std::string_view timeTag) {
  return cpLpOutputStem(layerFile, dataset, timeTag) + FILEEXT(layerFile);
}

CopiedColumn copiedDbfColumn(char fieldType, int fieldLength) {
  if (dbfNumericField(fieldType)) return {"Float", 0, 0};
  return {"Char", fieldLength, 0};
}

bool copiedMifColumn(std::string_view typeText, CopiedColumn& column, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (FLAGEXISTS(typeText, "Float")) {
    column = {"Float", 0, 0};
    return true;
  }
  const MifColumnType t = mifParseColumnType(typeText);
  const std::string word = TRIMF(t.word);
  if (word.empty()) return refuse("has no type");
  if (!t.ok) return refuse("has no width that can be read between its parentheses");
  // These two types are declared with their width: without one no reader takes the header.
  const bool character = ASAME(word, "Char");
  const bool decimal = ASAME(word, "Decimal");
  if ((character || decimal) && !t.hasWidth) return refuse("has no width");
  int width = t.hasWidth ? t.width : 0;
  if (width < 1 && character) width = kMifWidestChar;  // what GDAL makes of Char(0): the widest MapInfo text
  if (width < 1 && decimal) return refuse("has a width of 0");
  column = {word, width, t.hasWidth ? t.decimals : 0};
  return true;
}

void processCpLp(const Mesh& mesh, const Dataset& dataset, Options& options, const std::vector<Dataset>& stepsAhead) {
  blankThen("Entering Calibration Point / Long Profile subroutine.");
  const bool cp = !BLANK(std::string_view(options.cpFile));
  const bool lp = !BLANK(std::string_view(options.lpFile));
  if (!cp && !lp) stopWith("ERROR - Projection file does not exist in folder: ");
  // The first layer gives the projection that input layers are compared with; each output takes the
  // projection of the layer it is made from. Both are read before anything is written.
  std::string cpFile = TRIMF(options.cpFile), lpFile = TRIMF(options.lpFile);
  LayerProjection first, markers;
  readProjection(cp ? cpFile : lpFile, true, first, cp ? kPointsOption : kProfilesOption);
  applyProjection(first, true);
  // A long-profile layer beside calibration points: without a projection of its own, its markers take
  // that of the points when both are of one format; otherwise it needs one, as when it is given alone.
  if (cp && lp) askForMissingLayer(lpFile, kProfilesOption);
  const bool ownMarkers =
      cp && lp && readProjection(lpFile, !ASAME(FILEEXT(cpFile), FILEEXT(lpFile)), markers, kProfilesOption);
  // A layer named at a prompt is read, named and spoken of as if given so, at this time and every later one.
  if (cp) options.cpFile = cpFile;
  if (lp) options.lpFile = lpFile;
  const std::string tag = cpLpTimeTag(dataset, options.timeDecimals);
  // Both layers are opened and read through (or asked for) before anything is written: a layer that will
  // be refused ends the run with no output, and every file of either is known as an input of the run.
  CalibrationInput pointLayer;
  if (cp) pointLayer = openCalibrationLayer(dataset, options);
  std::vector<std::string> polylines;
  const int profiles = lp ? openProfileLayer(options, &polylines) : 0;
  const unsigned profileCodePage = lp ? gisTextCodePage(profiles) : kOsTextUndeclared;
  // Every step's files, also against each other: a profile of a later step may be named as one of an
  // earlier step (a polyline name that begins as another step's time).
  std::vector<std::string> planned;
  refuseOutputsOverInputs(cp ? cpFile : std::string(), lp ? lpFile : std::string(), dataset, tag, polylines,
                          profileCodePage, planned);
  for (const Dataset& later : stepsAhead) {
    // The loops hand on every step of the run, this one among them: named once.
    const std::string laterTag = cpLpTimeTag(later, options.timeDecimals);
    if (later.outputName == dataset.outputName && laterTag == tag) continue;
    refuseOutputsOverInputs(cp ? cpFile : std::string(), lp ? lpFile : std::string(), later, laterTag, polylines,
                            profileCodePage, planned);
  }
  refuseOutputsSharingAFile(planned);
  std::vector<CalibrationPoint> points;
  unsigned labelCodePage = kOsTextUndeclared;
  if (cp) points = calibrationStep(mesh, dataset, options, tag, labelCodePage, pointLayer);
  if (ownMarkers) applyProjection(markers, false);
  if (lp) longProfileStep(mesh, dataset, options, points, tag, labelCodePage, profiles);
  blankThen("Finished Processing LP / CP data.");
}
