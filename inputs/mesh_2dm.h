// The .2dm mesh reader: two passes over the text file, the first to find the form and the counts, the
// second to fill the arrays that the driver created at exactly those sizes.
//
// Layout read (only lines whose keyword starts in column 1, upper case; every other line is skipped):
//   MESH2D [originX originY rotation rowCount columnCount cellSize cellSizeY [zDatum]]  (numbers from col 11)
//     first line <= 9 characters: Zelmar form; 10..82: pre-2005 form; >= 83: current form
//   ND  id x y z [zRelative leftBank1d bed1d rightBank1d]                 (current form adds the bracket)
//   E3T id n1 n2 n3 material [gridI gridJ [lineFlag cellCode]]           (pre-2005 / current)
//   E4Q id n1 n2 n3 n4 material [gridI gridJ [lineFlag]]
//   E9Q id n1..n9 material gridI gridJ lineFlag                           (current form only)
//   MESHPART name                                                         (name from column 10)
// Fields are free-form (blanks or one comma). Lines are read whole. Cards of cells of other kinds ("E6T",
// "E8Q", "E2L", a kind in lower case) are skipped too, and the scan names them, kind and count, in a
// warning.
// Both passes read the file in blocks of whole lines cut into pieces for the thread pool
// (foundation/line_blocks.h); the read stores each piece straight into the arrays and merges the
// pieces in file order. On any problem it reads the file again line by line on fresh arrays, so the run
// stops at the first problem of the file with the messages and progress of that read.
// Limits: node ids and the node numbers of cells must lie in 1..count of nodes, cell ids in 1..count of
// every element card (the ids may count the cards not read too: theirs stay cells that no line defined),
// and each appear once; at most 100 MESHPART lines. A violation stops the run with the offending line
// echoed; a line that does not read as its form needs is followed by its number, the file, the field at
// fault and the fields needed, and the length of the first line that chose the form.
#pragma once

#include <string>
#include <vector>

#include "inputs/mesh.h"

struct Options;
class UnitFile;

// First pass: form, geo-reference numbers and counts. Leaves the file at its end.
void meshScan2dm(int unit, Mesh& mesh);
// Second pass: rewinds and fills nodes, cells, mesh parts, removal flags, point-type codes and extents.
// The arrays must have been created at the scanned sizes (Mesh::allocate).
void meshRead2dm(int unit, Mesh& mesh, const Options& options);
// Elevation-only read (from the current position): elevations[1..nNodes] and the four corner arrays
// [1..nCells] (corner4 0 marks a triangle). Arrays are sized here.
void meshReadElevations(int unit, std::vector<float>& elevations, int nNodes, std::vector<int>& corner1,
                        std::vector<int>& corner2, std::vector<int>& corner3, std::vector<int>& corner4,
                        int nCells);

// The same passes on an open file (the unit versions look the file up and call these).
void meshScan2dm(UnitFile& file, Mesh& mesh);
void meshRead2dm(UnitFile& file, Mesh& mesh, const std::vector<std::string>& removeNames, bool allMeshParts);
