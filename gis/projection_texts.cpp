/*
 * Binds the two projection-text names to the matching fields of the GIS module state.
 */
#include "gis/projection_texts.h"

#include "gis/gis_layers.h"

std::string& gisCoordSys = gisState().gisCoordSys;
std::string& gisPrjText = gisState().gisPrjText;
