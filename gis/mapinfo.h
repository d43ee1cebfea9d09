// MapInfo interchange files (.mif/.mid) of the GIS layer module: the version 300 header, the object
// text of points, multipoints, lines, polylines (one or several parts), regions (one or several rings),
// texts and none objects with up to two style lines, and the small routines that find their way through
// an existing header (CoordSys line, "Columns" block, "Data" line, header copy).
// Coordinates are written as F16.6 (text boxes F16.3); a value too wide for that field is written at its
// natural width after a blank instead of as asterisks, which the free-form layout still reads.
#pragma once

#include <string>
#include <string_view>

#include "gis/gis_layers.h"

// The default CoordSys line of mifReadCoordSysLine.
inline constexpr const char* kNonEarthCoordSys =
    "CoordSys NonEarth Units \"m\" Bounds(-9999999, -9999999) (9999999, 9999999)";

// A coordinate in its Fw.d field of an object line.
void mifAppendCoord(std::string& out, double v, int w, int d);

void mifWriteHeader(const gisAttributeDefs& attributes, int unit);
void mifWriteObject(gisObject& obj, int mifUnit, std::string_view style1, std::string_view style2);

std::string mifCleanCoordSysLine(std::string_view line);
std::string mifFindCoordSysLine(int unit);
std::string mifReadCoordSysLine(std::string_view fileName);
void mifGotoBeginningOfData(int unit);
bool mifGotoBeginningOfAttributes(int unit, int& nattr);
void mifReadAttributeDefinition(int unit, std::string& def);
void mifCopyHeader(int inUnit, int outUnit);

bool gisGotoBeginningOfAttributes(int gisID, int& nattr);
void gisReadAttributeDefinition(int gisID);
