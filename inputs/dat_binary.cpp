// The binary .dat reader (layout and limits in dat_binary.h).
#include "inputs/dat_binary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "foundation/byte_order.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "foundation/run_inputs.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "inputs/dataset.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

std::string plainInt(long long v) {
  std::string s = fmtI(v, 20);
  return s.substr(s.find_first_not_of(' '));
}

[[noreturn]] void stop(const std::string& message) {
  consoleWriteLine();
  consoleWriteLine(message);
  EXITS();
}

std::uint64_t remaining(UnitFile& f) {
  std::uint64_t size = f.size(), pos = f.tell();
  return size > pos ? size - pos : 0;
}

[[noreturn]] void headerEnds(const std::string& fileName) {
  stop("ERROR - .dat file ends inside a header card: " + fileName);
}

// The keyword that a text .dat begins with ("SCALAR", "VECTOR" or "DATASET" on a line of its own),
// empty for any other start. Reads the first bytes and goes back to the start of the file.
std::string textDatKeyword(UnitFile& f) {
  char b[8] = {};
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(f.size(), sizeof b));
  const bool got = f.readBytes(b, n);
  f.seek(0);
  if (!got) return {};
  const std::string_view start(b, n);
  for (std::string_view k : {"SCALAR", "VECTOR", "DATASET"})
    if (start.substr(0, k.size()) == k &&
        (start.size() == k.size() || start[k.size()] == '\n' || start[k.size()] == '\r' ||
         start[k.size()] == ' ' || start[k.size()] == '\t'))
      return std::string(k);
  return {};
}

bool readInt(UnitFile& f, std::int32_t& v) {
  unsigned char b[4];
  if (!f.readBytes(b, 4)) return false;
  v = getLEi32(b);
  return true;
}

// The status and time of a step (after its card 200); the time must be a finite number.
struct StepHead {
  std::int8_t status;
  float time;
};

StepHead readStepHead(UnitFile& f, int numData, int numCells) {
  const std::string& name = f.shownName();  // for messages
  if (numData < 0 || numCells < 0)
    stop("ERROR - Negative count of values or cells for .dat file: " + name);
  unsigned char head[5];
  if (!f.readBytes(head, 5)) stop("ERROR - .dat file ends inside a time step: " + name);
  const StepHead h{static_cast<std::int8_t>(head[0]), getLEf32(head + 1)};
  // A time or value that is not a finite number would reach output names and coordinates as asterisks
  // or NaN, so the file is refused where the first one is met.
  if (!std::isfinite(h.time)) stop("ERROR - .dat file holds a time step whose time is not a number: " + name);
  return h;
}

// The bytes of a step after its status and time: activity values (when it has them) and values.
std::uint64_t stepBodyBytes(const StepHead& h, bool isVector, int numData, int numCells) {
  return (h.status == 1 ? static_cast<std::uint64_t>(numCells) : 0) +
         static_cast<std::uint64_t>(numData) * (isVector ? 8 : 4);
}

// The card after a step: 200 or 210 (also for the physical end of the file).
int readCardAfterStep(UnitFile& f, float time) {
  if (f.atEnd()) return kCardEnd;
  std::int32_t c;
  if (!readInt(f, c))
    stop("ERROR - .dat file ends inside the card after the time step at time " + AREALD(time, 3) + ": " + f.shownName());
  // Only a step or the end card follows a step; anything else means the counts or the bytes are wrong,
  // and taking it for the end would pass a damaged file as one with fewer steps.
  if (c != kCardTimeStep && c != kCardEnd)
    stop("ERROR - .dat file holds card " + plainInt(c) + " where a time step or the end card should follow "
         "the time step at time " + AREALD(time, 3) + ": " + f.shownName());
  return c;
}

// Reads one step: checks the counts against the arrays and the bytes left, then the status, time,
// activity values and value block, decoding the values through store(i, x, y).
template <typename Store>
void readStep(UnitFile& f, bool isVector, int numData, int numCells, std::vector<std::int8_t>& active,
              std::size_t valueCapacity, float& time, int& card, Store store) {
  const std::string& name = f.shownName();  // for messages
  if (numData >= 0 && static_cast<std::size_t>(numData) > valueCapacity)
    stop("ERROR - .dat file holds " + plainInt(numData) + " values per time step, more than the " +
         plainInt(static_cast<long long>(valueCapacity)) + " that the mesh storage holds: " + name);
  const StepHead h = readStepHead(f, numData, numCells);
  time = h.time;
  consoleWriteLine("Reading data for time " + AREALD(time, 3));
  const std::uint64_t width = isVector ? 8 : 4;
  if (remaining(f) < stepBodyBytes(h, isVector, numData, numCells))
    stop("ERROR - .dat file ends inside the time step at time " + AREALD(time, 3) + ": " + name);
  if (h.status == 1) {
    if (active.size() < static_cast<std::size_t>(numCells) + 1)
      stop("ERROR - .dat file holds " + plainInt(numCells) + " activity values per time step, more than the " +
           plainInt(active.empty() ? 0 : static_cast<long long>(active.size() - 1)) +
           " cells of the mesh storage: " + name);
    if (numCells > 0 && !f.readBytes(active.data() + 1, static_cast<std::size_t>(numCells)))
      stop("ERROR - .dat file ends inside the time step at time " + AREALD(time, 3) + ": " + name);
  }
  // The values in blocks of a bounded size, decoded as they come: a step of millions of values is never
  // held twice.
  constexpr std::size_t kBlockValues = std::size_t{1} << 16;
  std::vector<unsigned char> block(static_cast<std::size_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(numData), kBlockValues) * width));
  for (int first = 1; first <= numData;) {
    const int count = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(numData - first) + 1, kBlockValues));
    if (!f.readBytes(block.data(), static_cast<std::size_t>(count) * width))
      stop("ERROR - .dat file ends inside the time step at time " + AREALD(time, 3) + ": " + name);
    const unsigned char* p = block.data();
    for (int i = first; i < first + count; ++i) {
      float x = getLEf32(p);
      float y = 0.0f;
      if (isVector) y = getLEf32(p + 4);
      if (!std::isfinite(x) || !std::isfinite(y))
        stop("ERROR - .dat file holds a value that is not a finite number (value " + plainInt(i) +
             ") in the time step at time " + AREALD(time, 3) + ": " + name);
      store(static_cast<std::size_t>(i), x, y);
      p += width;
    }
    first += count;
  }
  card = readCardAfterStep(f, time);
}

}  // namespace

void datReadBinaryHeader(UnitFile& f, int& numData, int& numCells, int& card, bool& isVector,
                         const std::string& fileName, std::string& name) {
  const std::string given = inputShownName(fileName.substr(0, fileName.find_last_not_of(' ') + 1));
  consoleWriteLine();
  consoleWriteLine("Reading Header for: " + given);
  const std::uint64_t size = f.size();
  const std::string shownName = fileName.empty() ? f.shownName() : given;
  // A text .dat would be read as cards without payload up to its end; it is refused as what it is.
  if (card != kCardTimeStep && f.tell() == 0) {
    const std::string keyword = textDatKeyword(f);
    if (!keyword.empty())
      stop("ERROR - .dat file is a text .dat (it begins with " + keyword +
           "), not the binary .dat that this program reads: " + shownName);
  }
  std::optional<std::int32_t> values, cells;
  while (!f.atEnd() && card != kCardTimeStep) {
    std::int32_t c;
    if (!readInt(f, c)) headerEnds(shownName);
    card = c;
    std::int32_t v = 0;
    switch (card) {
      case 100:
      case 150:
      case 160:
        if (!readInt(f, v)) headerEnds(shownName);
        break;
      // The widths of reals and of status values: the steps are read as 4-byte reals and 1-byte status
      // values, so a file that declares other widths is refused before its first step.
      case 110:
        if (!readInt(f, v)) headerEnds(shownName);
        if (v != 4)
          stop("ERROR - .dat file gives " + plainInt(v) +
               " in card 110, the width in bytes of its reals; this program reads 4-byte reals only: " + shownName);
        break;
      case 120:
        if (!readInt(f, v)) headerEnds(shownName);
        if (v != 1)
          stop("ERROR - .dat file gives " + plainInt(v) +
               " in card 120, the width in bytes of its status values; this program reads 1-byte status values "
               "only: " + shownName);
        break;
      case 130:
        isVector = false;
        break;
      case 140:
        isVector = true;
        break;
      // Checked against the file's size once the header has ended: a file of no step may give counts
      // that no step of its size could hold, and is refused for what it is.
      case 170:
        if (!readInt(f, v)) headerEnds(shownName);
        values = v;
        break;
      case 180:
        if (!readInt(f, v)) headerEnds(shownName);
        cells = v;
        break;
      case 190: {
        char text[40];
        if (!f.readBytes(text, 40)) headerEnds(shownName);
        name.assign(text, 40);
        break;
      }
      default:
        break;
    }
  }
  // A header that runs into the end of the file without a step or end card (an empty file, one cut
  // between header cards) is damaged, not a result with no steps.
  if (card != kCardTimeStep && card != kCardEnd)
    stop("ERROR - .dat file ends inside its header, before any time step or end card: " + shownName);
  const bool valuesFit = !values || (*values >= 0 && static_cast<std::uint64_t>(*values) * 4 <= size);
  const bool cellsFit = !cells || (*cells >= 0 && static_cast<std::uint64_t>(*cells) <= size);
  if ((!valuesFit || !cellsFit) && card != kCardTimeStep) datNoTimeStep(shownName);
  if (!valuesFit)
    stop("ERROR - .dat file gives " + plainInt(*values) + " values per time step, more than the file holds: " +
         f.shownName());
  if (!cellsFit) stop("ERROR - .dat file gives " + plainInt(*cells) + " cells, more than the file holds: " + f.shownName());
  if (values) numData = *values;
  if (cells) numCells = *cells;
  std::size_t n = name.size();
  while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
  consoleWriteLine("Number Cells:" + fmtI(numCells, 12));
  consoleWriteLine("Number Nodes:" + fmtI(numData, 12));
  consoleWriteLine("Data Description: " + name.substr(0, n));
}

void datReadBinaryHeader(int unit, int& numData, int& numCells, int& card, bool& isVector,
                         const std::string& fileName, std::string& name) {
  datReadBinaryHeader(unitFile(unit), numData, numCells, card, isVector, fileName, name);
}

void datReadBinaryTimestep(UnitFile& f, bool isVector, int numData, int numCells, std::vector<std::int8_t>& active,
                           std::vector<DatasetValue>& values, float& time, int& card) {
  std::size_t cap = values.empty() ? 0 : values.size() - 1;
  if (isVector)
    readStep(f, isVector, numData, numCells, active, cap, time, card, [&](std::size_t i, float x, float y) {
      values[i].x = x;
      values[i].y = y;
    });
  else
    readStep(f, isVector, numData, numCells, active, cap, time, card,
             [&](std::size_t i, float x, float) { values[i].x = x; });
}

void datReadBinaryTimestep(int unit, bool isVector, int numData, int numCells, std::vector<std::int8_t>& active,
                           std::vector<DatasetValue>& values, float& time, int& card) {
  datReadBinaryTimestep(unitFile(unit), isVector, numData, numCells, active, values, time, card);
}

void datReadBinaryTimestep(UnitFile& f, bool isVector, int numData, int numCells, std::vector<std::int8_t>& active,
                           std::vector<float>& vx, std::vector<float>* vy, float& time, int& card) {
  std::size_t cap = vx.empty() ? 0 : vx.size() - 1;
  if (vy && vy->size() < vx.size()) cap = vy->empty() ? 0 : vy->size() - 1;
  readStep(f, isVector, numData, numCells, active, cap, time, card, [&](std::size_t i, float x, float y) {
    vx[i] = x;
    if (vy && isVector) (*vy)[i] = y;
  });
}

void datSkipBinaryTimestep(UnitFile& f, bool isVector, int numData, int numCells, float& time, bool& hasActivity,
                           int& card) {
  const StepHead h = readStepHead(f, numData, numCells);
  time = h.time;
  hasActivity = h.status == 1;
  const std::uint64_t body = stepBodyBytes(h, isVector, numData, numCells);
  if (remaining(f) < body)
    stop("ERROR - .dat file ends inside the time step at time " + AREALD(time, 3) + ": " + f.shownName());
  f.seek(f.tell() + body);
  card = readCardAfterStep(f, time);
}

void datNoTimeStep(const std::string& fileName) {
  stop("ERROR - .dat file holds no time step, only its header: " + fileName.substr(0, fileName.find_last_not_of(' ') + 1));
}
