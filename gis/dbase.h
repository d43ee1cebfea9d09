// dBASE III tables (.dbf) of the shapefile sets: header and field descriptors from the attribute
// definitions (types Char, Logical, Float, Integer, Decimal as C and N fields), one fixed-width record per
// attribute line, the end byte and the record count at close. At most 128 fields of 1 to 255 bytes,
// records of at most 65535 bytes. Field names (letters and digits of ASCII and "_") are cut to 10
// characters and made unique in the table; a text longer than its Char field is cut on a whole letter of
// the table's encoding (dbfTextCodePage).
// The language-driver byte (29), which names the encoding of the texts, is kept from an input table and
// written as the layer gives it (0 unless copied from an input).
// Reading takes dBASE III tables of other writers too: the records start where the header says, and a
// record longer than its fields is passed over whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gis/gis_layers.h"

// The numeric field of a "Float" column: N(16,5).
inline constexpr int kDbfFloatLength = 16;
inline constexpr int kDbfFloatDecimals = 5;

// A number field: type N, or F (floating, as some GIS packages write reals), in either case.
inline bool dbfNumericField(char fieldType) {
  return fieldType == 'N' || fieldType == 'n' || fieldType == 'F' || fieldType == 'f';
}

void dbfWriteHeader(const gisAttributeDefs& attributes, DbfLayer& layer);
// One record from gisDataLine (dbfdatalinelarge: gisDataLineLarge).
void dbfdataline(DbfLayer& layer);
void dbfdatalinelarge(DbfLayer& layer);
// Why a data line gives no record: a quoted value not closed, or a number (field) too wide for its field
// in any form.
struct DbfRecordFault {
  enum Kind { None, Unclosed, TooWide } kind = None;
  int field = 0;
};
// Appends the record of a data line (deletion flag and fields) to out. On a fault, out is left partly
// written and the fault says why; the values stay in scratch.
DbfRecordFault dbfFormatRecord(const DbfLayer& layer, std::string_view dataLine, DbfRecordScratch& scratch,
                               std::string& out);
// The values 1..nfields of a data line as dbfFormatRecord takes them (views into the line, or into scratch);
// false when a quoted value is not closed.
bool dbfSplitDataLine(std::string_view line, int nfields, DbfRecordScratch& scratch);
// A number text as a numeric field of that length stores it: the text itself when it fits, else the
// shorter form that dbfFormatRecord writes (real: the field has decimals); empty when no form fits.
std::string dbfStoredNumber(std::string_view text, int length, bool real);
// Appends the end byte 26, rewrites the record count with nrecDone and closes the table.
void dbfCompleteTable(DbfLayer& layer);

// Reads the header and field descriptors of an input table (nrecHeader, nfields, fieldName, fieldType,
// fieldLength, fieldDecimals, recordLength, headerLength, recordStride) and leaves it at its first record.
void dbfReadHeader(DbfLayer& layer);
// Passes over the next record when it is marked deleted ("*"), and says so; leaves a live record, the end
// marker and the end of the file where they are.
bool dbfPassDeletedRecord(DbfLayer& layer);
// The next live record as one line: per field, a character value in double quotes (a quote inside it
// doubled, as in a .mid line), any other value as stored without trailing blanks (empty when the field
// holds asterisks; quoted in the same way when its text holds a blank, comma, quote or slash), separated
// by commas. Deleted records are passed over. At the end marker: line empty, endOfData true.
void dbfReadRecord(DbfLayer& layer, bool& endOfData, std::string& line);

// Unsigned narrowing of header bytes and words: the argument must lie in 0..255 / 0..65535
// (0..4294967295), else the run ends.
std::int8_t i1u(int& i);
std::int16_t i2u(int& i);
std::int32_t i4u(long long& i);
