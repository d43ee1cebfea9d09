// Cross-section hydraulics (see cross_section.h).
#include "geometry/cross_section.h"

#include <cmath>

#include "geometry/plane.h"

// The outputs are zeroed first, so a switched-off panel, or one whose ends both lie above wl,
// returns zeros.
void HYD_PARAM(float x1, float z1, float x2, float z2, float wl, float factor, float& area, float& width,
               float& perimeter) {
  area = width = perimeter = 0.0f;
  if (factor <= 0.0f) return;
  const float dx = x2 - x1;
  // Both ends are under water, giving a trapezoid of width dx times the mean depth. For example,
  // x1=0, z1=1, x2=2, z2=3 and wl=4 give area 2*(4-2)=4, width 2 and perimeter sqrt(8)≈2.83.
  if (wl >= z1 && wl >= z2) {
    area = dx * (wl - (z1 + z2) * 0.5f);
    width = dx;
    perimeter = DISTANCE(x1, z1, x2, z2);
  } else if (wl >= z1) {  // wet at the first end only: z2 > wl >= z1
    // The wet part is a triangle. f is its share of the width, by similar triangles: z1=1, z2=3,
    // wl=2 give f=0.5 and area 0.25*dx. Here z2 > z1, so the divisor is never zero.
    const float f = (wl - z1) / (z2 - z1);
    area = f * dx * (wl - z1) * 0.5f;
    width = f * dx;
    perimeter = DISTANCE(x1, z1, x1 + f * dx, wl);
  } else if (wl >= z2) {  // wet at the second end only: z1 > wl >= z2
    const float f = (wl - z2) / (z1 - z2);
    area = f * dx * (wl - z2) * 0.5f;
    width = f * dx;
    perimeter = DISTANCE(x2 - f * dx, wl, x2, z2);
  }
}

void HYD_PARAM2(float x1, float z1, float factor1, float x2, float z2, float factor2, float wl, float& area1,
                float& area2, float& width1, float& width2, float& perimeter1, float& perimeter2) {
  // The two halves are straight panels that meet at the panel's midpoint, so the sum of the two
  // halves equals the whole panel when both factors are on.
  const float xm = (x1 + x2) * 0.5f;
  const float zm = (z1 + z2) * 0.5f;
  HYD_PARAM(x1, z1, xm, zm, wl, factor1, area1, width1, perimeter1);
  HYD_PARAM(xm, zm, x2, z2, wl, factor2, area2, width2, perimeter2);
}

float CIRCLE_WIDTH(float r, float d) {
  constexpr float kTolerance = 1e-5f;
  // A depth within 1e-5 of 0 or of 2r, or outside that range, gives 0.
  if (d > 2.0f * r - kTolerance || d < kTolerance) return 0.0f;
  const float a = std::fabs(d - r);
  // The chord at distance a from the centre is 2*sqrt(r²-a²). For r=1 and d=0.5, a=0.5 and the
  // width is 2*sqrt(0.75)≈1.732.
  return 2.0f * std::sqrt(r * r - a * a);
}
