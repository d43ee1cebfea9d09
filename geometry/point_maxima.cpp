// Point maxima over mesh elements (see point_maxima.h).
#include "geometry/point_maxima.h"

#include "geometry/interpolate.h"
#include "geometry/plane.h"

namespace {

// One element: node holds its corner node numbers, nv is 3 or 4, and ex, ey hold the coordinates
// of the first nv corners.
struct Element {
  int node[4];
  int nv;
  double ex[4];
  double ey[4];
};

// Corner nodes and coordinates of element e; false when a corner number is not a node number.
bool loadElement(int e, const int* c1, const int* c2, const int* c3, const int* c4, const double* nodeX,
                 const double* nodeY, Element& el) {
  el.node[0] = c1[e];
  el.node[1] = c2[e];
  el.node[2] = c3[e];
  el.node[3] = c4[e];
  // A positive fourth corner makes a quadrilateral; node[3] is still stored for a triangle but
  // never read.
  el.nv = c4[e] >= 1 ? 4 : 3;
  for (int k = 0; k < el.nv; ++k) {
    // A used corner below 1 rejects the element before the node arrays are indexed with it.
    if (el.node[k] < 1) return false;
    el.ex[k] = nodeX[el.node[k]];
    el.ey[k] = nodeY[el.node[k]];
  }
  return true;
}

bool interpolate(double x, double y, double xmin, const Element& el, const float* values, float& z) {
  float ez[4];
  for (int k = 0; k < el.nv; ++k) ez[k] = values[el.node[k]];
  return INTERPOLATE_ELEMENT_8(x, y, el.ex, el.ey, ez, el.nv, xmin, z);
}

// Every maximum starts at kGeomNoValue, so a value at or below it is never recorded.
inline void raise(float& m, float z) {
  if (z > m) m = z;
}

}  // namespace

void INTERPOLATE_POINT_MAXIMA(double x, double y, double xmin, float& maxPrimary02, float& maxPrimary1,
                              float& maxExtra1, float& maxExtra2, float& maxExtra3, float& maxExtra4, bool secondPass,
                              const int* corner1, const int* corner2, const int* corner3, const int* corner4,
                              const std::int8_t* active, const std::int8_t* classCode, const std::int8_t* removed,
                              int elementCount, int& lastElement, const double* nodeX, const double* nodeY,
                              const float* extra1, const float* extra2, const float* extra3, const float* extra4,
                              const float* u, const float* v, int /*spare*/, bool isVector) {
  // lastElement is not reset here.
  maxPrimary02 = maxPrimary1 = maxExtra1 = maxExtra2 = maxExtra3 = maxExtra4 = kGeomNoValue;
  Element el;
  for (int e = 1; e <= elementCount; ++e) {
    if (removed[e] || !active[e]) continue;
    if (!loadElement(e, corner1, corner2, corner3, corner4, nodeX, nodeY, el)) continue;
    float ez[4];
    for (int k = 0; k < el.nv; ++k) {
      const int n = el.node[k];
      ez[k] = isVector ? VECTOR_MAGNITUDE(u[n], v[n]) : u[n];
    }
    float z = 0.0f;
    if (!INTERPOLATE_ELEMENT_8(x, y, el.ex, el.ey, ez, el.nv, xmin, z)) continue;
    // Class codes other than 0, 1 and 2 contribute nothing and leave lastElement alone.
    const int cls = classCode[e];
    if (cls == 0 || cls == 2) {
      raise(maxPrimary02, z);
      // lastElement follows every contributing element, not only one that raised the maximum, so
      // it ends as the highest-numbered contributor; a class 1 contributor in the second pass
      // overrides it.
      lastElement = e;
    } else if (cls == 1) {
      raise(maxPrimary1, z);
      lastElement = e;
    }
  }
  if (!secondPass) return;
  for (int e = 1; e <= elementCount; ++e) {
    // Inactive elements count in this pass, so a dry element can still supply the extra values.
    if (removed[e]) continue;
    if (!loadElement(e, corner1, corner2, corner3, corner4, nodeX, nodeY, el)) continue;
    const int cls = classCode[e];
    float z = 0.0f;
    if (cls == 0 || cls == 2) {
      // Class 0 and 2 elements raise maxExtra1 without moving lastElement.
      if (interpolate(x, y, xmin, el, extra1, z)) raise(maxExtra1, z);
    } else if (cls == 1) {
      // A failed extra2 interpolation also skips this element's extra3 and extra4.
      if (!interpolate(x, y, xmin, el, extra2, z)) continue;
      lastElement = e;
      raise(maxExtra2, z);
      if (interpolate(x, y, xmin, el, extra3, z)) raise(maxExtra3, z);
      if (interpolate(x, y, xmin, el, extra4, z)) raise(maxExtra4, z);
    }
  }
}
