/*
 * Derives what vector layers draw and record from one vector: magnitude, angle and bearing, the
 * arrow outline around a centre point, the point symbol clause and the attribute records.
 * arrowSettings is computed once per layer and supplies every arrowFigure call with its scale and
 * head barb angle. vectorQuantities feeds the figure, the records and the symbol. Records are
 * appended to a caller's string, and the string-returning forms wrap the append forms. The
 * VectorPart functions pick which part of a vector a product writes, and noteVectorPartUnused
 * warns when -vx, -vy or -vdir is set aside.
 */
#include "outputs/vector_arrows.h"

#include <cmath>
#include <numbers>

#include "driver/options.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "platform/console.h"

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// Nearest whole number, halves away from zero.
long long nint(double v) { return std::llround(v); }

// The -verbose record, every column a verbose layer declares: m, a, vx, vy, b as F12.3, F6.1, F12.3,
// F12.3, F12.3, the magnitude as Fw.d with -prec.
void appendVerboseRecord(std::string& out, const Options& options, const VectorQuantities& q, float vx, float vy) {
  // Only the magnitude column follows -prec. The other columns keep fixed widths.
  if (options.prec) {
    appendFWhole(out, q.m, options.precWidth, options.precDecimals);
  } else {
    appendFWhole(out, q.m, 12, 3);
  }
  out += ',';
  appendFWhole(out, q.a, 6, 1);
  out += ',';
  appendFWhole(out, vx, 12, 3);
  out += ',';
  appendFWhole(out, vy, 12, 3);
  out += ',';
  appendFWhole(out, q.b, 12, 3);
}

}  // namespace

// The product is formed in double and only the result is rounded to float. sind(30) gives the
// float nearest 0.5.
float sind(float deg) { return static_cast<float>(std::sin(static_cast<double>(deg) * kDegToRad)); }
float cosd(float deg) { return static_cast<float>(std::cos(static_cast<double>(deg) * kDegToRad)); }

float vectorMagnitude(float vx, float vy) {
  // For (3, 4) this gives 5. For vx = 2e19 the float squares overflow to infinity, so the double
  // hypot is taken instead.
  const float m = std::sqrt(vx * vx + vy * vy);
  if (!std::isinf(m)) return m;
  return static_cast<float>(std::hypot(static_cast<double>(vx), static_cast<double>(vy)));
}

VectorQuantities vectorQuantities(float vx, float vy) {
  VectorQuantities q;
  q.m = vectorMagnitude(vx, vy);
  // atan2 takes y first. (0, 1) gives a = 90 and b = 0. (-1, 1) gives a = 135 and b = -45, which
  // the wrap below turns into 315.
  q.a = static_cast<float>(std::atan2(static_cast<double>(vy), static_cast<double>(vx)) * 180.0 /
                           std::numbers::pi);
  q.b = 90.0f - q.a;
  if (q.b < 0.0f) q.b += 360.0f;
  return q;
}

ArrowSettings arrowSettings(const Options& options, double cellSize) {
  ArrowSettings st;
  // -sf 2 with cell size 10 gives s = 20. A cell size below 0.001 uses -sf alone. An s below
  // 0.0001, including zero or negative, becomes 1.
  if (cellSize >= static_cast<double>(0.001f)) {
    st.s = static_cast<float>(static_cast<double>(options.scaleFactor) * cellSize);
  } else {
    st.s = options.scaleFactor;
  }
  if (st.s < 0.0001f) st.s = 1.0f;
  st.sAbs = std::fabs(st.s);

  consoleWriteLine();
  consoleWriteLine();
  if (options.slant > 0.0f) {
    st.slantUsed = options.slant;
    consoleWriteLine("Using user defined arrow head slant of " + AREAL(st.slantUsed));
  } else {
    st.slantUsed = 12.0f;
    consoleWriteLine("Using default arrow head slant of " + AREAL(st.slantUsed));
  }
  // The default slant of 12 gives a barb angle d of 15 degrees, and a slant of 6 gives 30.
  st.d = 180.0f / st.slantUsed;
  return st;
}

ArrowFigure arrowFigure(const ArrowSettings& st, const Options& options, const VectorQuantities& q,
                        double x0, double y0) {
  // A fixed length is drawn as given, unscaled. Otherwise the magnitude is scaled by sAbs.
  const float len = options.fixedLength ? options.fixedLengthValue : q.m;
  const float drawn = options.fixedLength ? len : st.sAbs * len;
  // Drawn length 6 at angle 0 around (0, 0): tip (3, 0), tail (-3, 0), barbs of length h = 2. The
  // barb at -15 degrees ends near (1.07, 0.52) and the one at +15 near (1.07, -0.52).
  const double h = drawn / 3.0f;
  const double hy = drawn * sind(q.a) * 0.5f;
  const double hx = drawn * cosd(q.a) * 0.5f;

  const double tX = x0 + hx, tY = y0 + hy;  // tip
  const double bX = x0 - hx, bY = y0 - hy;  // tail end
  const float aMinus = q.a - st.d;
  const float aPlus = q.a + st.d;
  const double rX = tX - h * static_cast<double>(cosd(aMinus));
  const double rY = tY - h * static_cast<double>(sind(aMinus));
  const double qX = tX - h * static_cast<double>(cosd(aPlus));
  const double qY = tY - h * static_cast<double>(sind(aPlus));

  ArrowFigure f;
  auto put = [&f](double x, double y) {
    f.x[f.n] = x;
    f.y[f.n] = y;
    ++f.n;
  };
  // A ttf that is zero, negative or NaN gives the plain arrow: tail, tip, one barb, the other
  // barb, back to the tip, then the tail. That makes 6 vertices ending on the first.
  if (!(options.ttf > 0.0f)) {
    put(bX, bY);
    put(tX, tY);
    put(rX, rY);
    put(qX, qY);
    put(tX, tY);
    put(bX, bY);
    return f;
  }
  // With ttfAbsolute, ttf is the tail width itself. Otherwise it is ttf times sAbs·len: sAbs 20,
  // magnitude 0.5 and ttf 0.01 give 0.1.
  const double tw = options.ttfAbsolute ? options.ttf : st.sAbs * len * options.ttf;
  // tx and ty offset half the tail width perpendicular to the shaft, which is why sine and cosine
  // swap roles.
  const double tx = tw * static_cast<double>(sind(q.a)) * 0.5;
  const double ty = tw * static_cast<double>(cosd(q.a)) * 0.5;
  const double neck = static_cast<double>(2.7f);
  const double nX = x0 + hx / neck, nY = y0 + hy / neck;
  // The tailed outline has 8 vertices: two tail corners, two neck corners, both barbs and the tip,
  // then the first vertex again to close it.
  put(bX - tx, bY + ty);
  put(nX - tx, nY + ty);
  put(rX, rY);
  put(tX, tY);
  put(qX, qY);
  put(nX + tx, nY - ty);
  put(bX + tx, bY - ty);
  put(bX - tx, bY + ty);
  return f;
}

std::string arrowRecord(const Options& options, const VectorQuantities& q, float vx, float vy) {
  std::string out;
  appendArrowRecord(out, options, q, vx, vy);
  return out;
}

void appendArrowRecord(std::string& out, const Options& options, const VectorQuantities& q, float vx, float vy) {
  if (options.verbose) {
    appendVerboseRecord(out, options, q, vx, vy);
  } else if (options.prec) {
    appendFWhole(out, q.m, options.precWidth, options.precDecimals);
  } else {
    appendFWhole(out, q.m, 8, 3);
  }
}

std::string vectorPointStyle(const Options& options, const VectorQuantities& q) {
  std::string out;
  appendVectorPointStyle(out, options, q);
  return out;
}

void appendVectorPointStyle(std::string& out, const Options& options, const VectorQuantities& q) {
  long long size = 10;
  // Without -vmax the symbol size is 10. Magnitude 5 with vmax 10 gives 0.5 × 46 = 23, plus 2 =
  // 25. The clamp keeps the size within 2..48.
  if (options.vmax > 0.001f) {
    float ratio = q.m / options.vmax;
    if (ratio > 1.0f) ratio = 1.0f;
    size = nint(ratio * 46.0f) + 2;
  }
  // An angle of 0 gives a rotation of -90 and an angle of 90 gives 0. nint rounds halves away from
  // zero.
  const long long rotation = nint(q.a) - 90;
  out += "    Symbol (100,16711680,";
  appendI(out, size, 3);
  out += ",\"MapInfo Cartographic\",0,";
  appendI(out, rotation, 4);
  out += ')';
}

std::string vectorPointRecord(const Options& options, const VectorQuantities& q, float vx, float vy) {
  std::string out;
  appendVectorPointRecord(out, options, q, vx, vy);
  return out;
}

void appendVectorPointRecord(std::string& out, const Options& options, const VectorQuantities& q, float vx,
                             float vy) {
  if (options.verbose) {
    appendVerboseRecord(out, options, q, vx, vy);
    return;
  }
  if (options.prec) {
    appendFWhole(out, q.m, options.precWidth, options.precDecimals);
  } else {
    appendFWhole(out, q.m, 12, 3);
  }
  out += ',';
  appendFWhole(out, q.a, 6, 1);
}

VectorPart vectorPartAsked(const Options& options) {
  if (options.vx) return VectorPart::X;
  if (options.vy) return VectorPart::Y;
  if (options.vdir) return VectorPart::Direction;
  return VectorPart::Whole;
}

VectorPart vectorPartWritten(const Options& options, bool isVector) {
  if (!isVector) return VectorPart::Whole;
  // -asc is tested before -cp, -lp, -txt and -vector, so an ASCII grid writes the part asked even
  // when those are also given.
  if (options.asc) return vectorPartAsked(options);
  if (options.cp || options.lp || options.txt || options.vector) return VectorPart::Whole;
  return vectorPartAsked(options);
}

float vectorPartValue(VectorPart part, bool compass, float vx, float vy) {
  switch (part) {
    case VectorPart::X:
      return vx;
    case VectorPart::Y:
      return vy;
    case VectorPart::Direction: {
      // Both components within 1e-4 of zero give a direction of 0, not the atan2 of noise.
      if (!(std::fabs(vx) > 1e-4f || std::fabs(vy) > 1e-4f)) return 0.0f;
      const VectorQuantities q = vectorQuantities(vx, vy);
      return compass ? q.b : q.a;
    }
    case VectorPart::Whole:
      break;
  }
  return vectorMagnitude(vx, vy);
}

const char* vectorPartColumn(VectorPart part, bool compass) {
  switch (part) {
    case VectorPart::X:
      return "X_component";
    case VectorPart::Y:
      return "Y_component";
    case VectorPart::Direction:
      return compass ? "Bearing" : "Angle";
    case VectorPart::Whole:
      break;
  }
  return "Magnitude";
}

void noteVectorPartUnused(const Options& options, bool isVector) {
  const VectorPart asked = vectorPartAsked(options);
  // Silent when no part is asked or the product writes it. The reasons below follow the order of
  // the tests in vectorPartWritten.
  if (asked == VectorPart::Whole || vectorPartWritten(options, isVector) == asked) return;
  const std::string flag = asked == VectorPart::X ? "-vx" : asked == VectorPart::Y ? "-vy" : "-vdir";
  std::string why;
  if (!isVector)
    why = " is not used for scalar datasets: they have no components.";
  else if (options.cp || options.lp)
    why = " is not used with -cp or -lp: they take the magnitude of vector results.";
  else if (options.txt)
    why = " is not used with -txt: the table holds both components.";
  else
    why = " is not used with -vector: arrows need both components.";
  consoleWriteLine();
  consoleWriteLine("WARNING - " + flag + why);
}

void noteDefaultTail(const Options& options) {
  if (!options.ttfDefaulted) return;
  consoleWriteLine();
  consoleWriteLine("Check - Tail Thickness Factor not set for Arc Shape vectors, using 0.01 times arrow size.");
}
