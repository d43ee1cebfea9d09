/*
 * Picks the attribute column type for node or cell numbers and formats them at a width that grows
 * to fit; decimalDigits sizes both the column and the text.
 */
#include "outputs/layer_columns.h"

#include <algorithm>
#include <cctype>

#include "foundation/format.h"
#include "gis/gis_layers.h"

// A minus sign counts as one more place, so -42 gives 3.
int decimalDigits(long long v) {
  int n = 1;
  if (v < 0) {
    ++n;
    v = -v;
  }
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

bool isShapefileName(std::string_view layerName) {
  const std::size_t slash = layerName.find_last_of("/\\");
  const std::size_t dot = layerName.rfind('.');
  // A dot before the last slash is a directory's, so "a.b/roads" is no shapefile.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return false;
  std::string ext(layerName.substr(dot));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".shp";
}

void addNumberColumn(std::string_view name, long long maxNumber, bool shapefile) {
  const int digits = decimalDigits(maxNumber);
  // For example, 123456789 has 9 digits and gets a "Decimal" column of width 9.
  if (shapefile && digits > 8) {
    gisState().gisAttributes.add(name, "Decimal", digits);
  } else {
    gisState().gisAttributes.add(name, "Integer", 0);
  }
}

// 123456 with w 4 prints all six digits.
std::string numberField(long long v, int w) { return fmtI(v, std::max(w, decimalDigits(v))); }

void appendNumberField(std::string& out, long long v, int w) { appendI(out, v, std::max(w, decimalDigits(v))); }
