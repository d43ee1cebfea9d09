// The GIS layer module: a table of 100 layer slots, each a MapInfo .mif/.mid pair or a shapefile layer of
// up to three shape sets (points "_P", lines "_L", regions "_R"; each set a .shp, .shx, .dbf and .prj),
// written object by object. The module state is one object for the run (gisState()), reset by tests with
// gisResetState(). Slots, vertices, parts and attribute columns are numbered from 1, as the callers count
// them; element 0 of those arrays is unused.
//
// How an output writer makes a layer:
//   GisState& g = gisState();
//   1. g.gisAttributes.clear(); g.gisAttributes.add("Value", "Float"); g.gisAttributes.add("Name", "Char", 20);
//      (nrec stays 0; the final record count is written at close)
//   2. int id = gisOpenLayer(fileName, "PR", "O ", false);   // ".shp" name: shapefile sets; ".mif"/none: MapInfo
//   3. gisWriteHeader(id);
//   4. gisInitialiseObject(g.gisO_);
//   5. set the kind flag of the first objects (g.gisO_.region = true, ...) and, for MapInfo, the style
//      clauses g.mifLayer[id].style1 / style2 (opening blanks them)
//   6. per feature: g.gisNp and g.gisX[1..gisNp], g.gisY[1..gisNp] (or gisPutVertex), a region's rings closed;
//      for several parts g.gisO_.nr and g.gisO_.ir[1..nr] (1-based first vertex of each part, increasing);
//      g.gisDataLine = the values in column order, comma-separated, texts in double quotes;
//      then gisWriteObject(id, g.gisO_) and gisWriteRecord(id, g.gisO_), in this order.
//   7. to change kind: clear the old flag, set the new one (gisInitialiseObject is not called again).
//   8. gisCloseLayer(id);   // completes the shapefile headers and .dbf counts; id becomes 0
//
// How a caller reads an existing layer (a .mif/.mid pair or one .shp with its .dbf):
//   1. put the reference projection into g.gisMiProjection or g.gisShpProjection (blank: no check)
//   2. int id = gisOpenLayer(fileName, "", "I ", false);
//   3. gisReadHeader(id);   // columns: g.mifLayer[id] (nattr, attrName, attrType) or g.dbfLayer[1][id]
//   4. while (!g.gisEoF[id]) {
//        if (!gisObjectType(id, g.gisO_)) continue;          // false: no object after the last one
//        gisReadRecord(id, g.gisO_, line);                    // the object's attribute record
//        gisReadObject(id, g.gisO_, x, y, maxNodes, nNodes, xRef, yRef, angle, length, true);
//        // a multipoint or a polyline of several parts: gisReadObject once per point or part (nparts times)
//      }
//   5. gisCloseLayer(id);
// A shapefile layer must have every object's coordinates read (all its parts or points) before the next
// gisObjectType; a MapInfo layer passes over coordinate lines that were not read. Lines of a .mif and a
// .mid may end in CR, LF, CR LF or LF CR.
//
// Texts are copied byte for byte from an input layer into the layers written from it, so an output layer
// whose headers are written while an input layer of its format is open (the one whose header was read
// last) declares the input's encoding: a .mif the input's Charset, a shapefile set the input .dbf's
// language-driver byte and a copy of the .cpg that stands beside it. Any other output keeps the defaults
// (Charset "WindowsLatin1", language driver 0, no .cpg).
// Every failure prints its message and ends the run through EXITS (RunEnd).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kGisMaxLayers = 100;
inline constexpr int kGisMaxVertices = 100000;
inline constexpr int kGisMaxParts = 10000;
inline constexpr int kGisMaxAttributes = 256;
inline constexpr int kDbfMaxFields = 128;
inline constexpr int kGisMaxTracked = 1000;

// Format codes of a slot (gisFormat).
inline constexpr int kGisNoLayer = 0;
inline constexpr int kGisMapInfo = 1;
inline constexpr int kGisShapefile = 2;
inline constexpr int kGisCsvOpening = -1;

// Shape-type index t of dbfLayer[t][id] / shpHeader[t][id].
inline constexpr int kShpPoints = 1;
inline constexpr int kShpLines = 2;
inline constexpr int kShpRegions = 3;

// One object of a layer: exactly one kind flag set (center aside).
struct gisObject {
  bool none = false;
  bool point = false;
  bool line = false;
  bool pline = false;
  bool plineMultiple = false;
  bool region = false;
  bool ellipse = false;
  bool rect = false;
  bool roundRect = false;
  bool arc = false;
  bool center = false;
  bool text = false;
  bool multiPoint = false;
  bool ok = false;       // reading: true once coordinates were read
  // Writing: 1. Reading: the parts or points that the object's own header announces (sections of a
  // MapInfo "PLINE MULTIPLE", points of a multipoint, parts of a shapefile polyline).
  int nparts = 1;
  int nr = 1;            // number of parts or rings; reading a shapefile polyline: parts delivered so far
  // Writing: ir[1..nr] the 1-based first vertex of each part, increasing. Reading a region: ir[1..nr] the
  // position of each ring's closing point in the region layout (each ring closed, then one extra copy of
  // its second point; the next ring starts two positions later). Reading a shapefile polyline: ir[1..nparts]
  // the part starts as stored (from 0) and ir[nparts+1] its point count.
  std::vector<int> ir = std::vector<int>(kGisMaxParts + 2, 1);
  std::string typeName;  // MapInfo keyword ("PLINE MULTIPLE") or shape-type name ("Polygon"), for messages
};

// Attribute (column) definitions of the next output layer.
struct gisAttributeDefs {
  int n = 0;
  std::vector<int> width = std::vector<int>(kGisMaxAttributes + 1, 0);          // 0 = none
  std::vector<std::string> name = std::vector<std::string>(kGisMaxAttributes + 1);
  std::vector<std::string> type = std::vector<std::string>(kGisMaxAttributes + 1);  // "Char", "Integer", "Float"
  // Decimals of a "Decimal" column (written as Decimal(width,decimals) and as the .dbf decimal count).
  std::vector<int> decimals = std::vector<int>(kGisMaxAttributes + 1, 0);
  int nrec = 0;                                    // record count of a new .dbf header (writers: 0)

  void clear();
  // Appends column n+1; more than 256 columns ends the run.
  void add(std::string_view columnName, std::string_view typeWord, int columnWidth = 0, int columnDecimals = 0);
};

// MapInfo state of one slot.
struct MifLayer {
  std::string mifLine;
  std::string mifLineRest;
  int mifUnit = 0;
  int midUnit = 0;
  std::string style1;   // written after every object when not blank (a Pen or Symbol clause)
  std::string style2;   // written after style1 when both are not blank (a Brush clause)
  int nattr = 0;          // columns read from an input .mif
  int ncolumns = 0;       // columns of an output layer, as its header declared them
  // Input columns 1..nattr: the name (at most 32 characters) and the whole type text after it, such as
  // "Float", "Char(20)" or "Decimal(10,2)" (at most 24 characters); mifParseColumnType splits the text.
  std::vector<std::string> attrName = std::vector<std::string>(kGisMaxAttributes + 1);
  std::vector<std::string> attrType = std::vector<std::string>(kGisMaxAttributes + 1);
  int objectsRead = 0;    // objects of an input .mif found so far, named in the readers' errors
  // The character set of the text: input, what the header's Charset line names (empty: none named);
  // output, what its header declares (empty: WindowsLatin1).
  std::string charset;
  // Input: what separates the values of a .mid record, as the header's Delimiter line declares it (GDAL's
  // reading: the text between the quotes, as it stands), or a TAB when the header has no such line.
  std::string delimiter = "\t";
  bool delimiterDeclared = false;
};

// Fields of one .dbf record split from its data line, kept between records so that none allocates.
struct DbfRecordScratch {
  std::vector<std::string_view> values;   // [1..nfields]
  std::vector<std::string> unquoted;      // a quoted value with doubled quotes, made plain
};

// dBASE table state of one slot and shape type.
struct DbfLayer {
  int dbfUnit = 0;
  int nrecHeader = 0;     // record count of the header
  int nrecDone = 0;       // records written, or live records read
  int recordsPassed = 0;  // input: records read or passed over (deleted ones too), named in errors
  int headerLength = 0;   // input: where the first record starts
  int recordStride = 0;   // input: bytes per record as the header gives them (flag byte included)
  int nfields = 0;
  int recordLength = 0;   // sum of the field lengths (without the deletion flag)
  std::vector<int> fieldLength = std::vector<int>(kDbfMaxFields + 1, 0);      // 1..255
  std::vector<int> fieldDecimals = std::vector<int>(kDbfMaxFields + 1, 0);   // also read from an input table
  std::vector<std::string> fieldName = std::vector<std::string>(kDbfMaxFields + 1);  // at most 10 characters
  std::vector<char> fieldType = std::vector<char>(kDbfMaxFields + 1, ' ');           // 'C' or 'N'
  // The encoding of the texts: the language-driver byte of the header (29), and the code page file (.cpg)
  // that stands beside the table, whose bytes are kept as they are. Output: what is declared.
  int languageDriver = 0;
  bool hasCodePage = false;
  std::string codePage;
  // Output: the name of a .cpg that an earlier run left beside the table and the new table must not have.
  // It is removed at the set's close, so a run ended before leaves the earlier set whole.
  std::string staleCodePage;
};

// Shapefile state of one slot and shape type. One handle per file: shpUnitLE holds the .shp and
// shxUnitLE the .shx for all their fields of either byte order; shpUnitBE and shxUnitBE stay 0.
struct ShpHeader {
  int shpUnitLE = 0;
  int shpUnitBE = 0;
  int shxUnitLE = 0;
  int shxUnitBE = 0;
  int prjUnit = 0;
  int fileCode = 0;
  int fileLength = 0;     // 16-bit words
  int version = 0;
  int shapeType = 0;      // 1, 3 or 5
  int recordShapeType = 0;
  int recordNumber = 0;   // records written so far; input: records met so far (named in errors)
  int nextOffset = 0;     // 16-bit words
  double xmin = 0.0;
  double ymin = 0.0;
  double xmax = -1.0;
  double ymax = -1.0;
  // Input: the size of the .shp, the byte where the next record starts, and the points of a multipoint
  // delivered so far.
  std::uint64_t readSize = 0;
  std::uint64_t readNext = 100;
  int pointsRead = 0;
};

// The whole module state, one instance for the run.
struct GisState {
  // Per slot, 1..100.
  std::array<std::string, kGisMaxLayers + 1> gisFileName{};
  std::array<std::string, kGisMaxLayers + 1> gisShownName{};  // gisFileName as it is on disk, for messages
  std::array<int, kGisMaxLayers + 1> gisFormat{};
  std::array<int, kGisMaxLayers + 1> gisTrackIndex{};
  std::array<bool, kGisMaxLayers + 1> gisIsOpen{};
  std::array<bool, kGisMaxLayers + 1> gisEoF{};
  std::array<bool, kGisMaxLayers + 1> gisMode{};   // true: output

  // The object to write (or read last).
  int gisNp = 0;
  std::vector<double> gisX = std::vector<double>(kGisMaxVertices + 1, 0.0);
  std::vector<double> gisY = std::vector<double>(kGisMaxVertices + 1, 0.0);
  std::string gisDataLine;        // attribute record: comma-separated, texts in double quotes
  std::string gisDataLineLarge;
  gisObject gisO_;
  std::string gisColumnDef;

  int gisWorUnit = 0;
  int gisInputLayersMifUnit = 0;
  int gisInputLayersMidUnit = 0;
  int gisTrackedCount = 0;
  std::string gisSaveDateExt = ".tab";
  std::string gisMiProjection;
  std::string gisShpProjection;
  std::string gisCoordSys;   // CoordSys line of every .mif header (also reachable as ::gisCoordSys)
  std::string gisPrjText;    // only line of every output .prj (also reachable as ::gisPrjText)
  std::vector<std::string> gisTrackedLayers = std::vector<std::string>(kGisMaxTracked + 1);
  bool gisCheckMiSaveDate = false;
  bool gisSaveDateIsError = false;
  bool gisProjectionCheckError = false;

  gisAttributeDefs gisAttributes;
  std::array<MifLayer, kGisMaxLayers + 1> mifLayer{};
  std::array<std::array<DbfLayer, kGisMaxLayers + 1>, 4> dbfLayer{};   // [t][id], t = 1..3
  std::array<std::array<ShpHeader, kGisMaxLayers + 1>, 4> shpHeader{};  // [t][id]
  int gisLogUnit = 0;
  std::array<std::string, 5> gisMessage{};   // lines 1..4
  // The layer and object being read ("GIS layer 2 [cp.shp], record 7"), set by the reading routines and
  // added to the messages of the format readers, so a damaged file is named with the place it broke.
  std::string gisReadContext;
  // The input layer whose header was read last, while it is open (0: none). The output layers written
  // from it copy its texts byte for byte, so an output of its format declares the encoding it declares.
  int gisTextSource = 0;

  // Work buffers, sized once, so that writing an object allocates nothing.
  std::vector<unsigned char> recordBuffer;
  DbfRecordScratch dbfScratch;          // the fields of one .dbf record
  std::string textBuffer;               // one .mif object or one .dbf record
};

GisState& gisState();
// Puts the whole module back to its start state (tests). Open units are not closed here.
void gisResetState();

// Lines 1..4 of the message buffer: sets line 1 (and optionally more) and blanks the others.
void gisSetMessage(std::string_view line1, std::string_view line2 = {}, std::string_view line3 = {},
                   std::string_view line4 = {});
// Prints nblank empty lines, line 1, and each of lines 2-4 that is not blank (also to gisLogUnit when set).
void gisWriteMessage(int nblank);

// A damaged input ends the run: line1 (and line2) of the reader's message, then a line naming where it
// broke: gisReadContext (the layer) or else the file of unit, followed by where ("record 7"), if given.
[[noreturn]] void gisReadError(int unit, std::string_view where, std::string_view line1,
                               std::string_view line2 = {}, std::string_view line3 = {});

// Grows the 1-based coordinate arrays of a reader to hold positions 1..n (never fewer than 3, and one
// spare); never shrinks them.
void gisEnsurePositions(std::vector<double>& x, std::vector<double>& y, int n);

// Stores vertex i (1..100000) of the object to write; beyond the limit the run ends with the module's error.
void gisPutVertex(int i, double x, double y);

// Puts the module into its start state; opens the optional workspace file (workspaceStem + ".wor") and
// input-layer list (listStem + "_input_layers.mif/.mid") when their stems are not blank.
void gisInitialise(int logUnit, std::string_view runName, std::string_view workspaceStem, std::string_view listStem);
// Closes the workspace file and the input-layer list when they are open.
void gisCloseWorkspace();

// Slot and object initialisers.
void gisInitialiseLayer(int gisID);
void gisInitialiseObject(gisObject& obj);

// Format code of an extension as FILEEXT gives it (lower case with its dot, empty when none).
int gisFileFormat(std::string_view ext, bool attributesOnly);

// Opens a layer in the lowest free slot; returns its gisID. mode "O " output or "I " input.
// shapeTypes (output shapefile layers): letters P, L, R in any order and case, one set each.
int gisOpenLayer(std::string_view fileName, std::string_view shapeTypes, std::string_view mode,
                 bool attributesOnly);
// Every file that gisOpenLayer, gisWriteHeader and gisCloseLayer make or remove for an output layer of
// this name and these shape sets (as gisOpenLayer takes them): a MapInfo pair, or the .shp, .shx, .dbf,
// .prj and .cpg of each shapefile set. Named only: nothing is opened.
std::vector<std::string> gisOutputLayerFiles(std::string_view fileName, std::string_view shapeTypes);
// Writes the headers of an output layer from gisAttributes, gisCoordSys and gisPrjText, with the encoding
// of the input layer it is written from (see above): also a .cpg beside each shapefile set when that has one.
void gisWriteHeader(int gisID);
// Writes the object held in obj, gisNp, gisX, gisY (and gisDataLine for a text object).
void gisWriteObject(int gisID, gisObject& obj);
// Writes gisDataLine (gisDataLineLarge) as the attribute record of the object just written.
void gisWriteRecord(int gisID, gisObject& obj);
void gisWriteRecordLarge(int gisID, gisObject& obj);
// Completes an output layer's files: .dbf end byte and record count, .shp/.shx lengths and boxes.
void gisWriteEoF(int gisID);
// Completes (output) and closes a layer, frees its slot and sets gisID to 0.
void gisCloseLayer(int& gisID);
// Closes every open layer (anyClosed: whether there was one).
void gisCloseAllLayers(bool& anyClosed);

// --- Reading an input layer ---------------------------------------------------------------------------
// Reads the header of an input layer and leaves it at its first object and record: a MapInfo layer's
// columns into mifLayer[id] (nattr, attrName, attrType); a shapefile's main header into shpHeader[1][id]
// (fileCode, fileLength, version, shapeType, box) and its .dbf header into dbfLayer[1][id] (nrecHeader,
// nfields, fieldName, fieldType, fieldLength, fieldDecimals, languageDriver; nrecDone 0) with the .cpg beside
// it; a MapInfo layer's Charset into mifLayer[id].charset. Prints what it found. The layer becomes the one
// whose encoding the layers written next declare.
void gisReadHeader(int gisID);
// Finds the next object and fills obj: exactly one kind flag, typeName, and the counts (nparts for a
// MapInfo "PLINE MULTIPLE", a multipoint or a shapefile polyline; nr for a region; a shapefile polyline's
// part starts in ir). False when a MapInfo layer has no object left. gisEoF[id] is set from the file.
// A shapefile object whose .dbf record is marked deleted is passed over with that record (WARNING 0409
// names the layer, object and record), as GIS packages leave it out of the layer.
bool gisObjectType(int gisID, gisObject& obj);
// Reads the coordinates of the object found by gisObjectType (one point of a multipoint, one section or
// part of a polyline per call) into x[1..nNodes], y[1..nNodes]; x and y are grown to hold the object
// (never fewer than 3 positions). A region comes in the region layout (see gisObject::ir); a point is
// copied into position 2 as well. An object of more than maxNodes positions ends the run (ERROR 0310).
// With readCoords: the reference point xRef, yRef (a point itself; the middle of a line or rectangle;
// the point at half length of a polyline; a region's CENTER point, else the mean of its stored points),
// the direction angle there (degrees from +x, -180..180) and the length (0 for points and regions).
// Without readCoords the object is only passed over (angle and length 0, no reference point, except a
// MapInfo region's CENTER point). Text, none and null objects read nothing and leave nNodes unchanged;
// an ellipse or arc gives nNodes 0.
void gisReadObject(int gisID, gisObject& obj, std::vector<double>& x, std::vector<double>& y, int maxNodes,
                   int& nNodes, double& xRef, double& yRef, float& angle, float& length, bool readCoords);
// The attribute record of the object being read, as one comma-separated line (never cut): a .mid line as
// it stands; a .dbf record with character values in double quotes, a quote inside them doubled as a .mid
// line has it, and numbers as stored (a numeric field of asterisks, a number that did not fit, reads as an
// empty value). At the .dbf end marker: line empty
// and gisEoF[id] true. obj gives only the typeName named in errors.
void gisReadRecord(int gisID, gisObject& obj, std::string& line);
// Where the record that gisReadRecord gave last comes from, for a caller's message about its values:
// "line 3 of x.mid (GIS layer 1 [x.mif], object 3)", "record 3 of x.dbf (GIS layer 1 [x.shp], object 3)",
// or, when the .dbf ended before the object's record, "object 4 of GIS layer 1 [x.shp], which has no
// record: x.dbf ends after record 3".
std::string gisRecordPlace(int gisID);
// The layer and the object found last by gisObjectType, for a caller's message about the object itself:
// "GIS layer 1 [x.mif], record 3" (the object's number in the layer, which is also its record's).
std::string gisObjectPlace(int gisID);
// Columns of an input layer (mifLayer nattr, or the .dbf's nfields).
int gisNumberAttributes(int gisID);
// Records of an input layer: the lines of its .mid (counted, then rewound), or the .dbf header's count.
int gisNumberRecords(int gisID);
// Brings an input layer back to its first object and record.
void gisGotoBeginningOfData(int gisID);
