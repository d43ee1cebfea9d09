// Reference point, angle and length of layer objects (see object_reference.h).
#include "gis/object_reference.h"

#include <cmath>
#include <numbers>

#include "geometry/plane.h"

namespace {

// atan2 in degrees, from -180 to 180: a step of (0, 1) gives 90.
float directionDegrees(double dy, double dx) {
  return static_cast<float>(std::atan2(dy, dx) * 180.0 / std::numbers::pi);
}

}  // namespace

void objectReferenceLine(double x1, double y1, double x2, double y2, double& xRef, double& yRef, float& angle,
                         float& length) {
  xRef = (x1 + x2) * 0.5;
  yRef = (y1 + y2) * 0.5;
  angle = directionDegrees(y2 - y1, x2 - x1);
  length = DISTANCE_8(x1, y1, x2, y2);
}

void objectReferencePolyline(const double* x, const double* y, int n, double& xRef, double& yRef, float& angle,
                             float& length) {
  length = 0.0f;
  angle = 0.0f;
  if (n < 1) return;
  // The first point is the result whenever the walk below does not run.
  xRef = x[1];
  yRef = y[1];
  for (int i = 2; i <= n; ++i) length += DISTANCE_8(x[i - 1], y[i - 1], x[i], y[i]);
  if (n < 2 || !(length > 0.0f)) return;
  const float half = length * 0.5f;
  float total = 0.0f;
  int i = 2;
  float d = DISTANCE_8(x[1], y[1], x[2], y[2]);
  // Walks to the segment holding half the length. For (0,0),(2,0),(2,2) the length is 4 and the
  // first segment already reaches 2, so f is 1 and the point is (2,0) with angle 0.
  while (i < n && total + d < half) {
    total += d;
    ++i;
    d = DISTANCE_8(x[i - 1], y[i - 1], x[i], y[i]);
  }
  const float f = d > 0.0f ? (half - total) / d : 0.0f;
  xRef = x[i - 1] + f * (x[i] - x[i - 1]);
  yRef = y[i - 1] + f * (y[i] - y[i - 1]);
  angle = directionDegrees(y[i] - y[i - 1], x[i] - x[i - 1]);
}

void objectReferenceRegionMean(const double* x, const double* y, int n, double& xRef, double& yRef) {
  if (n < 3) return;
  double sx = 0.0;
  double sy = 0.0;
  for (int i = 1; i <= n - 2; ++i) {
    sx += x[i];
    sy += y[i];
  }
  // For one ring of 4 points stored as 5, the first 3 are averaged.
  xRef = sx / (n - 2);
  yRef = sy / (n - 2);
}
