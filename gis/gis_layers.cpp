// The layer table of the GIS layer module: state, initialisers, the message printer, opening and closing
// layers, and the dispatch of headers, objects and records to the MapInfo and shapefile writers.
// Limits (100 layers, 100000 vertices, 10000 parts, 256 columns) are checked here, where data enters.
#include "gis/gis_layers.h"

#include <algorithm>
#include <cmath>

#include "foundation/format.h"
#include "foundation/run_inputs.h"
#include "foundation/units.h"
#include "gis/dbase.h"
#include "gis/gis_text.h"
#include "gis/mapinfo.h"
#include "gis/mi_coordsys.h"
#include "gis/object_reference.h"
#include "gis/shapefile.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

// The one GisState of the module, built on first use and shared by every routine here;
// gisResetState assigns into this same object, so references taken from it stay valid across a
// reset.
GisState& stateInstance() {
  static GisState s;
  return s;
}

// A guard of the internal checks: the line goes straight to the console, then the run ends.
[[noreturn]] void internalStop(std::string_view text, bool emptyLineFirst, bool withContact) {
  // The blank line comes first so the stop line stands apart from earlier output. Unlike
  // gisWriteMessage, the line goes only to the console and not to the log, and EXITS() then ends
  // the run.
  if (emptyLineFirst) consoleWriteLine();
  std::string line(text);
  // With withContact, the support contact constant is appended, so a guard line reads "... -
  // please contact <contact>.".
  if (withContact) line += std::string(" - please contact ") + kSupportAddress + ".";
  consoleWriteLine(line);
  EXITS();
}

// A slot number outside 1..100 is a caller's fault: stop before any array is touched.
void checkSlot(int gisID, std::string_view routine, bool withContact) {
  // Valid slots are 1..kGisMaxLayers. Every per-slot array is indexed by gisID, so this check runs
  // before any of them is read.
  if (gisID >= 1 && gisID <= kGisMaxLayers) return;
  // A slot below 1 is always shown as 0. For example, gisID -3 in gisWriteHeader gives "Should not
  // be here gisWriteHeader[gisID=0]", while gisID 101 keeps its own number.
  std::string text = "Should not be here " + std::string(routine) + "[gisID=" +
                     (gisID < 1 ? std::string("0") : gisText::plainInt(gisID)) + "]";
  internalStop(text, false, withContact);
}

// The layer named in errors: its slot and file name.
std::string layerLabel(int gisID) {
  // Uses the shown name that gisOpenLayer records only when an open succeeds. Slot 3 opened on
  // "a.mif" gives "GIS layer 3 [a.mif]"; a slot never opened gives "GIS layer 3 []".
  return "GIS layer " + gisText::plainInt(gisID) + " [" + stateInstance().gisShownName[gisID] + "]";
}

[[noreturn]] void gisError(std::string_view line1, std::string_view line2 = {}) {
  gisSetMessage(line1, line2);
  gisWriteMessage(1);
  EXITS();
}

// The input-layer bookkeeping of gisOpenLayer: the absolute path without extension, kept once.
void trackInputLayer(int slot, std::string_view fileName) {
  // The tracked index is 1-based, and an input layer that was already tracked reuses its index.
  // Only a path not seen before is counted, gets a workspace line and gets a line in the
  // input-layers list.
  GisState& g = stateInstance();
  const std::string path = gisText::pathWithoutExt(osAbsolutePath(std::string(fileName)));
  // The search stops below kGisMaxTracked, because the entry at that index is never filled with a
  // path.
  for (int k = 1; k <= g.gisTrackedCount && k < kGisMaxTracked; ++k) {
    if (gisText::sameIgnoringCase(g.gisTrackedLayers[k], path)) {
      g.gisTrackIndex[slot] = k;
      return;
    }
  }
  // Once the count reaches kGisMaxTracked, it is held there. Every later new path warns again and
  // gets the index kGisMaxTracked, so those layers all share one index and have no workspace line.
  ++g.gisTrackedCount;
  if (g.gisTrackedCount >= kGisMaxTracked) {
    gisSetMessage(
        "WARNING 0317 - Exceeded limit of input GIS layers that can be tracked (layer referencing may not "
        "be complete).");
    gisWriteMessage(0);
    g.gisTrackedCount = kGisMaxTracked;
  } else {
    g.gisTrackedLayers[g.gisTrackedCount] = path;
    // gisWorUnit is -1 unless gisInitialise opened a workspace, so a run without a workspace skips
    // these lines.
    if (g.gisWorUnit > 0) {
      std::string ext = gisText::fileExt(fileName);
      std::string line;
      // rfind(".mi", 0) == 0 is a prefix test, so both ".mif" and ".mid" count as MapInfo. Only
      // such a layer that has a .tab beside it gets an Open Table line; any other layer gets a "!"
      // comment line naming it.
      if (ext.rfind(".mi", 0) == 0 && fileExists(path + ".tab"))
        line = "Open Table \"" + path + ".tab\"";
      else if (ext.rfind(".mi", 0) == 0)
        line = "! .mif/.mid Layer with no .tab Layer \"" + path + ext + "\"";
      else
        line = "! Non-MapInfo .tab Layer \"" + path + ext + "\"";
      unitFile(g.gisWorUnit).writeLine(line);
    }
  }
  g.gisTrackIndex[slot] = g.gisTrackedCount;
  // Each new tracked layer adds one row to the list pair. The .mif side gets the graphics word
  // "none", and the .mid side gets the tracked index, the slot and the quoted path with its
  // extension.
  if (g.gisInputLayersMifUnit > 0) {
    unitFile(g.gisInputLayersMifUnit).writeLine("none");
    unitFile(g.gisInputLayersMidUnit)
        .writeLine(fmtI(g.gisTrackedCount, 5) + "," + fmtI(slot, 5) + ", \"" + path +
                   gisText::fileExt(fileName) + "\"");
  }
}

// The name of a MapInfo pair without its extension: "a.mif" and "a.mid" are both the pair "a".
std::string mifPairStem(std::string_view fileName) {
  // Only .mif and .mid are stripped. "a.mid" gives "a", "a" stays "a", and "a.tab" stays "a.tab"
  // whole.
  std::string name = gisText::trim(fileName);
  const std::string ext = gisText::fileExt(name);
  return ext == ".mif" || ext == ".mid" ? gisText::pathWithoutExt(name) : name;
}

// The opening of a MapInfo pair (graphics and attributes, or the attribute file alone).
void OpenmifFile(std::string_view fileName, int& mifUnit, int& midUnit, std::string_view mode,
                 bool attributesOnly) {
  // Both units are zeroed first, so a layer opened attributes-only ends with mifUnit 0, which
  // gisObjectType reads as a table without graphics.
  GisState& g = stateInstance();
  mifUnit = 0;
  midUnit = 0;
  std::string name = gisText::trim(fileName);
  if (!attributesOnly) {
    // An input pair is read from the file named and the other file beside it in its case (g.MIF and g.MID);
    // a name without the extension of either, or an output's, takes them in lower case.
    const std::string ext = gisText::fileExt(name);
    // Only an input named with .mif or .mid is treated as named; an output always gets lower-case
    // names built from the stem.
    const bool named = mode == "I " && (ext == ".mif" || ext == ".mid");
    const std::string stem = mifPairStem(name);
    // A named .mif is opened as given. A named .mid has its .mif found beside it by
    // inputBesideLayer, and any other name becomes stem + ".mif".
    const std::string mifName = !named ? stem + ".mif" : ext == ".mif" ? name : inputBesideLayer(stem, ".mif", name);
    OPENFREE(mifUnit, mode, mifName);
    // The projection is compared only for inputs, and only when an MI projection was given.
    if (mode == "I " && !gisText::isBlank(g.gisMiProjection)) {
      std::string line = mifFindCoordSysLine(mifUnit);
      std::string clean = mifCleanCoordSysLine(gisText::trimRight(line));
      // The search reads forward through the file, so the file is rewound afterwards for the
      // header reader to start from its top.
      unitFile(mifUnit).rewind();
      if (clean != gisText::trim(g.gisMiProjection)) {
        // gisError never returns, so in error mode the warning below is never also printed. In
        // warning mode the message goes out without a leading blank line and the open goes on.
        if (g.gisProjectionCheckError) {
          gisError(
              "ERROR 0305 - Projection of .mif file is different to that specified by the MI Projection == "
              "command.",
              "Use \"MI Projection Check == WARNING\" to change message to a WARNING.");
        }
        gisSetMessage(
            "WARNING 0305 - Projection of .mif file is different to that specified by the MI Projection == "
            "command.");
        gisWriteMessage(0);
      }
    }
    // The .mid name follows the same choice as the .mif name above.
    name = !named ? stem + ".mid" : ext == ".mid" ? name : inputBesideLayer(stem, ".mid", name);
  }
  // For attributes-only opens, name is the trimmed file name itself, such as a .csv or a lone
  // .mid.
  OPENFREE(midUnit, mode, name);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

void gisAttributeDefs::clear() {
  // Columns are 1-based. The loop runs through index kGisMaxAttributes inclusive, so index 0 is
  // cleared as well.
  n = 0;
  nrec = 0;
  for (int k = 0; k <= kGisMaxAttributes; ++k) {
    width[k] = 0;
    decimals[k] = 0;
    name[k].clear();
    type[k].clear();
  }
}

void gisAttributeDefs::add(std::string_view columnName, std::string_view typeWord, int columnWidth,
                           int columnDecimals) {
  // Checked before the increment, so n never exceeds kGisMaxAttributes; the column that would be
  // number kGisMaxAttributes + 1 stops the run instead.
  if (n >= kGisMaxAttributes) {
    gisError("ERROR 0443 - More than " + gisText::plainInt(kGisMaxAttributes) +
             " attribute columns given for a GIS layer.");
  }
  ++n;
  name[n] = std::string(columnName);
  type[n] = std::string(typeWord);
  width[n] = columnWidth;
  decimals[n] = columnDecimals;
}

GisState& gisState() { return stateInstance(); }

void gisResetState() {
  GisState& g = stateInstance();
  // Assigned in place: gisCoordSys and gisPrjText refer to fields of this object.
  g = GisState{};
}

// All four lines are overwritten on every call, so lines left over from a longer earlier message
// never reappear.
void gisSetMessage(std::string_view line1, std::string_view line2, std::string_view line3,
                   std::string_view line4) {
  GisState& g = stateInstance();
  g.gisMessage[1] = std::string(line1);
  g.gisMessage[2] = std::string(line2);
  g.gisMessage[3] = std::string(line3);
  g.gisMessage[4] = std::string(line4);
}

void gisWriteMessage(int nblank) {
  GisState& g = stateInstance();
  auto emit = [&](auto&& writeLine) {
    for (int k = 0; k < nblank; ++k) writeLine(std::string());
    writeLine(gisText::trimRight(g.gisMessage[1]));
    for (int k = 2; k <= 4; ++k)
      if (!gisText::isBlank(g.gisMessage[k])) writeLine(gisText::trimRight(g.gisMessage[k]));
  };
  emit([](const std::string& s) { consoleWriteLine(s); });
  if (g.gisLogUnit > 0 && unitIsOpen(g.gisLogUnit))
    emit([&](const std::string& s) { unitFile(g.gisLogUnit).writeLine(s); });
}

void gisReadError(int unit, std::string_view where, std::string_view line1, std::string_view line2,
                  std::string_view line3) {
  GisState& g = stateInstance();
  // The context set by a ReadContext takes precedence over the unit's file name. "where" is then
  // appended after a comma, as in "Where: GIS layer 2 [a.shp], record 5".
  std::string place = g.gisReadContext;
  if (place.empty() && unit > 0 && unitIsOpen(unit)) place = "File " + unitFile(unit).shownName();
  if (!where.empty()) place += (place.empty() ? "" : ", ") + std::string(where);
  std::vector<std::string> lines{std::string(line1)};
  if (!gisText::isBlank(line2)) lines.emplace_back(line2);
  if (!gisText::isBlank(line3)) lines.emplace_back(line3);
  if (!place.empty()) lines.push_back("Where: " + place);
  lines.resize(4);
  gisSetMessage(lines[0], lines[1], lines[2], lines[3]);
  gisWriteMessage(1);
  EXITS();
}

void gisEnsurePositions(std::vector<double>& x, std::vector<double>& y, int n) {
  // The vectors are 1-based and only ever grow, with two spare slots beyond the highest index. n =
  // 0 or n = 1 gives size 5, and n = 10 gives size 13; values already there are kept and new slots
  // are zero.
  const std::size_t want = static_cast<std::size_t>(std::max(n, 2)) + 3;
  if (x.size() < want) x.resize(want, 0.0);
  if (y.size() < want) y.resize(want, 0.0);
}

void gisPutVertex(int i, double x, double y) {
  // Index 0 of gisX and gisY is never written here; vertices run from 1 to kGisMaxVertices.
  if (i < 1 || i > kGisMaxVertices) {
    gisError("ERROR 0441 - Vertex " + gisText::plainInt(i) + " of a GIS object is outside the limit of " +
             gisText::plainInt(kGisMaxVertices) + " vertices per object.");
  }
  GisState& g = stateInstance();
  g.gisX[i] = x;
  g.gisY[i] = y;
}

void gisInitialise(int logUnit, std::string_view runName, std::string_view workspaceStem, std::string_view listStem) {
  GisState& g = stateInstance();
  // Resets everything in the module except the units of layers that may already be open. Every
  // slot is marked closed and its format state is replaced with defaults.
  g.gisDataLine.clear();
  g.gisDataLineLarge.clear();
  g.gisLogUnit = logUnit;
  gisSetMessage("");
  for (int i = 1; i <= kGisMaxLayers; ++i) {
    g.gisIsOpen[i] = false;
    g.gisFileName[i].clear();
    g.gisShownName[i].clear();
    g.gisFormat[i] = kGisNoLayer;
    g.gisTrackIndex[i] = 0;
    g.gisEoF[i] = false;
    g.gisMode[i] = false;
  }
  g.gisMiProjection.clear();
  g.gisShpProjection.clear();
  // All three projection and save-date checks start off, and the save-date extension defaults to
  // ".tab".
  g.gisProjectionCheckError = g.gisCheckMiSaveDate = g.gisSaveDateIsError = false;
  g.gisSaveDateExt = ".tab";
  std::string wor = gisText::trimRight(workspaceStem);
  // -1 marks "no workspace", which trackInputLayer and gisCloseWorkspace test with > 0.
  g.gisWorUnit = -1;
  if (!wor.empty()) {
    OPENFREE(g.gisWorUnit, "O ", wor + ".wor");
    UnitFile& f = unitFile(g.gisWorUnit);
    f.writeLine("!Workspace");
    f.writeLine("!Version 600");
    f.writeLine("!Charset WindowsLatin1");
    f.writeLine("!Contains GIS input layers from Orvane simulation " + gisText::trimRight(runName));
  }
  std::string list = gisText::trimRight(listStem);
  // Both list units are -1 unless a list stem is given. They are opened together, so the .mid unit
  // is open exactly when the .mif unit is.
  g.gisInputLayersMifUnit = g.gisInputLayersMidUnit = -1;
  if (!list.empty()) {
    OPENFREE(g.gisInputLayersMifUnit, "O ", list + "_input_layers.mif");
    OPENFREE(g.gisInputLayersMidUnit, "O ", list + "_input_layers.mid");
    // The list's MapInfo header declares the three columns that trackInputLayer writes for each
    // row: ID, Open_ID and Layer.
    unitFile(g.gisInputLayersMifUnit)
        .write("Version 300\nCharset \"WindowsLatin1\"\nDelimiter \",\"\nColumns 3\n  ID Integer\n"
               "  Open_ID Integer\n  Layer Char(254)\nData\n\n");
  }
  g.gisTrackedCount = 0;
  g.gisTextSource = 0;
  for (auto& t : g.gisTrackedLayers) t.clear();
  // Sets 1..3 are the points, lines and regions sets of a shapefile slot, indexed as kShpPoints,
  // kShpLines and kShpRegions.
  for (int i = 1; i <= kGisMaxLayers; ++i) {
    g.mifLayer[i] = MifLayer{};
    for (int t = 1; t <= 3; ++t) {
      g.shpHeader[t][i] = ShpHeader{};
      g.dbfLayer[t][i] = DbfLayer{};
    }
  }
}

void gisCloseWorkspace() {
  GisState& g = stateInstance();
  if (g.gisWorUnit > 0) CLOSER(g.gisWorUnit);
  // The .mid list unit is closed only together with its .mif unit, since gisInitialise opens the
  // two as a pair.
  if (g.gisInputLayersMifUnit > 0) {
    CLOSER(g.gisInputLayersMifUnit);
    if (g.gisInputLayersMidUnit > 0) CLOSER(g.gisInputLayersMidUnit);
  }
}

void gisInitialiseLayer(int gisID) {
  // Resets the slot's format state but not gisIsOpen or gisTrackIndex; those are set by
  // gisOpenLayer and cleared by gisCloseLayer.
  checkSlot(gisID, "gisInitialiseLayer", true);
  GisState& g = stateInstance();
  g.gisFormat[gisID] = kGisNoLayer;
  g.gisFileName[gisID].clear();
  g.gisShownName[gisID].clear();
  g.gisEoF[gisID] = false;
  g.gisMode[gisID] = false;
  g.mifLayer[gisID] = MifLayer{};
  for (int t = 1; t <= 3; ++t) {
    g.shpHeader[t][gisID] = ShpHeader{};
    g.dbfLayer[t][gisID] = DbfLayer{};
  }
}

void gisInitialiseObject(gisObject& obj) {
  // Leaves every kind flag false, with one part starting at vertex 1. gisWriteObject relies on
  // that single-part default for lines and regions when the caller sets no parts.
  obj.none = obj.point = obj.line = obj.pline = obj.plineMultiple = obj.region = false;
  obj.ellipse = obj.rect = obj.roundRect = obj.arc = obj.center = obj.text = obj.multiPoint = false;
  obj.nparts = 1;
  obj.nr = 1;
  obj.ir[1] = 1;
  obj.typeName.clear();
}

int gisFileFormat(std::string_view ext, bool attributesOnly) {
  // An empty extension counts as MapInfo, and OpenmifFile then adds ".mif" and ".mid". A .dbf is
  // accepted only attributes-only, as is a .csv.
  if (ext == ".mif" || ext == ".mid" || ext.empty()) return kGisMapInfo;
  if (ext == ".shp" || (ext == ".dbf" && attributesOnly)) return kGisShapefile;
  if (ext == ".csv" && attributesOnly) return kGisCsvOpening;
  // gisError never returns, so this function has no return after it.
  gisError("ERROR 0252 - " + std::string(ext) + " is not a supported GIS file format.");
}

int gisOpenLayer(std::string_view fileName, std::string_view shapeTypes, std::string_view mode,
                 bool attributesOnly) {
  GisState& g = stateInstance();
  std::string name = gisText::trimRight(fileName);
  // A one-character mode is padded with a blank, as a two-character code.
  std::string code(mode.substr(0, 2));
  // For example, mode "O" becomes "O ".
  if (code.size() < 2) code.resize(2, ' ');
  // Any code other than "I " is named as an output here; an invalid code is stopped further down,
  // after the slot has been chosen.
  const OsNameRole role = code == "I " ? OsNameRole::Input : OsNameRole::Output;
  const std::string shown = role == OsNameRole::Input ? inputShownName(name) : osShownName(name, role);
  // An output shapefile layer is written as one set per shape type: the line names those sets, in the
  // order P, L, R of the closing line.
  std::string files;
  // Example: name "a.shp" with letters "RP" prints the P set and then the R set. The order is P,
  // L, R whatever the order of the letters, either case of a letter matches, and the letter is
  // passed on in the case given.
  if (code == "O " && !attributesOnly && gisText::fileExt(name) == ".shp") {
    for (char type : {'P', 'L', 'R'}) {
      const std::size_t at = shapeTypes.find_first_of(std::string{type, static_cast<char>(type - 'A' + 'a')});
      if (at != std::string_view::npos)
        files += (files.empty() ? "" : ", ") + osShownName(shpSetFileName(name, shapeTypes.substr(at, 1)), role);
    }
  }
  if (files.empty()) files = shown;
  consoleWriteLine("Opening GIS Layer: " + files);
  if (g.gisLogUnit > 0 && unitIsOpen(g.gisLogUnit)) unitFile(g.gisLogUnit).writeLine("Opening GIS Layer: " + files);

  int slot = 0;
  // The lowest free slot is taken, so a slot freed by gisCloseLayer is reused first.
  for (int i = 1; i <= kGisMaxLayers; ++i) {
    if (!g.gisIsOpen[i]) {
      slot = i;
      break;
    }
  }
  if (slot == 0) {
    gisError("ERROR 0251 - Cannot have more than " + gisText::plainInt(kGisMaxLayers) +
             " GIS layers open at once.");
  }
  consoleWriteLine("GIS Layer assigned ID of " + gisText::plainInt(slot));
  if (g.gisLogUnit > 0 && unitIsOpen(g.gisLogUnit))
    unitFile(g.gisLogUnit).writeLine("GIS Layer assigned ID of " + gisText::plainInt(slot));

  gisInitialiseLayer(slot);
  // May stop the run with error 0252 for an unsupported extension.
  g.gisFormat[slot] = gisFileFormat(gisText::fileExt(name), attributesOnly);

  // Only input layers are tracked. gisMode true marks an output, which gisWriteEoF and
  // gisCloseLayer test.
  if (code == "I ") {
    g.gisMode[slot] = false;
    trackInputLayer(slot, name);
  } else if (code == "O ") {
    g.gisMode[slot] = true;
  } else {
    internalStop("Should not be here [OpenGIS]", true, true);
  }

  int result = slot;
  // The files of an output layer take their names together at its close.
  OutputGroupScope together;
  switch (g.gisFormat[slot]) {
    case kGisMapInfo:
      OpenmifFile(name, g.mifLayer[slot].mifUnit, g.mifLayer[slot].midUnit, code, attributesOnly);
      break;
    case kGisShapefile:
      // Each letter opens its own set, with the header's shape type set to 1 for points, 3 for
      // lines and 5 for polygons. For example, "PR" opens the P and R sets and leaves L unopened.
      if (code == "O ") {
        std::string letters = gisText::trimRight(shapeTypes);
        for (char c : letters) {
          int t = 0;
          // A letter other than P, L or R, in either case, leaves t at 0 and stops the run.
          if (c == 'P' || c == 'p') t = kShpPoints;
          if (c == 'L' || c == 'l') t = kShpLines;
          if (c == 'R' || c == 'r') t = kShpRegions;
          if (t == 0) internalStop("Should not be here [OpenshpFileType]", false, true);
          if (g.shpHeader[t][slot].shpUnitLE > 0 || g.dbfLayer[t][slot].dbfUnit > 0) {
            // The same letter twice would open the set's files a second time over the first.
            internalStop("Should not be here [OpenshpFileType]", false, true);
          }
          g.shpHeader[t][slot].shapeType = (t == kShpPoints) ? 1 : (t == kShpLines ? 3 : 5);
          OpenshpFile(name, std::string(1, c), g.dbfLayer[t][slot], g.shpHeader[t][slot], code,
                      attributesOnly);
        }
      } else {
        // A non-output shapefile uses only set 1 and receives the letters whole; a false result
        // makes the whole open return 0.
        if (!OpenshpFile(name, shapeTypes, g.dbfLayer[1][slot], g.shpHeader[1][slot], code, attributesOnly))
          result = 0;
      }
      break;
    case kGisCsvOpening:
      // A .csv has no graphics unit, and its rows are read through the .mid unit. It is recorded
      // as MapInfo so that every later dispatch takes the MapInfo record path.
      g.mifLayer[slot].mifUnit = 0;
      OPENFREE(g.mifLayer[slot].midUnit, code, name);
      g.gisFormat[slot] = kGisMapInfo;
      break;
    default:
      internalStop("Should not be here [gisOpenLayer]", true, true);
  }

  // Only a successful open marks the slot open and keeps its names; a failed one leaves the slot
  // free with no format.
  if (result != 0) {
    g.gisIsOpen[slot] = true;
    g.gisFileName[slot] = name;
    g.gisShownName[slot] = shown;
  } else {
    g.gisFormat[slot] = kGisNoLayer;
  }
  return result;
}

std::vector<std::string> gisOutputLayerFiles(std::string_view fileName, std::string_view shapeTypes) {
  const std::string name = gisText::trimRight(fileName);
  // The format test runs with attributesOnly false, so a .dbf or .csv name stops the run with
  // error 0252. Any other name gives the MapInfo pair.
  if (gisFileFormat(gisText::fileExt(name), false) != kGisShapefile) {
    const std::string stem = mifPairStem(name);
    return {stem + ".mif", stem + ".mid"};
  }
  std::vector<std::string> files;
  // Five files per letter, in the order the letters are given. "PR" gives ten names: the .shp,
  // .shx, .dbf, .prj and .cpg of the P set, then those of the R set.
  for (char letter : gisText::trimRight(shapeTypes)) {
    const ShpSetFiles set = shpSetFiles(shpSetFileName(name, std::string(1, letter)));
    for (const std::string* file : {&set.shp, &set.shx, &set.dbf, &set.prj, &set.cpg}) files.push_back(*file);
  }
  return files;
}

void gisWriteHeader(int gisID) {
  checkSlot(gisID, "gisWriteHeader", true);
  GisState& g = stateInstance();
  gisAttributeDefs& attrs = g.gisAttributes;
  // attrs.n is checked here as well as in add, since the count may have been set directly.
  if (attrs.n < 0 || attrs.n > kGisMaxAttributes) {
    gisError("ERROR 0443 - " + layerLabel(gisID) + " is given " + gisText::plainInt(attrs.n) +
             " attribute columns; the limit is " + gisText::plainInt(kGisMaxAttributes) + ".");
  }
  // The layers written from an input layer copy its texts as they are: one of its format declares the
  // encoding that the input declares (another format keeps its own default).
  const int source = g.gisTextSource;
  // gisTextSource is set by gisReadHeader for input layers and cleared when that layer closes. Its
  // encoding is copied only from an open input of the same format that is not this layer.
  const bool copiesEncoding = source >= 1 && source <= kGisMaxLayers && source != gisID && g.gisIsOpen[source] &&
                              !g.gisMode[source] && g.gisFormat[source] == g.gisFormat[gisID];
  switch (g.gisFormat[gisID]) {
    case kGisMapInfo:
      if (copiesEncoding) g.mifLayer[gisID].charset = g.mifLayer[source].charset;
      mifWriteHeader(attrs, g.mifLayer[gisID].mifUnit, g.mifLayer[gisID].charset);
      // The column count is kept for midRecordInto, which formats every record of this layer.
      g.mifLayer[gisID].ncolumns = attrs.n;
      break;
    case kGisShapefile:
      for (int t = 1; t <= 3; ++t) {
        ShpHeader& h = g.shpHeader[t][gisID];
        // Only the sets that gisOpenLayer opened are written.
        if (h.shpUnitLE <= 0) continue;
        DbfLayer& d = g.dbfLayer[t][gisID];
        if (copiesEncoding) {
          // The source is read from its set 1, the only set an input shapefile uses.
          const DbfLayer& from = g.dbfLayer[1][source];
          d.languageDriver = from.languageDriver;
          d.hasCodePage = from.hasCodePage;
          d.codePage = from.codePage;
        }
        if (h.prjUnit > 0) {
          unitFile(h.prjUnit).writeLine(gisText::trimRight(g.gisPrjText));
          CLOSER(h.prjUnit);
        }
        // The .shp and .shx receive the same header at this point; the box, lengths and counts are
        // gathered as records are written.
        shpWriteHeader(h, h.shpUnitLE);
        shpWriteHeader(h, h.shxUnitLE);
        // The single-precision 9.0e29 widened to double, the start of the running box.
        const double big = static_cast<double>(9.0e29f);
        h.xmin = big;
        h.ymin = big;
        h.xmax = -big;
        h.ymax = -big;
        // Offsets are counted in 16-bit words, and the shapefile header is 100 bytes, so the first
        // record starts at word 50.
        h.nextOffset = 50;
        dbfWriteHeader(attrs, d);
        // Starts the record count that writeRecord raises by one before each .dbf record.
        d.nrecDone = 0;
        const std::string cpgName = shpSetFiles(unitFile(h.shpUnitLE).name()).cpg;
        if (d.hasCodePage) {
          // Closed at once, it takes its name with the rest of the set.
          OutputGroupScope withTheSet(unitFile(h.shpUnitLE));
          int unit = 0;
          // The code page is written as raw bytes, exactly as readCodePage kept them from the
          // input.
          OPENFREE(unit, "BO", cpgName);
          unitFile(unit).writeBytes(d.codePage.data(), d.codePage.size());
          CLOSER(unit);
        } else if (outputExists(cpgName)) {
          // Removed as an output is replaced: never where it is a file the run reads.
          refuseOutputOverInput(cpgName, false);
          // Only recorded here; the file is removed in gisCloseLayer after the set's .dbf is
          // closed.
          d.staleCodePage = cpgName;
        }
      }
      break;
    default:
      internalStop("Should not be here [gisWriteHeader]", true, true);
  }
}

namespace {

// The shape set of a shapefile layer that an object of this kind goes into: points (text and multipoint
// objects too), lines or regions, tested in that order; 0 for an object without graphics or of no kind.
int shapeSetOf(const gisObject& obj) {
  // Tested in this order, so an object with both point and region set goes to the points set.
  if (obj.point) return kShpPoints;
  if (obj.line || obj.pline || obj.plineMultiple) return kShpLines;
  if (obj.region) return kShpRegions;
  if (obj.text || obj.multiPoint) return kShpPoints;
  return 0;
}

// The error for an object or record whose shape set the layer was not opened with.
[[noreturn]] void noShapeSet(int gisID, int set, const char* what) {
  // Indexed by set number 1..3. Set 3 gives, for example, "has no _R shape set for this object".
  static const char* const kSuffix[] = {"", "_P", "_L", "_R"};
  gisError("ERROR 0445 - " + layerLabel(gisID) + " has no " + kSuffix[set] + " " + what +
           " (letters given when it was opened).");
}

}  // namespace

void gisWriteObject(int gisID, gisObject& obj) {
  checkSlot(gisID, "gisWriteObject", false);
  GisState& g = stateInstance();
  // gisNp is the vertex count the caller gives through the shared state, and it must fit the
  // 1-based vertex arrays.
  if (g.gisNp < 0 || g.gisNp > kGisMaxVertices) {
    gisError("ERROR 0441 - Object of " + layerLabel(gisID) + " has " + gisText::plainInt(g.gisNp) +
             " vertices; the limit is " + gisText::plainInt(kGisMaxVertices) + ".");
  }
  // A coordinate that is not a finite number has no place in any layer format: a shapefile would carry
  // NaN and a MapInfo file asterisks.
  const int used = std::max(g.gisNp, (obj.line || obj.text) ? 2 : (obj.point ? 1 : 0));
  for (int i = 1; i <= used && !obj.none; ++i) {
    if (!std::isfinite(g.gisX[i]) || !std::isfinite(g.gisY[i]))
      gisError("ERROR 0446 - Object of " + layerLabel(gisID) + " has vertex " + gisText::plainInt(i) +
               " whose coordinates are not finite numbers.");
  }
  if (obj.line || obj.pline || obj.plineMultiple || obj.region) {
    // These corrections change the caller's obj, so later writes of the same object see nr and
    // ir[1] at least 1.
    if (obj.nr < 1) obj.nr = 1;
    if (obj.ir[1] < 1) obj.ir[1] = 1;
    if (obj.nr > kGisMaxParts) {
      gisError("ERROR 0442 - Object of " + layerLabel(gisID) + " has " + gisText::plainInt(obj.nr) +
               " parts; the limit is " + gisText::plainInt(kGisMaxParts) + ".");
    }
    for (int i = 2; i <= obj.nr; ++i) {
      // Part starts must rise strictly. A repeated or falling start ends the run with a dump of
      // the values on the console only.
      if (obj.ir[i] <= obj.ir[i - 1]) {
        consoleWriteLine();
        consoleWriteLine("Should not be here [gisO_%ir(i) <= gisO_%ir(i-1)]");
        consoleWriteLine("GIS Layer   =" + fmtI(gisID, 5));
        consoleWriteLine("i           =" + fmtI(i, 5));
        consoleWriteLine("gisO_%ir(i) =" + fmtI(obj.ir[i], 5));
        consoleWriteLine("gisO_%nr    =" + fmtI(obj.nr, 5));
        EXITS();
      }
    }
    // A part that starts beyond the last vertex would give a negative vertex count (one part of an
    // object without vertices is allowed: it is written empty).
    if (obj.ir[obj.nr] > std::max(g.gisNp, 1)) {
      gisError("ERROR 0442 - Object of " + layerLabel(gisID) + " has part " + gisText::plainInt(obj.nr) +
               " starting at vertex " + gisText::plainInt(obj.ir[obj.nr]) + " of only " +
               gisText::plainInt(g.gisNp) + ".");
    }
  }

  switch (g.gisFormat[gisID]) {
    case kGisMapInfo:
      // Each MapInfo object takes the layer's two style lines.
      mifWriteObject(obj, g.mifLayer[gisID].mifUnit, g.mifLayer[gisID].style1, g.mifLayer[gisID].style2);
      return;
    case kGisShapefile: {
      const int t = shapeSetOf(obj);
      if (t == 0) {
        if (!obj.none) gisError("Should not be here [gisWriteObject-shp]");
        // An object marked none is written to every set that has a table, keeping each set's
        // objects and records paired.
        for (int s = 1; s <= 3; ++s)
          if (g.dbfLayer[s][gisID].dbfUnit > 0) shpWriteObject(obj, g.shpHeader[s][gisID]);
        return;
      }
      // A text object is turned into a point in the caller's obj. Because point is now true, a
      // following gisWriteRecord on the same obj picks the same points set.
      if (t == kShpPoints && !obj.point) {
        if (obj.multiPoint && !obj.text) {
          // The points set says shape type 1 in its header; a multipoint record would make it invalid.
          gisError("ERROR 0350 - Trying to write a SHP object that is not yet supported.  A MultiPoint object "
                   "cannot be written into the Point set of " + layerLabel(gisID) + ".");
        }
        obj.text = false;
        obj.point = true;
      }
      // Error 0445 names the missing set through noShapeSet, such as _L for a line in a layer
      // opened with "PR".
      if (g.shpHeader[t][gisID].shpUnitLE <= 0) noShapeSet(gisID, t, "shape set for this object");
      shpWriteObject(obj, g.shpHeader[t][gisID]);
      return;
    }
    default:
      internalStop("Should not be here [gisWriteObject]", true, false);
  }
}

namespace {

void writeRecord(int gisID, gisObject& obj, bool large) {
  const char* routine = large ? "gisWriteRecordLarge" : "gisWriteRecord";
  checkSlot(gisID, routine, false);
  GisState& g = stateInstance();
  switch (g.gisFormat[gisID]) {
    case kGisMapInfo: {
      // No open .mid unit stops the run with error 0254, naming the object kind.
      int unit = g.mifLayer[gisID].midUnit;
      if (unit <= 0 || !unitIsOpen(unit)) {
        gisError(std::string(large ? "ERROR 0254 - Failed to write large attribute data record for a "
                                   : "ERROR 0254 - Failed to write attribute data record for a ") +
                 gisText::trimRight(obj.typeName) + " object in GIS layer.");
      }
      // Formats the chosen data line into the shared textBuffer, split to the column count that
      // gisWriteHeader stored.
      gisText::midRecordInto(large ? g.gisDataLineLarge : g.gisDataLine, g.mifLayer[gisID].ncolumns, g.textBuffer);
      unitFile(unit).writeLine(g.textBuffer);
      return;
    }
    case kGisShapefile: {
      // The set is chosen by the same rule as in gisWriteObject, so a record goes to the table of
      // the set that received its object.
      const int t = shapeSetOf(obj);
      if (t == 0) {
        if (!obj.none)
          gisError(large ? "Should not be here [gisWriteRecordLarge-dbf]" : "Should not be here [gisWriteRecord-dbf]");
        for (int s = 1; s <= 3; ++s) {
          DbfLayer& d = g.dbfLayer[s][gisID];
          if (d.dbfUnit <= 0) continue;
          // The count is raised before the record is written, so the .dbf writer sees the number
          // of the record it is writing.
          ++d.nrecDone;
          large ? dbfdatalinelarge(d) : dbfdataline(d);
        }
        return;
      }
      DbfLayer& d = g.dbfLayer[t][gisID];
      if (d.dbfUnit <= 0) noShapeSet(gisID, t, "attribute table for this record");
      ++d.nrecDone;
      large ? dbfdatalinelarge(d) : dbfdataline(d);
      return;
    }
    default:
      internalStop(large ? "Should not be here [gisWriteRecordLarge]" : "Should not be here [gisWriteRecord]",
                   true, false);
  }
}

}  // namespace

void gisWriteRecord(int gisID, gisObject& obj) { writeRecord(gisID, obj, false); }
void gisWriteRecordLarge(int gisID, gisObject& obj) { writeRecord(gisID, obj, true); }

void gisWriteEoF(int gisID) {
  checkSlot(gisID, "gisWriteEoF", false);
  GisState& g = stateInstance();
  switch (g.gisFormat[gisID]) {
    // MapInfo text needs no closing step.
    case kGisMapInfo:
      return;
    case kGisShapefile:
      for (int t = 1; t <= 3; ++t) {
        DbfLayer& d = g.dbfLayer[t][gisID];
        if (d.dbfUnit > 0) dbfCompleteTable(d);
        ShpHeader& h = g.shpHeader[t][gisID];
        // A set's .shp and .shx are completed only when at least one record was written to it; its
        // .dbf is completed whenever the set has a table.
        if (h.shpUnitLE > 0 && h.recordNumber > 0) shpCompleteSet(h);
      }
      return;
    default:
      internalStop("Should not be here [gisWriteEoF]", true, false);
  }
}

void gisCloseLayer(int& gisID) {
  GisState& g = stateInstance();
  // Unlike checkSlot, an out-of-range ID only prints the check to the console and log and returns,
  // so the run goes on.
  if (gisID < 1 || gisID > kGisMaxLayers) {
    std::string text = std::string("SOFTWARE CHECK - Trying to close a GIS Layer that's not open.  Please contact ") +
                       kSupportAddress + ".";
    consoleWriteLine(text);
    if (g.gisLogUnit > 0 && unitIsOpen(g.gisLogUnit)) unitFile(g.gisLogUnit).writeLine(text);
    return;
  }
  // An output shapefile layer is named by the sets it wrote (a_P.shp, a_R.shp), as when it was opened.
  std::string files;
  // Only output shapefiles are listed by their sets, in the order P, L, R; any other layer uses
  // its shown name.
  if (g.gisMode[gisID] && g.gisFormat[gisID] == kGisShapefile) {
    for (int t = 1; t <= 3; ++t) {
      const int unit = g.shpHeader[t][gisID].shpUnitLE;
      if (unit > 0 && unitIsOpen(unit)) files += (files.empty() ? "" : ", ") + unitFile(unit).shownName();
    }
  }
  if (files.empty()) files = g.gisShownName[gisID];
  std::string text = "Closing GIS Layer " + gisText::plainInt(gisID) + " [" + files + "]...";
  consoleWriteLine();
  consoleWriteLine(text);
  if (g.gisLogUnit > 0 && unitIsOpen(g.gisLogUnit)) {
    unitFile(g.gisLogUnit).writeLine("");
    unitFile(g.gisLogUnit).writeLine(text);
  }
  // The completion happens before any unit is closed, since it writes into the open files.
  if (g.gisMode[gisID]) gisWriteEoF(gisID);
  auto closeIfOpen = [](int& unit) {
    if (unit > 0) CLOSER(unit);
  };
  switch (g.gisFormat[gisID]) {
    case kGisMapInfo:
      closeIfOpen(g.mifLayer[gisID].mifUnit);
      closeIfOpen(g.mifLayer[gisID].midUnit);
      break;
    case kGisShapefile:
      for (int t = 1; t <= 3; ++t) {
        ShpHeader& h = g.shpHeader[t][gisID];
        closeIfOpen(h.shpUnitLE);
        closeIfOpen(h.shpUnitBE);
        closeIfOpen(h.shxUnitLE);
        closeIfOpen(h.shxUnitBE);
        closeIfOpen(h.prjUnit);
        DbfLayer& d = g.dbfLayer[t][gisID];
        closeIfOpen(d.dbfUnit);
        if (!d.staleCodePage.empty()) {
          // Moved out and cleared first, so the file is never removed twice for this set.
          const std::string cpgName = std::move(d.staleCodePage);
          d.staleCodePage.clear();
          // A .cpg left beside the set by an earlier run would override the language-driver byte of the
          // new .dbf for its readers, and they would decode its texts in the wrong encoding.
          if (!osRemoveFile(osOutputPath(cpgName)))
            gisError("ERROR 0433 - Could not remove the code page file " + osShownName(cpgName, OsNameRole::Output) +
                         ".",
                     "It would declare another encoding for the texts of " +
                         osShownName(gisText::pathWithoutExt(cpgName) + ".dbf", OsNameRole::Output) + ".");
        }
      }
      break;
    default:
      internalStop("Should not be here [gisCloseLayer]", true, true);
  }
  // The slot is free for the next open, and gisID is zeroed so the caller's handle no longer names
  // it.
  g.gisIsOpen[gisID] = false;
  g.gisEoF[gisID] = true;
  g.gisMode[gisID] = false;
  g.gisFormat[gisID] = kGisNoLayer;
  // A layer whose encoding was being copied stops being the source once it closes.
  if (g.gisTextSource == gisID) g.gisTextSource = 0;
  gisID = 0;
}

void gisCloseAllLayers(bool& anyClosed) {
  GisState& g = stateInstance();
  consoleWriteLine();
  consoleWriteLine("Closing any unclosed GIS layers...");
  anyClosed = false;
  // Closes open slots in slot order, using a copy of the index so that gisCloseLayer zeroing it
  // leaves the loop counter alone.
  for (int i = 1; i <= kGisMaxLayers; ++i) {
    if (!g.gisIsOpen[i]) continue;
    int id = i;
    gisCloseLayer(id);
    anyClosed = true;
  }
  consoleWriteLine();
}

// --- Reading an input layer ---------------------------------------------------------------------------

namespace {

// Names the layer (and the MapInfo object) in the format readers' errors while a reading routine runs.
class ReadContext {
 public:
  // Sets the context that gisReadError shows as "Where:", such as "GIS layer 2 [a.mif], object 4
  // (Region)". The destructor clears it outright rather than restoring an earlier context.
  ReadContext(int gisID, std::string_view what = {}) {
    std::string& c = stateInstance().gisReadContext;
    c = layerLabel(gisID);
    if (!what.empty()) c += ", " + std::string(what);
  }
  ~ReadContext() { stateInstance().gisReadContext.clear(); }
  ReadContext(const ReadContext&) = delete;
  ReadContext& operator=(const ReadContext&) = delete;
};

[[noreturn]] void wrongFormat(const char* routine) {
  internalStop(std::string("Should not be here [") + routine + "]", true, true);
}

// A missing or closed unit counts as being at its end.
bool unitAtEnd(int unit) { return unit <= 0 || !unitIsOpen(unit) || unitFile(unit).atEnd(); }

// The code page file (.cpg) beside an input table, kept byte for byte for the layers written from it.
void readCodePage(DbfLayer& d) {
  // Reset first, so a table without a .cpg declares no code page.
  d.hasCodePage = false;
  d.codePage.clear();
  if (d.dbfUnit <= 0 || !unitIsOpen(d.dbfUnit)) return;
  // Beside the table in the case of its extension first (g.DBF: g.CPG).
  const std::string table = unitFile(d.dbfUnit).name();
  const std::string name = inputBesideLayer(gisText::pathWithoutExt(table), ".cpg", table);
  // Looked for once: a .cpg that an output of the run puts there later is none of this table's.
  if (!inputBesideThere(name)) return;
  int unit = 0;
  OPENFREE(unit, "BI", name);
  UnitFile& f = unitFile(unit);
  // The whole file is read by its size. An empty .cpg still sets hasCodePage, with no bytes.
  std::string bytes(static_cast<std::size_t>(f.size()), '\0');
  if (!bytes.empty() && !f.readBytes(bytes.data(), bytes.size()))
    gisReadError(unit, "", "ERROR 0432 - Reading .cpg file.");
  CLOSER(unit);
  d.hasCodePage = true;
  d.codePage = std::move(bytes);
}

// A shapefile is at its end when the next record would start at or after the end of the .shp, and of
// the length its header gives: a file cut short has its missing record refused by the reader.
bool shpAtEnd(const ShpHeader& h) {
  if (h.shpUnitLE <= 0 || !unitIsOpen(h.shpUnitLE)) return true;
  // Both ends must be reached, so the larger of the two governs. With 800 bytes in the file, 1000
  // declared and readNext at 800, the file is not at its end, and the reader refuses the missing
  // record.
  return h.readNext >= h.readSize && static_cast<long long>(h.readNext) >= shpDeclaredSize(h);
}

}  // namespace

void gisReadHeader(int gisID) {
  checkSlot(gisID, "gisReadHeader", true);
  GisState& g = stateInstance();
  ReadContext context(gisID);
  // Only input layers become the text source that gisWriteHeader copies encodings from.
  if (!g.gisMode[gisID]) g.gisTextSource = gisID;
  switch (g.gisFormat[gisID]) {
    case kGisMapInfo:
      mifReadHeader(g.mifLayer[gisID]);
      return;
    case kGisShapefile: {
      // An input shapefile is read through set 1 only; a table opened alone has no .shp unit and
      // skips the file header.
      ShpHeader& h = g.shpHeader[1][gisID];
      if (h.shpUnitLE > 0) {
        shpReadFileHeader(h.shpUnitLE, h);
        consoleWriteLine("Shapefile Code: " + gisText::plainInt(h.fileCode) + "  Length: " + gisText::plainInt(h.fileLength));
        consoleWriteLine("Shapefile Version: " + gisText::plainInt(h.version) + "  Type: " + gisText::plainInt(h.shapeType));
      }
      DbfLayer& d = g.dbfLayer[1][gisID];
      readCodePage(d);  // first: it gives the encoding of the field names
      dbfReadHeader(d);
      d.nrecDone = 0;
      return;
    }
    default:
      wrongFormat("gisReadHeader");
  }
}

bool gisObjectType(int gisID, gisObject& obj) {
  checkSlot(gisID, "gisObjectType", true);
  GisState& g = stateInstance();
  // obj is cleared before each read, so no flag or part count carries over from the previous
  // object.
  gisInitialiseObject(obj);
  switch (g.gisFormat[gisID]) {
    case kGisMapInfo: {
      MifLayer& m = g.mifLayer[gisID];
      // A table without graphics (a .csv or .mid alone) has no objects.
      if (m.mifUnit <= 0) {
        g.gisEoF[gisID] = true;
        return false;
      }
      // The context names the number of objects read so far, since the object being looked for has
      // not been counted yet.
      ReadContext context(gisID, "after object " + gisText::plainInt(m.objectsRead));
      const bool found = mifReadObjectType(m.mifUnit, m.mifLine, m.mifLineRest, obj);
      if (found) ++m.objectsRead;
      g.gisEoF[gisID] = unitAtEnd(m.mifUnit);
      return found;
    }
    case kGisShapefile: {
      ShpHeader& h = g.shpHeader[1][gisID];
      DbfLayer& d = g.dbfLayer[1][gisID];
      // Each pass reads one object header. A deleted record prints warning 0409 and the loop moves
      // to the next object: if record 3 is deleted, the call returns object 4 with its own record.
      for (;;) {
        // After the last record there is no object: the end, not a damaged record header.
        if (shpAtEnd(h)) {
          g.gisEoF[gisID] = true;
          return false;
        }
        ReadContext context(gisID);
        shpReadObjectType(h, obj);
        // An object whose .dbf record is marked deleted is no longer in the layer (GIS packages do not
        // show it): it is passed over with its record, so that every later object keeps its own record.
        if (!dbfPassDeletedRecord(d)) break;
        gisSetMessage("WARNING 0409 - Object skipped: its record in the .dbf file is marked deleted.",
                      "Where: " + layerLabel(gisID) + ", object " + gisText::plainInt(h.recordNumber) + ", record " +
                          gisText::plainInt(d.recordsPassed) + " of " + unitFile(d.dbfUnit).shownName());
        gisWriteMessage(1);
        gisInitialiseObject(obj);
      }
      // EoF is computed after the object is found, so it is true when this was the last object.
      g.gisEoF[gisID] = shpAtEnd(h);
      return true;
    }
    default:
      wrongFormat("gisObjectType");
  }
}

void gisReadObject(int gisID, gisObject& obj, std::vector<double>& x, std::vector<double>& y, int maxNodes, int& nNodes,
                   double& xRef, double& yRef, float& angle, float& length, bool readCoords) {
  checkSlot(gisID, "gisReadObject", true);
  GisState& g = stateInstance();
  // Only the MapInfo reader may clear this flag, when a region gives its own centre; shapefile
  // regions always get the mean below.
  bool centreMissing = true;
  angle = 0.0f;
  length = 0.0f;
  switch (g.gisFormat[gisID]) {
    case kGisMapInfo: {
      MifLayer& m = g.mifLayer[gisID];
      ReadContext context(gisID, "object " + gisText::plainInt(m.objectsRead) + " (" + obj.typeName + ")");
      mifReadObject(m.mifUnit, m.mifLineRest, obj, x, y, maxNodes, nNodes, centreMissing, xRef, yRef, readCoords);
      g.gisEoF[gisID] = unitAtEnd(m.mifUnit);
      break;
    }
    case kGisShapefile: {
      ShpHeader& h = g.shpHeader[1][gisID];
      ReadContext context(gisID);
      shpReadObject(h, obj, x, y, maxNodes, nNodes, readCoords);
      g.gisEoF[gisID] = shpAtEnd(h);
      break;
    }
    default:
      wrongFormat("gisReadObject");
  }
  if (!readCoords) return;
  // A point's reference is its first vertex, which is also copied into vertex 2. This needs x and
  // y to hold index 2, which gisEnsurePositions provides.
  if (obj.multiPoint || obj.point) {
    xRef = x[1];
    yRef = y[1];
    x[2] = x[1];
    y[2] = y[1];
  } else if (obj.rect || obj.line || obj.roundRect) {
    objectReferenceLine(x[1], y[1], x[2], y[2], xRef, yRef, angle, length);
  } else if (obj.ellipse || obj.arc) {
    // Ellipses and arcs return with no vertices counted, and their reference is left as the reader
    // gave it.
    nNodes = 0;
  } else if (obj.plineMultiple || obj.pline) {
    objectReferencePolyline(x.data(), y.data(), nNodes, xRef, yRef, angle, length);
  } else if (obj.region && centreMissing) {
    objectReferenceRegionMean(x.data(), y.data(), nNodes, xRef, yRef);
  }
}

void gisReadRecord(int gisID, gisObject& obj, std::string& line) {
  checkSlot(gisID, "gisReadRecord", true);
  GisState& g = stateInstance();
  // The line is cleared first, so a failed read never leaves old text in it.
  line.clear();
  switch (g.gisFormat[gisID]) {
    case kGisMapInfo: {
      const int unit = g.mifLayer[gisID].midUnit;
      // Exactly one line is read per record. A missing unit or a failed read stops the run with
      // error 0254, naming the record count.
      if (unit <= 0 || !unitIsOpen(unit) || !unitFile(unit).readLineAnyEnd(line)) {
        ReadContext context(gisID, "record " + gisText::plainInt(g.mifLayer[gisID].objectsRead));
        gisReadError(0, "", "ERROR 0254 - Failed to read object attribute data record for a " +
                                gisText::trimRight(obj.typeName) + " object in GIS layer.");
      }
      g.gisEoF[gisID] = unitAtEnd(unit);
      return;
    }
    case kGisShapefile: {
      DbfLayer& d = g.dbfLayer[1][gisID];
      // A table that ends before this object's record (without its end mark): the refusal names the object,
      // the .dbf and the record after which it ends.
      if (g.shpHeader[1][gisID].shpUnitLE > 0 && d.dbfUnit > 0 && unitIsOpen(d.dbfUnit) && unitFile(d.dbfUnit).atEnd())
        gisReadError(0, gisRecordPlace(gisID), "ERROR 0408 - End of .dbf file encountered whilst reading record.");
      ReadContext context(gisID);
      bool endOfData = false;
      dbfReadRecord(d, endOfData, line);
      g.gisEoF[gisID] = endOfData || unitAtEnd(d.dbfUnit);
      return;
    }
    default:
      wrongFormat("gisReadRecord");
  }
}

std::string gisRecordPlace(int gisID) {
  checkSlot(gisID, "gisRecordPlace", true);
  GisState& g = stateInstance();
  switch (g.gisFormat[gisID]) {
    case kGisMapInfo: {
      const MifLayer& m = g.mifLayer[gisID];
      const std::string n = gisText::plainInt(m.objectsRead);
      if (m.midUnit <= 0 || !unitIsOpen(m.midUnit)) return layerLabel(gisID) + ", record " + n;
      return "line " + n + " of " + unitFile(m.midUnit).shownName() + " (" + layerLabel(gisID) + ", object " + n + ")";
    }
    case kGisShapefile: {
      const ShpHeader& h = g.shpHeader[1][gisID];
      const DbfLayer& d = g.dbfLayer[1][gisID];
      const std::string table =
          d.dbfUnit > 0 && unitIsOpen(d.dbfUnit) ? unitFile(d.dbfUnit).shownName() : "the .dbf file";
      // The table ended before this object's record.
      if (h.shpUnitLE > 0 && d.recordsPassed < h.recordNumber) {
        return "object " + gisText::plainInt(h.recordNumber) + " of " + layerLabel(gisID) + ", which has no record: " +
               table + " ends after record " + gisText::plainInt(d.recordsPassed);
      }
      std::string place = "record " + gisText::plainInt(d.recordsPassed) + " of " + table + " (" + layerLabel(gisID);
      if (h.shpUnitLE > 0) place += ", object " + gisText::plainInt(h.recordNumber);
      return place + ")";
    }
    default:
      wrongFormat("gisRecordPlace");
  }
}

std::string gisObjectPlace(int gisID) {
  checkSlot(gisID, "gisObjectPlace", true);
  GisState& g = stateInstance();
  // MapInfo counts objects read, and a shapefile uses the number of the last record read.
  const int n = g.gisFormat[gisID] == kGisMapInfo ? g.mifLayer[gisID].objectsRead : g.shpHeader[1][gisID].recordNumber;
  return layerLabel(gisID) + ", record " + gisText::plainInt(n);
}

int gisNumberAttributes(int gisID) {
  checkSlot(gisID, "gisNumberAttributes", true);
  GisState& g = stateInstance();
  switch (g.gisFormat[gisID]) {
    case kGisMapInfo:
      return g.mifLayer[gisID].nattr;
    case kGisShapefile:
      return g.dbfLayer[1][gisID].nfields;
    default:
      wrongFormat("gisNumberAttributes");
  }
}

int gisNumberRecords(int gisID) {
  checkSlot(gisID, "gisNumberRecords", true);
  GisState& g = stateInstance();
  switch (g.gisFormat[gisID]) {
    case kGisMapInfo: {
      const int unit = g.mifLayer[gisID].midUnit;
      if (unit <= 0) return 0;
      UnitFile& f = unitFile(unit);
      // Reads the whole .mid from its start and rewinds again afterwards, so any read position
      // within it is lost; an empty last line also counts.
      f.rewind();
      // Every line counts, empty ones too.
      int count = 0;
      std::string line;
      while (f.readLineAnyEnd(line)) ++count;
      f.rewind();
      return count;
    }
    case kGisShapefile:
      // The count given in the .dbf header.
      return g.dbfLayer[1][gisID].nrecHeader;
    default:
      wrongFormat("gisNumberRecords");
  }
}

void gisGotoBeginningOfData(int gisID) {
  checkSlot(gisID, "gisGotoBeginningOfData", true);
  GisState& g = stateInstance();
  consoleWriteLine();
  consoleWriteLine("Rewinding GIS Layer " + gisText::plainInt(gisID) + "...");
  g.gisEoF[gisID] = false;
  ReadContext context(gisID);
  switch (g.gisFormat[gisID]) {
    case kGisMapInfo:
      mifGotoBeginningOfData(g.mifLayer[gisID].mifUnit);
      // The object count restarts at 0, so the numbers in messages and places start again from the
      // first object.
      g.mifLayer[gisID].objectsRead = 0;
      if (g.mifLayer[gisID].midUnit > 0) unitFile(g.mifLayer[gisID].midUnit).rewind();
      return;
    case kGisShapefile: {
      ShpHeader& h = g.shpHeader[1][gisID];
      if (h.shpUnitLE > 0) {
        // The header is read into a scratch copy so that only the read position, the file size and
        // the record number of h change.
        ShpHeader scratch;
        shpReadFileHeader(h.shpUnitLE, scratch);
        h.readSize = scratch.readSize;
        h.readNext = scratch.readNext;
        h.recordNumber = 0;
      }
      dbfReadHeader(g.dbfLayer[1][gisID]);
      g.dbfLayer[1][gisID].nrecDone = 0;
      return;
    }
    default:
      wrongFormat("gisGotoBeginningOfData");
  }
}
