// Triangle and element interpolation (see interpolate.h). The mixed precisions are deliberate: the
// double-precision members find P* in double, then measure and interpolate as stated per member.
#include "geometry/interpolate.h"

#include <cmath>

#include "geometry/plane.h"
#include "geometry/polygon.h"

namespace {

// Double copy of the shared tolerance, used by the double-precision corner test and by the length
// thresholds in triangleFactors8.
constexpr double kTolerance8 = static_cast<double>(kGeomTolerance);

// P* for the unchecked rule: the four cases of the line intersection without the slope comparison;
// both lines vertical take V1. False only where the two slopes are equal (no intersection).
template <typename T>
bool uncheckedPStar(T x, T y, const T* tx, const T* ty, T& xs, T& ys) {
  const T x1 = tx[0], y1 = ty[0], x2 = tx[1], y2 = ty[1], x3 = tx[2], y3 = ty[2];
  if (x1 != x2 && x3 != x) {
    const T m1 = (y2 - y1) / (x2 - x1);
    const T m2 = (y - y3) / (x - x3);
    // Equal slopes mean the lines are parallel or the same line, so there is no single P*.
    if (m1 == m2) return false;
    xs = (m2 * x3 - y3 + y1 - m1 * x1) / (m2 - m1);
    ys = m2 * (xs - x3) + y3;
  } else if (x1 != x2) {
    // Line V3-P is vertical, so P* lies at x = x3 on V1-V2. For example, V1 (0,0), V2 (2,0), V3
    // (1,2) and P (1,1) give m1 = 0 and P* = (1,0).
    const T m1 = (y2 - y1) / (x2 - x1);
    xs = x3;
    ys = m1 * (xs - x1) + y1;
  } else if (x3 != x) {
    // V1-V2 is vertical, so P* lies at x = x1 on line V3-P.
    const T m2 = (y - y3) / (x - x3);
    xs = x1;
    ys = m2 * (xs - x3) + y3;
  } else {
    // Both lines are vertical. V1 is taken without checking whether the two lines coincide.
    xs = x1;
    ys = y1;
  }
  return true;
}

// A point on a corner (within the zero-length tolerance) takes that corner's value: at V3 the line
// from V3 through the point has no direction, so the two-step rule could find no P* there.
bool samePoint(float x1, float y1, float x2, float y2) { return SAME_POINT(x1, y1, x2, y2, kGeomTolerance); }
bool samePoint(double x1, double y1, double x2, double y2) { return SAME_POINT_8(x1, y1, x2, y2, kTolerance8); }

// True when the point is on a corner. found then tells the caller whether that corner's value is
// finite; a non-finite corner value gives kGeomNoValue and a false result.
template <typename T>
bool cornerValue(T x, T y, const T* tx, const T* ty, const float* tz, float& z, bool& found) {
  for (int k = 0; k < 3; ++k) {
    if (!samePoint(x, y, tx[k], ty[k])) continue;
    found = std::isfinite(tz[k]);
    z = found ? tz[k] : kGeomNoValue;
    return true;
  }
  return false;
}

}  // namespace

bool INTERPOLATE_TRIANGLE(float x, float y, const float* tx, const float* ty, const float* tz, float& z) {
  // The corner test must come first: at V3 the distance to P* would be zero and the two-step rule
  // has no direction.
  if (bool found = false; cornerValue(x, y, tx, ty, tz, z, found)) return found;
  float xs = 0.0f, ys = 0.0f;
  if (!INTERSECTION_POINT(tx[0], ty[0], tx[1], ty[1], tx[2], ty[2], x, y, xs, ys)) {
    z = kGeomNoValue;
    return false;
  }
  // For V1 (0,0) z=0, V2 (2,0) z=2, V3 (1,2) z=4 and P (1,1): P* = (1,0), d1 = 1, l12 = 2, zA = 1;
  // then d3 = 1, l3 = 2, z = 4 + (1 - 4) * 0.5 = 2.5.
  const float d1 = DISTANCE(tx[0], ty[0], xs, ys);
  const float l12 = DISTANCE(tx[0], ty[0], tx[1], ty[1]);
  // An edge shorter than the tolerance takes its midpoint value instead of dividing by a near-zero
  // length.
  const float za = l12 >= kGeomTolerance ? tz[0] + (tz[1] - tz[0]) * d1 / l12 : tz[0] + (tz[1] - tz[0]) * 0.5f;
  const float d3 = DISTANCE(tx[2], ty[2], x, y);
  const float l3 = DISTANCE(tx[2], ty[2], xs, ys);
  const float r = l3 >= kGeomTolerance ? tz[2] + (za - tz[2]) * d3 / l3 : tz[2] + (za - tz[2]) * 0.5f;
  // Catches NaN or infinity from non-finite corner values or from a near-degenerate P*.
  if (!std::isfinite(r)) {
    z = kGeomNoValue;
    return false;
  }
  z = r;
  return true;
}

bool INTERPOLATE_TRIANGLE_8(double x, double y, const double* tx, const double* ty, const float* tz,
                            float& z) {
  if (bool found = false; cornerValue(x, y, tx, ty, tz, z, found)) return found;
  double xs = 0.0, ys = 0.0;
  if (!INTERSECTION_POINT_8(tx[0], ty[0], tx[1], ty[1], tx[2], ty[2], x, y, xs, ys)) {
    z = kGeomNoValue;
    return false;
  }
  // Distances are computed in double but stored as float, so the fractions and the interpolation
  // run in single precision.
  const float d1 = DISTANCE_8(tx[0], ty[0], xs, ys);
  const float l12 = DISTANCE_8(tx[0], ty[0], tx[1], ty[1]);
  const float za = l12 >= kGeomTolerance ? tz[0] + (tz[1] - tz[0]) * d1 / l12 : tz[0] + (tz[1] - tz[0]) * 0.5f;
  const float d3 = DISTANCE_8(tx[2], ty[2], x, y);
  const float l3 = DISTANCE_8(tx[2], ty[2], xs, ys);
  const float r = l3 >= kGeomTolerance ? tz[2] + (za - tz[2]) * d3 / l3 : tz[2] + (za - tz[2]) * 0.5f;
  if (!std::isfinite(r)) {
    z = kGeomNoValue;
    return false;
  }
  z = r;
  return true;
}

bool interpolateTriangleUnchecked(float x, float y, const float* tx, const float* ty, const float* tz,
                                  float& z) {
  // Unlike INTERPOLATE_TRIANGLE there is no corner test and no tolerance on P*. On failure z is
  // left as it was.
  float xs = 0.0f, ys = 0.0f;
  if (!uncheckedPStar<float>(x, y, tx, ty, xs, ys)) return false;
  const float d1 = std::sqrt((xs - tx[0]) * (xs - tx[0]) + (ys - ty[0]) * (ys - ty[0]));
  const float l12 = std::sqrt((tx[1] - tx[0]) * (tx[1] - tx[0]) + (ty[1] - ty[0]) * (ty[1] - ty[0]));
  const float za = l12 >= kGeomTolerance ? tz[0] + (tz[1] - tz[0]) * d1 / l12 : tz[0] + (tz[1] - tz[0]) * 0.5f;
  const float d3 = std::sqrt((x - tx[2]) * (x - tx[2]) + (y - ty[2]) * (y - ty[2]));
  const float l3 = std::sqrt((xs - tx[2]) * (xs - tx[2]) + (ys - ty[2]) * (ys - ty[2]));
  const float r = l3 >= kGeomTolerance ? tz[2] + (za - tz[2]) * d3 / l3 : tz[2] + (za - tz[2]) * 0.5f;
  if (!std::isfinite(r)) return false;
  z = r;
  return true;
}

// f1 is the fraction of V1-V2 from V1 to P*, and f2 the fraction of V3-P* from V3 to P. Both
// ratios are formed in double and only then narrowed to float.
bool triangleFactors8(double x, double y, const double* tx, const double* ty, float& f1, float& f2) {
  double xs = 0.0, ys = 0.0;
  if (!uncheckedPStar<double>(x, y, tx, ty, xs, ys)) return false;
  const double d1 = std::sqrt((xs - tx[0]) * (xs - tx[0]) + (ys - ty[0]) * (ys - ty[0]));
  const double l12 = std::sqrt((tx[1] - tx[0]) * (tx[1] - tx[0]) + (ty[1] - ty[0]) * (ty[1] - ty[0]));
  f1 = l12 >= kTolerance8 ? static_cast<float>(d1 / l12) : 0.5f;
  const double d3 = std::sqrt((x - tx[2]) * (x - tx[2]) + (y - ty[2]) * (y - ty[2]));
  const double l3 = std::sqrt((xs - tx[2]) * (xs - tx[2]) + (ys - ty[2]) * (ys - ty[2]));
  f2 = l3 >= kTolerance8 ? static_cast<float>(d3 / l3) : 0.5f;
  return true;
}

bool interpolateTriangleUnchecked8(double x, double y, const double* tx, const double* ty,
                                   const float* tz, float& z) {
  float f1 = 0.0f, f2 = 0.0f;
  if (!triangleFactors8(x, y, tx, ty, f1, f2)) return false;
  // Fails only on a non-finite result, for example from NaN corner values.
  return triangleValueFromFactors(tz, f1, f2, z);
}

void INTERPOLATE_TRIANGLE_NO_CHECKS(float x, float y, const float* tx, const float* ty, const float* tz,
                                    float& z) {
  // Any failure, from P* or from the arithmetic, is reported as kGeomNoValue.
  if (!interpolateTriangleUnchecked(x, y, tx, ty, tz, z)) z = kGeomNoValue;
}

void INTERPOLATE_TRIANGLE_NO_CHECKS_8(double x, double y, const double* tx, const double* ty,
                                      const float* tz, float& z) {
  if (!interpolateTriangleUnchecked8(x, y, tx, ty, tz, z)) z = kGeomNoValue;
}

bool INTERPOLATE_ELEMENT_8(double x, double y, const double* ex, const double* ey, const float* ez, int nv,
                           double xmin, float& z) {
  // A single ring whose last entry is index 4 of the five-entry ring arrays.
  static constexpr int kTriangleRingEnds[1] = {4};
  if (nv == 3) {
    // The corners are listed V1, V2, V3, V1, V2, so the ring wraps around.
    const double rx[5] = {ex[0], ex[1], ex[2], ex[0], ex[1]};
    const double ry[5] = {ey[0], ey[1], ey[2], ey[0], ey[1]};
    if (!INSIDE_POLYGON_8(x, y, rx, ry, 5, xmin, kTriangleRingEnds, 1)) return false;
    return INTERPOLATE_TRIANGLE_8(x, y, ex, ey, ez, z);
  }
  if (nv != 4) return false;
  // The triangle left when corner k is omitted, corners in element order.
  static constexpr int kKept[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
  int count = 0;
  float total = 0.0f;
  // In a convex element the two triangles of each diagonal split cover it. A point inside
  // therefore usually lies in one triangle of each pair, and its value is the mean of two
  // estimates.
  for (const auto& kept : kKept) {
    const double tx[3] = {ex[kept[0]], ex[kept[1]], ex[kept[2]]};
    const double ty[3] = {ey[kept[0]], ey[kept[1]], ey[kept[2]]};
    const float tz[3] = {ez[kept[0]], ez[kept[1]], ez[kept[2]]};
    const double rx[5] = {tx[0], tx[1], tx[2], tx[0], tx[1]};
    const double ry[5] = {ty[0], ty[1], ty[2], ty[0], ty[1]};
    if (!INSIDE_POLYGON_8(x, y, rx, ry, 5, xmin, kTriangleRingEnds, 1)) continue;
    float v = 0.0f;
    // A containing triangle that yields no finite value is skipped and does not count toward the
    // mean.
    if (!INTERPOLATE_TRIANGLE_8(x, y, tx, ty, tz, v)) continue;
    ++count;
    total += v;
  }
  if (count > 0) {
    // For example, triangle values 2.0 and 3.0 give z = 2.5.
    z = total / static_cast<float>(count);
    return true;
  }
  // Reached when no triangle contains the point, or none of those that do gives a value.
  z = kGeomNoValue;
  return false;
}
