// Plane geometry primitives (see plane.h). Single-precision steps are kept in float on purpose: the
// results must match the documented rounding exactly, so no expression is widened to double.
#include "geometry/plane.h"

#include <cmath>

namespace {

constexpr double kTolerance8 = static_cast<double>(kGeomTolerance);

}  // namespace

float DISTANCE(float x1, float y1, float x2, float y2) {
  const float a = std::fabs(x2 - x1);
  const float b = std::fabs(y2 - y1);
  // Both extents must fall below the tolerance: a = 5e-7 with b = 9e-7 gives 0, but a = 5e-7 with
  // b = 2e-6 gives the full square root.
  if (a < kGeomTolerance && b < kGeomTolerance) return 0.0f;
  return std::sqrt(a * a + b * b);
}

float DISTANCE_8(double x1, double y1, double x2, double y2) {
  // Each difference is formed in double before rounding, so two large map coordinates keep the
  // small gap between them.
  const float a = std::fabs(static_cast<float>(x2 - x1));
  const float b = std::fabs(static_cast<float>(y2 - y1));
  if (a < kGeomTolerance && b < kGeomTolerance) return 0.0f;
  return std::sqrt(a * a + b * b);
}

float VECTOR_MAGNITUDE(float u, float v) {
  // One component above the tolerance is enough; a component equal to it does not count, so u =
  // 1e-6f with v = 0 gives 0.
  if (std::fabs(u) > kGeomTolerance || std::fabs(v) > kGeomTolerance) return std::sqrt(u * u + v * v);
  return 0.0f;
}

bool SAME_POINT(float x1, float y1, float x2, float y2, float tol) {
  return std::fabs(x1 - x2) < tol && std::fabs(y1 - y2) < tol;
}

bool SAME_POINT_8(double x1, double y1, double x2, double y2, double tol) {
  return std::fabs(x1 - x2) < tol && std::fabs(y1 - y2) < tol;
}

bool pointNearSegment8(double x, double y, double x1, double y1, double x2, double y2, double tol) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double len2 = dx * dx + dy * dy;
  // t is the position of the foot of the perpendicular along P1-P2 (0 at P1, 1 at P2); a
  // zero-length segment takes t = 0 and measures to P1.
  double t = len2 > 0.0 ? ((x - x1) * dx + (y - y1) * dy) / len2 : 0.0;
  // Example: P1 (0, 0), P2 (2, 0) and the point (3, 1) give t = 1.5, clamped to 1, so the distance
  // is sqrt 2, measured to P2.
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy)) < tol;
}

float SAME_SIDE(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  // Both cross products use the direction P1->P2; measuring P4 from P2 instead of P1 gives the
  // same side because P2 lies on the line.
  const float c3 = dx * (y3 - y1) - dy * (x3 - x1);
  const float c4 = dx * (y4 - y2) - dy * (x4 - x2);
  return c3 * c4;
}

float SAME_SIDE_8(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4) {
  const float dx = static_cast<float>(x2 - x1);
  const float dy = static_cast<float>(y2 - y1);
  const float d31y = static_cast<float>(y3 - y1);
  const float d31x = static_cast<float>(x3 - x1);
  const float d42y = static_cast<float>(y4 - y2);
  const float d42x = static_cast<float>(x4 - x2);
  const float c3 = dx * d31y - dy * d31x;
  const float c4 = dx * d42y - dy * d42x;
  return c3 * c4;
}

bool INTERSECT_POINT(float x1, float y1, float x2, float y2, float x3, float y3) {
  // Passing P3 for both points squares its side product, so the result is never negative and only
  // equality with 0 is tested.
  return SAME_SIDE(x1, y1, x2, y2, x3, y3, x3, y3) == 0.0f;
}

bool INTERSECT_LINE(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  // Each segment's ends must lie on or on opposite sides of the other's line.
  return SAME_SIDE(x1, y1, x2, y2, x3, y3, x4, y4) <= 0.0f &&
         SAME_SIDE(x3, y3, x4, y4, x1, y1, x2, y2) <= 0.0f;
}

bool INTERSECT_LINE_8(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4) {
  return SAME_SIDE_8(x1, y1, x2, y2, x3, y3, x4, y4) <= 0.0f &&
         SAME_SIDE_8(x3, y3, x4, y4, x1, y1, x2, y2) <= 0.0f;
}

namespace {

template <typename T>
int intersectLineV2(T x1, T y1, T x2, T y2, T x3, T y3, T x4, T y4) {
  // den is the cross product of the two directions; na and nb are the numerators of the positions
  // ua along P1-P2 and ub along P3-P4.
  const T den = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
  const T na = (x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3);
  const T nb = (x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3);
  if (den == T(0)) return (na == T(0) && nb == T(0)) ? -1 : 0;
  const T ua = na / den;
  const T ub = nb / den;
  // Example: (0, 0)-(2, 0) against (1, -1)-(1, 1) gives den 4, na 2 and nb 2, so ua = ub = 0.5 and
  // the result is 3; position 0 counts as outside.
  const bool aIn = ua > T(0) && ua <= T(1);
  const bool bIn = ub > T(0) && ub <= T(1);
  if (aIn && bIn) return 3;
  if (aIn) return 1;
  if (bIn) return 2;
  return 4;
}

template <typename T>
bool intersectionPoint(T x1, T y1, T x2, T y2, T x3, T y3, T x4, T y4, T& x, T& y) {
  if (x1 != x2 && x3 != x4) {
    const T m1 = (y2 - y1) / (x2 - x1);
    const T m2 = (y4 - y3) / (x4 - x3);
    // Slopes compared exactly; parallel and identical lines both give false.
    if (m1 == m2) return false;
    // Solving y1 + m1 (x - x1) = y3 + m2 (x - x3) for x; y is then read from the second line.
    const T xi = (m2 * x3 - y3 + y1 - m1 * x1) / (m2 - m1);
    x = xi;
    y = m2 * (xi - x3) + y3;
    return true;
  }
  if (x1 != x2) {  // second line vertical
    const T m1 = (y2 - y1) / (x2 - x1);
    x = x3;
    y = m1 * (x3 - x1) + y1;
    return true;
  }
  if (x3 != x4) {  // first line vertical
    const T m2 = (y4 - y3) / (x4 - x3);
    x = x1;
    y = m2 * (x1 - x3) + y3;
    return true;
  }
  return false;
}

}  // namespace

int INTERSECT_LINE_V2(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  return intersectLineV2<float>(x1, y1, x2, y2, x3, y3, x4, y4);
}

int INTERSECT_LINE_V2_8(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4) {
  return intersectLineV2<double>(x1, y1, x2, y2, x3, y3, x4, y4);
}

bool INTERSECTION_POINT(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                        float& x, float& y) {
  return intersectionPoint<float>(x1, y1, x2, y2, x3, y3, x4, y4, x, y);
}

bool INTERSECTION_POINT_8(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                          double y4, double& x, double& y) {
  return intersectionPoint<double>(x1, y1, x2, y2, x3, y3, x4, y4, x, y);
}

float ANGLE2D(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  // Only a zero-length segment lacks a direction; a vertical one has its true angle.
  const bool firstEmpty = std::fabs(x2 - x1) < kTolerance8 && std::fabs(y2 - y1) < kTolerance8;
  const bool secondEmpty = std::fabs(x4 - x3) < kTolerance8 && std::fabs(y4 - y3) < kTolerance8;
  if (firstEmpty || secondEmpty) return 0.0f;
  constexpr double kDegrees = 180.0 / 3.14159265358979323846;
  // atan2 gives each direction in -180..180 degrees, so the difference lies in 0..360 and is
  // folded: 170 and -170 give 340, returned as 20.
  const float a1 = static_cast<float>(std::atan2(y2 - y1, x2 - x1) * kDegrees);
  const float a2 = static_cast<float>(std::atan2(y4 - y3, x4 - x3) * kDegrees);
  const float e = std::fabs(a2 - a1);
  return e > 180.0f ? 360.0f - e : e;
}

float POLYGON_AREA_8(const double* x, const double* y, int n) {
  if (n <= 0) return 0.0f;
  double s = 0.0;
  int j = n - 1;
  for (int i = 0; i < n; ++i) {
    // j trails i, so the first term pairs the last vertex with the first and closes the ring; a
    // repeated closing vertex adds zero. The unit square sums to -2, giving area 1.
    s += (x[j] + x[i]) * (y[j] - y[i]);
    j = i;
  }
  return std::fabs(static_cast<float>(s)) * 0.5f;
}
