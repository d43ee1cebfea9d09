// The reference values of a layer object read from a file: the point that labels it, its direction in
// degrees (0 along +x, 90 along +y) and its length, shared by every object reader of the program.
// Coordinate arrays are 1-based (element 0 unused), as the readers fill them.
#pragma once

// Two-point objects (lines, rectangles): the midpoint, the direction from point 1 to point 2, the length.
void objectReferenceLine(double x1, double y1, double x2, double y2, double& xRef, double& yRef, float& angle,
                         float& length);

// Polylines: the point at half the length, the direction of the segment holding it, the length (single
// precision, summed in order). Fewer than two points or no length: the first point, angle 0.
void objectReferencePolyline(const double* x, const double* y, int n, double& xRef, double& yRef, float& angle,
                             float& length);

// Regions without a CENTER point: the mean of the first n - 2 stored points (for one ring in the region
// layout, its distinct vertices). n below 3 leaves xRef, yRef as they were.
void objectReferenceRegionMean(const double* x, const double* y, int n, double& xRef, double& yRef);
