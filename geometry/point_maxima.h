// The largest interpolated result at one point over all mesh elements that contain it, kept apart by the
// element class code (class 1 on one side, classes 0 and 2 on the other), with an optional second pass
// over four further datasets. Works on plain arrays: per-element arrays are indexed by element number
// 1..elementCount and per-node arrays by node number (entry 0 unused). corner4 <= 0 marks a triangle.
#pragma once

#include <cstdint>

// The six maxima start at kGeomNoValue. First pass (active, not removed elements): the primary value
// (u, or the magnitude of (u, v) for a vector) into maxPrimary02 or maxPrimary1. Second pass (when
// secondPass; not removed elements, active or not): extra1 into maxExtra1 for classes 0 and 2; for class
// 1 extra2 into maxExtra2 and, only when that succeeded, extra3 and extra4. lastElement is the last
// element that contributed to maxPrimary* or maxExtra2 (left unchanged when none did). spare is unused.
void INTERPOLATE_POINT_MAXIMA(double x, double y, double xmin, float& maxPrimary02, float& maxPrimary1,
                              float& maxExtra1, float& maxExtra2, float& maxExtra3, float& maxExtra4, bool secondPass,
                              const int* corner1, const int* corner2, const int* corner3, const int* corner4,
                              const std::int8_t* active, const std::int8_t* classCode, const std::int8_t* removed,
                              int elementCount, int& lastElement, const double* nodeX, const double* nodeY,
                              const float* extra1, const float* extra2, const float* extra3, const float* extra4,
                              const float* u, const float* v, int spare, bool isVector);
