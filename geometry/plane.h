// Plane geometry primitives on (x, y) points: distance, vector magnitude, point identity, side products,
// segment touching and crossing tests, the intersection of two infinite lines, the angle between two
// directions and the area of a polygon.
//
// Precision: a routine without suffix takes single-precision coordinates; its twin with the suffix _8
// takes double-precision coordinates and, where noted, forms the coordinate differences in double and
// continues in single precision. Results are single precision unless stated. Every routine is pure.
#pragma once

// Zero-length tolerance: the single-precision number nearest to 1e-6, also where it is compared in
// double precision (widened, not the double nearest to 1e-6).
inline constexpr float kGeomTolerance = 1e-6f;
// The value of an interpolation that has no solution, and the start value of running maxima.
inline constexpr float kGeomNoValue = -99999.0f;

// Distance; exactly 0 when both |dx| and |dy| are strictly below the tolerance.
float DISTANCE(float x1, float y1, float x2, float y2);
// As DISTANCE; each difference is formed in double and rounded to single before anything else.
float DISTANCE_8(double x1, double y1, double x2, double y2);

// sqrt(u*u + v*v), or 0 when neither |u| nor |v| exceeds the tolerance.
float VECTOR_MAGNITUDE(float u, float v);

// True when |x1 - x2| < tol and |y1 - y2| < tol (strict; tol 0 is never the same point).
bool SAME_POINT(float x1, float y1, float x2, float y2, float tol);
bool SAME_POINT_8(double x1, double y1, double x2, double y2, double tol);

// True when (x, y) lies within tol of the closed segment P1-P2 (Euclidean distance, double precision
// throughout); a segment of no length is its one point.
bool pointNearSegment8(double x, double y, double x1, double y1, double x2, double y2, double tol);

// Side product of P3 and P4 against the line P1-P2: > 0 same side, < 0 opposite sides, 0 on the line.
// P3 is measured from P1, P4 from P2.
float SAME_SIDE(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
float SAME_SIDE_8(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4);

// True when P3 lies on the line through P1 and P2 (side product exactly 0).
bool INTERSECT_POINT(float x1, float y1, float x2, float y2, float x3, float y3);

// True when the closed segments P1-P2 and P3-P4 touch or cross (collinear segments always count).
bool INTERSECT_LINE(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
bool INTERSECT_LINE_8(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4);

// Parametric segment test. Positions count as inside a segment in the half-open interval (0, 1].
// -1 both on one line, 0 parallel, 3 both inside, 1 only on P1-P2, 2 only on P3-P4, 4 neither.
int INTERSECT_LINE_V2(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
int INTERSECT_LINE_V2_8(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4);

// Intersection of the infinite lines P1-P2 and P3-P4. False (x, y untouched) when they are parallel or
// both vertical; exact comparisons throughout.
bool INTERSECTION_POINT(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                        float& x, float& y);
bool INTERSECTION_POINT_8(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                          double y4, double& x, double& y);

// Angle in degrees (0..180) between the directions P1->P2 and P3->P4; 0 when either direction is
// undefined (both extents of a segment below the tolerance).
float ANGLE2D(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);

// Area of the polygon x[0..n-1], y[0..n-1], either orientation, open or closed; 0 for n <= 0.
float POLYGON_AREA_8(const double* x, const double* y, int n);
