#include "gis/projection_texts.h"

std::string gisCoordSys = "CoordSys NonEarth Units \"m\"";
std::string gisPrjText;
