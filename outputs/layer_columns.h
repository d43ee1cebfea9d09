// Small helpers shared by the writers of GIS layers: the column type of a node or cell number, and the
// width of its text in the attribute record, so that a number of any size is stored whole.
#pragma once

#include <string>
#include <string_view>

// Decimal digits of a non-negative number (1 for 0).
int decimalDigits(long long v);

// Whether a layer name makes a shapefile set (its extension is ".shp", ignoring case).
bool isShapefileName(std::string_view layerName);

// Adds an integer column that must hold numbers up to maxNumber. A .dbf "Integer" field holds 8 digits;
// a shapefile layer whose numbers need more gets a "Decimal" field of their width instead.
void addNumberColumn(std::string_view name, long long maxNumber, bool shapefile);

// The number in Iw, widened to its own digits when it does not fit w (never asterisks).
std::string numberField(long long v, int w);
// The same text appended to out.
void appendNumberField(std::string& out, long long v, int w);
