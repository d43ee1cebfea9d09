// dBASE III tables (.dbf) of the shapefile sets: header and field descriptors from the attribute
// definitions (types Char, Logical, Float, Integer, Decimal as C and N fields), one fixed-width record per
// attribute line, the end byte and the record count at close. At most 128 fields of 1 to 255 bytes,
// records of at most 65535 bytes. Field names are cut to 10 characters and made unique in the table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gis/gis_layers.h"

void dbfWriteHeader(const gisAttributeDefs& attributes, DbfLayer& layer);
// One record from gisDataLine (dbfdatalinelarge: gisDataLineLarge).
void dbfdataline(DbfLayer& layer);
void dbfdatalinelarge(DbfLayer& layer);
// Appends the end byte 26, rewrites the record count with nrecDone and closes the table.
void dbfCompleteTable(DbfLayer& layer);

// Unsigned narrowing of header bytes and words: the argument must lie in 0..255 / 0..65535
// (0..4294967295), else the run ends.
std::int8_t i1u(int& i);
std::int16_t i2u(int& i);
std::int32_t i4u(long long& i);
