// Shared set-up of the GIS layer module tests: a scratch folder, captured console, fresh units and
// module state, and helpers to build expected bytes and to run a call that must end the run.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/units.h"
#include "gis/gis_layers.h"
#include "platform/console.h"
#include "support/test_platform.h"

using Bytes = std::vector<unsigned char>;

// Expected file contents, built field by field in the stated byte order.
struct ByteBuilder {
  Bytes b;
  ByteBuilder& be32(std::int32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  ByteBuilder& le32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  ByteBuilder& le16(int v) {
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
    return *this;
  }
  ByteBuilder& f64(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<unsigned char>(u >> (8 * i)));
    return *this;
  }
  ByteBuilder& u8(int v) {
    b.push_back(static_cast<unsigned char>(v));
    return *this;
  }
  ByteBuilder& text(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  ByteBuilder& zeros(int n) {
    b.insert(b.end(), static_cast<std::size_t>(n), 0);
    return *this;
  }
  // A 100-byte main header of a .shp or .shx.
  ByteBuilder& mainHeader(int lengthWords, int shapeType, double xmin, double ymin, double xmax, double ymax) {
    be32(9994).zeros(20).be32(lengthWords).le32(1000).le32(shapeType);
    return f64(xmin).f64(ymin).f64(xmax).f64(ymax).zeros(32);
  }
};

class GisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("kestrum_gis_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    consoleSetStreams(&in_, &out_);
    unitsReset();
    INITUNITS(1000);
    setExitPause(false);
    gisResetState();
  }
  void TearDown() override {
    CLOSEALL();
    unitsReset();
    consoleReset();
    gisResetState();
    std::filesystem::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Opens an output layer with one Float column "Value" and writes its headers.
  int openValueLayer(const std::string& name, const std::string& letters) {
    gisState().gisAttributes.clear();
    gisState().gisAttributes.add("Value", "Float");
    int id = gisOpenLayer(path(name), letters, "O ", false);
    gisWriteHeader(id);
    gisInitialiseObject(gisState().gisO_);
    return id;
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

  Bytes readBytes(const std::string& name) const {
    std::ifstream f(dir_ / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // A text output, with "\n" line ends on every build.
  std::string readText(const std::string& name) const {
    std::ifstream f(dir_ / name, std::ios::binary);
    return testLinuxText(std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()));
  }

  // Runs f, which must end the run with an error; returns what the console got meanwhile.
  std::string expectRunEnd(const std::function<void()>& f) {
    out_.str("");
    try {
      f();
    } catch (const RunEnd& e) {
      EXPECT_EQ(e.status, kExitError);
      return out_.str();
    }
    ADD_FAILURE() << "the run did not end";
    return out_.str();
  }

  std::string console() const { return out_.str(); }
  void clearConsole() { out_.str(""); }

  // The module's state and a few writers of whole objects.
  GisState& g() { return gisState(); }
  void setVertices(const std::vector<std::pair<double, double>>& pts) {
    g().gisNp = static_cast<int>(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) gisPutVertex(static_cast<int>(i) + 1, pts[i].first, pts[i].second);
  }
  // Writes a point at (x, y) with the attribute line dataLine to the output layer id.
  void writePointObject(int id, double x, double y, const std::string& dataLine) {
    g().gisO_.point = true;
    setVertices({{x, y}});
    g().gisDataLine = dataLine;
    gisWriteObject(id, g().gisO_);
    gisWriteRecord(id, g().gisO_);
  }

  std::filesystem::path dir_;
  std::istringstream in_;
  std::ostringstream out_;
};

// What a command (a GDAL tool) prints on standard output and standard error.
inline std::string commandOutput(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1 < /dev/null").c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The .dbf date bytes (1-3) hold the day of writing; tests compare everything else.
inline Bytes maskDbfDate(Bytes b) {
  if (b.size() >= 4) b[1] = b[2] = b[3] = 0;
  return b;
}
