// Shapefile sets (.shp main file, .shx index, .prj) of the GIS layer module: the 100-byte main headers,
// one record per object (null, point, multipoint, polyline, polygon) with its index record, and the
// completion of lengths and boxes at close. File code, lengths, record numbers and offsets are
// big-endian, everything else little-endian; lengths and offsets count 16-bit words.
// Reading: the main header, then records in file order (null, point, polyline, polygon, multipoint);
// every count (parts, points, part starts) is checked against the module's limits, the caller's node
// limit and the bytes left in the file before anything is read or stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gis/gis_layers.h"

// The .shp name of the set of one letter (P, L or R as given) of a layer named fileName: "a.shp" gives
// "a_P.shp"; its .shx, .dbf and .prj take the same stem.
std::string shpSetFileName(std::string_view fileName, std::string_view letter);
// The files of one output set, named from its .shp ("a_P.shp"): the .shp, .shx, .dbf and .prj it writes,
// and the .cpg it writes or, where an earlier run left one and the set declares none, removes.
struct ShpSetFiles {
  std::string shp, shx, dbf, prj, cpg;
};
ShpSetFiles shpSetFiles(std::string_view shpName);
// The files of an input set beside its .shp, named as the files beside a layer to read are
// (inputBesideLayer): first in the case of the .shp's own extension ("g.SHP": g.SHX, g.DBF, g.PRJ, g.CPG).
ShpSetFiles shpInputSetFiles(std::string_view shpName);
// Opens one output set (letter P, L or R as given) or an input set; false only for a missing input
// set named by a letter.
bool OpenshpFile(std::string_view fileName, std::string_view letters, DbfLayer& dbfRecord,
                 ShpHeader& shpRecord, std::string_view mode, bool attributesOnly);
// The projection name of a .prj line (upper-cased in place): the first value after "PROJCS[" or, in the
// newer WKT forms, "PROJCRS[" or "PROJECTEDCRS[" (either bracket); blank, with WARNING 0420, when none.
std::string prjProjcsName(std::string& prjLine);
// Whether a .prj line names a projected system in any of those forms (any case).
bool prjHasProjection(std::string_view prjLine);
// Writes the 100-byte main header on the file of unit (the .shp or the .shx) from the record.
void shpWriteHeader(ShpHeader& header, int unit);
// Appends one .shp record and its .shx index record for the object.
void shpWriteObject(gisObject& obj, ShpHeader& header);

// The shape type of an object's record and its content length in 16-bit words (record header excluded);
// false for a kind that no shape type holds.
struct ShpRecordShape {
  std::int32_t type = 0;
  std::int64_t content = 0;
  std::size_t bytes() const { return 8 + 2 * static_cast<std::size_t>(content); }
};
bool shpRecordShapeOf(const gisObject& obj, int np, ShpRecordShape& shape);
// Whether the ring x[1..np], y[1..np] (closed or not) runs counter-clockwise: its signed area is positive.
// Decided at the ring's own scale, so a small ring far from the origin is not misread.
bool shpRingIsCounterClockwise(const double* x, const double* y, int np);
// The box of one record: a point's own position, or the extent of its vertices.
struct ShpBox {
  double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
};
// The shape.bytes() bytes of one record (its header numbered recordNumber) of the object whose vertices are
// x[1..np], y[1..np], into out; box gets the record's box (not set for a null record). Writes nothing else.
void shpFormatRecord(const gisObject& obj, const double* x, const double* y, int np, const ShpRecordShape& shape,
                     std::int32_t recordNumber, unsigned char* out, ShpBox& box);
// Widens a set's running box by a record's box (the first of equal values is kept, as record by record).
void shpAddToBox(ShpHeader& header, const ShpBox& box);
// Ends the run, before anything of it is written, when an output set named after fileName (a ".shp"
// name; the set of letter P, L or R, as OpenshpFile names it) would hold more records of contentWords
// (shpRecordShapeOf) than the 32-bit offsets of its .shp can address: the error shpWriteObject gives at
// the record that passes them. Any other name (a MapInfo layer) has no such limit.
void shpRefuseOversizedSet(std::string_view fileName, std::string_view letter, std::int64_t records,
                           std::int64_t contentWords);
// Rewrites file length and box of the .shp and .shx headers (sets with records) and closes them.
void shpCompleteSet(ShpHeader& header);

// Reads the 100-byte main header of an input .shp from its start into header (fileCode, fileLength,
// version, shapeType, box) and leaves the file at its first record.
void shpReadFileHeader(int unit, ShpHeader& header);
// The size in bytes that the main header of a .shp gives (its file length, in 16-bit words).
long long shpDeclaredSize(const ShpHeader& header);
// The name of a shape type ("Null Shape", "Point", "Polyline", "Polygon", "MultiPoint", ... "Unknown").
std::string shpTypeName(int shapeType);
// Reads the next record's header and counts: sets recordShapeType, the kind flag, typeName, nparts and
// ir (polyline part starts from 0 and ir[nparts+1] the point count), nr (polygon rings). Always true
// when it returns; header.recordNumber counts the records met. A record that the file's size cuts short,
// or that is missing where the header's length says the file goes on, ends the run naming the record.
bool shpReadObjectType(ShpHeader& header, gisObject& obj);
// Reads the rest of the record (one point of a multipoint, one part of a polyline per call; a polygon
// whole, in the region layout); a polyline without parts or a multipoint without points reads nothing
// (nNodes 0). Always true when it returns.
bool shpReadObject(ShpHeader& header, gisObject& obj, std::vector<double>& x, std::vector<double>& y,
                   int maxNodes, int& nNodes, bool readCoords);
// False when requested <= limit; otherwise ERROR 0310 and the end of the run.
bool shpCheckNodeLimit(int requested, int limit);
