// Option consistency checks, in their fixed order; a stop ends the run at once.
#include "driver/option_checks.h"

#include <cmath>
#include <string>
#include <string_view>

#include "driver/options.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/units.h"
#include "platform/console.h"

namespace {

// An empty line, then the message.
void say(std::string_view text) {
  consoleWriteLine();
  consoleWriteLine(text);
}

[[noreturn]] void stop(std::string_view text) {
  say(text);
  EXITS(kExitError);
}

// The widest value field that -prec may ask for: room for the 39 digits of the largest 32-bit real and
// two dozen decimals, while every grid row and attribute line stays a sensible size.
constexpr int kMaxPrecisionWidth = 64;
// Arrow scale factors, fixed lengths and tail thicknesses above this would put arrows beyond any map
// (or beyond the range of a number) for ordinary velocities.
constexpr float kMaxArrowFactor = 1.0e6f;

bool beyond(float v, float limit) { return !(std::fabs(v) <= limit); }

// The point types a mesh gives its nodes, as -pts names them (any case, in any order, blanks between).
constexpr std::string_view kPointTypes[] = {"C", "H", "UV", "T", "ZM"};

// The first part of a -pts value that names no point type (one letter, all its bytes), or an empty text.
std::string unknownPointType(std::string_view pts) {
  const std::string upper = UPPERCASE(pts);
  const std::string_view u = upper;
  std::size_t i = 0;
  while (i < u.size()) {
    if (u[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t matched = 0;
    for (std::string_view t : kPointTypes)
      if (u.substr(i, t.size()) == t) matched = t.size();
    if (matched == 0) return std::string(pts.substr(i, runLetterLength(pts, i)));  // a whole letter
    i += matched;
  }
  return {};
}

}  // namespace

void checkInputKind(const Options& o, bool input2dm) {
  // Calibration points and long profiles sample results; a mesh alone has none to give them.
  if ((o.cp || o.lp) && input2dm)
    stop("ERROR - Calibration point (-cp) and long profile (-lp) outputs need results (.dat or .xmdf), not a "
         ".2dm mesh.");
  // Results with -grid go to the grid writer, whose layers span the mesh (a mesh's own layers drop -grid).
  if (o.grid && !input2dm && (o.mif || o.shp)) {
    if (!ASAME(o.pts, "All")) {
      say("WARNING - Filtering (-pts) option only valid with -shp or -mif output, not with -grid.");
      PAUSER();
    }
    if (o.region) {
      say("WARNING - Region (-region) option only valid with -shp or -mif output, not with -grid.");
      PAUSER();
    }
  }
}

void checkInputFlags(Options& o) {
  say("Checking input flags.");
  consoleWriteLine();

  if (o.vmi) {
    say("ERROR - vmi output no longer supported.");
    consoleWriteLine();
    EXITS(kExitError);
  }

  // -cp and -lp go to one writer in one call, so together they are one output format.
  int formats = 0;
  if (o.asc) say(".asc output format specified."), ++formats;
  if (o.mif) say(".mif output format specified."), ++formats;
  if (o.shp) say(".shp output format specified."), ++formats;
  if (o.txt) say(".txt output format specified."), ++formats;
  if (o.lp) say("Long profile (.csv) output format specified.");
  if (o.cp) say("Calibration point (.csv) output format specified.");
  if (o.cp || o.lp) ++formats;
  if (o.wld) say(".wld output format specified."), ++formats;

  if (formats == 0) {
    say("ERROR - No output format flag specified.");
    consoleWriteLine();
    o.showUsage = true;
    PAUSER();
  } else if (formats >= 2) {
    say("ERROR - More than one output format specified. Refer to above for more information.");
    o.showUsage = true;
    PAUSER();
  }

  // A tolerance below 0 would hold no step, not even one at the very time asked for.
  if (o.dttolGiven && !(o.dttol >= 0.0f))
    stop("ERROR - Time search tolerance (-dttol) of " + shortestRealText(o.dttol) +
         " cannot be used: it must be 0 or more (-dttol0.01).");
  if (o.tGiven && o.max) stop("Error - Both max (-max) and time (-t) arguments found, please specify only one.");
  if (o.tGiven && o.min) stop("Error - Both min (-min) and time (-t) arguments found, please specify only one.");
  if (o.tmax && (o.min || o.max || o.tGiven)) stop("Error - Maxtime (-tmax) flag found with addition time flags.");
  if (o.vector && !o.mif && !o.shp) stop("Error - Vector option requires -mif or -shp output type.");
  if (o.typeGiven && o.tmax) {
    if (ASAME(o.typeText, "h"))
      o.typeName = "Time of Peak h";
    else if (ASAME(o.typeText, "v"))
      o.typeName = "Time of Peak V";
    else
      stop("Error - Maxtime (-tmax) flag found, with xmdf date type other than \"h\" or \"v\".");
  }
  if (o.sgs && o.out) {
    say("Warning - Supress grid size (-sgs) switch ignored as output file specified.");
    o.sgs = false;
  }
  if ((o.out || o.sgs) && !o.mif && !o.asc && !o.shp) {
    say("Warning - Supress grid size (-sgs) or output filename (-out) switch only available for mif, shp or asc "
        "outputs.");
    consoleWriteLine("-sgs or -out flag ignored.");
    o.sgs = false;
    o.out = false;
  }
  if (o.mif && o.shp) {
    say("Warning - Both .mif and .shp outputs requested, can only process on at a time.");
    consoleWriteLine("   Ignoring shp format.");
    o.shp = false;
  }
  // Said by the conversion where arrows are drawn (noteDefaultTail): cell-centred results and scalar
  // datasets get none.
  if (o.shp && o.vector && std::fabs(o.ttf) < 0.00001f) {
    o.ttf = 0.01f;
    o.ttfDefaulted = true;
  }
  if (o.sGiven && o.vGiven) {
    say("Warning - Both xmdf scalar (-s) and vector (-v) dataset IDs specified.");
    consoleWriteLine("   Ignoring -v dataset.");
    o.vGiven = false;
  }
  if (o.sGiven && o.sId < 1) stop("Error - Specified scalar dataset (-s<id>) cannot be less than 1.");
  if (o.vGiven && o.vId < 1) stop("Error - Specified vector dataset (-v<id>) cannot be less than 1.");
  if (o.typeAll && (o.sGiven || o.vGiven)) {
    say("Warning - All data (-typeAll) specified with one of -s<id> or -v<id>.");
    consoleWriteLine("   Exporting all dataset and ignoring -s or -v flag.");
    o.sGiven = false;
    o.vGiven = false;
  }
  if (o.timeGiven && o.allTimes) {
    say("Warning - All output times conflicts with another time step (-max, -min, -tmax or -t<output time>.");
    consoleWriteLine("   Exporting all times.");
    o.timeGiven = false;
  }
  if (o.region && o.asc) stop("ERROR - Invalid flag combination (-region and -asc).");
  if (o.cp || o.lp) {
    o.asc = false;
    o.shp = false;
    o.mif = false;
    o.vmi = false;
  }
  if (o.region && o.vector) stop("ERROR - Both -region and -arrows or -vector specified.");
  if (!ASAME(o.pts, "All")) {
    const std::string unknown = unknownPointType(o.pts);
    if (!unknown.empty())
      stop("ERROR - \"" + unknown + "\" in -pts" + o.pts + " is not a point type: the point types are C, H, UV, T "
           "and ZM (or All).");
  }
  // The point-type filter and cell regions serve only point and region layers; -cp and -lp have
  // cleared -mif and -shp above.
  const bool notLayers = o.asc || o.txt || o.cp || o.lp || o.wld;
  if (!ASAME(o.pts, "All") && notLayers) {
    say("WARNING - Filtering (-pts) option only valid with -shp or -mif output.");
    PAUSER();
  }
  if (o.region && notLayers) {
    say("WARNING - Region (-region) option only valid with -shp or -mif output.");
    PAUSER();
  }
  if (o.vx && o.vy) stop("ERROR - Please specify only one of -vx or -vy.");
  // -compass turns the directions of -vdir into bearings; nothing else reads it.
  if (o.compass && !o.vdir) {
    say("WARNING - Compass bearings (-compass) are written only with -vdir: -compass ignored.");
    o.compass = false;
  }
  if (o.slant < 0.0f || o.slant >= 90.0f || std::isnan(o.slant))
    stop("ERROR - Arrow head slant (-slant) must be from 0 up to but not including 90 degrees.");
  if (o.prec && o.precWidth > kMaxPrecisionWidth)
    stop("ERROR - Output precision (-prec) of " + AINTEGER(o.precWidth - o.precDecimals - 1) + " units and " +
         AINTEGER(o.precDecimals) + " decimal places gives a field of " + AINTEGER(o.precWidth) +
         " characters; at most " + AINTEGER(kMaxPrecisionWidth) + " can be written.");
  // A fixed length and a scale factor can both be set (-sf of both signs); each must be representable.
  for (float sf : {o.fixedLength ? -o.fixedLengthValue : 1.0f, o.scaleFactor}) {
    if (beyond(sf, kMaxArrowFactor))
      stop("ERROR - Scale factor (-sf) of " + shortestRealText(sf) +
           " cannot be represented in arrows; its size must be at most " + shortestRealText(kMaxArrowFactor) + ".");
  }
  if (beyond(o.ttf, kMaxArrowFactor))
    stop("ERROR - Tail thickness factor (-ttf) of " + shortestRealText(o.ttfAbsolute ? -o.ttf : o.ttf) +
         " cannot be represented in arrows; its size must be at most " + shortestRealText(kMaxArrowFactor) +
         ".");
  // A marker distance of 0 or less would never step along a profile; only -lp steps along one.
  if (o.lp && !(o.lpMarkerDistance > 0.0f)) stop("ERROR - Long profile marker distance (-lpmd) must be greater than 0.");
  // A search distance of 0 or less would pick no point, or with a negative one every point at any distance.
  if (o.lp && !(o.cpSearchDistance > 0.0f))
    stop("ERROR - Calibration point search distance (-cpsd) must be greater than 0.");
}
