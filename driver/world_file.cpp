// World file from a MapInfo raster table; see world_file.h.
#include "driver/world_file.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "driver/free_form.h"
#include "driver/output_plan.h"
#include "foundation/format.h"
#include "foundation/paths.h"
#include "foundation/run_inputs.h"
#include "foundation/text.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

// The table cannot serve: the message, the table named, the cause where one is given, and an error end
// (the table is closed there).
[[noreturn]] void refuse(std::string_view message, const std::string& tabName, std::string_view cause = {}) {
  consoleWriteLine();
  consoleWriteLine(message);
  consoleWriteLine("   .tab file: " + inputShownName(tabName));
  if (!cause.empty()) consoleWriteLine(cause);
  EXITS(kExitError);
}

constexpr std::string_view kProblems =
    "Problems creating .wld file - check that .tab file is for a MI georeferenced image.";

// The text between the first "(" and the first ")" of line (empty when they do not enclose any), and
// line cut to what follows the ")".
std::string bracketText(std::string& line) {
  std::size_t open = line.find('(');
  std::size_t close = line.find(')');
  std::size_t a = open == std::string::npos ? 0 : open + 1;   // 1-based positions, 0 when absent
  std::size_t b = close == std::string::npos ? 0 : close + 1;
  std::string inside = b > a + 1 ? line.substr(a, b - a - 1) : std::string();
  line = b > 0 ? line.substr(b) : line;
  return inside;
}

// Map units per pixel from the first pair of control points (indices into map and pixel) whose pixel
// coordinates differ; 0 when all three share one pixel coordinate or two points contradict each other.
double pixelSize(const double* map, const double* pixel, const std::array<std::array<int, 2>, 3>& pairs) {
  // Two points in one pixel row or column at different map positions contradict each other.
  for (const auto& p : pairs)
    if (pixel[p[0]] == pixel[p[1]] && map[p[0]] != map[p[1]]) return 0.0;
  for (const auto& p : pairs) {
    const double dp = pixel[p[1]] - pixel[p[0]];
    if (dp != 0.0) return (map[p[1]] - map[p[0]]) / dp;
  }
  return 0.0;
}

std::string withBlank(const std::string& t) {
  std::string s(1, ' ');
  s += t;
  return s;
}

}  // namespace

std::string worldFileNumber(double v) {
  const int d = roundTripDecimals(v, 1, 20);
  return withBlank(d >= 0 ? fixedText(v, d) : fmtE(v, 25, 17));
}

void worldFileMode(const std::string& givenName) {
  // A table not there, or a folder of its name, is asked for: the one answered is read, and the world
  // file is named after it.
  const bool asked = inputToAskFor(givenName);
  int unit = 0;
  OPENFREE(unit, "I ", givenName);
  const std::string tabName = asked ? unitFile(unit).name() : givenName;
  UnitFile& tab = unitFile(unit);

  bool raster = false;
  std::string line;
  while (!tab.atEnd()) {
    if (!tab.readLine(line)) refuse(kProblems, tabName);
    if (FLAGEXISTS(line, "Type \"RASTER\"")) {
      raster = true;
      break;
    }
  }
  if (!raster)
    refuse("Could not create .wld file from .tab file", tabName,
           "   The .tab file holds no Type \"RASTER\" line, so it is not a raster table.");

  double x[3], y[3], px[3], py[3];
  for (int j = 0; j < 3; ++j) {
    if (tab.atEnd() || !tab.readLine(line)) refuse(kProblems, tabName);
    std::vector<double> v;
    if (!readFreeReals(bracketText(line), 2, v)) refuse(kProblems, tabName);
    x[j] = v[0];
    y[j] = v[1];
    if (!readFreeReals(bracketText(line), 2, v)) refuse(kProblems, tabName);
    px[j] = v[0];
    py[j] = v[1];
  }
  CLOSER(unit);

  // The pixel size along each axis from two points that differ in that pixel coordinate: points 1 and 2
  // for the width, 2 and 3 for the height (the order MapInfo writes them in), else any other pair.
  const double sizeX = pixelSize(x, px, {{{0, 1}, {0, 2}, {1, 2}}});
  const double sizeY = pixelSize(y, py, {{{1, 2}, {0, 2}, {0, 1}}});
  // Control points far out of range overflow the pixel size; asterisks would make a world file no reader takes.
  if (sizeX == 0.0 || sizeY == 0.0 || !std::isfinite(sizeX) || !std::isfinite(sizeY)) refuse(kProblems, tabName);
  // The map coordinates of pixel (0,0), which need not be a control point. A table's pixel coordinates
  // are those of the image's corner; a world file gives the centre of the top-left pixel, half a pixel in.
  const double cornerX = px[0] == 0.0 ? x[0] : x[0] - sizeX * px[0];
  const double cornerY = py[0] == 0.0 ? y[0] : y[0] - sizeY * py[0];
  const double originX = cornerX + sizeX / 2.0;
  const double originY = cornerY + sizeY / 2.0;
  if (!std::isfinite(originX) || !std::isfinite(originY)) refuse(kProblems, tabName);

  std::string wldName = FILENAMEPATH(tabName) + ".wld";
  refusePlannedOutputs({wldName});
  int out = 0;
  OPENFREE(out, "O ", wldName);
  UnitFile& wld = unitFile(out);
  wld.writeLine(worldFileNumber(sizeX));
  wld.writeLine("0.0");
  wld.writeLine("0.0");
  wld.writeLine(worldFileNumber(sizeY));
  wld.writeLine(worldFileNumber(originX));
  wld.writeLine(worldFileNumber(originY));
  CLOSER(out);

  consoleWriteLine();
  consoleWriteLine("Created .wld file from .tab file");
  EXITS(kExitNormal);
}
