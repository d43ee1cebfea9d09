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
#include "platform/os.h"

namespace {

// Items per piece (about 200 KB of regions), and pieces per batch. Two batches are in flight, one
// formatted while the other is written. The batch does not follow the thread count: a write that fails
// part-way leaves the layer's other files holding the whole batch, which must be the same bytes on one
// thread or on many.
constexpr std::size_t kItemsPerPiece = 512;
constexpr std::size_t kPiecesPerBatch = 8;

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

// The made and formatted objects of one batch.
struct Batch {
  std::vector<Piece> pieces;
  std::size_t n = 0;  // pieces in use
};

// Files of a layer, each written by one job of the ordered write: .shp, .shx, .dbf or .mif, .mid.
enum Job { kMainFile, kIndexFile, kTableFile, kJobs };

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
      units_[kMainFile] = header_->shpUnitLE;
      units_[kIndexFile] = header_->shxUnitLE;
      units_[kTableFile] = dbf_->dbfUnit;
    } else {
      units_[kMainFile] = g.mifLayer[gisID].mifUnit;
      units_[kTableFile] = g.mifLayer[gisID].midUnit;
    }
    lineEnd_ = osLineEnd();
  }

  // Batch after batch: the pool makes and formats one batch while it writes the one before, each file by
  // a job of its own; the caller numbers a batch and checks it in between, in order.
  void write(std::size_t count) {
    if (!batch_) {
      oneByOne_.resize(1);
      writeOneByOne(0, count);
      return;
    }
    const std::size_t perPiece = forcedItemsPerPiece > 0 ? forcedItemsPerPiece : kItemsPerPiece;
    const std::size_t pieces = forcedPiecesPerBatch > 0 ? forcedPiecesPerBatch : kPiecesPerBatch;
    const std::size_t perBatch = perPiece * pieces;
    Batch* pending = nullptr;
    int next = 0;
    for (std::size_t first = 0; first < count; first += perBatch) {
      const std::size_t last = std::min(count, first + perBatch);
      Batch& batch = batches_[next];
      next = 1 - next;
      batch.n = (last - first + perPiece - 1) / perPiece;
      if (batch.pieces.size() < batch.n) batch.pieces.resize(batch.n);
      const std::size_t jobs = pending ? kJobs : 0;
      poolRun(jobs + batch.n, [&](std::size_t k) {
        if (k < jobs) {
          writeJob(*pending, static_cast<Job>(k));
          return;
        }
        const std::size_t a = first + (k - jobs) * perPiece;
        format(batch.pieces[k - jobs], a, std::min(last, a + perPiece));
      });
      if (pending) endWrite();
      pending = nullptr;
      bool failed = false;
      for (std::size_t k = 0; k < batch.n; ++k) failed = failed || batch.pieces[k].failed;
      if (failed || !(shapefile_ ? numberShapefile(batch) : checkMapInfo(batch))) {
        if (oneByOne_.empty()) oneByOne_.resize(1);
        writeOneByOne(first, last);
        continue;
      }
      pending = &batch;
    }
    if (pending) {
      poolRun(kJobs, [&](std::size_t k) { writeJob(*pending, static_cast<Job>(k)); });
      endWrite();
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
    if (!shapefile_ && lineEnd_ != "\n") {
      platformLineEnds(p.main);
      platformLineEnds(p.table);
    }
  }

  // Text lines ended as a text file of this platform ends them.
  void platformLineEnds(std::string& text) {
    std::string& t = text;
    std::string out;
    out.reserve(t.size() + t.size() / 16);
    for (char c : t) {
      if (c == '\n') out += lineEnd_;
      else out += c;
    }
    t.swap(out);
  }

  // Numbers a shapefile batch (its records follow the set's) and takes its counts and box into the set;
  // false (nothing taken) when the set would outgrow its 32-bit offsets within the batch, which the
  // single-object calls report at the record where it happens.
  bool numberShapefile(Batch& batch) {
    ShpHeader& h = *header_;
    std::int64_t words = 0;
    std::size_t records = 0;
    for (std::size_t k = 0; k < batch.n; ++k) {
      Piece& p = batch.pieces[k];
      p.firstRecord = static_cast<std::int32_t>(h.recordNumber + static_cast<std::int64_t>(records) + 1);
      p.firstOffset = static_cast<std::int32_t>(h.nextOffset + words);
      words += p.words;
      records += p.records;
      if (h.fileLength + words > std::numeric_limits<std::int32_t>::max()) return false;
    }
    for (std::size_t k = 0; k < batch.n; ++k)
      if (batch.pieces[k].hasBox) shpAddToBox(h, batch.pieces[k].box);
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

  // False (nothing taken) when an object takes the layer's style lines after an earlier piece's object
  // changed them; else the layer keeps the last object's own style line, as object by object.
  bool checkMapInfo(const Batch& batch) {
    bool changed = false;
    for (std::size_t k = 0; k < batch.n; ++k) {
      if (changed && batch.pieces[k].layerStyle) return false;
      changed = changed || batch.pieces[k].ownStyle;
    }
    MifLayer& m = gisState().mifLayer[id_];
    for (std::size_t k = 0; k < batch.n; ++k) {
      if (!batch.pieces[k].ownStyle) continue;
      m.style1 = batch.pieces[k].lastStyle;
      m.style2.clear();
    }
    return true;
  }

  // One file's part of a batch, written on a pool thread; a failed write is reported by endWrite.
  void writeJob(Batch& batch, Job job) {
    failed_[job] = false;
    if (units_[job] <= 0) return;
    UnitFile& f = unitFile(units_[job]);
    for (std::size_t k = 0; k < batch.n; ++k) {
      Piece& p = batch.pieces[k];
      const std::string* bytes = &p.table;
      if (job == kMainFile) {
        if (shapefile_) numberRecords(p);
        bytes = &p.main;
      } else if (job == kIndexFile) {
        indexRecords(p);
        bytes = &p.index;
      }
      if (!f.writeBytesQuietly(bytes->data(), bytes->size())) {
        failed_[job] = true;
        return;
      }
    }
  }

  // A write that failed ends the run as the writes object by object do, naming the file.
  void endWrite() {
    for (int job = 0; job < kJobs; ++job)
      if (failed_[job]) unitFile(units_[job]).writeFailed();
  }

  // Record numbers into the piece's .shp records.
  static void numberRecords(Piece& p) {
    auto* main = reinterpret_cast<unsigned char*>(p.main.data());
    for (std::size_t j = 0; j < p.records; ++j)
      putBEi32(main + p.recordStart[j], p.firstRecord + static_cast<std::int32_t>(j));
  }

  // The piece's .shx records: each record's offset and content length.
  static void indexRecords(Piece& p) {
    p.index.assign(8 * p.records, '\0');
    auto* index = reinterpret_cast<unsigned char*>(p.index.data());
    std::int32_t offset = p.firstOffset;
    for (std::size_t j = 0; j < p.records; ++j) {
      putBEi32(index + 8 * j, offset);
      putBEi32(index + 8 * j + 4, p.content[j]);
      offset += p.content[j] + 4;
    }
  }

  // Items [a, b) through the single-object calls, as a plain loop would write them.
  void writeOneByOne(std::size_t a, std::size_t b) {
    GisState& g = gisState();
    GisBatchObject& o = oneByOne_[0];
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
  std::string_view lineEnd_;
  Batch batches_[2];
  std::vector<GisBatchObject> oneByOne_;
  int units_[kJobs] = {};
  bool failed_[kJobs] = {};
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
