#include "outputs/long_profiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

#include "driver/options.h"
#include "foundation/csv_fields.h"
#include "foundation/format.h"
#include "foundation/number_read.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/run_inputs.h"
#include "foundation/text.h"
#include "outputs/calibration_points.h"
#include "foundation/units.h"
#include "geometry/mesh_sampling.h"
#include "geometry/plane.h"
#include "gis/gis_layers.h"
#include "gis/text_encoding.h"
#include "inputs/dataset.h"
#include "inputs/mesh.h"
#include "outputs/vector_arrows.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

// Values at or below this are "no value" in a profile.
constexpr float kNoValueLimit = -99998.0f;

bool hasValue(float v) { return v > kNoValueLimit; }  // false for a NaN too

void blankThen(std::string_view line) {
  consoleWriteLine();
  consoleWriteLine(line);
}

// A structure cell (culvert, bridge, ...) carries one of these letters in its code.
bool isStructureCell(const MeshCell& c) {
  for (char ch : c.cellCode.view())
    if (ch == 'B' || ch == 'C' || ch == 'R') return true;
  return false;
}

}  // namespace

void ProfileVertices::resize(int n) {
  const std::size_t k = static_cast<std::size_t>(n > 0 ? n : 0);
  count = static_cast<int>(k);
  for (auto* d : {&x, &y}) d->resize(k);
  for (auto* f : {&chainage, &value2d, &value1d, &bed2d, &leftBank1d, &bed1d, &rightBank1d, &valueMax, &invert,
                  &obvert})
    f->resize(k);
  cell.resize(k);
}

namespace {

// Whether two places dx, dy apart are one, as DISTANCE_8 takes them: both differences below the
// zero-length tolerance.
bool samePlace(double dx, double dy) {
  constexpr double kTol = static_cast<double>(kGeomTolerance);
  return std::fabs(dx) < kTol && std::fabs(dy) < kTol;
}

// Length of the segment that ends at vertex j, in double precision: at map-grid coordinates a length in
// single precision loses the centimetres that offsets and chainages show. 0 for a segment whose ends are
// one place.
double segmentLength(const ProfileVertices& v, int j) {
  const double dx = v.x[j] - v.x[j - 1], dy = v.y[j] - v.y[j - 1];
  if (samePlace(dx, dy)) return 0.0;
  return std::sqrt(dx * dx + dy * dy);
}

// The chainage of every vertex, summed in double precision (a single-precision sum drifts by more than
// its last place over a long polyline).
std::vector<double> chainagesOf(const ProfileVertices& v) {
  std::vector<double> c(static_cast<std::size_t>(std::max(v.count, 0)), 0.0);
  for (int i = 1; i < v.count; ++i) c[i] = c[i - 1] + segmentLength(v, i);
  return c;
}

}  // namespace

void profileChainages(ProfileVertices& v) {
  const std::vector<double> c = chainagesOf(v);
  for (int i = 0; i < v.count; ++i) v.chainage[i] = static_cast<float>(c[i]);
}

namespace {

// Walks the marker chainages 0, md, 2 md, ... below the polyline's length, calling visit(i, chainage)
// for each, i the vertex that ends its segment, until visit returns false.
template <typename Visit>
void walkMarkers(const ProfileVertices& v, float markerDistance, Visit&& visit) {
  if (!(markerDistance > 0.0f) || !std::isfinite(markerDistance)) return;
  float next = 0.0f;
  for (int i = 1; i < v.count; ++i) {
    if (!(v.chainage[i] > v.chainage[i - 1])) continue;  // a zero-length segment
    while (next < v.chainage[i]) {
      if (!visit(i, next)) return;
      const float after = next + markerDistance;
      if (!(after > next)) return;  // the distance is lost below the chainage's precision
      next = after;
    }
  }
}

}  // namespace

std::vector<ProfileMarker> profileMarkers(const ProfileVertices& v, float markerDistance) {
  std::vector<ProfileMarker> markers;
  const std::vector<double> along = chainagesOf(v);
  const float half = markerDistance / 20.0f * 0.5f;
  int segment = 0;
  float cx = 0.0f, sy = 0.0f;
  walkMarkers(v, markerDistance, [&](int i, float chainage) {
    const double dx = v.x[i] - v.x[i - 1];
    const double dy = v.y[i] - v.y[i - 1];
    if (i != segment) {
      // Bearing from +y towards +x, folded into [-90, 90] so the marker's first point is never east.
      float theta = static_cast<float>(std::atan2(dx, dy) * 180.0 / std::numbers::pi);
      if (theta > 90.0f) {
        theta -= 180.0f;
      } else if (theta < -90.0f) {
        theta += 180.0f;
      }
      cx = cosd(theta) * half;
      sy = sind(theta) * half;
      segment = i;
    }
    // The place along the segment from the chainages in double precision: far along a polyline the
    // single-precision chainages of its ends are a few millimetres off, and a short segment magnifies that.
    const double length = along[i] - along[i - 1];
    const double t = length > 0.0 ? (static_cast<double>(chainage) - along[i - 1]) / length : 0.0;
    const double px = v.x[i - 1] + t * dx;
    const double py = v.y[i - 1] + t * dy;
    markers.push_back({chainage, px - cx, py + sy, px + cx, py - sy});
    return true;
  });
  return markers;
}

long long profileMarkerCount(const ProfileVertices& v, float markerDistance, long long stopAfter) {
  long long count = 0;
  walkMarkers(v, markerDistance, [&](int, float) { return ++count < stopAfter; });
  return count;
}

bool markerDistanceMovesChainage(float length, float markerDistance) {
  if (!(length > 0.0f) || !std::isfinite(length) || !(markerDistance > 0.0f) || !std::isfinite(markerDistance))
    return true;
  // Half a unit in the last place of the length, a tie included, is lost when added to it.
  const float unit = std::nextafter(length, std::numeric_limits<float>::infinity()) - length;
  return markerDistance > 0.5f * unit;
}

std::vector<ProfilePick> profilePicks(const ProfileVertices& v, const std::vector<CalibrationPoint>& points,
                                      float searchDistance) {
  std::vector<ProfilePick> picks;
  // Worked in double precision: on a segment kilometres long, d1² and a² are near 1e7 and d1² − a² keeps
  // nothing of an offset below a metre in single precision. The foot and the offset are the same quantities
  // taken from the segment's direction (dot and cross products), which keeps them exact far below the
  // printed decimal on a segment of any length.
  //
  // Segment lengths and directions once per polyline, and for each segment the next one that has a length
  // (0: none); zero-length segments carry no foot and are passed over as neighbours.
  const std::size_t slots = static_cast<std::size_t>(std::max(v.count, 1));
  std::vector<double> length(slots, 0.0), ux(slots, 0.0), uy(slots, 0.0);
  std::vector<int> nextSegment(slots, 0);
  const std::vector<double> along = chainagesOf(v);
  int firstSegment = 0;
  for (int j = 1, previous = 0; j < v.count; ++j) {
    length[j] = segmentLength(v, j);
    if (!(length[j] > 0.0)) continue;
    ux[j] = (v.x[j] - v.x[j - 1]) / length[j];
    uy[j] = (v.y[j] - v.y[j - 1]) / length[j];
    if (previous == 0) firstSegment = j;
    else nextSegment[previous] = j;
    previous = j;
  }
  for (std::size_t k = 0; k < points.size(); ++k) {
    const CalibrationPoint& p = points[k];
    // Whether the point is on vertex i (within the zero-length tolerance, as DISTANCE_8 takes it), and its
    // distance from it.
    auto onVertex = [&](int i) { return samePlace(p.x - v.x[i], p.y - v.y[i]); };
    auto toVertex = [&](int i) {
      const double dx = p.x - v.x[i], dy = p.y - v.y[i];
      return onVertex(i) ? 0.0 : std::sqrt(dx * dx + dy * dy);  // sqrt rounds alike on every build
    };
    // Position of the point's perpendicular foot along segment j, from its first vertex, and the point's
    // distance from the segment's line.
    auto foot = [&](int j) { return (p.x - v.x[j - 1]) * ux[j] + (p.y - v.y[j - 1]) * uy[j]; };
    auto aside = [&](int j) { return std::fabs((p.x - v.x[j - 1]) * uy[j] - (p.y - v.y[j - 1]) * ux[j]); };
    int best = 0;
    double smallest = searchDistance;
    double bestA = 0.0;
    for (int j = 1; j < v.count; ++j) {
      const double L = length[j];
      if (!(L > 0.0)) continue;  // a zero-length segment has no foot
      const bool first = j == firstSegment, last = nextSegment[j] == 0;
      double a = foot(j);
      double offset = 2.0 * static_cast<double>(searchDistance);
      if (a >= 0.0 && (a < L || (last && a <= L))) {
        // h = d1² − a², the square of the distance from the line; below 1e-6 the point is on it.
        const double s = aside(j);
        offset = s * s >= 1e-6 ? s : 0.0;
      } else if (first && onVertex(j - 1)) {
        // On the polyline's first vertex (the foot's rounding aside).
        offset = 0.0;
        a = 0.0;
      } else if (last && onVertex(j)) {
        offset = 0.0;
        a = L;
      } else if (a >= L && !last && foot(nextSegment[j]) < 0.0) {
        // Outside a bend the foot falls beyond this segment and before the next one: the point is beside
        // the bend's vertex. At either end of the polyline there is no such neighbour.
        const double d2 = toVertex(j);
        if (d2 < smallest) {
          offset = d2;
          a = L;
        }
      }
      if (offset < smallest) {
        smallest = offset;
        best = j;
        bestA = a;
      }
    }
    if (best == 0) continue;
    ProfilePick pick;
    pick.chainage = static_cast<float>(along[best - 1] + bestA);
    pick.offset = static_cast<float>(smallest);
    pick.cpIndex = static_cast<int>(k);
    const float m0 = v.valueMax[best - 1];
    const float m1 = v.valueMax[best];
    pick.hasModel = hasValue(m0) && hasValue(m1);
    if (pick.hasModel) {
      pick.model = static_cast<float>(m0 + (static_cast<double>(m1) - m0) * (bestA / length[best]));
    }
    picks.push_back(pick);
  }
  return picks;
}

std::string csvRealOrBlank(float x) {
  if (!hasValue(x)) return {};
  std::string text = AREAL(x);
  // Too wide for AREAL's field: the shortest text that reads back as the value, never asterisks.
  if (text.find('*') != std::string::npos) text = fmtFWhole(x, 20, 0);
  return text;
}

std::string csvRealDecOrBlank(float x, int nd) {
  // AREALD's F20.nd, or where the value does not fit that, the shortest text that reads back as it.
  return hasValue(x) ? TRIMF(fmtFWhole(x, 20, std::max(nd, 0))) : std::string();
}

std::string profileCsvHeader(std::string_view resultName) {
  const std::string x = TRIMF(resultName);
  return "\"Distance\",\"2D Bed\",\"1D LB\",\"1D Bed\",\"1D RB\",\"Invert\",\"Obvert\" ," + csvQuotedCell("2D_" + x) + "," +
         csvQuotedCell("1D_" + x) + "," + csvQuotedCell("Max_" + x) +
         ",,\"Distance CP\",\"Value CP\",\"Label CP\"," + csvQuotedCell(x) + ",\"Difference\",\"Distance From LP\"";
}

std::string profileCsvText(std::string_view resultName, const ProfileVertices& v,
                           const std::vector<ProfilePick>& picks, const std::vector<CalibrationPoint>& points,
                           std::string (*valueText)(float)) {
  std::string out = profileCsvHeader(resultName);
  out += '\n';
  const std::size_t rows = std::max(static_cast<std::size_t>(v.count), picks.size());
  for (std::size_t r = 0; r < rows; ++r) {
    if (r < static_cast<std::size_t>(v.count)) {
      out += fmtFWhole(v.chainage[r], 12, 1);
      for (float value : {v.bed2d[r], v.leftBank1d[r], v.bed1d[r], v.rightBank1d[r], v.invert[r], v.obvert[r],
                          v.value2d[r], v.value1d[r], v.valueMax[r]}) {
        out += ',';
        out += valueText(value);
      }
      out += ",,";
    } else {
      out += ",,,,,,,,,,,";
    }
    if (r < picks.size()) {
      const ProfilePick& pick = picks[r];
      const CalibrationPoint& p = points[static_cast<std::size_t>(pick.cpIndex)];
      out += fmtFWhole(pick.chainage, 12, 1);
      out += ',';
      // A point without an observation leaves its value and difference cells empty.
      if (p.hasObserved) out += fmtFWhole(p.observed, 12, 3);
      // All 40 characters of the label, blanks included.
      out += ',';
      out += csvQuotedCell(fmtA(p.label, 40));
      out += ',';
      if (pick.hasModel) out += fmtFWhole(pick.model, 12, 3);
      out += ',';
      if (pick.hasModel && p.hasObserved) out += fmtFWhole(calibrationDifference(pick.model, p.observed), 10, 2);
      out += ',';
      out += fmtFWhole(pick.offset, 10, 1);
    }
    out += '\n';
  }
  return out;
}

std::string ProfileFileNames::claim(std::string_view stem, std::string_view polylineName) {
  // Once polyline letters have made the run's names UTF-8 (Windows), the stem follows them.
  const std::string letters = osNameOfText(polylineName, textCodePage_);
  // Walked in the form the names have now, which osNameOfText may just have changed.
  const std::string text = safeNamePart(letters, osNameCodePage());
  const std::string base = osNameInRunForm(std::string(stem)) + "_" + text;
  std::string candidate = base;
  // Names Windows takes for one file are kept apart, by their letters whatever form they were made in.
  auto key = [](const std::string& name) { return osNameApartKey(std::string(contentOf(name))); };
  auto taken = [this, &key](const std::string& c) {
    ++lookups_;
    return given_.count(key(c)) > 0;
  };
  if (taken(candidate)) {
    // A name once given stays given, so the search for "base_n" goes on where it ended last time.
    const std::string prefix = base + "_";
    int& n = nextSuffix_.try_emplace(key(prefix), 2).first->second;
    while (taken(prefix + AINTEGER(n))) ++n;
    candidate = prefix + AINTEGER(n++);
  }
  given_.insert(key(candidate));
  return candidate + ".csv";
}

std::vector<std::string> profileCsvNames(std::string_view stem, const std::vector<std::string>& polylineNames,
                                         unsigned textCodePage) {
  ProfileFileNames names(textCodePage);
  std::vector<std::string> files;
  files.reserve(polylineNames.size());
  for (const std::string& name : polylineNames) files.push_back(names.claim(stem, name));
  return files;
}

bool recordQuoteLeftOpen(std::string_view record) {
  // A quote inside a quoted value is doubled, so the quotes of a whole line pair up.
  return std::count(record.begin(), record.end(), '"') % 2 != 0;
}

bool readRecordName(std::string_view record, std::string& name, std::size_t maxLength, unsigned codePage) {
  if (recordQuoteLeftOpen(record)) return false;
  FreeFields f(record);
  std::string word;
  if (f.readWord(word) != FreeFields::Result::Ok) return false;
  name = textCutToLetters(word, maxLength, codePage);
  return true;
}

double calibrationDifference(float sampled, double observed) {
  // The marker of no value minus an observation is a number that looks like data.
  if (!hasValue(sampled)) return kGeomNoValue;
  const std::string shortest = shortestRealText(sampled);
  double decimal = sampled;
  std::from_chars(shortest.data(), shortest.data() + shortest.size(), decimal);
  const double difference = decimal - observed;
  // The difference of two decimal numbers has no more decimals than they have: rounded to those, it
  // loses the binary tail of the subtraction (1.65 - 123456789.123 is -123456787.473, not ...47299999).
  const int a = roundTripDecimals(decimal, 0, 20), b = roundTripDecimals(observed, 0, 20);
  if (a < 0 || b < 0 || !std::isfinite(difference)) return difference;
  const std::string rounded = fixedText(difference, std::max(a, b));
  double back = difference;
  std::from_chars(rounded.data(), rounded.data() + rounded.size(), back);
  return back;
}

CalibrationRecordRead readCalibrationRecordAs(std::string_view record, double& observed, std::string& label,
                                              std::string* firstValue, unsigned codePage) {
  if (recordQuoteLeftOpen(record)) return CalibrationRecordRead::Unreadable;
  FreeFields f(record);
  double value = 0.0;
  switch (f.readDouble(value)) {
    case FreeFields::Result::Ok:
      break;
    case FreeFields::Result::Bad:
      if (firstValue) FreeFields(record).readWord(*firstValue);
      return CalibrationRecordRead::ObservedNotANumber;
    case FreeFields::Result::Null:  // an empty field before the others
      return CalibrationRecordRead::ObservedEmpty;
    case FreeFields::Result::End:  // no value at all: no record
      return CalibrationRecordRead::Unreadable;
  }
  std::string word;
  const FreeFields::Result r = f.readWord(word);
  if (r == FreeFields::Result::End || r == FreeFields::Result::Bad) return CalibrationRecordRead::Unreadable;
  observed = value;
  label = textCutToLetters(word, 40, codePage);
  return CalibrationRecordRead::Read;
}

bool readCalibrationRecord(std::string_view record, double& observed, std::string& label, unsigned codePage) {
  return readCalibrationRecordAs(record, observed, label, nullptr, codePage) == CalibrationRecordRead::Read;
}

bool readCalibrationLabel(std::string_view record, std::string& label, unsigned codePage) {
  if (recordQuoteLeftOpen(record)) return false;
  std::string word;
  // An empty first value (or none) is an empty label.
  if (FreeFields(record).readWord(word) != FreeFields::Result::Ok) word.clear();
  label = textCutToLetters(word, 40, codePage);
  return true;
}

void recordUnreadable(std::string_view record, std::string_view place, unsigned codePage, std::string_view fileKind) {
  const bool table = fileKind == ".dbf";
  blankThen("ERROR - Could not read the following " + std::string(table ? "record" : "line") + " in " +
            std::string(fileKind) + " file - check for correct attributes");
  blankThen(osConsoleTextOf(contentOf(record), codePage));
  if (!place.empty()) consoleWriteLine("Where: " + std::string(place));
  EXITS();
}

void layerRecordUnreadable(int gisID, std::string_view record) {
  const bool table = gisState().gisFormat[gisID] == kGisShapefile;
  recordUnreadable(record, gisRecordPlace(gisID), gisTextCodePage(gisID), table ? ".dbf" : ".mid");
}

void passOverObject(int gisID, gisObject& obj) {
  std::vector<double> x, y;
  int n = 0;
  double xRef = 0.0, yRef = 0.0;
  float angle = 0.0f, length = 0.0f;
  // A multipoint or Pline Multiple of no points or sections has nothing to read.
  const int parts = obj.plineMultiple || obj.multiPoint ? obj.nparts : 1;
  for (int p = 0; p < parts; ++p) gisReadObject(gisID, obj, x, y, 2, n, xRef, yRef, angle, length, false);
}

void LayerObjectTally::passOver(int gisID, gisObject& obj) {
  if (passedOver_++ == 0) firstPassedOver_ = gisObjectPlace(gisID) + " (" + TRIMF(obj.typeName) + ")";
  passOverObject(gisID, obj);
}

void LayerObjectTally::warn(const LayerObjectWords& words, std::string_view layerFile) const {
  if (passedOver_ > 0) {
    blankThen("WARNING - " + AINTEGER(passedOver_) + (passedOver_ == 1 ? " object of the " : " objects of the ") +
              std::string(words.layer) + " layer " + std::string(passedOver_ == 1 ? words.notOne : words.notSeveral) +
              " passed over (" + std::string(words.others) + ").");
    consoleWriteLine("First passed over: " + firstPassedOver_);
  }
  if (converted_ == 0)
    blankThen("WARNING - The " + std::string(words.layer) + " layer " + inputShownName(layerFile) + " holds no " +
              (passedOver_ == 0 ? std::string("object") : std::string(words.kind)) + ": " +
              std::string(words.nothing) + ", and the layer written is empty.");
}

bool singlePolyline(const gisObject& obj) { return obj.pline || obj.line || (obj.plineMultiple && obj.nparts == 1); }

void refuseCombinedPolyline(int gisID, const gisObject& obj) {
  if (!obj.plineMultiple || obj.nparts < 2) return;
  consoleWriteLine("ERROR - Combined polylines not yet supported.  Please disaggregate.");
  consoleWriteLine("The polyline holds " + AINTEGER(obj.nparts) +
                   " sections; split it into polylines of one section each.");
  consoleWriteLine("Where: " + gisObjectPlace(gisID));
  EXITS();
}

namespace {

// The vertices of the polyline just met in the input layer.
void readPolyline(int input, ProfileVertices& v, std::vector<double>& bx, std::vector<double>& by) {
  int n = 0;
  double xRef = 0.0, yRef = 0.0;
  float angle = 0.0f, length = 0.0f;
  gisReadObject(input, gisState().gisO_, bx, by, kProfileMaxVertices, n, xRef, yRef, angle, length, true);
  v.resize(n);
  for (int i = 0; i < n; ++i) {
    v.x[i] = bx[static_cast<std::size_t>(i) + 1];
    v.y[i] = by[static_cast<std::size_t>(i) + 1];
  }
}

// Samples one polyline and derives what its profile shows; prints the outside-mesh lines.
void sampleProfile(ProfileVertices& v, const Mesh& mesh, const Dataset& dataset, const Options& options) {
  lpInterpolate(v.x.data(), v.y.data(), v.value2d.data(), v.value1d.data(), v.bed2d.data(), v.leftBank1d.data(),
                v.bed1d.data(), v.rightBank1d.data(), v.cell.data(), dataset, options, mesh, v.count, true);
  profileChainages(v);
  for (int i = 0; i < v.count; ++i) {
    v.valueMax[i] = std::max(v.value2d[i], v.value1d[i]);
    const int k = v.cell[i];
    if (k >= 1) {
      if (k <= mesh.nCells && isStructureCell(mesh.cells[k])) {
        v.invert[i] = v.bed1d[i];
        v.obvert[i] = v.leftBank1d[i];
        // 1D levels in pipes are limited to the soffit with -fso.
        if (options.fso) v.value1d[i] = std::min(v.value1d[i], v.obvert[i]);
      } else {
        v.invert[i] = v.obvert[i] = kGeomNoValue;
      }
    } else {
      v.invert[i] = v.obvert[i] = kGeomNoValue;
      consoleWriteLine("WARNING - Long Profile line object extends outside mesh.");
      consoleWriteLine("    Coords: " + AREAL8(v.x[i]) + " and " + AREAL8(v.y[i]));
    }
  }
}

// Every polyline is read once before anything of the profiles is written: a record whose name cannot be
// read, a marker distance that cannot step along one, or more markers on one than kProfileMaxMarkers, ends
// the run naming the polyline (its name and its object number in the layer) and the layer. The layer is
// then read again from its start. names, when given, gets each polyline's name.
void checkMarkerCounts(int input, std::string_view layerName, float markerDistance, std::vector<std::string>* names) {
  GisState& g = gisState();
  ProfileVertices v;
  std::vector<double> bx(kProfileMaxVertices + 1), by(kProfileMaxVertices + 1);
  std::string record;
  for (int object = 1; !g.gisEoF[input]; ++object) {
    if (!gisObjectType(input, g.gisO_)) break;
    gisReadRecord(input, g.gisO_, record);
    refuseCombinedPolyline(input, g.gisO_);  // here, before the marker layer is opened
    if (!singlePolyline(g.gisO_)) {
      passOverObject(input, g.gisO_);
      continue;
    }
    readPolyline(input, v, bx, by);
    profileChainages(v);
    const float length = v.count > 0 ? v.chainage[v.count - 1] : 0.0f;
    // An unreadable name (a quote left open) is refused here too, before anything is written.
    const unsigned codePage = gisTextCodePage(input);
    std::string name;
    if (!readRecordName(record, name, 100, codePage)) layerRecordUnreadable(input, record);
    if (names) names->push_back(name);
    const std::string which = "\"" + osConsoleTextOf(name, codePage) + "\" (object " + AINTEGER(object) + ") of " +
                              std::string(layerName);
    if (!markerDistanceMovesChainage(length, markerDistance)) {
      blankThen("ERROR - Long profile marker distance (-lpmd) " + shortestRealText(markerDistance) +
                " is too small to step along polyline " + which + ": added to its length of " +
                shortestRealText(length) + " it leaves the chainage unchanged.");
      EXITS();
    }
    const long long count = profileMarkerCount(v, markerDistance, kProfileMaxMarkers + 1);
    if (count > kProfileMaxMarkers) {
      // The whole count as the length gives it; the walk above stops just past the limit.
      const double whole = std::ceil(static_cast<double>(length) / static_cast<double>(markerDistance));
      const long long shown = whole < 1e18 ? std::max(count, static_cast<long long>(whole)) : count;
      blankThen("ERROR - Polyline " + which + " would get " +
                (whole < 1e18 ? AINTEGER8(shown) : "more than " + AINTEGER8(kProfileMaxMarkers)) +
                " chainage markers (length " + shortestRealText(length) + ", -lpmd " +
                shortestRealText(markerDistance) + "); at most " + AINTEGER8(kProfileMaxMarkers) +
                " are written along one polyline.");
      EXITS();
    }
  }
  gisGotoBeginningOfData(input);
}

}  // namespace

int openProfileLayer(const Options& options, std::vector<std::string>* polylineNames) {
  const std::string lpFile = TRIMF(options.lpFile);
  int input = gisOpenLayer(lpFile, "", "I ", false);
  gisReadHeader(input);
  checkMarkerCounts(input, lpFile, options.lpMarkerDistance, polylineNames);
  return input;
}

void longProfileStep(const Mesh& mesh, const Dataset& dataset, const Options& options,
                     const std::vector<CalibrationPoint>& points, std::string_view timeTag, unsigned labelCodePage,
                     int input) {
  GisState& g = gisState();
  const std::string lpFile = TRIMF(options.lpFile);
  // The marker layer declares the encoding of the profile layer, also where the calibration points were
  // read after it.
  g.gisTextSource = input;

  const std::string stem = cpLpOutputStem(lpFile, dataset, timeTag);
  g.gisAttributes.clear();
  g.gisAttributes.add("Distance", "Float");
  g.gisAttributes.nrec = 0;
  int markers = gisOpenLayer(stem + FILEEXT(lpFile), "LP", "O ", false);
  gisWriteHeader(markers);
  gisInitialiseObject(g.gisO_);
  gisObject marker;
  gisInitialiseObject(marker);
  marker.line = true;

  blankThen("Searching for Lines and Polylines...");
  consoleWriteLine();

  const std::string resultName = textOfName(cpLpResultName(dataset.outputName), labelCodePage, "?");
  const unsigned textCodePage = gisTextCodePage(input);
  ProfileFileNames csvNames(textCodePage);
  ProfileVertices v;
  std::vector<double> bx(kProfileMaxVertices + 1), by(kProfileMaxVertices + 1);
  std::string record;
  // Points, regions and empty objects are passed over, and told, as is a layer that draws no profile.
  LayerObjectTally tally;
  while (!g.gisEoF[input]) {
    if (!gisObjectType(input, g.gisO_)) break;  // no object after the last one
    gisReadRecord(input, g.gisO_, record);
    refuseCombinedPolyline(input, g.gisO_);
    if (!singlePolyline(g.gisO_)) {
      tally.passOver(input, g.gisO_);
      continue;
    }
    tally.converted();
    readPolyline(input, v, bx, by);
    sampleProfile(v, mesh, dataset, options);

    for (const ProfileMarker& m : profileMarkers(v, options.lpMarkerDistance)) {
      g.gisNp = 2;
      g.gisX[1] = m.x1;
      g.gisY[1] = m.y1;
      g.gisX[2] = m.x2;
      g.gisY[2] = m.y2;
      g.gisDataLine = fmtFWhole(m.chainage, 16, 3);
      gisWriteObject(markers, marker);
      gisWriteRecord(markers, marker);
    }
    const std::vector<ProfilePick> picks = profilePicks(v, points, options.cpSearchDistance);

    std::string name;
    if (!readRecordName(record, name, 100, textCodePage)) layerRecordUnreadable(input, record);
    int unit = 0;
    OPENFREE(unit, "O ", csvNames.claim(stem, name));
    unitFile(unit).write(profileCsvText(resultName, v, picks, points,
                                        [](float x) { return csvRealDecOrBlank(x, 3); }));
    CLOSER(unit);
  }
  tally.warn({"long-profile", "line or polyline", "is not a line or polyline and was",
              "are not lines or polylines and were", "points, regions or empty objects", "no profile is drawn"},
             lpFile);
  gisCloseLayer(input);
  gisCloseLayer(markers);
}
