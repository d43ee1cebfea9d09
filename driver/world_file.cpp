// World file from a MapInfo raster table; see world_file.h.
#include "driver/world_file.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "driver/free_form.h"
#include "foundation/format.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/units.h"
#include "platform/console.h"

namespace {

// The table cannot serve: the message, the table named, and an error end (the table is closed there).
[[noreturn]] void refuse(std::string_view message, const std::string& tabName) {
  consoleWriteLine();
  consoleWriteLine(message);
  consoleWriteLine("   .tab file: " + tabName);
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

std::string withBlank(const std::string& t) {
  std::string s(1, ' ');
  s += t;
  return s;
}

}  // namespace

std::string worldFileNumber(double v) {
  for (int d = 1; d <= 20; ++d) {
    std::string t = fixedText(v, d);
    double back = 0.0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), back);
    if (r.ec == std::errc() && back == v) return withBlank(t);
  }
  return withBlank(fmtE(v, 25, 17));
}

void worldFileMode(const std::string& tabName) {
  int unit = 0;
  OPENFREE(unit, "I ", tabName);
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
  if (!raster) refuse("Could not create .wld file from .tab file", tabName);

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

  if (px[1] == 0.0 || py[2] == 0.0) refuse(kProblems, tabName);
  const double sizeX = (x[1] - x[0]) / px[1], sizeY = (y[2] - y[1]) / py[2];
  // Control points far out of range overflow the pixel size; asterisks would make a world file no reader takes.
  if (!std::isfinite(sizeX) || !std::isfinite(sizeY)) refuse(kProblems, tabName);

  std::string wldName = std::string(contentOf(FILENAMEPATH(tabName))) + ".wld";
  int out = 0;
  OPENFREE(out, "O ", wldName);
  UnitFile& wld = unitFile(out);
  wld.writeLine(worldFileNumber(sizeX));
  wld.writeLine("0.0");
  wld.writeLine("0.0");
  wld.writeLine(worldFileNumber(sizeY));
  wld.writeLine(worldFileNumber(x[0]));
  wld.writeLine(worldFileNumber(y[0]));
  CLOSER(out);

  consoleWriteLine();
  consoleWriteLine("Created .wld file from .tab file");
  EXITS(kExitNormal);
}
