// MapInfo interchange files (.mif/.mid) of the GIS layer module: the version 300 header, the object
// text of points, multipoints, lines, polylines (one or several parts), regions (one or several rings),
// texts and none objects with up to two style lines, and the small routines that find their way through
// an existing header (CoordSys line, "Columns" block, "Data" line, header copy); and the readers of an input
// .mif: its header (columns with and without widths) and its objects (Point, Line, Pline, Pline Multiple,
// Region, MultiPoint, Rect, RoundRect, Text, Arc, Ellipse, none; style, Smooth and Center lines passed
// over; keywords in any case after blanks or TABs). Counts are checked before anything is read: at most
// 256 columns, 10000 rings, and the caller's node limit. Lines end in CR, LF, CR LF or LF CR, as GIS
// packages read them; a column line left empty is refused, and header errors name the line.
// The header's Charset is written as the layer gives it (WindowsLatin1 unless copied from an input); a
// Decimal column is declared with its width and decimals, Decimal(20,0) too; column names are written by
// the rule of .dbf field names, at most 31 bytes. Column names read from an input are cut to 32 bytes on a
// whole letter of the encoding its Charset names.
// Coordinates are written as F16.6 (text boxes F16.3); a value too wide for that field is written at its
// natural width after a blank instead of as asterisks, which the free-form layout still reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "gis/gis_layers.h"

// The default CoordSys line of mifReadCoordSysLine.
inline constexpr const char* kNonEarthCoordSys =
    "CoordSys NonEarth Units \"m\" Bounds(-9999999, -9999999) (9999999, 9999999)";

// A coordinate in its Fw.d field of an object line.
void mifAppendCoord(std::string& out, double v, int w, int d);

// The character set that a header declares when it is given none.
inline constexpr const char* kMifDefaultCharset = "WindowsLatin1";
// The longest column name, in bytes, that MapInfo and GDAL read whole.
inline constexpr std::size_t kMifColumnNameBytes = 31;
// charset: the name the Charset line declares (a plain word; empty: kMifDefaultCharset). Column names
// keep the letters (of any script), digits and "_" of the names given, cut to kMifColumnNameBytes on a
// whole letter of the Charset's encoding and made unique ignoring case (see uniqueAttributeNameIn).
void mifWriteHeader(const gisAttributeDefs& attributes, int unit, std::string_view charset = {});
void mifWriteObject(gisObject& obj, int mifUnit, std::string_view style1, std::string_view style2);
// The text of one object (vertices x[1..np], y[1..np]; a text object's line textLine) with its style
// lines, appended to out; false for a kind that the format does not hold.
bool mifFormatObject(const gisObject& obj, const double* x, const double* y, int np, std::string_view textLine,
                     std::string_view style1, std::string_view style2, std::string& out);

std::string mifCleanCoordSysLine(std::string_view line);
// The search shared by the CoordSys routines: reads forward from the unit's position to the first line
// holding "CoordSys" in any case. found: line holds it without trailing blanks; readFailed: a read failed.
struct CoordSysSearch {
  bool found = false;
  bool readFailed = false;
  std::string line;
};
CoordSysSearch mifSearchCoordSysLine(int unit);
std::string mifFindCoordSysLine(int unit);
std::string mifReadCoordSysLine(std::string_view fileName);
void mifGotoBeginningOfData(int unit);
bool mifGotoBeginningOfAttributes(int unit, int& nattr);
void mifReadAttributeDefinition(int unit, std::string& def);
void mifCopyHeader(int inUnit, int outUnit);

// Reads the header of an input .mif from its start: the Charset that a line before "Columns" names (a plain
// word, quoted or not) into charset, the "Columns" count (at most 256), the column lines into nattr,
// attrName and attrType, and leaves the file at the line after "Data". A layer without a .mif (a table
// alone) is left alone.
void mifReadHeader(MifLayer& layer);

// The delimiter that a header line starting with the word Delimiter declares, as GDAL reads it: the text
// between its double quotes (a backslash takes the quote or backslash after it as it is; "\t" stays those
// two characters), or the word that follows unquoted. False for any other line and for one that declares
// an empty delimiter.
bool mifDelimiterOfLine(std::string_view line, std::string& delimiter);
// A .mid record read by a layer's delimiter as GDAL reads it: the values split at each delimiter outside
// double quotes (a doubled quote inside them is one quote). Appends to out the record with "," between its
// values: each value's text as it stands, quotes included, or, where it holds a "," outside quotes, its
// text without the quotes it had, quoted whole with every quote doubled. Gives the number of values.
// Blanks at the end of the record are dropped first, TABs too where the delimiter holds none.
// The record is read by the letters of codePage, the encoding its layer's Charset names: in a double-byte
// code page (932, 936, 949, 950, 1361) a letter of two bytes is whole, so its second byte is never taken
// for the delimiter ("|" in ポ, 83 7C in 932); other encodings are read byte by byte.
int mifRecordWithCommas(std::string_view record, std::string_view delimiter, unsigned codePage, std::string& out);

// A column type text split up: "Char(20)" gives Char, 20; "Decimal(10,2)" Decimal, 10, 2; "Float" gives
// Float with hasWidth false. ok is false when parentheses hold no readable width.
struct MifColumnType {
  std::string word;
  int width = 0;
  int decimals = 0;
  bool hasWidth = false;
  bool ok = true;
};
MifColumnType mifParseColumnType(std::string_view typeText);

// Object search: reads lines from the unit until one starts with an object keyword (after blanks or
// TABs, any case, a prefix test) and sets obj's kind flag, typeName and counts (nparts of a MultiPoint or
// Pline Multiple, nr of a Region). mifLine gets the keyword line, mifLineRest what follows the keyword.
// False at the end of the file. Shared by the newer layer readers and the older MapInfo routines.
bool mifReadObjectType(int mifUnit, std::string& mifLine, std::string& mifLineRest, gisObject& obj);
// Reads the coordinates of the object found (see gisReadObject for what each kind yields). After a region
// it looks ahead for a CENTER line: found, xRef/yRef take it and centreMissing becomes false; otherwise the
// unit steps back so the next search sees the line again. Always true when it returns.
bool mifReadObject(int mifUnit, std::string& mifLineRest, gisObject& obj, std::vector<double>& x,
                   std::vector<double>& y, int maxNodes, int& nNodes, bool& centreMissing, double& xRef,
                   double& yRef, bool readCoords);
// False when requested <= limit; otherwise ERROR 0310 and the end of the run.
bool mifCheckNodeLimit(int requested, int limit);

bool gisGotoBeginningOfAttributes(int gisID, int& nattr);
void gisReadAttributeDefinition(int gisID);
