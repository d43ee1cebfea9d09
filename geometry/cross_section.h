// Cross-section hydraulics of straight panels and circular sections. A panel runs from (x1, z1) to
// (x2, z2): x across the section, z the bed level; one water level wl for the whole panel. All values
// single precision; results are written to the output arguments.
#pragma once

// Flow area, water-surface width and wetted perimeter of a panel; all 0 when factor <= 0 (the factor
// switches the panel on or off and scales nothing).
void HYD_PARAM(float x1, float z1, float x2, float z2, float wl, float factor, float& area, float& width,
               float& perimeter);
// The same for the two halves of a panel (split at its midpoint), each with its own factor.
void HYD_PARAM2(float x1, float z1, float factor1, float x2, float z2, float factor2, float wl, float& area1,
                float& area2, float& width1, float& width2, float& perimeter1, float& perimeter2);
// Water-surface width in a circle of radius r at depth d above its lowest point; 0 when full or empty.
float CIRCLE_WIDTH(float r, float d);
