// EnSight Gold export of a mesh and its results: one geometry file (ASCII or binary) holding the whole
// mesh as part 1, and variable files per node or per element for that geometry. No .case file is
// written; the caller pairs the files.
//
// Geometry: "node id given" and "element id given"; node ids are the node numbers, element ids the cell
// numbers. Coordinates are shifted so that the smallest x and y of the mesh become 0 (the shift goes to
// "<geometry file>.log"); z is written unchanged. Element blocks, each in cell order: 3-node cells as
// tria3, 4-node cells as quad4, 9-node cells as quad8 (corners, then mid-sides; the centre node keeps
// its coordinates but is no element node). Every node and cell is written, hidden or removed ones too.
//
// ASCII form: one item per line, integers I10, reals E12.5. Binary form ("C Binary"): 80-byte text
// records padded with blanks, 4-byte little-endian integers and IEEE single-precision reals, one record
// after another with no framing.
//
// Variables: a high-resolution mesh (one with 9-node cells) gets a per-element file with a block for each
// element type of the geometry, tria3, quad4 and quad8 (a triangle's or 4-node cell's value is the mean of
// its corner values, a 9-node cell's that of its centre node); any other mesh a per-node file. Only cells whose activity flag is
// exactly 1 count as wet: dry elements, and nodes of no wet cell, are written as 0. A vector result gives
// the x components, then the y components, then as many zeros.
#pragma once

#include <string>
#include <string_view>

struct Mesh;
struct Dataset;

// Writes the ASCII geometry file (trailing blanks of fileName are cut) and its shift log. Stores the
// extents over all nodes back into mesh (xMin, xMax, yMin, yMax, zMin, zMax).
void ensightWriteGeometry(Mesh& mesh, const std::string& fileName);
// The same as a binary geometry file.
void ensightWriteGeometryBinary(Mesh& mesh, const std::string& fileName);

// Writes one dataset at one time as an ASCII variable file for the geometry of the same mesh; the
// first line is the description, blank-padded to 80 characters.
void ensightWriteVariable(const Mesh& mesh, const Dataset& dataset, const std::string& fileName,
                          std::string_view description);
// The same as a binary variable file (the geometry written by ensightWriteGeometryBinary).
void ensightWriteVariableBinary(const Mesh& mesh, const Dataset& dataset, const std::string& fileName,
                                std::string_view description);
