// The batch path of the GIS layer module (see gis_batch.h).
#include "gis/gis_batch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/byte_order.h"
#include "foundation/thread_pool.h"
#include "foundation/units.h"
#include "gis/dbase.h"
#include "gis/gis_text.h"
#include "gis/mapinfo.h"
#include "gis/shapefile.h"

namespace {

// Items per piece, and pieces per batch for each thread: a batch of regions holds a few MB at most.
constexpr std::size_t kItemsPerPiece = 2048;
constexpr std::size_t kPiecesPerThread = 2;

std::size_t forcedItemsPerPiece = 0;
std::size_t forcedPiecesPerBatch = 0;

// The buffers of one piece, made once per call and reused by every batch.
struct Piece {
  GisBatchObject object;
  std::string main;    // .shp records, or .mif text
  std::string table;   // .dbf records, or .mid text
  std::string index;   // .shx records
  std::vector<std::size_t> recordStart;   // where each .shp record starts in main
  std::vector<std::int32_t> content;      // each record's content length (16-bit words)
  DbfRecordScratch scratch;
  std::size_t records = 0;
  std::int64_t words = 0;                 // the records' lengths with their headers (16-bit words)
  bool hasBox = false;
  ShpBox box;
  bool ownStyle = false;                  // MapInfo: an object with its own style line (lastStyle: the last)
  std::string lastStyle;
  bool layerStyle = false;                // MapInfo: an object with the layer's style lines
  bool failed = false;
  std::int32_t firstRecord = 0;
  std::int32_t firstOffset = 0;

  void clear() {
    main.clear();
    table.clear();
    index.clear();
    recordStart.clear();
    content.clear();
    records = 0;
    words = 0;
    hasBox = false;
    ownStyle = false;
    layerStyle = false;
    failed = false;
  }
};

// The one kind the batch path writes: a point, or a line or region of one part.
bool batchKind(const gisObject& obj) {
  const int kinds = obj.point + obj.pline + obj.region;
  const bool others = obj.none || obj.line || obj.plineMultiple || obj.ellipse || obj.rect || obj.roundRect ||
                      obj.arc || obj.text || obj.multiPoint;
  return kinds == 1 && !others && obj.nr == 1 && obj.ir[1] == 1;
}

int shapeSet(const gisObject& obj) { return obj.point ? kShpPoints : (obj.region ? kShpRegions : kShpLines); }

bool open(int unit) { return unit > 0 && unitIsOpen(unit); }

// Whether the layer's files for this kind are all there; otherwise the single-object calls raise the error.
bool batchLayer(int gisID, const gisObject& obj) {
  if (gisID < 1 || gisID > kGisMaxLayers || !batchKind(obj)) return false;
  const GisState& g = gisState();
  switch (g.gisFormat[gisID]) {
    case kGisMapInfo:
      return open(g.mifLayer[gisID].mifUnit) && open(g.mifLayer[gisID].midUnit);
    case kGisShapefile: {
      const int t = shapeSet(obj);
      const ShpHeader& h = g.shpHeader[t][gisID];
      return open(h.shpUnitLE) && open(h.shxUnitLE) && open(g.dbfLayer[t][gisID].dbfUnit);
    }
    default:
      return false;
  }
}

bool finiteVertices(const GisBatchObject& o) {
  for (int i = 1; i <= o.np; ++i)
    if (!std::isfinite(o.x[i]) || !std::isfinite(o.y[i])) return false;
  return true;
}

void widen(ShpBox& into, bool& has, const ShpBox& box) {
  if (!has) {
    into = box;
    has = true;
    return;
  }
  into.xmin = std::min(into.xmin, box.xmin);
  into.ymin = std::min(into.ymin, box.ymin);
  into.xmax = std::max(into.xmax, box.xmax);
  into.ymax = std::max(into.ymax, box.ymax);
}

class BatchWriter {
 public:
  BatchWriter(int gisID, gisObject& obj, const GisBatchMaker& make)
      : id_(gisID), obj_(obj), make_(make), batch_(batchLayer(gisID, obj)) {
    if (!batch_) return;
    GisState& g = gisState();
    shapefile_ = g.gisFormat[gisID] == kGisShapefile;
    if (shapefile_) {
      const int t = shapeSet(obj);
      header_ = &g.shpHeader[t][gisID];
      dbf_ = &g.dbfLayer[t][gisID];
      shpRecordShapeOf(obj, 0, shape_);
    }
  }

  void write(std::size_t count) {
    const std::size_t perPiece = forcedItemsPerPiece > 0 ? forcedItemsPerPiece : kItemsPerPiece;
    const std::size_t pieces = forcedPiecesPerBatch > 0
                                   ? forcedPiecesPerBatch
                                   : kPiecesPerThread * static_cast<std::size_t>(std::max(1, poolThreads()));
    const std::size_t perBatch = perPiece * pieces;
    if (!batch_) {
      pieces_.resize(1);
      writeOneByOne(0, count);
      return;
    }
    pieces_.resize(std::min(pieces, (count + perPiece - 1) / perPiece));
    for (std::size_t first = 0; first < count; first += perBatch) {
      const std::size_t last = std::min(count, first + perBatch);
      const std::size_t n = (last - first + perPiece - 1) / perPiece;
      poolRun(n, [&](std::size_t k) {
        const std::size_t a = first + k * perPiece;
        format(pieces_[k], a, std::min(last, a + perPiece));
      });
      bool failed = false;
      for (std::size_t k = 0; k < n; ++k) failed = failed || pieces_[k].failed;
      if (failed || !(shapefile_ ? writeShapefile(n) : writeMapInfo(n))) writeOneByOne(first, last);
    }
  }

 private:
  // Makes and formats items [a, b) into the piece; stops at the first object that the single-object calls
  // would refuse.
  void format(Piece& p, std::size_t a, std::size_t b) {
    p.clear();
    const GisState& g = gisState();
    GisBatchObject& o = p.object;
    for (std::size_t k = a; k < b; ++k) {
      o.dataLine.clear();
      o.ownStyle = false;
      if (!make_(k, o)) continue;
      if (o.np < 1 || o.np > kGisBatchMaxVertices || !finiteVertices(o)) {
        p.failed = true;
        return;
      }
      if (shapefile_) {
        ShpRecordShape shape;
        shpRecordShapeOf(obj_, o.np, shape);
        const std::size_t start = p.main.size();
        p.main.append(shape.bytes(), '\0');
        ShpBox box;
        shpFormatRecord(obj_, o.x, o.y, o.np, shape, 0, reinterpret_cast<unsigned char*>(p.main.data() + start), box);
        widen(p.box, p.hasBox, box);
        p.recordStart.push_back(start);
        p.content.push_back(static_cast<std::int32_t>(shape.content));
        p.words += shape.content + 4;
        if (dbfFormatRecord(*dbf_, o.dataLine, p.scratch, p.table).kind != DbfRecordFault::None) {
          p.failed = true;
          return;
        }
      } else {
        const MifLayer& m = g.mifLayer[id_];
        if (o.ownStyle) {
          mifFormatObject(obj_, o.x, o.y, o.np, o.dataLine, o.style1, {}, p.main);
          p.ownStyle = true;
          p.lastStyle = o.style1;
        } else {
          // The layer's style lines are those of the batch's start only until an object brings its own.
          if (p.ownStyle) {
            p.failed = true;
            return;
          }
          p.layerStyle = true;
          mifFormatObject(obj_, o.x, o.y, o.np, o.dataLine, m.style1, m.style2, p.main);
        }
        gisText::midRecordAppend(o.dataLine, m.ncolumns, p.table);
        p.table += '\n';
      }
      ++p.records;
    }
  }

  // The ordered write of a shapefile batch; false (nothing written) when the set would outgrow its 32-bit
  // offsets within the batch, which the single-object calls report at the record where it happens.
  bool writeShapefile(std::size_t n) {
    ShpHeader& h = *header_;
    std::int64_t words = 0;
    std::size_t records = 0;
    for (std::size_t k = 0; k < n; ++k) {
      Piece& p = pieces_[k];
      p.firstRecord = static_cast<std::int32_t>(h.recordNumber + static_cast<std::int64_t>(records) + 1);
      p.firstOffset = static_cast<std::int32_t>(h.nextOffset + words);
      words += p.words;
      records += p.records;
      if (h.fileLength + words > std::numeric_limits<std::int32_t>::max()) return false;
    }
    poolRun(n, [&](std::size_t k) { numberRecords(pieces_[k]); });
    for (std::size_t k = 0; k < n; ++k) {
      const Piece& p = pieces_[k];
      unitFile(h.shpUnitLE).writeBytes(p.main.data(), p.main.size());
      unitFile(h.shxUnitLE).writeBytes(p.index.data(), p.index.size());
      unitFile(dbf_->dbfUnit).writeBytes(p.table.data(), p.table.size());
      if (p.hasBox) shpAddToBox(h, p.box);
    }
    if (records > 0) {
      h.recordNumber += static_cast<int>(records);
      h.recordShapeType = shape_.type;
      h.nextOffset += static_cast<std::int32_t>(words);
      h.fileLength += static_cast<std::int32_t>(words);
      dbf_->nrecDone += static_cast<int>(records);
      obj_.ok = true;
    }
    return true;
  }

  // Record numbers into the piece's .shp records, and its .shx records.
  static void numberRecords(Piece& p) {
    p.index.assign(8 * p.records, '\0');
    auto* index = reinterpret_cast<unsigned char*>(p.index.data());
    auto* main = reinterpret_cast<unsigned char*>(p.main.data());
    std::int32_t offset = p.firstOffset;
    for (std::size_t j = 0; j < p.records; ++j) {
      putBEi32(main + p.recordStart[j], p.firstRecord + static_cast<std::int32_t>(j));
      putBEi32(index + 8 * j, offset);
      putBEi32(index + 8 * j + 4, p.content[j]);
      offset += p.content[j] + 4;
    }
  }

  // The ordered write of a MapInfo batch; false (nothing written) when an object takes the layer's style
  // lines after an earlier piece's object changed them.
  bool writeMapInfo(std::size_t n) {
    MifLayer& m = gisState().mifLayer[id_];
    bool changed = false;
    for (std::size_t k = 0; k < n; ++k) {
      if (changed && pieces_[k].layerStyle) return false;
      changed = changed || pieces_[k].ownStyle;
    }
    for (std::size_t k = 0; k < n; ++k) {
      const Piece& p = pieces_[k];
      unitFile(m.mifUnit).write(p.main);
      unitFile(m.midUnit).write(p.table);
      if (p.ownStyle) {
        m.style1 = p.lastStyle;
        m.style2.clear();
      }
    }
    return true;
  }

  // Items [a, b) through the single-object calls, as a plain loop would write them.
  void writeOneByOne(std::size_t a, std::size_t b) {
    GisState& g = gisState();
    GisBatchObject& o = pieces_[0].object;
    for (std::size_t k = a; k < b; ++k) {
      o.dataLine.clear();
      o.ownStyle = false;
      if (!make_(k, o)) continue;
      g.gisNp = o.np;
      for (int i = 1; i <= std::min(o.np, kGisBatchMaxVertices); ++i) gisPutVertex(i, o.x[i], o.y[i]);
      g.gisDataLine = o.dataLine;
      if (o.ownStyle) {
        g.mifLayer[id_].style1 = o.style1;
        g.mifLayer[id_].style2.clear();
      }
      gisWriteObject(id_, obj_);
      gisWriteRecord(id_, obj_);
    }
  }

  int id_;
  gisObject& obj_;
  const GisBatchMaker& make_;
  bool batch_ = false;
  bool shapefile_ = false;
  ShpHeader* header_ = nullptr;
  DbfLayer* dbf_ = nullptr;
  ShpRecordShape shape_;
  std::vector<Piece> pieces_;
};

}  // namespace

void gisWriteObjects(int gisID, gisObject& obj, std::size_t count, const GisBatchMaker& make) {
  if (count == 0) return;
  BatchWriter writer(gisID, obj, make);
  writer.write(count);
}

void gisBatchForceSize(std::size_t itemsPerPiece, std::size_t piecesPerBatch) {
  forcedItemsPerPiece = itemsPerPiece;
  forcedPiecesPerBatch = piecesPerBatch;
}
