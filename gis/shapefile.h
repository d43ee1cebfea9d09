// Shapefile sets (.shp main file, .shx index, .prj) of the GIS layer module: the 100-byte main headers,
// one record per object (null, point, multipoint, polyline, polygon) with its index record, and the
// completion of lengths and boxes at close. File code, lengths, record numbers and offsets are
// big-endian, everything else little-endian; lengths and offsets count 16-bit words.
#pragma once

#include <string>
#include <string_view>

#include "gis/gis_layers.h"

// Opens one output set (letter P, L or R as given) or an input set; false only for a missing input
// set named by a letter.
bool OpenshpFile(std::string_view fileName, std::string_view letters, DbfLayer& dbfRecord,
                 ShpHeader& shpRecord, std::string_view mode, bool attributesOnly);
// The projection name after "PROJCS[" of a .prj line (upper-cased in place); blank when none.
std::string prjProjcsName(std::string& prjLine);
// Writes the 100-byte main header on the file of unit (the .shp or the .shx) from the record.
void shpWriteHeader(ShpHeader& header, int unit);
// Appends one .shp record and its .shx index record for the object.
void shpWriteObject(gisObject& obj, ShpHeader& header);
// Rewrites file length and box of the .shp and .shx headers (sets with records) and closes them.
void shpCompleteSet(ShpHeader& header);
