// Calibration points and long profiles (-cp, -lp): the writer that the conversion loops call, instead of
// every other writer, once per dataset and output time.
//
// One call: takes the projection of the calibration-point layer when given, else of the long-profile
// layer, as the one its input layers are compared with; each layer it writes carries the projection of
// the layer it is made from (a long-profile layer without one of its own, of the calibration points'
// format, lends its markers theirs); copies the calibration-point layer
// (.mif/.mid or shapefile) point by point into a layer of the same format with two added columns, the
// result sampled at the point and its difference from the point's first attribute (99999 when that
// attribute is neither a Float nor a Decimal); then runs the long-profile step (long_profiles.h). Both
// input layers are opened and read through (a table missing beside one asked for) before the first layer
// is written, and every file of the layers the call writes is checked against the inputs of the run
// first: a layer that will be refused, or an output that would replace an input, ends the run with
// nothing of the call written. Output
// names carry the dataset's output name and, for a .dat dataset, a time tag ("Max", "Min" or the time).
// A point that no wet cell holds gets the marker -99999 as value and as difference; those that no cell
// holds at all are named in a WARNING (outside the mesh).
//
// Where the differences are taken, each point's first value is its observation: one that is empty (a
// NULL of a .dbf) or not a number is refused, naming the record, its file and the column, before the
// layer is complete. Where they are skipped (a first column of text, as GIS packages write a label
// first), the first column is no observation: every point is copied whatever it holds, with the
// difference 99999, its first value labels it, and its profile rows leave the observation empty.
//
// A multipoint object of one point (as GIS packages save point layers) is that point; one of several
// points is refused, naming the layer and the record, before the output layer is opened. Other objects
// (lines, regions, empty ones) are passed over, and a WARNING counts them and names the first; a layer
// that holds no point (or no object) is told as one that samples none, and its copy is written empty.
//
// MapInfo columns keep their type, width and decimals ("Char(20)", "Decimal(10,2)", "Decimal(20,0)"), and
// columns without a width ("Integer", "Date", "Logical") are copied as they are; a column without a type,
// a Char or Decimal without a width, or a width in parentheses that cannot be read ends the run, naming
// the file and the column. A numeric .dbf field (N or F) becomes a Float column, or a Decimal of its own width and
// decimals where a number of it would lose digits in the Float field. The two added columns are named
// after the output name; every column name, copied or added, is written by the rule of the output's
// format (gis/text_encoding.h: uniqueAttributeNameIn). A layer whose columns leave no room for the two
// added ones (128 fields of a .dbf, 256 columns) is refused before anything is written. A MapInfo record is
// read by the layer's own Delimiter (gis/mapinfo.h: mifRecordWithCommas) and copied with ","; one whose
// values do not match the header's columns is refused, naming the file and line. A record that leaves a
// quote open is refused as an unreadable one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "outputs/long_profiles.h"

struct Dataset;
struct Mesh;
struct Options;

// One step of calibration points and long profiles: both layers are read (or asked for) and every file the
// step writes (layers and profiles) is checked before the first is written. stepsAhead: the steps of the
// run (this one among them, or after it), named as they will be (outputName, folder, time); their files are
// checked here too, so that a run over several steps that would write one over an input, both layers'
// outputs under one name, or two files of its steps under one name, writes nothing.
void processCpLp(const Mesh& mesh, const Dataset& dataset, Options& options,
                 const std::vector<Dataset>& stepsAhead = {});

// Ends the run (status 1) where -cp or -lp names what can be no layer: a name whose extension is neither
// .mif nor .shp, other than a folder (asked for where the layer is opened). The refusal says which option
// and which name it is about; the run calls it with the option checks, before the mesh is read.
void refuseCpLpNamesOfNoLayer(const Options& options);

// Whether every text of a -cp or -lp layer that a run shows or makes names of keeps its letters in the
// form of the run's names (osTextFitsNameForm): its field names and its records, which hold the labels and
// the polyline names. Reads the layer through the GIS layer module and closes it again; the caller
// silences the console, and a layer that cannot be read ends the call by RunEnd, as its real reading will.
bool cpLpLayerTextFitsNames(const std::string& layerFile);

// The time tag of a dataset read from a .dat file (no folder): "Max", "Min", or the time with at least
// `decimals` decimals (the run's decimals of times in output names), trailing zeros cut: 1.5 gives "1.5",
// 20 "20.", 1000.6 "1000.6". Blank for a dataset that has a folder (.xmdf), whose output name carries its time.
std::string cpLpTimeTag(const Dataset& dataset, int decimals);
// The tag of a time alone, as the names of a run over every time take it (datDistinctTimeDecimals).
std::string cpLpTimeTagOf(float time, int decimals);
// The output name without its folder: what names the result in columns and profile headings.
std::string cpLpResultName(std::string_view outputName);
// [folder of outputName] + FILENAME(layerFile) + "_" + cpLpResultName(outputName) [+ "_" + tag].
std::string cpLpOutputStem(std::string_view layerFile, const Dataset& dataset, std::string_view timeTag);
// cpLpOutputStem + FILEEXT(layerFile).
std::string cpLpOutputName(std::string_view layerFile, const Dataset& dataset, std::string_view timeTag);

// One column of the calibration-point copy, from an input column: shapefile fields by their type letter,
// MapInfo columns by their type text.
struct CopiedColumn {
  std::string type;   // also what the Float test and the warning look at
  int width = 0;
  int decimals = 0;
};
CopiedColumn copiedDbfColumn(char fieldType, int fieldLength);
// False, with why it cannot be copied ("has no type", "has no width", ...), when the type text is empty,
// holds "(" but no readable width follows it, or is a Char or Decimal without a width (or a Decimal of
// width 0). A Char(0) column is copied as Char(254), the column GDAL reads it as.
inline constexpr int kMifWidestChar = 254;
bool copiedMifColumn(std::string_view typeText, CopiedColumn& column, std::string* why = nullptr);
