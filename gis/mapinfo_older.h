// The older stand-alone MapInfo routines: they work on the units of a .mif/.mid pair that the caller
// owns, outside the layer table of the GIS layer module, and print their messages straight on the
// console. Object lines are examined one at a time (miObjectType) and their coordinates read one pair
// per line (miReadObject); headers are copied and positioned with FLAGEXISTS-style keyword tests; simple
// objects (point, line, polyline, one-ring region) are written with F16.6 coordinates.
//
// Coordinate arrays are 1-based like gisX/gisY: element 0 is unused, x[1..n] hold the points.
// Counts read from a file are checked against the limits and the caller's arrays before anything is
// stored; a damaged object ends the run with the routine's error naming the file and line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMiMaxRings = 10000;

// The object record of the older routines (no ok field; typeName holds at most 20 characters).
struct miObject {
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
  int nparts = 1;
  int nr = 0;
  std::vector<int> ir = std::vector<int>(kMiMaxRings + 1, 0);  // ir[1..nr]: ring ends (region layout)
  std::string typeName;
};

// --- Object reading -------------------------------------------------------------------------------------

// True when line (already read by the caller) is an object line; rest receives the text after the
// keyword. COLLECTION and a region of more than 10000 rings end the run.
bool miObjectType(std::string_view line, std::string& rest, miObject& obj);

// Reads the coordinates of the object that miObjectType has just recognised. line holds the rest of the
// object line on entry and is the buffer of every further line. x, y: 1-based, at least maxNodes + 1 and
// at least 3 elements. False for ellipses, arcs, texts, none objects, and a region of fewer than 5
// stored points (WARNING 0318; the unit steps back one line).
bool miReadObject(std::string& line, int unit, miObject& obj, std::vector<double>& x, std::vector<double>& y,
                  int maxNodes, int& nNodes, double& xRef, double& yRef, float& angle, float& length);

// The node limit of miReadObject: more than maxNodes prints ERROR 0310 and ends the run.
void miCheckNodeLimit(int nNodes, int maxNodes);

// --- Header and object writing --------------------------------------------------------------------------

// Copies the header lines of inUnit before its "Columns" line to outUnit (inUnit is rewound first).
void miCopyHeader(int inUnit, int outUnit);
// Rewinds unit and reads on past the first line that contains "Data"; true also at the end of the file.
// A failed read: WARNING 0313, a pause, false.
bool miGotoBeginningOfData(int unit);
// Rewinds unit and reads the count of its "Columns" line (from its 8th character on). WARNING 0315 or
// 0314, a pause and false when that fails.
bool miGotoBeginningOfAttributes(int unit, int& columnCount);
// Reads one column definition line: the name before the first blank, the type after it (100 characters
// each at most). WARNING 0316, a pause and false when the line cannot be read.
bool miReadAttributeDefinition(int unit, std::string& name, std::string& type);
// Writes a point, line, polyline or one-ring region (passed open; closed here), then pen and brush when
// not blank. Any other kind: ERROR 0350 and the end of the run.
void miWriteObject(int unit, const miObject& object, const std::vector<double>& x, const std::vector<double>& y,
                   int pointCount, std::string_view pen, std::string_view brush);

// --- Layer open and workspace list ----------------------------------------------------------------------

// Opens a .mif/.mid pair (mifUnit not -1) or the named file alone (mifUnit -1, on midUnit) with
// OPENFREE's mode. For input: the CoordSys check against projection (cleaned form; blank: none), the
// workspace entry, and the save-date check against saveDateExt, reopening both files while the
// companion is newer (the check ends the run when the console input has ended, so this never spins).
// tableNames is 1-based (element 0 unused); tableLimit is cut to the entries it holds.
void miOpenInputLayer(std::string_view fileName, int& mifUnit, int& midUnit, std::string_view mode, int logUnit,
                      bool checkSaveDate, std::string_view saveDateExt, bool saveDateIsError, int worUnit,
                      std::vector<std::string>& tableNames, int& tableCount, int tableLimit,
                      std::string& projection, bool projectionIsError);

// Writes "Open Table "<path without extension>"" to worUnit once per distinct layer (exact text).
// The list never grows past tableLimit (nor past tableNames): at the limit WARNING 0317 and the last
// entry is replaced.
void miWorkspaceAddTable(int logUnit, std::string_view fileName, int worUnit, std::vector<std::string>& tableNames,
                         int& tableCount, int tableLimit);
