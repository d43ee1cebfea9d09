// The older calibration-point and long-profile writer on MapInfo .mif/.mid layers: it reads and writes
// their text with the older MapInfo routines (file units, no layer table) and takes the mesh and the
// result as plain arrays. Nothing in the conversion calls it; the command line uses processCpLp.
//
// One call:
//   - copies the calibration-point layer into <cp stem><suffix>_cp.mif/.mid with two added columns,
//     the result sampled at each point and its difference from the point's first attribute (always
//     written, whatever that attribute's type);
//   - for each Line or Pline of the long-profile layer writes chainage markers into
//     <lp stem><suffix>_lp<distance>.mif, its vertices with their chainages into <lp stem><suffix>_lp.mif,
//     and one .csv profile <lp stem>_<polyline name><suffix>.csv with the vertex samples (AREAL text) and
//     the calibration points near the polyline. The long-profile layer must have its .tab beside it, not
//     newer than its .mid.
// Where it differs from processCpLp: only wet cells give values (no levels of dry cells), the profile's
// Max column is taken after the -fso limit, no outside-mesh warning, no progress lines, 9-node cells are
// not sampled. The chainages, markers, picks, .csv layout and file names are those of the newer writer
// (outputs/long_profiles.h); polyline names reach file names through safeNamePart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Dataset;
struct Mesh;

// The mesh and the result as plain arrays, 1-based (entry 0 unused).
struct CpLpMifMesh {
  int nCells = 0;
  std::vector<int> cellNode1, cellNode2, cellNode3, cellNode4;  // cellNode4 0: a triangle
  std::vector<std::int8_t> cellActive;                          // non-zero: wet
  std::vector<std::int8_t> cellClass;                           // passed on, not read
  std::vector<std::string> cellCode;                            // a code holding B, C or R: a structure
  std::vector<std::int8_t> cellRemoved;
  int nNodes = 0;
  std::vector<double> nodeX, nodeY;
  std::vector<float> nodeZ, leftBank1d, bed1d, rightBank1d;
  std::vector<float> nodeValue, nodeValueY;                     // the result, or its x and y components
  bool isVector = false;                                        // sample the magnitude
};

// The arrays from the run's records (corner nodes of 3- and 4-node cells; a 9-node cell by its corners).
CpLpMifMesh cpLpMifMeshFrom(const Mesh& mesh, const Dataset& dataset);

// lpFile, cpFile: .mif names (with or without extension), blank for none. resultName names the added
// columns and the .csv value columns; it is left-adjusted in place. nameSuffix goes into every output
// name and the added column names. lpMarkerDistance must be above 0 (otherwise no marker is written).
void writeCpLpMif(std::string_view lpFile, std::string_view cpFile, float cpSearchDistance, float lpMarkerDistance,
                  const CpLpMifMesh& mesh, std::string& resultName, std::string_view nameSuffix, bool fso);
