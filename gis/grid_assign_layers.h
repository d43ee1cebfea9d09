// Assignment of GIS layer values to a regular, possibly rotated grid: each object (point, multipoint,
// line, polyline, region) gives one number, the first attribute of its record, written into the grid
// elements it covers: the cell a point falls in, every cell a line crosses, every element whose test
// position lies inside a region. Cell values or the values on the cells' sides, integer or real,
// replacing or added.
//
// Arrays hold arrayRows by arrayCols elements, rows varying fastest: element (I, J) at
// (J - 1) * arrayRows + (I - 1). Grid cell (i, j) is element (rowOffset + i, colOffset + j). sideX (I, J)
// is the side shared with (I, J + 1), sideY (I, J) the one shared with (I + 1, J).
//
// Nothing is ever written outside the arrays: point windows are clamped to the grid and the arrays,
// side elements beyond the array edge are left out, a region only reaches its clamped window. A region
// of fewer than three points or a line of no length is skipped with WARNING 2073.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gis/gis_layers.h"

// The grid and the arrays' shape.
struct GisGridFrame {
  int gridRows = 0;         // grid rows that points and lines may reach
  int gridCols = 0;
  int rowOffset = 0;        // array rows in front of grid row 1
  int colOffset = 0;
  float gridDx = 1.0f;
  float gridDy = 1.0f;
  double gridOriginX = 0.0;
  double gridOriginY = 0.0;
  float gridAngle = 0.0f;   // radians, counter-clockwise
  int arrayRows = 0;
  int arrayCols = 0;
};

// What is written.
struct GisGridModes {
  bool integerValues = false;    // NINT(value) into the integer arrays (points and lines: cellInt only)
  bool countAllPoints = false;   // regions: count centres, sides and corners inside; write nothing
  bool sidesOnly = false;        // the sides of the cells instead of the cells
  bool centresAndSides = false;  // regions: the cells and their sides
  bool halveSides = false;       // points and lines, sidesOnly with addValues: half the value per side
  bool addValues = false;        // add instead of replacing
};

// The six value arrays; one that the chosen mode does not touch may be empty.
struct GisGridArrays {
  std::span<int> cellInt;
  std::span<int> sideXInt;
  std::span<int> sideYInt;
  std::span<float> cellReal;
  std::span<float> sideXReal;
  std::span<float> sideYReal;
};

// The cell window handed back by gisAssignToGridMulti.
struct GisGridWindow {
  int winRow1 = 0;
  int winCol1 = 0;
  int winRow2 = 0;
  int winCol2 = 0;
};

// One call handles the next object of the input layer gisID (opened, header read). At the end of the
// layer it returns without changing anything, nAssigned included. nAssigned: elements assigned (or
// counted) for the last part handled.
void gisAssignToGrid(int gisID, const GisGridFrame& frame, const GisGridModes& modes, GisGridArrays& arrays,
                     int& nAssigned);

// As gisAssignToGrid with the caller's object record. fromLayer: the next object of the layer (its value
// read from its record when readValue); otherwise obj as given with objX, objY (1-based, element 0
// unused) and objNp, and the value kept from the latest record read (0 before any). Hands back the window
// of the last part and, for a region, the inside mask of its passes (arrayRows by arrayCols).
void gisAssignToGridMulti(int gisID, gisObject& obj, const GisGridFrame& frame, const GisGridModes& modes,
                          GisGridArrays& arrays, bool readValue, bool fromLayer, const std::vector<double>& objX,
                          const std::vector<double>& objY, int objNp, int& nAssigned, GisGridWindow& window,
                          std::span<std::int8_t> insideMask);

// Back to the start state: the kept values 0 (tests).
void gisAssignToGridReset();
