// What every vector writer derives from one vector: magnitude, angle and bearing; the arrow figure (a
// region of 6 vertices, or 8 with a tail) with its scale, head, head slant and styles; the rotated point
// symbol of vector points; and the attribute records of arrows and vector points.
//
// Single precision where the quantity is a 32-bit real (magnitude, angle, lengths), double precision for
// the vertices, so that a layer comes out the same on every build.
#pragma once

#include <cmath>
#include <string>

struct Options;

// Sine and cosine of an angle in degrees, rounded to single precision (also the long-profile markers).
float sind(float deg);
float cosd(float deg);

// Magnitude, angle (degrees counter-clockwise from east, -180..180) and bearing (clockwise from north,
// 0..360) of one vector.
struct VectorQuantities {
  float m = 0.0f;
  float a = 0.0f;
  float b = 0.0f;
};
VectorQuantities vectorQuantities(float vx, float vy);
// The magnitude of one vector in single precision, as every writer takes it; where the squares of
// components above 1.8e19 overflow that, in double precision instead, so a finite vector never gets an
// infinite magnitude below the largest real.
float vectorMagnitude(float vx, float vy);

// Fixed once per arrow layer: the scale s (|s| = sAbs) and the head slant with its barb angle d.
struct ArrowSettings {
  float s = 1.0f;
  float sAbs = 1.0f;
  float slantUsed = 12.0f;
  float d = 15.0f;
};
// The scale from -sf and the mesh cell size, and the head slant; prints the slant line on the console.
ArrowSettings arrowSettings(const Options& options, double cellSize);

// Only a vector with a component above 0.001 in absolute value is drawn as an arrow.
// Inline: whole grids are counted with it.
inline bool arrowDrawn(float vx, float vy) { return std::fabs(vx) > 0.001f || std::fabs(vy) > 0.001f; }

// The closed outline of one arrow whose shaft is centred on (x0, y0).
struct ArrowFigure {
  int n = 0;
  double x[8] = {};
  double y[8] = {};
};
ArrowFigure arrowFigure(const ArrowSettings& settings, const Options& options, const VectorQuantities& q,
                        double x0, double y0);

// Style clauses of every arrow region (MapInfo only).
inline constexpr const char* kArrowPen = "    Pen (1,2,0)";
inline constexpr const char* kArrowBrush = "    Brush (2,0,16777215)";

// Attribute record of an arrow: -verbose: m, a, vx, vy, b as F12.3, F6.1, F12.3, F12.3, F12.3 (the
// magnitude as Fw.d with -prec); else the magnitude (-prec: Fw.d; else F8.3).
std::string arrowRecord(const Options& options, const VectorQuantities& q, float vx, float vy);
void appendArrowRecord(std::string& out, const Options& options, const VectorQuantities& q, float vx, float vy);
// Symbol clause of a vector point, sized by magnitude / vmax and rotated by the angle.
std::string vectorPointStyle(const Options& options, const VectorQuantities& q);
void appendVectorPointStyle(std::string& out, const Options& options, const VectorQuantities& q);
// What -vx, -vy or -vdir asks of vector results: the x or y component, or the direction (Whole: no
// such option, or a product that writes the vector as it is).
enum class VectorPart { Whole, X, Y, Direction };
// The part the options ask for: the first of -vx, -vy and -vdir given.
VectorPart vectorPartAsked(const Options& options);
// The part the run's product writes of a dataset: Whole for a scalar dataset, and where the product needs
// or keeps both components (arrows, the text table, calibration points and profiles); an ASCII grid,
// points and regions write the part asked.
VectorPart vectorPartWritten(const Options& options, bool isVector);
// The value of the part for one vector: a component, or the direction in degrees counter-clockwise from
// east (-180..180), with -compass the bearing clockwise from north (0..360); a vector whose components
// are both within 1e-4 of zero has the direction 0, as in an ASCII grid.
float vectorPartValue(VectorPart part, bool compass, float vx, float vy);
// The column of a layer that holds the part: "X_component", "Y_component", "Angle" or "Bearing".
const char* vectorPartColumn(VectorPart part, bool compass);
// Says on the console when -vx, -vy or -vdir is given and not used for a dataset of this kind (scalar,
// or vector with a product that keeps both components); nothing otherwise.
void noteVectorPartUnused(const Options& options, bool isVector);
// Says on the console that shapefile arrows take a tail of 0.01 times their size when -ttf was not
// given (Options::ttfDefaulted); nothing otherwise. Called once, by a run that draws arrows.
void noteDefaultTail(const Options& options);

// Attribute record of a vector point: -verbose: the record of an arrow with -verbose; else m and a (m as
// Fw.d with -prec).
std::string vectorPointRecord(const Options& options, const VectorQuantities& q, float vx, float vy);
void appendVectorPointRecord(std::string& out, const Options& options, const VectorQuantities& q, float vx,
                             float vy);
