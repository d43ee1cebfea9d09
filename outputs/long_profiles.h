// Long profiles (-lp): for every polyline of a long-profile layer, the result and the mesh's 1D levels
// sampled at its vertices, a chainage marker every lpMarkerDistance along it in a marker layer, the
// calibration points that lie within cpSearchDistance of it, and one .csv profile listing both side by
// side. The pieces below the step (chainages, markers, picks, the .csv) take plain tables so that every
// writer of profiles shares them.
//
// A MIF "PLINE MULTIPLE" of one section (what GDAL writes for every MultiLineString) is the polyline it
// holds; one of several sections is refused, naming the layer and record, before the marker layer or any
// profile is written. Other objects (points, regions, empty ones) are passed over, and a WARNING counts
// them and names the first; a layer that holds no line (or no object) is told as one that draws no
// profile, and its marker layer is written empty.
//
// Limits and sound behaviour: a polyline holds at most 10000 vertices (the reader's node limit); a
// zero-length segment carries no marker and picks no point; a marker distance of 0 or less writes no
// marker; the polyline name goes into the .csv name by its letters, through safeNamePart, and a name met again in the
// same call gets "_2", "_3", ... so that no profile overwrites another; a sample without a value (at or
// below -99998, or not a number) leaves its .csv cell empty, and so does a picked point's model value
// next to such a sample. Before anything of the profiles is written, every polyline is read once and the
// run refused where its name cannot be read (a quote left open), the marker distance cannot step along one
// or its markers would pass kProfileMaxMarkers. A name longer than 100 bytes is cut on a whole letter.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/os.h"

struct Dataset;
struct Mesh;
struct Options;

inline constexpr int kProfileMaxVertices = 10000;

// One calibration point as the calibration-point step leaves it for the profiles.
struct CalibrationPoint {
  double x = 0.0;
  double y = 0.0;
  double observed = 0.0;   // as the layer holds it: a gauge level of 123456789.123 keeps its decimals
  bool hasObserved = true; // false where the layer's first column is no observation (differences skipped)
  std::string label;       // at most 40 characters
  float result = 0.0f;     // sampled value; -99999 when no wet cell contains the point
};

// A sampled (single-precision) value minus an observed one, in double precision: the sampled value stands
// for the decimal number it is written as (its shortest text), so that 2.012 less 16777217 gives
// -16777214.988, not the single-precision step of 2 nor the tail of 2.012's binary form. A sampled value
// without a value (at or below -99998, or not a number) gives the marker -99999, never a number made of it.
double calibrationDifference(float sampled, double observed);

// One polyline: vertices 0..count-1 and what is sampled and derived at each.
struct ProfileVertices {
  int count = 0;
  std::vector<double> x, y;
  std::vector<float> chainage;
  std::vector<float> value2d, value1d, bed2d, leftBank1d, bed1d, rightBank1d;
  std::vector<float> valueMax, invert, obvert;
  std::vector<int> cell;   // mesh cell holding the vertex; 0 when none

  // Sizes every table for n vertices (contents unspecified until filled).
  void resize(int n);
};

// chainage[i]: distance from vertex 0 along the polyline, summed in double precision and kept in single.
void profileChainages(ProfileVertices& v);

// A chainage marker: a line of length markerDistance / 20 square to its segment, centred on the point at
// `chainage`, its first point never east of its second.
struct ProfileMarker {
  float chainage = 0.0f;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};
// Markers at the chainages 0, md, 2 md, ... below the polyline's length (needs the chainages).
std::vector<ProfileMarker> profileMarkers(const ProfileVertices& v, float markerDistance);

// The most markers written along one polyline. A marker costs 113 bytes of shapefile set (about 85 of
// .mif/.mid), so one polyline's markers stay below about 115 MB; the limit allows a line of 100,000 km at
// the default distance of 100 m, or 1,000 km at 1 m. A larger count comes from a mistyped -lpmd or a damaged
// vertex, and is refused before anything of the profiles is written.
inline constexpr long long kProfileMaxMarkers = 1000000;
// The number of markers profileMarkers gives, counted no further than stopAfter.
long long profileMarkerCount(const ProfileVertices& v, float markerDistance, long long stopAfter);
// False when markerDistance, added to the chainage `length`, would leave it unchanged (half a unit in its
// last place or less): the markers could not step along such a polyline. True for a length of 0 and for
// a distance that writes no marker (0 or less, not finite).
bool markerDistanceMovesChainage(float length, float markerDistance);

// A calibration point picked for a polyline.
struct ProfilePick {
  float chainage = 0.0f;   // of the point's foot on the polyline
  float offset = 0.0f;     // distance of the point from the polyline
  float model = 0.0f;      // valueMax interpolated along the polyline at `chainage`
  bool hasModel = false;   // false when a segment end has no value
  int cpIndex = 0;         // index in the calibration table
};
// The points closer than searchDistance to the polyline, in table order, each at its nearest point of
// the polyline (the first segment wins a tie): beside a segment (its end vertex included at the
// polyline's end), or beside a vertex outside a bend, where the foot falls beyond the segment before the
// vertex and before the segment after it; a point whose foot falls beyond either end of the polyline is
// not picked. Needs the chainages and valueMax.
std::vector<ProfilePick> profilePicks(const ProfileVertices& v, const std::vector<CalibrationPoint>& points,
                                      float searchDistance);

// The .csv numbers: AREAL(x), or AREALD(x, nd), left-adjusted without blanks; empty for a value at or
// below -99998 and for a NaN.
std::string csvRealOrBlank(float x);
std::string csvRealDecOrBlank(float x, int nd);

// The header line of a profile (without its line end); resultName names the value columns (a quote in
// it doubled, as in every quoted cell).
std::string profileCsvHeader(std::string_view resultName);
// The whole profile: header and one line per row; valueText formats the nine sample columns.
std::string profileCsvText(std::string_view resultName, const ProfileVertices& v,
                           const std::vector<ProfilePick>& picks, const std::vector<CalibrationPoint>& points,
                           std::string (*valueText)(float));

// .csv names of the polylines of one call: stem + "_" + safeNamePart(name), then "_2", "_3", ... while
// that name was already given out ignoring case (osNameApartKey: on Windows the case of every letter, on
// Linux of ASCII letters), then ".csv". The name is taken in the encoding its
// layer declares (textCodePage, gisTextCodePage) and named by its letters (osNameOfText). Each claim
// costs about the same however many names were given before it (lookups() counts the set lookups, so
// tests can show it).
class ProfileFileNames {
 public:
  explicit ProfileFileNames(unsigned textCodePage = kOsTextUndeclared) : textCodePage_(textCodePage) {}
  std::string claim(std::string_view stem, std::string_view polylineName);
  std::size_t lookups() const { return lookups_; }

 private:
  std::unordered_set<std::string> given_;                 // every name given, by its osNameApartKey
  std::unordered_map<std::string, int> nextSuffix_;        // per key of "base_", where the search ended
  std::size_t lookups_ = 0;
  unsigned textCodePage_;
};
// The .csv names that one step gives the profiles of these polylines (their names as readRecordName gives
// them, in the order of the layer), claimed under stem as longProfileStep claims them.
std::vector<std::string> profileCsvNames(std::string_view stem, const std::vector<std::string>& polylineNames,
                                         unsigned textCodePage);

// Whether a record line leaves a double quote open (a value whose closing quote is missing): no reader
// of the layer would find its columns.
bool recordQuoteLeftOpen(std::string_view record);
// The first value of a record line read free-form (a quoted value loses its quotes), cut to maxLength
// bytes at a whole letter of the text's encoding (codePage, textCutToLetters); false when the line holds
// no value there or leaves a quote open.
bool readRecordName(std::string_view record, std::string& name, std::size_t maxLength,
                    unsigned codePage = kOsTextUndeclared);
// The observed value and the label of a calibration record (cut to 40 bytes as a name is): Read, or why
// not: the first value is empty (an empty field before the others, a NULL of a .dbf) or not a number
// (firstValue, when given, gets it without its quotes), or the record is Unreadable (no value at all, no
// second value, a quote left open).
enum class CalibrationRecordRead { Read, ObservedEmpty, ObservedNotANumber, Unreadable };
CalibrationRecordRead readCalibrationRecordAs(std::string_view record, double& observed, std::string& label,
                                              std::string* firstValue = nullptr,
                                              unsigned codePage = kOsTextUndeclared);
// True when readCalibrationRecordAs reads the record.
bool readCalibrationRecord(std::string_view record, double& observed, std::string& label,
                           unsigned codePage = kOsTextUndeclared);
// The label of a calibration record whose first column holds no observation: its first value, whatever it
// holds (empty for an empty one), cut to 40 bytes; false when the line leaves a quote open.
bool readCalibrationLabel(std::string_view record, std::string& label, unsigned codePage = kOsTextUndeclared);
// Prints the error about an unreadable record, with the record (its letters, in the encoding codePage
// names: osConsoleTextOf) and, when given, the line "Where: " + place (gisRecordPlace: the file and record
// it came from), and ends the run. The message names the kind of file the record was read from (".mid",
// or ".dbf" for a shapefile's record).
[[noreturn]] void recordUnreadable(std::string_view record, std::string_view place = {},
                                   unsigned codePage = kOsTextUndeclared, std::string_view fileKind = ".mid");
// recordUnreadable for the record that gisReadRecord gave last from the input layer gisID: its place, its
// encoding and the kind of its file.
[[noreturn]] void layerRecordUnreadable(int gisID, std::string_view record);

// Reads past the coordinates of an object that the caller does not use (every part or point of it), so
// that the next object of a shapefile is found where it starts.
struct gisObject;
void passOverObject(int gisID, gisObject& obj);
// A polyline of one section: a Line, a Pline, or a Pline Multiple of one section (as GDAL writes every
// MultiLineString to a MIF layer). refuseCombinedPolyline ends the run, naming the layer and the record,
// when obj is a polyline of two or more sections (one of none is an empty object, passed over).
bool singlePolyline(const gisObject& obj);
void refuseCombinedPolyline(int gisID, const gisObject& obj);

// What the object loop of a -cp or -lp step met in its layer, told after the loop: the objects not of the
// step's kind, passed over (counted, the first named), and a layer that leaves nothing of that kind to
// convert, whose output layer is then written empty.
struct LayerObjectWords {
  std::string_view layer;       // "calibration-point"
  std::string_view kind;        // "point": "holds no point"
  std::string_view notOne;      // "is not a point and was"
  std::string_view notSeveral;  // "are not points and were"
  std::string_view others;      // "lines, regions or empty objects"
  std::string_view nothing;     // "no point is sampled"
};
class LayerObjectTally {
 public:
  void converted() { ++converted_; }
  // Counts obj, just met in the layer gisID, as passed over, and reads past its coordinates.
  void passOver(int gisID, gisObject& obj);
  // The WARNING of the objects passed over, and the one of a layer that leaves nothing to convert (it
  // holds no object at all, or none of the step's kind), naming it as layerFile.
  void warn(const LayerObjectWords& words, std::string_view layerFile) const;

 private:
  int converted_ = 0;
  int passedOver_ = 0;
  std::string firstPassedOver_;
};

// Opens options.lpFile for reading (a missing table beside it is asked for) and reads every object
// through, as the long-profile step takes it: a polyline of several sections, a name that cannot be read,
// or a marker distance that cannot step along a polyline ends the run here, before anything is written.
// The GIS layer id, at the layer's first object; polylineNames, when given, gets the name of each polyline
// profiled, in the order of the layer.
int openProfileLayer(const Options& options, std::vector<std::string>* polylineNames = nullptr);
// The long-profile step of one processCpLp call: reads the layer that openProfileLayer opened (input) and
// closes it, writes the marker layer and the .csv profiles named with the dataset's outputName and the time
// tag (blank: none). A .csv is written in one encoding, that of the points' labels (labelCodePage, their
// layer's): its header names the output in it, "?" for each letter it lacks; undeclared labels leave the
// name as the run gives it.
void longProfileStep(const Mesh& mesh, const Dataset& dataset, const Options& options,
                     const std::vector<CalibrationPoint>& points, std::string_view timeTag, unsigned labelCodePage,
                     int input);
