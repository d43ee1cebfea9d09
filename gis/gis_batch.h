// The batch path of the GIS layer module, for writers that send many objects of one kind in one loop
// (mesh cells as regions, nodes as points, arrows): the objects of a batch are made and formatted on the
// thread pool, each piece into byte buffers of its own (.shp records and .dbf records, or .mif and .mid
// text), and the buffers are written in item order. What depends on that order is done in the ordered
// write: record numbers, .shx offsets, the sets' boxes, lengths and counts.
//
// The result is what gisWriteObject and gisWriteRecord give called for each object in turn, byte for byte,
// errors included: a batch in which any object would raise an error (a vertex that is not a finite number,
// a value that fits no .dbf field, a shapefile that would outgrow its offsets) is written again through
// those calls from its first item, so the error comes out at its object with everything before it written.
// A write that fails (a full disk) ends the run with the message those calls give, naming the file; the
// layer's other files are then left holding the whole batch in which it failed, batches being the same
// whatever the thread count, so the files left are too.
// Layers or objects the batch path does not take (text, multipoint, several parts, a set not opened) go
// through those calls throughout.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "gis/gis_layers.h"

inline constexpr int kGisBatchMaxVertices = 8;

// One object of a batch as its maker fills it: vertices 1..np (at most kGisBatchMaxVertices), the
// attribute record (as gisDataLine; cleared before each call, so the maker appends to it) and, for a
// MapInfo layer, an optional style line of its own that replaces the layer's two style lines.
struct GisBatchObject {
  int np = 0;
  double x[kGisBatchMaxVertices + 1] = {};
  double y[kGisBatchMaxVertices + 1] = {};
  std::string dataLine;
  bool ownStyle = false;  // cleared before each call
  std::string style1;

  void put(int i, double xv, double yv) {
    x[i] = xv;
    y[i] = yv;
  }
};

// Fills object for item k; false leaves the item out. Runs on the pool's threads: it may read shared data
// and write object only (no console output, no end of the run).
using GisBatchMaker = std::function<bool(std::size_t k, GisBatchObject& object)>;

// Writes the objects of items 0..count-1 into layer gisID, in item order, each of the kind that obj gives
// (as gisWriteObject would, with obj's nr and ir).
void gisWriteObjects(int gisID, gisObject& obj, std::size_t count, const GisBatchMaker& make);

// Test seam only: items per piece and pieces per batch (0 for either returns to its default), so that
// batch and piece edges fall inside small fixtures.
void gisBatchForceSize(std::size_t itemsPerPiece, std::size_t piecesPerBatch);
