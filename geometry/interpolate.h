// Interpolation of a mesh result inside a triangle or a 3- or 4-node element.
//
// Triangle rule: P* is where the line from V3 through the point P meets the line V1-V2; the value is
// interpolated along V1-V2 to P* (zA), then along V3-P* to P. Corner order matters (V3 is the apex).
// Arrays tx, ty, tz hold V1..V3 at [0..2]; ex, ey, ez hold element corners at [0..nv-1]. Values are
// single precision in every member. None of the triangle routines tests containment.
#pragma once

#include <cmath>

// A point within the zero-length tolerance of a corner (both coordinate differences) takes that corner's
// value, the first such corner in V1, V2, V3 order. Otherwise false, with z = kGeomNoValue, when P* does
// not exist (parallel lines, or both lines vertical) or the arithmetic of a degenerate triangle gives no
// finite value.
bool INTERPOLATE_TRIANGLE(float x, float y, const float* tx, const float* ty, const float* tz, float& z);
bool INTERPOLATE_TRIANGLE_8(double x, double y, const double* tx, const double* ty, const float* tz,
                            float& z);

// For callers that pass only points inside the triangle: both lines vertical take P* = V1, and the
// lengths are plain square roots. Where no finite value exists (parallel lines, which only a point
// outside the triangle or a degenerate triangle gives) z = kGeomNoValue, never an infinity or NaN.
void INTERPOLATE_TRIANGLE_NO_CHECKS(float x, float y, const float* tx, const float* ty, const float* tz,
                                    float& z);
void INTERPOLATE_TRIANGLE_NO_CHECKS_8(double x, double y, const double* tx, const double* ty,
                                      const float* tz, float& z);
// The same as INTERPOLATE_TRIANGLE_NO_CHECKS(_8), telling whether a value was found (z untouched if not).
bool interpolateTriangleUnchecked(float x, float y, const float* tx, const float* ty, const float* tz,
                                  float& z);
bool interpolateTriangleUnchecked8(double x, double y, const double* tx, const double* ty,
                                   const float* tz, float& z);

// interpolateTriangleUnchecked8 in two halves: the factors depend only on the point and the triangle,
// so a caller that interpolates the same points of the same triangle again may keep them. The factors
// are false where P* does not exist; the value is then never found. triangleValueFromFactors gives
// exactly what interpolateTriangleUnchecked8 gives for those factors.
bool triangleFactors8(double x, double y, const double* tx, const double* ty, float& f1, float& f2);
inline bool triangleValueFromFactors(const float* tz, float f1, float f2, float& z) {
  const float za = tz[0] + (tz[1] - tz[0]) * f1;
  const float r = tz[2] + (za - tz[2]) * f2;
  if (!std::isfinite(r)) return false;
  z = r;
  return true;
}

// Element of nv = 3 or 4 corners; xmin not greater than the element's smallest x. A triangle is tested
// for containment and interpolated (outside: false, z unchanged). A 4-node element gives the mean of the
// corner-omitted triangles that contain the point (none: false, z = kGeomNoValue). Other nv: false,
// z unchanged.
bool INTERPOLATE_ELEMENT_8(double x, double y, const double* ex, const double* ey, const float* ez, int nv,
                           double xmin, float& z);
