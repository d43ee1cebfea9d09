// The run settings record: one instance for the run, filled with its defaults, then by the command
// line (option_parser), then checked and repaired (option_checks); later stages read it by reference.
// Texts are std::string contents (no padding); reals are 32-bit floats, integers 32-bit.
#pragma once

#include <string>
#include <vector>

struct Options {
  bool grid = false;              // -grid: results onto a regular grid (spacing in OutputGrid)
  bool mif = false;               // -mif
  bool vmi = false;               // -vmi: withdrawn output kind, refused by the checks
  bool asc = false;               // -asc
  bool shp = false;               // -shp
  bool txt = false;               // -txt
  bool fso = false;               // -fso: free surface only (1D pipe levels capped at obvert)
  bool sec = false;               // -sec: times in seconds instead of hours
  bool wld = false;               // -wld: world-file mode
  float cutoffDepth = 0.0f;       // -cd
  float cpSearchDistance = 0.0f;  // -cpsd
  float lpMarkerDistance = 0.0f;  // -lpmd
  bool cp = false;                // -cp <file>
  std::string cpFile;
  bool lp = false;                // -lp <file>
  std::string lpFile;
  bool prec = false;              // -prec, or a precision settled by the grid writer
  int precWidth = 0;              // w of the F<w>.<d> value format
  int precDecimals = 0;           // d of the value format
  bool vector = false;            // -vector, -arrow
  bool fixedLength = false;       // -sf with a negative value
  float fixedLengthValue = 0.0f;  // that length in metres
  float scaleFactor = 0.0f;       // -sf with a positive value
  bool ttfAbsolute = false;       // the -ttf value was negative
  float ttf = 0.0f;               // tail thickness factor (absolute value of -ttf)
  bool ttfDefaulted = false;      // shapefile arrows without -ttf: the checks set ttf to 0.01
  float vmax = 0.0f;              // -vmax; 10.0 for a "_v" .dat while vmaxDefault holds
  bool vmaxDefault = false;       // no -vmax given
  bool batch = false;             // -b: a normal end does not wait for Enter
  bool allMeshParts = false;      // no -rmp given
  int nRemoveParts = 0;           // names used in removePartNames (at most 100)
  std::vector<std::string> removePartNames;  // -rmp names, entries 0..nRemoveParts-1 used
  bool typeGiven = false;         // -type given (or defaulted by the text pre-pass)
  bool noTypeGiven = false;       // no -type given
  std::string typeText;           // the text after -type, at most 40 characters
  std::string typeName;           // dataset name to look for
  bool timeGiven = false;         // one output time requested
  float time = 0.0f;              // hours (or seconds with sec), or 99999 / -99999 / 99999.1
  std::string timeText;           // the time as typed, "Max", "Min" or "tmax"
  bool tmax = false;              // -tmax
  bool allTimes = false;          // -tAll (also set by the XMDF selection)
  bool max = false;               // -max
  bool min = false;               // -min
  bool out = false;               // -out <name>
  std::string outName;            // output name without extension
  bool sgs = false;               // -sgs: no grid-size text in output names
  bool tGiven = false;            // -t<time>
  bool typeAll = false;           // -typeAll
  bool idGiven = false;           // -s<id> or -v<id>
  bool sGiven = false;            // -s<id>
  bool vGiven = false;            // -v<id>
  int sId = 0;                    // scalar dataset number, from 1
  int vId = 0;                    // vector dataset number, from 1
  bool showUsage = false;         // print the usage text and stop
  bool pathGiven = false;         // -path<text>
  std::string pathText;
  bool folderGiven = false;       // -folder<text>
  std::string folderText;
  bool region = false;            // -region: cell regions instead of points
  std::string pts;                // -pts point-type letters; "All" in any case means all
  std::string gridSizeText;       // "_g..." part of output names (set by the input stage)
  int timeDecimals = 0;           // decimals of the .dat time tolerance and of .dat output names
  bool dttolGiven = false;        // -dttol
  float dttol = 0.0f;
  bool cc = false;                // -cc: .dat results are cell-centred
  bool vx = false;                // -vx
  bool vy = false;                // -vy
  bool va = false;                // -va
  bool vdir = false;              // -vdir
  bool compass = false;           // -compass
  bool verbose = false;           // -verbose
  float slant = 0.0f;             // -slant: arrow-head slant in degrees, 0 <= slant < 90
};

// Maximum number of -rmp names.
inline constexpr int kMaxRemoveParts = 100;

// Writes the defaults (no output format, cut-off depth 0.01, distances 100, format 10.4, scale 1,
// vmax -1 with vmaxDefault, all mesh parts, no type, pts "ALL", ...) and creates removePartNames with
// max(maxNames, 0) empty entries. Fields without a default keep what the record held.
void optionsDefaults(Options& options, int maxNames);
