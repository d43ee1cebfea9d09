// What the front of the driver hands the later stages of a run: the settings, the output grid, the
// names taken from the command line, and the units and values the front keeps open for the run end.
#pragma once

#include <string>

#include "driver/options.h"
#include "inputs/output_grid.h"

struct RunState {
  Options options;
  OutputGrid grid;
  std::string inputName;      // the last argument that is not an option; the input stage may replace it
  bool input2dm = false;      // the input is a .2dm mesh (kept up to date by the input stage)
  std::string meshArgument;   // the -2dm name; empty when not given
  std::string meshOptionUnnamed;  // -2dm as typed where it was given no name (last, or blank); else empty
  std::string noInputNamed;   // why the command line names no results, where more than "none was named"
  int mifHeaderUnit = 0;      // unit of the open Header.mif / Projection.mif, 0 when none
  int textUnit = 0;           // unit of the -txt table file, 0 until the text pre-pass opens it
};
